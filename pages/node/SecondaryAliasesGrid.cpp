/*
 * Shows aliases as grid rows and makes the alias cell edit by the row's type. The type table
 * drives the columns, the choice list and the lookups between type code and display text.
 * InitAliasGrid reads that table, so it has to run after SetAliasTypes. Rows and m_aliasData run
 * in parallel: grid row n belongs to entry n - 1, and adding, deleting and clearing change both
 * together.
 */
#include "pages/node/SecondaryAliasesGrid.h"

#include "res/StringTable.h"

#include <algorithm>

namespace {

constexpr const char* kDialChars = "0123456789*#";
constexpr int32_t kE164Chars = 32, kAddressChars = 16, kAliasChars = 255;
constexpr int32_t kDefaultClientWidth = 300;

} // namespace

void CSecondaryAliasesGrid::SetAliasTypes(int32_t count, const AliasTypeDesc* types, uint32_t headerId)
{
    // A null table counts as empty and a negative count becomes 0, so the loops over m_types do
    // not read through a null pointer.
    m_typeCount = types ? std::max(count, 0) : 0;
    m_types = types;
    m_headerId = headerId;
}

void CSecondaryAliasesGrid::InitAliasGrid()
{
    SetColCount(COL_TYPE);
    SetColWidth(0, 0);
    const int32_t client = GetTemplateRect().cx > 0 ? GetTemplateRect().cx : kDefaultClientWidth;
    const int32_t columns = m_typeCount == 1 ? 1 : 2;
    // A client width of 300 gives 147 for each of two columns, or 295 for a single one.
    const int32_t width = (client - 5) / columns;
    SetColWidth(COL_ALIAS, width);
    // A page of one type has nothing to choose: its type column is hidden.
    SetColWidth(COL_TYPE, columns == 2 ? width : 0);
    if (columns == 1)
        HideCols(COL_TYPE, COL_TYPE);
    SetValueRange(0, COL_ALIAS, LoadResString(m_headerId));
    SetValueRange(0, COL_TYPE, LoadResString(IDS_ALIAS_TYPE_COLUMN));
    RegisterControl(IDS_CTRL_FILTEREDIT_PAGE, std::make_unique<CGXFilterEditControl>(this, IDS_CTRL_FILTEREDIT_PAGE));
    RegisterControl(IDS_CTRL_IPMASK, std::make_unique<CGXIPMaskControl>(this, IDS_CTRL_IPMASK));
    SetColStyle(COL_ALIAS, CGXStyle().SetControl(IDS_CTRL_FILTEREDIT_PAGE).SetMaxLength(kAliasChars));
    std::string choices;
    for (int32_t i = 0; i < m_typeCount; ++i)
        choices += std::string(m_types[i].text) + "\n";
    SetColStyle(COL_TYPE, CGXStyle().SetControl(GRID_CTRL_DROPDOWNLIST).SetChoiceList(choices));
}

// Picks the control and the length limit by type code: 32 dial characters for E.164, an address
// mask for a network address, and 255 characters for the rest, kNoType included.
void CSecondaryAliasesGrid::ApplyAliasStyle(int32_t row, int32_t type)
{
    CGXStyle style;
    if (type == kE164)
        style.SetControl(IDS_CTRL_FILTEREDIT_PAGE)
            .SetMaxLength(kE164Chars)
            .SetUserAttribute(IDS_UA_ALLOWED_CHARS, kDialChars);
    else if (type == kNetworkAddress)
        style.SetControl(IDS_CTRL_IPMASK).SetMaxLength(kAddressChars).SetUserAttribute(IDS_UA_IP_ALLOW_EMPTY, "0");
    else
        style.SetControl(IDS_CTRL_FILTEREDIT_PAGE).SetMaxLength(kAliasChars).SetUserAttribute(IDS_UA_ALLOWED_CHARS, "");
    SetCellStyle(row, COL_ALIAS, style);
}

void CSecondaryAliasesGrid::AddAliasRow(const std::string& text, int32_t type, bool newRow)
{
    if (!HasType(type))
        return;
    m_aliasData.push_back(newRow ? AliasData{std::string(), kNoType} : AliasData{text, type});
    // The new row goes to the end, matching the push_back above.
    const int32_t row = GetRowCount() + 1;
    InsertRows(row);
    SetValueRange(row, COL_ALIAS, text);
    SetValueRange(row, COL_TYPE, TypeText(type));
    ApplyAliasStyle(row, type);
}

void CSecondaryAliasesGrid::ClearAliasRows()
{
    m_aliasData.clear();
    SetRowCount(0);
    SetCurrentCell(0, 0);
}

BOOL CSecondaryAliasesGrid::DeleteAliasRow(int32_t row)
{
    // The grid row goes first: if RemoveRows refuses, m_aliasData is untouched and the two stay
    // aligned.
    if (row < 1 || row > GetRowCount() || size_t(row) > m_aliasData.size() || !RemoveRows(row, row))
        return FALSE;
    m_aliasData.erase(m_aliasData.begin() + (row - 1));
    SetFocus();
    // Deleting row 3 of 3 moves the cell to row 2; deleting row 2 of 3 leaves it on 2, the former
    // row 3.
    if (GetRowCount() > 0)
        SetCurrentCell(std::min(row, GetRowCount()), COL_ALIAS);
    return TRUE;
}

std::string CSecondaryAliasesGrid::TypeText(int32_t code) const
{
    for (int32_t i = 0; i < m_typeCount; ++i)
        if (m_types[i].code == code)
            return m_types[i].text;
    return {};
}

int32_t CSecondaryAliasesGrid::TypeCode(const std::string& text) const
{
    for (int32_t i = 0; i < m_typeCount; ++i)
        if (text == m_types[i].text)
            return m_types[i].code;
    return kNoType;
}

bool CSecondaryAliasesGrid::HasType(int32_t code) const
{
    for (int32_t i = 0; i < m_typeCount; ++i)
        if (m_types[i].code == code)
            return true;
    return false;
}

void CSecondaryAliasesGrid::OnModifyCell(int32_t row, int32_t col)
{
    // The style must follow a new type, while m_aliasData stays as it is because it holds loaded
    // values, not edits. Row 0 is the header.
    if (col == COL_TYPE && row >= 1)
        ApplyAliasStyle(row, TypeCode(GetTypeText(row)));
    if ((col == COL_ALIAS || col == COL_TYPE) && m_onModified)
        m_onModified();
}

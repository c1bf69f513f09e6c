/*
 * Shows the numbers of the system's service functions in an editable grid, beside bound fields of
 * the System record, and puts changed numbers into the sheet's updates. Each load looks the
 * registered names up in the cached nodes, then in the cached groups, and builds the grid rows and
 * m_items together. An edit is recognised by comparing a cell with the number stored in its item,
 * and validation, saving and kernel updates all rely on that. Names have to be registered before
 * the first load.
 */
#include "pages/system/SystemRootPages.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "res/StringTable.h"
#include "res/dialogs/SystemDialPlanPageIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/DataExchange.h"
#include "ui/GridControls.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace {

using Ids = SystemDialPlanPageIds;
using S = tables::System;
using N = tables::NodeBase;
using G = tables::Groups;

// Column 0 is the header column, which Initialize hides with a width of 0, so the data columns
// count from 1.
constexpr int32_t kNameCol = 1, kNumberCol = 2;
constexpr int32_t kNumberChars = 32;
// This bit is left free by kBindings, which uses 0x01, 0x02 and 0x08, so OnOK can tell grid edits
// from edits of the bound fields.
constexpr uint32_t kNumbers = 0x04; // the grid's cells

// "Assign new number" stores TRUE, "Reject login request" FALSE.
constexpr int32_t kReassignCodes[] = {1, 0};

const binding::Binding kBindings[] = {
    binding::Text(Ids::IDC_FIRST_NUMBER, S::SysFirstNumberInNumberingPlan).Limit(8).Touched(0x01),
    binding::Inverted(Ids::IDC_ACCEPT_REQUESTED, S::SysAutoReassignAllE164Req).Touched(0x08),
    binding::Radio(Ids::IDC_NEW_NUMBER, Ids::IDC_REJECT, S::SysAutoReassignIllegalE164Req, kReassignCodes)
        .Touched(0x02).EnabledBy(Ids::IDC_ACCEPT_REQUESTED),
};

// The system's service functions, in the order of their rows.
constexpr const char* kServiceFunctions[] = {
    "Gateway Service",           "Audio Gateway Service", "Pickup",
    "Specific Pickup",           "TUI Busy Forward",      "TUI No Answer Forward",
    "TUI Unconditional Forward", "Ad-Hoc Conference",     "Transfer",
};

// The first cached row whose text field holds the name (a node's "Description", a
// group's "Name"); null when none.
template <class F> const uint8_t* FindByText(const CBaseData* table, const F& field, const std::string& name)
{
    if (!table)
        return nullptr;
    // The match below is on the whole text, so a node or group that was renamed no longer counts
    // as the function.
    const RecordField text(table, field);
    for (uint32_t r = 0; r < table->GetRowCount(); ++r)
        if (text.View(table->GetRow(r)) == name)
            return table->GetRow(r);
    return nullptr;
}

const uint8_t* FindNodeByDescription(const CBaseData* nodes, const std::string& name)
{
    return FindByText(nodes, N::Description, name);
}

const uint8_t* FindGroupByName(const CBaseData* groups, const std::string& name)
{
    return FindByText(groups, G::Name, name);
}

} // namespace

// ---------------------------------------------------------------- the grid

void CSystemNumbersGrid::Initialize()
{
    // Registered before the number column's style refers to the control by the same id.
    RegisterControl(IDS_CTRL_FILTEREDIT_PAGE, std::make_unique<CGXFilterEditControl>(this, IDS_CTRL_FILTEREDIT_PAGE));
    SetColCount(2);
    SetColWidth(0, 0);
    SetValueRange(0, kNameCol, LoadResString(IDS_SERVICE_NUMBER_NAME));
    SetValueRange(0, kNumberCol, LoadResString(IDS_SERVICE_NUMBER));
    SetColWidth(kNameCol, 160);
    SetColWidth(kNumberCol, 160);
    // Names are labels only; lookups use the copy in m_items, so this column never needs editing.
    SetColStyle(kNameCol, CGXStyle().SetControl(GRID_CTRL_STATIC).SetReadOnly());
    SetColStyle(kNumberCol, CGXStyle()
                                .SetControl(IDS_CTRL_FILTEREDIT_PAGE)
                                .SetUserAttribute(IDS_UA_ALLOWED_CHARS, "0123456789*#")
                                .SetMaxLength(kNumberChars));
}

// Appends a row for an element already in m_items. The row comes from the row count and not from
// the element, so the pairing holds only when elements are added in order, one row each: with two
// rows present, element 2 gets row 3.
void CSystemNumbersGrid::AddNumberRow(size_t element, const std::string& number)
{
    if (element >= m_items.size())
        return;
    // Kept as the base against which a later cell text counts as edited.
    m_items[element].number = number;
    const int32_t row = GetRowCount() + 1;
    InsertRows(row);
    SetValueRange(row, kNameCol, m_items[element].name);
    SetValueRange(row, kNumberCol, number);
}

// Changes the cell and its stored base together, so the new number does not count as an edit by
// the user. Row 0 is the header and is refused, like a row past the last item.
void CSystemNumbersGrid::SetNumberCell(int32_t row, const std::string& number)
{
    if (row < 1 || size_t(row) > m_items.size())
        return;
    SetValueRange(row, kNumberCol, number);
    m_items[size_t(row - 1)].number = number;
}

// ---------------------------------------------------------------- the page base

CSystemNumbersBasePage::CSystemNumbersBasePage(int32_t templateId, uint32_t helpId,
                                               std::span<const binding::Binding> bindings, int32_t gridId)
    : CBaseSystemPage(templateId, helpId, bindings), m_gridId(gridId)
{
}

// Only records the name. A row appears at the next load, and only if a node or group of that name
// is cached.
void CSystemNumbersBasePage::AddServiceNumber(const std::string& name)
{
    m_names.push_back(name);
}

BOOL CSystemNumbersBasePage::OnInitDialog()
{
    // The grid is attached and given its columns before the base initialises, so that a load
    // started there finds it ready.
    m_grid.SubclassDlgItem(m_gridId, this);
    m_grid.Initialize();
    return CBaseSystemPage::OnInitDialog();
}

void CSystemNumbersBasePage::OnLoad()
{
    // The elements are found again on every load, together with the rows: a function
    // whose record went has no row, and no row pairs with another function's record.
    m_grid.SetReadOnly(!IsEditable());
    m_grid.LockUpdate(TRUE);
    // An empty grid is skipped, as the range from row 1 to row 0 would make no sense.
    if (m_grid.GetRowCount() > 0)
        m_grid.RemoveRows(1, m_grid.GetRowCount());
    // Items go together with their rows; a leftover element would shift the pairing of those that
    // follow.
    m_grid.m_items.clear();
    const CBaseData* nodes = GetCachedTable(N::kId);
    const CBaseData* groups = GetCachedTable(G::kId);
    // Both tables are required: with either one missing the grid stays empty.
    if (nodes && groups) {
        const RecordField nodeNumber(nodes, N::Number);
        const RecordField groupNumber(groups, G::Number);
        // A node takes precedence over a group of the same name. A name found in neither uses up
        // no position: if only the third name is found, it becomes element 0 and row 1.
        for (const std::string& name : m_names) {
            if (const uint8_t* node = FindNodeByDescription(nodes, name)) {
                // Pushed first, because AddNumberRow refuses an index past the end of m_items;
                // that call also fills in the number left empty here.
                m_grid.m_items.push_back({name, N::kId, {}});
                m_grid.AddNumberRow(m_grid.m_items.size() - 1, std::string(nodeNumber.View(node)));
            } else if (const uint8_t* group = FindGroupByName(groups, name)) {
                m_grid.m_items.push_back({name, G::kId, {}});
                m_grid.AddNumberRow(m_grid.m_items.size() - 1, std::string(groupNumber.View(group)));
            }
        }
    }
    m_grid.LockUpdate(FALSE);
}

BOOL CSystemNumbersBasePage::OnPageNotify(int32_t id, int32_t code)
{
    // Cell changes during a load come from filling the grid and must not mark the page as
    // modified.
    if (id != m_gridId || code != NM_GRID_CELL_MODIFIED || IsLoading())
        return FALSE;
    Touch(kNumbers);
    return TRUE;
}

void CSystemNumbersBasePage::OnValidate(CDataExchange* pDX)
{
    // Text still in the cell editor has to reach the grid first, or the loop below would compare
    // the cell's previous value.
    if (!m_grid.TransferCurrentCell()) {
        pDX->FailOn(m_gridId);
        return;
    }
    CKernelData* server = GetKernelData(0);
    for (int32_t row = 1; row <= m_grid.GetRowCount() && size_t(row) <= m_grid.m_items.size(); ++row) {
        const SystemNumberItemData& item = m_grid.m_items[size_t(row - 1)];
        const std::string cell = m_grid.GetValueRowCol(row, kNumberCol);
        // An unchanged number is not checked again, so it cannot hold up the saving of other
        // edits.
        if (cell == item.number)
            continue;
        bool ok = true;
        std::string message;
        if (cell.empty()) {
            ok = false;
            message = FormatResString(IDS_TYPE_VALUE_FIELD, {item.name});
        } else if (server) {
            // The old number is passed along with the new one. On refusal the message stays empty
            // here, unlike for an empty cell; without server data the number is accepted
            // unchecked.
            ok = server->CheckE164Alias(cell, item.number, true);
        }
        if (ok)
            continue;
        // Checking stops at the first bad row, and the user is taken to its cell.
        m_grid.SetCurrentCell(row, kNumberCol);
        pDX->FailOn(m_gridId, message);
        return;
    }
}

void CSystemNumbersBasePage::OnOK()
{
    CBaseSystemPage::OnOK();
    // The bound fields are already handled by the base at this point; the rest is needed only if
    // the grid was touched.
    if (!m_pSheet || !(m_nModifiedGroups & kNumbers))
        return;
    const CBaseData* nodes = GetCachedTable(N::kId);
    const CBaseData* groups = GetCachedTable(G::kId);
    if (!nodes || !groups)
        return;
    for (int32_t row = 1; row <= m_grid.GetRowCount() && size_t(row) <= m_grid.m_items.size(); ++row) {
        const SystemNumberItemData& item = m_grid.m_items[size_t(row - 1)];
        std::string cell = m_grid.GetValueRowCol(row, kNumberCol);
        // The modified bit covers the whole grid, so each row is compared again and only numbers
        // that differ produce a change record.
        if (cell == item.number)
            continue;
        // Only shortens, never pads: 40 characters become 32, while 5 stay 5.
        cell.resize(std::min<size_t>(cell.size(), kNumberChars));
        const bool isNode = item.table == N::kId;
        // The item holds a name and a table id but no record, so the row is looked up in the cache
        // again. If it has gone since the load, copy ends up null and the row is skipped.
        const uint8_t* record = isNode ? FindNodeByDescription(nodes, item.name) : FindGroupByName(groups, item.name);
        CBaseData* change = record ? GetChangeTable(&m_pSheet->GetUpdates(), int16_t(item.table)) : nullptr;
        // The copy keeps the record's saved key: a node is found by its old number.
        uint8_t* copy = change ? GetChangeRecord(change, record) : nullptr;
        if (!copy)
            continue;
        if (isNode)
            RecordField(change, N::Number).Set(copy, cell);
        else
            RecordField(change, G::Number).Set(copy, cell);
    }
}

// Keyed by function name and not by row, because a reload can move a function to another row or
// drop it.
std::map<std::string, std::string> CSystemNumbersBasePage::TypedNumbers() const
{
    std::map<std::string, std::string> typed;
    for (int32_t row = 1; row <= m_grid.GetRowCount() && size_t(row) <= m_grid.m_items.size(); ++row) {
        const SystemNumberItemData& item = m_grid.m_items[size_t(row - 1)];
        std::string cell = m_grid.GetValueRowCol(row, kNumberCol);
        if (cell != item.number)
            typed.emplace(item.name, std::move(cell));
    }
    return typed;
}

void CSystemNumbersBasePage::OnKernelUpdate(const DocHint& hint)
{
    // What the user typed and has not applied outlives whatever the kernel tells meanwhile.
    const std::map<std::string, std::string> typed = TypedNumbers();
    // This call can reload the grid and overwrite its cells, which is why the typed texts were
    // collected before it.
    CBaseSystemPage::OnKernelUpdate(hint);
    if (!m_bInvalid && hint.code == HINT_DB_APPLIED && m_pSheet && m_pSheet->IsSelectedServer(hint.server))
        FollowNumbers(hint);
    // Puts each typed text back into the row that now bears its name, leaving the stored base at
    // the kernel's number. With 100 shown and 200 typed, news of 150 gives a cell of 200 over a
    // base of 150, still an edit; news of 200 makes both equal and nothing is pending. Text for a
    // function that has gone is dropped.
    for (int32_t row = 1; row <= m_grid.GetRowCount() && size_t(row) <= m_grid.m_items.size(); ++row) {
        const auto found = typed.find(m_grid.m_items[size_t(row - 1)].name);
        if (found != typed.end() && m_grid.GetValueRowCol(row, kNumberCol) != found->second)
            m_grid.SetValueRange(row, kNumberCol, found->second);
    }
    // Still the user's once the kernel's news are in (an applied number is the kernel's now).
    if (!TypedNumbers().empty())
        Touch(kNumbers);
}

// Goes from the broadest change to the narrowest: a System change needs nothing more, a group
// change reloads the page, and a node change reloads it only if a function's node was added or
// removed. Otherwise single cells are updated.
void CSystemNumbersBasePage::FollowNumbers(const DocHint& hint)
{
    const CDataSet& applied = hint.server->GetReceivedSet();
    // The System table reloaded the page already.
    if (applied.GetTable(S::kId))
        return;
    if (applied.GetTable(G::kId)) {
        LoadData();
        return;
    }
    const CBaseData* nodes = applied.GetTable(N::kId);
    if (!nodes)
        return;
    const RecordField description(nodes, N::Description), number(nodes, N::Number);
    // A function's node that came or went: the rows are found again, each with its own.
    if (applied.GetAction() != DB_UPDATE) {
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
            if (std::find(m_names.begin(), m_names.end(), description.View(nodes->GetRow(r))) != m_names.end()) {
                // One match is enough, since the load rebuilds all the rows.
                LoadData();
                return;
            }
        return;
    }
    // A node's change reaches only the row of the function it is, so that the churn of a
    // network's nodes leaves the grid alone.
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        const std::string_view name = description.View(nodes->GetRow(r));
        // Items that came from a group are passed over even if the name matches, because their
        // number belongs to the group's record. Element e is shown in row e + 1.
        for (size_t e = 0; e < m_grid.m_items.size(); ++e)
            if (m_grid.m_items[e].table == N::kId && m_grid.m_items[e].name == name)
                m_grid.SetNumberCell(int32_t(e + 1), std::string(number.View(nodes->GetRow(r))));
    }
}

// ---------------------------------------------------------------- the dial plan page

const PageClass CSystemDialPlanPage::kClass = MakePageClass<CSystemDialPlanPage>("CSystemDialPlanPage");
const PageRegistration registered(CSystemDialPlanPage::kClass);

CSystemDialPlanPage::CSystemDialPlanPage() : CSystemNumbersBasePage(Ids::IDD, Ids::kHelpId, kBindings, Ids::IDC_NUMBERS)
{
    for (const char* name : kServiceFunctions)
        AddServiceNumber(name);
}

BOOL CSystemDialPlanPage::OnInitDialog()
{
    // Filtering is set up before the base initialises the dialog. This field takes digits only,
    // while the grid's cells also accept * and #.
    m_firstNumber.SubclassDlgItem(Ids::IDC_FIRST_NUMBER, this);
    m_firstNumber.SetAllowedChars("0123456789");
    return CSystemNumbersBasePage::OnInitDialog();
}

void CSystemDialPlanPage::OnValidate(CDataExchange* pDX)
{
    // The grid is checked first, and a failure there ends validation so that only one problem is
    // reported at a time.
    CSystemNumbersBasePage::OnValidate(pDX);
    // Without a System record, or on a page that cannot be edited, an empty field is nothing the
    // user could correct, so it is let through.
    if (pDX->Failed() || !GetSystemRecord() || !IsEditable())
        return;
    if (GetDlgItemText(Ids::IDC_FIRST_NUMBER).empty())
        pDX->FailOn(Ids::IDC_FIRST_NUMBER, LoadResString(IDS_TYPE_NUMBER_FIELD));
}

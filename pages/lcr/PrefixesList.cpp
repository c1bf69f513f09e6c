/*
 * Keeps the last grid row as the blank entry, so BlankRow is simply the row count and the entry at
 * index i sits in row i + 1. An edit passes OnValidateCell, which remembers the old text, then
 * OnModifyCell, which reports a rename or turns the blank row into a new entry. The default hooks
 * for renaming, adding and deleting end in Changed, which calls the owner's handler.
 */
#include "pages/lcr/PrefixesList.h"

#include "res/Icons.h"
#include "res/StringTable.h"
#include "ui/Dialog.h"

#include <algorithm>

void CPrefixesLB::Attach(CDialog* parent, int32_t listId, int32_t newId, int32_t deleteId)
{
    SubclassDlgItem(listId, parent);
    m_newId = newId;
    m_deleteId = deleteId;
    SetColCount(1);
    SetValueRange(0, COL_PREFIX, "Prefix");
    SetColWidth(COL_PREFIX, 150);
    // The filter control is registered under its id before the column style refers to that id.
    RegisterControl(IDS_CTRL_FILTEREDIT_PAGE, std::make_unique<CGXFilterEditControl>(this, IDS_CTRL_FILTEREDIT_PAGE));
    SetColStyle(COL_PREFIX, CGXStyle()
                                .SetControl(IDS_CTRL_FILTEREDIT_PAGE)
                                .SetUserAttribute(IDS_UA_ALLOWED_CHARS, kPrefixChars)
                                .SetMaxLength(kMaxPrefixChars));
    m_newButton.AutoLoad(newId, parent, IDI_NEW_ITEM, LoadResString(IDS_LCR_NEW_PREFIX_TIP));
    m_deleteButton.AutoLoad(deleteId, parent, IDI_DELETE_ITEM, LoadResString(IDS_LCR_DELETE_PREFIX_TIP));
    SetPrefixes({});
}

void CPrefixesLB::SetPrefixes(const std::vector<std::string>& prefixes)
{
    // An open edit is cancelled first, since its row is about to be removed.
    if (IsCurrentCellEditing())
        UserCancelEdit();
    LockUpdate(TRUE);
    if (GetRowCount() > 0)
        RemoveRows(1, GetRowCount());
    SetCurrentCell(0, 0);
    // Three prefixes make four rows: 1 to 3 hold them and row 4 is the blank entry.
    InsertRows(1, int32_t(prefixes.size()) + 1);
    for (size_t i = 0; i < prefixes.size(); ++i)
        SetValueRange(int32_t(i) + 1, COL_PREFIX, prefixes[i]);
    LockUpdate(FALSE);
}

std::vector<std::string> CPrefixesLB::GetEntries() const
{
    std::vector<std::string> entries;
    for (int32_t row = 1; row < BlankRow(); ++row)
        entries.push_back(GetValueRowCol(row, COL_PREFIX));
    return entries;
}

BOOL CPrefixesLB::EditEntry(int32_t index)
{
    const int32_t row = index + 1;
    // With three prefixes, index 3 is row 4, the blank entry, and may be opened; index 4 is
    // refused.
    if (row < 1 || row > BlankRow())
        return FALSE;
    SetFocus();
    return UserStartEdit(row, COL_PREFIX);
}

BOOL CPrefixesLB::NewEntry()
{
    return EditEntry(BlankRow() - 1);
}

BOOL CPrefixesLB::DeleteEntry()
{
    int32_t row = 0, col = 0;
    GetCurrentCell(row, col);
    if (row < 1 || row >= BlankRow())
        return FALSE;
    // Dropping the edit first means the hook below is given the stored text, not a half-typed one.
    if (IsCurrentCellEditing())
        UserCancelEdit();
    if (!OnPrefixDeleting(row - 1, GetValueRowCol(row, COL_PREFIX)) || !RemoveRows(row, row))
        return FALSE;
    // Deleting row 3 of 4 makes the blank entry row 3, and it becomes the current cell.
    SetCurrentCell(std::min(row, GetRowCount()), COL_PREFIX);
    return TRUE;
}

BOOL CPrefixesLB::OnButton(int32_t id)
{
    if (id == m_newId)
        NewEntry();
    else if (id == m_deleteId)
        DeleteEntry();
    else
        return FALSE;
    return TRUE;
}

void CPrefixesLB::OnPrefixRenamed(int32_t, const std::string&, const std::string&)
{
    Changed();
}

void CPrefixesLB::OnPrefixAdded(int32_t, const std::string& text)
{
    if (!text.empty())
        Changed();
}

BOOL CPrefixesLB::OnPrefixDeleting(int32_t, const std::string& text)
{
    // An empty entry held no prefix: nothing changes with it.
    if (!text.empty())
        Changed();
    return TRUE;
}

BOOL CPrefixesLB::OnValidateCell(int32_t row, int32_t col, const std::string&)
{
    m_textBefore = GetValueRowCol(row, col);
    return TRUE;
}

void CPrefixesLB::OnModifyCell(int32_t row, int32_t col)
{
    if (col != COL_PREFIX)
        return;
    const std::string text = GetValueRowCol(row, col);
    if (row != BlankRow()) {
        OnPrefixRenamed(row - 1, m_textBefore, text);
        return;
    }
    // The blank entry became a prefix: a new blank one follows it.
    if (text.empty())
        return;
    // The new blank row goes in before the hook runs, so a handler that calls GetEntries already
    // finds the added prefix among the entries.
    InsertRows(BlankRow() + 1);
    OnPrefixAdded(row - 1, text);
}

void CPrefixesLB::Changed()
{
    if (m_onChanged)
        m_onChanged();
}

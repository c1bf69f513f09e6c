/*
 * Keeps the columns and rows of a list control in the attached ControlState and reports each edit
 * to the view. Edits of one row send an ItemDelta for that row, while emptying and sorting send a
 * default one. Selection and focus go through SetItemState to ChangeState, which asks the
 * LVN_ITEMCHANGING handler before it writes. Handlers run in the middle of ChangeState and
 * DeleteItem and may alter the rows, so both check the index again afterwards. The anchor is a row
 * index and has to be adjusted whenever rows move.
 */
#include "ui/ListCtrl.h"

#include <algorithm>

namespace {

ItemDelta RowDelta(ItemDelta::Op op, int32_t item, int32_t column = -1)
{
    ItemDelta d;
    d.op = op;
    d.first = item;
    d.column = column;
    return d;
}

} // namespace

int32_t CListCtrl::InsertColumn(int32_t index, const std::string& heading, int32_t width)
{
    if (!m_hWnd)
        return -1;
    auto& cols = m_hWnd->columns;
    index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(cols.size()));
    cols.insert(cols.begin() + index, ListColumn{heading, width});
    // A row may hold fewer texts than there are columns, and GetItemText reads the missing ones as
    // empty. Only rows that reach the new column need a gap: a row with one text is unchanged by
    // an insert at 1.
    for (auto& row : m_hWnd->rows)
        if (static_cast<int32_t>(row.texts.size()) > index)
            row.texts.insert(row.texts.begin() + index, std::string());
    Changed(CH_ITEMS);
    return index;
}

BOOL CListCtrl::DeleteColumn(int32_t index)
{
    if (!m_hWnd || index < 0 || index >= GetColumnCount())
        return FALSE;
    m_hWnd->columns.erase(m_hWnd->columns.begin() + index);
    // Rows too short to have a text in this column have nothing to remove.
    for (auto& row : m_hWnd->rows)
        if (static_cast<int32_t>(row.texts.size()) > index)
            row.texts.erase(row.texts.begin() + index);
    Changed(CH_ITEMS);
    return TRUE;
}

BOOL CListCtrl::SetColumnWidth(int32_t column, int32_t width)
{
    if (!m_hWnd || column < 0 || column >= GetColumnCount())
        return FALSE;
    m_hWnd->columns[column].width = width;
    Changed(CH_ITEMS);
    return TRUE;
}

int32_t CListCtrl::GetColumnWidth(int32_t column) const
{
    return m_hWnd && column >= 0 && column < GetColumnCount() ? m_hWnd->columns[column].width : 0;
}

int32_t CListCtrl::InsertItem(int32_t index, const std::string& text, int32_t image)
{
    return InsertItem(index, text, image, 0, 0);
}

int32_t CListCtrl::InsertItem(int32_t index, const std::string& text, int32_t image, uint32_t state, uint64_t data)
{
    if (!m_hWnd)
        return -1;
    auto& rows = m_hWnd->rows;
    index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(rows.size()));
    ListRow row;
    row.texts.reserve(std::max<size_t>(m_hWnd->columns.size(), 1)); // one allocation per row
    row.texts.push_back(text);
    row.image = image;
    row.data = data;
    row.state = state & LVIS_STATEIMAGEMASK; // selection and focus come through SetItemState
    rows.insert(rows.begin() + index, std::move(row));
    // Keeps the mark on its row: an insert at 2 moves a mark at 2 to 3, and -1 stays -1.
    if (m_hWnd->anchor >= index)
        ++m_hWnd->anchor;
    ItemsChanged(RowDelta(ItemDelta::Insert, index));
    // The row is already in place and announced here, so a handler that refuses the state leaves
    // it inserted but unselected, and its index is still returned.
    if (state & (LVIS_SELECTED | LVIS_FOCUSED))
        SetItemState(index, state, LVIS_SELECTED | LVIS_FOCUSED);
    return index;
}

BOOL CListCtrl::SetItemText(int32_t item, int32_t subItem, const std::string& text)
{
    if (!Valid(item) || subItem < 0 || subItem > 255)
        return FALSE;
    auto& texts = m_hWnd->rows[item].texts;
    // Grows the row to the full column count at once, so filling its later cells needs no further
    // resize. With 4 columns, writing subitem 1 of a one-text row makes 4 texts.
    if (static_cast<int32_t>(texts.size()) <= subItem)
        texts.resize(std::max<size_t>(subItem + 1, m_hWnd->columns.size()));
    // An unchanged text sends nothing to the view, so callers can rewrite cells freely.
    if (texts[subItem] == text)
        return TRUE;
    texts[subItem] = text;
    ItemsChanged(RowDelta(ItemDelta::Change, item, subItem));
    return TRUE;
}

std::string CListCtrl::GetItemText(int32_t item, int32_t subItem) const
{
    if (!Valid(item) || subItem < 0)
        return std::string();
    const auto& texts = m_hWnd->rows[item].texts;
    return subItem < static_cast<int32_t>(texts.size()) ? texts[subItem] : std::string();
}

BOOL CListCtrl::SetItemData(int32_t item, uint64_t data)
{
    if (!Valid(item))
        return FALSE;
    m_hWnd->rows[item].data = data;
    return TRUE;
}

uint64_t CListCtrl::GetItemData(int32_t item) const
{
    // A bad row also gives 0, which cannot be told from stored data of 0.
    return Valid(item) ? m_hWnd->rows[item].data : 0;
}

BOOL CListCtrl::SetItemImage(int32_t item, int32_t image)
{
    if (!Valid(item))
        return FALSE;
    if (m_hWnd->rows[item].image != image) {
        m_hWnd->rows[item].image = image;
        ItemsChanged(RowDelta(ItemDelta::Change, item, 0));
    }
    return TRUE;
}

int32_t CListCtrl::GetItemImage(int32_t item) const
{
    return Valid(item) ? m_hWnd->rows[item].image : -1;
}

BOOL CListCtrl::DeleteItem(int32_t item)
{
    if (!Valid(item))
        return FALSE;
    NotifyInfo info;
    info.item = item;
    info.data = m_hWnd->rows[item].data;
    // Sent while the row still exists, so the handler can read its texts and data.
    m_hWnd->Notify(LVN_DELETEITEM, info);
    if (!Valid(item)) // the handler changed the rows
        return FALSE;
    m_hWnd->rows.erase(m_hWnd->rows.begin() + item);
    // The mark is dropped with its own row and moves up by one when a row above it goes.
    if (m_hWnd->anchor == item)
        m_hWnd->anchor = -1;
    else if (m_hWnd->anchor > item)
        --m_hWnd->anchor;
    ItemsChanged(RowDelta(ItemDelta::Delete, item));
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    if (!m_hWnd)
        return FALSE;
    // Every row is announced with its data once the rows are gone (the list keeps its
    // room for a refill).
    std::vector<uint64_t> gone;
    gone.reserve(m_hWnd->rows.size());
    for (const ListRow& row : m_hWnd->rows)
        gone.push_back(row.data);
    m_hWnd->rows.clear();
    m_hWnd->anchor = -1;
    ItemsChanged(ItemDelta{});
    NotifyInfo info;
    // The item reported is the row's former index, no longer valid in the list. The control is
    // tested on each pass because a handler may detach it.
    for (size_t i = 0; i < gone.size() && m_hWnd; ++i) {
        info.item = static_cast<int32_t>(i);
        info.data = gone[i];
        m_hWnd->Notify(LVN_DELETEITEM, info);
    }
    return TRUE;
}

int32_t CListCtrl::FindItemData(uint64_t data) const
{
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (m_hWnd->rows[i].data == data)
            return i;
    return -1;
}

// Needs a valid item and takes the complete new state, not a mask. A state equal to the present
// one succeeds without any notification. Otherwise the order is: ask, take focus or selection from
// other rows, write, report to the view, then announce the change.
BOOL CListCtrl::ChangeState(int32_t item, uint32_t newState)
{
    ListRow& row = m_hWnd->rows[item];
    if (row.state == newState)
        return TRUE;
    NotifyInfo info;
    info.item = item;
    info.oldState = row.state;
    info.newState = newState;
    info.data = row.data;
    // A nonzero answer refuses the change. The handler may also have moved the rows in memory, so
    // from here on the code indexes them anew instead of using the row reference.
    if (m_hWnd->Notify(LVN_ITEMCHANGING, info) != 0 || !Valid(item))
        return FALSE;
    const uint32_t gained = newState & ~m_hWnd->rows[item].state;
    // One row has the focus; a single-selection list has one selected row.
    const bool exclusive = (gained & LVIS_FOCUSED) || ((gained & LVIS_SELECTED) && (m_hWnd->style & CS_SINGLESEL));
    for (int32_t i = 0; exclusive && i < GetItemCount(); ++i) {
        if (i == item)
            continue;
        uint32_t drop = 0;
        if ((gained & LVIS_FOCUSED) && (m_hWnd->rows[i].state & LVIS_FOCUSED))
            drop |= LVIS_FOCUSED;
        if ((gained & LVIS_SELECTED) && (m_hWnd->style & CS_SINGLESEL) && (m_hWnd->rows[i].state & LVIS_SELECTED))
            drop |= LVIS_SELECTED;
        // The other row goes through the same steps, with its own notifications. In a
        // single-selection list with row 0 selected, selecting row 2 first announces row 0 losing
        // the selection, then row 2 gaining it.
        if (drop)
            ChangeState(i, m_hWnd->rows[i].state & ~drop);
    }
    if (!Valid(item))
        return FALSE;
    // Read again because handlers called for the other rows may have changed this row too.
    info.oldState = m_hWnd->rows[item].state;
    m_hWnd->rows[item].state = newState;
    ItemsChanged(RowDelta(ItemDelta::State, item));
    m_hWnd->Notify(LVN_ITEMCHANGED, info);
    return TRUE;
}

BOOL CListCtrl::SetItemState(int32_t item, uint32_t state, uint32_t mask)
{
    if (!m_hWnd)
        return FALSE;
    if (item == -1) {
        BOOL all = TRUE;
        // A refusal does not stop the loop; the remaining rows are still changed and the result is
        // FALSE.
        for (int32_t i = 0; i < GetItemCount(); ++i)
            if (!ChangeState(i, (m_hWnd->rows[i].state & ~mask) | (state & mask)))
                all = FALSE;
        return all;
    }
    if (!Valid(item))
        return FALSE;
    // Bits outside the mask keep their value: clearing LVIS_SELECTED with only that bit in the
    // mask leaves the focus and the state image alone.
    return ChangeState(item, (m_hWnd->rows[item].state & ~mask) | (state & mask));
}

uint32_t CListCtrl::GetItemState(int32_t item, uint32_t mask) const
{
    return Valid(item) ? m_hWnd->rows[item].state & mask : 0;
}

int32_t CListCtrl::GetNextItem(int32_t start, uint32_t flags) const
{
    uint32_t want = 0;
    if (flags & LVNI_SELECTED)
        want |= LVIS_SELECTED;
    if (flags & LVNI_FOCUSED)
        want |= LVIS_FOCUSED;
    // The row at start is not examined, so passing the last hit continues the search. Without
    // flags every row matches, and -1 gives row 0.
    for (int32_t i = std::max(start + 1, 0); i < GetItemCount(); ++i)
        if ((m_hWnd->rows[i].state & want) == want)
            return i;
    return -1;
}

int32_t CListCtrl::GetSelectedCount() const
{
    if (!m_hWnd)
        return 0;
    return static_cast<int32_t>(
        std::count_if(m_hWnd->rows.begin(), m_hWnd->rows.end(), [](const ListRow& r) { return r.IsSelected(); }));
}

void CListCtrl::SetSelectionMark(int32_t item)
{
    if (m_hWnd)
        m_hWnd->anchor = Valid(item) ? item : -1;
}

void CListCtrl::SetImageList(const CImageList* list, int32_t which)
{
    // Any value other than LVSIL_STATE sets the rows' images.
    SetImageIcons(list ? list->Icons() : std::vector<uint32_t>(), which == LVSIL_STATE);
}

BOOL CListCtrl::SetView(int32_t view)
{
    if (!m_hWnd || view < LV_VIEW_ICON || view > LV_VIEW_LIST)
        return FALSE;
    if (m_hWnd->listView != view) {
        m_hWnd->listView = view;
        Changed(CH_STYLE);
    }
    return TRUE;
}

BOOL CListCtrl::EnsureVisible(int32_t item, BOOL)
{
    if (!Valid(item))
        return FALSE;
    // Only records the wanted row and raises CH_SCROLL; the partialOK argument has no effect.
    m_hWnd->scrollTo = item;
    Changed(CH_SCROLL);
    return TRUE;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, uint64_t param)
{
    if (!m_hWnd || !compare)
        return FALSE;
    auto& rows = m_hWnd->rows;
    // Sorting moves the rows, so the marked one is remembered by its item data and looked up
    // afterwards. The mark follows its row only if that data is unique, since the first match is
    // taken.
    const uint64_t mark = Valid(m_hWnd->anchor) ? rows[m_hWnd->anchor].data : 0;
    const bool hasMark = Valid(m_hWnd->anchor);
    // The comparison sees item data only, never the texts, so the data must be set before sorting.
    // It must also be consistent: a negative result for (a, b) rules out one for (b, a).
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const ListRow& a, const ListRow& b) { return compare(a.data, b.data, param) < 0; });
    if (hasMark)
        m_hWnd->anchor = FindItemData(mark);
    ItemsChanged(ItemDelta{});
    return TRUE;
}

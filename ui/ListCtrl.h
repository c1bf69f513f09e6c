// A list control: columns, rows of texts with item data, a state per row (selected,
// focused, a state image), images, sorting with item data. It shows its rows as a
// report (the columns), or by their first text under or beside their images (the icon,
// small-icon and list views). Changes
// reach the view row by row (ItemDelta), so a shown list of any length changes in
// constant time. State changes, by the program or the user, are announced as the
// window system did: LVN_ITEMCHANGING (refusable), then LVN_ITEMCHANGED.
#pragma once

#include "ui/Controls.h"
#include "ui/ImageList.h"

class CListCtrl : public CWnd {
public:
    // Columns.
    int32_t InsertColumn(int32_t index, const std::string& heading, int32_t width = 80);
    BOOL DeleteColumn(int32_t index);
    int32_t GetColumnCount() const { return m_hWnd ? static_cast<int32_t>(m_hWnd->columns.size()) : 0; }
    BOOL SetColumnWidth(int32_t column, int32_t width);
    int32_t GetColumnWidth(int32_t column) const;

    // Rows. InsertItem returns the index of the new row (-1 when it failed).
    int32_t InsertItem(int32_t index, const std::string& text, int32_t image = -1);
    int32_t InsertItem(int32_t index, const std::string& text, int32_t image, uint32_t state, uint64_t data);
    BOOL SetItemText(int32_t item, int32_t subItem, const std::string& text);
    std::string GetItemText(int32_t item, int32_t subItem) const;
    BOOL SetItemData(int32_t item, uint64_t data);
    uint64_t GetItemData(int32_t item) const;
    BOOL SetItemImage(int32_t item, int32_t image);
    int32_t GetItemImage(int32_t item) const;
    // Each removed row is announced with LVN_DELETEITEM (its item data in the info).
    BOOL DeleteItem(int32_t item);
    BOOL DeleteAllItems();
    int32_t GetItemCount() const { return m_hWnd ? static_cast<int32_t>(m_hWnd->rows.size()) : 0; }
    // The first row from the top whose item data equals data, -1 when none.
    int32_t FindItemData(uint64_t data) const;

    // State: LVIS_SELECTED, LVIS_FOCUSED and the state image (INDEXTOSTATEIMAGEMASK).
    // Item -1 changes every row. FALSE when a handler refused the change (for -1: any).
    BOOL SetItemState(int32_t item, uint32_t state, uint32_t mask);
    uint32_t GetItemState(int32_t item, uint32_t mask) const;
    // The next row after start (-1: from the top) with all the LVNI_* flags; -1 when none.
    int32_t GetNextItem(int32_t start, uint32_t flags) const;
    BOOL SetItemSelected(int32_t item, bool selected)
    {
        return SetItemState(item, selected ? uint32_t(LVIS_SELECTED) : 0u, LVIS_SELECTED);
    }
    bool IsItemSelected(int32_t item) const { return GetItemState(item, LVIS_SELECTED) != 0; }
    int32_t GetNextSelected(int32_t start) const { return GetNextItem(start, LVNI_SELECTED); }
    int32_t GetSelectedCount() const;
    // The row a shift-click selects from.
    int32_t GetSelectionMark() const { return m_hWnd ? m_hWnd->anchor : -1; }
    void SetSelectionMark(int32_t item);

    // Images: LVSIL_SMALL for the rows' images, LVSIL_STATE for the state images
    // (state image n is the list's image n - 1). The list keeps a copy of the ids.
    void SetImageList(const CImageList* list, int32_t which);
    // The view (LV_VIEW_*); FALSE for a value that names none.
    BOOL SetView(int32_t view);
    int32_t GetView() const { return m_hWnd ? m_hWnd->listView : LV_VIEW_DETAILS; }
    // Scrolls the row into view.
    BOOL EnsureVisible(int32_t item, BOOL partialOK = FALSE);
    // Orders the rows by compare(item data 1, item data 2, param) < 0, keeping the order
    // of rows that compare equal.
    using PFNLVCOMPARE = int (*)(uint64_t data1, uint64_t data2, uint64_t param);
    BOOL SortItems(PFNLVCOMPARE compare, uint64_t param);

private:
    bool Valid(int32_t item) const { return m_hWnd && item >= 0 && item < GetItemCount(); }
    BOOL ChangeState(int32_t item, uint32_t newState);
};

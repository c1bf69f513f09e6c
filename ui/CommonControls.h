// Spin buttons, sliders, progress bars, date-time pickers, list and tree controls.
#pragma once

#include "ui/Controls.h"

class CSpinButtonCtrl : public CWnd {
public:
    void SetRange32(int32_t lower, int32_t upper);
    void SetRange(int32_t lower, int32_t upper) { SetRange32(lower, upper); }
    void GetRange32(int32_t& lower, int32_t& upper) const;
    int32_t SetPos32(int32_t pos); // previous position
    int32_t SetPos(int32_t pos) { return SetPos32(pos); }
    int32_t GetPos32() const { return m_hWnd ? m_hWnd->pos : 0; }
    int32_t GetPos() const { return GetPos32(); }
    // The buddy: the control before it in dialog order, with the auto-buddy style.
    ControlState* GetBuddy() const;
    // One press of the up (+1) or down (-1) button, as the user made it.
    void OnSpin(int32_t delta);
};

class CSliderCtrl : public CWnd {
public:
    void SetRange(int32_t minPos, int32_t maxPos, BOOL redraw = FALSE);
    int32_t GetRangeMin() const { return m_hWnd ? m_hWnd->rangeMin : 0; }
    int32_t GetRangeMax() const { return m_hWnd ? m_hWnd->rangeMax : 0; }
    void SetPos(int32_t pos);
    int32_t GetPos() const { return m_hWnd ? m_hWnd->pos : 0; }
};

class CProgressCtrl : public CSliderCtrl {};

class CDateTimeCtrl : public CWnd {
public:
    BOOL SetTime(int64_t secondsSince1970);
    BOOL GetTime(int64_t& out) const;
};

// A report-style list control: columns, rows of texts with item data, selection.
class CListCtrl : public CWnd {
public:
    int32_t InsertColumn(int32_t index, const std::string& heading, int32_t width = 80);
    int32_t GetColumnCount() const { return m_hWnd ? static_cast<int32_t>(m_hWnd->columns.size()) : 0; }
    int32_t InsertItem(int32_t index, const std::string& text, int32_t image = -1);
    BOOL SetItemText(int32_t item, int32_t subItem, const std::string& text);
    std::string GetItemText(int32_t item, int32_t subItem) const;
    BOOL SetItemData(int32_t item, uint64_t data);
    uint64_t GetItemData(int32_t item) const;
    BOOL DeleteItem(int32_t item);
    BOOL DeleteAllItems();
    int32_t GetItemCount() const { return m_hWnd ? static_cast<int32_t>(m_hWnd->rows.size()) : 0; }
    BOOL SetItemSelected(int32_t item, bool selected);
    bool IsItemSelected(int32_t item) const;
    // The next selected row after start (-1: from the top); -1 when none.
    int32_t GetNextSelected(int32_t start) const;
    int32_t GetSelectedCount() const;

private:
    bool Valid(int32_t item) const { return m_hWnd && item >= 0 && item < GetItemCount(); }
};

constexpr HTREEITEM TVI_ROOT = 0xFFFF0000u;
constexpr HTREEITEM TVI_FIRST = 0xFFFF0001u;
constexpr HTREEITEM TVI_LAST = 0xFFFF0002u;

class CTreeCtrl : public CWnd {
public:
    HTREEITEM InsertItem(const std::string& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item); // with its children
    BOOL DeleteAllItems();
    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const std::string& text);
    BOOL SetItemData(HTREEITEM item, uint64_t data);
    uint64_t GetItemData(HTREEITEM item) const;
    HTREEITEM GetRootItem() const { return GetChildItem(TVI_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    BOOL SelectItem(HTREEITEM item);
    HTREEITEM GetSelectedItem() const { return m_hWnd ? m_hWnd->selectedNode : 0; }
    BOOL Expand(HTREEITEM item, bool expand = true);
    uint32_t GetCount() const { return m_hWnd ? static_cast<uint32_t>(m_hWnd->nodes.size()) : 0; }
    // Check boxes of a tree with CS_CHECKBOXES.
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);
    BOOL GetCheck(HTREEITEM item) const;
    // The item whose check box the user toggled last (NM_TREE_CHECK_CHANGED).
    HTREEITEM GetNotifyItem() const { return m_hWnd ? m_hWnd->notifyNode : 0; }

private:
    const TreeNode* Node(HTREEITEM item) const;
    TreeNode* Node(HTREEITEM item) { return const_cast<TreeNode*>(static_cast<const CTreeCtrl*>(this)->Node(item)); }
    // Edits a node and reports what changed (0: nothing shown); FALSE for an unknown item.
    template <class Edit>
    BOOL EditNode(HTREEITEM item, uint32_t change, Edit edit)
    {
        TreeNode* n = Node(item);
        if (!n)
            return FALSE;
        edit(*n);
        if (change != 0)
            Changed(change);
        return TRUE;
    }
};

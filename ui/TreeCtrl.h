// A tree control: items with text, item data, images and a check box, kept in the
// order they show. Changes reach the view item by item (ItemDelta), so the widget keeps
// what the user opened. The user's expanding and collapsing comes back to the model,
// announced as TVN_ITEMEXPANDING (refusable) and TVN_ITEMEXPANDED.
#pragma once

#include "ui/Controls.h"
#include "ui/ImageList.h"

constexpr HTREEITEM TVI_ROOT = 0xFFFF0000u;
constexpr HTREEITEM TVI_FIRST = 0xFFFF0001u;
constexpr HTREEITEM TVI_LAST = 0xFFFF0002u;
enum : uint32_t { TVIS_EXPANDED = 0x20 };

class CTreeCtrl : public CWnd {
public:
    HTREEITEM InsertItem(const std::string& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const std::string& text, int32_t image, int32_t selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item); // with its children
    BOOL DeleteAllItems();
    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const std::string& text);
    BOOL SetItemData(HTREEITEM item, uint64_t data);
    uint64_t GetItemData(HTREEITEM item) const;
    BOOL SetItemImage(HTREEITEM item, int32_t image, int32_t selectedImage);
    BOOL GetItemImage(HTREEITEM item, int32_t& image, int32_t& selectedImage) const;
    // TVIS_EXPANDED of the item.
    uint32_t GetItemState(HTREEITEM item, uint32_t mask) const;
    HTREEITEM GetRootItem() const { return GetChildItem(TVI_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != 0; }
    BOOL SelectItem(HTREEITEM item);
    HTREEITEM GetSelectedItem() const { return m_hWnd ? m_hWnd->selectedNode : 0; }
    // TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE; as in the original, the program's own
    // expanding is not announced.
    BOOL Expand(HTREEITEM item, int32_t code);
    uint32_t GetCount() const { return m_hWnd ? static_cast<uint32_t>(m_hWnd->nodes.size()) : 0; }
    // Check boxes of a tree with CS_CHECKBOXES.
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);
    BOOL GetCheck(HTREEITEM item) const;
    // The item of the notification being handled (NM_TREE_CHECK_CHANGED, TVN_*).
    HTREEITEM GetNotifyItem() const { return m_hWnd ? m_hWnd->notify.node : 0; }
    // TVSIL_NORMAL for the items' images (a copy of the ids is kept).
    void SetImageList(const CImageList* list, int32_t which);

private:
    const TreeNode* Node(HTREEITEM item) const;
    TreeNode* Node(HTREEITEM item) { return const_cast<TreeNode*>(static_cast<const CTreeCtrl*>(this)->Node(item)); }
    // Edits a node and shows the change of that one item; FALSE for an unknown item.
    template <class Edit>
    BOOL EditNode(HTREEITEM item, ItemDelta::Op op, Edit edit)
    {
        TreeNode* n = Node(item);
        if (!n)
            return FALSE;
        if (!edit(*n))
            return TRUE; // unchanged
        ItemDelta d;
        d.op = op;
        d.node = item;
        ItemsChanged(d);
        return TRUE;
    }
};

/*
 * Keeps the tree as one flat vector of nodes in the control's state, where each node names its
 * parent by handle and top-level nodes have parent 0. Siblings are ordered by their place in that
 * vector, so inserting picks a position and the child and sibling lookups scan forward. Inserting
 * and deleting change the vector first and then report an ItemDelta, while changes to a single
 * node go through EditNode. Handle 0 stands for no item.
 */
#include "ui/TreeCtrl.h"

#include <algorithm>

// The pointer leads into the node vector, so it must not be kept across an insert or a delete.
const TreeNode* CTreeCtrl::Node(HTREEITEM item) const
{
    if (!m_hWnd || item == 0)
        return nullptr;
    for (const auto& n : m_hWnd->nodes)
        if (n.handle == item)
            return &n;
    return nullptr;
}

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(text, -1, -1, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, int32_t image, int32_t selectedImage, HTREEITEM parent,
                                HTREEITEM after)
{
    if (!m_hWnd)
        return 0;
    // Top-level nodes store parent 0, so TVI_ROOT is translated before the lookup. An unknown
    // parent inserts nothing.
    if (parent == TVI_ROOT)
        parent = 0;
    else if (!Node(parent))
        return 0;
    auto& nodes = m_hWnd->nodes;
    // Siblings keep their order in the node vector; find where the new one goes.
    auto pos = nodes.end();
    // TVI_FIRST goes before the first node with the same parent, or to the end when there is none.
    // A known item is followed directly: A, B with a new node after A becomes A, new, B. An
    // unknown one appends.
    if (after == TVI_FIRST) {
        pos = std::find_if(nodes.begin(), nodes.end(), [&](const TreeNode& n) { return n.parent == parent; });
    } else if (after != TVI_LAST && Node(after)) {
        pos = std::find_if(nodes.begin(), nodes.end(), [&](const TreeNode& n) { return n.handle == after; }) + 1;
    }
    TreeNode node;
    node.handle = m_hWnd->nextHandle++;
    node.parent = parent;
    node.text = text;
    node.image = image;
    node.selectedImage = selectedImage;
    nodes.insert(pos, node);
    ItemDelta d;
    d.op = ItemDelta::Insert;
    d.node = node.handle;
    ItemsChanged(d);
    return node.handle;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (!Node(item))
        return FALSE;
    // The list grows while it is walked, collecting the whole subtree: A, then its child B, then
    // B's child C. It is walked by index because push_back may move its storage.
    std::vector<HTREEITEM> doomed{item};
    for (size_t i = 0; i < doomed.size(); ++i)
        for (const auto& n : m_hWnd->nodes)
            if (n.parent == doomed[i])
                doomed.push_back(n.handle);
    auto& nodes = m_hWnd->nodes;
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [&](const TreeNode& n) { return std::find(doomed.begin(), doomed.end(), n.handle) != doomed.end(); }),
                nodes.end());
    // The selection may sit anywhere in the removed subtree. It is cleared before ItemsChanged, so
    // no listener finds a handle without a node.
    const bool selectionGone = std::find(doomed.begin(), doomed.end(), m_hWnd->selectedNode) != doomed.end();
    if (selectionGone)
        m_hWnd->selectedNode = 0;
    ItemDelta d;
    d.op = ItemDelta::Delete;
    d.node = item;
    ItemsChanged(d);
    if (selectionGone)
        Changed(CH_SELECTION);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    if (!m_hWnd)
        return FALSE;
    m_hWnd->nodes.clear();
    m_hWnd->selectedNode = 0;
    ItemsChanged(ItemDelta{});
    Changed(CH_SELECTION);
    return TRUE;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const
{
    const TreeNode* n = Node(item);
    return n ? n->text : std::string();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const std::string& text)
{
    // The lambda answers whether there is something new to show; an equal text answers false.
    return EditNode(item, ItemDelta::Change, [&](TreeNode& n) {
        if (n.text == text)
            return false;
        n.text = text;
        return true;
    });
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, uint64_t data)
{
    return EditNode(item, ItemDelta::Change, [data](TreeNode& n) {
        n.data = data;
        return false; // nothing to show
    });
}

uint64_t CTreeCtrl::GetItemData(HTREEITEM item) const
{
    const TreeNode* n = Node(item);
    // An unknown item gives 0 too, just like an item whose data is 0.
    return n ? n->data : 0;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int32_t image, int32_t selectedImage)
{
    return EditNode(item, ItemDelta::Change, [&](TreeNode& n) {
        if (n.image == image && n.selectedImage == selectedImage)
            return false;
        n.image = image;
        n.selectedImage = selectedImage;
        return true;
    });
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int32_t& image, int32_t& selectedImage) const
{
    const TreeNode* n = Node(item);
    if (!n)
        return FALSE;
    image = n->image;
    selectedImage = n->selectedImage;
    return TRUE;
}

uint32_t CTreeCtrl::GetItemState(HTREEITEM item, uint32_t mask) const
{
    const TreeNode* n = Node(item);
    // Expansion is the one state reported; a mask without TVIS_EXPANDED gives 0.
    return n && n->expanded ? TVIS_EXPANDED & mask : 0;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    if (!m_hWnd)
        return 0;
    const HTREEITEM parent = item == TVI_ROOT ? 0 : item;
    // The first node in vector order with this parent is the first child.
    for (const auto& n : m_hWnd->nodes)
        if (n.parent == parent)
            return n.handle;
    return 0;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    const TreeNode* self = Node(item);
    if (!self)
        return 0;
    // The parent test comes before the flag is set, so the item never returns itself. With A, its
    // child A1, then B in the vector, A skips A1 and gives B.
    bool past = false;
    for (const auto& n : m_hWnd->nodes) {
        if (past && n.parent == self->parent)
            return n.handle;
        if (n.handle == item)
            past = true;
    }
    return 0;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    // A top-level item and an unknown one both give 0.
    const TreeNode* n = Node(item);
    return n ? n->parent : 0;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check)
{
    return EditNode(item, ItemDelta::Change, [check](TreeNode& n) {
        // Brought to 1 or 0, so that another non-zero value does not count as a change on a
        // checked item.
        const int32_t v = check ? 1 : 0;
        if (n.check == v)
            return false;
        n.check = v;
        return true;
    });
}

BOOL CTreeCtrl::GetCheck(HTREEITEM item) const
{
    const TreeNode* n = Node(item);
    return n && n->check ? TRUE : FALSE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    // Item 0 is accepted and clears the selection. CH_SELECTION is raised even when the item was
    // selected already.
    if (!m_hWnd || (item != 0 && !Node(item)))
        return FALSE;
    m_hWnd->selectedNode = item;
    Changed(CH_SELECTION);
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, int32_t code)
{
    // Other codes are refused here, since the lambda would take them for a collapse.
    if (code != TVE_EXPAND && code != TVE_COLLAPSE && code != TVE_TOGGLE)
        return FALSE;
    return EditNode(item, ItemDelta::State, [code](TreeNode& n) {
        const bool expand = code == TVE_TOGGLE ? !n.expanded : code == TVE_EXPAND;
        if (n.expanded == expand)
            return false;
        n.expanded = expand;
        return true;
    });
}

void CTreeCtrl::SetImageList(const CImageList* list, int32_t which)
{
    // A null list passes an empty set of icons.
    SetImageIcons(list ? list->Icons() : std::vector<uint32_t>(), which == TVSIL_STATE);
}

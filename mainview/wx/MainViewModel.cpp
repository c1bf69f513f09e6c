#include "mainview/wx/MainViewModel.h"

#include "mainview/MainViewOptions.h"
#include "mainview/wx/MainViewArt.h"
#include "ui/wx/WxText.h"

#include <algorithm>

#include <wx/settings.h>

CMainViewModel::CMainViewModel(CMainTree& tree, const CMainViewOptions* options) : m_tree(tree), m_options(options)
{
    m_built.insert(nullptr);
}

bool CMainViewModel::IsShown(const CTreeItem* item) const
{
    return item && IsBuilt(item->GetParent()) && (item->GetParent() || item->IsServerRoot());
}

wxString CMainViewModel::GetColumnType(unsigned int column) const
{
    return column == kItemColumn ? "void*" : "string";
}

void CMainViewModel::GetValue(wxVariant& value, const wxDataViewItem& item, unsigned int column) const
{
    const CTreeItem* tree = ItemOf(item);
    if (column == kItemColumn)
        value = wxVariant(static_cast<void*>(const_cast<CTreeItem*>(tree)));
    else
        value = tree ? FromAnsi(m_tree.GetColumnText(tree, int(column))) : wxString();
}

bool CMainViewModel::GetAttr(const wxDataViewItem& item, unsigned int column, wxDataViewItemAttr& attr) const
{
    const CTreeItem* tree = ItemOf(item);
    if (!tree || column == kItemColumn) // the first column draws its own colours
        return false;
    const ItemColours colours = m_options ? GetItemColours(*m_options, tree->GetKind(), false) : ItemColours{};
    // A greyed item (the root of a server that is not connected) is grey in every column.
    if (tree->IsDisabled()) {
        attr.SetColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        attr.SetBold(colours.styled && colours.bold);
        return true;
    }
    if (!colours.styled)
        return false;
    attr.SetColour(ColourOf(colours.text));
    if (colours.hasBackground)
        attr.SetBackgroundColour(ColourOf(colours.background));
    attr.SetBold(colours.bold);
    return true;
}

bool CMainViewModel::IsEnabled(const wxDataViewItem& item, unsigned int) const
{
    const CTreeItem* tree = ItemOf(item);
    return !tree || !tree->IsDisabled();
}

wxDataViewItem CMainViewModel::GetParent(const wxDataViewItem& item) const
{
    const CTreeItem* tree = ItemOf(item);
    if (!tree)
        return wxDataViewItem();
    if (auto it = m_leaving.find(tree); it != m_leaving.end())
        return WxItem(it->second);
    return WxItem(tree->GetParent());
}

bool CMainViewModel::IsContainer(const wxDataViewItem& item) const
{
    const CTreeItem* tree = ItemOf(item);
    return !tree || m_tree.IsContainer(tree);
}

unsigned int CMainViewModel::GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const
{
    const CTreeItem* tree = ItemOf(item);
    m_built.insert(tree);
    if (!tree) {
        for (CTreeItem* root : m_tree.GetRoots())
            children.push_back(WxItem(root));
    } else {
        children.reserve(tree->GetChildren().size());
        for (CTreeItem* child : tree->GetChildren())
            children.push_back(WxItem(child));
    }
    return unsigned(children.size());
}

wxDataViewItemArray CMainViewModel::ArrayOf(const std::vector<CTreeItem*>& items)
{
    wxDataViewItemArray array;
    array.reserve(items.size());
    for (CTreeItem* item : items)
        array.push_back(WxItem(item));
    return array;
}

void CMainViewModel::Forget(const CTreeItem* item)
{
    if (!m_built.erase(item))
        return; // nothing below an item the widget never opened is known to it
    for (CTreeItem* child : item->GetChildren())
        Forget(child);
}

// GTK learns whether a row has children when it makes the row (building a level it
// opens) and when the model says that a row's children came or went; it never asks
// again for a row inserted later. A row inserted with children, and a shown row whose
// first children arrive, are told so, or they show no expander and cannot be opened.
void CMainViewModel::TellHasChildren(CTreeItem* item)
{
    if (!rowHasChildren || !item || item->GetChildren().empty() || !IsShown(item))
        return;
    std::vector<int> path;
    for (const CTreeItem* at = item; at; at = at->GetParent()) {
        int index = 0;
        bool found = false;
        const auto find = [&](const auto& siblings) {
            for (const CTreeItem* sibling : siblings) {
                if (sibling == at) {
                    found = true;
                    return;
                }
                ++index;
            }
        };
        if (at->GetParent())
            find(at->GetParent()->GetChildren());
        else
            find(m_tree.GetRoots());
        if (!found)
            return;
        path.insert(path.begin(), index);
    }
    rowHasChildren(path);
}

void CMainViewModel::ItemsAdded(CTreeItem* parent, const std::vector<CTreeItem*>& items)
{
    // Below a parent the widget has not opened, the items come when it opens.
    if (IsBuilt(parent)) {
        wxDataViewModel::ItemsAdded(WxItem(parent), ArrayOf(items));
        for (CTreeItem* item : items)
            TellHasChildren(item);
    }
    // The widget shows the parent without an expander while it has no other children.
    // (Told after the items: it reads the parent's children as it hears it.)
    if (parent && parent->GetChildren().size() == items.size())
        TellHasChildren(parent);
    if (rowsAdded)
        rowsAdded();
}

void CMainViewModel::ItemsRemoved(CTreeItem* parent, const std::vector<CTreeItem*>& items)
{
    // A parent that left the tree itself goes later in the same update, and everything the
    // widget has below it with it.
    const bool parentGone = parent && !parent->GetParent() && !parent->IsServerRoot();
    const bool shown = IsBuilt(parent) && !parentGone;
    for (CTreeItem* item : items) {
        if (shown)
            m_leaving[item] = parent;
    }
    if (shown && aroundRemoval)
        aroundRemoval(false);
    if (shown)
        wxDataViewModel::ItemsDeleted(WxItem(parent), ArrayOf(items));
    m_leaving.clear();
    for (CTreeItem* item : items)
        Forget(item);
    if (shown && aroundRemoval)
        aroundRemoval(true);
}

void CMainViewModel::ItemsMoved(CTreeItem* parent, const std::vector<CTreeItem*>& items)
{
    if (!IsBuilt(parent))
        return;
    // The widget knows no move: the item leaves its old place and comes to its new one;
    // its subtree is read again when shown.
    if (aroundRemoval)
        aroundRemoval(false);
    for (CTreeItem* item : items) {
        if (aroundMove)
            aroundMove(item, false);
        wxDataViewModel::ItemDeleted(WxItem(parent), WxItem(item));
        Forget(item);
        wxDataViewModel::ItemAdded(WxItem(parent), WxItem(item));
        TellHasChildren(item);
        if (aroundMove)
            aroundMove(item, true);
    }
    if (aroundRemoval)
        aroundRemoval(true);
}

void CMainViewModel::ItemsChanged(const std::vector<CTreeItem*>& items)
{
    wxDataViewItemArray shown;
    for (CTreeItem* item : items)
        if (IsShown(item))
            shown.push_back(WxItem(item));
    if (!shown.empty())
        wxDataViewModel::ItemsChanged(shown);
}

std::vector<CTreeItem*> CMainViewModel::GetOpenedItems() const
{
    std::vector<std::pair<size_t, CTreeItem*>> byDepth;
    for (const CTreeItem* item : m_built) {
        size_t depth = 0;
        for (const CTreeItem* p = item; p; p = p->GetParent())
            ++depth;
        if (item)
            byDepth.emplace_back(depth, const_cast<CTreeItem*>(item));
    }
    std::sort(byDepth.begin(), byDepth.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CTreeItem*> out;
    for (const auto& entry : byDepth)
        out.push_back(entry.second);
    return out;
}

void CMainViewModel::Cleared()
{
    m_built.clear();
    m_built.insert(nullptr);
    wxDataViewModel::Cleared();
    if (rowsAdded)
        rowsAdded(); // a tree built anew
}

std::vector<CTreeItem*> CMainViewModel::GetSelectedItems() const
{
    return selectedItems ? selectedItems() : std::vector<CTreeItem*>{};
}

void CMainViewModel::SelectRestoredItem(CTreeItem* item)
{
    if (selectRestored)
        selectRestored(item);
}

void CMainViewModel::PlaySound(const std::string& sound)
{
    if (playSound)
        playSound(sound);
}

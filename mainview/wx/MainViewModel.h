// The main view's tree as the data-view widget reads it: a virtual model over the
// headless CMainTree. Rows are handed out on demand (an item's children when the widget
// first asks for them) and kept current by the tree's deltas; nothing is copied and
// nothing is rebuilt for one change. A wx item is the address of a CTreeItem.
#pragma once

#include "mainview/MainTree.h"

#include <wx/dataview.h>

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CMainViewOptions;

class CMainViewModel : public wxDataViewModel, public CMainTreeListener {
public:
    enum Column { kItemColumn = 0, kAddressColumn = 1, kStateColumn = 2, kColumnCount = 3 };

    CMainViewModel(CMainTree& tree, const CMainViewOptions* options);

    static CTreeItem* ItemOf(const wxDataViewItem& item) { return static_cast<CTreeItem*>(item.GetID()); }
    static wxDataViewItem WxItem(const CTreeItem* item) { return wxDataViewItem(const_cast<CTreeItem*>(item)); }
    CMainTree& GetTree() { return m_tree; }
    void SetOptions(const CMainViewOptions* options) { m_options = options; }

    // The widget knows the item: its parent's children were handed out (a server root
    // always is).
    bool IsShown(const CTreeItem* item) const;
    // How many parents the widget asked the children of; the open view of a large tree
    // reads only a few.
    size_t GetBuiltCount() const { return m_built.size(); }
    // The items whose children the widget has, parents before their children.
    std::vector<CTreeItem*> GetOpenedItems() const;

    // What the view does on the tree's behalf: the selection it holds, a remembered item
    // coming back, a sound.
    std::function<std::vector<CTreeItem*>()> selectedItems;
    std::function<void(CTreeItem*)> selectRestored;
    std::function<void(const std::string&)> playSound;
    // Told before and after the widget loses rows, moved ones included: the widget moves
    // its selection to a neighbour of a removed selected row, which the view undoes.
    std::function<void(bool after)> aroundRemoval;
    // Told before and after the widget hears of moved items (the view keeps them open).
    std::function<void(CTreeItem*, bool after)> aroundMove;
    // A shown row has children now, which the widget must be told (the row's place: its
    // index at each level from the top).
    std::function<void(const std::vector<int>& path)> rowHasChildren;
    // The tree has new items (the widget may not show them yet).
    std::function<void()> rowsAdded;

    // ---- wxDataViewModel
    unsigned int GetColumnCount() const override { return kColumnCount; }
    wxString GetColumnType(unsigned int column) const override;
    void GetValue(wxVariant& value, const wxDataViewItem& item, unsigned int column) const override;
    bool SetValue(const wxVariant&, const wxDataViewItem&, unsigned int) override { return false; }
    bool GetAttr(const wxDataViewItem& item, unsigned int column, wxDataViewItemAttr& attr) const override;
    bool IsEnabled(const wxDataViewItem& item, unsigned int column) const override;
    wxDataViewItem GetParent(const wxDataViewItem& item) const override;
    bool IsContainer(const wxDataViewItem& item) const override;
    bool HasContainerColumns(const wxDataViewItem&) const override { return true; }
    unsigned int GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const override;

    // ---- CMainTreeListener
    void ItemsAdded(CTreeItem* parent, const std::vector<CTreeItem*>& items) override;
    void ItemsRemoved(CTreeItem* parent, const std::vector<CTreeItem*>& items) override;
    void ItemsMoved(CTreeItem* parent, const std::vector<CTreeItem*>& items) override;
    void ItemsChanged(const std::vector<CTreeItem*>& items) override;
    void Cleared() override;
    std::vector<CTreeItem*> GetSelectedItems() const override;
    void SelectRestoredItem(CTreeItem* item) override;
    void PlaySound(const std::string& sound) override;

private:
    bool IsBuilt(const CTreeItem* parent) const { return m_built.count(parent) != 0; }
    // The item and what lies below it leave the widget's knowledge.
    void Forget(const CTreeItem* item);
    // Tells the widget that the item's row has children, when it shows the row.
    void TellHasChildren(CTreeItem* item);
    static wxDataViewItemArray ArrayOf(const std::vector<CTreeItem*>& items);

    CMainTree& m_tree;
    const CMainViewOptions* m_options;
    // Parents whose children the widget has (null: the top level).
    mutable std::unordered_set<const CTreeItem*> m_built;
    // The parents of items being taken out of the widget, during that call only.
    std::unordered_map<const CTreeItem*, CTreeItem*> m_leaving;
};

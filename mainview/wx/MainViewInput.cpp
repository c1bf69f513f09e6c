// The main view's commands, keys, double click and drag and drop: the wx side of the
// headless command table (mainview/commands).
#include "document/AdminDoc.h"
#include "document/CommandRegistry.h"
#include "kernel/tables/NodeKind.h"
#include "mainview/commands/DragData.h"
#include "mainview/commands/FindSettings.h"
#include "mainview/commands/GroupDrops.h"
#include "mainview/wx/MainView.h"
#include "mainview/wx/MainViewDialogs.h"
#include "mainview/wx/MainViewModel.h"
#include "mainview/wx/MainViewPrint.h"
#include "res/CommandIds.h"
#include "sheet/DocumentSheets.h"

#include <wx/utils.h>

#include <gtk/gtk.h>

namespace {

constexpr const char* kFindSection = "Main View Find";

// The toolkit's tree answers a drag of our own format with the action it offers wherever
// there is a row, and asks whether the row takes the drop only when it lands: the pointer
// would promise a copy over every row. Its own handler runs first (the drop highlight,
// the scrolling at the edges), then a row that cannot take the drop answers "none", and
// the pointer shows the no-drop cursor there.
gboolean OnTreeDragMotion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer view)
{
    auto* klass = GTK_WIDGET_GET_CLASS(widget);
    const gboolean site = klass->drag_motion ? klass->drag_motion(widget, context, x, y, time) : FALSE;
    if (!site)
        return site;
    // The row the toolkit highlighted; its widget's iterators carry the item's id.
    GtkTreeView* tree = GTK_TREE_VIEW(widget);
    GtkTreePath* path = nullptr;
    GtkTreeViewDropPosition position = GTK_TREE_VIEW_DROP_INTO_OR_AFTER;
    gtk_tree_view_get_drag_dest_row(tree, &path, &position);
    GtkTreeIter iter;
    wxDataViewItem item;
    if (path && gtk_tree_model_get_iter(gtk_tree_view_get_model(tree), &iter, path))
        item = wxDataViewItem(iter.user_data);
    if (path)
        gtk_tree_path_free(path);
    if (item.IsOk() && !static_cast<CMainView*>(view)->CanDropOn(item))
        gdk_drag_status(context, GdkDragAction(0), time);
    // Handled here, the toolkit's handler is not run a second time.
    return site;
}

} // namespace

void CMainView::BindInput()
{
    m_control->Bind(wxEVT_CHAR_HOOK, &CMainView::OnKeyDown, this);
    m_control->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CMainView::OnActivated, this);
    m_control->Bind(wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, &CMainView::OnBeginDrag, this);
    m_control->Bind(wxEVT_DATAVIEW_ITEM_DROP_POSSIBLE, &CMainView::OnDropPossible, this);
    m_control->Bind(wxEVT_DATAVIEW_ITEM_DROP, &CMainView::OnDrop, this);
    m_clipboard.SetDocument(m_core);
    m_control->EnableDragSource(PrivateNodeFormat(*m_core));
    m_control->EnableDropTarget(PrivateNodeFormat(*m_core));
    g_signal_connect(m_control->GtkGetTreeView(), "drag-motion", G_CALLBACK(OnTreeDragMotion), this);
}

bool CMainView::CanDropOn(const wxDataViewItem& item) const
{
    const MainViewDragData* drag = GetCurrentDrag();
    return drag && drag->doc == m_core && item.IsOk() && DropAllowed(CMainViewModel::ItemOf(item), drag->transfer);
}

std::vector<CTreeItem*> CMainView::GetSelectedItems() const
{
    std::vector<CTreeItem*> items;
    if (!m_control)
        return items;
    wxDataViewItemArray selected;
    m_control->GetSelections(selected);
    for (const wxDataViewItem& item : selected)
        items.push_back(CMainViewModel::ItemOf(item));
    return items;
}

bool CMainView::OnUpdateCommand(uint32_t id, CommandState& state)
{
    return m_tree && UpdateMainViewCommand(*this, id, state);
}

bool CMainView::OnCommand(uint32_t id)
{
    return m_tree && RunMainViewCommand(*this, id);
}

void CMainView::Print(bool preview)
{
    PrintMainView(*this, preview);
}

void CMainView::OpenFindDialog()
{
    if (m_findDialog || !m_control)
        return;
    // The dialog may go after the view (its window is destroyed later): it forgets the
    // view once the view is gone.
    std::weak_ptr<int> alive = m_alive;
    m_findDialog = new CMainViewFindDlg(wxGetTopLevelParent(m_control), [this, alive] {
        if (!alive.expired())
            OnCommand(ID_EDIT_REPEAT);
    });
    m_findDialog->Bind(wxEVT_DESTROY, [this, alive](wxWindowDestroyEvent& e) {
        e.Skip();
        if (alive.lock() && e.GetEventObject() == m_findDialog)
            m_findDialog = nullptr;
    });
    m_findDialog->Show();
    // The user asked for it and types into it next: it takes the keyboard itself, as no
    // window manager may be there to give it.
    m_findDialog->Raise();
}

void CMainView::OnActivateView(bool activate, wxView*, wxView*)
{
    if (!m_findDialog)
        return;
    if (activate) {
        if (m_tree && m_tree->GetRoots().empty())
            m_findDialog->Destroy();
        return;
    }
    // Which view comes next is known once the activation is through.
    CallAfter([this] {
        wxDocManager* manager = GetDocumentManager();
        if (m_findDialog && !(manager && dynamic_cast<CMainView*>(manager->GetCurrentView())))
            m_findDialog->Destroy();
    });
}

void CMainView::ShowItem(const CTreeItem* item)
{
    if (!m_control || !item)
        return;
    m_control->EnsureVisible(CMainViewModel::WxItem(item));
    // The widget keeps the item to show it once more when idle, and an update may take
    // the item away before then: the widget's idle work is done now, while it is there.
    m_control->OnInternalIdle();
}

void CMainView::SelectOnly(CTreeItem* item)
{
    if (!m_control || !item)
        return;
    const wxDataViewItem wxItem = CMainViewModel::WxItem(item);
    // Showing it opens every parent above it; the widget reads them as they open.
    ShowItem(item);
    m_control->UnselectAll();
    m_control->Select(wxItem);
    m_control->SetCurrentItem(wxItem);
    TellSelection(true);
}

void CMainView::ExpandAll(bool expand)
{
    if (!m_control)
        return;
    const wxDataViewItem current = m_control->GetCurrentItem();
    CTreeItem* top = current.IsOk() ? CMainViewModel::ItemOf(current) : nullptr;
    if (!top)
        return;
    wxBusyCursor wait;
    std::function<void(CTreeItem*)> walk = [&](CTreeItem* item) {
        if (item->GetChildren().empty())
            return;
        if (expand)
            m_control->Expand(CMainViewModel::WxItem(item));
        for (CTreeItem* child : item->GetChildren())
            walk(child);
        if (!expand)
            m_control->Collapse(CMainViewModel::WxItem(item));
    };
    walk(top);
    m_control->Refresh();
}

int CMainView::AskGroupDropping(bool folders, bool parents)
{
    return ::AskGroupDropping(m_control ? wxGetTopLevelParent(m_control) : nullptr, folders, parents);
}

void CMainView::LoadSaveFindSettings(CWorkspaceValues& values, bool save)
{
    CMainViewFindContenst& s = GetMainViewFindSettings();
    if (save)
        s.Save(&values, kFindSection);
    else if (!s.loaded)
        s.Load(&values, kFindSection);
}

void CMainView::OnWorkspaceLoaded(CWorkspaceValues& values)
{
    ApplyOptions(false);
    LoadSaveColumnWidths(values, false);
    LoadSaveFindSettings(values, false);
    if (m_control)
        m_control->Refresh();
}

void CMainView::OnWorkspaceSaving(CWorkspaceValues& values)
{
    LoadSaveColumnWidths(values, true);
    LoadSaveFindSettings(values, true);
}

void CMainView::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool ctrl = event.GetModifiers() == wxMOD_CONTROL;
    if (key == WXK_DELETE && !event.HasAnyModifiers()) {
        DeleteKey(*this);
        return;
    }
    if (key == WXK_NUMPAD_DIVIDE) {
        OnCommand(ID_COLLAPSE_ALL);
        event.Skip();
        return;
    }
    if (key == WXK_RETURN && event.GetModifiers() == wxMOD_ALT) {
        OnCommand(ID_DISPLAY_PROPERTIES);
        return;
    }
    if (key == WXK_F5 && !event.HasAnyModifiers() && m_core) {
        SelectionInfo selection;
        GetSelection(selection, false, true);
        GetCommandRegistry().Run({*m_core, selection}, ID_REFRESH_SERVER);
        return;
    }
    const std::pair<int, uint32_t> keys[] = {{'C', ID_EDIT_COPY}, {'V', ID_EDIT_PASTE}, {'F', ID_EDIT_FIND}};
    for (const auto& [letter, id] : keys)
        if (ctrl && key == letter) {
            OnCommand(id);
            return;
        }
    if (key == WXK_F3 && !event.HasAnyModifiers()) {
        OnCommand(ID_EDIT_REPEAT);
        return;
    }
    // Right opens the current item and Left closes it, as in any tree; the toolkit's
    // tree would only move between columns.
    if ((key == WXK_RIGHT || key == WXK_LEFT) && !event.HasAnyModifiers()) {
        const wxDataViewItem current = m_control->GetCurrentItem();
        const CTreeItem* item = CMainViewModel::ItemOf(current);
        if (item && item->HasChildren() && m_control->IsExpanded(current) == (key == WXK_LEFT)) {
            if (key == WXK_RIGHT)
                m_control->Expand(current);
            else
                m_control->Collapse(current);
            return;
        }
    }
    event.Skip();
}

void CMainView::OnActivated(wxDataViewEvent& event)
{
    CTreeItem* item = CMainViewModel::ItemOf(event.GetItem());
    // An item with children opens or closes.
    if (!item || item->HasChildren() || !m_core) {
        event.Skip();
        return;
    }
    if (item->IsServerRoot()) {
        SelectionInfo server;
        server.Add(NODE_KIND_SERVER, std::string(), item->GetServer());
        if (m_core->CanConnectServers(server)) {
            m_core->ConnectServers(server);
            return;
        }
    }
    SelectionInfo selection;
    GetSelection(selection, false, true);
    if (CAdminDoc::HasSelection(&selection))
        CDocumentSheets(*m_core).ShowProperties(&selection, true, 21, nullptr, true);
}

bool CMainView::BeginDrag()
{
    const std::vector<CTreeItem*> items = GetSelectedItems();
    const TransferFlags transfer = GetTransferFlags(items);
    if (transfer.flags == 0 || items.empty())
        return false;
    auto drag = std::make_unique<MainViewDragData>();
    drag->doc = m_core;
    drag->transfer = transfer;
    drag->items = items;
    m_tree->GetSelection(items, drag->selected, true, false);
    m_tree->GetSelection(items, drag->withChildren, true, true);
    SetCurrentDrag(std::move(drag));
    m_dragging = true;
    return true;
}

bool CMainView::DropOn(CTreeItem* target)
{
    const MainViewDragData* drag = GetCurrentDrag();
    if (!drag || drag->doc != m_core || !target || !DropAllowed(target, drag->transfer)) {
        EndDrag();
        return false;
    }
    // The drag is over before the database hears of it.
    const std::vector<CTreeItem*> items = drag->items;
    EndDrag();
    DropContext context{*m_core, [this](const CTreeItem* item) {
                            return m_control && m_control->IsSelected(CMainViewModel::WxItem(item));
                        },
                        [this](bool folders, bool parents) { return AskGroupDropping(folders, parents); }};
    return DropOntoItem(context, target, items);
}

void CMainView::EndDrag()
{
    if (m_dragging)
        SetCurrentDrag(nullptr);
    m_dragging = false;
}

void CMainView::OnBeginDrag(wxDataViewEvent& event)
{
    if (!BeginDrag()) {
        event.Veto();
        return;
    }
    event.SetDataObject(NewFlagsObject(*m_core, GetCurrentDrag()->transfer.flags));
    event.SetDragFlags(wxDrag_CopyOnly);
}

void CMainView::OnDropPossible(wxDataViewEvent& event)
{
    const MainViewDragData* drag = GetCurrentDrag();
    CTreeItem* target = CMainViewModel::ItemOf(event.GetItem());
    if (event.GetDataFormat() != PrivateNodeFormat(*m_core) || !drag || drag->doc != m_core ||
        !DropAllowed(target, drag->transfer))
        event.Veto();
}

void CMainView::OnDrop(wxDataViewEvent& event)
{
    if (event.GetDataFormat() != PrivateNodeFormat(*m_core)) {
        event.Veto();
        return;
    }
    DropOn(CMainViewModel::ItemOf(event.GetItem()));
}

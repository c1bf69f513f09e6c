// CMainView: the main view of a console document, a multi-column tree of the managed
// network on a data-view widget. The widget reads the headless CMainTree through a
// virtual model (CMainViewModel) that follows the tree's deltas; the first column is
// drawn by our own renderer (line boxes, node image, overlay, outdated mark, the kind's
// colours and bold font).
#pragma once

#include "document/SelectionInfo.h"

#include "document/wx/AdminDocument.h"
#include "mainview/MainTree.h"
#include "mainview/MainViewOptions.h"
#include "mainview/commands/MainViewCommands.h"
#include "mainview/wx/NodeClipboard.h"

#include <wx/dataview.h>

#include <functional>
#include <memory>

class CMainViewModel;
class ISoundPlayer;

class CMainViewFindDlg;

class CMainView : public CWxAdminView, private CMainViewOptionsClient, public MainViewCommandHost {
public:
    CMainView();
    ~CMainView() override;

    // Builds the tree of the document and the widget as a child of parent. options:
    // the main-view options it follows (null: the program's, GetMainViewOptions).
    bool Create(CWxAdminDocument& doc, wxWindow* parent, CMainViewOptions* options);

    wxDataViewCtrl* GetControl() const { return m_control; }
    CMainViewModel& GetModel() { return *m_model; }

    // The selection as the document's commands take it.
    void GetSelection(SelectionInfo& out, bool expand, bool allChildren, int* membership = nullptr) const;
    // Told with the selection (not expanded) whenever the user changes it.
    void SetSelectionListener(std::function<void(const SelectionInfo&)> listener) { m_onSelection = std::move(listener); }
    // Plays the sounds of the item styles (null: none).
    void SetSoundPlayer(ISoundPlayer* player) { m_sounds = player; }
    ISoundPlayer* GetSoundPlayer() const { return m_sounds; }

    // The first heading and the header's font by the document's view filter.
    void ShowFilterIndicator();
    // Reads the options' values and applies them to the widget.
    void ApplyOptions(bool forceRepaint) override;
    // Reads or writes the three column widths in the workspace's values.
    void LoadSaveColumnWidths(CWorkspaceValues& values, bool save);
    bool IsLargeImages() const { return m_large; }
    // Item texts break at word starts to the first column's width.
    bool IsWordWrap() const { return m_wrap; }
    const CMainViewOptions* GetOptions() const { return m_options; }

    // A command chosen in the popup menu of the selection, by the node commands or the
    // view's own table; false when it did nothing.
    bool RunPopupCommand(const SelectionInfo& selection, uint32_t id);

    // ---- commands, keys, drag and drop (MainViewInput.cpp)
    // The view's commands (its table); what it leaves goes to the frame's document commands.
    bool OnUpdateCommand(uint32_t id, CommandState& state) override;
    bool OnCommand(uint32_t id) override;
    // The command host: the document, the tree, the selection, the clipboard, the windows.
    CAdminDoc& GetDoc() override { return *m_core; }
    CMainTree& GetTree() override { return *m_tree; }
    // The selected items, in the widget's order.
    std::vector<CTreeItem*> GetSelectedItems() const override;
    NodeClipboard* GetClipboard() override { return &m_clipboard; }
    bool IsFindDialogOpen() const override { return m_findDialog != nullptr; }
    void OpenFindDialog() override;
    CMainViewFindDlg* GetFindDialog() const { return m_findDialog; }
    // Scrolls the item into view, opening every parent above it.
    void ShowItem(const CTreeItem* item);
    void SelectOnly(CTreeItem* item) override;
    void ExpandAll(bool expand) override;
    int AskGroupDropping(bool folders, bool parents) override;
    bool CanPrint() const override { return m_control != nullptr; }
    void Print(bool preview) override;
    // The drag's two halves as the widget reports them (also for tests): the drag begins
    // on the selection; the drop lands on an item (null: none).
    bool BeginDrag();
    bool DropOn(CTreeItem* target);
    void EndDrag();
    // Whether the drag under way may drop on the item (none: no).
    bool CanDropOn(const wxDataViewItem& item) const;
    // An entry chosen from the selection's popup menu (also for tests); false when it
    // did nothing.
    bool RunContextMenuChoice(uint32_t id);
    // The workspace's values were loaded, or are about to be saved: the find settings.
    void LoadSaveFindSettings(CWorkspaceValues& values, bool save);
    // A workspace was loaded: the options, the column widths and (once) the find
    // settings come from it; before one is saved the widths and find settings go in.
    void OnWorkspaceLoaded(CWorkspaceValues& values) override;
    void OnWorkspaceSaving(CWorkspaceValues& values) override;

    // ---- wxView
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    // The find dialog serves the main view only: it goes when another kind of view
    // becomes active, and when this view comes back with an empty tree.
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
    bool OnClose(bool deleteWindow) override;

private:
    void BindInput();
    void OnKeyDown(wxKeyEvent& event);
    void OnActivated(wxDataViewEvent& event);
    void OnBeginDrag(wxDataViewEvent& event);
    void OnDropPossible(wxDataViewEvent& event);
    void OnDrop(wxDataViewEvent& event);
    void OnSelectionChanged(wxDataViewEvent& event);
    void OnContextMenu(wxDataViewEvent& event);
    // Tells the listener the selection as it is now, when it changed in size since.
    void TellSelection(bool always);
    // Before and after the widget loses rows.
    void KeepSelectionAcrossRemoval(bool after);
    // A new selection while the sheet holds changes: asks, and on Cancel selects again
    // what was selected before.
    void GuardSelectionChange();
    void OnControlDestroyed(wxWindowDestroyEvent& event);
    void Detach();
    void FitColumns();

    std::unique_ptr<CMainTree> m_tree;
    CAdminDoc* m_core = nullptr;
    wxObjectDataPtr<CMainViewModel> m_model;
    wxDataViewCtrl* m_control = nullptr;
    CMainViewOptions* m_options = &GetMainViewOptions();
    std::function<void(const SelectionInfo&)> m_onSelection;
    ISoundPlayer* m_sounds = nullptr;
    bool m_large = false;
    // The columns' widths came from the workspace, or were measured on rows below a
    // server, or that measuring waits for the event loop's next turn.
    bool m_widthsGiven = false;
    bool m_columnsFitRows = false;
    bool m_fitPending = false;
    bool m_wrap = false;
    size_t m_selectedCount = 0; // as last told
    SelectionInfo m_told;       // the selection as last told (by keys: items may go meanwhile)
    // Its rows then, only compared with rows found again by key (never read through).
    std::vector<CTreeItem*> m_toldItems;
    bool m_askPending = false;
    bool m_restoringSelection = false;
    // Moved items that were open, opened again once they are back.
    std::vector<CTreeItem*> m_reopen;
    WxNodeClipboard m_clipboard;
    CMainViewFindDlg* m_findDialog = nullptr;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    // This view started the drag under way.
    bool m_dragging = false;
    // While the widget loses rows: the selection and the cursor's item from before.
    int m_removalDepth = 0;
    std::vector<CTreeItem*> m_keptSelection;
    CTreeItem* m_keptCurrent = nullptr;
};

// The main view of a document in a parent window (the frame's client area): the view
// joins the document's views, its widget fills nothing by itself (the caller lays it
// out). Null when the widget cannot be made.
CMainView* CreateMainView(CWxAdminDocument& doc, wxWindow* parent, CMainViewOptions* options = nullptr);

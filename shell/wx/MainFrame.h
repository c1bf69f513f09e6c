// CMainFrame: the console's main window, a workbook of tabbed child frames (wx doc/view
// on an AUI MDI frame) with the menu bars, the seven toolbars, the status bar and the
// workspace manager. Menus and toolbars are built from the command table and the bar
// templates of shell/frame; our command ids reach the toolkit only through CommandIdMap.
// Every command and update goes through the table's rules (FrameCommandTarget): the
// frame's own, the application's, the workspace manager's, and those of the active view
// and its document.
//
// It also owns the idle-time disconnection and the pace of every window's update-UI pass
// (every event of the UI thread passes both), full screen, the view-filter combo, the
// notices of its window on the notice bus (a second start brings it forward; the level
// utility's 0x4C8 re-reads the trace levels), dropped files, and the closing sequence.
//
// Files: MainFrame.cpp (creation, commands, closing), MainFrameBars.cpp (menus, toolbars,
// status bar, combo), MainFrameWorkspace.cpp (what the workspace manager asks of it).
#pragma once

#include "document/ViewFilterCombo.h"
#include "infra/DbgLevelNoticeReceiver.h"
#include "shell/frame/FrameCommands.h"
#include "shell/frame/FullScreenState.h"
#include "shell/frame/IdleDisconnection.h"
#include "shell/frame/StatusBar.h"
#include "shell/frame/ToolbarButtons.h"
#include "shell/frame/UpdateUiPacer.h"
#include "shell/workspace/AdminWorkspaceManager.h"

#include <wx/aui/aui.h>
#include <wx/docview.h>
#include <wx/timer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CCorvaneApp;
class CWxAdminDocument;
class CWxAdminView;
class wxChoice;

using CMainFrameBase = wxDocParentFrameAny<wxAuiMDIParentFrame>;

// The window message an event stands for in the idle-disconnection rules (0: none).
uint32_t IdleMessageOf(const wxEvent& event);

class CMainFrame : public CMainFrameBase, public FrameCommandTarget, public WorkspaceWindows {
public:
    static constexpr uint32_t kMenuId = 401;

    CMainFrame(CCorvaneApp& app, wxDocManager* manager);
    ~CMainFrame() override;

    // The window, its workbook, its workspace manager and services, without its bars
    // (BuildBars); false when it cannot be made.
    bool CreateFrame(const wxString& title);
    // The status bar, the toolbars and the menu bars, once, before the frame is shown: a
    // document named at start opens before them, so that its links work while they are made.
    void BuildBars();

    CAdminWorkspaceManager& GetWorkspaceManager() { return *m_workspaces; }
    MarqueeCustomStatusBar& GetStatusModel() { return m_status; }
    CViewFilterCombo& GetViewFilterModel() { return m_filterModel; }
    CIdleDisconnection& GetIdleDisconnection() { return *m_idle; }
    // The servers' table views, closed before the documents they show go.
    void CloseTableViews();
    wxAuiManager& GetAuiManager() { return m_aui; }
    wxAuiToolBar* GetToolbar(uint32_t barId) const;
    const CToolbarButtons& GetToolbarButtons() const { return m_buttons; }
    wxChoice* GetViewFilterChoice() const { return m_filterChoice; }
    // The menu bar shown: the main view's (402) while a main view is the active view, the
    // frame's own (401) otherwise. The frame brings it in step when it is idle.
    uint32_t GetShownMenuId() const { return m_shownMenu; }
    void ShowMenuOfActiveView();
    // The view of the active child frame, or null.
    CWxAdminView* GetActiveView() const;
    // A second start asked for this window: to the front, restored.
    void BringToFront();
    // Dropped or named on a second start: workspaces open as workspaces, the rest as documents.
    void OpenDroppedFiles(const std::vector<std::string>& paths);
    // The closing sequence; false when the frame stays open.
    bool CloseFrame();

    // ---- FrameCommandTarget
    bool IsFullScreen() const override { return m_fullScreen.IsOn(); }
    void ToggleFullScreen() override;
    bool IsStatusBarShown() const override;
    void ToggleStatusBar() override;
    bool IsWorkbookMode() const override { return m_workbookMode; }
    void ToggleWorkbookMode() override { SetWorkbookMode(!m_workbookMode); }
    bool IsShowingTabIcons() const override { return m_tabIcons; }
    void ToggleTabIcons() override { SetShowTabIcons(!m_tabIcons); }
    void Customize() override;
    void ShowOptions() override;
    void ShowHelpContents() override;
    void ShowHelpIndex() override;
    bool CanArrangeWindows() const override;
    void ArrangeWindows(bool tile) override;
    bool UpdateViewFilterCombo(bool userChoice) override;
    void NewDocument() override;
    void OpenDocument() override;
    void OpenRecentDocument(uint32_t index) override;
    bool HasRecentDocument(uint32_t index) const override;
    void PrintSetup() override;
    void About() override;
    void OpenWebPage() override;
    void ShowTipOfDay() override;
    void Exit() override;
    void OpenWorkspace() override;
    void SaveWorkspaceNow() override;
    void SaveWorkspaceAs() override;
    void CloseWorkspace() override;
    void OpenRecentWorkspace(uint32_t index) override;
    bool HasRecentWorkspace(uint32_t index) const override;
    bool RouteUpdate(uint32_t id, CommandState& state) override;
    bool RouteCommand(uint32_t id) override;

    // ---- WorkspaceWindows (MainFrameWorkspace.cpp)
    bool HasMainWindow() const override { return true; }
    bool IsWorkbookFrame() const override { return true; }
    bool GetWorkbookMode() const override { return m_workbookMode; }
    void SetWorkbookMode(bool on) override;
    bool GetShowTabIcons() const override { return m_tabIcons; }
    void SetShowTabIcons(bool on) override;
    WindowPlacement GetPlacement() const override;
    void SetPlacement(const WindowPlacement& placement) override;
    std::string GetBarLayout() const override;
    void SetBarLayout(const std::string& layout) override;
    void SaveScreenMode(WorkspaceNode& node) override;
    void LoadScreenMode(const WorkspaceNode& node) override;
    std::vector<ChildFrameRecord> GetChildFrames() const override;
    void CloseChildFrames() override;
    bool OpenChildFrame(const ChildFrameRecord& record) override;
    void StoreSheetPositions() override {}
    void MoveSheetsToStoredPositions() override {}
    bool SaveAllModified() override;
    void NotifyWorkspaceLoaded() override;
    void NotifyWorkspaceSaving() override;
    void AfterWorkspaceOpened() override;

protected:
    void DoGiveHelp(const wxString& text, bool show) override;

private:
    // MainFrameBars.cpp
    void BuildMenuBar();
    void BuildToolbars();
    void BuildStatusBar();
    wxAuiToolBar* MakeToolbar(const struct ToolbarTemplate& bar);
    // The bar's tools as m_buttons lists them (the filter combo moves with its button).
    void FillToolbar(wxAuiToolBar* tb, uint32_t barId);
    // Bars whose buttons differ from buttons take them.
    void ApplyToolbarButtons(const CToolbarButtons& buttons);
    void ShowStatusModel();
    void ShowFilterModel();
    // Brings the recent lists of that menu (nullptr: of every menu) up to date; true when
    // one changed.
    bool RefreshRecentItems(wxMenu* menu);
    // A recent list changed: the menus show it before they next open. A menu that grows
    // while it opens keeps the toolkit's first size and hides its last items (Exit)
    // behind a scroll arrow.
    void RefreshRecentMenus();
    wxMenuBar* MakeMenuBar(uint32_t menuId);
    // The CAP, NUM and SCRL panes follow the lock keys (false: no longer).
    void WatchLockKeys(bool watch);
    // At the start of each turn of the event loop: whether the windows' update-UI pass runs.
    void PaceUpdateUi(wxIdleEvent& event);
    void UpdateIndicators();
    void ShowToolbar(uint32_t barId, bool show);

    // MainFrame.cpp
    void OnCommandEvent(wxCommandEvent& event);
    void OnUpdateUi(wxUpdateUIEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnNotice(const platform::Notice& notice);
    void OnFilterChosen(wxCommandEvent& event);
    void RememberNormalRect();
    std::vector<CWxAdminDocument*> Documents() const;
    bool AskDocumentsOnClose();
    void ReportError(const std::string& message);
    bool ChooseWorkspace(bool saving, std::string& name);

    CCorvaneApp& m_app;
    wxAuiManager m_aui;
    std::unique_ptr<CAdminWorkspaceManager> m_workspaces;
    std::unique_ptr<CIdleDisconnection> m_idle;
    std::unique_ptr<class CFrameViewWindows> m_viewWindows;
    std::unique_ptr<class CIdleEventFilter> m_idleFilter;
    // The update-UI pass of every window, paced (the filter tells it of the user's input);
    // the timer wakes the loop for a pass held back.
    CUpdateUiPacer m_uiPacer;
    wxTimer m_uiPassTimer;
    CDbgLevelNoticeReceiver m_notices;
    MarqueeCustomStatusBar m_status;
    CViewFilterCombo m_filterModel;
    CFullScreenState m_fullScreen;
    wxChoice* m_filterChoice = nullptr;
    std::map<uint32_t, wxAuiToolBar*> m_toolbars;
    CToolbarButtons m_buttons;
    // Both menu bars, by menu id; the one not shown is the frame's to delete.
    std::map<uint32_t, wxMenuBar*> m_menuBars;
    uint32_t m_shownMenu = 0;
    // The recent lists in the menus: the menu, where the list starts and its first id.
    struct RecentPlace {
        wxMenu* menu;
        size_t position;
        uint32_t firstId;
        std::vector<std::string> shown; // the names the menu holds now
    };
    uint32_t m_recentChanges = 0;
    std::vector<RecentPlace> m_recentPlaces;
    bool m_workbookMode = true;
    bool m_tabIcons = false;
    bool m_closing = false;
    wxRect m_normalRect;
    // Tasks posted to the UI queue hold this weakly: they do nothing once the frame is gone.
    std::shared_ptr<CMainFrame*> m_alive;
};

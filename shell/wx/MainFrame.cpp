// The main frame: creation, the command routing, notices, full screen, the workspace
// commands and the closing sequence.
#include "shell/wx/MainFrame.h"
#include "document/ConsoleSettings.h"

#include "document/CommandRegistry.h"
#include "document/wx/AdminDocument.h"
#include "document/wx/DocTemplates.h"
#include "infra/KQInstanceManager.h"
#include "infra/Trace.h"
#include "mainview/MainViewOptionsTab.h"
#include "res/CommandIds.h"
#include "res/Icons.h"
#include "res/StringTable.h"
#include "sheet/ItemPropertyPage.h"
#include "shell/app/HelpHost.h"
#include "shell/frame/FrameClosing.h"
#include "shell/frame/FrameToolbars.h"
#include "shell/frame/IdleTimeDisconnectionDlg.h"
#include "shell/frame/ToolbarCustomize.h"
#include "shell/workspace/RecentList.h"
#include "shell/workspace/StartupWorkspace.h"
#include "shell/workspace/WorkspaceOptionsTab.h"
#include "shell/workspace/WorkspaceStore.h"
#include "shell/wx/CorvaneApp.h"
#include "shell/wx/FrameViewWindows.h"
#include "ui/AdminMessageBox.h"
#include "ui/CommandIdMap.h"
#include "ui/ModalState.h"
#include "ui/SoundPlayer.h"
#include "ui/wx/WxIcons.h"
#include "ui/wx/WxText.h"

#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/colordlg.h>
#include <wx/dnd.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/textdlg.h>

#include <gtk/gtk.h>

namespace {

// The toolkit's ids of our commands: the three blocks of CommandIdMap.
constexpr int kFirstToolkitId = 0x2000;
constexpr int kLastToolkitId = 0x4FFF;

// The document's own commands answer under any view; the others only where a view offers
// them.
const CommandRow* DocumentRow(uint32_t id)
{
    return GetCommandRegistry().Find(id, CommandReach::Document);
}

// The active view's selection; nothing when no view is active.
CommandContext ContextOf(CWxAdminDocument& doc, CWxAdminView* view)
{
    static const SelectionInfo nothing;
    return CommandContext{doc.GetCore(), view ? view->GetSelection() : nothing};
}

} // namespace

// The window messages the idle rules know, by the toolkit's events. A menu's use is
// input too: the menu bar is the window's non-client area, and a menu's clicks and
// moves never reach a window as mouse events.
uint32_t IdleMessageOf(const wxEvent& event)
{
    static const std::pair<wxEventType, uint32_t> kMessages[] = {
        {wxEVT_MOTION, 0x200},       {wxEVT_LEFT_DOWN, 0x201},   {wxEVT_LEFT_UP, 0x202},
        {wxEVT_LEFT_DCLICK, 0x203},  {wxEVT_RIGHT_DOWN, 0x204},  {wxEVT_RIGHT_UP, 0x205},
        {wxEVT_RIGHT_DCLICK, 0x206}, {wxEVT_MIDDLE_DOWN, 0x207}, {wxEVT_MIDDLE_UP, 0x208},
        {wxEVT_MIDDLE_DCLICK, 0x209}, {wxEVT_MOUSEWHEEL, 0x20A}, {wxEVT_KEY_DOWN, 0x100},
        {wxEVT_KEY_UP, 0x101},       {wxEVT_CHAR, 0x102},        {wxEVT_MENU_HIGHLIGHT, 0xA0},
        {wxEVT_MENU_OPEN, 0xA1},     {wxEVT_MENU_CLOSE, 0xA2},
    };
    for (const auto& [type, message] : kMessages)
        if (event.GetEventType() == type)
            return message;
    return 0; // any other message: no input
}

namespace {

// Files dropped on the frame.
class FrameDropTarget : public wxFileDropTarget {
public:
    explicit FrameDropTarget(CMainFrame& frame) : m_frame(frame) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override
    {
        std::vector<std::string> paths;
        for (const wxString& name : names)
            paths.emplace_back(name.fn_str());
        m_frame.Raise();
        m_frame.OpenDroppedFiles(paths);
        return true;
    }

private:
    CMainFrame& m_frame;
};

// Events that are none of the user's doing: the loop's own turns, drawing, timers and the
// tasks other threads hand to this one (the server's pushes among them). Any other event
// may be the user's, and may change what a command's rule reads.
bool IsBackgroundEvent(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    // The docking manager's own queries and drawing come with every turn of a tool bar.
    return type == wxEVT_IDLE || type == wxEVT_UPDATE_UI || type == wxEVT_PAINT || type == wxEVT_NC_PAINT ||
           type == wxEVT_ERASE_BACKGROUND || type == wxEVT_TIMER || type == wxEVT_ASYNC_METHOD_CALL ||
           type == wxEVT_AUI_FIND_MANAGER || type == wxEVT_AUI_RENDER;
}

} // namespace

// Every event of the UI thread passes the idle rules and the update-UI pacer, those of
// modal dialogs included.
class CIdleEventFilter : public wxEventFilter {
public:
    CIdleEventFilter(CIdleDisconnection& idle, CUpdateUiPacer& pacer) : m_idle(idle), m_pacer(pacer)
    {
        wxEvtHandler::AddFilter(this);
    }
    ~CIdleEventFilter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        m_idle.OnMessage(IdleMessageOf(event));
        if (!IsBackgroundEvent(event))
            m_pacer.OnUserInput();
        return Event_Skip;
    }

private:
    CIdleDisconnection& m_idle;
    CUpdateUiPacer& m_pacer;
};

CMainFrame::CMainFrame(CCorvaneApp& app, wxDocManager* manager)
    : m_app(app), m_notices(&app.GetExecutor()), m_alive(std::make_shared<CMainFrame*>(this))
{
    m_docManager = manager;
}

CMainFrame::~CMainFrame()
{
    // The frame deletes the menu bar it shows; the other one is ours.
    for (auto& [menuId, bar] : m_menuBars)
        if (bar != GetMenuBar())
            delete bar;
    WatchLockKeys(false);
    if (wxTheApp)
        wxTheApp->Unbind(wxEVT_IDLE, &CMainFrame::PaceUpdateUi, this);
    m_uiPassTimer.Stop();
    wxUpdateUIEvent::SetUpdateInterval(0);
    m_viewWindows.reset();
    m_notices.Close();
    m_idleFilter.reset();
    m_idle.reset();
    if (GetMainViewOptions().GetStore() == m_workspaces.get())
        GetMainViewOptions().SetStore(nullptr);
    CWorkspaceValues* pages = nullptr;
    if (CItemPropertyPage::HasWorkspace(&pages) && pages == m_workspaces.get())
        CItemPropertyPage::SetWorkspaceValues(nullptr);
    m_aui.UnInit();
}

bool CMainFrame::CreateFrame(const wxString& title)
{
    if (!Create(m_docManager, nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1100, 760), wxDEFAULT_FRAME_STYLE,
                CCorvaneApp::kInstanceName))
        return false;
    // The workbook has no Window menu of its own.
    SetWindowMenu(nullptr);
    SetIcons(WindowIcons(IDR_MAINFRAME));
    m_viewWindows = std::make_unique<CFrameViewWindows>(*this, [this] {
        std::vector<CWxAdminDocument*> docs = Documents();
        if (CWxAdminView* view = GetActiveView())
            if (CWxAdminDocument* active = view->GetAdminDocument())
                std::stable_partition(docs.begin(), docs.end(), [active](CWxAdminDocument* d) { return d == active; });
        return docs;
    });
    m_aui.SetManagedWindow(this);
    m_aui.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("workbook").CenterPane().PaneBorder(false));
    m_workspaces = std::make_unique<CAdminWorkspaceManager>(*this, ConsoleSettings::RegistryMode());
    // The main views' options and what pages keep (a list's view, a column's width) live
    // in the workspace's values.
    GetMainViewOptions().SetStore(m_workspaces.get());
    CItemPropertyPage::SetWorkspaceValues(m_workspaces.get());

    CIdleDisconnection::Services idle;
    idle.executor = &m_app.GetExecutor();
    idle.idleLimit = [this] { return m_app.GetIdleLimit(); };
    idle.documents = [this] {
        std::vector<CAdminDoc*> cores;
        for (CWxAdminDocument* doc : Documents())
            cores.push_back(&doc->GetCore());
        return cores;
    };
    idle.askDisconnect = [](uint32_t minutes) {
        CIdleTimeDisconnectionDlg dlg(minutes);
        return dlg.DoModal();
    };
    m_idle = std::make_unique<CIdleDisconnection>(std::move(idle));
    m_idleFilter = std::make_unique<CIdleEventFilter>(*m_idle, m_uiPacer);
    // The application's idle event comes before any window's turn.
    wxTheApp->Bind(wxEVT_IDLE, &CMainFrame::PaceUpdateUi, this);
    m_uiPassTimer.SetOwner(this);
    const auto wake = [](wxTimerEvent&) { wxWakeUpIdle(); };
    Bind(wxEVT_TIMER, wake, m_uiPassTimer.GetId());

    // A second start finds this window by its class, the instance name.
    std::string className;
    m_app.GetInstanceManager().RegisterWindowClass(className, kMenuId);
    if (className.empty())
        className = CCorvaneApp::kInstanceName;
    std::weak_ptr<CMainFrame*> alive = m_alive;
    UiExecutor* executor = &m_app.GetExecutor();
    std::string error;
    if (!m_notices.Register(className, std::string(title.utf8_str()),
                            [alive, executor](const platform::Notice& notice) {
                                executor->Post([alive, notice] {
                                    if (auto frame = alive.lock())
                                        (*frame)->OnNotice(notice);
                                });
                            },
                            &error))
        dbg_Message(DBG_MAIN, 1, "CMainFrame: notices cannot reach the main window: %s\n", error.c_str());

    Bind(wxEVT_MENU, &CMainFrame::OnCommandEvent, this, kFirstToolkitId, kLastToolkitId);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUi, this, kFirstToolkitId, kLastToolkitId);
    // The filter combo is a choice control: its pick is no menu command.
    Bind(wxEVT_CHOICE, &CMainFrame::OnFilterChosen, this, ToToolkitId(ID_VIEW_FILTER_COMBO));
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnCloseWindow, this);
    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
        RefreshRecentItems(e.GetMenu());
        e.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RememberNormalRect();
        e.Skip();
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
        RememberNormalRect();
        e.Skip();
    });
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        ShowMenuOfActiveView();
        if (CRecentList::Changes() != m_recentChanges)
            RefreshRecentMenus();
        e.Skip();
    });
    SetDropTarget(new FrameDropTarget(*this));
    m_aui.Update();
    m_normalRect = GetRect();
    // Realised before its first show: wx otherwise holds that show back until a window
    // manager reports the frame's borders, allocating the window 2x1 pixels meanwhile, and
    // GTK reports the menu bar squeezed below its minimum as a critical on every start.
    gtk_widget_realize(GetHandle());
    return true;
}

void CMainFrame::BuildBars()
{
    if (!m_menuBars.empty())
        return;
    BuildStatusBar();
    BuildToolbars();
    BuildMenuBar();
    // A view opened before the bars were made shows its own menu.
    ShowMenuOfActiveView();
    m_aui.Update();
}

void CMainFrame::RememberNormalRect()
{
    if (!IsMaximized() && !IsIconized() && !IsFullScreen() && !wxTopLevelWindow::IsFullScreen())
        m_normalRect = GetRect();
}

std::vector<CWxAdminDocument*> CMainFrame::Documents() const
{
    return m_app.GetDocuments();
}

CWxAdminView* CMainFrame::GetActiveView() const
{
    wxAuiMDIChildFrame* child = GetActiveChild();
    auto* docChild = dynamic_cast<wxDocChildFrameAnyBase*>(child);
    return docChild ? dynamic_cast<CWxAdminView*>(docChild->GetView()) : nullptr;
}

void CMainFrame::OnNotice(const platform::Notice& notice)
{
    if (CKQInstanceManager::IsActivateNotice(notice))
        BringToFront();
}

void CMainFrame::BringToFront()
{
    if (IsIconized())
        Iconize(false);
    Show(true);
    Raise();
    // A modal dialog open over the frame comes forward with it.
    if (wxWindow* modal = wxGetTopLevelParent(wxWindow::FindFocus()); modal && modal != this)
        modal->Raise();
}

void CMainFrame::ReportError(const std::string& message)
{
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------- commands

void CMainFrame::OnCommandEvent(wxCommandEvent& event)
{
    const uint32_t id = FromToolkitId(event.GetId());
    if (id == 0 || !RunFrameCommand(*this, id))
        event.Skip();
}

void CMainFrame::OnUpdateUi(wxUpdateUIEvent& event)
{
    const uint32_t id = FromToolkitId(event.GetId());
    const FrameCommand* row = id ? FindFrameCommand(id) : nullptr;
    if (!row) {
        event.Skip();
        return;
    }
    const CommandState state = UpdateFrameCommand(*this, id);
    event.Enable(state.enabled);
    if (row->checks)
        event.Check(state.checked);
}

// wx runs a window's update-UI pass on its turn only while the interval allows it; the
// interval is opened (0) for a turn that is due and closed (-1) for the others. A pass held
// back runs on a later turn: the next batch of pushes brings one within a frame, and the
// timer wakes a loop that has gone quiet, a little after the pass is due so that it does
// not add a turn of its own while the pushes keep coming.
void CMainFrame::PaceUpdateUi(wxIdleEvent& event)
{
    constexpr int kAfterNextFrameMs = 60;
    std::chrono::milliseconds wait{};
    const bool due = m_uiPacer.Due(CUpdateUiPacer::Clock::now(), wait);
    wxUpdateUIEvent::SetUpdateInterval(due ? 0 : -1);
    if (due && m_uiPassTimer.IsRunning())
        m_uiPassTimer.Stop();
    else if (!due && !m_uiPassTimer.IsRunning())
        m_uiPassTimer.StartOnce(int(wait.count()) + kAfterNextFrameMs);
    event.Skip();
}

void CMainFrame::OnFilterChosen(wxCommandEvent& event)
{
    m_filterModel.SetCurSel(event.GetSelection());
    UpdateViewFilterCombo(true);
}

bool CMainFrame::UpdateViewFilterCombo(bool userChoice)
{
    CWxAdminView* view = GetActiveView();
    return view && m_filterChoice && view->OnViewFilterCombo(m_filterModel, userChoice);
}

bool CMainFrame::RouteUpdate(uint32_t id, CommandState& state)
{
    CWxAdminView* view = GetActiveView();
    if (view && view->OnUpdateCommand(id, state))
        return true;
    CWxAdminDocument* doc = view ? view->GetAdminDocument() : nullptr;
    if (!doc && !Documents().empty())
        doc = Documents().front(); // a document whose windows are all closed
    if (!doc)
        return false;
    if (id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS || id == ID_FILE_CLOSE) {
        state = CommandState{true, false};
        return true;
    }
    const CommandRow* row = DocumentRow(id);
    if (!row)
        return false;
    state = CommandState{row->Allows(ContextOf(*doc, view), id), false};
    return true;
}

bool CMainFrame::RouteCommand(uint32_t id)
{
    CWxAdminView* view = GetActiveView();
    if (view && view->OnCommand(id))
        return true;
    CWxAdminDocument* doc = view ? view->GetAdminDocument() : nullptr;
    if (!doc && !Documents().empty())
        doc = Documents().front();
    if (!doc)
        return false;
    if (id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS) {
        ModalScope modal; // the file dialog of an untitled document is the toolkit's own
        if (id == ID_FILE_SAVE)
            doc->Save();
        else
            doc->SaveAs();
        return true;
    }
    if (id == ID_FILE_CLOSE) {
        // The document asks to save first; closing it takes its windows with it.
        m_docManager->CloseDocument(doc);
        return true;
    }
    const CommandRow* row = DocumentRow(id);
    return row && row->Run(ContextOf(*doc, view), id);
}

void CMainFrame::CloseTableViews()
{
    if (m_viewWindows)
        m_viewWindows->CloseTableViews();
}

void CMainFrame::ToggleFullScreen()
{
    if (m_fullScreen.IsOn()) {
        WindowPlacement placement;
        std::string layout;
        m_fullScreen.Leave(GetBarLayout(), placement, layout);
        ShowFullScreen(false);
        SetBarLayout(layout);
        SetPlacement(placement);
        return;
    }
    const std::string layout = m_fullScreen.Enter(GetPlacement(), GetBarLayout());
    ShowFullScreen(true, wxFULLSCREEN_NOBORDER | wxFULLSCREEN_NOCAPTION);
    if (!layout.empty()) {
        SetBarLayout(layout);
        return;
    }
    // The first time: only the floating "Full Screen" bar, to come back with.
    for (const auto& [barId, bar] : m_toolbars)
        ShowToolbar(barId, barId == ID_TOOLBAR_FULL_SCREEN);
}

void CMainFrame::Customize()
{
    ToolbarCustomizing state;
    for (uint32_t bar : CustomizableToolbars())
        state.shown[bar] = m_aui.GetPane(GetToolbar(bar)).IsShown();
    state.buttons = m_buttons;
    RunToolbarCustomizeSheet(state, [this](const ToolbarCustomizing& chosen) {
        ApplyToolbarButtons(chosen.buttons);
        for (const auto& [bar, shown] : chosen.shown)
            ShowToolbar(bar, shown);
    });
}

void CMainFrame::ShowOptions()
{
    CMainViewOptionsTab::Desktop desktop;
    desktop.chooseColour = [this](uint32_t& colour) {
        wxColourData data;
        data.SetColour(wxColour(wxUint32(colour)));
        wxColourDialog dlg(this, &data);
        ModalScope modal;
        if (dlg.ShowModal() != wxID_OK)
            return false;
        colour = dlg.GetColourData().GetColour().GetRGB();
        return true;
    };
    desktop.chooseWaveFile = [this](std::string& path) {
        wxFileDialog dlg(this, wxFileSelectorPromptStr, wxString(), wxString(),
                         "Wave Files (*.wav)|*.wav", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (!path.empty())
            dlg.SetPath(wxString::FromUTF8(path));
        ModalScope modal;
        if (dlg.ShowModal() != wxID_OK)
            return false;
        path = dlg.GetPath().utf8_string();
        return true;
    };
    desktop.playSound = [this](const std::string& path) { PlayWaveFile(m_app.GetSoundPlayer(), path, false); };
    desktop.screenHeight = wxGetDisplaySize().y;
    CMainViewOptionsTab mainView(GetMainViewOptions(), *m_workspaces, desktop);
    CWorkspaceOptionsTab::Application app;
    app.idleLimit = [this] { return m_app.GetIdleLimit(); };
    app.setIdleLimit = [this](uint32_t minutes) { m_app.SetIdleLimit(minutes); };
    app.setWorkspaceRegistryMode = [this](bool registry) { m_app.SetWorkspaceRegistryMode(registry); };
    CWorkspaceOptionsTab workspace(app);
    CPropertySheet sheet(LoadResString(IDS_OPTIONS));
    sheet.AddPage(&mainView);
    sheet.AddPage(&workspace);
    sheet.DoModal();
}

bool CMainFrame::CanArrangeWindows() const
{
    return GetClientWindow() && GetClientWindow()->GetPageCount() > 1;
}

void CMainFrame::ArrangeWindows(bool tile)
{
    wxAuiMDIClientWindow* book = GetClientWindow();
    if (!book || book->GetPageCount() < 2)
        return;
    wxAuiMDIChildFrame* active = GetActiveChild();
    if (tile) {
        // Every tab after the first in a pane of its own, to the right.
        for (size_t i = book->GetPageCount(); i-- > 1;)
            book->Split(i, wxRIGHT);
    } else {
        // Out of their panes and into one row of tabs again, in their order.
        std::vector<std::pair<wxWindow*, wxString>> pages;
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            pages.emplace_back(book->GetPage(i), book->GetPageText(i));
        for (const auto& [page, text] : pages) {
            book->RemovePage(book->GetPageIndex(page));
            book->AddPage(page, text, false);
        }
    }
    if (active && book->GetPageIndex(active) != wxNOT_FOUND)
        book->SetSelection(book->GetPageIndex(active));
}

void CMainFrame::ShowHelpContents()
{
    OnFrameHelp(m_app.GetHelp(), 0);
}

void CMainFrame::ShowHelpIndex()
{
    WinHelp(m_app.GetHelp(), 0, HELP_INDEX);
}

void CMainFrame::NewDocument()
{
    m_app.OnFileNew();
}

void CMainFrame::OpenDocument()
{
    m_app.OnFileOpen();
}

void CMainFrame::OpenRecentDocument(uint32_t index)
{
    m_app.OpenRecentDocument(index);
}

bool CMainFrame::HasRecentDocument(uint32_t index) const
{
    return index < m_app.RecentDocuments().size();
}

void CMainFrame::PrintSetup()
{
    m_app.OnFilePrintSetup();
}

void CMainFrame::About()
{
    m_app.OnAppAbout();
}

void CMainFrame::OpenWebPage()
{
    m_app.OnAppWeb();
}

void CMainFrame::ShowTipOfDay()
{
    m_app.ShowTipOfDay(false);
}

void CMainFrame::Exit()
{
    Close();
}

// ---------------------------------------------------------------- workspaces

bool CMainFrame::ChooseWorkspace(bool saving, std::string& name)
{
    const uint32_t command = saving ? ID_WORKSPACE_SAVE_AS : ID_WORKSPACE_OPEN;
    const wxString caption = FromAnsi(CommandTooltip(command));
    ModalScope modal;
    if (!m_workspaces->IsRegistryMode()) {
        std::string folder;
        ConsoleSettings::UserDataFolder(folder);
        const wxString filter = FromAnsi(LoadResString(IDS_WORKSPACE_FILES)) + " (*.crw)|*.crw";
        wxFileDialog dlg(this, caption, wxString::FromUTF8(folder), wxString(), filter,
                         saving ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dlg.ShowModal() != wxID_OK)
            return false;
        name = std::string(dlg.GetPath().fn_str());
        if (saving && !IsWorkspaceFileName(name))
            name += workspace::kFileExtension;
        return true;
    }
    if (saving) {
        const std::string current = m_workspaces->CurrentWorkspace();
        wxTextEntryDialog dlg(this, FromAnsi(CommandPrompt(command)), caption,
                              FromAnsi(current.empty() ? CAdminWorkspaceManager::kDefaultName : current));
        if (dlg.ShowModal() != wxID_OK)
            return false;
        return ToAnsi(dlg.GetValue(), name) && !name.empty();
    }
    wxArrayString names;
    for (const std::string& saved : m_workspaces->SavedWorkspaces())
        names.Add(FromAnsi(saved));
    if (names.empty()) {
        AfxMessageBox(LoadResString(IDS_NO_SAVED_WORKSPACE), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    wxSingleChoiceDialog dlg(this, FromAnsi(CommandPrompt(command)), caption, names);
    if (dlg.ShowModal() != wxID_OK)
        return false;
    return ToAnsi(dlg.GetStringSelection(), name);
}

void CMainFrame::OpenWorkspace()
{
    std::string name, error;
    if (ChooseWorkspace(false, name) && !m_workspaces->OpenWorkspace(name, error))
        ReportError(FormatResString(IDS_WORKSPACE_NOT_OPENED, {name, error}));
}

void CMainFrame::SaveWorkspaceNow()
{
    std::string error;
    std::string name = m_workspaces->CurrentWorkspace();
    if (name.empty())
        name = m_workspaces->DefaultWorkspace(&error);
    if (name.empty() || !m_workspaces->SaveWorkspace(name, error))
        if (!error.empty())
            ReportError(FormatResString(IDS_WORKSPACE_NOT_SAVED, {name, error}));
}

void CMainFrame::SaveWorkspaceAs()
{
    std::string name, error;
    if (ChooseWorkspace(true, name) && !m_workspaces->SaveWorkspace(name, error) && !error.empty())
        ReportError(FormatResString(IDS_WORKSPACE_NOT_SAVED, {name, error}));
}

void CMainFrame::CloseWorkspace()
{
    m_workspaces->CloseWorkspace();
}

void CMainFrame::OpenRecentWorkspace(uint32_t index)
{
    const std::vector<std::string> recent = m_workspaces->RecentWorkspaces();
    std::string error;
    if (index < recent.size() && !m_workspaces->OpenWorkspace(recent[index], error))
        ReportError(FormatResString(IDS_WORKSPACE_NOT_OPENED, {recent[index], error}));
}

bool CMainFrame::HasRecentWorkspace(uint32_t index) const
{
    return index < m_workspaces->RecentWorkspaces().size();
}

void CMainFrame::OpenDroppedFiles(const std::vector<std::string>& paths)
{
    DroppedFiles target;
    target.workspaces = m_workspaces.get();
    target.openDocument = [this](const std::string& path) { m_app.OpenDocumentFile(path); };
    target.report = [this](const std::string& message) { ReportError(message); };
    ::OpenDroppedFiles(target, paths);
}

// ---------------------------------------------------------------- closing

bool CMainFrame::AskDocumentsOnClose()
{
    for (CWxAdminDocument* doc : Documents())
        if (!doc->OnSaveModified())
            return false;
    // Every document has had its say: the workspace save and the closing of the
    // documents do not ask again.
    CWxAdminDocument::SetSaveQuestionsAnswered(true);
    return true;
}

bool CMainFrame::SaveAllModified()
{
    for (CWxAdminDocument* doc : Documents())
        if (!doc->OnSaveModified())
            return false;
    return true;
}

bool CMainFrame::CloseFrame()
{
    if (m_closing)
        return false;
    m_closing = true;
    FrameClosing c;
    c.documentsAllowClose = [this] { return AskDocumentsOnClose(); };
    c.workspaces = m_workspaces.get();
    c.idle = m_idle.get();
    c.report = [this](const std::string& message) { ReportError(message); };
    c.closingAfterWorkspaceSave = &m_app.ClosingAfterWorkspaceSave();
    c.closeFrame = [this] {
        m_notices.Close();
        CloseTableViews(); // the toolkit cannot take its tabs down with the frame
        m_docManager->Clear(true);
        Destroy();
    };
    const bool closed = CloseMainFrame(c);
    CWxAdminDocument::SetSaveQuestionsAnswered(false);
    m_closing = false;
    return closed;
}

void CMainFrame::OnCloseWindow(wxCloseEvent& event)
{
    if (!CloseFrame()) {
        if (event.CanVeto())
            event.Veto();
        else {
            CloseTableViews();
            Destroy(); // the session ends: the frame goes whatever the answers
        }
    }
}

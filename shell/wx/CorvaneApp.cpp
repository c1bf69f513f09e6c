#include "shell/wx/CorvaneApp.h"

#include "document/ConsoleSettings.h"
#include "mainview/wx/MainViewWindow.h"
#include "shell/wx/NodeStatusCallServices.h"
#include "views/nodestatus/wx/WxNodeStatusPanel.h"

#include "document/NodeLifecycle.h"
#include "document/SelfUpgrade.h"
#include "document/wx/AdminDocument.h"
#include "document/wx/DocTemplates.h"
#include "infra/Trace.h"
#include "kernel/link/AdminKernelConnection.h"
#include "platform/Spawn.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "shell/agent/TestAgent.h"
#include "shell/app/AboutDlg.h"
#include "shell/app/CanberraSoundPlayer.h"
#include "shell/app/ConsoleCommands.h"
#include "shell/app/HelpHost.h"
#include "shell/commands/nodes/DocumentNodeLifecycle.h"
#include "shell/commands/nodes/UsersImport.h"
#include "shell/frame/Splash.h"
#include "shell/tools/LaunchApp.h"
#include "shell/util/CancelDialog.h"
#include "shell/web/WebBrowser.h"
#include "shell/workspace/RecentList.h"
#include "shell/workspace/StartupWorkspace.h"
#include "shell/wx/AgentTargets.h"
#include "shell/wx/MainFrame.h"
#include "shell/wx/WebBrowserView.h"
#include "shell/wx/WxHelpHost.h"
#include "shell/wx/WxWebServices.h"
#include "swupdate/wx/SUwWizardWx.h"
#include "ui/AdminMessageBox.h"
#include "ui/AppProfile.h"
#include "ui/ModalState.h"
#include "ui/wx/WxText.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/printdlg.h>
#include <wx/splash.h>
#include <wx/stdpaths.h>
#include <wx/tipdlg.h>
#include <wx/weakref.h>

namespace {

constexpr const char* kVersionKey = "SOFTWARE\\TARN\\Administrator\\1.0";
constexpr const char* kHelpBook = "OvX.htb";
constexpr const char* kTipFile = "ZRTOD.tip";
constexpr const char* kCurrentTip = "CurrentTipOfDay";
constexpr const char* kShowTips = "ShowAtStartupTipOfDay";

CCorvaneApp* g_app = nullptr;

CRecentList RecentDocumentList()
{
    return CRecentList("Recent File List", "File", CCorvaneApp::kRecentDocuments);
}

// The splash's picture: the bitmap the program has no file for is drawn, with the
// title and the build number in its colour below the top of the text area.
wxBitmap SplashBitmap(const SplashContent& splash)
{
    const wxSize size(420, 180);
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(16, 32, 64)));
    dc.Clear();
    wxFont title = wxNORMAL_FONT->Bold().Scaled(1.6f);
    dc.SetFont(title);
    dc.SetTextForeground(*wxWHITE);
    const wxString name = FromAnsi(LoadResString(IDS_APP_TITLE));
    const wxSize extent = dc.GetTextExtent(name);
    dc.DrawText(name, (size.x - extent.x) / 2, 50);
    if (splash.DrawsText()) {
        dc.SetFont(*wxNORMAL_FONT);
        dc.SetTextForeground(wxColour(splash.Red(), splash.Green(), splash.Blue()));
        const SplashTextRect area{0, 100, size.x, size.y};
        const wxString text = FromAnsi(splash.text);
        const SplashTextRect at = PlaceSplashText(area, dc.GetTextExtent(text).y);
        dc.DrawLabel(text, wxRect(at.left, at.top, at.right - at.left, at.bottom - at.top), wxALIGN_CENTER_HORIZONTAL);
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxWeakRef<wxSplashScreen>& Splash()
{
    static wxWeakRef<wxSplashScreen> splash;
    return splash;
}

wxWeakRef<CMainFrame>& Frame()
{
    static wxWeakRef<CMainFrame> frame;
    return frame;
}

} // namespace

CCorvaneApp::CCorvaneApp() : m_sockets(DBG_CORVANE, "CORVANE", E_APP_CORVANE, FirewallKeyWrite::WhenAsked)
{
    g_app = this;
}

CCorvaneApp::~CCorvaneApp()
{
    if (m_agent)
        m_agent->Stop();
    if (m_webServices)
        web::SetWebCommandServices(nullptr);
    if (m_webBrowser)
        web::SetWebBrowser(nullptr);
    RemoveServices();
    if (g_app == this)
        g_app = nullptr;
}

CCorvaneApp* CCorvaneApp::Get()
{
    return g_app;
}

bool CCorvaneApp::InitInstance(const std::vector<std::string>& args)
{
    dbg_Message(DBG_MAIN, 8, "In InitInstance\n");
    m_programDir = std::string(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep().fn_str());
    if (!m_instance.IsFirstInstance(kInstanceName, false))
        return false; // the running console came forward
    dbg_Message(DBG_MAIN, 8, "App Instance doesn't exist, starting...\n");
    InstallServices();

    ConsoleSettings::ApplyProfileBase();
    dbg_Message(DBG_MAIN, 8, "Initializing socket manager\n");
    m_sockets.Init(30, 5, kVersionKey);
    m_sockets.SetDbgId(DBG_NETWORK);
    dbg_Message(DBG_MAIN, 8, "Socket manager init complete\n");

    CWxAdminDocument::SetLinkServices({&m_sockets, &m_executor});
    m_docs = std::make_unique<CAdminDocManager>();
    m_docs->onRecentFile = [this](const std::string& path) { AddRecentDocument(path); };
    RegisterTemplates();
    InstallWebServices();

    // The first argument that is not an option names a workspace or a document; after
    // "--" every argument is one.
    std::string file;
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (!arg.empty() && (!options || arg[0] != '-')) {
            file = arg;
            break;
        }
    }
    // A document named to open opens before the splash and the frame's bars are made, so
    // that its servers log in and send their data meanwhile. A workspace lays the bars out:
    // they come before it.
    const bool documentFirst = !file.empty() && !IsWorkspaceFileName(file);
    if (!documentFirst)
        ShowSplash();

    auto* frame = new CMainFrame(*this, m_docs.get());
    if (!frame->CreateFrame(FromAnsi(LoadResString(IDS_APP_TITLE)))) {
        frame->Destroy();
        return false;
    }
    m_frame = frame;
    Frame() = frame;
    m_docs->SetParentFrame(frame);
    if (wxTheApp)
        wxTheApp->SetTopWindow(frame);
    dbg_UpdateAllDebugLevels();
    // Before the agent: an outside tool takes the agent's socket as the sign that the
    // console is up, and a SIGTERM from it then must close the console, not kill it.
    WatchTermination();
    StartTestAgent();
    if (!documentFirst)
        frame->BuildBars();
    // Documents opened before the window is up join the recent list once it is shown: on a
    // first start each entry is a write of the settings file to the disk.
    std::vector<std::string> openedEarly;
    m_docs->onRecentFile = [&openedEarly](const std::string& path) { openedEarly.push_back(path); };
    const bool opened = OpenStartupFiles(file);
    m_docs->onRecentFile = [this](const std::string& path) { AddRecentDocument(path); };
    if (!opened) {
        for (const std::string& path : openedEarly)
            AddRecentDocument(path);
        return false; // the file named to open has said why it cannot be; nothing else to do
    }
    if (documentFirst) {
        ShowSplash();
        frame->BuildBars();
    }
    // Each toolbar forces a paint of the whole window as the first sizes reach it; the
    // window is painted once, when they are all through.
    frame->Freeze();
    frame->Show(true);
    m_executor.Post([] {
        if (CCorvaneApp* app = CCorvaneApp::Get(); app && app->m_frame && app->m_frame->IsFrozen())
            app->m_frame->Thaw();
    });
    m_executor.Post([openedEarly = std::move(openedEarly)] {
        if (CCorvaneApp* app = CCorvaneApp::Get())
            for (const std::string& path : openedEarly)
                app->AddRecentDocument(path);
    });
    // The modules' trace keys and the firewall rules key are written once the window is up:
    // on a first start each is a write of the settings file to the disk, which the window
    // need not wait for.
    m_executor.Post([] { dbg_RegisterModules(); });
    m_executor.Post([] {
        if (CCorvaneApp* app = CCorvaneApp::Get())
            app->m_sockets.StoreFirewallKey();
    });
    if (m_tipIndex == -1)
        ShowTipOfDay(true);
    m_idleLimit = ConsoleSettings::MaxIdleDisconnectTime();
    if (GetDocuments().empty()) {
        m_docs->CreateDocument(wxString(), wxDOC_NEW);
        PostLoginToNewServer();
    }
    return true;
}

bool CCorvaneApp::OpenStartupFiles(const std::string& file)
{
    const StartupWorkspace ws = OpenStartupWorkspace(m_frame->GetWorkspaceManager(), file);
    if (ws.outcome == StartupWorkspace::Outcome::Opened)
        return true;
    // A file the user asked to open that cannot be opened is reported, and the console
    // ends rather than come up with something the user did not ask for.
    if (ws.outcome == StartupWorkspace::Outcome::Failed) {
        AfxMessageBox(ws.error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (file.empty()) {
        OnFileNew();
        return true;
    }
    return OpenDocumentFile(file) != nullptr;
}

int CCorvaneApp::ExitInstance()
{
    m_termination.Stop();
    // The agent stops before what it looks at goes; the hand-over's text leaves the
    // clipboard before the clipboard's owner does.
    if (m_agent)
        m_agent->Stop();
    m_agent.reset();
    m_agentTargets.reset();
    web::SetWebCommandServices(nullptr);
    web::SetWebBrowser(nullptr);
    m_webServices.reset();
    m_webBrowser.reset();
    if (wxSplashScreen* splash = Splash().get())
        splash->Destroy();
    // The documents close first (the user was asked when the frame closed), their
    // views' frames go while the main frame lives, then the main frame, all while the
    // document manager they point at still lives.
    if (CMainFrame* frame = Frame().get())
        frame->CloseTableViews();
    if (m_docs) {
        CWxAdminDocument::SetSaveQuestionsAnswered(true);
        m_docs->Clear(true);
    }
    if (wxTheApp)
        wxTheApp->ProcessIdle();
    if (CMainFrame* frame = Frame().get())
        frame->Destroy();
    if (wxTheApp)
        wxTheApp->ProcessIdle();
    m_frame = nullptr;
    m_docs.reset();
    CWxAdminDocument::SetSaveQuestionsAnswered(false);
    CWxAdminDocument::SetLinkServices({});
    RemoveServices();
    m_instance.ReleaseInstance();
    return 0;
}

void CCorvaneApp::InstallServices()
{
    SetDialogHost(&m_dialogs);
    SetMessageBoxHost(&m_boxes);
    SetUiServices(&m_services);
    SetKernelPrompter(&m_prompter);
    SetLoginPrompter(&m_loginPrompter);
    // Kernel messages wait while a modal window is open, and go through when the last
    // closes; so does a close request that came meanwhile.
    m_modalListener = AddModalDepthListener([this](int32_t depth) {
        CAdminKernelConnection::OnModalDepthChanged(depth);
        if (depth == 0 && m_closeRequested)
            m_executor.Post([] {
                if (CCorvaneApp* app = CCorvaneApp::Get())
                    app->OnCloseRequest();
            });
    });
    m_help = std::make_unique<CWxHelpHost>(m_programDir + kHelpBook);
    InstallMessageBoxHelp(m_help.get());
    m_services.SetHelpHandler(
        [this](uint32_t contextId) { WinHelp(m_help.get(), contextId + kHelpContextBase, HELP_CONTEXT); });
    m_sound = std::make_unique<CCanberraSoundPlayer>();
    m_services.SetSoundPlayer(m_sound.get());
    CancelDialog::SetMessagePump([] {
        if (wxTheApp)
            wxTheApp->Yield(true);
    });
    auto chooseFile = [this](const std::string& title, const std::string& filter, std::string& path) {
        // The stored filter ends in a bar the file dialog would read as an empty pattern.
        std::string wxFilter = filter;
        while (!wxFilter.empty() && wxFilter.back() == '|')
            wxFilter.pop_back();
        wxFileDialog dlg(m_frame, FromAnsi(title), wxString(), wxString(), FromAnsi(wxFilter),
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        ModalScope modal;
        if (dlg.ShowModal() != wxID_OK)
            return false;
        path = std::string(dlg.GetPath().fn_str());
        return true;
    };
    nodes::SetUsersFileChooser(chooseFile);
    tools::SetProgramChooser(chooseFile);
    InstallSoftwareUpdateWizard(true, chooseFile, [] {
        return static_cast<wxWindow*>(CCorvaneApp::Get() ? CCorvaneApp::Get()->GetMainFrame() : nullptr);
    });
    nodes::InstallDocumentNodeLifecycle();
    RegisterConsoleCommands();
    m_callServices = std::make_unique<CNodeStatusCallServices>(
        [this] { return GetDocuments(); },
        [this]() -> CAdminWorkspaceManager* { return m_frame ? &m_frame->GetWorkspaceManager() : nullptr; });
    SetCallCommandServices(m_callServices.get());
    // The installation has started from inside a kernel message's handler: the frame
    // closes once that handler is through, as its close box would close it.
    SetApplicationCloser([] {
        if (wxTheApp)
            wxTheApp->CallAfter([] {
                if (CCorvaneApp* app = CCorvaneApp::Get(); app && app->GetMainFrame())
                    app->GetMainFrame()->Close();
            });
    });
    m_servicesInstalled = true;
}

void CCorvaneApp::RemoveServices()
{
    if (!m_servicesInstalled)
        return;
    m_servicesInstalled = false;
    SetApplicationCloser(nullptr);
    SetCallCommandServices(nullptr);
    m_callServices.reset();
    CancelDialog::SetMessagePump(nullptr);
    nodes::SetUsersFileChooser(nullptr);
    tools::SetProgramChooser(nullptr);
    InstallSoftwareUpdateWizard(false);
    SetNodeLifecycle(nullptr);
    InstallMessageBoxHelp(nullptr);
    RemoveModalDepthListener(m_modalListener);
    SetLoginPrompter(nullptr);
    SetKernelPrompter(nullptr);
    SetUiServices(nullptr);
    SetMessageBoxHost(nullptr);
    SetDialogHost(nullptr);
}

void CCorvaneApp::RegisterTemplates()
{
    RegisterDocumentTemplates(*m_docs);
    RegisterMainViewWindow();
    RegisterNodeStatusWindow();
    RegisterWebBrowserView();
}

void CCorvaneApp::InstallWebServices()
{
    m_webBrowser = std::make_unique<CWxWebBrowser>(*m_docs);
    web::SetWebBrowser(m_webBrowser.get());
    m_webServices = std::make_unique<CWxWebServices>();
    web::SetWebCommandServices(m_webServices.get());
}

void CCorvaneApp::StartTestAgent()
{
    m_agentTargets = std::make_unique<CWxAgentTargets>(*m_frame, [this] { return GetDocuments(); });
    m_agent = std::make_unique<agent::TestAgent>();
    std::string error;
    if (!m_agent->Start(*m_agentTargets, m_executor, &error)) {
        // The console works without it; only an outside test tool misses it.
        dbg_Message(DBG_MAIN, 1, "The test agent could not start: %s\n", error.c_str());
        m_agent.reset();
    }
}

void CCorvaneApp::WatchTermination()
{
    UiExecutor* executor = &m_executor;
    std::string error;
    if (!m_termination.Start(
            [executor] {
                executor->Post([] {
                    if (CCorvaneApp* app = CCorvaneApp::Get())
                        app->OnCloseRequest();
                });
            },
            &error))
        dbg_Message(DBG_MAIN, 1, "SIGTERM ends the console without its closing: %s\n", error.c_str());
}

void CCorvaneApp::OnCloseRequest()
{
    // Closing the frame under a modal window would pull it from under the command that
    // runs it.
    m_closeRequested = GetModalDepth() > 0;
    if (m_closeRequested)
        return;
    dbg_Message(DBG_MAIN, 3, "Asked to close (SIGTERM)\n");
    if (CMainFrame* frame = Frame().get())
        frame->Close(false);
}

void CCorvaneApp::ShowSplash()
{
    const SplashContent splash = StartupSplash();
    Splash() = new wxSplashScreen(SplashBitmap(splash), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT,
                                  static_cast<int>(splash.displayMs), nullptr, wxID_ANY, wxDefaultPosition,
                                  wxDefaultSize, wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP);
}

void CCorvaneApp::PostLoginToNewServer()
{
    auto login = [] {
        if (CMainFrame* frame = Frame().get())
            RunFrameCommand(*frame, ID_LOGIN_NEW_SERVER);
    };
    // The splash stays above every window while it shows: the login dialog waits until it
    // has gone, rather than open under it.
    if (wxSplashScreen* splash = Splash().get()) {
        splash->Bind(wxEVT_DESTROY, [this, splash, login](wxWindowDestroyEvent& e) {
            e.Skip();
            if (e.GetEventObject() == splash)
                m_executor.Post(login);
        });
        return;
    }
    m_executor.Post(login);
}

void CCorvaneApp::SetWorkspaceRegistryMode(bool registry)
{
    ::SetWorkspaceRegistryMode(m_frame ? &m_frame->GetWorkspaceManager() : nullptr, registry);
}

std::vector<CWxAdminDocument*> CCorvaneApp::GetDocuments() const
{
    std::vector<CWxAdminDocument*> docs;
    if (m_docs)
        for (wxDocument* doc : m_docs->GetDocumentsVector())
            if (auto* admin = dynamic_cast<CWxAdminDocument*>(doc))
                docs.push_back(admin);
    return docs;
}

wxDocTemplate* CCorvaneApp::FindTemplate(const std::string& viewName) const
{
    if (m_docs)
        for (wxDocTemplate* tmpl : m_docs->GetTemplatesVector())
            if (std::string(tmpl->GetViewName().utf8_str()) == viewName)
                return tmpl;
    return nullptr;
}

// ---------------------------------------------------------------- commands

void CCorvaneApp::OnFileNew()
{
    if (m_docs && m_docs->CreateDocument(wxString(), wxDOC_NEW))
        PostLoginToNewServer();
}

void CCorvaneApp::OnFileOpen()
{
    wxDocTemplate* tmpl = FindTemplate(kMainViewName);
    if (!tmpl)
        return;
    // The framework's own title for its open chooser.
    wxFileDialog dlg(m_frame, "Open", wxString(), wxString(), tmpl->GetDescription() + "|" + tmpl->GetFileFilter(),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    int answer;
    {
        ModalScope modal;
        answer = dlg.ShowModal();
    }
    if (answer == wxID_OK)
        OpenDocumentFile(std::string(dlg.GetPath().fn_str()));
}

CWxAdminDocument* CCorvaneApp::OpenDocumentFile(const std::string& path)
{
    if (!m_docs || path.empty())
        return nullptr;
    const wxString name = wxString(path.c_str(), *wxConvFileName);
    wxFileName wanted(name);
    wanted.Normalize(wxPATH_NORM_ABSOLUTE | wxPATH_NORM_DOTS);
    for (CWxAdminDocument* doc : GetDocuments())
        if (doc->GetDocumentSaved() && wxFileName(doc->GetFilename()) == wanted) {
            if (wxView* view = doc->GetFirstView())
                if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(view->GetFrame()))
                    child->Activate();
            return doc;
        }
    return dynamic_cast<CWxAdminDocument*>(m_docs->CreateDocument(wanted.GetFullPath(), wxDOC_SILENT));
}

std::vector<std::string> CCorvaneApp::RecentDocuments() const
{
    return RecentDocumentList().Items();
}

void CCorvaneApp::AddRecentDocument(const std::string& path)
{
    RecentDocumentList().Add(path);
}

void CCorvaneApp::OpenRecentDocument(uint32_t index)
{
    const std::vector<std::string> recent = RecentDocuments();
    if (index >= recent.size())
        return;
    // One that is gone leaves the list, as the framework's does.
    if (!wxFileName::FileExists(wxString(recent[index].c_str(), *wxConvFileName))) {
        RecentDocumentList().Remove(recent[index]);
        AfxMessageBox(FormatResString(IDS_OPEN_FAILED, {recent[index], "The file does not exist."}),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OpenDocumentFile(recent[index]);
}

void CCorvaneApp::OnFilePrintSetup()
{
    wxPrintDialogData data;
    wxPrintDialog dlg(m_frame, &data);
    ModalScope modal;
    dlg.ShowModal();
}

void CCorvaneApp::OnAppAbout()
{
    CAboutDlg dlg([this] { return m_sockets.GetLocalIPAddress(false); });
    dlg.DoModal();
}

void CCorvaneApp::OnAppWeb()
{
    std::string error;
    if (!platform::ShellOpen(LoadResString(IDS_WEB_PAGE), &error))
        dbg_Message(DBG_MAIN, 1, "CCorvaneApp::OnAppWeb: %s\n", error.c_str());
}

void CCorvaneApp::ShowTipOfDay(bool atStartup)
{
    if (atStartup) {
        m_tipIndex = static_cast<int32_t>(GetProfileInt("", kCurrentTip, 0));
        m_showTips = GetProfileInt("", kShowTips, 1);
        if (m_showTips == 0)
            return;
    }
    const std::string file = m_programDir + kTipFile;
    if (!wxFileName::FileExists(wxString::FromUTF8(file))) {
        // No tips installed: the menu command says so, the start-up stays quiet.
        if (!atStartup)
            AfxMessageBox(FormatResString(IDS_NO_TIPS, {file}), MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_tipIndex = std::max(m_tipIndex, -1) + 1;
    std::unique_ptr<wxTipProvider> tips(
        wxCreateFileTipProvider(wxString::FromUTF8(file), static_cast<size_t>(m_tipIndex)));
    bool show;
    {
        ModalScope modal;
        show = wxShowTip(m_frame, tips.get(), m_showTips != 0);
    }
    m_tipIndex = static_cast<int32_t>(tips->GetCurrentTip());
    m_showTips = show ? 1 : 0;
    WriteProfileInt("", kCurrentTip, static_cast<uint32_t>(m_tipIndex));
    WriteProfileInt("", kShowTips, m_showTips);
}

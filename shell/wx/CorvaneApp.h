// CCorvaneApp: the console's application object. InitInstance runs the start-up in its
// order (single instance, profile, socket manager, the nine view templates, splash, main
// frame, trace levels, the command line or the last workspace, tip of the day, idle
// limit, the first login), and the object owns what every window needs for the life of
// the program: the instance guard, the socket manager, the desktop services of the
// dialog layer and the kernel link (dialogs, message boxes, timers, the UI executor, the
// kernel's prompts), help, sounds, the document manager and the settings the main frame
// reads. It also carries out the application's own commands (new, open, recent
// documents, print setup, About, the web page, tip of the day).
//
// The program (CorvaneMain.cpp) calls InitInstance from its wx OnInit and ExitInstance
// from OnExit; tests run the same start-up inside their own process.
#pragma once

#include "infra/KQInstanceManager.h"
#include "infra/KQSockMgr.h"
#include "kernel/KernelPrompt.h"
#include "platform/TerminationSignal.h"
#include "shell/KernelLoginDlg.h"
#include "ui/KernelPromptBox.h"
#include "ui/wx/WxDialogHost.h"
#include "ui/wx/WxUiServices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAdminDocManager;
class CMainFrame;
class CNodeStatusCallServices;
class CWxAgentTargets;
class CWxWebBrowser;
class CWxWebServices;
class CWxAdminDocument;
class IHelpHost;
class ISoundPlayer;
class wxDocTemplate;
class wxSplashScreen;
namespace agent {
class TestAgent;
}

class CCorvaneApp {
public:
    // The instance name: the guard's and the main window's class.
    static constexpr const char* kInstanceName = "CorvaneMainWnd";
    static constexpr uint32_t kSplashBitmap = 953;
    static constexpr uint32_t kRecentDocuments = 4;

    CCorvaneApp();
    ~CCorvaneApp();
    CCorvaneApp(const CCorvaneApp&) = delete;
    CCorvaneApp& operator=(const CCorvaneApp&) = delete;

    // The one application object while it lives; null before and after.
    static CCorvaneApp* Get();

    // args: the command line without the program's name. False: end the program (a
    // console runs already and was brought forward, or the main window failed).
    bool InitInstance(const std::vector<std::string>& args);
    int ExitInstance();

    CMainFrame* GetMainFrame() const { return m_frame; }
    CKQInstanceManager& GetInstanceManager() { return m_instance; }
    CAdminDocManager* GetDocManager() const { return m_docs.get(); }
    CKQSockMgr& GetSocketManager() { return m_sockets; }
    UiExecutor& GetExecutor() { return m_executor; }
    WxDialogHost& GetDialogHost() { return m_dialogs; }
    IHelpHost* GetHelp() const { return m_help.get(); }
    // The test agent serving the running console (null until the main frame exists).
    agent::TestAgent* GetTestAgent() const { return m_agent.get(); }
    ISoundPlayer* GetSoundPlayer() const { return m_sound.get(); }
    const std::string& GetProgramDirectory() const { return m_programDir; }

    // The idle limit in minutes (0: no idle disconnection); the main frame re-arms its
    // timer at the next message after a change.
    uint32_t GetIdleLimit() const { return m_idleLimit; }
    void SetIdleLimit(uint32_t minutes) { m_idleLimit = minutes; }
    // Writes "RegistryMode" and switches the main frame's workspace manager.
    void SetWorkspaceRegistryMode(bool registry);
    // The frame closes after a workspace save: documents do not ask again.
    bool& ClosingAfterWorkspaceSave() { return m_closingAfterWorkspaceSave; }

    // The open documents, in the order they were opened.
    std::vector<CWxAdminDocument*> GetDocuments() const;
    // The template of a view name ("Main View", "Login Status"...), or null.
    wxDocTemplate* FindTemplate(const std::string& viewName) const;

    // ---- the application's commands
    // A new document, then the login to a new server once the loop runs.
    void OnFileNew();
    void OnFileOpen();
    // Opens a configuration document (or brings the open one forward); null on failure,
    // which the document has shown.
    CWxAdminDocument* OpenDocumentFile(const std::string& path);
    std::vector<std::string> RecentDocuments() const;
    void OpenRecentDocument(uint32_t index);
    void OnFilePrintSetup();
    void OnAppAbout();
    void OnAppWeb();
    // At start-up the stored index and the show flag are read first, and nothing shows
    // when the user switched the tips off; the menu command shows the next tip.
    void ShowTipOfDay(bool atStartup);
    // Keeps a document's path at the top of the recent list (opened or saved).
    void AddRecentDocument(const std::string& path);

private:
    void InstallServices();
    void RemoveServices();
    void RegisterTemplates();
    void ShowSplash();
    // False when the file named on the command line could not be opened (it said why).
    bool OpenStartupFiles(const std::string& file);
    void PostLoginToNewServer();
    void InstallWebServices();
    void StartTestAgent();
    // SIGTERM: the main frame closes as when the user closes it (the workspace saved, the
    // agent's socket taken away); while a modal window is open, once it has closed.
    void WatchTermination();
    void OnCloseRequest();

    CKQInstanceManager m_instance;
    CKQSockMgr m_sockets;
    WxDialogHost m_dialogs;
    WxMessageBox m_boxes;
    WxUiServices m_services;
    // A server's pushes that come faster are shown together: at most 20 turns of the event
    // loop a second, each with its idle and update-UI pass over the bars, however many
    // node states a second the server sends (a reply waits at most that long).
    WxUiExecutor m_executor{std::chrono::milliseconds(50)};
    MessageBoxPrompter m_prompter;
    CDialogLoginPrompter m_loginPrompter;
    std::unique_ptr<IHelpHost> m_help;
    std::unique_ptr<ISoundPlayer> m_sound;
    std::unique_ptr<CAdminDocManager> m_docs;
    std::unique_ptr<CNodeStatusCallServices> m_callServices;
    std::unique_ptr<CWxWebBrowser> m_webBrowser;
    std::unique_ptr<CWxWebServices> m_webServices;
    std::unique_ptr<CWxAgentTargets> m_agentTargets;
    std::unique_ptr<agent::TestAgent> m_agent;
    CMainFrame* m_frame = nullptr; // the toolkit owns the window
    wxSplashScreen* m_splash = nullptr;
    int32_t m_modalListener = 0;
    platform::TerminationWatch m_termination;
    bool m_closeRequested = false;
    bool m_servicesInstalled = false;
    uint32_t m_idleLimit = 0;
    int32_t m_tipIndex = -1;
    uint32_t m_showTips = 0;
    bool m_closingAfterWorkspaceSave = false;
    std::string m_programDir;
};

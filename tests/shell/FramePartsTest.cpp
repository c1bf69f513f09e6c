// The main frame's smaller parts: the status bar's panes, prompts and marquee, the
// splash's content, the closing sequence with its workspace save, and dropped files.
#include "document/ConsoleSettings.h"
#include "res/CommandIds.h"
#include "shell/frame/FrameClosing.h"
#include "shell/frame/IdleDisconnection.h"
#include "shell/frame/Splash.h"
#include "shell/frame/StatusBar.h"
#include "shell/frame/UpdateUiPacer.h"
#include "shell/workspace/AdminWorkspaceManager.h"

#include "platform/Registry.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sys/stat.h>

namespace {

using corvane::test::IsolatedTest;

// The update-UI pass: at once on the turn after the user's input, otherwise once an
// interval, and the wait to the next pass told when a turn holds it back.
TEST(UpdateUiPacer, RunsAtOnceAfterInputAndOtherwiseOnceAnInterval)
{
    using std::chrono::milliseconds;
    struct Turn {
        const char* what;
        int at;     // ms from the start
        bool input; // the user did something before this turn
        // What Due must return, that is, whether the rules run on this turn.
        bool due;
        // Milliseconds to the next pass, or 0 when this turn runs it.
        int wait;
    };
    // The turns share one pacer, so their order matters: each expectation rests on the last pass
    // before it. The pass at 0 makes the next one due at 250, hence waits of 200 at 50 and 1 at
    // 249. The click at 260 restarts the interval, so 300 waits 210 and 510 is due exactly on the
    // boundary.
    const Turn turns[] = {
        {"the first turn runs the rules", 0, false, true, 0},
        {"server pushes only: held back", 50, false, false, 200},
        {"held back to the interval's end", 249, false, false, 1},
        {"a click: at once, whatever the interval", 260, true, true, 0},
        {"held back again after that pass", 300, false, false, 210},
        {"the interval since the last pass is over", 510, false, true, 0},
        {"input right after a pass", 511, true, true, 0},
        {"a clock that went back runs the rules rather than wait", 400, false, true, 0},
    };
    CUpdateUiPacer pacer(milliseconds(250));
    // Read once; the turns add their offsets to it, so the test neither sleeps nor depends on how
    // fast it runs.
    const auto start = CUpdateUiPacer::Clock::now();
    for (const Turn& turn : turns) {
        // Must come before Due, which uses the input up: the turn at 300 is held back although the
        // click at 260 was reported to the same pacer.
        if (turn.input)
            pacer.OnUserInput();
        // Starts at a value no turn expects, so the check below also proves that Due writes the
        // wait when it returns true.
        milliseconds wait{-1};
        EXPECT_EQ(pacer.Due(start + milliseconds(turn.at), wait), turn.due) << turn.what;
        EXPECT_EQ(wait.count(), turn.wait) << turn.what;
    }
}

TEST(StatusBar, PanesPromptsAndTheMarquee)
{
    MarqueeCustomStatusBar bar;
    int changes = 0;
    bar.onChanged = [&] { ++changes; };
    // Pane 0 takes the prompts and messages; panes 1 to 3 are the key indicators, in the order of
    // SetIndicators' arguments. An indicator that is off keeps its pane and has an empty text.
    ASSERT_EQ(bar.Panes().size(), 4u);
    EXPECT_EQ(bar.Panes()[0].text, "Ready");
    EXPECT_EQ(bar.Panes()[1].id, uint32_t(ID_INDICATOR_CAPS));
    bar.SetIndicators(true, false, true);
    EXPECT_EQ(bar.Panes()[1].text, "CAP");
    EXPECT_EQ(bar.Panes()[2].text, "");
    EXPECT_EQ(bar.Panes()[3].text, "SCRL");

    EXPECT_TRUE(bar.ShowCommandPrompt(ID_REFRESH_SERVER));
    EXPECT_EQ(bar.Panes()[0].text, "Refresh OVX Data");
    bar.ShowCommandPrompt(12345); // no prompt: "Ready"
    EXPECT_EQ(bar.Panes()[0].text, "Ready");

    // Stopping a marquee that never started changes nothing.
    changes = 0;
    bar.StopMarquee();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(bar.PanesShown());
    EXPECT_TRUE(bar.StartMarquee("Loading 10.0.0.1"));
    EXPECT_TRUE(bar.StartMarquee("Loading 10.0.0.2")) << "a new text for the running one";
    EXPECT_EQ(bar.MarqueeText(), "Loading 10.0.0.2");
    EXPECT_FALSE(bar.PanesShown());
    // While the marquee runs, a text is refused and not kept for later: pane 0 still has "Ready"
    // now, and the same call succeeds once the marquee has stopped.
    EXPECT_FALSE(bar.SetText("ignored while it runs"));
    EXPECT_EQ(bar.Panes()[0].text, "Ready");
    bar.StopMarquee();
    EXPECT_TRUE(bar.PanesShown());
    EXPECT_TRUE(bar.SetText("Connected"));
}

class FrameTest : public IsolatedTest {};

TEST_F(FrameTest, SplashShowsTheBuildNumberInCyan)
{
    // Taken before the build number is written, so it shows the text used when the registry has
    // none. The later call gives the new value, which means the registry is read on each call.
    SplashContent absent = StartupSplash();
    EXPECT_EQ(absent.text, "00000.00000");
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Create(platform::Hive::LocalMachine, "SOFTWARE\\TARN\\Administrator\\1.0",
                                            platform::RegAccess::ReadWrite, key),
              platform::REG_OK);
    key.SetString("BUILD_NUMBER", "00412.00003");
    const SplashContent splash = StartupSplash();
    EXPECT_EQ(splash.text, "00412.00003");
    EXPECT_EQ(splash.bitmapId, 953u);
    EXPECT_EQ(splash.displayMs, 2500u);
    EXPECT_EQ((std::array<int, 3>{splash.Red(), splash.Green(), splash.Blue()}), (std::array<int, 3>{0, 255, 255}));
    EXPECT_FALSE(SplashContent{}.DrawsText());
    // The text keeps the left and right edges of the area, starts 5 below its top and is as high
    // as the second argument: 20 + 5 = 25 and 25 + 32 = 57.
    const SplashTextRect r = PlaceSplashText({10, 20, 310, 220}, 32);
    EXPECT_EQ((std::array<int32_t, 4>{r.left, r.top, r.right, r.bottom}), (std::array<int32_t, 4>{10, 25, 310, 57}));
}

// Windows with nothing to save but what the closing needs.
class QuietWindows : public WorkspaceWindows {
public:
    bool HasMainWindow() const override { return true; }
    bool IsWorkbookFrame() const override { return false; }
    bool GetWorkbookMode() const override { return false; }
    void SetWorkbookMode(bool) override {}
    bool GetShowTabIcons() const override { return false; }
    void SetShowTabIcons(bool) override {}
    WindowPlacement GetPlacement() const override { return {}; }
    void SetPlacement(const WindowPlacement&) override {}
    std::string GetBarLayout() const override { return "bars"; }
    void SetBarLayout(const std::string&) override {}
    void SaveScreenMode(WorkspaceNode&) override {}
    void LoadScreenMode(const WorkspaceNode&) override {}
    std::vector<ChildFrameRecord> GetChildFrames() const override { return {}; }
    void CloseChildFrames() override {}
    bool OpenChildFrame(const ChildFrameRecord&) override { return true; }
    void StoreSheetPositions() override {}
    void MoveSheetsToStoredPositions() override {}
    // The switch for the closing tests: false plays a user who cancels the saving of a document,
    // which must stop the workspace save.
    bool SaveAllModified() override { return documentsSaved; }
    void NotifyWorkspaceLoaded() override {}
    void NotifyWorkspaceSaving() override {}
    void AfterWorkspaceOpened() override {}
    bool documentsSaved = true;
};

TEST_F(FrameTest, ClosingSavesTheWorkspaceWhenAskedAndStaysOpenWhenThatFails)
{
    QuietWindows windows;
    CAdminWorkspaceManager workspaces(windows, false);
    CIdleDisconnection::Services s;
    s.idleLimit = [] { return 15u; };
    CIdleDisconnection idle(s);
    // Arms the idle watch, so that the checks below can tell a closing that was called off from
    // one that went through.
    idle.OnMessage(0x200);

    bool flag = false;
    bool flagWhileClosing = false;
    int closed = 0;
    bool documentsAgree = false;
    std::vector<std::string> reports;
    // The callbacks capture by reference, so changing documentsAgree or documentsSaved between two
    // calls of CloseMainFrame changes the outcome without building this again.
    FrameClosing c;
    c.documentsAllowClose = [&] { return documentsAgree; };
    c.workspaces = &workspaces;
    c.idle = &idle;
    c.report = [&](const std::string& m) { reports.push_back(m); };
    c.closeFrame = [&] {
        ++closed;
        // Copied inside the callback because the flag is true just during the close and false
        // again once CloseMainFrame returns.
        flagWhileClosing = flag;
    };
    c.closingAfterWorkspaceSave = &flag;

    EXPECT_FALSE(CloseMainFrame(c)) << "a document refused";
    documentsAgree = true;
    windows.documentsSaved = false; // the user cancels the saving of a document
    EXPECT_FALSE(CloseMainFrame(c));
    // A refusal by the user is no error: closing stops without a message, and the idle watch stays
    // armed since the window remains open.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(idle.IsArmed());

    // Nowhere to write the default file: told why, still open.
    windows.documentsSaved = true;
    {
        // The data folder is pointed at a path that the next line makes a plain file, so no folder
        // can be created below it and the save must fail. The variable is restored at the end of
        // the block, which lets the next attempt succeed.
        corvane::test::ScopedEnv blocked("XDG_DATA_HOME", m_dir.file("blocked"));
        std::ofstream(m_dir.file("blocked")) << "a file, not a folder";
        EXPECT_FALSE(CloseMainFrame(c));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("My Workspace"), std::string::npos) << reports[0];
    }
    EXPECT_TRUE(CloseMainFrame(c));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(flagWhileClosing) << "the documents are not asked again";
    EXPECT_FALSE(flag);
    EXPECT_FALSE(idle.IsArmed());
    const std::string saved = m_dir.file("data") + "/corvane/My Workspace.crw";
    struct stat st;
    EXPECT_EQ(stat(saved.c_str(), &st), 0) << "the user's data folder, not the current directory";
    EXPECT_EQ(workspaces.CurrentWorkspace(), saved);

    // Without SaveOnExit nothing is saved.
    ConsoleSettings::SetSaveOnExit(false);
    // With saving on, this value stopped the closing above. That the frame now closes proves the
    // workspace save is not even tried.
    windows.documentsSaved = false;
    EXPECT_TRUE(CloseMainFrame(c));
    EXPECT_EQ(closed, 2);
}

TEST_F(FrameTest, ADroppedWorkspaceSwitchesToFileModeAndADocumentOpens)
{
    QuietWindows windows;
    CAdminWorkspaceManager workspaces(windows, true);
    // File mode is needed while team.crw is written; going back to registry mode afterwards gives
    // the drop a mode to switch.
    workspaces.SetRegistryMode(false);
    std::string error;
    ASSERT_TRUE(workspaces.SaveWorkspace(m_dir.file("team.crw"), error)) << error;
    workspaces.SetRegistryMode(true);

    std::vector<std::string> documents, reports;
    DroppedFiles target{&workspaces, [&](const std::string& p) { documents.push_back(p); },
                        [&](const std::string& m) { reports.push_back(m); }};
    // The ending decides the way: .crv goes to the document callback, .crw to the workspaces. The
    // last file does not exist; it is reported once, and its failure leaves team.crw as the
    // current workspace.
    OpenDroppedFiles(target, {m_dir.file("net.crv"), m_dir.file("team.crw"), m_dir.file("gone.crw")});
    EXPECT_EQ(documents, std::vector<std::string>{m_dir.file("net.crv")});
    EXPECT_FALSE(workspaces.IsRegistryMode());
    // The switch reaches the stored settings too, and not just the running manager.
    EXPECT_FALSE(ConsoleSettings::RegistryMode());
    EXPECT_EQ(workspaces.CurrentWorkspace(), m_dir.file("team.crw"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("gone.crw"), std::string::npos);
}

} // namespace

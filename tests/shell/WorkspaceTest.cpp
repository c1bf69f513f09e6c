// Workspaces in a real registry hive and in real .crw files: the windows and settings
// come back as they were saved in both modes, the value map keeps its keys, a bad file
// is refused with a reason and changes nothing, a bad .crw on the command line gives an
// error and the mode back, and the default file lies in the user's data folder.
#include "document/ConsoleSettings.h"
#include "sheet/SheetPositions.h"
#include "shell/frame/BarLayout.h"
#include "shell/frame/FullScreenState.h"
#include "shell/workspace/AdminWorkspaceManager.h"
#include "shell/workspace/StartupWorkspace.h"
#include "shell/workspace/WorkspaceOptionsTab.h"
#include "shell/workspace/WorkspaceStore.h"

#include "platform/ArchiveFile.h"
#include "platform/Registry.h"
#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace {

using corvane::test::IsolatedTest;

// The program's windows as plain data.
class FakeWindows : public WorkspaceWindows {
public:
    bool HasMainWindow() const override { return true; }
    bool IsWorkbookFrame() const override { return true; }
    bool GetWorkbookMode() const override { return workbook; }
    void SetWorkbookMode(bool on) override { workbook = on; }
    bool GetShowTabIcons() const override { return icons; }
    void SetShowTabIcons(bool on) override { icons = on; }
    WindowPlacement GetPlacement() const override { return placement; }
    void SetPlacement(const WindowPlacement& p) override { placement = p; }
    std::string GetBarLayout() const override { return bars; }
    void SetBarLayout(const std::string& layout) override { bars = layout; }
    void SaveScreenMode(WorkspaceNode& node) override { fullScreen.Save(node); }
    // The bars field goes into Load as it stands at this moment, and the result is kept in
    // goFullScreen, so a test can tell "go back to full screen" from "stay as you are".
    void LoadScreenMode(const WorkspaceNode& node) override { goFullScreen = fullScreen.Load(node, bars); }
    std::vector<ChildFrameRecord> GetChildFrames() const override { return frames; }
    void CloseChildFrames() override
    {
        // The count goes up even when there was nothing to clear, so a test can show that a
        // refused workspace never got as far as closing windows.
        frames.clear();
        ++closed;
    }
    bool OpenChildFrame(const ChildFrameRecord& record) override
    {
        // The path is noted before the check for missing documents, so tried counts failed
        // attempts as well, while frames holds just the windows that opened.
        tried.push_back(record.documentPath);
        if (missing.count(record.documentPath))
            return false;
        frames.push_back(record);
        // The address has to be sampled here, while the window is being opened, because it is
        // expected to be empty again once OpenWorkspace returns. Tests that leave manager null
        // record an empty string.
        pendingSeen.push_back(manager ? manager->PendingServerAddress() : "");
        return true;
    }
    // The fake has a single sheet, filed under one fixed document path. Storing and moving back
    // both go through the shared SheetPositions(), so the position travels with a workspace only
    // if the manager saves and restores that map.
    void StoreSheetPositions() override { SheetPositions()["/docs/a.crv"] = sheet; }
    void MoveSheetsToStoredPositions() override { sheet = SheetPositions()["/docs/a.crv"]; }
    bool SaveAllModified() override { return allowSave; }
    void NotifyWorkspaceLoaded() override { events.push_back("loaded"); }
    void NotifyWorkspaceSaving() override
    {
        events.push_back("saving");
        // Plays a view that writes its column width when it hears of the save. The value reaches
        // the workspace only if the manager sends this notice before it writes its value map out.
        if (manager)
            manager->WriteInt("Main View Options\\Columns\\Width", 120);
    }
    void AfterWorkspaceOpened() override { events.push_back("opened"); }

    bool workbook = true;
    bool icons = false;
    WindowPlacement placement;
    std::string bars = "layout-normal";
    CFullScreenState fullScreen;
    bool goFullScreen = false;
    std::vector<ChildFrameRecord> frames;
    SheetPosition sheet{-1200, -40};
    bool allowSave = true;
    int closed = 0;
    std::vector<std::string> events;
    std::vector<std::string> pendingSeen;
    std::set<std::string> missing; // documents that are not there
    std::vector<std::string> tried;
    CAdminWorkspaceManager* manager = nullptr;
};

// Builds an 800 by 600 window from its top left corner. Placement(-30, 20, 3) runs from -30,20 to
// 770,620 with show command 3.
WindowPlacement Placement(int32_t left, int32_t top, uint32_t show = 1)
{
    WindowPlacement p;
    p.showCmd = show;
    p.left = left;
    p.top = top;
    p.right = left + 800;
    p.bottom = top + 600;
    return p;
}

class WorkspaceTest : public IsolatedTest {
protected:
    // The sheet positions are shared by the whole process, so what an earlier test stored is
    // cleared before each one.
    WorkspaceTest() { SheetPositions().clear(); }

    // A frame with windows open, a full-screen mode that was entered, and settings.
    void Arrange(FakeWindows& w, CAdminWorkspaceManager& m)
    {
        // With the manager known, the fake can write its value during the save and sample the
        // pending server address while frames open.
        w.manager = &m;
        w.placement = Placement(-30, 20, 3);
        // Three kinds of record: a view without a document, a server view with its address, and a
        // server view whose address is empty. The first two are expected back after a save and an
        // open, the third is not.
        w.frames = {
            {"Main View", "", false, "", Placement(0, 0), false},
            {"Login Status", "/docs/a.crv", true, "127.0.0.2", Placement(10, 10), true},
            {"System Logging", "/docs/a.crv", true, "", Placement(20, 20), false}, // lost its server
        };
        // Enter keeps the normal placement and layout inside fullScreen. The bars are then
        // switched to another layout, so the save has two layouts to keep apart: the one showing
        // now and the one to return to on leaving.
        w.fullScreen.Enter(Placement(5, 6), "layout-normal");
        w.bars = "layout-full";
        // The names cover a number below a node, a string whose node and value names contain
        // spaces, and a value with no backslash, which belongs to the root.
        m.WriteInt("P2P Call Setting\\Bandwidth", 384);
        m.WriteString("ISDN RCI Setting\\Last Number", "0049 30 1234");
        m.WriteString("Top", "level");
    }
};

TEST_F(WorkspaceTest, ValueMapReadsItsDefaultsUntilWritten)
{
    FakeWindows w;
    CAdminWorkspaceManager m(w, true);
    // Starting at 7 shows that a failed read really puts the default 3 into v and does not just
    // leave it alone.
    int32_t v = 7;
    EXPECT_FALSE(m.ReadInt("Never\\Written", v, 3));
    EXPECT_EQ(v, 3);
    // Once written, -5 wins over the default 3, and the sign survives.
    m.WriteInt("Never\\Written", -5);
    EXPECT_TRUE(m.ReadInt("Never\\Written", v, 3));
    EXPECT_EQ(v, -5);
    std::string text;
    EXPECT_FALSE(m.ReadString("Text", text, "default"));
    EXPECT_EQ(text, "default");
    // A value written as a number can be read as a string: 12 comes back as the text "12", and the
    // return value is true because the entry exists.
    m.WriteInt("Text", 12);
    EXPECT_TRUE(m.ReadString("Text", text, ""));
    EXPECT_EQ(text, "12");
}

TEST_F(WorkspaceTest, WindowsAndSettingsComeBackInBothModes)
{
    for (bool registry : {true, false}) {
        SCOPED_TRACE(registry ? "registry" : "file");
        SheetPositions().clear();
        // In registry mode a workspace goes by a plain name, in file mode by the path of its file.
        const std::string name = registry ? "Evening Shift" : m_dir.file("evening.crw");
        {
            // The saving manager and its windows end with this block, so what the second pair
            // shows later can't have been left over in their members.
            FakeWindows w;
            CAdminWorkspaceManager m(w, registry);
            Arrange(w, m);
            std::string error;
            ASSERT_TRUE(m.SaveWorkspace(name, error)) << error;
            EXPECT_EQ(m.CurrentWorkspace(), name);
            // Comparing the whole list shows that a save sends its notice once and raises none of
            // the events that belong to opening.
            EXPECT_EQ(w.events, std::vector<std::string>{"saving"});
        }
        // Without this second clear the position stored during the save would still be in memory,
        // and the sheet would come back even if the workspace had lost it.
        SheetPositions().clear();
        FakeWindows w;
        CAdminWorkspaceManager m(w, registry);
        w.manager = &m;
        // This window is open before the workspace is and is not part of it. The count of two
        // frames below holds only if opening closes it first.
        w.frames = {{"Node Status", "", false, "", {}, false}};
        m.WriteString("Kept", "from before");
        std::string error;
        ASSERT_TRUE(m.OpenWorkspace(name, error)) << error;

        EXPECT_EQ(w.placement, Placement(-30, 20, 3));
        EXPECT_EQ(w.bars, "layout-full");
        EXPECT_TRUE(w.workbook);
        EXPECT_FALSE(w.icons);
        ASSERT_EQ(w.frames.size(), 2u) << "the frame without a server is not saved";
        EXPECT_EQ(w.frames[0], (ChildFrameRecord{"Main View", "", false, "", Placement(0, 0), false}));
        EXPECT_EQ(w.frames[1], (ChildFrameRecord{"Login Status", "/docs/a.crv", true, "127.0.0.2", Placement(10, 10), true}));
        // One entry per opened frame, in order: the main view has no server and sees an empty
        // address, the login view sees its own. The line after checks that the address does not
        // linger for windows opened later.
        EXPECT_EQ(w.pendingSeen, (std::vector<std::string>{"", "127.0.0.2"}));
        EXPECT_EQ(m.PendingServerAddress(), "");
        EXPECT_EQ(w.sheet, (SheetPosition{-1200, -40})) << "a corner left of and above the screen";
        // Saved in full-screen mode: back to it, with the normal placement kept for leaving.
        EXPECT_TRUE(w.goFullScreen);
        // This is the placement given to Enter, not the -30,20 one of the window itself. The two
        // are saved separately and must not be mixed up.
        EXPECT_EQ(w.fullScreen.NormalPlacement(), Placement(5, 6));
        EXPECT_EQ(w.fullScreen.NormalLayout(), "layout-normal");

        int32_t bandwidth = 0;
        std::string number, kept, top;
        EXPECT_TRUE(m.ReadInt("P2P Call Setting\\Bandwidth", bandwidth, 0));
        EXPECT_EQ(bandwidth, 384);
        EXPECT_TRUE(m.ReadString("ISDN RCI Setting\\Last Number", number, ""));
        EXPECT_EQ(number, "0049 30 1234");
        EXPECT_TRUE(m.ReadInt("Main View Options\\Columns\\Width", bandwidth, 0)) << "put in by a view while saving";
        EXPECT_TRUE(m.ReadString("Top", top, ""));
        EXPECT_TRUE(m.ReadString("Kept", kept, "")) << "entries not in the workspace stay";
        // Views hear that the values are loaded before the step that follows a finished open.
        EXPECT_EQ(w.events, (std::vector<std::string>{"loaded", "opened"}));
        // The name was both saved and opened but is listed once. In the file pass the list must
        // also be free of the name used in the registry pass.
        EXPECT_EQ(m.RecentWorkspaces(), std::vector<std::string>{name});
    }
    // The registry mode keeps the tree under the profile: A\B is value B of node A.
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open(platform::Hive::CurrentUser,
                                          ConsoleSettings::RegistryBase() +
                                              "\\Workspaces\\Saved\\Evening Shift\\Customize Properties\\P2P Call Setting",
                                          platform::RegAccess::Read, key),
              platform::REG_OK);
    std::string bandwidth;
    EXPECT_EQ(key.QueryString("Bandwidth", bandwidth), platform::REG_OK);
    // The setting was written with WriteInt, but in the registry it is held as text, so it is
    // queried as a string.
    EXPECT_EQ(bandwidth, "384");
}

TEST_F(WorkspaceTest, AWorkspaceFileIsOursOwnerOnlyAndReadable)
{
    FakeWindows w;
    CAdminWorkspaceManager m(w, false);
    Arrange(w, m);
    const std::string path = m_dir.file("day.crw");
    std::string error;
    ASSERT_TRUE(m.SaveWorkspace(path, error)) << error;
    std::ifstream in(path);
    std::string header, comment, blank, root;
    std::getline(in, header);
    std::getline(in, comment);
    // The third line is read just to step over it to the root node; its content is not compared.
    std::getline(in, blank);
    std::getline(in, root);
    EXPECT_EQ(header, "Windows Registry Editor Version 5.00");
    EXPECT_EQ(comment, "; Corvane workspace");
    EXPECT_EQ(root, "[WORKSPACE]");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode. What is left must be 0600: read and write for
    // the owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Saving again replaces it; the recent list keeps one entry per workspace, newest first.
    ASSERT_TRUE(m.SaveWorkspace(m_dir.file("night.crw"), error));
    // The saves run day, night, day. The third moves day.crw back to the front instead of adding a
    // second entry, so the list is day, night.
    ASSERT_TRUE(m.SaveWorkspace(path, error));
    EXPECT_EQ(m.RecentWorkspaces(), (std::vector<std::string>{path, m_dir.file("night.crw")}));
}

TEST_F(WorkspaceTest, ABadWorkspaceIsRefusedWithAReasonAndChangesNothing)
{
    // A correct header, so that the cases built on it get past the first line and are refused for
    // what follows it.
    const std::string hive = "Windows Registry Editor Version 5.00\n\n";
    // Each case breaks one thing. The "not text" string gives its length of 10 because it starts
    // with a zero byte, and without the length it would be empty. The "cut off" text ends right
    // after the version value, without the line end that a complete file has.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not text", std::string("\x00\x01\x02garbage", 10)},
        {"another root", hive + "[HKEY_CURRENT_USER]\n\"Corvane Workspace\"=dword:00000001\n"},
        {"no version", hive + "[WORKSPACE]\n"},
        {"a newer version", hive + "[WORKSPACE]\n\"Corvane Workspace\"=dword:00000002\n"},
        {"cut off", hive + "[WORKSPACE]\n\"Corvane Workspace\"=dword:00000001"},
    };
    FakeWindows w;
    // One open window, so that a refused workspace has something it could wrongly close.
    w.frames = {{"Main View", "", false, "", {}, false}};
    CAdminWorkspaceManager m(w, false);
    for (const auto& c : cases) {
        const std::string path = m_dir.file("bad.crw");
        // Each round overwrites the same file with the exact bytes of its case.
        ASSERT_TRUE(platform::WriteDocumentFile(path, std::vector<uint8_t>(c.text.begin(), c.text.end())));
        std::string error;
        EXPECT_FALSE(m.OpenWorkspace(path, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_FALSE(m.OpenWorkspace(m_dir.file("missing.crw"), error));
    EXPECT_NE(error.find("missing.crw"), std::string::npos) << error;
    // A FIFO is refused at once instead of waiting for a writer.
    ASSERT_EQ(mkfifo(m_dir.file("pipe.crw").c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until some process opens it for writing. No one
    // does so here, so a plain open would hang the test.
    EXPECT_FALSE(m.OpenWorkspace(m_dir.file("pipe.crw"), error));
    EXPECT_NE(error.find("pipe.crw"), std::string::npos) << error;
    // A registry manager on the same windows, so the checks at the end cover both modes at once.
    CAdminWorkspaceManager r(w, true);
    // A name that was never saved, one with a backslash, which separates keys in the registry, and
    // an empty one.
    for (const char* name : {"Nobody Saved This", "a\\b", ""})
        EXPECT_FALSE(r.OpenWorkspace(name, error)) << name;
    // The unsaved name is left out here because saving under a new name is the normal case. The
    // other two can't name a single registry key.
    for (const char* name : {"a\\b", ""}) {
        EXPECT_FALSE(r.SaveWorkspace(name, error)) << name;
        EXPECT_FALSE(error.empty());
    }
    // The same fake served every attempt above, so one closed window, one changed frame or one
    // notice from either manager would show here.
    EXPECT_EQ(w.closed, 0);
    EXPECT_EQ(w.frames.size(), 1u);
    EXPECT_TRUE(w.events.empty());
}

// A workspace whose documents are gone opens the rest and names the missing ones in one
// box, each once however many windows it had.
TEST_F(WorkspaceTest, MissingDocumentsAreReportedInOneBox)
{
    const std::string name = m_dir.file("many.crw");
    {
        FakeWindows w;
        CAdminWorkspaceManager m(w, false);
        // One document that will still be there, followed by 67 that won't, each with two windows:
        // 135 records in the workspace.
        w.frames.push_back({"Main View", "/docs/here.crv", false, "", {}, true});
        for (int i = 0; i < 67; ++i)
            for (const char* view : {"Main View", "Node Status"})
                w.frames.push_back({view, "/gone/doc" + std::to_string(i) + ".crv", false, "", {}, false});
        std::string error;
        ASSERT_TRUE(m.SaveWorkspace(name, error)) << error;
    }
    FakeWindows w;
    // Only the opening side is told that the documents are gone. The save above ran with none
    // missing, so every record went into the file.
    for (int i = 0; i < 67; ++i)
        w.missing.insert("/gone/doc" + std::to_string(i) + ".crv");
    CAdminWorkspaceManager m(w, false);
    ScriptedMessageBox boxes;
    // From here on message boxes are recorded in boxes instead of being shown, so no one has to
    // answer them.
    SetMessageBoxHost(&boxes);
    std::string error;
    // Missing documents don't make the open fail: the result is true, and the box is the only sign
    // of them.
    EXPECT_TRUE(m.OpenWorkspace(name, error)) << error;
    // The host is taken away before the first ASSERT, which may leave the function early.
    // Otherwise the global pointer could outlive the local boxes.
    SetMessageBoxHost(nullptr);
    ASSERT_EQ(w.frames.size(), 1u);
    EXPECT_EQ(w.frames[0].documentPath, "/docs/here.crv");
    // The second window of a missing document is skipped without another try, so 134 records lead
    // to 67 attempts, plus one for the document that opens.
    EXPECT_EQ(w.tried.size(), 1u + 67u) << "one try per document";
    ASSERT_EQ(boxes.shown.size(), 1u);
    const std::string& text = boxes.shown[0].text;
    // The box lists the first ten paths, doc0 to doc9, each on its own line, and counts the rest:
    // 67 - 10 = 57.
    EXPECT_NE(text.find("/gone/doc0.crv\n"), std::string::npos) << text;
    EXPECT_NE(text.find("/gone/doc9.crv\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("/gone/doc10.crv"), std::string::npos) << text;
    EXPECT_NE(text.find("and 57 more"), std::string::npos) << text;
}

TEST_F(WorkspaceTest, CancellingTheSaveOfModifiedDocumentsSavesNothing)
{
    FakeWindows w;
    // Stands for the user pressing Cancel when asked to save the modified documents.
    w.allowSave = false;
    CAdminWorkspaceManager m(w, true);
    // The old text shows that SaveWorkspace clears the error itself. False with an empty error
    // means the user cancelled, so a caller has nothing to report.
    std::string error = "stale";
    EXPECT_FALSE(m.SaveWorkspace("Cancelled", error));
    EXPECT_TRUE(error.empty());
    // Neither the list of saved workspaces nor the current name may change after a cancel.
    EXPECT_TRUE(m.SavedWorkspaces().empty());
    EXPECT_TRUE(m.CurrentWorkspace().empty());
}

TEST_F(WorkspaceTest, TheDefaultWorkspaceFileLiesInTheUsersDataFolder)
{
    FakeWindows w;
    EXPECT_EQ(CAdminWorkspaceManager(w, true).DefaultWorkspace(), "My Workspace");
    CAdminWorkspaceManager files(w, false);
    const std::string data = m_dir.file("data");
    // In file mode the default is a full path, in registry mode just the name.
    EXPECT_EQ(files.DefaultWorkspace(), data + "/corvane/My Workspace.crw");
    struct stat st;
    ASSERT_EQ(stat((data + "/corvane").c_str(), &st), 0);
    // The folder must exist once the path has been handed out, and with mode 0700 it is open to
    // its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Without XDG_DATA_HOME: under the home folder.
    corvane::test::ScopedEnv noXdg("XDG_DATA_HOME", "relative/is/ignored");
    corvane::test::ScopedEnv home("HOME", m_dir.file("home"));
    // Only the home folder itself is made here. The levels below it, .local/share/corvane, are not
    // set up by the test.
    ASSERT_EQ(mkdir(m_dir.file("home").c_str(), 0700), 0);
    EXPECT_EQ(files.DefaultWorkspace(), m_dir.file("home") + "/.local/share/corvane/My Workspace.crw");
    // A file where the folder should be: no default, a reason.
    corvane::test::ScopedEnv blocked("XDG_DATA_HOME", m_dir.file("blocked"));
    // The temporary stream closes at the end of the statement, so the plain file is in place
    // before the folder is asked for, and no corvane folder can be made below it.
    std::ofstream(m_dir.file("blocked")) << "x";
    std::string error;
    // The error pointer is optional; the calls above do without it. An empty path is the sign of
    // failure.
    EXPECT_EQ(files.DefaultWorkspace(&error), "");
    EXPECT_FALSE(error.empty());
}

TEST_F(WorkspaceTest, StartUpOpensTheNamedFileOrTheLastWorkspaceAndReportsABadFile)
{
    FakeWindows w;
    // The manager starts in the mode the settings hold, which has to be the registry for the
    // switches below to mean anything.
    CAdminWorkspaceManager m(w, ConsoleSettings::RegistryMode());
    ASSERT_TRUE(m.IsRegistryMode());

    // A bad .crw on the command line: an error to show, the registry mode back.
    const std::string bad = m_dir.file("Broken.CRW");
    // The extension is in capitals on purpose: Broken.CRW must be taken for a workspace file too,
    // not passed over as something else.
    std::ofstream(bad) << "not a workspace";
    StartupWorkspace s = OpenStartupWorkspace(m, bad);
    EXPECT_EQ(s.outcome, StartupWorkspace::Outcome::Failed);
    EXPECT_NE(s.error.find("The workspace " + bad + " could not be opened."), std::string::npos) << s.error;
    // The mode lives in two places, the settings and the manager. Both must be back, or the next
    // start would look in the wrong one.
    EXPECT_TRUE(ConsoleSettings::RegistryMode());
    EXPECT_TRUE(m.IsRegistryMode());

    // A good one: opened in file mode, which stays.
    std::string error;
    // File mode is needed to write good.crw. Switching back afterwards makes sure that the start
    // itself has to change the mode.
    m.SetRegistryMode(false);
    ASSERT_TRUE(m.SaveWorkspace(m_dir.file("good.crw"), error)) << error;
    m.SetRegistryMode(true);
    s = OpenStartupWorkspace(m, m_dir.file("good.crw"));
    EXPECT_EQ(s.outcome, StartupWorkspace::Outcome::Opened);
    EXPECT_FALSE(ConsoleSettings::RegistryMode());
    EXPECT_FALSE(m.IsRegistryMode());

    // A document is the command line's business; no file: the last workspace, if wanted.
    EXPECT_EQ(OpenStartupWorkspace(m, m_dir.file("a.crv")).outcome, StartupWorkspace::Outcome::NotOpened);
    // An empty path means that no file was named. Loading on start has not been turned off yet, so
    // the last workspace opens; after the next line the same call opens nothing.
    EXPECT_EQ(OpenStartupWorkspace(m, "").outcome, StartupWorkspace::Outcome::Opened);
    ConsoleSettings::SetLoadOnStart(false);
    EXPECT_EQ(OpenStartupWorkspace(m, "").outcome, StartupWorkspace::Outcome::NotOpened);
}

TEST_F(WorkspaceTest, OptionsPageSetsTheBehaviourTheModeAndTheIdleLimit)
{
    ScriptedDialogHost host;
    ScopedDialogHost scope(&host);
    ScriptedMessageBox boxes;
    SetMessageBoxHost(&boxes);
    uint32_t idle = 15;
    std::vector<bool> modes;
    // The page reaches the program through three callbacks: read the idle limit, set it, and
    // switch the mode. They capture locals by reference, so those locals have to live until the
    // sheet is done.
    CWorkspaceOptionsTab page({[&] { return idle; }, [&](uint32_t v) { idle = v; },
                               [&](bool registry) { modes.push_back(registry); }});
    CPropertySheet sheet("Options");
    sheet.AddPage(&page);
    // This function is only handed over here. It plays the user while DoModal runs further down,
    // so its checks come before those that follow DoModal.
    host.ExpectSheet([&](CPropertySheet& s) {
        EXPECT_EQ(page.IsDlgButtonChecked(CWorkspaceOptionsTab::IDC_LOAD_ON_START), 1);
        EXPECT_EQ(page.GetCheckedRadioButton(CWorkspaceOptionsTab::IDC_PERSIST_FILE, CWorkspaceOptionsTab::IDC_PERSIST_REGISTRY),
                  CWorkspaceOptionsTab::IDC_PERSIST_REGISTRY);
        EXPECT_EQ(page.GetDlgItemText(CWorkspaceOptionsTab::IDC_IDLE_MINUTES), "15");
        DialogUser user(page);
        // The field drops characters that are not digits: of "-3x" just the 3 stays.
        user.Retype(CWorkspaceOptionsTab::IDC_IDLE_MINUTES, "-3x");
        EXPECT_EQ(page.GetDlgItemText(CWorkspaceOptionsTab::IDC_IDLE_MINUTES), "3") << "digits only";
        // One above the limit of 1440. OK is refused and the sheet stays open, so the same visit
        // can go on with a valid value.
        user.Retype(CWorkspaceOptionsTab::IDC_IDLE_MINUTES, "1441");
        EXPECT_FALSE(s.PressButton(PSBTN_OK)) << "outside 0..1440 the page stays";
        // Zero is the lower end of the range and is accepted.
        user.Retype(CWorkspaceOptionsTab::IDC_IDLE_MINUTES, "0");
        user.Click(CWorkspaceOptionsTab::IDC_PERSIST_FILE);
        user.Click(CWorkspaceOptionsTab::IDC_SAVE_ON_EXIT);
        EXPECT_TRUE(page.IsModified());
        EXPECT_TRUE(s.PressButton(PSBTN_OK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The one box belongs to the refused 1441; the second OK went through without a message.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(idle, 0u);
    // The limit has to arrive twice: through the callback into idle and in the stored settings.
    EXPECT_EQ(ConsoleSettings::MaxIdleDisconnectTime(), 0u);
    // The mode callback ran once, with false for file mode. The refused OK must not have called
    // it.
    EXPECT_EQ(modes, std::vector<bool>{false});
    EXPECT_FALSE(ConsoleSettings::SaveOnExit());
    // This box was not clicked, so it keeps its value while its neighbour changes.
    EXPECT_TRUE(ConsoleSettings::LoadOnStart());
    EXPECT_TRUE(host.errors.empty());
    // boxes is a local object, so the global host must not point to it after the test.
    SetMessageBoxHost(nullptr);
}

TEST(FullScreen, TheFirstTimeShowsOnlyItsToolbarThenTheCapturedLayout)
{
    CFullScreenState s;
    EXPECT_EQ(s.Enter(Placement(1, 2), "normal"), "") << "nothing captured yet";
    WindowPlacement back;
    std::string layout;
    // Leave takes the layout in use as the full-screen one to remember, and hands the normal
    // placement and layout back through its last two arguments.
    s.Leave("full", back, layout);
    EXPECT_EQ(back, Placement(1, 2));
    EXPECT_EQ(layout, "normal");
    // The second Enter returns "full", the layout captured by the Leave before it, and remembers
    // "normal2" for the way back.
    EXPECT_EQ(s.Enter(Placement(3, 4), "normal2"), "full");

    // Saved while off: the full-screen layout; loading it keeps the mode off.
    s.Leave("full2", back, layout);
    WorkspaceNode node;
    s.Save(node);
    CFullScreenState loaded;
    // Load returns whether to go into full-screen mode. It was off when saved, so the answer is
    // false, yet the layout captured last is still restored.
    EXPECT_FALSE(loaded.Load(node, "restored"));
    EXPECT_EQ(loaded.FullScreenLayout(), "full2");
    EXPECT_FALSE(CFullScreenState().Load(WorkspaceNode(), "x")) << "no mode saved: nothing";
}

} // namespace

namespace {

// A placement's values come from a file: extreme ones are refused before any arithmetic
// (the sanitizers see an overflow here), a rectangle a screen can show is taken.
TEST(WorkspacePlacement, OnlyARectangleAScreenCanShowIsTaken)
{
    // The first row is 800 by 600 and is taken. In the third, right minus left would be
    // 4294967295, more than an int32_t can hold, so the values must be checked before they are
    // subtracted.
    const struct {
        int32_t left, top, right, bottom;
        bool taken;
    } cases[] = {
        {10, 20, 810, 620, true},
        {-30, -20, 1200, 900, true},
        {INT32_MIN, 0, INT32_MAX, 600, false},
        {100, INT32_MAX, 900, INT32_MIN, false},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, false},
        {0, 0, 50, 600, false},          // too narrow
        {800, 600, 0, 0, false},         // sides the wrong way round
        {0, 0, 20000, 600, false},       // too wide
        {-40000, 0, -39000, 600, false}, // beyond the window system's coordinates
    };
    for (const auto& c : cases) {
        WindowPlacement p;
        p.left = c.left;
        p.top = c.top;
        p.right = c.right;
        p.bottom = c.bottom;
        WindowPlacement::Rect r{};
        EXPECT_EQ(p.NormalRect(r), c.taken) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
        if (c.taken) {
            // The sum is done in 64 bits so that the check itself can't overflow. For the second
            // row it is -30 + 1230 = 1200, the right side given.
            EXPECT_EQ(int64_t(r.x) + r.width, c.right);
        }
    }
}

// A bar layout is handed to the docking toolkit only when every part is one it writes.
TEST(WorkspaceBarLayout, OnlyASoundLayoutThatNamesABarIsTaken)
{
    // The bars the program has. A layout must name at least one of them to be taken.
    const std::vector<std::string> panes = {"bar1", "bar2"};
    // A complete and valid pane. The rows below append one more field to it, such as ";dir=9", so
    // that the added field is what decides the case.
    const std::string pane = "name=bar1;caption=File;state=2108156;dir=1;layer=10;row=0;pos=0;prop=100000;bestw=120;"
                             "besth=25;minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1";
    // The state flags tried below, 4096, 65536 and 262144, are single bits, and none of them is
    // set in the 2108156 of the valid pane. The bestw case is too large for a 32-bit int, whose
    // highest value is 2147483647.
    const struct {
        std::string layout;
        bool taken;
    } cases[] = {
        {"layout2|" + pane + "|dock_size(1,10,0)=27|", true},
        {"layout2|" + pane + "|name=elsewhere;state=0|", true},    // an unknown pane is passed over
        {"layout2|" + pane + "||garbage=1|", true},                 // the toolkit stops at an empty part
        {"layout2|name=gone;caption=x|", false},                    // names none of the bars
        {"layout1|" + pane + "|", false},
        {"", false},
        {"layout2|" + pane + ";colour=red|", false},                // a field the toolkit asserts on
        {"layout2|" + pane + ";dir=9|", false},
        {"layout2|" + pane + ";bestw=99999999999|", false},
        {"layout2|" + pane + ";floatx=12abc|", false},
        {"layout2|" + pane + ";state=4096|", false},                // destroyed on close
        {"layout2|" + pane + ";state=65536|", false},               // maximised
        {"layout2|" + pane + ";state=262144|", false},              // no such flag
        {"layout2|" + pane + "| dock_size(1,10,0)=27|", false},     // a pane to the toolkit
        {"layout2|" + pane + "|dock_size(1,10)=27|", false},
        {"layout2|" + pane + "|dock_size(1,10,0)=-5|", false},
        {"layout2|caption=no name;dir=1|", false},
        {"layout2|" + pane + ";noequals|", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSoundBarLayout(c.layout, panes), c.taken) << c.layout;
}

} // namespace

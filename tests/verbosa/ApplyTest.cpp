// Applying levels: what is written for each module type, and each kind of notice
// reaching its receiver (a registered window in another process, a test library), a
// missing device failing cleanly, and the operations built on them.
#include "support/VerbosaTestSupport.h"
#include "infra/Trace.h"
#include "platform/NoticeBus.h"
#include "ui/AdminMessageBox.h"
#include "verbosa/DbgLevelModel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace corvane::test;

namespace {

// Checks that a debug level put into the model ends up in the registry, in the module's record and
// with whoever must be told. A test seeds modules, builds a CDbgLevelModel that reads them,
// applies levels and looks at the traces left. Library notices are counted as lines in a log file,
// window notices by the model's broadcast count or by a receiver, in this process or in a child
// console. Modules have to be seeded before the model that should list them is built. Message
// boxes go to a scripted host, so questions get prepared answers and unexpected boxes show up.
class DbgApplyTest : public IsolatedTest {
protected:
    // The log path is built from m_dir, which belongs to the base class and so exists before these
    // members are initialized.
    DbgApplyTest()
        : m_modules("TARN_MODULE_DIR", TestModuleDir()), m_log("VERBOSA_TEST_MODULE_LOG", m_dir.file("module.log"))
    {
        m_previousBox = GetMessageBoxHost();
        SetMessageBoxHost(&m_boxes);
    }
    // The body of a destructor runs before the members are destroyed, so the previous host is back
    // while m_boxes still exists.
    ~DbgApplyTest() override { SetMessageBoxHost(m_previousBox); }

    // One line in the log is one call, counted over the whole test. With no log file the stream
    // yields no lines and the result is 0.
    int LibraryCalls() const
    {
        std::ifstream in(m_dir.file("module.log"));
        int lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        return lines;
    }

    ScopedEnv m_modules;
    ScopedEnv m_log;
    ScriptedMessageBox m_boxes;
    MessageBoxHost* m_previousBox = nullptr;
};

} // namespace

TEST_F(DbgApplyTest, EachTypeWritesAndNotifiesAsItsNoticeSays)
{
    struct Case {
        uint32_t type;
        const char* container;
        bool written;
        int broadcasts; // a window notice to the one built-in entry, which is not running
        // What this row adds to the log, not the total so far.
        int libraryCalls;
    } cases[] = {
        {1, "App", true, 1, 0},
        {2, "verbosa_testmodule", true, 0, 1},
        {3, "Lib", true, 1, 0},
        {4, "Drv", true, 0, 0},
        {5, "verbosa_testmodule", true, 0, 1},
        {6, "verbosa-no-such-device", true, 0, 0},
        {7, "verbosa-no-such-device", true, 0, 0},
        {8, "verbosa-no-such-device", true, 0, 0},
    };
    // Several rows share a container, types 2 and 5 for example, so the name "T" plus the type is
    // what tells the modules apart. The braces hold type, level and monitoring levels.
    for (const Case& c : cases)
        SeedModule("user", c.container, std::string("T").append(std::to_string(c.type)), {c.type, 0, {}});
    // Left without values, this module is read as type 0.
    SeedModule("user", "NoType", "T0", {});
    CDbgLevelModel model;

    int calls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        CDbgModuleInfo* m =
            model.FindModule(DBG_MODE_USER, std::string("T").append(std::to_string(c.type)), c.container);
        ASSERT_NE(m, nullptr);
        // The count runs on over the model's life, so only the difference belongs to this row.
        const int broadcastsBefore = model.BroadcastCount();
        EXPECT_TRUE(model.ApplyLevel(m, 5));
        EXPECT_EQ(ReadDword(m->GetKeyPath(), "DebugLevel"), 5u);
        EXPECT_EQ(m->GetLevel(), 5);
        EXPECT_EQ(model.BroadcastCount() - broadcastsBefore, c.broadcasts);
        // The log also grows from row to row, so it is compared with a running sum: 1 after type
        // 2, still 1 after 3 and 4, and 2 after type 5.
        calls += c.libraryCalls;
        EXPECT_EQ(LibraryCalls(), calls);
    }
    EXPECT_TRUE(m_boxes.shown.empty()) << "a missing device shows nothing";

    // Type 0: nothing written, nothing sent, the record still takes the level.
    CDbgModuleInfo* none = model.FindModule(DBG_MODE_USER, "T0", "NoType");
    const int broadcastsBefore = model.BroadcastCount();
    EXPECT_TRUE(model.ApplyLevel(none, 4));
    EXPECT_FALSE(ReadDword(none->GetKeyPath(), "DebugLevel").has_value());
    EXPECT_EQ(none->GetLevel(), 4);
    EXPECT_EQ(model.BroadcastCount(), broadcastsBefore);
    // No module at all counts as nothing to do, not as a failure.
    EXPECT_TRUE(model.ApplyLevel(nullptr, 3));
}

TEST_F(DbgApplyTest, FailedWriteKeepsTheOldLevelAndSendsNothing)
{
    // Type 2 would call the library after a successful write, so an empty log later shows that the
    // failure stopped the notice.
    SeedModule("user", "verbosa_testmodule", "M", {2, 2, {}});
    CDbgLevelModel model;
    CDbgModuleInfo* m = model.FindModule(DBG_MODE_USER, "M", "verbosa_testmodule");
    platform::RegistryKey container;
    ASSERT_EQ(platform::RegistryKey::Open(platform::Hive::LocalMachine, "SOFTWARE\\ZWQ\\debug\\user\\verbosa_testmodule",
                                          platform::RegAccess::ReadWrite, container),
              platform::REG_OK);
    // The key is removed behind the model's back. The record read earlier still points to it, and
    // that makes the next write fail.
    ASSERT_EQ(container.DeleteSubKeyTree("M"), platform::REG_OK);
    EXPECT_FALSE(model.ApplyLevel(m, 7));
    EXPECT_EQ(m->GetLevel(), 2);
    EXPECT_EQ(LibraryCalls(), 0);
    // One module that cannot be written is enough for the whole mode to report failure.
    EXPECT_FALSE(model.ApplyToMode(DBG_MODE_USER, 7));
}

TEST_F(DbgApplyTest, LibraryAndDeviceNamesAreNeverPaths)
{
    SeedModule("user", "App", "M", {2, 0, {}});
    CDbgLevelModel model;
    CDbgModuleInfo* m = model.FindModule(DBG_MODE_USER, "M", "App");
    for (const char* name : {"../tests/modules/verbosa_testmodule", "..", "a\\b", "/dev/null", "null"}) {
        // Only the record in memory changes. Both notices read the container name from it when
        // called, so one module serves for all the names.
        m->SetContainer(name);
        EXPECT_FALSE(model.NotifyDll(m)) << name;
        EXPECT_FALSE(model.NotifyDriver(m)) << name << ": only character devices under /dev with a plain name";
    }
    EXPECT_EQ(LibraryCalls(), 0);
    // The plain name of the same library does work, so the zero above comes from the names and not
    // from a library that cannot be loaded.
    m->SetContainer("verbosa_testmodule");
    EXPECT_TRUE(model.NotifyDll(m));
    EXPECT_EQ(LibraryCalls(), 1);
}

TEST_F(DbgApplyTest, SpecialLibraryIsNotifiedOnlyWhileItsHostRuns)
{
    SeedModule("user", "verbosa_testmodule", "M", {2, 0, {}});
    VerbosaConfig config;
    config.specialLibrary = "verbosa_testmodule";
    // Pairs of window class and window name. One running host is enough: only the second pair is
    // registered below.
    config.specialHosts = {{"HostClass", "NONE"}, {"Other", "Host Window"}};
    CDbgLevelModel model(config);
    CDbgModuleInfo* m = model.Modules(DBG_MODE_USER)[0];
    // Success even though the library is not told: the level is stored, and a host that is not
    // running is no error.
    EXPECT_TRUE(model.ApplyLevel(m, 1));
    EXPECT_EQ(LibraryCalls(), 0);
    platform::NoticeReceiver host;
    ASSERT_TRUE(host.Register("Other", "Host Window"));
    EXPECT_TRUE(model.ApplyLevel(m, 2));
    EXPECT_EQ(LibraryCalls(), 1);
}

TEST_F(DbgApplyTest, WindowNoticeReachesARegisteredWindowInAnotherProcess)
{
    SeedModule("user", "Corvane", "Network", {1, 0, {}});
    ConsoleChild console(m_dir.file("trace.txt"));
    ASSERT_TRUE(console.Started());
    // The child has to say it is ready before the level is applied, or the notice could be sent
    // before its window is registered.
    ASSERT_TRUE(console.WaitFor("ready"));
    CDbgLevelModel model;
    EXPECT_TRUE(model.ApplyToNamed(DBG_MODE_USER, 3, "Network", "Corvane"));
    EXPECT_EQ(model.BroadcastCount(), 0) << "the listed window was found";
    EXPECT_TRUE(console.Updated());
}

TEST_F(DbgApplyTest, ListedWindowThatIsNotRunningGetsOneBroadcastAndOthersAreServed)
{
    SeedContainer("user", "Absent", "AbsentClass", "NONE");
    // A container with neither class nor window name causes no broadcast, which is why the count
    // below is 1 and not 2.
    SeedContainer("user", "Skipped", "NONE", "NONE");
    SeedModule("user", "Absent", "M", {1, 0, {}});
    platform::NoticeReceiver other; // a window the list does not name
    ASSERT_TRUE(other.Register("DBGModule_WClass", "DERODSomething"));
    ConsoleChild console(m_dir.file("trace.txt"));
    ASSERT_TRUE(console.WaitFor("ready"));
    CDbgLevelModel model;
    EXPECT_TRUE(model.ApplyToCurrent(DBG_MODE_USER, 1)); // no current module: nothing happens
    EXPECT_EQ(model.BroadcastCount(), 0);
    EXPECT_TRUE(model.ApplyToNamed(DBG_MODE_USER, 2, "M", "Absent"));
    EXPECT_EQ(model.BroadcastCount(), 1);
    EXPECT_TRUE(console.Updated()) << "the console's entry is still served";
    platform::Notice n;
    // This window is on no list, so the notice can have reached it only through the broadcast made
    // for "Absent".
    EXPECT_TRUE(other.Receive(n));
    EXPECT_EQ(n.message, CDbgLevelModel::ZR_DBG_MSG_GET_REGISTRY_LEVEL);
}

TEST_F(DbgApplyTest, ColumnsMonitoringLevelsAndTechSupportLevel)
{
    // The four numbers are the levels for monitoring columns 0 to 3, one set for each module.
    SeedModule("krnl", "K", "A", {4, 0, "1 2 3 4"});
    SeedModule("user", "U", "B", {4, 0, "5 6 7 8"});
    CDbgLevelModel model;
    CDbgModuleInfo* a = model.Modules(DBG_MODE_KERNEL)[0];
    CDbgModuleInfo* b = model.Modules(DBG_MODE_USER)[0];

    // Column 2 is the third number, 3 of "1 2 3 4" and 7 of "5 6 7 8", and it is applied in both
    // modes at once.
    EXPECT_TRUE(model.ApplyMonLevel(2));
    EXPECT_EQ(a->GetLevel(), 3);
    EXPECT_EQ(b->GetLevel(), 7);
    EXPECT_EQ(ReadDword(b->GetKeyPath(), "DebugLevel"), 7u);
    EXPECT_FALSE(model.ApplyMonLevel(4)) << "no such column";
    EXPECT_EQ(b->GetLevel(), 7);

    // Changes the record alone; ApplyColumn then stores the whole row along with the new level, so
    // "5 6 7 8" becomes "2 6 7 8".
    b->SetMonLevel(0, 2);
    EXPECT_TRUE(model.ApplyColumn(b, 0));
    EXPECT_EQ(b->GetLevel(), 2);
    EXPECT_EQ(ReadString(b->GetKeyPath(), "MonLevel"), "2 6 7 8");

    // "Last" is stored only where the key exists; then every module follows.
    model.SetTechSupportLevelValue(1);
    // The refusal must come before any module is touched: a keeps the 3 it got from column 2.
    EXPECT_FALSE(model.SetTechSupportLevel());
    EXPECT_EQ(a->GetLevel(), 3);
    WriteString(kVerbosaTechKey, "Last", "0");
    // With the key present the value 1 is stored and column 1 applied, which gives 2 for a and 6
    // for b.
    EXPECT_TRUE(model.SetTechSupportLevel());
    EXPECT_EQ(ReadString(kVerbosaTechKey, "Last"), "1");
    EXPECT_EQ(a->GetLevel(), 2);
    EXPECT_EQ(b->GetLevel(), 6);
}

TEST_F(DbgApplyTest, OnAFreshProfileTheProgramsRegisterTheirKeysSoEveryLevelCanBeStored)
{
    {
        // Lives in its own block because it read the registry before the keys existed; the model
        // used later is built after they are registered.
        CDbgLevelModel bare;
        EXPECT_EQ(bare.GetModuleCount(DBG_MODE_USER), 0);
        bare.SetTechSupportLevelValue(2);
        EXPECT_FALSE(bare.SetTechSupportLevel()) << "nothing to store the level in yet";
    }
    // What the console and the utility do at start.
    EXPECT_EQ(dbg_RegisterModules(), int(DBG_MODULE_COUNT));
    EXPECT_TRUE(CDbgLevelModel::RegisterSettings());

    CDbgLevelModel model;
    std::vector<std::string> shown;
    for (const CDbgModuleInfo* m : model.Modules(DBG_MODE_USER))
        shown.push_back(m->GetDisplayText());
    // The order is checked as well as the names, and it is not alphabetical: DBOut comes before
    // DBIn.
    EXPECT_EQ(shown, (std::vector<std::string>{"EXE: Corvane - Corvane", "EXE: Corvane - Main", "EXE: Corvane - MainView",
                                               "EXE: Corvane - Monitoring", "EXE: Corvane - DBOut", "EXE: Corvane - DBIn",
                                               "EXE: Corvane - Network", "EXE: Corvane - RCI"}));
    EXPECT_TRUE(model.ApplyToNamed(DBG_MODE_USER, 5, "Network", "Corvane"));
    EXPECT_EQ(ReadDword("SOFTWARE\\ZWQ\\Debug\\user\\Corvane\\Network", "DebugLevel"), 5u);
    model.SetTechSupportLevelValue(2);
    EXPECT_TRUE(model.SetTechSupportLevel());
    // Tech support level 2 picks the third number of the row, counted from 0.
    EXPECT_EQ(model.FindModule(DBG_MODE_USER, "RCI", "Corvane")->GetLevel(), 3) << "DETAILED of \"0 1 3 6\"";
    EXPECT_TRUE(m_boxes.shown.empty());

    // A second start keeps what was chosen.
    ASSERT_TRUE(model.ApplyToNamed(DBG_MODE_USER, 7, "Network", "Corvane"));
    // The result is the number of modules newly registered: all of them on the first start, none
    // on the second.
    EXPECT_EQ(dbg_RegisterModules(), 0);
    EXPECT_TRUE(CDbgLevelModel::RegisterSettings());
    // Registering again must not put a default over the 7 chosen just before.
    EXPECT_EQ(ReadDword("SOFTWARE\\ZWQ\\Debug\\user\\Corvane\\Network", "DebugLevel"), 7u);
    EXPECT_EQ(ReadString(kVerbosaTechKey, "Last"), "2");
}

TEST_F(DbgApplyTest, GetStatusDropsAndRestoresOnlyForWindowsNamingTheContainerInside)
{
    // "Srv" begins at the sixth character of this window name, so it lies inside it; "Host"
    // appears nowhere in it.
    SeedContainer("user", "Host", "HostClass", "Main Srv window");
    SeedModule("user", "Srv", "M", {4, 5, {}});
    SeedModule("user", "Host", "N", {4, 3, {}});
    CDbgLevelModel model;
    // Without a current module there is nothing to reapply, and unlike ApplyToCurrent this reports
    // false.
    EXPECT_FALSE(model.ReapplyNamedModules(DBG_MODE_USER)) << "no current module";
    EXPECT_FALSE(model.ReapplyNamedModules(DBG_MODE_KERNEL));

    CDbgModuleInfo* srv = model.FindModule(DBG_MODE_USER, "M", "Srv");
    model.SetCurrentModule(DBG_MODE_USER, srv);
    // Written past the model, so the record still holds 5. Finding 5 in the registry afterwards
    // proves that the level was stored again.
    WriteDword(srv->GetKeyPath(), "DebugLevel", 9); // shows whether it was written again
    EXPECT_TRUE(model.ReapplyNamedModules(DBG_MODE_USER));
    EXPECT_EQ(ReadDword(srv->GetKeyPath(), "DebugLevel"), 5u);
    EXPECT_EQ(srv->GetLevel(), 5);

    // "Host" starts the window name of no entry after the first character: nothing happens.
    CDbgModuleInfo* host = model.FindModule(DBG_MODE_USER, "N", "Host");
    model.SetCurrentModule(DBG_MODE_USER, host);
    WriteDword(host->GetKeyPath(), "DebugLevel", 9);
    // Finding no matching window is still a success, and the 9 left in the registry shows that
    // nothing was written.
    EXPECT_TRUE(model.ReapplyNamedModules(DBG_MODE_USER));
    EXPECT_EQ(ReadDword(host->GetKeyPath(), "DebugLevel"), 9u);
}

TEST_F(DbgApplyTest, ToggleModeAsksAndStoresThePageSet)
{
    CDbgLevelModel model;
    // Answers are used up in the order given: the first question is declined, the next two are
    // accepted.
    m_boxes.Answer(IDNO);
    m_boxes.Answer(IDYES);
    m_boxes.Answer(IDYES);
    EXPECT_FALSE(model.ToggleMode());
    EXPECT_EQ(model.GetPageSet(), 1);
    // Declining leaves the registry without a value; page set 1 is what the model starts with when
    // none is stored.
    EXPECT_FALSE(ReadDword(kVerbosaKey, "param_pages").has_value());
    EXPECT_TRUE(model.ToggleMode());
    EXPECT_EQ(model.GetPageSet(), 6);
    EXPECT_EQ(ReadDword(kVerbosaKey, "param_pages"), 6u);
    // The same call switches back, so two accepted questions lead from 1 to 6 and to 1 again.
    EXPECT_TRUE(model.ToggleMode());
    EXPECT_EQ(model.GetPageSet(), 1);
    ASSERT_EQ(m_boxes.shown.size(), 3u);
    // The question names the mode to be entered, not the current one: DEVELOPER is asked from page
    // set 1, TECH SUPPORT from 6.
    EXPECT_NE(m_boxes.shown[0].text.find("DEVELOPER"), std::string::npos);
    EXPECT_NE(m_boxes.shown[2].text.find("TECH SUPPORT"), std::string::npos);
    EXPECT_EQ(m_boxes.shown[2].buttons, (std::vector<int32_t>{IDYES, IDNO}));
}

// The console program's start-up in this process, against the simulated kernel: the demo
// document logs in by itself, the main frame has its menus, toolbars, view-filter combo
// and status bar, a push waits while a modal window is open, a second start of the real program brings this one forward and ends,
// and the level utility's notice changes a trace level of the running console.
#include "document/ConsoleSettings.h"
#include "support/TestEnv.h"

#include "document/SelfUpgrade.h"
#include "document/wx/AdminDocument.h"
#include "document/wx/DocTemplates.h"
#include "document/wx/PlaceholderView.h"
#include "infra/Trace.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/TableCatalogue.h"
#include "mainview/wx/MainViewWindow.h"
#include "platform/NoticeBus.h"
#include "platform/Registry.h"
#include "platform/Spawn.h"
#include "res/CommandIds.h"
#include "shell/app/DemoDocument.h"
#include "shell/commands/OpenViews.h"
#include "shell/workspace/AdminWorkspaceManager.h"
#include "shell/workspace/RecentList.h"
#include "shell/wx/CorvaneApp.h"
#include "shell/wx/MainFrame.h"
#include "simkernel/SimKernel.h"
#include "ui/CommandIdMap.h"
#include "ui/ModalState.h"
#include "ui/wx/WxTestSupport.h"
#include "views/tables/wx/WxTableViewFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <cstring>

namespace {

class CorvaneAppWx : public corvane::test::IsolatedTest {
protected:
    CorvaneAppWx()
    {
        EXPECT_TRUE(StartWx());
        kernel.SetAdmin("admin", "demo-pass", 3);
        EXPECT_TRUE(kernel.Start("127.0.0.2", 0));
    }

    std::string DemoDocumentPath()
    {
        const std::string path = m_dir.file("demo.crv");
        std::string error;
        EXPECT_TRUE(WriteDemoDocument(path, {"127.0.0.2", kernel.Port(), "admin", "demo-pass"}, error)) << error;
        return path;
    }

    SimKernel kernel;
};

TEST_F(CorvaneAppWx, StartsOnTheDemoDocumentLogsInAndAnswersASecondStartAndTheLevelNotice)
{
    CCorvaneApp app;
    ASSERT_TRUE(app.InitInstance({DemoDocumentPath()}));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(app.GetDocuments().size(), 1u);
    CAdminDoc& doc = app.GetDocuments()[0]->GetCore();
    ASSERT_EQ(doc.GetServerCount(), 1u);
    CKernelData* server = doc.GetServer(0);
    ASSERT_TRUE(WaitLong([&] { return server->GetTable(tables::NodeBase::kId) && !server->IsInitialLoadPending(); }))
        << "never logged in";

    // Menus and toolbars come from the command table and the string table.
    wxMenuBar* menus = frame->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    ASSERT_GE(menus->GetMenuCount(), 3u);
    EXPECT_EQ(menus->GetMenuLabelText(0), "File");
    EXPECT_NE(menus->FindMenu("Help"), wxNOT_FOUND);
    // The document it opened is in the File menu's recent list before the menu first opens:
    // a menu that grows while it opens keeps its first size and hides Exit.
    EXPECT_TRUE(WaitLong([&] {
        wxMenuBar* shown = frame->GetMenuBar();
        const wxMenuItem* recent = shown ? shown->GetMenu(0)->FindChildItem(ToToolkitId(ID_FILE_MRU_FIRST)) : nullptr;
        return recent && recent->GetItemLabelText().Contains("demo.crv");
    })) << "the File menu lacks the recent document";
    ASSERT_NE(frame->GetViewFilterChoice(), nullptr);
    EXPECT_FALSE(frame->GetViewFilterChoice()->GetToolTipText().empty());
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_TRUE(WaitLong([&] { return frame->GetStatusBar()->GetStatusText(0) == "Ready"; }));

    // The document's main window is the tree of the managed network, the demo's nodes in it.
    auto* tree = dynamic_cast<CMainViewWindow*>(OpenViewFrame(*app.GetDocuments()[0], kMainViewName, false));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->GetControl(), nullptr);
    EXPECT_TRUE(WaitLong([&] { return tree->GetTree().GetItemCount() > 10; }));
    ASSERT_NE(app.GetSoundPlayer(), nullptr);
    EXPECT_EQ(tree->GetSoundPlayer(), app.GetSoundPlayer()) << "the tree's insert sounds go nowhere";

    // A server's table view opens as a tab bound to it, once: a second opening finds it.
    const auto tableTabs = [&] {
        size_t count = 0;
        std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
            count += dynamic_cast<WxTableViewFrame*>(w) && !w->IsBeingDeleted();
            for (wxWindow* child : w->GetChildren())
                walk(child);
        };
        walk(frame);
        return count;
    };
    ASSERT_TRUE(OpenServerView(server, "LDAP Servers"));
    EXPECT_TRUE(OpenServerView(server, "LDAP Servers"));
    EXPECT_EQ(tableTabs(), 1u);

    // A view opens in its own child frame by name; one not built yet says so; a second
    // opening finds the open one; a view made elsewhere joins through its maker.
    CWxAdminDocument& wxDoc = *app.GetDocuments()[0];
    CWxAdminView* status = OpenViewFrame(wxDoc, "Login Status");
    ASSERT_NE(status, nullptr);
    ASSERT_NE(status->GetFrame(), nullptr);
    auto* placeholder = dynamic_cast<wxStaticText*>(status->GetFrame()->FindWindow("placeholder"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetLabel(), "Login Status: this view is not built yet.");
    EXPECT_EQ(OpenViewFrame(wxDoc, "Login Status"), status);
    EXPECT_EQ(OpenViewFrame(wxDoc, "No Such View"), nullptr);
    bool made = false;
    SetViewMaker("Node Status", [&made]() -> CWxAdminView* {
        made = true;
        return new CPlaceholderView;
    });
    EXPECT_NE(OpenViewFrame(wxDoc, "Node Status"), nullptr);
    EXPECT_TRUE(made);
    SetViewMaker("Node Status", nullptr);

    // A change pushed while a modal window is open waits, and is applied once it closes.
    CBaseData* nodes = server->GetTable(tables::NodeBase::kId);
    ASSERT_NE(nodes, nullptr);
    const uint32_t last = nodes->GetRowCount() - 1;
    const int number = nodes->GetFieldIndex("Number");
    const int description = nodes->GetFieldIndex("Description");
    const std::string key(reinterpret_cast<const char*>(nodes->GetRow(last) + nodes->GetFieldOffset(number)));
    const auto describe = [&] {
        CBaseData* t = server->GetTable(tables::NodeBase::kId);
        const uint8_t* row = server->FindRecord(key.c_str(), tables::NodeBase::kId);
        if (!t || !row)
            return std::string("<none>");
        const char* text = reinterpret_cast<const char*>(row + t->GetFieldOffset(description));
        return std::string(text, strnlen(text, t->GetFieldSizeByIndex(description)));
    };
    {
        CDataSet change;
        CBaseData* t = change.AddTableSchema(*nodes);
        std::vector<uint8_t> row(nodes->GetRow(last), nodes->GetRow(last) + nodes->GetRowLength());
        std::memset(row.data() + nodes->GetFieldOffset(description), 0, nodes->GetFieldSizeByIndex(description));
        std::memcpy(row.data() + nodes->GetFieldOffset(description), "pushed", 6);
        t->AddRow(row.data(), nodes->GetKeyRow(last));
        ModalScope modal;
        ASSERT_TRUE(kernel.ApplyChange(change, DB_UPDATE));
        EXPECT_TRUE(WaitLong([&] { return server->GetConnection()->GetHeldCount() > 0; })) << "the push never came";
        EXPECT_NE(describe(), "pushed") << "applied under the modal window";
    }
    EXPECT_TRUE(WaitLong([&] { return describe() == "pushed"; })) << "not applied after the modal window closed";

    // A second start of the program finds this one, brings it forward and ends.
    frame->Show(false);
    pid_t second = 0;
    ASSERT_EQ(platform::Spawn({std::string(CORVANE_BINARY_DIR) + "/corvane"}, &second), 0);
    int exitCode = 0;
    ASSERT_EQ(platform::WaitProcess(second, &exitCode), 0);
    EXPECT_NE(exitCode, -1) << "the second start was killed";
    EXPECT_TRUE(WaitLong([&] { return frame->IsShown(); })) << "the running console did not come forward";

    // The level utility's notice re-reads the trace levels.
    {
        platform::RegistryKey key;
        ASSERT_EQ(platform::RegistryKey::Create(platform::Hive::LocalMachine, "SOFTWARE\\ZWQ\\Debug\\user\\Corvane\\RCI",
                                                platform::RegAccess::ReadWrite, key),
                  platform::REG_OK);
        ASSERT_EQ(key.SetDword("DebugLevel", 5), platform::REG_OK);
    }
    ASSERT_NE(dbg_GetModuleLevel(DBG_RCI), 5);
    ASSERT_EQ(platform::NoticeBus::PostTo(CCorvaneApp::kInstanceName, "NONE", {CDbgLevelNoticeReceiver::kLevelNotice, 0, 0}),
              platform::PostResult::Posted);
    EXPECT_TRUE(WaitLong([&] { return dbg_GetModuleLevel(DBG_RCI) == 5; }));

    // Closing, asked to save the workspace on exit, saves it and ends the link. The
    // self-upgrade's close, once its installation has started, closes the frame that way.
    ConsoleSettings::SetSaveOnExit(true);
    wxWeakRef<CMainFrame> alive(frame);
    const SelfUpgradeServices upgrade = PlatformSelfUpgradeServices();
    ASSERT_TRUE(upgrade.closeApplication);
    upgrade.closeApplication();
    EXPECT_TRUE(WaitLong([&] { return !alive; })) << "the main frame stayed";
    const auto saved = [] {
        std::vector<std::string> names = CRecentList("Workspaces\\Recent Names", "Workspace", 4).Items();
        for (const std::string& file : CRecentList("Workspaces\\Recent Files", "Workspace", 4).Items())
            names.push_back(file);
        return names;
    }();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(saved[0].find(CAdminWorkspaceManager::kDefaultName), std::string::npos) << saved[0];
    app.ExitInstance();
    EXPECT_TRUE(kernel.WaitUntil([&] { return kernel.LoggedInCount() == 0; }, std::chrono::seconds(10)));
}

} // namespace

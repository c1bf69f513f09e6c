// Opening views by name (one frame per view, per server for a server's views) and the
// saved view settings a server borrows from another.
#include "shell/commands/OpenViews.h"
#include "DocTestSupport.h"
#include "document/SelectionInfo.h"
#include "document/archive/GridParam.h"
#include "document/archive/TraceLogFilter.h"
#include "kernel/tables/RecordFields.h"
#include "res/CommandIds.h"

#include <gtest/gtest.h>

#include <set>

using namespace corvane::test;

namespace {

// Drives view opening by name and by command against a recording window layer, then reads back
// which frames were made and which were only brought forward. An opening call reaches Activate
// with a frame and server first; a false there leads to Create, which marks the pair open so that
// a repeat is activated instead. The fixture installs the recorder through SetViewWindows, a
// shared setting, so it has to be cleared before the recorder dies. Later tests add a CAdminDoc,
// because the PBX and event commands depend on its servers, their login level and their saved view
// settings.
class RecordingWindows : public ViewWindows {
public:
    bool Activate(ViewFrame frame, CKernelData* server) override
    {
        // The server pointer is part of the key and is only compared, not dereferenced, so one
        // frame on two servers counts as two windows.
        if (!open.count({frame, server}))
            return false;
        activated.push_back({frame, server});
        return true;
    }
    bool Create(const ViewKind& view, CKernelData* server) override
    {
        // Keyed by frame, not by name: two view kinds with the same ViewFrame share one entry,
        // which is how a second PBX command can find the frame already open.
        open.insert({view.frame, server});
        created.push_back(view.name);
        return true;
    }
    std::set<std::pair<ViewFrame, CKernelData*>> open;
    std::vector<std::pair<ViewFrame, CKernelData*>> activated;
    std::vector<std::string> created;
};

class OpenViewsTest : public ::testing::Test {
protected:
    // This body runs after windows is constructed, and the destructor's body before it is
    // destroyed, so the installed pointer stays valid for as long as it is installed.
    OpenViewsTest() { SetViewWindows(&windows); }
    ~OpenViewsTest() override { SetViewWindows(nullptr); }
    RecordingWindows windows;
};

TEST_F(OpenViewsTest, AViewOpensOnceAndIsBroughtBackAfterwards)
{
    auto a = DemoServer("admin");
    auto b = DemoServer("admin");
    EXPECT_FALSE(OpenView("Nothing"));
    EXPECT_FALSE(OpenView("Login Status")); // a server's view needs its server
    // The reverse fails too: a view of the document cannot be opened for a server, even a
    // logged-in one.
    EXPECT_FALSE(OpenServerView(a.get(), "Node Status"));
    EXPECT_FALSE(OpenServerView(nullptr, "Login Status"));
    EXPECT_TRUE(windows.created.empty());

    EXPECT_TRUE(OpenView("Node Status"));
    EXPECT_TRUE(OpenView("Node Status"));
    EXPECT_TRUE(OpenServerView(a.get(), "Login Status"));
    EXPECT_TRUE(OpenServerView(a.get(), "Login Status"));
    EXPECT_TRUE(OpenServerView(b.get(), "Login Status"));
    // Five calls give three creations and two activations: Node Status is made and then activated,
    // Login Status likewise on a, and b's first call makes a frame of its own.
    EXPECT_EQ((std::vector<std::string>{"Node Status", "Login Status", "Login Status"}), windows.created);
    EXPECT_EQ(2u, windows.activated.size());

    // The commands: a server's view for every item's server, the document's own always.
    SelectionInfo items;
    items.Add(NODE_KIND_SERVER, "", a.get());
    items.Add(NODE_KIND_SERVER, "", b.get());
    ASSERT_TRUE(RunViewCommand(32845, &items));
    EXPECT_TRUE(windows.open.count({ViewFrame::SystemLogging, a.get()}));
    EXPECT_TRUE(windows.open.count({ViewFrame::SystemLogging, b.get()}));
    // With no selection there is no server to open this view for, so the command reports false;
    // 32859 opens a view of the document and needs none.
    EXPECT_FALSE(RunViewCommand(32845, nullptr));
    EXPECT_TRUE(RunViewCommand(32859, nullptr));
    EXPECT_EQ("Main View", windows.created.back());
    EXPECT_FALSE(RunViewCommand(1, &items));

    SetViewWindows(nullptr); // no window layer: nothing opens
    EXPECT_FALSE(OpenView("Web Browser"));
}

TEST_F(OpenViewsTest, AServerBorrowsSavedSettingsFromTheFirstServerThatHasThem)
{
    CAdminDoc doc;
    CKernelData* first = doc.AddServer(std::make_unique<CKernelData>());
    CKernelData* second = doc.AddServer(std::make_unique<CKernelData>());
    CKernelData* third = doc.AddServer(std::make_unique<CKernelData>());
    auto layout = [](const char* name) {
        auto l = std::make_unique<CGXGridParam>();
        l->name = name;
        return l;
    };
    // The cast holds because layout() makes the entries this test stores. The text for null turns
    // a failed lookup into a readable mismatch instead of a crash.
    auto nameOf = [](CGridLayout* l) { return l ? static_cast<CGXGridParam*>(l)->name : std::string("<none>"); };
    // Only second and third get an entry, so a lookup for first has to choose between them, and
    // document order decides: second was added before third.
    second->GetGridLayouts()["System Logging"] = layout("second");
    third->GetGridLayouts()["System Logging"] = layout("third");

    EXPECT_EQ(nullptr, doc.LookupViewParam(first, "Login Status"));
    // A null server finds nothing, although two servers hold this name. third has an entry of its
    // own and gets that one, not the earlier one of second.
    EXPECT_EQ(nullptr, doc.LookupViewParam(nullptr, "System Logging"));
    EXPECT_EQ("third", nameOf(doc.LookupViewParam(third, "System Logging")));

    CGridLayout* borrowed = doc.LookupViewParam(first, "System Logging");
    ASSERT_NE(nullptr, borrowed);
    EXPECT_EQ("second", nameOf(borrowed));
    // A copy of its own: the lender's later changes stay the lender's.
    static_cast<CGXGridParam*>(second->GetGridLayouts()["System Logging"].get())->name = "changed";
    // The same pointer comes back because the first lookup left its copy with first; a new search
    // would have found "changed" in second.
    EXPECT_EQ(borrowed, doc.LookupViewParam(first, "System Logging"));
    EXPECT_EQ("second", nameOf(borrowed));
}

TEST_F(OpenViewsTest, PbxViewsOpenForViewersOfALoadedServerAndShareOneFrame)
{
    CAdminDoc doc;
    CKernelData* admin = doc.AddServer(DemoServer("admin"));
    CKernelData* monitor = doc.AddServer(DemoServer("monitor"));
    // Logged in as admin like the first server, so what disables its case is that no document
    // holds it.
    const std::unique_ptr<CKernelData> stray = DemoServer("admin");
    auto one = [](uint64_t kind, const std::string& key, CKernelData* server) {
        SelectionInfo s;
        s.Add(kind, key, server);
        return s;
    };
    const struct {
        const char* name;
        SelectionInfo selection;
        bool enabled;
    } cases[] = {
        {"nothing", SelectionInfo(), false},
        {"a server root", one(NODE_KIND_SERVER, "", admin), true},
        {"a desktop", one(NODE_KIND_DESKTOP, "10001", admin), true},
        {"a folder", one(NODE_KIND_FOLDER, "", admin), true}, // any kind: folders too
        {"a monitor's server", one(NODE_KIND_SERVER, "", monitor), false},
        {"a server of no document", one(NODE_KIND_SERVER, "", stray.get()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t id : {uint32_t(ID_VIEW_MITEL_PBX), uint32_t(ID_VIEW_SONARA_PBX)})
            EXPECT_EQ(CanRunViewCommand(*FindViewCommand(id), &c.selection), c.enabled);
    }
    // Either command opens the Mitel PBX view; the Sonara one then finds that frame open.
    const SelectionInfo root = one(NODE_KIND_SERVER, "", admin);
    ASSERT_TRUE(RunViewCommand(ID_VIEW_SONARA_PBX, &root));
    EXPECT_EQ(windows.created, (std::vector<std::string>{"Mitel PBX"}));
    // One run of the Sonara command does both steps: Create for Mitel PBX, then Activate on the
    // same pair of Pbx frame and admin. The Mitel command afterwards finds that frame, so created
    // stays at one.
    ASSERT_EQ(windows.activated.size(), 1u);
    EXPECT_EQ(windows.activated[0], std::make_pair(ViewFrame::Pbx, admin));
    ASSERT_TRUE(RunViewCommand(ID_VIEW_MITEL_PBX, &root));
    EXPECT_EQ(windows.created.size(), 1u);
    // Index 4 is the monitor's server, so a row inserted before it would shift the meaning.
    // Running the command refuses by itself what the check above disables.
    EXPECT_FALSE(RunViewCommand(ID_VIEW_MITEL_PBX, &cases[4].selection));

    // A document whose servers have no tables yet has no PBX to show.
    CAdminDoc empty;
    CKernelData* bare = empty.AddServer(std::make_unique<CKernelData>());
    const SelectionInfo bareRoot = one(NODE_KIND_SERVER, "", bare);
    EXPECT_FALSE(CanShowMitelPbxView(&bareRoot));
}

TEST_F(OpenViewsTest, ViewEventsMakesOneFilterPerNodeAndTheLoginRequestOpensItsServersLoginStatus)
{
    CAdminDoc doc;
    CKernelData* admin = doc.AddServer(DemoServer("admin"));
    CKernelData* monitor = doc.AddServer(DemoServer("monitor"));
    // Has to be in place before the first event command: the filters reference below casts this
    // entry and stays bound to it through the later runs, so the entry must not be replaced
    // meanwhile.
    admin->GetGridLayouts()["System Logging"] = std::make_unique<CSystemLoggingParam>();
    auto one = [](uint64_t kind, const std::string& key, CKernelData* server) {
        SelectionInfo s;
        s.Add(kind, key, server);
        return s;
    };
    const SelectionInfo desktop = one(NODE_KIND_DESKTOP, "10001", admin);
    SelectionInfo two = desktop;
    two.Add(NODE_KIND_DESKTOP, "10002", admin);
    // Events need exactly one item that is a real node. The template and "77777" rows have a
    // fitting kind and fail on their key; the monitor's desktop differs from the first row only in
    // its server's login.
    const struct {
        const char* name;
        SelectionInfo selection;
        bool events, loginStatus;
    } cases[] = {
        {"a desktop", desktop, true, false},
        {"two desktops", two, false, false},
        {"a template", one(NODE_KIND_DESKTOP, "DeskTop", admin), false, false},
        {"a node the server does not have", one(NODE_KIND_DESKTOP, "77777", admin), false, false},
        {"a monitor's desktop", one(NODE_KIND_DESKTOP, "10001", monitor), false, false},
        {"a folder", one(NODE_KIND_FOLDER, "", admin), false, false},
        {"a login request", one(NODE_KIND_LOGIN_REQUEST, "", admin), false, true},
        {"a monitor's login request", one(NODE_KIND_LOGIN_REQUEST, "", monitor), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanRunViewCommand(*FindViewCommand(ID_VIEW_NODE_EVENTS), &c.selection), c.events);
        EXPECT_EQ(CanShowInLoginStatus(&c.selection), c.loginStatus);
    }

    CBaseData* nodes = admin->GetTable(tables::NodeBase::kId);
    // Reads a column of the node's own record, so the expected titles follow the demo data. The
    // key must exist, as the result of FindRecord is passed on unchecked.
    auto field = [&](const char* key, auto f) { return RecordField(nodes, f).Get(admin->FindRecord(key, tables::NodeBase::kId)); };
    const std::string title = "Events for " + field("10001", tables::NodeBase::Description) + " (10001)";
    CTraceLogFilterArr& filters =
        static_cast<CSystemLoggingParam*>(admin->GetGridLayouts()["System Logging"].get())->GetFilters();
    ASSERT_TRUE(RunViewCommand(ID_VIEW_NODE_EVENTS, &desktop));
    EXPECT_EQ(windows.created, (std::vector<std::string>{"System Logging"}));
    // Two, not one: the default filter is in the array as well as the one just made for the node.
    ASSERT_EQ(filters.GetSize(), 2u);
    EXPECT_EQ(filters.GetCurrentName(), title);
    // The filter matches on the node's UniqueID, while its name shows the description and number.
    EXPECT_EQ(filters.GetCurrentFilter()->uniqueId, field("10001", tables::NodeBase::UniqueID));
    EXPECT_TRUE(doc.IsModified());
    // Again: the same filter, already current, and nothing changes.
    doc.SetModifiedFlag(false);
    ASSERT_TRUE(RunViewCommand(ID_VIEW_NODE_EVENTS, &desktop));
    EXPECT_EQ(filters.GetSize(), 2u);
    EXPECT_FALSE(doc.IsModified());
    // After the user chose another filter it becomes current again, still one of its own.
    filters.SelectFilter(CTraceLogFilterArr::kDefaultFilterName);
    ASSERT_TRUE(RunViewCommand(ID_VIEW_NODE_EVENTS, &desktop));
    EXPECT_EQ(filters.GetSize(), 2u);
    EXPECT_EQ(filters.GetCurrentName(), title);
    EXPECT_TRUE(doc.IsModified());
    // A node of a type without a number of its own goes by its description alone.
    const SelectionInfo phone = one(MakeMask(0x80, 0), "10007", admin);
    ASSERT_TRUE(RunViewCommand(ID_VIEW_NODE_EVENTS, &phone));
    EXPECT_EQ(filters.GetCurrentName(), "Events for " + field("10007", tables::NodeBase::Description));

    const SelectionInfo request = one(NODE_KIND_LOGIN_REQUEST, "", admin);
    ShowInLoginStatus(&request, nullptr);
    EXPECT_EQ(windows.created.back(), "Login Status");
    // Index 7 is the monitor's login request, which opens nothing even when the call is made
    // without asking the check first. The two creations are System Logging, made once over four
    // event runs, and Login Status.
    ShowInLoginStatus(&cases[7].selection, nullptr);
    EXPECT_EQ(windows.created.size(), 2u);
}

} // namespace

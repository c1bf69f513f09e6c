// What a person trying the console on a desktop meets: the file chooser's title, the LDAP
// servers window without the kernel's built-in entry, the web pages of the demo's devices
// and whom a node in a call talks to.
// Each runs under a window manager, as on a desktop.
#include "acceptance/ServerViewsFixture.h"

namespace {

using namespace acc;

constexpr const char* kBridge = "Zones;North Zone;System Items;Quorvel-TARN ZRB's;Bridge ZRB";

class TriedByHand : public ServerViewsTest {};

TEST_F(TriedByHand, FileOpenAsksInAChooserTitledOpen)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    Dialog login = console.WaitForDialog("Login To New OVX");
    login.Press("Cancel");
    ASSERT_TRUE(login.WaitClosed());
    console.MenuClick({"File", "Open..."});
    const Fields chooser = console.WaitForWindow(
        [](const Fields& w) {
            return w.Flag("shown") && w.Get("kind") == "gtk" && Contains(w.Get("class"), "FileChooser");
        },
        "a file chooser");
    EXPECT_EQ(chooser.Get("title"), "Open");
    // Escape is the chooser's Cancel.
    console.input.Key("Escape");
    EXPECT_TRUE(WaitFor([&] {
        return !console.FindWindow(
            [&](const Fields& w) { return w.Get("id") == chooser.Get("id") && w.Flag("shown"); });
    })) << "the chooser did not close";
}

TEST_F(TriedByHand, TheLdapServersWindowLeavesOutTheKernelsBuiltInServer)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    OpenView("LDAP Servers");
    WaitForFrontTab("LDAP");
    const std::string grid = FrontGrid().Get("id");
    // The demo holds three servers a person set up and the kernel's own of type 0.
    std::vector<std::string> names;
    ASSERT_TRUE(WaitFor([&] {
        names.clear();
        for (const Fields& line : console.Grid(grid))
            if (line.Has("row") && line.Flag("shown"))
                names.push_back(line.List("cells").size() > 1 ? line.List("cells")[1] : std::string());
        return names.size() == 3;
    })) << Describe(console.Grid(grid));
    const int type = ColumnOf(Columns(grid), "Server Type");
    ASSERT_GE(type, 0) << Describe(console.Grid(grid));
    for (const Fields& line : console.Grid(grid))
        if (line.Has("row") && line.Flag("shown")) {
            const std::vector<std::string> cells = line.List("cells");
            EXPECT_NE(cells.at(size_t(type)), "XXX") << "the built-in server is shown: " << line.Line();
        }
}

TEST_F(TriedByHand, TheDemosDevicesOfferTheirWebPages)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    for (const char* device : {"Groups;Sales;Desktop 2", "Groups;Sales;Kivo 3"}) {
        SCOPED_TRACE(device);
        SelectRow(Below(device));
        for (const char* command : {"Web Management...", "Open Web Browser"}) {
            const std::optional<Fields> item = console.MenuItem({"View", command});
            ASSERT_TRUE(item) << Describe(console.MenuBar());
            EXPECT_TRUE(item->Flag("enabled")) << item->Line();
        }
    }
}

TEST_F(TriedByHand, NodeStatusSaysWhomANodeInACallTalksTo)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    // The demo bridge's service "Board Room" holds a call from the head office's line.
    SelectRow(Below(std::string(kBridge) + ";Board Room"));
    console.MenuClick({"Nodes", "Show in Node Status View"});
    WaitForFrontTab("Node Status");
    const std::string grid = FrontGrid().Get("id");
    std::string state;
    ASSERT_TRUE(WaitFor([&] {
        const int column = ColumnOf(Columns(grid), "Connection State");
        for (const std::vector<std::string>& row : Rows(grid))
            if (column >= 0 && size_t(column) < row.size() && Contains(row[size_t(column)], "Talking"))
                state = row[size_t(column)];
        return !state.empty();
    })) << Describe(console.Grid(grid));
    EXPECT_EQ(state, "Talking to 7001");
}

} // namespace

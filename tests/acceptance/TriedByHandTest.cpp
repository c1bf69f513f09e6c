// What a person trying the console on a desktop meets: the file chooser's title, the LDAP
// servers window without the kernel's built-in entry, the keys of a spin on a bridge
// service's page, the web pages of the demo's devices and whom a node in a call talks to.
// Each runs under a window manager, as on a desktop.
#include "acceptance/ServerViewsFixture.h"
#include "acceptance/harness/SheetWindow.h"

namespace {

using namespace acc;

constexpr const char* kBridge = "Zones;North Zone;System Items;Quorvel-TARN ZRB's;Bridge ZRB";

class TriedByHand : public ServerViewsTest {
protected:
    void SetUp() override
    {
        ServerViewsTest::SetUp();
        if (HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(windowManager.Start(profile, display, error)) << error;
    }

    // Opens the sheet of the node at the path below the root with Alt+Enter, once a click
    // has put it alone in the selection; the sheet moved off the tree.
    Fields OpenSheet(const std::string& below, const std::string& titleStart)
    {
        SelectRow(Below(below));
        console.input.Key("alt+Return");
        const Fields sheet = console.WaitForWindow(
            [&](const Fields& w) { return w.Flag("shown") && w.Get("title").rfind(titleStart, 0) == 0; },
            "the sheet of " + below);
        if (!sheet.Get("id").empty()) {
            EXPECT_TRUE(console.MoveAside(sheet));
        }
        return sheet;
    }

    // The control of the window with that id, as it is now.
    std::optional<Fields> ControlNow(const std::string& windowId, const std::string& id)
    {
        for (const Fields& c : console.Controls(windowId))
            if (c.Get("id") == id)
                return c;
        return std::nullopt;
    }

    WindowManager windowManager;
};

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

TEST_F(TriedByHand, TheKeysOfASpinMoveItWithinItsRangeAndTheConsoleAnswersAfterEach)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    const Fields sheet = OpenSheet(std::string(kBridge) + ";Daily Meeting", "Daily Meeting Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    const std::string label = "Voice activated switching delay:";
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Advanced", label));
    const std::string edit = Dialog(console, sheet).Field(label).Get("id");
    // The spin beside the field: the control after it in the page.
    std::optional<Fields> spin;
    bool next = false;
    for (const Fields& c : console.Controls(sheet.Get("id"))) {
        if (next && c.Get("class") == "wxSpinButton") {
            spin = c;
            break;
        }
        next = next || c.Get("id") == edit;
    }
    ASSERT_TRUE(spin) << Describe(console.Controls(sheet.Get("id")));
    auto value = [&] {
        const std::optional<Fields> f = ControlNow(sheet.Get("id"), edit);
        return f ? std::atoi(f->Get("value").c_str()) : -1;
    };
    // A click on the spin's upper half gives it the focus and steps it once.
    const int before = value();
    const Rect r = spin->GetRect();
    console.input.Click(r.CentreX(), r.y + r.h / 4);
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<Fields> s = ControlNow(sheet.Get("id"), spin->Get("id"));
        return s && s->Flag("focused") && value() != before;
    })) << "the click did not step the spin: "
        << value();
    // Each key the spin binds moves the value its way, or leaves it at the end of the
    // range; the console answers the next question at once.
    const struct {
        const char* key;
        int direction;
    } keys[] = {{"Page_Up", +1},        {"Page_Down", -1},    {"ctrl+Page_Down", -1},
                {"ctrl+Page_Down", -1}, {"ctrl+Page_Up", +1}, {"ctrl+Page_Up", +1},
                {"Page_Down", -1},      {"Up", +1},           {"Down", -1}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        const int was = value();
        console.input.Key(k.key);
        const int bound = k.direction > 0 ? 10 : 1;
        ASSERT_TRUE(WaitFor(
            [&] {
                const int now = value();
                return was == bound ? now == bound : (now - was) * k.direction > 0;
            },
            20s))
            << "the value went from " << was << " to " << value();
        EXPECT_GE(value(), 1);
        EXPECT_LE(value(), 10);
        // A console caught in a loop of its own does not answer in time.
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_TRUE(console.Healthy());
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 10s);
    }
    Dialog(console, sheet).Press("Cancel");
    EXPECT_TRUE(Dialog(console, sheet).WaitClosed());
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

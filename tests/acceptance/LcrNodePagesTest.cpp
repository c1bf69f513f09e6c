// Least-cost routing on nodes in the running console: a demo gateway's Call Routing page
// shows its location and, under its link, the location's rules in a pop-up by the link;
// the dialing simulator, opened from a demo endpoint through the Nodes menu, shows the
// services the kernel would route a call through.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

namespace {

using namespace acc;

class LcrNodePages : public AcceptanceTest {
protected:
    // The first cells of the grid's rows.
    std::vector<std::string> ServiceColumn(const std::string& grid)
    {
        std::vector<std::string> services;
        for (const Fields& line : console.Grid(grid))
            if (line.Has("row")) {
                const std::vector<std::string> cells = line.List("cells");
                services.push_back(cells.empty() ? std::string() : cells[0]);
            }
        return services;
    }

    // Opens Gateway 1's sheet (it stands at the head office) on its Call Routing page.
    Fields OpenGatewayRouting(const std::string& root)
    {
        if (!console.RevealAndClickRow(root + ";Zones;North Zone;System Items;H.323 Gateways;Gateway 1")) {
            ADD_FAILURE() << "no Gateway 1 in the tree";
            return {};
        }
        console.input.Key("alt+Return");
        const Fields sheet = console.WaitForWindow(
            [](const Fields& w) { return w.Flag("shown") && w.Get("title").rfind("Gateway 1 Properties", 0) == 0; },
            "the gateway's sheet");
        if (sheet.Get("id").empty())
            return {};
        EXPECT_TRUE(console.MoveAside(sheet));
        EXPECT_TRUE(ShowSheetPage(console, sheet, "Call Routing", "Select location:"));
        return sheet;
    }
};

TEST_F(LcrNodePages, AGatewaysLocationAndTheDialingSimulatorFromAnEndpoint)
{
    const std::string root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    const Fields sheet = OpenGatewayRouting(root);
    ASSERT_FALSE(HasFailure());
    Dialog page(console, sheet);
    EXPECT_TRUE(WaitFor([&] {
        const std::optional<Fields> location = page.FindField("Select location:");
        const std::optional<Fields> country = page.FindField("Country:");
        return location && country && location->Get("value") == "Head office" &&
               country->Get("value") == "United Kingdom (44)";
    })) << Describe(page.Controls());
    EXPECT_FALSE(SheetApplyEnabled(console, sheet));

    // The simulator from the first H.323 end point (10000).
    ASSERT_TRUE(console.RevealAndClickRow(root + ";Zones;North Zone;System Items;H.323 End Points;H.323 End Point 1"));
    console.MenuClick({"Nodes", "Test least cost routing rules..."});
    const Fields window = console.WaitForWindow("ISDN Dialing Simulator");
    ASSERT_FALSE(window.Get("id").empty());
    Dialog simulator(console, window);
    std::vector<Fields> combos;
    std::string grid;
    ASSERT_TRUE(WaitFor([&] {
        combos.clear();
        for (const Fields& c : simulator.Controls()) {
            if (c.Get("class") == "wxComboBox" && c.Flag("shown"))
                combos.push_back(c);
            if (c.Get("class") == "wxGrid")
                grid = c.Get("id");
        }
        return combos.size() >= 2 && !grid.empty();
    })) << Describe(simulator.Controls());
    EXPECT_EQ(combos[0].Get("value"), "10000");
    EXPECT_TRUE(Contains(simulator.Text(), "9")) << "the external line's prefix: " << simulator.Text();
    simulator.FillControl(combos[1], "00441234", "the ISDN address");
    const size_t mark = kernel.Journal().Mark();
    simulator.Press("Dial");
    ASSERT_TRUE(kernel.Journal().WaitFor({"msg 77", "=> answered with 2 services"}, mark));
    EXPECT_TRUE(WaitFor([&] {
        return ServiceColumn(grid) == std::vector<std::string>{"7001", "7011"};
    })) << Describe(console.Grid(grid));

    // A click on a service opens its sheet; the gateway's sheet, now showing the end point,
    // follows to the service.
    console.ClickCell(grid, 0, 0);
    EXPECT_TRUE(WaitFor([&] {
        for (const Fields& w : console.Windows())
            if (w.Flag("shown") && w.Get("title").find("7001") != std::string::npos)
                return true;
        return false;
    })) << Describe(console.Windows());

    simulator.Press("Close");
    EXPECT_TRUE(simulator.WaitClosed());
    EXPECT_TRUE(CloseSheet(console, sheet));
}

// The link opens the location's rules read-only in a frameless window whose top-left
// corner is the link's bottom-right one; a click back on the page ends it.
TEST_F(LcrNodePages, TheRulesPopUpOpensAtTheLinksCornerAndGoesOnAClickOnThePage)
{
    const std::string root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    const Fields sheet = OpenGatewayRouting(root);
    ASSERT_FALSE(HasFailure());
    Dialog page(console, sheet);
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<Fields> location = page.FindField("Select location:");
        return location && location->Get("value") == "Head office";
    })) << Describe(page.Controls());
    Fields link;
    for (const Fields& c : page.Controls())
        if (c.Get("label") == "Click here to see dialing rules" && c.Flag("shown"))
            link = c;
    ASSERT_TRUE(link.Flag("enabled")) << Describe(page.Controls());
    const Rect at = link.GetRect();
    console.input.Click(at.CentreX(), at.CentreY());

    const Fields popup = console.WaitForWindow(
        [&](const Fields& w) {
            return w.Flag("shown") && w.Get("title").empty() && w.Get("class") == "wxDialog" &&
                   w.Get("id") != sheet.Get("id");
        },
        "the rules pop-up");
    ASSERT_FALSE(popup.Get("id").empty());
    // The link's text is its corner's, however wide the layout made its control; a pop-up
    // the size of the page is then moved back left just far enough to stay on the screen.
    // The window manager first puts it where it puts any new dialog: the pop-up is judged
    // where it comes to rest.
    Fields seen = popup;
    const auto atTheCorner = [&] {
        for (const Fields& w : console.Windows())
            if (w.Get("id") == popup.Get("id"))
                seen = w;
        const Rect place = seen.GetRect();
        return place.x == std::min(at.x + at.w, kScreenWidth - place.w) && place.y == at.y + at.h;
    };
    EXPECT_TRUE(WaitFor(atTheCorner)) << seen.Line() << "\nlink " << link.Line();
    std::string grid;
    for (const Fields& c : console.Controls(popup.Get("id")))
        if (c.Get("class") == "wxGrid")
            grid = c.Get("id");
    ASSERT_FALSE(grid.empty()) << Describe(console.Controls(popup.Get("id")));
    EXPECT_TRUE(WaitFor([&] {
        for (const Fields& line : console.Grid(grid))
            if (line.Has("row"))
                return true;
        return false;
    })) << "the head office's rules: "
        << Describe(console.Grid(grid));

    // A click inside it keeps it; a click on the page, left of the link, ends it.
    console.ClickCell(grid, 0, 1);
    EXPECT_TRUE(WaitFor([&] {
        for (const Fields& line : console.Grid(grid))
            if (line.Has("cursor"))
                return line.Get("cursor") == "0,1";
        return false;
    })) << Describe(console.Grid(grid));
    bool open = false;
    for (const Fields& w : console.Windows())
        open = open || (w.Get("id") == popup.Get("id") && w.Flag("shown"));
    EXPECT_TRUE(open) << "a click in the rules ended them: " << Describe(console.Windows());
    console.input.Click(at.x + 2, at.y - 8);
    EXPECT_TRUE(WaitFor([&] {
        for (const Fields& w : console.Windows())
            if (w.Get("id") == popup.Get("id") && w.Flag("shown"))
                return false;
        return true;
    })) << Describe(console.Windows());
    EXPECT_TRUE(CloseSheet(console, sheet));
}

} // namespace

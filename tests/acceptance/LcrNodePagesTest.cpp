// Least-cost routing on nodes in the running console: a demo gateway's Call Routing page
// shows its location, and the dialing simulator, opened from a demo endpoint through the
// Nodes menu, shows the services the kernel would route a call through.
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
};

TEST_F(LcrNodePages, AGatewaysLocationAndTheDialingSimulatorFromAnEndpoint)
{
    const std::string root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    // Gateway 1 stands at the head office.
    ASSERT_TRUE(console.RevealAndClickRow(root + ";Zones;North Zone;System Items;H.323 Gateways;Gateway 1"));
    console.input.Key("alt+Return");
    const Fields sheet = console.WaitForWindow(
        [](const Fields& w) { return w.Flag("shown") && w.Get("title").rfind("Gateway 1 Properties", 0) == 0; },
        "the gateway's sheet");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(console.MoveAside(sheet));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Call Routing", "Select location:"));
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

} // namespace

// A zone's pages in the running console: the demo's "North Zone" opens with Alt+Enter on
// its settings (calls both ways, its location), a click that stops calls to it reaching
// the kernel alone, its redundant gatekeepers' two addresses and its advanced options
// (reached through the ALG proxy, a neighbour).
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

class ZonePages : public SheetAcceptanceTest {};

TEST_F(ZonePages, NorthZoneShowsItsSettingsRedundancyAndAdvancedPages)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    const Fields sheet = OpenSheetOf("Zones;North Zone", "North Zone Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    const std::vector<std::string> tabs = SheetTabs(console, sheet);
    for (const char* tab : {"Zone Settings", "Redundancy", "Advanced"})
        EXPECT_NE(std::find(tabs.begin(), tabs.end(), tab), tabs.end()) << tab << ": " << testing::PrintToString(tabs);

    // Its settings: calls both ways, records of calls made to it, its location.
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Zone Settings", "Allow making Calls to this Zone"));
    Dialog page(console, sheet);
    EXPECT_EQ(page.Field("Allow making Calls to this Zone").Get("checked"), "1");
    EXPECT_EQ(page.Field("Allow receiving Calls from this Zone").Get("checked"), "1");
    EXPECT_EQ(page.Field("Generate CDR records for calls received from this Zone").Get("checked"), "0");
    EXPECT_EQ(Value(sheet, "Location:"), "North building");
    const size_t mark = kernel.Journal().Mark();
    const Rect box = page.Field("Allow making Calls to this Zone").GetRect();
    ASSERT_FALSE(box.Empty());
    console.input.Click(box.x + 8, box.CentreY());
    ASSERT_TRUE(WaitFor([&] { return page.Field("Allow making Calls to this Zone").Get("checked") == "0"; }));
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    page.Press("Apply");
    ASSERT_TRUE(WaitFor([&] {
        return !kernel.Journal().Matching(mark, {"NeighboringGatekeepers", "EnabledMask 3->1", "accepted"}).empty();
    })) << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
    for (const std::string& line : kernel.Journal().Matching(mark, {" action "}))
        EXPECT_FALSE(Contains(line, "Location") || Contains(line, "GenerateCDR")) << line;

    // Its redundant gatekeepers: the two addresses, not its name.
    ASSERT_TRUE(ShowSheetPageUntil(console, sheet, "Redundancy", [&] {
        return SheetControl(console, sheet,
                            [](const Fields& c) {
                                return c.Get("class") == "wxGrid" && c.Flag("shown") && c.Get("rows") == "2";
                            })
            .has_value();
    }));

    // Its advanced options: the proxy it is reached through, a neighbour.
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Advanced", "Neighbor"));
    EXPECT_EQ(Value(sheet, "Communicate using the following ALG Proxy :"), "ALG Proxy");
    EXPECT_EQ(Dialog(console, sheet).Field("Neighbor").Get("checked"), "1");
    EXPECT_EQ(Dialog(console, sheet).Field("Child gatekeeper").Get("checked"), "0");
    EXPECT_TRUE(console.Healthy());
    EXPECT_TRUE(CloseSheet(console, sheet));
}

} // namespace

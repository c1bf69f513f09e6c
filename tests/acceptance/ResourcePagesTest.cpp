// The resource pages in the running console: the demo server's root item, Alt+Enter,
// "Call Control" shows the ad-hoc MCU services, a service checked there and applied
// reaches the kernel alone; the demo's Rurare gateway shows its hunting group on its
// Resources page.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

class ResourcePages : public SheetAcceptanceTest {
protected:
    static bool IsList(const Fields& c)
    {
        return c.Get("class") == "wxListCtrl" && c.Flag("shown") && !c.List("items").empty();
    }
    std::optional<Fields> List(const Fields& sheet) { return SheetControl(console, sheet, IsList); }
};

TEST_F(ResourcePages, TheServersAdHocServicesAndARurareGatewaysGroup)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    // The server's root item: Alt+Enter, then "Call Control".
    ASSERT_TRUE(console.RevealAndClickRow(root)) << Describe(console.TreeRows());
    console.input.Key("alt+Return");
    const Fields sheet = console.WaitForWindow(
        [](const Fields& w) { return w.Flag("shown") && w.Get("title").rfind("Demo OVX - 127.0.0.2 Properties", 0) == 0; },
        "the server's sheet");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(console.MoveAside(sheet));
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Call Control"));
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> tabs = SheetTabs(console, sheet);
        return std::find(tabs.begin(), tabs.end(), "Ad-hoc Resources") != tabs.end();
    })) << testing::PrintToString(SheetTabs(console, sheet));
    ASSERT_TRUE(ShowSheetPageUntil(console, sheet, "Ad-hoc Resources", [&] { return List(sheet).has_value(); }));

    // Checked services first; the one without a device listed with no MCU address, those
    // of the Rurare MCU not at all.
    std::optional<Fields> list = List(sheet);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->List("columns"), (std::vector<std::string>{"Description", "Number", "In MCU"}));
    const std::vector<std::string> items = list->List("items");
    const auto row = std::find(items.begin(), items.end(), "Standalone conference | 8901 | ");
    ASSERT_NE(row, items.end()) << testing::PrintToString(items);
    EXPECT_EQ(items.front(), "Ad-hoc 800 | 8002 | 127.0.0.2") << testing::PrintToString(items);
    EXPECT_TRUE(std::none_of(items.begin(), items.end(), [](const std::string& s) { return Contains(s, "8501"); }));

    // 8901 checked by a click on its box and applied: its IsAdHoc alone reaches the kernel.
    const std::vector<std::string> boxes = list->List("iconrects");
    ASSERT_LT(size_t(row - items.begin()), boxes.size()) << list->Line();
    const Rect box = Fields("rect=" + boxes[size_t(row - items.begin())]).GetRect();
    ASSERT_FALSE(box.Empty()) << list->Line();
    const size_t mark = kernel.Journal().Mark();
    console.input.Click(box.x + 6, box.CentreY());
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    Dialog(console, sheet).Press("Apply");
    ASSERT_TRUE(WaitFor([&] {
        return !kernel.Journal().Matching(mark, {"MCUService", "IsAdHoc 0->1", "accepted"}).empty();
    })) << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
    const std::vector<std::string> sent = kernel.Journal().Matching(mark, {" action "});
    EXPECT_EQ(sent.size(), 1u) << testing::PrintToString(sent);
    for (const std::string& line : sent)
        EXPECT_TRUE(Contains(line, "8901")) << line;
    // The kernel's answer reloads the list: 8901 now among the checked services above.
    EXPECT_TRUE(WaitFor([&] {
        list = List(sheet);
        if (!list)
            return false;
        const std::vector<std::string> now = list->List("items");
        const auto at = std::find(now.begin(), now.end(), "Standalone conference | 8901 | ");
        return at != now.end() && at - now.begin() < 4;
    })) << (list ? list->Line() : std::string());

    // The Rurare gateway: its hunting group on its Resources page.
    const Fields gateway = FollowTo("Zones;South Zone;System Items;Rurare Gateways;Rurare gateway",
                                    "Rurare gateway Properties");
    ASSERT_FALSE(gateway.Get("id").empty());
    ASSERT_TRUE(ShowSheetPage(console, gateway, "Resources", "Select group:"));
    EXPECT_EQ(Value(gateway, "Select group:"), "Rurare hunt");
    EXPECT_TRUE(Dialog(console, gateway).Button("Delete").Flag("enabled"));
    EXPECT_TRUE(console.Healthy());
    EXPECT_TRUE(CloseSheet(console, sheet));
}

} // namespace

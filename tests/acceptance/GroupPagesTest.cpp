// The group pages in the running console: the demo's "Help desk" opens with Alt+Enter on
// its members in hunting order and its forward on no answer, "Branch bandwidth" shows its
// two networks and its limits, "MCU users" the conferences it may use.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

class GroupPages : public SheetAcceptanceTest {
protected:
    // Brings the page forward until one of its shown controls matches.
    ::testing::AssertionResult ShowPage(const Fields& sheet, const std::string& tab,
                                        const std::function<bool(const Fields&)>& shows)
    {
        return ShowSheetPageUntil(console, sheet, tab, [&] {
            return SheetControl(console, sheet, [&](const Fields& c) { return c.Flag("shown") && shows(c); })
                .has_value();
        });
    }
    static bool IsList(const Fields& c) { return c.Get("class") == "wxListCtrl" && !c.List("items").empty(); }
    std::vector<std::string> ListItems(const Fields& sheet)
    {
        const std::optional<Fields> list =
            SheetControl(console, sheet, [](const Fields& c) { return c.Flag("shown") && IsList(c); });
        return list ? list->List("items") : std::vector<std::string>();
    }
};

TEST_F(GroupPages, HuntingBandwidthAndPermissionGroupsShowTheirPages)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    // "Help desk": its members in hunting order, checked, and its forward on no answer.
    Fields sheet = OpenSheetOf("Zones;North Zone;System Items;Hunting Groups;Help desk", "Help desk Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    const std::vector<std::string> tabs = SheetTabs(console, sheet);
    EXPECT_NE(std::find(tabs.begin(), tabs.end(), "Hunting Group"), tabs.end()) << testing::PrintToString(tabs);
    EXPECT_NE(std::find(tabs.begin(), tabs.end(), "Call Forwarding"), tabs.end()) << testing::PrintToString(tabs);
    ASSERT_TRUE(ShowPage(sheet, "Hunting Group", IsList));
    const std::vector<std::string> members = ListItems(sheet);
    ASSERT_GE(members.size(), 6u);
    EXPECT_EQ(members[0], "H.323 End Point 1 | 10000");
    EXPECT_EQ(members[3], "Corsa 4 | 10003");
    EXPECT_TRUE(Dialog(console, sheet).Button("Move Up").Flag("shown"));
    ASSERT_TRUE(ShowSheetPageUntil(console, sheet, "Call Forwarding", [&] {
        const std::optional<Fields> box =
            Dialog(console, sheet).FindField("When this group is not responding, dial this number:");
        return box && box->Flag("shown");
    }));

    // "Branch bandwidth": its two networks and its limits.
    sheet = FollowTo("System Items;Bandwidth Groups;Branch bandwidth", "Branch bandwidth Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowPage(sheet, "Network Settings", [](const Fields& c) { return c.Get("class") == "wxGrid"; }));
    const std::optional<Fields> grid =
        SheetControl(console, sheet, [](const Fields& c) { return c.Get("class") == "wxGrid" && c.Flag("shown"); });
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->Get("rows"), "2") << grid->Line();
    ASSERT_TRUE(ShowPage(sheet, "Bandwidth Settings", [](const Fields& c) { return c.Get("value") == "4096"; }));
    EXPECT_EQ(Dialog(console, sheet).Field("Maximum External :").Get("value"), "2048");

    // "MCU users": the services of the system's MCUs it may be given, its member 8001 among them.
    sheet = FollowTo("Zones;South Zone;System Items;MCU Permission Groups;MCU users", "MCU users Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowPage(sheet, "Permission Group", IsList));
    const std::vector<std::string> services = ListItems(sheet);
    EXPECT_NE(std::find_if(services.begin(), services.end(), [](const std::string& s) { return Contains(s, "8001"); }),
              services.end())
        << testing::PrintToString(services);
    EXPECT_TRUE(CloseSheet(console, sheet));
}

} // namespace

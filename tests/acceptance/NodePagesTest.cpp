// The node pages of limits, forwards and administrators in the running console: a demo
// Zephra's bandwidth control and call forwarding pages open from the tree with Alt+Enter,
// a default bandwidth changed there reaches the kernel, and the administrator page shows
// the logged-in administrator's level.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

class NodePages : public SheetAcceptanceTest {
protected:
    // The texts of the sheet's shown drop-downs, in dialog order.
    std::vector<std::string> ComboTexts(const Fields& sheet)
    {
        std::vector<std::string> texts;
        for (const Fields& c : Dialog(console, sheet).Controls())
            if (c.Get("class") == "wxComboBox" && c.Flag("shown"))
                texts.push_back(c.Get("value"));
        return texts;
    }
};

TEST_F(NodePages, AZephrasLimitsAndForwardsAndTheAdministratorsLevel)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    // The demo Zephra: its limits, no placeholder.
    Fields sheet = OpenSheetOf("Groups;Sales;Zephra 6", "Zephra 6 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Bandwidth Control", "Default IP call bandwidth"));
    EXPECT_EQ(Value(sheet, "Default IP call bandwidth"), "768");
    EXPECT_EQ(Value(sheet, "Maximum Bandwidth when offline:"), "384");
    EXPECT_EQ(Value(sheet, "Default multicast bandwidth"), "384");

    const size_t mark = kernel.Journal().Mark();
    Dialog(console, sheet).Fill("Default IP call bandwidth", "512");
    ASSERT_TRUE(WaitFor([&] { return Dialog(console, sheet).Button("Apply").Flag("enabled"); }));
    Dialog(console, sheet).Press("Apply");
    ASSERT_TRUE(WaitFor([&] {
        return !kernel.Journal().Matching(mark, {"update TARN", "DefaultBW", "accepted"}).empty();
    })) << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
    EXPECT_EQ(kernel.Journal().Matching(mark, {" action "}).size(), 1u);

    // Forwards, on a demo endpoint that forwards every call to 10025: the sheet follows
    // the click to it.
    sheet =
        FollowTo("Zones;North Zone;System Items;H.323 End Points;H.323 End Point 25", "H.323 End Point 25 Properties");
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Call Forwarding", "When this extension is called, dial this number:"));
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> combos = ComboTexts(sheet);
        return !combos.empty() && combos.front().rfind("10025 - ", 0) == 0;
    })) << testing::PrintToString(ComboTexts(sheet));
    const Dialog forwards(console, sheet);
    EXPECT_EQ(forwards.Field("When this extension is called, dial this number:").Get("checked"), "1");
    EXPECT_EQ(forwards.Field("When this extension is busy, dial this number:").Get("checked"), "0");
    EXPECT_TRUE(Contains(forwards.Text(), "seconds")) << forwards.Text();

    // The logged-in administrator's own page: his level.
    Fields admin = OpenSheetOf("System Items;Administrators;admin", "admin Properties");
    ASSERT_FALSE(admin.Get("id").empty());
    ASSERT_TRUE(ShowSheetPage(console, admin, "Administrator", "Administration Level:"));
    EXPECT_EQ(Value(admin, "Administration Level:"), "Super User");
    EXPECT_TRUE(CloseSheet(console, admin));
}

} // namespace

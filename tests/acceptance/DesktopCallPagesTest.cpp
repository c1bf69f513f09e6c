// The desktop models' call, user data and advanced pages in the running console: over the
// demo's "Desktop 2" and "Desktop 10" (a group system) the sheet has them in "Calls", "User
// Data" and "Advanced"; "General" of Calls shows their differing auto answer as mixed and
// writes the three auto-answer fields of both units once it is set.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

constexpr const char* kDesktop2 = "Groups;Sales;Desktop 2";
constexpr const char* kDesktop10 =
    "Zones;South Zone;System Items;Quorvel-TARN Systems;Group Systems;Linkara Systems;Desktop 10";

class DesktopCallPages : public SheetAcceptanceTest {
protected:
    // Clicks a check box a little inside its left edge, where its box is.
    void Toggle(const Fields& sheet, const std::string& label)
    {
        const Fields box = Dialog(console, sheet).Field(label);
        const Rect r = box.GetRect();
        ASSERT_FALSE(r.Empty()) << box.Line();
        console.input.Click(r.x + 8, r.CentreY());
        EXPECT_TRUE(WaitFor([&] { return Dialog(console, sheet).Field(label).Get("checked") != box.Get("checked"); }))
            << label;
    }
    std::string Checked(const Fields& sheet, const std::string& label)
    {
        return Dialog(console, sheet).Field(label).Get("checked");
    }
    ::testing::AssertionResult Applied(const Fields& sheet, size_t mark, const std::vector<std::string>& lines)
    {
        if (!WaitFor([&] { return SheetApplyEnabled(console, sheet); }))
            return ::testing::AssertionFailure() << "Apply never lit";
        Dialog(console, sheet).Press("Apply");
        for (const std::string& line : lines)
            if (!WaitFor([&] { return !kernel.Journal().Matching(mark, {line, "accepted"}).empty(); }))
                return ::testing::AssertionFailure()
                       << "no " << line << " in "
                       << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
        return ::testing::AssertionSuccess();
    }
};

TEST_F(DesktopCallPages, AutoAnswerOverTwoDesktopsIsMergedAndWrittenToBoth)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    console.SelectRow(root + ";" + kDesktop10);
    console.AddRowToSelection(root + ";" + kDesktop2);
    ASSERT_FALSE(HasFailure()) << Describe(console.TreeRows());
    console.input.Key("alt+Return");
    const Fields sheet =
        console.WaitForWindow([](const Fields& w) { return w.Flag("shown") && Contains(w.Get("title"), "(2 Items)"); },
                              "the two desktops' sheet");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(console.MoveAside(sheet));

    // Every page of the three categories is built, none a placeholder.
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "User Data"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Location", "Voice 1:"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "General", "Nickname:"));
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Advanced"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Intra", "Send Intra Interval:"));
    EXPECT_EQ(Value(sheet, "Send Intra Interval:"), "N/A") << "5 and 10 seconds";
    ASSERT_TRUE(ShowSheetPage(console, sheet, "QoS", "Video Priority:"));
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Calls"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Ringing", "No Sound"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "3rd Party Viewer", "Announcement frequency:"));
    EXPECT_EQ(Value(sheet, "Announcement frequency:"), "15");
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Interactive Multicast", "Broadcast to IP address:"));
    EXPECT_EQ(Value(sheet, "Broadcast to IP address:"), "239.1.1.1");

    // Desktop 2 answers by itself, Desktop 10 does not.
    ASSERT_TRUE(ShowSheetPage(console, sheet, "General", "Auto answer"));
    EXPECT_EQ(Checked(sheet, "Auto answer"), "2") << "mixed";
    // A click settles the mixed box on cleared: Desktop 2 stops answering.
    size_t mark = kernel.Journal().Mark();
    Toggle(sheet, "Auto answer");
    EXPECT_EQ(Checked(sheet, "Auto answer"), "0");
    ASSERT_TRUE(Applied(sheet, mark,
                        {"DeskTopCallManagement[Number=\"10001\"] AutoAnswerISDNVideoCalls 1->0",
                         "AutoAnswerISDNVoiceOnlyCalls 1->0", "AutoAnswerIPCalls 1->0"}));
    // Set, both answer: every field of both units.
    mark = kernel.Journal().Mark();
    Toggle(sheet, "Auto answer");
    EXPECT_EQ(Checked(sheet, "Auto answer"), "1");
    ASSERT_TRUE(Applied(sheet, mark,
                        {"DeskTopCallManagement[Number=\"10001\"] AutoAnswerISDNVideoCalls 0->1",
                         "DeskTopCallManagement[Number=\"10009\"] AutoAnswerISDNVideoCalls 0->1"}));
    for (const char* number : {"10001", "10009"})
        for (const char* field : {"AutoAnswerISDNVoiceOnlyCalls 0->1", "AutoAnswerIPCalls 0->1"})
            EXPECT_FALSE(kernel.Journal()
                             .Matching(mark, {std::string("DeskTopCallManagement[Number=\"") + number + "\"]", field})
                             .empty())
                << number << " " << field;

    // The multicast page's link brings the same units' Bandwidth Control page forward.
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Interactive Multicast", "Broadcast to IP address:"));
    const std::optional<Fields> link = SheetControl(
        console, sheet, [](const Fields& c) { return c.Get("label") == "Bandwidth Control page." && c.Flag("shown"); });
    ASSERT_TRUE(link) << Describe(console.Controls(sheet.Get("id")));
    console.input.Click(link->GetRect().x + 8, link->GetRect().CentreY());
    Fields bandwidth;
    ASSERT_TRUE(WaitFor([&] {
        for (const Fields& w : console.Windows())
            if (w.Flag("shown") && Contains(w.Get("title"), "(2 Items)")) {
                const std::vector<std::string> tabs = SheetTabs(console, w);
                const std::optional<Fields> book = SheetControl(
                    console, w, [](const Fields& c) { return c.Get("class") == "wxNotebook" && c.Flag("shown"); });
                const size_t at = book ? size_t(std::atoi(book->Get("selection").c_str())) : tabs.size();
                if (at < tabs.size() && tabs[at] == "Bandwidth Control") {
                    bandwidth = w;
                    return true;
                }
            }
        return false;
    })) << testing::PrintToString(SheetTabs(console, sheet));
    ASSERT_TRUE(CloseSheet(console, bandwidth));
    EXPECT_TRUE(console.Healthy());
}

} // namespace

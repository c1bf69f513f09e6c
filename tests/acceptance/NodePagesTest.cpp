// The node pages of limits, forwards and administrators in the running console: a demo
// Zephra's bandwidth control and call forwarding pages open from the tree with Alt+Enter,
// a default bandwidth changed there reaches the kernel, and the administrator page shows
// the logged-in administrator's level.
#include "acceptance/harness/Harness.h"

#include <algorithm>

namespace {

using namespace acc;

class NodePages : public AcceptanceTest {
protected:
    Fields OpenSheetOf(const std::string& relative, const std::string& titleStart)
    {
        EXPECT_TRUE(console.RevealAndClickRow(root + ";" + relative));
        console.input.FocusUnderPointer();
        console.input.Key("alt+Return");
        const Fields sheet = console.WaitForWindow(
            [&](const Fields& w) { return w.Flag("shown") && w.Get("title").rfind(titleStart, 0) == 0; },
            "the sheet of " + relative);
        EXPECT_TRUE(console.MoveAside(sheet));
        return sheet;
    }
    // The sheet, once it follows a click on another node to that node.
    Fields FollowTo(const std::string& relative, const std::string& titleStart)
    {
        EXPECT_TRUE(console.RevealAndClickRow(root + ";" + relative));
        return console.WaitForWindow(
            [&](const Fields& w) { return w.Flag("shown") && w.Get("title").rfind(titleStart, 0) == 0; },
            "the sheet following " + relative);
    }
    // The texts of the sheet's shown drop-downs, in dialog order.
    std::vector<std::string> ComboTexts(const Fields& sheet)
    {
        std::vector<std::string> texts;
        for (const Fields& c : Dialog(console, sheet).Controls())
            if (c.Get("class") == "wxComboBox" && c.Flag("shown"))
                texts.push_back(c.Get("value"));
        return texts;
    }
    // Clicks the sheet's tab of that page and waits until the page's field is shown.
    ::testing::AssertionResult ShowPage(const Fields& sheet, const std::string& tab, const std::string& field)
    {
        std::optional<Fields> book;
        for (const Fields& c : console.Controls(sheet.Get("id")))
            if (c.Get("class") == "wxNotebook" && c.Flag("shown"))
                book = c;
        if (!book)
            return ::testing::AssertionFailure() << "no tabs in " << sheet.Line();
        const std::vector<std::string> tabs = book->List("tabs"), rects = book->List("tabrects");
        const auto at = std::find(tabs.begin(), tabs.end(), tab);
        if (at == tabs.end() || size_t(at - tabs.begin()) >= rects.size())
            return ::testing::AssertionFailure() << "no tab " << tab << ": " << book->Line();
        const Rect r = Fields("rect=" + rects[size_t(at - tabs.begin())]).GetRect();
        console.input.Click(r.CentreX(), r.CentreY());
        if (!WaitFor([&] {
                const std::optional<Fields> f = Dialog(console, sheet).FindField(field);
                return f && f->Flag("shown");
            }))
            return ::testing::AssertionFailure() << "the page " << tab << " shows no " << field;
        return ::testing::AssertionSuccess();
    }
    std::string Value(const Fields& sheet, const std::string& label)
    {
        const std::optional<Fields> f = Dialog(console, sheet).FindField(label);
        return f ? f->Get("value") : std::string();
    }

    std::string root;
};

TEST_F(NodePages, AZephrasLimitsAndForwardsAndTheAdministratorsLevel)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    // The demo Zephra: its limits, no placeholder.
    Fields sheet = OpenSheetOf("Groups;Sales;Zephra 6", "Zephra 6 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowPage(sheet, "Bandwidth Control", "Default IP call bandwidth"));
    EXPECT_EQ(Value(sheet, "Default IP call bandwidth"), "768");
    EXPECT_EQ(Value(sheet, "Maximum Bandwidth when offline:"), "384");
    EXPECT_EQ(Value(sheet, "Default multicast bandwidth"), "384");

    const size_t mark = kernel.Journal().Mark();
    Dialog(console, sheet).Fill("Default IP call bandwidth", "512");
    ASSERT_TRUE(WaitFor([&] { return Dialog(console, sheet).Button("Apply").Flag("enabled"); }));
    Dialog(console, sheet).Press("Apply");
    ASSERT_TRUE(WaitFor([&] { return !kernel.Journal().Matching(mark, {"update TARN", "DefaultBW", "accepted"}).empty(); }))
        << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
    EXPECT_EQ(kernel.Journal().Matching(mark, {" action "}).size(), 1u);

    // Forwards, on a demo endpoint that forwards every call to 10025: the sheet follows
    // the click to it.
    sheet =
        FollowTo("Zones;North Zone;System Items;H.323 End Points;H.323 End Point 25", "H.323 End Point 25 Properties");
    ASSERT_TRUE(ShowPage(sheet, "Call Forwarding", "When this extension is called, dial this number:"));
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
    ASSERT_TRUE(ShowPage(admin, "Administrator", "Administration Level:"));
    EXPECT_EQ(Value(admin, "Administration Level:"), "Super User");
}

} // namespace

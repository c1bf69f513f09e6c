// The modeless property sheet: one node edited and applied, several nodes merged into one
// sheet, and the question a pending edit asks before the sheet moves to another node or
// another category.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

const char* const kDesktop2 = "Groups;Sales;Desktop 2";
const char* const kKivo3 = "Groups;Sales;Kivo 3";
const char* const kPersonal = "Zones;South Zone;System Items;Quorvel-TARN Systems;Personal Systems;";
const char* const kApplyQuestion = "Would you like to apply the change you made to the item properties?";

class PropertySheet : public AcceptanceTest {
protected:
    void StartOnTheDemo()
    {
        root = StartOnDemoDocument().Get("path");
        ASSERT_FALSE(HasFailure());
    }

    ::testing::AssertionResult ClickItem(const std::string& relative, bool add = false)
    {
        return console.RevealAndClickRow(root + ";" + relative, add);
    }

    // The shown property sheet, whatever it shows.
    std::optional<Fields> Sheet()
    {
        return console.FindWindow([](const Fields& w) { return w.Flag("shown") && Contains(w.Get("title"), "Properties"); });
    }
    // Opens the sheet of the selection with Alt+Enter; the sheet once its title is title.
    Fields OpenSheet(const std::string& title)
    {
        console.input.Key("alt+Return");
        const Fields sheet = WaitForSheetTitled(title);
        EXPECT_TRUE(console.MoveAside(sheet));
        return sheet;
    }
    Fields WaitForSheetTitled(const std::string& title)
    {
        return console.WaitForWindow(
            [&](const Fields& w) { return w.Flag("shown") && w.Get("title") == title; }, "a sheet titled " + title);
    }
    std::optional<Fields> Control(const Fields& sheet, const std::function<bool(const Fields&)>& match)
    {
        return SheetControl(console, sheet, match);
    }
    std::optional<Fields> CategoryBar(const Fields& sheet) { return SheetCategoryBar(console, sheet); }
    std::vector<std::string> Tabs(const Fields& sheet) { return SheetTabs(console, sheet); }
    bool ApplyEnabled(const Fields& sheet) { return SheetApplyEnabled(console, sheet); }
    std::string Value(const Fields& sheet, const std::string& label)
    {
        const std::optional<Fields> field = Dialog(console, sheet).FindField(label);
        return field ? field->Get("value") : std::string();
    }
    // Closes the sheet with its Cancel, as a person leaves it.
    void CloseTheSheet()
    {
        const std::optional<Fields> open = Sheet();
        ASSERT_TRUE(open);
        Dialog sheet(console, *open);
        sheet.Press("Cancel");
        EXPECT_TRUE(sheet.WaitClosed());
    }
    // What the console asked the kernel to change since the mark.
    std::vector<std::string> Changes(size_t mark) { return kernel.Journal().Matching(mark, {" action "}); }
    bool ModalShown()
    {
        return console.FindWindow([](const Fields& w) { return w.Flag("shown") && w.Flag("modal"); }).has_value();
    }

    std::string root;
};

TEST_F(PropertySheet, OneNodeAppliesItsDescriptionAndFollowsTheNextClickWithoutAsking)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheDemo());
    ASSERT_TRUE(ClickItem(kDesktop2));
    Fields sheet = OpenSheet("Desktop 2 Properties (Desktop)");
    ASSERT_FALSE(sheet.Get("id").empty());
    EXPECT_FALSE(sheet.Flag("modal"));
    // An endpoint's categories in a bar left of the tabs.
    const std::optional<Fields> bar = CategoryBar(sheet);
    ASSERT_TRUE(bar) << Describe(console.Controls(sheet.Get("id")));
    const std::vector<std::string> categories = bar->List("items");
    ASSERT_GE(categories.size(), 2u) << bar->Line();
    EXPECT_EQ(categories[0], "OVX");
    EXPECT_NE(std::find(categories.begin(), categories.end(), "Calls"), categories.end()) << bar->Line();
    const std::optional<Fields> book = Control(sheet, [](const Fields& c) { return c.Get("class") == "wxNotebook"; });
    ASSERT_TRUE(book);
    EXPECT_LT(bar->GetRect().x + bar->GetRect().w, book->GetRect().x + 1) << "the bar is left of the tabs";
    EXPECT_FALSE(ApplyEnabled(sheet)) << "Apply before any change";

    const size_t mark = kernel.Journal().Mark();
    Dialog(console, sheet).Fill("Description :", "Lab");
    ASSERT_TRUE(WaitFor([&] { return ApplyEnabled(sheet); })) << "Apply stays greyed after a change";
    Dialog(console, sheet).Press("Apply");
    // One update of the node's row, its saved key the Number, the Description all that changes.
    ASSERT_TRUE(kernel.Journal().WaitFor(
        {"action 2 update NodeBase[Number=\"10001\"] Description \"Desktop 2\"->\"Lab\" => accepted"}, mark));
    EXPECT_EQ(Changes(mark).size(), 1u);
    EXPECT_TRUE(console.WaitForTreeRow([&](const Fields& r) { return r.Get("path") == root + ";Groups;Sales;Lab"; },
                                       "the renamed row")
                    .Has("path"));
    EXPECT_TRUE(WaitFor([&] { return !ApplyEnabled(sheet); })) << "Apply stays lit after the echo";
    // The sheet follows the node, not the row its old place in the sorted tree had.
    ASSERT_TRUE(WaitFor([&] { return Sheet() && Sheet()->Get("title") == "Lab Properties (Desktop)"; }))
        << "the sheet shows " << (Sheet() ? Sheet()->Get("title") : std::string("nothing"));

    // Another node with nothing pending: the sheet shows it, no question.
    const size_t before = kernel.Journal().Mark();
    ASSERT_TRUE(ClickItem(kKivo3));
    ASSERT_TRUE(WaitFor([&] { return Sheet() && Contains(Sheet()->Get("title"), "Kivo 3 Properties ("); }))
        << (Sheet() ? Sheet()->Line() : "no sheet");
    EXPECT_EQ(Sheet()->Get("id"), sheet.Get("id")) << "the same sheet, refilled";
    EXPECT_FALSE(ModalShown());
    EXPECT_TRUE(Changes(before).empty());
    CloseTheSheet();
}

TEST_F(PropertySheet, SeveralNodesShowWhatTheyShare)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheDemo());
    // Two desktops with different descriptions: one sheet, the differing value "N/A".
    ASSERT_TRUE(ClickItem(std::string(kPersonal) + "Desktop 18"));
    ASSERT_TRUE(ClickItem(std::string(kPersonal) + "Desktop 2", true));
    const Fields sheet = OpenSheet("Desktop Properties (2 Items)");
    ASSERT_FALSE(sheet.Get("id").empty());
    EXPECT_EQ(Value(sheet, "Description :"), "N/A");
    EXPECT_TRUE(CategoryBar(sheet));
    const std::vector<std::string> desktopTabs = Tabs(sheet);

    struct Case {
        const char* what;
        std::vector<std::string> items;
        const char* title;
        int bar;                       // a category bar: 1, none: 0, either: -1
        std::vector<std::string> tabs; // empty: only pages the two desktops have too
        const char* message;    // the one page's text, or null
    };
    const std::vector<Case> cases = {
        {"a desktop and an MCU", {std::string(kPersonal) + "Desktop 18", "Zones;South Zone;System Items;H.323 MCUs;MCU 2"},
         "Properties (2 Items)", -1, {}, nullptr},
        {"a hunting group and a group", {"System Items;Hunting Groups;Attendant", "Groups;Sales"}, "Properties (2 Items)",
         0, {"General"}, nullptr},
        {"a non-registered device", {"Zones;South Zone;System Items;Non-Registered Devices;Lobby Device"}, nullptr,
         0, {}, "The selected items have no shared properties you can view or edit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < c.items.size(); ++i)
            ASSERT_TRUE(ClickItem(c.items[i], i > 0));
        std::optional<Fields> now;
        ASSERT_TRUE(WaitFor([&] {
            now = Sheet();
            return now && (!c.title || now->Get("title") == c.title) && (c.title || !Contains(now->Get("title"), "Desktop"));
        })) << (now ? now->Line() : "no sheet");
        if (c.bar >= 0) {
            EXPECT_EQ(CategoryBar(*now).has_value(), c.bar == 1);
        }
        if (!c.tabs.empty()) {
            EXPECT_EQ(Tabs(*now), c.tabs);
        } else if (!c.message) {
            const std::vector<std::string> shared = Tabs(*now);
            EXPECT_FALSE(shared.empty());
            EXPECT_LT(shared.size(), desktopTabs.size()) << "only the pages both kinds have";
            for (const std::string& tab : shared)
                EXPECT_NE(std::find(desktopTabs.begin(), desktopTabs.end(), tab), desktopTabs.end()) << tab;
        }
        if (c.message) {
            const std::string text = Squeeze(Dialog(console, *now).Text());
            EXPECT_TRUE(Contains(text, c.message)) << text;
            EXPECT_LE(Tabs(*now).size(), 1u);
        }
        EXPECT_FALSE(ModalShown());
    }
    CloseTheSheet();
}

TEST_F(PropertySheet, APendingEditAsksBeforeTheSheetMovesOn)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheDemo());
    ASSERT_TRUE(ClickItem(kDesktop2));
    const Fields sheet = OpenSheet("Desktop 2 Properties (Desktop)");
    ASSERT_FALSE(sheet.Get("id").empty());
    const size_t mark = kernel.Journal().Mark();
    const std::string desktop2 = root + ";" + kDesktop2, kivo3 = root + ";" + kKivo3;

    // Cancel: the selection and the edit stay.
    Dialog(console, sheet).Fill("Description :", "Edited");
    ASSERT_TRUE(WaitFor([&] { return ApplyEnabled(sheet); }));
    console.ClickRow(*console.TreeRowAt(kivo3));
    Dialog ask = console.WaitForMessageBox(kApplyQuestion);
    ASSERT_FALSE(ask.Id().empty());
    EXPECT_EQ(Squeeze(ask.Text()), kApplyQuestion);
    for (const char* button : {"Yes", "No", "Cancel"})
        EXPECT_TRUE(ask.Button(button).Flag("shown")) << button;
    ask.Press("Cancel");
    ASSERT_TRUE(ask.WaitClosed());
    EXPECT_TRUE(WaitFor([&] { return console.TreeRowAt(desktop2) && console.TreeRowAt(desktop2)->Flag("selected"); }));
    EXPECT_FALSE(console.TreeRowAt(kivo3)->Flag("selected"));
    EXPECT_EQ(Value(sheet, "Description :"), "Edited");
    EXPECT_EQ(Sheet()->Get("title"), "Desktop 2 Properties (Desktop)");

    // No: nothing sent, the sheet shows the node clicked. The toolkit takes two presses
    // close in time and place as a double click, whatever came between them; a person's
    // second click lands elsewhere on the row.
    const Rect again = console.TreeRowAt(kivo3)->GetRect();
    console.input.Click(again.x + std::min(again.w / 2, 60) + 30, again.CentreY());
    Dialog no = console.WaitForMessageBox(kApplyQuestion);
    ASSERT_FALSE(no.Id().empty());
    no.Press("No");
    ASSERT_TRUE(no.WaitClosed());
    ASSERT_TRUE(WaitFor([&] { return Sheet() && Contains(Sheet()->Get("title"), "Kivo 3 Properties ("); }));
    EXPECT_TRUE(Changes(mark).empty()) << kernel.Journal().Since(mark).front();

    // Yes: the change goes to the kernel, then the sheet follows.
    const Fields kivoSheet = *Sheet();
    Dialog(console, kivoSheet).Fill("Description :", "Kivo Lab");
    ASSERT_TRUE(WaitFor([&] { return ApplyEnabled(kivoSheet); }));
    console.ClickRow(*console.TreeRowAt(desktop2));
    Dialog yes = console.WaitForMessageBox(kApplyQuestion);
    ASSERT_FALSE(yes.Id().empty());
    yes.Press("Yes");
    ASSERT_TRUE(yes.WaitClosed());
    ASSERT_TRUE(kernel.Journal().WaitFor(
        {"action 2 update NodeBase[Number=\"10002\"] Description \"Kivo 3\"->\"Kivo Lab\" => accepted"}, mark));
    ASSERT_TRUE(WaitFor([&] { return Sheet() && Sheet()->Get("title") == "Desktop 2 Properties (Desktop)"; }))
        << (Sheet() ? Sheet()->Line() : "no sheet");

    // Another category with an edit pending: the same question.
    const Fields now = *Sheet();
    Dialog(console, now).Fill("Description :", "Edited again");
    ASSERT_TRUE(WaitFor([&] { return ApplyEnabled(now); }));
    const std::optional<Fields> bar = CategoryBar(now);
    ASSERT_TRUE(bar);
    const std::vector<std::string> rects = bar->List("itemrects");
    const long current = bar->Int("selection");
    ASSERT_GE(rects.size(), 2u);
    const Rect other = Fields("rect=" + rects[current == 0 ? 1 : 0]).GetRect();
    console.input.Click(other.CentreX(), other.CentreY());
    Dialog category = console.WaitForMessageBox(kApplyQuestion);
    ASSERT_FALSE(category.Id().empty());
    category.Press("Cancel");
    ASSERT_TRUE(category.WaitClosed());
    EXPECT_EQ(Value(now, "Description :"), "Edited again");
    EXPECT_EQ(CategoryBar(now)->Int("selection"), current) << "Cancel keeps the category";
    CloseTheSheet();
}

} // namespace

// A property sheet window as the acceptance tests read it: its controls, the category bar,
// the tabs of the category shown and whether Apply is lit.
#pragma once

#include "acceptance/harness/Harness.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace acc {

inline std::optional<Fields> SheetControl(Console& console, const Fields& sheet,
                                          const std::function<bool(const Fields&)>& match)
{
    for (const Fields& c : console.Controls(sheet.Get("id")))
        if (match(c))
            return c;
    return std::nullopt;
}

inline std::optional<Fields> SheetCategoryBar(Console& console, const Fields& sheet)
{
    return SheetControl(console, sheet,
                        [](const Fields& c) { return c.Get("type") == "ShortcutList" && c.Flag("shown"); });
}

// Brings a category of the sheet forward by a click on its item in the category bar.
inline ::testing::AssertionResult ClickSheetCategory(Console& console, const Fields& sheet, const std::string& name)
{
    const std::optional<Fields> bar = SheetCategoryBar(console, sheet);
    if (!bar)
        return ::testing::AssertionFailure() << "no category bar: " << Describe(console.Controls(sheet.Get("id")));
    const std::vector<std::string> items = bar->List("items"), rects = bar->List("itemrects");
    const auto at = std::find(items.begin(), items.end(), name);
    if (at == items.end() || size_t(at - items.begin()) >= rects.size())
        return ::testing::AssertionFailure() << "no category " << name << ": " << bar->Line();
    const Rect item = Fields("rect=" + rects[size_t(at - items.begin())]).GetRect();
    console.input.Click(item.CentreX(), item.CentreY());
    return ::testing::AssertionSuccess();
}

inline std::vector<std::string> SheetTabs(Console& console, const Fields& sheet)
{
    const std::optional<Fields> book =
        SheetControl(console, sheet, [](const Fields& c) { return c.Get("class") == "wxNotebook"; });
    return book ? book->List("tabs") : std::vector<std::string>();
}

inline bool SheetApplyEnabled(Console& console, const Fields& sheet)
{
    return Dialog(console, sheet).Button("Apply").Flag("enabled");
}

// Brings the sheet's tab of that page to the front as a person would: a click on the tab,
// or, for a tab scrolled out of the row, a click on the tab in sight nearest to it and a
// step towards it by key, until it comes into sight; then waits until shown() holds.
// Fails for a placeholder page.
inline ::testing::AssertionResult ShowSheetPageUntil(Console& console, const Fields& sheet, const std::string& tab,
                                                     const std::function<bool()>& shown)
{
    const auto notebook = [&] {
        return SheetControl(console, sheet,
                            [](const Fields& c) { return c.Get("class") == "wxNotebook" && c.Flag("shown"); });
    };
    const auto selected = [&](int index) {
        return WaitFor([&] {
            const std::optional<Fields> b = notebook();
            return b && b->Get("selection") == std::to_string(index);
        });
    };
    for (size_t attempt = 0;; ++attempt) {
        std::optional<Fields> book = notebook();
        if (!book)
            return ::testing::AssertionFailure() << "no tabs in " << sheet.Line();
        const std::vector<std::string> tabs = book->List("tabs"), rects = book->List("tabrects");
        const auto at = std::find(tabs.begin(), tabs.end(), tab);
        if (at == tabs.end() || size_t(at - tabs.begin()) >= rects.size())
            return ::testing::AssertionFailure() << "no tab " << tab << ": " << book->Line();
        const int target = int(at - tabs.begin());
        const Rect r = Fields("rect=" + rects[size_t(target)]).GetRect();
        if (r.w > 0) {
            console.input.Click(r.CentreX(), r.CentreY());
            if (!selected(target))
                return ::testing::AssertionFailure() << "the tab " << tab << " was not selected";
            break;
        }
        if (attempt > tabs.size())
            return ::testing::AssertionFailure() << "the tab " << tab << " never came into sight";
        int nearest = -1;
        for (int i = 0; i < int(rects.size()); ++i)
            if (Fields("rect=" + rects[size_t(i)]).GetRect().w > 0 &&
                (nearest < 0 || std::abs(i - target) < std::abs(nearest - target)))
                nearest = i;
        if (nearest < 0)
            return ::testing::AssertionFailure() << "no tab in sight: " << book->Line();
        const Rect seen = Fields("rect=" + rects[size_t(nearest)]).GetRect();
        console.input.Click(seen.CentreX(), seen.CentreY());
        if (!selected(nearest))
            return ::testing::AssertionFailure() << "the tab in sight was not selected";
        const int next = nearest + (target > nearest ? 1 : -1);
        console.input.Key(target > nearest ? "ctrl+Page_Down" : "ctrl+Page_Up");
        if (!selected(next))
            return ::testing::AssertionFailure() << "the key did not reach tab " << next;
    }
    if (!WaitFor(shown))
        return ::testing::AssertionFailure()
               << "the page " << tab << " shows nothing expected: " << Describe(console.Controls(sheet.Get("id")));
    if (Contains(Squeeze(Dialog(console, sheet).Text()), "is not available in this version"))
        return ::testing::AssertionFailure() << tab << " is a placeholder";
    return ::testing::AssertionSuccess();
}

// The same, until the page shows its field.
inline ::testing::AssertionResult ShowSheetPage(Console& console, const Fields& sheet, const std::string& tab,
                                                const std::string& field)
{
    return ShowSheetPageUntil(console, sheet, tab, [&] {
        const std::optional<Fields> f = Dialog(console, sheet).FindField(field);
        return f && f->Flag("shown");
    });
}

// Closes the sheet with its button (Cancel unless named) as a person does, and waits
// until it has gone.
inline ::testing::AssertionResult CloseSheet(Console& console, const Fields& sheet,
                                             const std::string& button = "Cancel")
{
    Dialog window(console, sheet);
    if (!window.Open())
        return ::testing::AssertionFailure() << "the sheet is not open: " << sheet.Line();
    window.Press(button);
    return window.WaitClosed();
}

// A test on the demo that opens the sheets of nodes named by their path below the root.
class SheetAcceptanceTest : public AcceptanceTest {
protected:
    // Selects the node and opens its sheet with Alt+Enter; the sheet once its title starts
    // with titleStart, moved clear of the tree so that later clicks reach the rows.
    Fields OpenSheetOf(const std::string& relative, const std::string& titleStart)
    {
        EXPECT_TRUE(console.RevealAndClickRow(root + ";" + relative)) << Describe(console.TreeRows());
        console.input.Key("alt+Return");
        const Fields sheet = console.WaitForWindow(
            [&](const Fields& w) { return w.Flag("shown") && w.Get("title").rfind(titleStart, 0) == 0; },
            "the sheet of " + relative);
        if (!sheet.Get("id").empty()) {
            EXPECT_TRUE(console.MoveAside(sheet));
        }
        return sheet;
    }
    // The open sheet, once it follows a click on another node to that node.
    Fields FollowTo(const std::string& relative, const std::string& titleStart)
    {
        EXPECT_TRUE(console.RevealAndClickRow(root + ";" + relative)) << Describe(console.TreeRows());
        return console.WaitForWindow(
            [&](const Fields& w) { return w.Flag("shown") && w.Get("title").rfind(titleStart, 0) == 0; },
            "the sheet following " + relative);
    }
    std::string Value(const Fields& sheet, const std::string& label)
    {
        const std::optional<Fields> f = Dialog(console, sheet).FindField(label);
        return f ? f->Get("value") : std::string();
    }

    std::string root; // the demo document's root row
};

} // namespace acc

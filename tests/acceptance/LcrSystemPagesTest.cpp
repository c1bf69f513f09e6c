// The least-cost routing pages of the demo server's root item in the running console: the
// sheet opened with Alt+Enter shows, in the category "ISDN Call Routing", the system
// location the H.323 End Point template holds and the dialing prefixes of the kernel.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

class LcrSystemPages : public AcceptanceTest {
protected:
    // The cells of each shown grid of the sheet, one list per grid in window order.
    std::vector<std::vector<std::string>> GridColumns(const Fields& sheet)
    {
        std::vector<std::vector<std::string>> grids;
        for (const Fields& c : console.Controls(sheet.Get("id"))) {
            if (c.Get("class") != "wxGrid" || !c.Flag("shown"))
                continue;
            std::vector<std::string> cells;
            for (const Fields& line : console.Grid(c.Get("id")))
                if (line.Has("row")) {
                    const std::vector<std::string> row = line.List("cells");
                    cells.push_back(row.empty() ? std::string() : row[0]);
                }
            grids.push_back(cells);
        }
        return grids;
    }
    void ClickTab(const Fields& sheet, const std::string& tab)
    {
        const std::optional<Fields> book =
            SheetControl(console, sheet, [](const Fields& c) { return c.Get("class") == "wxNotebook"; });
        ASSERT_TRUE(book);
        const std::vector<std::string> tabs = book->List("tabs"), rects = book->List("tabrects");
        const auto at = std::find(tabs.begin(), tabs.end(), tab);
        ASSERT_NE(at, tabs.end()) << book->Line();
        ASSERT_LT(size_t(at - tabs.begin()), rects.size());
        const Rect r = Fields("rect=" + rects[size_t(at - tabs.begin())]).GetRect();
        console.input.Click(r.CentreX(), r.CentreY());
    }
};

TEST_F(LcrSystemPages, TheRoutingCategoryShowsTheSystemLocationAndTheDialingPrefixes)
{
    const std::string root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(console.RevealAndClickRow(root));
    console.input.Key("alt+Return");
    const Fields sheet = console.WaitForWindow(
        [](const Fields& w) { return w.Flag("shown") && w.Get("title") == "Demo OVX - 127.0.0.2 Properties (OVX)"; },
        "the server's sheet");
    ASSERT_FALSE(sheet.Get("id").empty());

    ASSERT_TRUE(ClickSheetCategory(console, sheet, "ISDN Call Routing"));
    ASSERT_TRUE(WaitFor([&] {
        return SheetTabs(console, sheet) == std::vector<std::string>{"System Location", "Dialing Prefixes"};
    })) << Describe(console.Controls(sheet.Get("id")));

    // The template's country and area code.
    Dialog page(console, sheet);
    EXPECT_TRUE(WaitFor([&] {
        const std::optional<Fields> country = page.FindField("Country:");
        const std::optional<Fields> area = page.FindField("Area code:");
        return country && area && country->Get("value") == "United Kingdom (44)" && area->Get("value") == "20";
    })) << Describe(page.Controls());
    EXPECT_FALSE(Contains(Squeeze(page.Text()), "is not available in this version")) << page.Text();

    // The kernel's prefixes, each list ending in its blank entry.
    ClickTab(sheet, "Dialing Prefixes");
    EXPECT_TRUE(WaitFor([&] {
        return GridColumns(sheet) == std::vector<std::vector<std::string>>{{"00", ""}, {"0", ""}};
    })) << Describe(page.Controls());
    EXPECT_TRUE(Contains(Squeeze(page.Text()), "International Prefixes:")) << page.Text();
    EXPECT_TRUE(Contains(Squeeze(page.Text()), "Long Distance Prefixes:")) << page.Text();
    EXPECT_FALSE(SheetApplyEnabled(console, sheet));
    page.Press("Cancel");
    EXPECT_TRUE(page.WaitClosed());
}

} // namespace

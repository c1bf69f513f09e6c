// The pages of the demo server's root item in the running console: the sheet opened from
// the View menu shows the security, zone search, dial plan and number manipulation pages
// in their categories, none of them a placeholder, and a security mode change applied
// reaches the kernel.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

class SystemPages : public AcceptanceTest {};

TEST_F(SystemPages, TheRootItemsPagesShowInTheirCategoriesAndApply)
{
    const std::string root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(console.RevealAndClickRow(root));
    console.MenuClick({"View", "Item Properties"});
    const Fields sheet = console.WaitForWindow(
        [](const Fields& w) { return w.Flag("shown") && w.Get("title") == "Demo OVX - 127.0.0.2 Properties (OVX)"; },
        "the server's sheet");
    ASSERT_FALSE(sheet.Get("id").empty());

    struct Category {
        const char* name;
        std::vector<std::string> pages; // tabs the category shows, among others
    };
    const Category categories[] = {
        {"OVX", {"Dial Plan"}},
        {"Security", {"Security Mode"}},
        {"H.323 & SIP", {"Zone Settings"}},
        {"Call Control", {"Number Manipulation", "Number Manipulation Groups"}},
    };
    for (const Category& c : categories) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ClickSheetCategory(console, sheet, c.name));
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<std::string> tabs = SheetTabs(console, sheet);
            return std::all_of(c.pages.begin(), c.pages.end(), [&](const std::string& page) {
                return std::find(tabs.begin(), tabs.end(), page) != tabs.end();
            });
        })) << Describe(console.Controls(sheet.Get("id")));
        const std::string text = Squeeze(Dialog(console, sheet).Text());
        EXPECT_FALSE(Contains(text, "is not available in this version")) << text;
        if (std::string(c.name) != "Security")
            continue;

        // Open mode without MCUs: the System record's mode goes from 7 to 3.
        const size_t mark = kernel.Journal().Mark();
        const Fields mcus = Dialog(console, sheet).Field("MCUs.");
        ASSERT_TRUE(mcus.Flag("enabled")) << mcus.Line();
        console.input.Click(mcus.GetRect().CentreX(), mcus.GetRect().CentreY());
        ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
        Dialog(console, sheet).Press("Apply");
        ASSERT_TRUE(WaitFor([&] {
            for (const std::string& line : kernel.Journal().Matching(mark, {" action "}))
                if (Contains(line, "SysMode 7->3") && Contains(line, "=> accepted"))
                    return true;
            return false;
        })) << Describe(console.Controls(sheet.Get("id")));
        EXPECT_TRUE(WaitFor([&] { return !SheetApplyEnabled(console, sheet); }));
    }
    EXPECT_TRUE(CloseSheet(console, sheet));
}

} // namespace

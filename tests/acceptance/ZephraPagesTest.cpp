// The Zephra room system's pages in the running console: over the demo's two Zephra units
// the Monitor page offers only the VGA modes both report; "VGA" and a mode applied reach
// the kernel in the unit's two tables, and the kernel's echo shows them again.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

constexpr const char* kZephras = ";Zones;South Zone;System Items;Quorvel-TARN Systems;Group Systems;Zephra Systems;";

class ZephraPages : public SheetAcceptanceTest {
protected:
    // The entries of the page's VGA mode list, as its drop-down holds them.
    std::vector<std::string> Modes(const Fields& sheet)
    {
        const std::optional<Fields> list = Dialog(console, sheet).FindField("VGA Modes:");
        return list ? list->List("items") : std::vector<std::string>();
    }
};

TEST_F(ZephraPages, TheMonitorPageOffersTheCommonVgaModesAndAppliesTheLayout)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    // "Zephra 14" and "Zephra 6" together, then View > Item Properties.
    ASSERT_TRUE(console.RevealAndClickRow(root + kZephras + "Zephra 14")) << Describe(console.TreeRows());
    ASSERT_TRUE(console.RevealAndClickRow(root + ";Groups;Sales;Zephra 6", true)) << Describe(console.TreeRows());
    console.MenuClick({"View", "Item Properties"});
    const Fields sheet = console.WaitForWindow(
        [&](const Fields& w) { return w.Flag("shown") && Contains(w.Get("title"), "Properties"); }, "the sheet");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(console.MoveAside(sheet));
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Options"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Monitor", "VGA Modes:"));

    // Their lists share two modes of three; the mode in use is one of them.
    ASSERT_TRUE(WaitFor([&] { return Modes(sheet).size() == 2; })) << testing::PrintToString(Modes(sheet));
    EXPECT_EQ(Modes(sheet), (std::vector<std::string>{"1024x768@60Hz", "1280x1024@60Hz"}));
    EXPECT_EQ(Value(sheet, "VGA Modes:"), "1024x768@60Hz");

    // "VGA" lets a mode be chosen; applied, the layout reaches both units' two tables.
    const size_t mark = kernel.Journal().Mark();
    Dialog page(console, sheet);
    page.Press("VGA");
    ASSERT_TRUE(WaitFor([&] { return page.Field("VGA Modes:").Flag("enabled"); }));
    console.Choose(page.Field("VGA Modes:"), "1280x1024@60Hz");
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    page.Press("Apply");
    // The units restart to use VGA: the console says so once the changes are sent.
    Dialog restart = console.WaitForMessageBox("will restart the selected HD unit/s");
    restart.Press("Yes");
    ASSERT_TRUE(restart.WaitClosed());
    for (const char* change : {"UseVGA 0->1", "VGAMode", "DualMonitor 1->0"})
        EXPECT_TRUE(WaitFor([&] {
            return !kernel.Journal().Matching(mark, {change, "accepted"}).empty();
        })) << change
            << ": " << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
    // The kernel's echo: the page shows what the units now hold, with nothing left to apply.
    EXPECT_TRUE(WaitFor([&] {
        return page.Button("VGA").Get("checked") == "1" && Value(sheet, "VGA Modes:") == "1280x1024@60Hz" &&
               !SheetApplyEnabled(console, sheet);
    })) << Describe(page.Controls());

    EXPECT_TRUE(CloseSheet(console, sheet));
}

} // namespace

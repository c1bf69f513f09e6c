// The set-top units' network pages in the running console: the LAN page over two demo units
// whose masks differ (Brisa 5 on 192.0.2.5/24, Brisa 13 on 192.0.2.13/28) checks a typed gateway
// against each unit's own subnet, leaves the mixed mask alone, and a gateway both units
// can reach is applied and comes back from the kernel.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

namespace {

using namespace acc;

class BrisaPages : public SheetAcceptanceTest {};

TEST_F(BrisaPages, LanPageChecksEachUnitsOwnSubnet)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    const std::string folder =
        root + ";Zones;North Zone;System Items;Quorvel-TARN Systems;Group Systems;Brisa Systems;";
    ASSERT_TRUE(console.RevealAndClickRow(folder + "Brisa 5")) << Describe(console.TreeRows());
    ASSERT_TRUE(console.RevealAndClickRow(folder + "Brisa 13", true)) << Describe(console.TreeRows());
    console.input.Key("alt+Return");
    const Fields sheet = console.WaitForWindow(
        [](const Fields& w) { return w.Flag("shown") && w.Get("title").rfind("Brisa Properties", 0) == 0; },
        "the sheet of the two units");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(console.MoveAside(sheet));
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Network"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "LAN", "Default gateway: "));
    EXPECT_EQ(Value(sheet, "Subnet mask:"), "N/A");
    EXPECT_FALSE(Dialog(console, sheet).Field("Local IP address:").Flag("editable")) << "two units";

    // Inside Brisa 5's subnet, outside Brisa 13's.
    Dialog(console, sheet).Fill("Default gateway: ", "192.0.2.100");
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    const size_t mark = kernel.Journal().Mark();
    Dialog(console, sheet).Press("Apply");
    Dialog refused = console.WaitForMessageBox("Please type a valid network address");
    refused.Press("OK");
    ASSERT_TRUE(refused.WaitClosed());
    EXPECT_TRUE(WaitFor([&] { return Dialog(console, sheet).Field("Default gateway: ").Flag("focused"); }))
        << Describe(console.Controls(sheet.Get("id")));

    // Inside both: applied to both units, their masks untouched, and shown as the kernel
    // sends it back.
    Dialog(console, sheet).Fill("Default gateway: ", "192.0.2.9");
    Dialog(console, sheet).Press("Apply");
    ASSERT_TRUE(WaitFor([&] {
        return !kernel.Journal()
                    .Matching(mark, {"BrisaLAN", "00-AA-00-00-00-04", "00-AA-00-00-00-0C", "192.0.2.9", "accepted"})
                    .empty();
    })) << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
    for (const std::string& line : kernel.Journal().Matching(mark, {"BrisaLAN"}))
        EXPECT_FALSE(Contains(line, "SubNetMask")) << line;
    EXPECT_TRUE(WaitFor([&] { return !SheetApplyEnabled(console, sheet); }));
    EXPECT_EQ(Value(sheet, "Default gateway: "), "192.0.2.9");
    EXPECT_EQ(Value(sheet, "Subnet mask:"), "N/A");
    ASSERT_TRUE(CloseSheet(console, sheet));
}

} // namespace

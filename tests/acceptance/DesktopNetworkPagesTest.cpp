// The network and telephony pages of the demo's "Desktop 2" in the running console: its
// sheet opened from the tree with Alt+Enter shows the LAN and login pages in "Network" and
// the six ISDN pages in "Telephony"; a line count chosen on Phone Numbers refills the SPID
// page's list, and both counts reach the kernel with one Apply.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

class DesktopNetworkPages : public SheetAcceptanceTest {};

TEST_F(DesktopNetworkPages, ALineCountChosenOnPhoneNumbersRefillsTheSpidPageAndIsApplied)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    Fields sheet = OpenSheetOf("Groups;Sales;Desktop 2", "Desktop 2 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Network"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "LAN", "IP address:"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Login", "New:"));

    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Telephony"));
    for (const auto& [tab, field] : {std::pair{"Dialing", "Country:"}, std::pair{"Switch Type ", "Switch Type:"},
                                     std::pair{"MSN ", "MSN Support"}, std::pair{"Sub-Addressing ", "Sub-Addressing:"}})
        ASSERT_TRUE(ShowSheetPage(console, sheet, tab, field)) << tab;
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Phone Numbers", "Number of ISDN lines to be used:"));
    EXPECT_EQ(Value(sheet, "Number of ISDN lines to be used:"), "N/A") << "4 in use, where its board offers 2";
    const size_t mark = kernel.Journal().Mark();
    console.Choose(Dialog(console, sheet).Field("Number of ISDN lines to be used:"), "2");
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "SPID Numbers", "Number of SPIDs:"));
    EXPECT_EQ(Value(sheet, "Number of SPIDs:"), "2") << "none, half or all of the lines, and all chosen";
    Dialog(console, sheet).Press("Apply");
    EXPECT_TRUE(kernel.Journal().WaitFor({"RPXHWISDNGeneral", "NumberOfUsedBChannels", "=> accepted"}, mark));
    EXPECT_TRUE(kernel.Journal().WaitFor({"RPXHWSPIDNumbers", "NumberOfSPIDs", "=> accepted"}, mark));
    EXPECT_TRUE(WaitFor([&] { return !SheetApplyEnabled(console, sheet); }));
    EXPECT_TRUE(CloseSheet(console, sheet));

    EXPECT_TRUE(console.Healthy());
}

} // namespace

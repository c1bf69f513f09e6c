// The set-top units' Security page in the running console: Brisa 5's interface is locked
// with a password and applied; the unit then goes into a call that the console starts
// (Initiate Point-to-Point Call...), the kernel says so, and the open page locks.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

namespace {

using namespace acc;

constexpr const char* kBrisas = ";Zones;North Zone;System Items;Quorvel-TARN Systems;Group Systems;Brisa Systems;";
constexpr const char* kPasswordLabel = "Enter password to unlock user interface:";
constexpr const char* kLockLabel = "Lock system user interface";

class BrisaSystemPages : public SheetAcceptanceTest {};

TEST_F(BrisaSystemPages, SecurityLocksTheInterfaceWithAPasswordAndACallLocksThePage)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(console.RevealAndClickRow(root + kBrisas + "Brisa 5")) << Describe(console.TreeRows());
    console.input.Key("alt+Return");
    const Fields sheet = console.WaitForWindow(
        [](const Fields& w) { return w.Flag("shown") && w.Get("title").rfind("Brisa 5 Properties", 0) == 0; },
        "the sheet of Brisa 5");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(console.MoveAside(sheet));
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Options"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Security", kPasswordLabel));

    // No password yet: the lock waits for one.
    Dialog page(console, sheet);
    EXPECT_FALSE(page.Field(kLockLabel).Flag("enabled"));
    EXPECT_EQ(page.Button("Dual").Get("checked"), "1");
    page.Fill(kPasswordLabel, "2468");
    ASSERT_TRUE(WaitFor([&] { return page.Field(kLockLabel).Flag("enabled"); })) << Describe(page.Controls());
    EXPECT_TRUE(page.Field(kPasswordLabel).Flag("editable"));
    const Rect box = page.Field(kLockLabel).GetRect();
    console.input.Click(box.CentreX(), box.CentreY());
    ASSERT_TRUE(WaitFor([&] {
        return page.Field(kLockLabel).Get("checked") == "1" && SheetApplyEnabled(console, sheet);
    })) << Describe(page.Controls());
    const size_t mark = kernel.Journal().Mark();
    page.Press("Apply");
    for (const char* change : {"SystemLocked 0->1", "UIPassword"})
        EXPECT_TRUE(WaitFor([&] {
            return !kernel.Journal().Matching(mark, {change, "accepted"}).empty();
        })) << change
            << ": " << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
    for (const std::string& line : kernel.Journal().Matching(mark, {" action "}))
        EXPECT_FALSE(Contains(line, "SecurityMode")) << line;
    EXPECT_TRUE(WaitFor([&] { return !SheetApplyEnabled(console, sheet); }));

    // A call between Brisa 5 and Brisa 13, started from the tree: the unit is in a call,
    // and its page takes no change.
    console.ContextMenuOf(root + kBrisas + "Brisa 5");
    console.ClickOpenMenuItem("Initiate Point-to-Point Call...");
    Dialog call = console.WaitForDialog("Initiate Point-to-Point Call");
    call.Fill("Call Name:", "Locked unit");
    call.Fill("Party 1:", "10004");
    call.Fill("Party 2:", "10012");
    call.Fill("Initiating Entity:", "10004");
    call.Press("OK");
    ASSERT_TRUE(call.WaitClosed()) << Describe(console.Windows());
    EXPECT_TRUE(WaitFor([&] {
        // A locked edit turns read-only, the other controls grey.
        return !page.Field(kPasswordLabel).Flag("editable") && !page.Field(kLockLabel).Flag("enabled") &&
               !page.Field("Ban user from making calls").Flag("enabled");
    })) << Describe(page.Controls());
    ASSERT_TRUE(CloseSheet(console, sheet));
}

// The firewall page of "Desktop 2": its media ports, no H.245 range for a desktop, and a
// range of five ports refused on its highest port.
TEST_F(BrisaSystemPages, TheFirewallPageOfADesktopRefusesARangeOfFivePorts)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    const Fields sheet = OpenSheetOf("Groups;Sales;Desktop 2", "Desktop 2 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Network"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Firewall", "Lowest Port:"));
    Dialog page(console, sheet);
    const std::string lowest = Value(sheet, "Lowest Port:");
    EXPECT_TRUE(lowest == "5000" || lowest == "6000") << lowest;
    EXPECT_FALSE(page.FindField("H.245 Port Range")) << "a desktop has no H.245 range";
    page.Fill("Highest Port:", std::to_string(std::stoi(lowest) + 4));
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    const size_t mark = kernel.Journal().Mark();
    page.Press("Apply");
    Dialog refused = console.WaitForMessageBox("The port range must include at least 6 ports.");
    refused.Press("OK");
    ASSERT_TRUE(refused.WaitClosed());
    EXPECT_TRUE(WaitFor([&] { return page.Field("Highest Port:").Flag("focused"); })) << Describe(page.Controls());
    EXPECT_TRUE(kernel.Journal().Matching(mark, {"RTPHighPort"}).empty());
    ASSERT_TRUE(CloseSheet(console, sheet));
}

} // namespace

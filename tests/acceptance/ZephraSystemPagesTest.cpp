// The Zephra room system's General page and the Corsa's General Options in the running
// console: a new Ethernet speed of "Zephra 6" asks whether the unit may restart before
// anything is sent; No sends nothing, Yes sends it. The Corsa's language is chosen among
// those it offers and reaches the kernel.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

// Drives the property sheets of two units from the demo document and checks each change in two
// places: the kernel's journal and the sheet itself. Each test starts on the demo document, opens
// a sheet by the unit's path below the server root, picks a category and then a page. Where a
// change is applied, a journal mark is taken before the first Apply, so that the searches cover
// what came after it. An Apply button that is disabled again shows that the sheet holds nothing
// left to send.
constexpr const char* kZephra = "Groups;Sales;Zephra 6";
constexpr const char* kCorsa = "Groups;Sales;Corsa 4";

using ZephraSystemPages = SheetAcceptanceTest;

TEST_F(ZephraSystemPages, ANewEthernetSpeedAsksBeforeTheUnitRestarts)
{
    root = StartOnDemoDocument().Get("path");
    // StartOnDemoDocument returns a value and so cannot stop the test by itself; a failure
    // recorded in it, fatal or not, ends the test here.
    ASSERT_FALSE(HasFailure());
    const Fields sheet = OpenSheetOf(kZephra, "Zephra 6 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Options"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "General", "Ethernet Speed:"));
    EXPECT_EQ(Value(sheet, "Ethernet Speed:"), "Auto Negotiate");

    Dialog page(console, sheet);
    console.Choose(page.Field("Ethernet Speed:"), "100 MB Full Duplex");
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    // One mark serves both answers. After No the journal must hold no HDProperties line since this
    // point, so the line found after Yes can only come from the second Apply.
    const size_t mark = kernel.Journal().Mark();
    page.Press("Apply");
    // The question is found by part of its text, so its title and the rest of its wording may
    // change without breaking the test.
    Dialog question = console.WaitForMessageBox("disconnect all calls");
    question.Press("No");
    ASSERT_TRUE(question.WaitClosed());
    // Answered No: nothing reaches the kernel, and the choice stays to be applied.
    EXPECT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    EXPECT_TRUE(kernel.Journal().Matching(mark, {"HDProperties"}).empty())
        << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
    EXPECT_EQ(Value(sheet, "Ethernet Speed:"), "100 MB Full Duplex");

    page.Press("Apply");
    question = console.WaitForMessageBox("disconnect all calls");
    question.Press("Yes");
    ASSERT_TRUE(question.WaitClosed());
    EXPECT_TRUE(WaitFor([&] {
        // The journal gives the old and the new value, 0 and 101, so this also proves that the
        // unit still held its first speed after No.
        return !kernel.Journal().Matching(mark, {"HDProperties", "EthernetSpeed 0->101", "accepted"}).empty();
    })) << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
    EXPECT_TRUE(WaitFor([&] {
        return !SheetApplyEnabled(console, sheet) && Value(sheet, "Ethernet Speed:") == "100 MB Full Duplex";
    })) << Describe(page.Controls());
    EXPECT_TRUE(CloseSheet(console, sheet));
}

TEST_F(ZephraSystemPages, TheCorsasLanguageIsOneItOffers)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    const Fields sheet = OpenSheetOf(kCorsa, "Corsa 4 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Advanced"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "General Options", "Language:"));
    Dialog page(console, sheet);
    EXPECT_EQ(Value(sheet, "Language:"), "English");
    // The vectors are compared whole: a further language, a missing one or another order fails the
    // test.
    EXPECT_EQ(page.Field("Language:").List("items"), (std::vector<std::string>{"English", "French", "Japanese"}));

    console.Choose(page.Field("Language:"), "French");
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    const size_t mark = kernel.Journal().Mark();
    page.Press("Apply");
    EXPECT_TRUE(WaitFor([&] {
        return !kernel.Journal().Matching(mark, {"CorsaProperties", "SelectedLanguage", "accepted"}).empty();
    })) << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
    EXPECT_TRUE(WaitFor([&] { return !SheetApplyEnabled(console, sheet) && Value(sheet, "Language:") == "French"; }))
        << Describe(page.Controls());
    EXPECT_TRUE(CloseSheet(console, sheet));
}

// Each page of the group shows the demo unit's values: the streaming bandwidth in kbit/s,
// the upgrade server, the security page's lock under its password, the versions read-only.
TEST_F(ZephraSystemPages, EachPageShowsTheUnitsValues)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    const Fields sheet = OpenSheetOf(kZephra, "Zephra 6 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    Dialog page(console, sheet);
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Network"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Streaming", "Bandwidth:"));
    EXPECT_TRUE(WaitFor([&] { return Value(sheet, "Bandwidth:") == "384"; })) << Describe(page.Controls());
    EXPECT_EQ(Value(sheet, "Broadcast to IP address:"), "239.1.1.5");

    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Options"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Upgrade", "FTP address:"));
    EXPECT_TRUE(WaitFor([&] { return Value(sheet, "FTP address:") == "ftp.upgrades.example"; }))
        << Describe(page.Controls());
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Security", "Encryption Modes:"));
    EXPECT_TRUE(WaitFor([&] { return Value(sheet, "Encryption Modes:") == "Auto"; })) << Describe(page.Controls());
    const Report controls = page.Controls();
    // The box must be shown as well as checked, since the report can also list controls that are
    // hidden.
    EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [](const Fields& c) {
        return c.Get("label") == "Lock system user interface" && c.Flag("shown") && c.Get("checked") == "1";
    })) << Describe(controls);
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Version", "Serial Number:"));
    EXPECT_TRUE(WaitFor([&] { return Value(sheet, "Serial Number:") == "ZP-10005"; })) << Describe(page.Controls());
    // Four pages have been visited and nothing edited, so a page that counts its own loading as a
    // change would show up here as an enabled Apply.
    EXPECT_FALSE(SheetApplyEnabled(console, sheet));
    EXPECT_TRUE(CloseSheet(console, sheet));
}

} // namespace

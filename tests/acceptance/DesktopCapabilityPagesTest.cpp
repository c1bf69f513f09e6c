// The desktop models' video capabilities in the running console: over the demo's Corsa and
// a desktop (in this order) the desktop's limit holds, and a rate above it is refused with
// the rate's edit focused; on the Corsa alone Restore Defaults chooses the Corsa's rates,
// the kernel stores them, and the page shows them once the kernel has sent them back.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

namespace {

using namespace acc;

constexpr const char* kCorsa = "Groups;Sales;Corsa 4";
constexpr const char* kDesktop = "Groups;Sales;Desktop 2";

class DesktopCapabilityPages : public SheetAcceptanceTest {
protected:
    // The edit beside a check box (the rate a box switches on).
    std::optional<Fields> EditBeside(const Fields& sheet, const std::string& box)
    {
        const Report controls = console.Controls(sheet.Get("id"));
        for (size_t i = 0; i + 1 < controls.size(); ++i)
            if (controls[i].Get("label") == box && controls[i].Flag("shown"))
                for (size_t j = i + 1; j < controls.size(); ++j)
                    if (controls[j].Get("class") == "wxTextCtrl" && controls[j].Flag("shown"))
                        return controls[j];
        return std::nullopt;
    }
    std::string RateOf(const Fields& sheet, const std::string& box)
    {
        const std::optional<Fields> edit = EditBeside(sheet, box);
        return edit ? edit->Get("value") : std::string();
    }
    Fields OpenVideoCapabilities(const Fields& sheet)
    {
        EXPECT_TRUE(ClickSheetCategory(console, sheet, "Advanced"));
        EXPECT_TRUE(ShowSheetPage(console, sheet, "Video", "Video transmit maximum packet size:"));
        return sheet;
    }
};

TEST_F(DesktopCapabilityPages, VideoRatesFollowTheModelsOfTheSelection)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    // The Corsa, then a desktop: the desktop's limit.
    ASSERT_TRUE(console.RevealAndClickRow(root + ";" + kCorsa));
    ASSERT_TRUE(console.RevealAndClickRow(root + ";" + kDesktop, true));
    console.input.Key("alt+Return");
    Fields sheet =
        console.WaitForWindow([](const Fields& w) { return w.Flag("shown") && Contains(w.Get("title"), "(2 Items)"); },
                              "the two units' sheet");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(console.MoveAside(sheet));
    OpenVideoCapabilities(sheet);
    ASSERT_FALSE(HasFailure());
    const std::optional<Fields> h261 = EditBeside(sheet, "Enable H. 261 at maximum:");
    ASSERT_TRUE(h261);
    Dialog(console, sheet).FillControl(*h261, "1600", "the H.261 rate");
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    const size_t mark = kernel.Journal().Mark();
    Dialog(console, sheet).Press("Apply");
    Dialog refused = console.WaitForMessageBox("Please enter an integer between 0 and 1520.");
    refused.Press("OK");
    ASSERT_TRUE(refused.WaitClosed());
    EXPECT_TRUE(WaitFor([&] {
        const std::optional<Fields> edit = EditBeside(sheet, "Enable H. 261 at maximum:");
        return edit && edit->Flag("focused");
    })) <<
        [&] {
            std::string focused;
            for (const Fields& c : console.Controls(sheet.Get("id")))
                if (c.Flag("focused"))
                    focused += c.Line() + "\n";
            return focused + console.Program().Line();
        }();
    EXPECT_TRUE(kernel.Journal().Matching(mark, {"RPXDeskTopAdvancedVideo"}).empty()) << "nothing was sent";
    ASSERT_TRUE(CloseSheet(console, sheet));

    // The Corsa alone: its own defaults, stored and shown as the kernel sends them back.
    sheet = OpenSheetOf(kCorsa, "Corsa 4 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    OpenVideoCapabilities(sheet);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(RateOf(sheet, "Enable H. 261 at maximum:"), "768");
    Dialog(console, sheet).Press("Restore Defaults");
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    const size_t applied = kernel.Journal().Mark();
    Dialog(console, sheet).Press("Apply");
    for (const char* change :
         {"TransH261MaxBitrate 768->2048", "TransH263MaxBitrate 1024->4096", "TransVideoMaxPacketSize 1400->1500"})
        EXPECT_TRUE(WaitFor([&] {
            return !kernel.Journal().Matching(applied, {"RPXDeskTopAdvancedVideo", change, "accepted"}).empty();
        })) << change
            << ": " << testing::PrintToString(kernel.Journal().Matching(applied, {"action"}));
    EXPECT_TRUE(WaitFor([&] {
        return !SheetApplyEnabled(console, sheet) && RateOf(sheet, "Enable H. 261 at maximum:") == "2048" &&
               RateOf(sheet, "Enable H. 263 at maximum:") == "4096" &&
               Value(sheet, "Video transmit maximum packet size:") == "1500";
    })) << Describe(console.Controls(sheet.Get("id")));
    ASSERT_TRUE(CloseSheet(console, sheet));
}

} // namespace

// The audio page of the demo's group system "Desktop 10" (board 6) in the running console:
// its sheet opened from the tree with Alt+Enter shows the group systems' audio page in
// "Hardware"; choosing the line-in sets "No Mixing" and locks the mixing modes, one Apply
// sends both to the kernel, and the page shows what the kernel then holds. The Kivo 3 shows
// the software client's page.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

namespace {

using namespace acc;

class DesktopAudioPages : public SheetAcceptanceTest {};

TEST_F(DesktopAudioPages, LineInForcesNoMixingAndIsApplied)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    Fields sheet =
        OpenSheetOf("Zones;South Zone;System Items;Quorvel-TARN Systems;Group Systems;Linkara Systems;Desktop 10",
                    "Desktop 10 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Hardware"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Audio", "Aux / Line-in"));
    Dialog page(console, sheet);
    const std::optional<Fields> camera = page.FindField("Camera Microphone");
    EXPECT_TRUE(!camera || !camera->Flag("shown")) << "a board 6 has no camera microphone";
    EXPECT_TRUE(page.Field("Tabletop Microphone").Flag("checked"));
    EXPECT_TRUE(page.Field("Playback").Flag("enabled"));

    const size_t mark = kernel.Journal().Mark();
    const Rect lineIn = page.Field("Aux / Line-in").GetRect();
    ASSERT_FALSE(lineIn.Empty());
    console.input.Click(lineIn.x + 8, lineIn.CentreY());
    ASSERT_TRUE(WaitFor([&] {
        Dialog now(console, sheet);
        return now.Field("No Mixing").Flag("checked") && !now.Field("Playback").Flag("enabled");
    })) << Describe(console.Controls(sheet.Get("id")));
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    page.Press("Apply");
    EXPECT_TRUE(kernel.Journal().WaitFor({"RPXHWOstrelAudio", "Input2", "=> accepted"}, mark));
    EXPECT_TRUE(kernel.Journal().WaitFor({"TARNHWOstrelAudio", "MixingMode", "=> accepted"}, mark));
    // The kernel's rows come back: the page shows them, nothing left to apply.
    EXPECT_TRUE(WaitFor([&] { return !SheetApplyEnabled(console, sheet); }));
    Dialog shown(console, sheet);
    EXPECT_TRUE(shown.Field("Aux / Line-in").Flag("checked"));
    EXPECT_TRUE(shown.Field("No Mixing").Flag("checked"));
    EXPECT_FALSE(shown.Field("Record").Flag("enabled"));
    EXPECT_TRUE(CloseSheet(console, sheet));

    EXPECT_TRUE(console.Healthy());
}

TEST_F(DesktopAudioPages, TheKivoShowsTheSoftwareClientsPage)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    Fields sheet = OpenSheetOf("Groups;Sales;Kivo 3", "Kivo 3 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Hardware"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Audio", "Sound Card Microphone"));
    Dialog page(console, sheet);
    EXPECT_TRUE(page.Field("Sound Card Microphone").Flag("checked"));
    EXPECT_TRUE(page.Field("Acoustic Echo Canceller").Flag("enabled"));
    const std::optional<Fields> quiet = page.FindField("Quiet");
    EXPECT_TRUE(!quiet || !quiet->Flag("shown")) << "the environment is never offered";
    EXPECT_TRUE(CloseSheet(console, sheet));

    EXPECT_TRUE(console.Healthy());
}

} // namespace

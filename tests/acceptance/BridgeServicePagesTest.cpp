// A conference bridge's services in the running console: a service of the demo ZRB bridge
// opens from the tree with Alt+Enter and shows its mixing parameters, parameters,
// advanced, H.263 annex, audio codec and dual-video pages, none of them a placeholder; the
// bridge's other service, which the demo kernel holds in a call, shows the mixing,
// parameters and advanced pages locked.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

constexpr const char* kBridge = "Zones;North Zone;System Items;Quorvel-TARN ZRB's;Bridge ZRB";

class BridgeServicePages : public SheetAcceptanceTest {
protected:
    // A control of the page shown takes no input: disabled, or an edit made read-only.
    bool Locked(const Fields& sheet, const std::string& label)
    {
        const std::optional<Fields> f = Dialog(console, sheet).FindField(label);
        return f && (!f->Flag("enabled") || (f->Get("class") == "wxTextCtrl" && !f->Flag("editable")));
    }
};

TEST_F(BridgeServicePages, AServicesPagesAndTheLockOfAServiceInACall)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    Fields sheet = OpenSheetOf(std::string(kBridge) + ";Daily Meeting", "Daily Meeting Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    const struct {
        const char* tab;
        const char* field;
    } pages[] = {
        {"Mixing Parameters", "Layout Type"},
        {"Parameters", "Limit number of participants to:"},
        {"Advanced", "Enable FECC"},
        {"H.263 Annexes", "Annex D - Unrestricted motion vector mode"},
        {"Enabled Audio Codecs", "Enable G.711 A-Law"},
        {"Dual-Video", "Dual-Video Method:"},
    };
    for (const auto& page : pages)
        EXPECT_TRUE(ShowSheetPage(console, sheet, page.tab, page.field));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Mixing Parameters", "Layout Type"));
    EXPECT_FALSE(Locked(sheet, "Layout Type"));
    EXPECT_FALSE(Locked(sheet, "Format:"));

    // The bridge's other service is in a session: its mixing, parameters and advanced
    // pages take no changes.
    sheet = FollowTo(std::string(kBridge) + ";Board Room", "Board Room Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Mixing Parameters", "Layout Type"));
    EXPECT_TRUE(Locked(sheet, "Layout Type"));
    EXPECT_TRUE(Locked(sheet, "Format:"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Parameters", "Reserve ZRB ports"));
    EXPECT_TRUE(Locked(sheet, "Reserve ZRB ports"));
    EXPECT_TRUE(Locked(sheet, "Do not send live video below this rate:"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Advanced", "Enable FECC"));
    EXPECT_TRUE(Locked(sheet, "Enable FECC"));
    EXPECT_TRUE(Locked(sheet, "Voice activated switching delay:"));
    EXPECT_TRUE(CloseSheet(console, sheet));
}

} // namespace

// A conference bridge's network settings and its services' network, QoS and multicast
// pages in the running console: a service of the ZRB-A bridge opens from the tree with
// Alt+Enter and shows QoS without Network Settings; the sheet follows a service of the
// demo ZRB bridge, which shows Network Settings, QoS and Multicast, and a packet size typed
// there reaches the kernel; then the bridge itself, which shows in its OVX category a
// Network Settings page with its port starts and gatekeeper.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

constexpr const char* kBridges = "Zones;North Zone;System Items;Quorvel-TARN ZRB's";
constexpr const char* kBridgesA = "Zones;South Zone;System Items;Quorvel-TARN ZRB's;ZRB-A Bridges";

class BridgeNetworkPages : public SheetAcceptanceTest {
protected:
    bool HasTab(const Fields& sheet, const std::string& tab)
    {
        const std::vector<std::string> tabs = SheetTabs(console, sheet);
        return std::find(tabs.begin(), tabs.end(), tab) != tabs.end();
    }
};

TEST_F(BridgeNetworkPages, TheBridgesNetworkPageAndItsServicesNetworkQoSAndMulticastPages)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    // A service of the ZRB-A bridge: QoS, and no Network Settings.
    Fields sheet = OpenSheetOf(std::string(kBridgesA) + ";Bridge ZRB-A;Training", "Training Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowSheetPage(console, sheet, "QoS", "Video Priority:"));
    EXPECT_FALSE(HasTab(sheet, "Network Settings"));
    EXPECT_TRUE(HasTab(sheet, "Multicast"));

    // A service of the bridge: its Network Settings, QoS and Multicast.
    sheet = FollowTo(std::string(kBridges) + ";Bridge ZRB;Daily Meeting", "Daily Meeting Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Multicast", "Enable multicast for this session"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "QoS", "Video Priority:"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Network Settings", "Maximum packet size for CP calls:"));
    EXPECT_EQ(Value(sheet, "Audio Jitter Size:"), "3");
    EXPECT_EQ(Value(sheet, "Maximum packet size for CP calls:"), "1400");
    const size_t mark = kernel.Journal().Mark();
    Dialog(console, sheet).Fill("Maximum packet size for CP calls:", "1300");
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    Dialog(console, sheet).Press("Apply");
    EXPECT_TRUE(kernel.Journal().WaitFor(
        {"action 2 update ZRBridgeService[Number=\"8101\"]", "MaxVideoPacketSizeForCP", "=> accepted"}, mark));
    EXPECT_TRUE(WaitFor([&] { return !SheetApplyEnabled(console, sheet); }));

    // The bridge itself (its sheet follows the click), in its OVX category.
    sheet = FollowTo(std::string(kBridges) + ";Bridge ZRB", "Bridge ZRB Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    const std::optional<Fields> bar = SheetCategoryBar(console, sheet);
    ASSERT_TRUE(bar) << Describe(console.Controls(sheet.Get("id")));
    ASSERT_FALSE(bar->List("items").empty());
    EXPECT_EQ(bar->List("items")[0], "OVX");
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Network Settings", "RTP ports start at:"));
    EXPECT_EQ(Value(sheet, "RTP ports start at:"), "5004");
    EXPECT_EQ(Value(sheet, "H.245 ports start at:"), "3000");
    std::string gatekeeper = Value(sheet, "Gatekeeper Address:");
    gatekeeper.erase(std::remove(gatekeeper.begin(), gatekeeper.end(), ' '), gatekeeper.end());
    EXPECT_EQ(gatekeeper, "127.0.0.2") << "an address edit's blanks aside";
    EXPECT_TRUE(CloseSheet(console, sheet));
}

} // namespace

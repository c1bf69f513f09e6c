// The pages of the demo's PBX phone, ALG proxy and streaming server in the running
// console: each sheet opens from the tree with Alt+Enter and shows its pages, none of them
// a placeholder; a phone's audio delay applied reaches the kernel alone (its bandwidth,
// stored between two kbps, is not rewritten), and the proxy's port above 32767 shows as
// itself.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

class DevicePages : public SheetAcceptanceTest {
protected:
    void Close(const Fields& sheet)
    {
        Dialog(console, sheet).Press("Cancel");
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<Fields> windows = console.Windows();
            return std::none_of(windows.begin(), windows.end(),
                                [&](const Fields& w) { return w.Get("id") == sheet.Get("id") && w.Flag("shown"); });
        }));
    }
};

TEST_F(DevicePages, PhoneProxyAndStreamingServerPages)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    // "Phone 8": its device, video and applications.
    Fields sheet =
        OpenSheetOf("Zones;South Zone;Mitel Conferencing Devices;Mitel Phones;Phone 8", "Phone 8 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Phone Device", "Extension number:"));
    EXPECT_EQ(Value(sheet, "Extension number:"), "2007");
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Sonara Applications", "Share PC"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Video Settings", "Audio delay offset:"));
    EXPECT_EQ(Value(sheet, "Call bandwidth:"), "384");
    const size_t mark = kernel.Journal().Mark();
    Dialog(console, sheet).Fill("Audio delay offset:", "60");
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    Dialog(console, sheet).Press("Apply");
    ASSERT_TRUE(WaitFor([&] {
        return !kernel.Journal().Matching(mark, {"MitelPhone", "DelayOffset 40->60", "accepted"}).empty();
    })) << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
    for (const std::string& line : kernel.Journal().Matching(mark, {" action "}))
        EXPECT_FALSE(Contains(line, "RCIBW")) << line;
    Close(sheet);

    // "ALG Proxy": its settings, encryption, time-outs and firewall pages beside its QoS.
    sheet = OpenSheetOf("Zones;North Zone;System Items;ALG Proxy Servers;ALG Proxy", "ALG Proxy Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Server Settings", "Enable ALG Proxy Server Operation"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Encryption Settings", "Connect to the Advanced Encryption Server"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Proxy Timeouts", "Remove RAS messages from queue:"));
    EXPECT_EQ(Value(sheet, "Remove RAS messages from queue:"), "60");
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Firewall / Network settings", "Signalling Ports starts at :"));
    EXPECT_EQ(Value(sheet, "Signalling Ports starts at :"), "40000");
    ASSERT_TRUE(ShowSheetPage(console, sheet, "QoS", "Video Priority:"));
    Close(sheet);

    // The streaming server: its FTP and Options pages.
    sheet = OpenSheetOf("Zones;North Zone;System Items;System Servers;Streaming Server", "Streaming Server Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowSheetPage(console, sheet, "FTP", "Read Access User Name:"));
    EXPECT_EQ(Value(sheet, "Read Access User Name:"), "viewer");
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Options", "Server Port:"));
    EXPECT_EQ(Value(sheet, "Server Port:"), "8554");
    Close(sheet);
}

} // namespace

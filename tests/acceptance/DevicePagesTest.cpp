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

class DevicePages : public AcceptanceTest {
protected:
    Fields OpenSheetOf(const std::string& relative, const std::string& titleStart)
    {
        EXPECT_TRUE(console.RevealAndClickRow(root + ";" + relative)) << Describe(console.TreeRows());
        console.input.FocusUnderPointer();
        console.input.Key("alt+Return");
        return console.WaitForWindow(
            [&](const Fields& w) { return w.Flag("shown") && w.Get("title").rfind(titleStart, 0) == 0; },
            "the sheet of " + relative);
    }
    // Clicks the sheet's tab of that page and waits until the page's field is shown.
    ::testing::AssertionResult ShowPage(const Fields& sheet, const std::string& tab, const std::string& field)
    {
        const auto notebook = [&] {
            std::optional<Fields> book;
            for (const Fields& c : console.Controls(sheet.Get("id")))
                if (c.Get("class") == "wxNotebook" && c.Flag("shown"))
                    book = c;
            return book;
        };
        std::optional<Fields> book = notebook();
        if (!book)
            return ::testing::AssertionFailure() << "no tabs in " << sheet.Line();
        const std::vector<std::string> tabs = book->List("tabs"), rects = book->List("tabrects");
        const auto at = std::find(tabs.begin(), tabs.end(), tab);
        if (at == tabs.end() || size_t(at - tabs.begin()) >= rects.size())
            return ::testing::AssertionFailure() << "no tab " << tab << ": " << book->Line();
        const int target = int(at - tabs.begin());
        const Rect r = Fields("rect=" + rects[size_t(target)]).GetRect();
        if (r.w > 0) {
            console.input.Click(r.CentreX(), r.CentreY());
        } else {
            // A tab scrolled out of the row: a tab in sight clicked, then the pages by key.
            const auto shown = std::find_if(rects.begin(), rects.end(),
                                            [](const std::string& t) { return Fields("rect=" + t).GetRect().w > 0; });
            if (shown == rects.end())
                return ::testing::AssertionFailure() << "no tab in sight: " << book->Line();
            const Rect seen = Fields("rect=" + *shown).GetRect();
            const std::string clicked = std::to_string(shown - rects.begin());
            console.input.Click(seen.CentreX(), seen.CentreY());
            if (!WaitFor([&] { return notebook() && notebook()->Get("selection") == clicked; }))
                return ::testing::AssertionFailure() << "the tab in sight was not selected";
            const bool forward = target > std::stoi(clicked);
            for (int i = std::stoi(clicked); i != target;) {
                i += forward ? 1 : -1;
                console.input.Key(forward ? "ctrl+Page_Down" : "ctrl+Page_Up");
                const std::string now = std::to_string(i);
                if (!WaitFor([&] { return notebook() && notebook()->Get("selection") == now; }))
                    return ::testing::AssertionFailure() << "the keys did not reach tab " << i;
            }
        }
        if (!WaitFor([&] {
                const std::optional<Fields> f = Dialog(console, sheet).FindField(field);
                return f && f->Flag("shown");
            }))
            return ::testing::AssertionFailure() << "the page " << tab << " shows no " << field << ": "
                                                 << Describe(console.Controls(sheet.Get("id")));
        const std::string text = Squeeze(Dialog(console, sheet).Text());
        if (Contains(text, "is not available in this version"))
            return ::testing::AssertionFailure() << tab << " is a placeholder";
        return ::testing::AssertionSuccess();
    }
    std::string Value(const Fields& sheet, const std::string& label)
    {
        const std::optional<Fields> f = Dialog(console, sheet).FindField(label);
        return f ? f->Get("value") : std::string();
    }
    void Close(const Fields& sheet)
    {
        Dialog(console, sheet).Press("Cancel");
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<Fields> windows = console.Windows();
            return std::none_of(windows.begin(), windows.end(),
                                [&](const Fields& w) { return w.Get("id") == sheet.Get("id") && w.Flag("shown"); });
        }));
    }

    std::string root;
};

TEST_F(DevicePages, PhoneProxyAndStreamingServerPages)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    // "Phone 8": its device, video and applications.
    Fields sheet =
        OpenSheetOf("Zones;South Zone;Mitel Conferencing Devices;Mitel Phones;Phone 8", "Phone 8 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowPage(sheet, "Phone Device", "Extension number:"));
    EXPECT_EQ(Value(sheet, "Extension number:"), "2007");
    ASSERT_TRUE(ShowPage(sheet, "Sonara Applications", "Share PC"));
    ASSERT_TRUE(ShowPage(sheet, "Video Settings", "Audio delay offset:"));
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
    ASSERT_TRUE(ShowPage(sheet, "Server Settings", "Enable ALG Proxy Server Operation"));
    ASSERT_TRUE(ShowPage(sheet, "Encryption Settings", "Connect to the Advanced Encryption Server"));
    ASSERT_TRUE(ShowPage(sheet, "Proxy Timeouts", "Remove RAS messages from queue:"));
    EXPECT_EQ(Value(sheet, "Remove RAS messages from queue:"), "60");
    ASSERT_TRUE(ShowPage(sheet, "Firewall / Network settings", "Signalling Ports starts at :"));
    EXPECT_EQ(Value(sheet, "Signalling Ports starts at :"), "40000");
    ASSERT_TRUE(ShowPage(sheet, "QoS", "Video Priority:"));
    Close(sheet);

    // The streaming server: its FTP and Options pages.
    sheet = OpenSheetOf("Zones;North Zone;System Items;System Servers;Streaming Server", "Streaming Server Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowPage(sheet, "FTP", "Read Access User Name:"));
    EXPECT_EQ(Value(sheet, "Read Access User Name:"), "viewer");
    ASSERT_TRUE(ShowPage(sheet, "Options", "Server Port:"));
    EXPECT_EQ(Value(sheet, "Server Port:"), "8554");
    Close(sheet);
}

} // namespace

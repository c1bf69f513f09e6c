// An endpoint's service selection and H.323 pages in the running console: the demo's
// first H.323 end point opens with Alt+Enter and shows its gateway and MCU service
// selection, product information and H.323 parameters, none of them a placeholder, and
// no Status page, since it lies in a zone; the visitor outside the zones shows its Status;
// "Gateway 1" shows its Dialing page; "Conference 800" shows its Session page, whose link
// brings up the server's ad-hoc resources.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

constexpr const char* kNorth = "Zones;North Zone;System Items;";

class ServicePages : public AcceptanceTest {
protected:
    Fields OpenSheetOf(const std::string& relative, const std::string& title)
    {
        EXPECT_TRUE(console.RevealAndClickRow(root + ";" + relative)) << Describe(console.TreeRows());
        console.input.Key("alt+Return");
        const Fields sheet = console.WaitForWindow(
            [&](const Fields& w) { return w.Flag("shown") && w.Get("title").rfind(title, 0) == 0; },
            "the sheet of " + relative);
        EXPECT_TRUE(console.MoveAside(sheet));
        return sheet;
    }
    std::optional<Fields> Notebook(const Fields& sheet)
    {
        return SheetControl(console, sheet,
                            [](const Fields& c) { return c.Get("class") == "wxNotebook" && c.Flag("shown"); });
    }
    std::vector<std::string> Tabs(const Fields& sheet)
    {
        const std::optional<Fields> book = Notebook(sheet);
        return book ? book->List("tabs") : std::vector<std::string>();
    }
    std::string ShownTab(const Fields& sheet)
    {
        const std::optional<Fields> book = Notebook(sheet);
        if (!book || book->Get("selection").empty())
            return {};
        const std::vector<std::string> tabs = book->List("tabs");
        const size_t at = size_t(std::stoi(book->Get("selection")));
        return at < tabs.size() ? tabs[at] : std::string();
    }

    std::string root;
};

TEST_F(ServicePages, AnEndPointsServicePagesAGatewaysDialingAndAServicesSession)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    // First the service, whose row lies deepest in the tree; then its sheet goes.
    Fields sheet = OpenSheetOf(std::string(kNorth) + "H.323 MCUs;MCU 1;Conference 800", "Conference 800 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Session", "Use this service as an ad-hoc conference resource"));
    const std::optional<Fields> link = SheetControl(
        console, sheet, [](const Fields& c) { return c.Get("label") == "Ad-hoc Resources page." && c.Flag("shown"); });
    ASSERT_TRUE(link) << Describe(console.Controls(sheet.Get("id")));
    console.input.Click(link->GetRect().CentreX(), link->GetRect().CentreY());
    Fields server;
    ASSERT_TRUE(WaitFor([&] {
        for (const Fields& w : console.Windows())
            if (w.Flag("shown") && w.Get("title").rfind("Demo OVX - 127.0.0.2 Properties", 0) == 0)
                server = w;
        return !server.Get("id").empty() && ShownTab(server) == "Ad-hoc Resources";
    })) << server.Line()
        << " " << ShownTab(server);
    Dialog(console, server).Press("Cancel");
    ASSERT_TRUE(WaitFor([&] {
        for (const Fields& w : console.Windows())
            if (w.Flag("shown") && w.Get("title").find("Properties") != std::string::npos)
                return false;
        return true;
    }));

    sheet = OpenSheetOf(std::string(kNorth) + "H.323 End Points;H.323 End Point 1", "H.323 End Point 1 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    const struct {
        const char* tab;
        const char* field;
    } pages[] = {
        {"Gateway Services", "Gateway Service Group:"},
        {"MCU Services", "Dedicated MCU Service:"},
        {"Product Info", "Vendor ID:"},
        {"H.323 Parameters", "OVX Transfer Model"},
    };
    for (const auto& page : pages)
        EXPECT_TRUE(ShowSheetPage(console, sheet, page.tab, page.field));
    const std::vector<std::string> tabs = Tabs(sheet);
    EXPECT_EQ(std::count(tabs.begin(), tabs.end(), "Status"), 0) << "a node of a zone logs on elsewhere";
    // The rule the demo gave it, and the group chosen.
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Gateway Services", "Gateway Service Group:"));
    const std::optional<Fields> rule =
        Dialog(console, sheet).FindField("Equal or higher Bandwidth. If not found, lower Bandwidth.");
    ASSERT_TRUE(rule);
    EXPECT_TRUE(rule->Flag("checked")) << rule->Line();
    EXPECT_TRUE(SheetControl(console, sheet, [](const Fields& c) {
        return c.Get("class") == "wxChoice" && c.Flag("shown") && c.Get("value") == "Def Video GW Service HG";
    })) << Describe(console.Controls(sheet.Get("id")));
    const std::optional<Fields> more = SheetControl(console, sheet, [](const Fields& c) {
        return c.Get("class") == "wxTextCtrl" && c.Flag("shown") && c.Get("value") == "128";
    });
    EXPECT_TRUE(more) << Describe(console.Controls(sheet.Get("id")));

    // The visitor outside the zones shows when it last logged on, and that it never left.
    sheet = OpenSheetOf("System Items;H.323 End Points;Visitor End Point", "Visitor End Point Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Status", "Last logon on:"));
    EXPECT_TRUE(SheetControl(console, sheet, [](const Fields& c) {
        return c.Get("class") == "wxTextCtrl" && c.Flag("shown") && c.Get("value") == "Never";
    })) << Describe(console.Controls(sheet.Get("id")));

    sheet = OpenSheetOf(std::string(kNorth) + "H.323 Gateways;Gateway 1", "Gateway 1 Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    EXPECT_TRUE(ShowSheetPage(console, sheet, "Dialing", "Delimiter between Phone Numbers:"));
    EXPECT_TRUE(ShowSheetPage(console, sheet, "H.323 Parameters", "Add New Services to this Group"));
    EXPECT_TRUE(CloseSheet(console, sheet));
}

} // namespace

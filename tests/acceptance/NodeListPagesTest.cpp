// The pages of the lists a node owns in the running console: the demo's first H.323 end
// point opens with Alt+Enter, the General page's link lands on its Additional IDs, whose
// grid shows the demo's aliases and takes a new E.164 number to the kernel; its LDAP and
// pickup pages show, none of them a placeholder, and the LDAP page's link opens the LDAP
// Servers window.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

class NodeListPages : public AcceptanceTest {
protected:
    std::optional<Fields> Notebook(const Fields& sheet)
    {
        return SheetControl(console, sheet,
                            [](const Fields& c) { return c.Get("class") == "wxNotebook" && c.Flag("shown"); });
    }
    // The label of the tab shown.
    std::string ShownTab(const Fields& sheet)
    {
        const std::optional<Fields> book = Notebook(sheet);
        if (!book || book->Get("selection").empty())
            return {};
        const std::vector<std::string> tabs = book->List("tabs");
        const size_t at = size_t(std::stoi(book->Get("selection")));
        return at < tabs.size() ? tabs[at] : std::string();
    }
    // The texts of the shown grid's cells, one report line each.
    std::string GridText(const Fields& sheet)
    {
        const std::optional<Fields> grid =
            SheetControl(console, sheet, [](const Fields& c) { return c.Get("class") == "wxGrid" && c.Flag("shown"); });
        return grid ? Describe(console.Grid(grid->Get("id"))) : std::string();
    }
};

TEST_F(NodeListPages, AnEndPointsAdditionalIdsLdapAndPickupPages)
{
    const std::string root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    const std::string path = root + ";Zones;North Zone;System Items;H.323 End Points;H.323 End Point 1";
    ASSERT_TRUE(console.RevealAndClickRow(path)) << Describe(console.TreeRows());
    console.input.Key("alt+Return");
    const auto isSheet = [](const Fields& w) {
        return w.Flag("shown") && w.Get("title").rfind("H.323 End Point 1 Properties", 0) == 0;
    };
    Fields sheet = console.WaitForWindow(isSheet, "the end point's sheet");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(console.MoveAside(sheet));

    // The General page's link lands on the Additional IDs.
    ASSERT_TRUE(WaitFor([&] { return ShownTab(sheet) == "General"; })) << ShownTab(sheet);
    const std::optional<Fields> link = SheetControl(
        console, sheet, [](const Fields& c) { return c.Get("label") == "Additional IDs page" && c.Flag("shown"); });
    ASSERT_TRUE(link) << Describe(console.Controls(sheet.Get("id")));
    console.input.Click(link->GetRect().CentreX(), link->GetRect().CentreY());
    ASSERT_TRUE(WaitFor([&] {
        for (const Fields& w : console.Windows())
            if (isSheet(w))
                sheet = w;
        return ShownTab(sheet) == "Additional IDs";
    })) << ShownTab(sheet);
    ASSERT_TRUE(WaitFor([&] { return Contains(GridText(sheet), "room-one@demo.test"); })) << GridText(sheet);
    EXPECT_TRUE(Contains(GridText(sheet), "4400")) << GridText(sheet);

    // A new E.164 number, "1234" as Add makes it, applied.
    const size_t mark = kernel.Journal().Mark();
    Dialog(console, sheet).Press("Add");
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    Dialog(console, sheet).Press("Apply");
    ASSERT_TRUE(WaitFor([&] {
        return !kernel.Journal().Matching(mark, {"SecondaryAliases", "accepted"}).empty();
    })) << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
    EXPECT_TRUE(WaitFor([&] { return Contains(GridText(sheet), "1234"); })) << GridText(sheet);
    EXPECT_EQ(kernel.Journal().Matching(mark, {" action "}).size(), 1u) << "the new row only";

    // The pickup and LDAP pages; the LDAP page's link opens the server's LDAP Servers
    // window and closes the sheet.
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Pickup Permissions",
                              "Select end points that may pick up calls for this end point:"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "LDAP", "List node in the following LDAP servers:"));
    const std::optional<Fields> servers = SheetControl(
        console, sheet, [](const Fields& c) { return c.Get("label") == "LDAP Servers View" && c.Flag("shown"); });
    ASSERT_TRUE(servers) << Describe(console.Controls(sheet.Get("id")));
    console.input.Click(servers->GetRect().CentreX(), servers->GetRect().CentreY());
    std::string front;
    EXPECT_TRUE(WaitFor([&] { return Contains(front = console.FrontTab(), "LDAP Servers"); })) << front;
    EXPECT_TRUE(Dialog(console, sheet).WaitClosed());
}

} // namespace

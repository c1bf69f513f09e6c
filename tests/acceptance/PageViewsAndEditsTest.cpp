// Under a window manager, as on a desktop: an end point's pickup permissions switched to
// icons from the list's own menu and back, the view kept when the sheet opens again; and
// a number typed into the server's dial plan stays while the demo network churns, and is
// applied.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

class PageViewsAndEdits : public SheetAcceptanceTest {
protected:
    void SetUp() override
    {
        SheetAcceptanceTest::SetUp();
        if (HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(windowManager.Start(profile, display, error)) << error;
    }

    std::optional<Fields> List(const Fields& sheet)
    {
        return SheetControl(console, sheet,
                            [](const Fields& c) { return c.Get("class") == "wxListCtrl" && c.Flag("shown"); });
    }
    // The list's view once it is that one, with its items.
    std::optional<Fields> WaitForView(const Fields& sheet, const std::string& view)
    {
        std::optional<Fields> list;
        WaitFor([&] {
            list = List(sheet);
            return list && list->Get("view") == view && !list->List("items").empty();
        });
        return list && list->Get("view") == view ? list : std::nullopt;
    }
    // A right click on the list's first item, then the view chosen from its menu.
    void ChooseView(const Fields& list, const std::string& view)
    {
        const std::vector<std::string> rects = list.List("itemrects");
        ASSERT_FALSE(rects.empty()) << list.Line();
        const Rect first = Fields("rect=" + rects[0]).GetRect();
        console.input.RightClick(first.CentreX(), first.CentreY());
        console.ClickOpenMenuPath({"View", view});
    }
    Fields OpenPickupPage()
    {
        Fields sheet = OpenSheetOf("Zones;North Zone;System Items;H.323 End Points;H.323 End Point 1",
                                   "H.323 End Point 1 Properties");
        EXPECT_FALSE(sheet.Get("id").empty());
        EXPECT_TRUE(ShowSheetPage(console, sheet, "Pickup Permissions",
                                  "Select end points that may pick up calls for this end point:"));
        return sheet;
    }

    WindowManager windowManager;
};

TEST_F(PageViewsAndEdits, PickupPermissionsSwitchedToIconsAndBackKeepTheirView)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    Fields sheet = OpenPickupPage();
    ASSERT_FALSE(HasFailure());

    // The list view first: each end point with its number.
    std::optional<Fields> list = WaitForView(sheet, "list");
    ASSERT_TRUE(list) << Describe(console.Controls(sheet.Get("id")));
    const std::vector<std::string> items = list->List("items");
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const std::string& i) { return Contains(i, "(10009)"); }))
        << list->Line();

    ASSERT_NO_FATAL_FAILURE(ChooseView(*list, "Icons"));
    ASSERT_TRUE(list = WaitForView(sheet, "smallicons")) << (List(sheet) ? List(sheet)->Line() : "no list");
    ASSERT_NO_FATAL_FAILURE(ChooseView(*list, "Report"));
    ASSERT_TRUE(list = WaitForView(sheet, "report")) << (List(sheet) ? List(sheet)->Line() : "no list");
    EXPECT_EQ(list->List("columns"), (std::vector<std::string>{"Description", "Number"})) << list->Line();
    ASSERT_NO_FATAL_FAILURE(ChooseView(*list, "Icons"));
    ASSERT_TRUE(list = WaitForView(sheet, "smallicons")) << (List(sheet) ? List(sheet)->Line() : "no list");

    // Closed and opened again, the page shows the icons it was left with.
    Dialog(console, sheet).Press("Cancel");
    ASSERT_TRUE(Dialog(console, sheet).WaitClosed());
    ASSERT_TRUE(console.Healthy());
    sheet = OpenPickupPage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(list = WaitForView(sheet, "smallicons")) << (List(sheet) ? List(sheet)->Line() : "no list");
    ASSERT_NO_FATAL_FAILURE(ChooseView(*list, "List"));
    EXPECT_TRUE(WaitForView(sheet, "list"));
    Dialog(console, sheet).Press("Cancel");
    EXPECT_TRUE(Dialog(console, sheet).WaitClosed());
}

class DialPlanUnderChurn : public PageViewsAndEdits {
protected:
    void SetUp() override
    {
        PageViewsAndEdits::SetUp();
        if (HasFatalFailure())
            return;
        // The demo's kernel, its endpoints registering and leaving as they do in the demo.
        kernel.Stop();
        std::string error;
        ASSERT_TRUE(kernel.Start(profile, error, {"--churn"})) << error;
    }
};

TEST_F(DialPlanUnderChurn, ATypedNumberStaysWhileTheNetworkChurnsAndIsApplied)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(console.RevealAndClickRow(root));
    console.MenuClick({"View", "Item Properties"});
    const Fields sheet = console.WaitForWindow(
        [](const Fields& w) { return w.Flag("shown") && w.Get("title") == "Demo OVX - 127.0.0.2 Properties (OVX)"; },
        "the server's sheet");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(console.MoveAside(sheet));
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "OVX"));
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Dial Plan", "Node numbering (E.164) starts at:"));

    // The Pickup row of the functions' grid.
    std::string grid;
    int row = -1;
    ASSERT_TRUE(WaitFor([&] {
        for (const Fields& c : console.Controls(sheet.Get("id"))) {
            if (c.Get("class") != "wxGrid" || !c.Flag("shown"))
                continue;
            for (const Fields& line : console.Grid(c.Get("id")))
                if (line.Has("row") && !line.List("cells").empty() && line.List("cells")[0] == "Pickup") {
                    grid = c.Get("id");
                    row = int(line.Int("row"));
                }
        }
        return row >= 0;
    })) << Describe(console.Controls(sheet.Get("id")));
    ASSERT_EQ(console.GridCell(grid, row, 1)->Get("value"), "#43");

    // Typed over, and the cell left with Return.
    console.ClickCell(grid, row, 1);
    console.input.Type("*77");
    console.input.Key("Return");
    ASSERT_TRUE(WaitFor([&] { return console.GridCell(grid, row, 1)->Get("value") == "*77"; }))
        << console.GridCell(grid, row, 1)->Line();
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));

    // Endpoints come and go meanwhile; the typed number stays.
    const size_t churned = kernel.Journal().Mark();
    ASSERT_TRUE(WaitFor([&] { return kernel.Journal().Matching(churned, {"churn NodeBase"}).size() >= 3; }))
        << "the demo network did not churn";
    EXPECT_EQ(console.GridCell(grid, row, 1)->Get("value"), "*77");
    ASSERT_TRUE(SheetApplyEnabled(console, sheet));

    const size_t mark = kernel.Journal().Mark();
    Dialog(console, sheet).Press("Apply");
    ASSERT_TRUE(WaitFor([&] {
        for (const std::string& line : kernel.Journal().Matching(mark, {" action "}))
            if (Contains(line, "Groups") && Contains(line, "\"#43\"->\"*77\"") && Contains(line, "=> accepted"))
                return true;
        return false;
    })) << testing::PrintToString(kernel.Journal().Matching(mark, {" action "}));
    EXPECT_TRUE(WaitFor([&] { return !SheetApplyEnabled(console, sheet); }));
    Dialog(console, sheet).Press("Cancel");
    EXPECT_TRUE(Dialog(console, sheet).WaitClosed());
}

} // namespace

// The Node Status window: its tabs and buttons, nodes put on a sheet from the main view's
// menu and by a drag, and the sheets edited in place (rename, delete, cut and paste,
// remove, hidden columns saved with the document).
#include "acceptance/ServerViewsFixture.h"

namespace {

using namespace acc;

// A DistributionGroups row's Permission and Mask: 0x01FF878787878787.
const std::string kMemberRights = "Permission=143982729263286151 Mask=143982729263286151";

class NodeStatus : public ServerViewsTest {
protected:
    // The Node Status window's notebook of sheets and its four buttons.
    std::optional<Fields> Sheets() { return FrontControl("wxNotebook"); }
    Fields SheetsNow()
    {
        std::optional<Fields> book;
        EXPECT_TRUE(WaitFor([&] { return (book = Sheets()).has_value(); })) << Describe(console.FrontPage());
        return book.value_or(Fields());
    }
    std::string ActiveSheet()
    {
        const Fields book = SheetsNow();
        const std::vector<std::string> tabs = book.List("tabs");
        const long at = book.Int("selection");
        return at >= 0 && size_t(at) < tabs.size() ? tabs[size_t(at)] : std::string();
    }
    Fields Button(const std::string& tip)
    {
        for (const Fields& c : console.FrontPage())
            if (c.Get("class") == "wxButton" && c.Get("tooltip") == tip)
                return c;
        ADD_FAILURE() << "no button \"" << tip << "\":\n" << Describe(console.FrontPage());
        return Fields();
    }
    // Clicks a sheet's tab and waits until it is the active one.
    void ActivateSheet(const std::string& name)
    {
        const Fields book = SheetsNow();
        const std::vector<std::string> tabs = book.List("tabs"), rects = book.List("tabrects");
        const auto at = std::find(tabs.begin(), tabs.end(), name);
        ASSERT_NE(at, tabs.end()) << "no sheet \"" << name << "\": " << book.Line();
        const Rect r = Fields("rect=" + rects[size_t(at - tabs.begin())]).GetRect();
        console.input.Click(r.CentreX(), r.CentreY());
        ASSERT_TRUE(WaitFor([&] { return ActiveSheet() == name; })) << "the sheet \"" << name << "\" did not come forward";
    }
    // The node numbers (the "Node Number" column) of the active sheet's rows.
    std::vector<std::string> SheetNumbers()
    {
        const std::string grid = FrontGrid().Get("id");
        const int number = ColumnOf(Columns(grid), "Node Number");
        std::vector<std::string> numbers;
        for (const std::vector<std::string>& row : Rows(grid))
            if (number >= 0 && size_t(number) < row.size())
                numbers.push_back(row[size_t(number)]);
        return numbers;
    }
    // Selects a whole row of the active sheet with a click on its row header.
    void SelectSheetRow(int row)
    {
        const Fields grid = FrontGrid();
        std::optional<Fields> labels;
        for (const Fields& c : console.FrontPage())
            if (c.Get("type") == "wxGridRowLabelWindow" && c.Flag("shown"))
                labels = c;
        ASSERT_TRUE(labels);
        const std::optional<Fields> cell = console.GridCell(grid.Get("id"), row, 2);
        ASSERT_TRUE(cell);
        console.input.Click(labels->GetRect().CentreX(), cell->GetRect().CentreY());
        ASSERT_TRUE(WaitFor([&] {
            for (const Fields& line : console.Grid(grid.Get("id")))
                if (line.Has("row") && line.Int("row") == row)
                    return line.Flag("selected");
            return false;
        })) << "row " << row << " was not selected";
    }
    // Puts two of the group's members on a new sheet with the Nodes menu.
    void ShowTwoInNodeStatus();

    const std::string kSales = "Groups;Sales";
};

void NodeStatus::ShowTwoInNodeStatus()
{
    ASSERT_TRUE(console.ActivateTab(" - Main"));
    // Two neighbours of the group: a click on the first, Shift+Down to the second.
    SelectRow(Below(kSales + ";Desktop 2"));
    console.input.Key("shift+Down");
    ASSERT_TRUE(WaitFor([&] { return SelectedRows().size() == 2; })) << "Shift+Down did not add a row";
    ASSERT_EQ(SelectedRows().back(), Below(kSales + ";H.323 End Point 1"));
    console.MenuClick({"Nodes", "Show in Node Status View"});
}

TEST_F(NodeStatus, TheWindowItsButtonsAndNodesPutOnASheetFromTheMenuAndByADrag)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    Reveal(Below(kSales + ";Zephra 6"));

    OpenView("Node Status");
    const Fields book = SheetsNow();
    if (!Contains(console.FrontTab(), " - Node Status"))
        KnownFault("window titles (Node Status)");
    // A new document has three sheets.
    EXPECT_EQ(book.List("tabs"), (std::vector<std::string>{"Tab 1", "Tab 2", "Tab 3"})) << book.Line();
    // The four buttons beside the tabs, each with its tool tip; hovering shows it.
    for (const char* tip : {" Add New Tab ", "Remove Tab", "Move Tab Right", "Move Tab Left"}) {
        const Fields button = Button(tip);
        EXPECT_TRUE(button.Flag("shown")) << button.Line();
        console.input.Move(button.GetRect().CentreX(), button.GetRect().CentreY());
    }
    // Three sheets stored nowhere: one cannot be removed; the first cannot move left.
    EXPECT_FALSE(Button("Remove Tab").Flag("enabled"));
    EXPECT_FALSE(Button("Move Tab Left").Flag("enabled"));

    // Two endpoints go on a new sheet named after the time, stored on the server.
    size_t mark = kernel.Journal().Mark();
    ASSERT_NO_FATAL_FAILURE(ShowTwoInNodeStatus());
    std::string tabLine;
    ASSERT_TRUE(kernel.Journal().WaitFor({"add DistributionTabs", "=> accepted"}, mark, kWait, &tabLine));
    const size_t nameAt = tabLine.find("Name=\"");
    ASSERT_NE(nameAt, std::string::npos) << tabLine;
    const std::string sheet = tabLine.substr(nameAt + 6, tabLine.find('"', nameAt + 6) - nameAt - 6);
    EXPECT_TRUE(Contains(sheet, ":")) << "the sheet is not named after the time: " << tabLine;
    ASSERT_TRUE(kernel.Journal().WaitFor({"add DistributionGroups", "MemberNumber=\"10001\"", kMemberRights}, mark));
    ASSERT_TRUE(kernel.Journal().WaitFor({"add DistributionGroups", "MemberNumber=\"10000\"", kMemberRights}, mark));

    // The window comes forward with that sheet, one row per node.
    ASSERT_TRUE(WaitFor([&] { return Sheets() && ActiveSheet() == sheet; })) << "the new sheet is not in front: " << SheetsNow().Line();
    ASSERT_TRUE(WaitFor([&] { return SheetNumbers().size() == 2; })) << Describe(console.Grid(FrontGrid().Get("id")));
    const std::string grid = FrontGrid().Get("id");
    const Report report = console.Grid(grid);
    const std::vector<std::string> columns = report.front().List("columns");
    const std::vector<std::string> widths = report.front().List("widths");
    auto shown = [&](const std::string& header) {
        const int at = ColumnOf(columns, header);
        return at >= 0 && size_t(at) < widths.size() && std::atoi(widths[size_t(at)].c_str()) > 0;
    };
    for (const char* header : {"Node Description", "Node Number", "Status", "Connection State", "Bandwidth (kbps)",
                               "Audio Codec", "Video Codec", "Video Codec2"})
        EXPECT_TRUE(shown(header)) << header << " is hidden: " << report.front().Line();
    // One server: no server columns; columns empty in every row are hidden.
    for (const char* header : {"Server Name", "Server Address", "Direction", "T.120", "MLP", "HMLP", "LSD"})
        EXPECT_FALSE(shown(header)) << header << " is shown: " << report.front().Line();
    const int description = ColumnOf(columns, "Node Description"), status = ColumnOf(columns, "Status"),
              codec2 = ColumnOf(columns, "Video Codec2");
    std::vector<std::string> descriptions;
    for (int row = 0; row < 2; ++row) {
        const std::vector<std::string> cells = Rows(grid)[size_t(row)];
        descriptions.push_back(cells[size_t(description)]);
        EXPECT_EQ(cells[size_t(status)].rfind("#HBMP", 0), 0u) << "no status picture: " << cells[size_t(status)];
        EXPECT_EQ(cells[size_t(codec2)], "---");
        EXPECT_TRUE(console.GridCell(grid, row, description)->Flag("bold")) << "the description is not bold";
    }
    std::sort(descriptions.begin(), descriptions.end());
    EXPECT_EQ(descriptions, (std::vector<std::string>{"Desktop 2", "H.323 End Point 1"}));

    // A third endpoint dragged from the tree onto the sheet, the two windows side by side.
    ASSERT_TRUE(console.ActivateTab(" - Main"));
    console.MenuClick({"Window", "Tile"});
    std::optional<Fields> sheetGrid;
    ASSERT_TRUE(WaitFor([&] {
        sheetGrid.reset();
        for (const Fields& c : console.Controls(console.MainFrame().Get("id")))
            if (c.Get("id") == grid && c.Flag("shown"))
                sheetGrid = c;
        const std::optional<Fields> tree = console.TreeRowAt(Below(kSales + ";Kivo 3"));
        return tree && tree->Flag("onscreen") && sheetGrid;
    })) << "Tile did not show the tree and the sheet side by side";
    mark = kernel.Journal().Mark();
    const Fields kivo = *console.TreeRowAt(Below(kSales + ";Kivo 3"));
    console.Drag(kivo.GetRect().x + 20, kivo.GetRect().CentreY(), sheetGrid->GetRect().CentreX(),
                       sheetGrid->GetRect().CentreY());
    ASSERT_TRUE(kernel.Journal().WaitFor({"add DistributionGroups", "MemberNumber=\"10002\"", kMemberRights}, mark));
    EXPECT_TRUE(kernel.Journal().Matching(mark, {"DistributionTabs"}).empty()) << "the sheet was stored again";
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::vector<std::string>> rows = Rows(grid);
        return rows.size() == 3;
    })) << Describe(console.Grid(grid));
}

// The time-named sheet the Nodes menu stores on the server.
std::string StoredSheetName(const std::string& tabLine)
{
    const size_t at = tabLine.find("Name=\"");
    return at == std::string::npos ? std::string() : tabLine.substr(at + 6, tabLine.find('"', at + 6) - at - 6);
}

TEST_F(NodeStatus, SheetsAreRenamedEmptiedMovedRemovedAndKeepTheirHiddenColumnsInTheDocument)
{
    const std::string document = WriteDemoDocument();
    ASSERT_NO_FATAL_FAILURE(StartOnDemo(document));
    Reveal(Below(kSales + ";Zephra 6"));
    OpenView("Node Status");
    SheetsNow();
    size_t mark = kernel.Journal().Mark();
    ASSERT_NO_FATAL_FAILURE(ShowTwoInNodeStatus());
    std::string tabLine;
    ASSERT_TRUE(kernel.Journal().WaitFor({"add DistributionTabs", "=> accepted"}, mark, kWait, &tabLine));
    const std::string stored = StoredSheetName(tabLine);
    ASSERT_TRUE(WaitFor([&] { return Sheets() && ActiveSheet() == stored && SheetNumbers().size() == 2; }))
        << SheetsNow().Line();

    // Renamed in place: a name another tab has is refused; another is sent, and the tab
    // takes it when the server's change comes back.
    auto rename = [&](const std::string& name) {
        const Fields book = SheetsNow();
        const std::vector<std::string> tabs = book.List("tabs"), rects = book.List("tabrects");
        const auto at = std::find(tabs.begin(), tabs.end(), ActiveSheet());
        ASSERT_NE(at, tabs.end());
        const Rect r = Fields("rect=" + rects[size_t(at - tabs.begin())]).GetRect();
        console.input.DoubleClickUntil(r.CentreX(), r.CentreY(), [&] {
            return console.FindWindow([](const Fields& w) { return w.Flag("shown") && w.Get("title") == "Rename Tab"; })
                .has_value();
        });
        Dialog ask = console.WaitForDialog("Rename Tab");
        ask.Fill("Tab name:", name);
        ask.Press("OK");
        ASSERT_TRUE(ask.WaitClosed());
    };
    mark = kernel.Journal().Mark();
    ASSERT_NO_FATAL_FAILURE(rename("Tab 1"));
    Dialog inUse = console.WaitForMessageBox("This name is already in use.\nPlease type a different name.");
    inUse.Press("OK");
    ASSERT_TRUE(inUse.WaitClosed());
    EXPECT_EQ(ActiveSheet(), stored);
    ASSERT_NO_FATAL_FAILURE(rename("Lab"));
    ASSERT_TRUE(kernel.Journal().WaitFor({"update DistributionTabs", "Name ", "->\"Lab\"", "=> accepted"}, mark));
    EXPECT_TRUE(kernel.Journal().Matching(mark, {"Tab 1"}).empty()) << "the refused name was sent";
    ASSERT_TRUE(WaitFor([&] { return ActiveSheet() == "Lab"; })) << SheetsNow().Line();

    // A whole row deleted: the node leaves the sheet, not the server.
    std::vector<std::string> numbers = SheetNumbers();
    ASSERT_NO_FATAL_FAILURE(SelectSheetRow(0));
    mark = kernel.Journal().Mark();
    console.input.Key("Delete");
    Dialog sure = console.WaitForMessageBox("Are you sure you want to delete the selected record(s)?");
    sure.Press("Yes");
    ASSERT_TRUE(sure.WaitClosed());
    ASSERT_TRUE(kernel.Journal().WaitFor({"delete DistributionGroups", "\"" + numbers[0] + "\"", "=> accepted"}, mark));
    ASSERT_TRUE(WaitFor([&] { return SheetNumbers() == std::vector<std::string>{numbers[1]}; }));
    EXPECT_TRUE(kernel.Journal().Matching(mark, {"NodeBase"}).empty()) << "the node was deleted";

    // Cut on this sheet, Paste on another: the node moves, the other sheet is stored.
    ASSERT_NO_FATAL_FAILURE(SelectSheetRow(0));
    console.input.Key("ctrl+x");
    ASSERT_NO_FATAL_FAILURE(ActivateSheet("Tab 1"));
    const Fields empty = FrontGrid();
    console.input.Click(empty.GetRect().CentreX(), empty.GetRect().CentreY());
    ASSERT_TRUE(WaitFor([&] {
        for (const Fields& c : console.FrontPage())
            if (c.Flag("focused"))
                return Contains(c.Get("type"), "Grid");
        return false;
    })) << "the sheet did not take the focus";
    mark = kernel.Journal().Mark();
    console.input.Key("ctrl+v");
    ASSERT_TRUE(kernel.Journal().WaitFor({"add DistributionTabs", "Name=\"Tab 1\"", "=> accepted"}, mark));
    ASSERT_TRUE(kernel.Journal().WaitFor({"add DistributionGroups", "\"" + numbers[1] + "\"", "=> accepted"}, mark));
    ASSERT_TRUE(kernel.Journal().WaitFor({"delete DistributionGroups", "\"" + numbers[1] + "\"", "=> accepted"}, mark));
    ASSERT_TRUE(WaitFor([&] { return SheetNumbers() == std::vector<std::string>{numbers[1]}; }));
    ASSERT_NO_FATAL_FAILURE(ActivateSheet("Lab"));
    ASSERT_TRUE(WaitFor([&] { return SheetNumbers().empty(); })) << "the cut node stayed on its sheet";

    // Removing a stored sheet asks first; No keeps it, Yes deletes its members and itself.
    ASSERT_NO_FATAL_FAILURE(ActivateSheet("Tab 1"));
    const std::string kStoredQuestion = "This tab information is saved in the OVX database.\nAre you sure you want to delete it?";
    mark = kernel.Journal().Mark();
    console.input.Click(Button("Remove Tab").GetRect().CentreX(), Button("Remove Tab").GetRect().CentreY());
    Dialog question = console.WaitForMessageBox(kStoredQuestion);
    question.Press("No");
    ASSERT_TRUE(question.WaitClosed());
    EXPECT_TRUE(kernel.Journal().Since(mark).empty()) << "No sent something";
    EXPECT_EQ(ActiveSheet(), "Tab 1");
    console.input.Click(Button("Remove Tab").GetRect().CentreX(), Button("Remove Tab").GetRect().CentreY());
    question = console.WaitForMessageBox(kStoredQuestion);
    question.Press("Yes");
    ASSERT_TRUE(question.WaitClosed());
    ASSERT_TRUE(kernel.Journal().WaitFor({"delete DistributionGroups", "\"" + numbers[1] + "\"", "=> accepted"}, mark));
    ASSERT_TRUE(kernel.Journal().WaitFor({"delete DistributionTabs", "=> accepted"}, mark));
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> tabs = SheetsNow().List("tabs");
        return tabs.size() >= 3 && std::find(tabs.begin(), tabs.end(), "Lab") != tabs.end() &&
               std::count(tabs.begin(), tabs.end(), "Tab 1") <= 1;
    })) << SheetsNow().Line();
    // The empty stored sheet goes the same way; then three sheets stored nowhere remain and
    // none of them can be removed.
    ASSERT_NO_FATAL_FAILURE(ActivateSheet("Lab"));
    mark = kernel.Journal().Mark();
    console.input.Click(Button("Remove Tab").GetRect().CentreX(), Button("Remove Tab").GetRect().CentreY());
    question = console.WaitForMessageBox(kStoredQuestion);
    question.Press("Yes");
    ASSERT_TRUE(question.WaitClosed());
    ASSERT_TRUE(kernel.Journal().WaitFor({"delete DistributionTabs", "=> accepted"}, mark));
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> tabs = SheetsNow().List("tabs");
        return tabs.size() == 3 && std::find(tabs.begin(), tabs.end(), "Lab") == tabs.end();
    })) << SheetsNow().Line();
    ASSERT_TRUE(WaitFor([&] { return !Button("Remove Tab").Flag("enabled"); })) << Button("Remove Tab").Line();

    // Format > Show/Hide Columns...: "Node Number" made invisible on the sheet in front.
    const std::string sheet = ActiveSheet();
    console.MenuClick({"Format", "Show/Hide Columns..."});
    Dialog columns = console.WaitForDialog("Show/Hide Columns");
    std::optional<Fields> list;
    for (const Fields& c : columns.Controls())
        if (c.Has("items") && c.Flag("shown"))
            list = c;
    ASSERT_TRUE(list) << Describe(columns.Controls());
    ASSERT_NO_FATAL_FAILURE(ChooseWithKeys(*list, "Node Number", columns.Id()));
    ASSERT_EQ(columns.Field("The Column is Visible").Int("checked"), 1);
    const Rect visible = columns.Field("The Column is Visible").GetRect();
    console.input.Click(visible.x + 8, visible.CentreY());
    ASSERT_TRUE(WaitFor([&] { return columns.Field("The Column is Visible").Int("checked") == 0; }));
    columns.Press("OK");
    ASSERT_TRUE(columns.WaitClosed());
    auto numberHidden = [&] {
        const Report grid = console.Grid(FrontGrid().Get("id"));
        const std::vector<std::string> headers = grid.front().List("columns"), widths = grid.front().List("widths");
        const int at = ColumnOf(headers, "Node Number");
        return at >= 0 && size_t(at) < widths.size() && widths[size_t(at)] == "0";
    };
    ASSERT_TRUE(WaitFor(numberHidden)) << "Node Number is still shown";

    // Saved with the document, the column is hidden when the document opens again.
    console.MenuClick({"File", "Save"});
    ASSERT_TRUE(WaitFor([&] { return !Contains(console.FrontTab(), "*"); }));
    const std::optional<Fields> save = ExitByMenu();
    EXPECT_FALSE(save) << "the saved document asked to be saved again";
    if (save)
        Dialog(console, *save).Press("No");
    ASSERT_TRUE(console.WaitExit(kWait));
    expectAliveAtEnd = true;
    ASSERT_NO_FATAL_FAILURE(StartOnDemo(document));
    OpenView("Node Status");
    SheetsNow();
    ASSERT_NO_FATAL_FAILURE(ActivateSheet(sheet));
    EXPECT_TRUE(WaitFor(numberHidden)) << "Node Number is shown again";
}

} // namespace

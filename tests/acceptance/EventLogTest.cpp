// The Event Log window: its first query, its columns and the Handled tick, paging through
// the log a few records at a time, the filter dialog's checks and schemes, and the events
// of one node.
#include "acceptance/ServerViewsFixture.h"

#include <regex>

namespace {

using namespace acc;

const std::string kFirstQuery = "SELECT TOP 50 * FROM [TARN].[TraceLog]  ORDER BY Time DESC";

class EventLog : public ServerViewsTest {
protected:
    // The window's tool bar line (tools, tooltips, toolrects, toolenabled).
    Fields Tools()
    {
        std::optional<Fields> bar;
        EXPECT_TRUE(WaitFor([&] {
            for (const Fields& c : console.FrontPage())
                if (c.Has("tools") && c.Flag("shown"))
                    return (bar = c).has_value();
            return false;
        })) << "no tool bar in front:\n" << Describe(console.FrontPage());
        return bar.value_or(Fields());
    }
    // A tool's index on the bar, -1 when none.
    int ToolAt(const Fields& bar, const std::string& name)
    {
        return ColumnOf(bar.List("tools"), name);
    }
    bool ToolEnabled(const std::string& name)
    {
        const Fields bar = Tools();
        const int at = ToolAt(bar, name);
        const std::vector<std::string> enabled = bar.List("toolenabled");
        return at >= 0 && size_t(at) < enabled.size() && enabled[size_t(at)] == "1";
    }
    void ClickTool(const std::string& name)
    {
        const Fields bar = Tools();
        const int at = ToolAt(bar, name);
        ASSERT_GE(at, 0) << "no tool \"" << name << "\": " << bar.Line();
        ASSERT_TRUE(ToolEnabled(name)) << "\"" << name << "\" is greyed: " << bar.Line();
        const Rect r = Fields("rect=" + bar.List("toolrects")[size_t(at)]).GetRect();
        console.input.Click(r.CentreX(), r.CentreY());
    }
    // The "Filters:" choice of the window.
    Fields Filters()
    {
        std::optional<Fields> box;
        EXPECT_TRUE(WaitFor([&] {
            for (const Fields& c : console.FrontPage())
                if (c.Get("name") == "filters" && c.Flag("shown"))
                    return (box = c).has_value();
            return false;
        })) << Describe(console.FrontPage());
        return box.value_or(Fields());
    }
    std::string CurrentFilter()
    {
        const Fields box = Filters();
        const std::vector<std::string> items = box.List("items");
        const long at = box.Int("selection");
        return at >= 0 && size_t(at) < items.size() ? items[size_t(at)] : std::string();
    }
    // The column of the grid in front with that header, each row's text.
    std::vector<std::string> Column(const std::string& header)
    {
        const std::string grid = FrontGrid().Get("id");
        const int at = ColumnOf(Columns(grid), header);
        std::vector<std::string> texts;
        for (const std::vector<std::string>& row : Rows(grid))
            if (at >= 0 && size_t(at) < row.size())
                texts.push_back(row[size_t(at)]);
        return texts;
    }
    // The numbers of the demo's past events shown ("Demo event N."), top to bottom.
    std::vector<int> DemoEvents()
    {
        std::vector<int> numbers;
        for (const std::string& details : Column("Details"))
            if (details.rfind("Demo event ", 0) == 0)
                numbers.push_back(std::atoi(details.c_str() + 11));
        return numbers;
    }
    // Waits for an event-log query after the mark holding every part; its SQL.
    std::string WaitForQuery(size_t mark, const std::vector<std::string>& parts)
    {
        std::vector<std::string> all = {"msg 18 event-log query"};
        all.insert(all.end(), parts.begin(), parts.end());
        std::string line;
        EXPECT_TRUE(kernel.Journal().WaitFor(all, mark, kWait, &line));
        return line;
    }
    std::vector<std::string> Queries(size_t mark) { return kernel.Journal().Matching(mark, {"event-log query"}); }
    // Opens the Event Log on the server and waits for its first page.
    void OpenEventLog()
    {
        const size_t mark = kernel.Journal().Mark();
        OpenView("Event Log");
        WaitForFrontTab("Event Log");
        WaitForQuery(mark, {});
        EXPECT_TRUE(WaitFor([&] { return !Column("Details").empty(); })) << "the first page never showed";
    }
    // Opens Filter... and waits for its dialog.
    Dialog OpenFilter()
    {
        ClickTool("Filter...");
        // Its controls come a moment after its window.
        std::optional<Fields> found;
        EXPECT_TRUE(WaitFor([&] {
            found = console.FindWindow([&](const Fields& w) {
                return w.Flag("shown") && w.Get("title") == "Filter Records" &&
                       Dialog(console, w).FindField("Maximum records:").has_value();
            });
            return found.has_value();
        })) << Describe(console.Windows());
        Dialog filter(console, found.value_or(Fields()));
        return filter;
    }

    // The first shown control of the dialog that matches.
    static std::optional<Fields> ControlOf(const Dialog& dialog, const std::function<bool(const Fields&)>& match)
    {
        for (const Fields& c : dialog.Controls())
            if (c.Flag("shown") && match(c))
                return c;
        return std::nullopt;
    }
    // The check list holding that entry, and the entry's index in it.
    static std::optional<Fields> CheckList(const Dialog& dialog, const std::string& entry, size_t& at)
    {
        return ControlOf(dialog, [&](const Fields& c) {
            const std::vector<std::string> items = c.List("items");
            const auto it = std::find(items.begin(), items.end(), entry);
            at = size_t(it - items.begin());
            return c.Get("class") == "wxCheckListBox" && it != items.end();
        });
    }
    static bool Ticked(const Dialog& dialog, const std::string& entry)
    {
        size_t at = 0;
        const std::optional<Fields> list = CheckList(dialog, entry, at);
        return list && at < list->List("checkeditems").size() && list->List("checkeditems")[at] == "1";
    }
    // Ticks or clears an entry of a check list with a click on its box.
    void Tick(const Dialog& dialog, const std::string& entry, bool on)
    {
        size_t at = 0;
        const std::optional<Fields> list = CheckList(dialog, entry, at);
        ASSERT_TRUE(list) << "no check list holds \"" << entry << "\":\n" << Describe(dialog.Controls());
        if (Ticked(dialog, entry) == on)
            return;
        const std::vector<std::string> boxes = list->List("checkrects");
        ASSERT_LT(at, boxes.size()) << list->Line();
        const Rect box = Fields("rect=" + boxes[at]).GetRect();
        console.input.Click(box.CentreX(), box.CentreY());
        ASSERT_TRUE(WaitFor([&] { return Ticked(dialog, entry) == on; })) << "\"" << entry << "\" did not change: " << list->Line();
    }
    // Presses OK on a filter dialog whose fields a check refuses: the message comes, and
    // once it is answered the dialog is still there.
    void RefusedWith(const Dialog& filter, const std::string& message)
    {
        Dialog(filter).Press("OK");
        Dialog box = console.WaitForMessageBox(message);
        EXPECT_EQ(Squeeze(box.Text()), Squeeze(message));
        box.Press("OK");
        ASSERT_TRUE(box.WaitClosed());
        EXPECT_TRUE(filter.Open()) << "the filter dialog closed after \"" << message << "\"";
    }
    // The Create New Filter dialog of the filter dialog, a name typed and OK pressed.
    void CreateScheme(Dialog& filter, const std::string& name)
    {
        filter.Press("Create New...");
        Dialog ask = console.WaitForDialog("Create New Filter");
        ask.Fill("Name:", name);
        ask.Press("OK");
        ASSERT_TRUE(ask.WaitClosed());
    }
    // The filter dialog's scheme choice (the one beside Create New...).
    static std::optional<Fields> SchemeChoice(const Dialog& filter)
    {
        return filter.FindField("Filter scheme:");
    }
    // Event-log queries after the mark, once something after them has come: the query of
    // a Refresh pressed now is the last one, so those before it are all the others.
    std::vector<std::string> QueriesBeforeARefresh(size_t mark)
    {
        const size_t before = Queries(mark).size();
        ClickTool("Refresh");
        EXPECT_TRUE(WaitFor([&] { return Queries(mark).size() > before; })) << "Refresh sent nothing";
        std::vector<std::string> queries = Queries(mark);
        if (!queries.empty())
            queries.pop_back();
        return queries;
    }
};

TEST_F(EventLog, TheWindowItsFirstQueryColumnsAndTheHandledTick)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    const size_t opened = kernel.Journal().Mark();
    ASSERT_NO_FATAL_FAILURE(OpenEventLog());
    const std::string title = console.FrontTab();
    // The frame's form: the document, the server, the view.
    EXPECT_TRUE(std::regex_match(title, std::regex(".+ - Demo OVX \\(" + kernel.Address() + "\\) - Event Log"))) << title;

    // The first query: the newest fifty, with two blanks where a condition would stand.
    ASSERT_EQ(Queries(opened).size(), 1u);
    EXPECT_TRUE(Contains(Queries(opened).front(), "\"" + kFirstQuery + "\"")) << Queries(opened).front();

    // "Filters:" with the default filter, and the window's five tools.
    EXPECT_EQ(CurrentFilter(), "Default Filter");
    bool label = false;
    for (const Fields& c : console.FrontPage())
        label = label || (c.Get("class") == "wxStaticText" && c.Get("label") == "Filters:");
    EXPECT_TRUE(label) << Describe(console.FrontPage());
    const Fields bar = Tools();
    for (const char* tool : {"Filter...", "Refresh", "System Logging Settings...", "Next Events", "Prior Events"})
        EXPECT_GE(ToolAt(bar, tool), 0) << tool << ": " << bar.Line();

    const std::string grid = FrontGrid().Get("id");
    EXPECT_EQ(Columns(grid), (std::vector<std::string>{"Handled", "Name", "Severity", "Date/Time", "Application Type",
                                                        "Network Address", "Error Code", "Details"}));
    // Newest on top: the demo's past events count down; the login comes before them.
    const std::vector<int> demo = DemoEvents();
    ASSERT_EQ(demo.size(), 16u) << Describe(console.Grid(grid));
    EXPECT_TRUE(std::is_sorted(demo.rbegin(), demo.rend())) << Describe(console.Grid(grid));
    const std::vector<std::string> details = Column("Details"), names = Column("Name");
    EXPECT_TRUE(Contains(details.front(), "logged in")) << details.front();
    // An event without a name shows "---"; the severities have their names.
    EXPECT_EQ(std::count(names.begin(), names.end(), "---"), 3) << Describe(console.Grid(grid));
    for (const std::string& severity : Column("Severity"))
        EXPECT_TRUE(severity == "Information" || severity == "Warning" || severity == "Severe" || severity == "Alarm")
            << severity;
    // Only Handled can be changed.
    for (int col = 0; col < 8; ++col) {
        const std::optional<Fields> cell = console.GridCell(grid, 1, col);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->Flag("readonly"), col != 0) << cell->Line();
    }

    // A tick in a row's Handled box updates that event.
    const int row = int(std::find(details.begin(), details.end(), "Demo event 16.") - details.begin());
    ASSERT_LT(size_t(row), details.size());
    ASSERT_EQ(console.GridCell(grid, row, 0)->Get("value"), "0");
    size_t mark = kernel.Journal().Mark();
    console.ClickCell(grid, row, 0);
    ASSERT_TRUE(kernel.Journal().WaitFor({"update", "TraceLog", "Handled", "=> accepted"}, mark));
    EXPECT_EQ(kernel.Journal().Matching(mark, {"TraceLog"}).size(), 1u);
    EXPECT_TRUE(WaitFor([&] { return console.GridCell(grid, row, 0)->Get("value") == "1"; }))
        << console.GridCell(grid, row, 0)->Line();

    // Asked again, the window comes to the front; it is not opened twice.
    mark = kernel.Journal().Mark();
    OpenView("Event Log");
    WaitForFrontTab("Event Log");
    const std::vector<std::string> tabs = console.Workbook()->List("tabs");
    EXPECT_EQ(std::count_if(tabs.begin(), tabs.end(), [](const std::string& t) { return Contains(t, "Event Log"); }), 1)
        << console.Workbook()->Line();
}

TEST_F(EventLog, PagesOfFiveWalkedBackAndForth)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    ASSERT_NO_FATAL_FAILURE(OpenEventLog());

    // Filter... : the default filter's page made five records long.
    Dialog filter = OpenFilter();
    filter.Fill("Maximum records:", "5");
    size_t mark = kernel.Journal().Mark();
    filter.Press("OK");
    ASSERT_TRUE(filter.WaitClosed());
    const std::string first = WaitForQuery(mark, {"SELECT TOP 5 *", "ORDER BY Time DESC"});
    EXPECT_FALSE(Contains(first, "Time <")) << first;
    ASSERT_TRUE(WaitFor([&] { return Column("Details").size() == 5; })) << Describe(console.Grid(FrontGrid().Get("id")));
    // The newest page: nothing newer; a full page may have older ones.
    EXPECT_FALSE(ToolEnabled("Next Events"));
    EXPECT_TRUE(ToolEnabled("Prior Events"));
    const std::vector<std::string> newest = Column("Details");

    // Prior Events twice (the second with Ctrl+PgDn): each page older than the one before.
    std::vector<int> before = DemoEvents();
    ASSERT_FALSE(before.empty());
    const std::regex oldest(R"(Time < '\d\d/\d\d/\d{4} \d\d:\d\d:\d\d'.*ORDER BY Time DESC)");
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        mark = kernel.Journal().Mark();
        if (turn == 0) {
            ClickTool("Prior Events");
        } else {
            // The keys are the grid's: a click on a Details cell gives it the focus.
            console.ClickCell(FrontGrid().Get("id"), 0, 7);
            console.input.Key("ctrl+Next");
        }
        const std::string sql = WaitForQuery(mark, {"SELECT TOP 5 *", "Time < '"});
        EXPECT_TRUE(std::regex_search(sql, oldest)) << sql;
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<int> now = DemoEvents();
            return now.size() == 5 && now.front() < before.back();
        })) << Describe(console.Grid(FrontGrid().Get("id")));
        before = DemoEvents();
        EXPECT_TRUE(std::is_sorted(before.rbegin(), before.rend()));
        EXPECT_TRUE(ToolEnabled("Next Events"));
    }

    // Next Events: the newer page again, asked in ascending order and still shown newest on top.
    mark = kernel.Journal().Mark();
    const std::vector<int> older = before;
    ClickTool("Next Events");
    const std::string sql = WaitForQuery(mark, {"SELECT TOP 5 *", "Time > '", "ORDER BY Time ASC"});
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<int> now = DemoEvents();
        return !now.empty() && now.back() > older.front();
    })) << Describe(console.Grid(FrontGrid().Get("id")));
    const std::vector<int> newer = DemoEvents();
    EXPECT_TRUE(std::is_sorted(newer.rbegin(), newer.rend())) << "not newest on top";

    // Prior until a short page: Prior greys.
    for (int turn = 0; turn < 6 && ToolEnabled("Prior Events"); ++turn) {
        const std::vector<std::string> shown = Column("Details");
        mark = kernel.Journal().Mark();
        ClickTool("Prior Events");
        ASSERT_TRUE(kernel.Journal().WaitFor({"event-log query", "Time < '"}, mark));
        WaitFor([&] { return Column("Details") != shown; }, 20s);
        if (Column("Details").size() < 5)
            break;
    }
    ASSERT_LT(Column("Details").size(), 5u);
    ASSERT_TRUE(WaitFor([&] { return !ToolEnabled("Prior Events"); })) << Tools().Line();

    // Refresh starts again at the newest.
    mark = kernel.Journal().Mark();
    ClickTool("Refresh");
    const std::string again = WaitForQuery(mark, {"SELECT TOP 5 *", "ORDER BY Time DESC"});
    EXPECT_FALSE(Contains(again, "Time <")) << again;
    EXPECT_FALSE(Contains(again, "Time >")) << again;
    ASSERT_TRUE(WaitFor([&] { return Column("Details").size() == 5 && DemoEvents().size() < 5; }));
    EXPECT_FALSE(ToolEnabled("Next Events"));
}

TEST_F(EventLog, TheFilterDialogRefusesWhatMatchesNothingAndKeepsNamedSchemes)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    ASSERT_NO_FATAL_FAILURE(OpenEventLog());
    Dialog filter = OpenFilter();
    // The default filter cannot be deleted.
    EXPECT_EQ(SchemeChoice(filter).value_or(Fields()).Get("value"), "Default Filter");
    EXPECT_FALSE(filter.Button("Delete").Flag("enabled"));

    // No severity.
    for (const char* severity : {"Information", "Warning", "Severe", "Alarm"})
        ASSERT_NO_FATAL_FAILURE(Tick(filter, severity, false));
    ASSERT_NO_FATAL_FAILURE(RefusedWith(filter, "Please select at least one severity to view."));

    // Alarms only, and no category.
    ASSERT_NO_FATAL_FAILURE(Tick(filter, "Alarm", true));
    const Fields allTypes = filter.Field("Show all types");
    ASSERT_EQ(allTypes.Get("checked"), "1") << allTypes.Line();
    console.input.Click(allTypes.GetRect().x + 8, allTypes.GetRect().CentreY());
    ASSERT_TRUE(WaitFor([&] { return filter.Field("Show all types").Get("checked") == "0" && !Ticked(filter, "Desktop"); }))
        << Describe(filter.Controls());
    ASSERT_NO_FATAL_FAILURE(RefusedWith(filter, "Please select at least one category type to view."));
    console.input.Click(allTypes.GetRect().x + 8, allTypes.GetRect().CentreY());
    ASSERT_TRUE(WaitFor([&] { return filter.Field("Show all types").Get("checked") == "1"; }));

    // Between a start and an end before it: the start a year after the end.
    const std::optional<Fields> compare =
        ControlOf(filter, [](const Fields& c) { return c.Get("class") == "wxRadioButton" && c.Get("label").empty(); });
    ASSERT_TRUE(compare) << Describe(filter.Controls());
    console.input.Click(compare->GetRect().CentreX(), compare->GetRect().CentreY());
    auto timeChoice = [&] {
        return ControlOf(filter, [](const Fields& c) { return Contains(c.Get("items"), "Between"); }).value_or(Fields());
    };
    ASSERT_TRUE(WaitFor([&] { return timeChoice().Flag("enabled"); })) << timeChoice().Line();
    console.Choose(timeChoice(), "Between");
    auto dateTexts = [&] {
        std::vector<Fields> texts;
        for (const Fields& c : filter.Controls())
            if (c.Get("type") == "wxComboCtrlTextCtrl" && c.Flag("shown"))
                texts.push_back(c);
        return texts;
    };
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<Fields> texts = dateTexts();
        return texts.size() == 2 && texts[0].Flag("enabled") && texts[1].Flag("enabled");
    })) << Describe(filter.Controls());
    const std::string end = dateTexts()[1].Get("value");
    ASSERT_GE(end.size(), 4u) << end;
    const std::string laterYear = std::to_string(std::atoi(end.substr(end.size() - 4).c_str()) + 1);
    const std::string start = end.substr(0, end.size() - 4) + laterYear;
    filter.FillControl(dateTexts()[0], start, "the start date");
    console.input.Key("Tab");
    ASSERT_NO_FATAL_FAILURE(RefusedWith(
        filter, "The start time is later than the end time.\nPlease enter an earlier start time or a later end time."));
    filter.Press("Any time");

    // A new scheme needs a name of its own, in any letter case.
    ASSERT_NO_FATAL_FAILURE(CreateScheme(filter, "default filter"));
    Dialog inUse = console.WaitForMessageBox("This name is already in use.\nPlease type a different name.");
    inUse.Press("OK");
    ASSERT_TRUE(inUse.WaitClosed());
    EXPECT_TRUE(filter.Open());
    ASSERT_NO_FATAL_FAILURE(CreateScheme(filter, "Alarms"));
    ASSERT_TRUE(WaitFor([&] { return SchemeChoice(filter).value_or(Fields()).Get("value") == "Alarms"; }))
        << Describe(filter.Controls());
    EXPECT_TRUE(filter.Button("Delete").Flag("enabled"));

    // OK: the window shows the new scheme and asks for alarms only.
    size_t mark = kernel.Journal().Mark();
    filter.Press("OK");
    ASSERT_TRUE(filter.WaitClosed());
    const std::string alarms = WaitForQuery(mark, {"Severity In (8)"});
    EXPECT_EQ(Queries(mark).size(), 1u);
    EXPECT_TRUE(WaitFor([&] { return CurrentFilter() == "Alarms"; })) << Filters().Line();
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> severities = Column("Severity");
        return !severities.empty() &&
               std::all_of(severities.begin(), severities.end(), [](const std::string& s) { return s == "Alarm"; });
    })) << Describe(console.Grid(FrontGrid().Get("id")));

    // Another scheme in the window's choice asks again; the current one asks nothing.
    mark = kernel.Journal().Mark();
    console.Choose(Filters(), "Default Filter");
    const std::string all = WaitForQuery(mark, {});
    EXPECT_FALSE(Contains(all, "Severity In (8)")) << all;
    EXPECT_TRUE(WaitFor([&] { return CurrentFilter() == "Default Filter"; })) << Filters().Line();
    mark = kernel.Journal().Mark();
    console.Choose(Filters(), "Default Filter");
    EXPECT_TRUE(QueriesBeforeARefresh(mark).empty()) << "choosing the current scheme asked the kernel";
    EXPECT_EQ(Filters().List("items"), (std::vector<std::string>{"Alarms", "Default Filter"})) << Filters().Line();
}

TEST_F(EventLog, ViewEventsShowsOneNodesEventsUnderAFilterOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    ASSERT_NO_FATAL_FAILURE(OpenEventLog());
    const std::string visitor = Below("System Items;H.323 End Points;Visitor End Point");
    const std::string name = "Events for Visitor End Point (4002)";

    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_TRUE(console.ActivateTab(" - Main"));
        SelectRow(visitor);
        const size_t mark = kernel.Journal().Mark();
        console.ContextMenuOf(visitor);
        console.ClickOpenMenuItem("View Events");
        WaitForFrontTab("Event Log");
        if (turn == 0) {
            // The node's own filter, current, asking for its events by the node's id.
            const std::string sql = WaitForQuery(mark, {"UniqueID = "});
            EXPECT_TRUE(std::regex_search(sql, std::regex(R"(UniqueID = [1-9]\d*)"))) << sql;
            EXPECT_TRUE(WaitFor([&] { return CurrentFilter() == name; })) << Filters().Line();
            // Exactly the node's past: the kernel found its events by that id.
            EXPECT_TRUE(WaitFor([&] {
                return Column("Details") == std::vector<std::string>{"Visitor End Point (4002) unregistered.",
                                                                      "Visitor End Point (4002) registered."};
            })) << Describe(console.Grid(FrontGrid().Get("id")));
        } else {
            // Again: the filter is there once and already current, so nothing is asked.
            EXPECT_TRUE(QueriesBeforeARefresh(mark).empty()) << "View Events asked again for the current filter";
        }
        const std::vector<std::string> items = Filters().List("items");
        EXPECT_EQ(std::count(items.begin(), items.end(), name), 1) << Filters().Line();
    }

    // A template has no events to show.
    ASSERT_TRUE(console.ActivateTab(" - Main"));
    const std::string desktop = Below("System Items;Templates;Desktop");
    SelectRow(desktop);
    const Report menu = console.ContextMenuOf(desktop);
    for (const Fields& item : menu) {
        if (item.Get("path") == "View Events") {
            EXPECT_FALSE(item.Flag("enabled")) << item.Line();
        }
    }
    console.CloseMenus();
}

} // namespace

// Refreshing a server's data, which builds its subtree again with the selection kept, and
// removing the server from the document, which asks first and takes its windows with it.
#include "acceptance/harness/Harness.h"

#include <set>

namespace {

using namespace acc;

class RefreshAndRemove : public AcceptanceTest {
protected:
    void StartOnTheDemo()
    {
        root = StartOnDemoDocument().Get("path");
        ASSERT_FALSE(HasFailure());
    }

    ::testing::AssertionResult ClickItem(const std::string& relative, bool add = false)
    {
        return console.RevealAndClickRow(root + ";" + relative, add);
    }

    std::set<std::string> Selected()
    {
        std::set<std::string> paths;
        for (const Fields& r : console.TreeRows())
            if (r.Flag("selected"))
                paths.insert(r.Get("path"));
        return paths;
    }

    std::string root;
};

TEST_F(RefreshAndRemove, F5LoadsTheServerAgainAndSelectsTheSameTwoNodes)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheDemo());
    const std::string visitor = root + ";System Items;H.323 End Points;Visitor End Point";
    const std::string admin = root + ";System Items;Administrators;monitor";
    ASSERT_TRUE(ClickItem("System Items;H.323 End Points;Visitor End Point"));
    ASSERT_TRUE(ClickItem("System Items;Administrators;monitor", true));
    ASSERT_EQ(Selected(), (std::set<std::string>{visitor, admin}));

    const size_t mark = kernel.Journal().Mark();
    console.input.Key("F5");
    ASSERT_TRUE(kernel.Journal().WaitFor({"msg 5 session", "=> database sent"}, mark));
    // The subtree comes again with both nodes selected, their folders open.
    std::set<std::string> selected;
    const bool again = WaitFor([&] {
        selected = Selected();
        return selected.count(visitor) && selected.count(admin);
    });
    ASSERT_TRUE(again) << "after F5 the selection is:\n" << [&] {
        std::string t;
        for (const std::string& s : selected)
            t += "  " + s + "\n";
        return t;
    }();
    // Nothing beside them: not the root the refresh began on.
    EXPECT_EQ(selected, (std::set<std::string>{visitor, admin}));
    EXPECT_TRUE(console.TreeRowAt(visitor)->Flag("onscreen"));
}

TEST_F(RefreshAndRemove, ACtrlClickAddsTheRowToTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheDemo());
    ASSERT_TRUE(ClickItem("Groups;Sales;Desktop 2"));
    // Each click in turn, with the keys held, and the selection it leaves.
    const struct {
        const char* modifiers; // "": a plain click
        const char* row;
        std::set<std::string> selected;
    } clicks[] = {
        {"ctrl", "Kivo 3", {"Desktop 2", "Kivo 3"}},
        {"ctrl", "Brisa 5", {"Brisa 5", "Desktop 2", "Kivo 3"}},
        {"ctrl", "Desktop 2", {"Brisa 5", "Kivo 3"}},
        {"", "Corsa 4", {"Corsa 4"}},
        {"shift", "Kivo 3", {"Corsa 4", "Desktop 2", "H.323 End Point 1", "Kivo 3"}},
    };
    const std::string sales = root + ";Groups;Sales;";
    for (const auto& click : clicks) {
        SCOPED_TRACE(std::string(click.modifiers) + "-click on " + click.row);
        const std::optional<Fields> row = console.TreeRowAt(sales + click.row);
        ASSERT_TRUE(row) << Describe(console.TreeRows());
        const Rect r = row->GetRect();
        if (*click.modifiers)
            console.input.ClickWith(click.modifiers, r.x + std::min(r.w / 2, 60), r.CentreY());
        else
            console.ClickRow(*row);
        std::set<std::string> expected;
        for (const std::string& name : click.selected)
            expected.insert(sales + name);
        EXPECT_TRUE(WaitFor([&] { return Selected() == expected; })) << "left selected:\n" << Describe(console.TreeRows());
    }
}

TEST_F(RefreshAndRemove, RemoveAsksAndYesTakesTheServerWithItsWindowsAndTellsTheKernelNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheDemo());
    const std::string server = "Demo OVX (" + kernel.Address() + ")";

    // The server's Event Log and Login Status windows, and a sheet on one of its nodes.
    for (const char* view : {"Event Log", "Login Status"}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(console.ActivateTab(" - Main"));
        console.ClickRow(*console.TreeRowAt(root));
        ASSERT_TRUE(WaitFor([&] { return console.TreeRowAt(root)->Flag("selected"); }));
        const size_t before = console.WorkbookTabs().size();
        console.MenuClick({"View", "Views", view});
        ASSERT_TRUE(WaitFor([&] { return console.WorkbookTabs().size() == before + 1; }))
            << "no window for " << view << ": " << console.Workbook()->Line();
    }
    // Opening them draws no GTK critical (their windows once came as slivers with some).
    const std::vector<std::string> viewFaults = console.StderrFaults();
    EXPECT_TRUE(viewFaults.empty()) << viewFaults.front();
    ASSERT_TRUE(console.ActivateTab(" - Main"));
    ASSERT_TRUE(ClickItem("System Items;H.323 End Points;Visitor End Point"));
    console.input.Key("alt+Return");
    const Fields sheet = console.WaitForWindow(
        [](const Fields& w) { return w.Flag("shown") && Contains(w.Get("title"), "Properties"); }, "a property sheet");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(console.MoveAside(sheet));

    const size_t mark = kernel.Journal().Mark();
    const std::string question = "Are you sure you want to remove OVX " + server + " from your document?";
    console.ClickRow(*console.TreeRowAt(root));
    ASSERT_TRUE(WaitFor([&] { return Selected() == std::set<std::string>{root}; }));
    // The sheet held the keys; the click into the tree gave them to the main window.

    // No: nothing changes.
    console.input.Key("Delete");
    Dialog ask = console.WaitForMessageBox(question);
    ASSERT_FALSE(ask.Id().empty());
    EXPECT_EQ(Squeeze(ask.Text()), question);
    ask.Press("No");
    ASSERT_TRUE(ask.WaitClosed());
    EXPECT_TRUE(console.TreeRowAt(root)) << "No removed the server";
    EXPECT_EQ(console.WorkbookTabs().size(), 3u) << console.Workbook()->Line();

    // Yes: the server goes, and its windows with it.
    console.ClickRow(*console.TreeRowAt(root));
    console.input.Key("Delete");
    Dialog again = console.WaitForMessageBox(question);
    ASSERT_FALSE(again.Id().empty());
    again.Press("Yes");
    ASSERT_TRUE(again.WaitClosed());
    EXPECT_TRUE(WaitFor([&] { return console.TreeRows().empty(); })) << Describe(console.TreeRows());
    EXPECT_TRUE(WaitFor([&] { return console.WorkbookTabs().size() == 1; }))
        << "the server's windows stayed: " << console.Workbook()->Line();
    EXPECT_TRUE(WaitFor([&] { return !console.FindWindow([&](const Fields& w) { return w.Get("id") == sheet.Get("id") && w.Flag("shown"); }); }))
        << "the property sheet stayed open";
    // The kernel is told nothing: the server stays in its own database.
    for (const std::string& line : kernel.Journal().Since(mark))
        EXPECT_FALSE(Contains(line, " action ")) << line;
}

} // namespace

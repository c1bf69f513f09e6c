// Deleting nodes as a person does it: the question for one node (with the note on the
// H.323 nodes the system makes by itself) and for several, a gateway with its services,
// nodes sharing one machine, and the nodes nobody may delete. Nothing reaches the kernel
// before the last Yes, and a deleted node leaves every place it was shown.
#include "acceptance/harness/Harness.h"

namespace {

using namespace acc;

class NodeDeletion : public DemoDocumentTest {
protected:
    // The box of a question now open: its text and buttons as asked.
    Dialog Question(const std::string& text, const std::vector<std::string>& buttons)
    {
        Dialog box = console.WaitForMessageBox(text);
        EXPECT_EQ(box.Text(), text);
        EXPECT_EQ(box.Buttons(), buttons) << text;
        return box;
    }

    // Answers the box; waits until it is gone (the next question may take its place, and
    // its window's id with it, so the text tells them apart).
    void Answer(Dialog box, const std::string& button)
    {
        const std::string text = box.Text();
        box.Press(button);
        ASSERT_TRUE(WaitFor([&] { return !box.Open() || box.Text() != text; })) << "still asked: " << text;
    }

    ::testing::AssertionResult Gone(const std::string& path)
    {
        if (WaitFor([&] { return !console.TreeRowAt(path); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "still in the tree: " << path;
    }

    // The rows of the Node Status window now in front.
    Report NodeStatusRows()
    {
        for (const Fields& c : console.Controls(console.MainFrame().Get("id")))
            if (c.Get("class") == "wxGrid" && c.Flag("shown"))
                return console.Grid(c.Get("id"));
        return {};
    }
};

TEST_F(NodeDeletion, AnEndPointOutsideZonesGoesEverywhereAfterTheNoteAndTheNodesNobodyMayDeleteStay)
{
    const std::string visitor = Path("System Items;H.323 End Points;Visitor End Point");
    const std::string sales = Path("Groups;Sales");

    // The end point is shown in a group too, and in the Node Status window.
    console.SelectRow(visitor);
    console.MenuClick({"Nodes", "Copy"});
    console.SelectRow(sales);
    size_t mark = kernel.Journal().Mark();
    console.MenuClick({"Nodes", "Paste"});
    ASSERT_TRUE(kernel.Journal().WaitFor({"add AdministrativeGroups", "MemberNumber=\"4002\"", "=> accepted"}, mark));
    console.ExpandRow(sales);
    ASSERT_TRUE(WaitFor([&] { return console.TreeRowAt(sales + ";Visitor End Point").has_value(); }))
        << Describe(console.TreeRows());
    console.ContextMenuOf(visitor);
    console.ClickOpenMenuItem("Show in Node Status View");
    ASSERT_TRUE(WaitFor([&] {
        for (const Fields& row : NodeStatusRows())
            if (Contains(row.Get("cells"), "Visitor End Point"))
                return true;
        return false;
    })) << "the end point never came to the Node Status window";
    ASSERT_TRUE(console.ActivateTab(" - Main"));

    // No: nothing is sent. Yes: one delete, of the end point alone.
    const std::string question = "Are you sure you want to delete Visitor End Point?\n\n"
                                 "Note: The selection contains H.323 nodes.\n"
                                 "These nodes are automatically created whenever the system detects their presence.";
    console.SelectRow(visitor);
    mark = kernel.Journal().Mark();
    console.input.Key("Delete");
    ASSERT_NO_FATAL_FAILURE(Answer(Question(question, {"Yes", "No"}), "No"));
    EXPECT_TRUE(kernel.Journal().Since(mark).empty()) << "No sent something";
    console.SelectRow(visitor);
    console.input.Key("Delete");
    ASSERT_NO_FATAL_FAILURE(Answer(Question(question, {"Yes", "No"}), "Yes"));
    std::string line;
    ASSERT_TRUE(kernel.Journal().WaitFor({"action 3 delete"}, mark, kWait, &line));
    EXPECT_TRUE(Contains(line, "delete NodeBase[Number=\"4002\"] => accepted")) << line;
    EXPECT_EQ(kernel.Journal().Matching(mark, {"msg 18"}).size(), 1u);

    // Gone from its folder, which went with it, from the group, and from the Node Status window.
    EXPECT_TRUE(Gone(visitor));
    EXPECT_TRUE(Gone(Path("System Items;H.323 End Points")));
    EXPECT_TRUE(Gone(sales + ";Visitor End Point"));
    // Its window's tab: a busy machine may still be redrawing the workbook after the delete.
    ASSERT_TRUE(WaitFor([&] { return console.ActivateTab(" - Node Status") || console.ActivateTab("demo.crv"); }))
        << "no Node Status tab came to the front: " << console.Workbook().value_or(Fields()).Line() << "\nwindows:\n"
        << Describe(console.Windows()) << "open menus:\n"
        << Describe(console.OpenMenus());
    EXPECT_TRUE(WaitFor([&] {
        for (const Fields& row : NodeStatusRows())
            if (Contains(row.Get("cells"), "Visitor End Point"))
                return false;
        return true;
    })) << Describe(NodeStatusRows());
    ASSERT_TRUE(console.ActivateTab(" - Main"));

    // The own administrator and the built-in groups cannot be deleted; another administrator can.
    const struct {
        const char* below;
        bool deletable;
    } nodes[] = {{"System Items;Administrators;admin", false},
                 {"System Items;Hunting Groups;Attendant", false},
                 {"System Items;MCU Permission Groups;Def MCU Service Permission Group", false},
                 {"System Items;Administrators;monitor", true}};
    for (const auto& node : nodes) {
        SCOPED_TRACE(node.below);
        console.SelectRow(Path(node.below));
        const std::optional<Fields> item = console.MenuItem({"Nodes", "Delete"});
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Flag("enabled"), node.deletable);
        bool offered = false;
        for (const Fields& entry : console.ContextMenuOf(Path(node.below)))
            if (entry.Get("path") == "Delete") {
                offered = true;
                EXPECT_EQ(entry.Flag("enabled"), node.deletable);
            }
        EXPECT_TRUE(offered);
        console.CloseMenus();
    }
}

TEST_F(NodeDeletion, SeveralNodesAreNamedByTheirCount)
{
    const std::string folder = Path("Zones;North Zone;System Items;H.323 End Points;");
    console.SelectRow(folder + "H.323 End Point 9");
    console.AddRowToSelection(folder + "H.323 End Point 17");
    const size_t mark = kernel.Journal().Mark();
    console.MenuClick({"Nodes", "Delete"});
    ASSERT_NO_FATAL_FAILURE(Answer(Question("Are you sure you want to delete 2 Nodes?", {"Yes", "No"}), "No"));
    EXPECT_TRUE(kernel.Journal().Since(mark).empty()) << "No sent something";
    EXPECT_TRUE(console.TreeRowAt(folder + "H.323 End Point 9"));
}

TEST_F(NodeDeletion, AGatewayGoesWithItsServicesOnlyAfterYes)
{
    const std::string gateway = Path("Zones;North Zone;System Items;H.323 Gateways;Gateway 1");
    const std::string question = "The Gateway Gateway 1 (127.0.0.2) contains services.\n"
                                 "Deleting it will also delete these services.\n"
                                 "Are you sure you want to delete it?";
    const size_t mark = kernel.Journal().Mark();
    // Cancel ends the command; No keeps the gateway, and so there is nothing left to delete.
    for (const char* answer : {"Cancel", "No"}) {
        SCOPED_TRACE(answer);
        console.SelectRow(gateway);
        console.input.Key("Delete");
        ASSERT_NO_FATAL_FAILURE(Answer(Question(question, {"Yes", "No", "Cancel"}), answer));
        EXPECT_FALSE(console.FindWindow([](const Fields& w) { return w.Flag("shown") && w.Flag("modal"); }))
            << "another question after " << answer;
        EXPECT_TRUE(kernel.Journal().Since(mark).empty()) << answer << " sent something";
    }
    console.SelectRow(gateway);
    console.input.Key("Delete");
    ASSERT_NO_FATAL_FAILURE(Answer(Question(question, {"Yes", "No", "Cancel"}), "Yes"));
    ASSERT_NO_FATAL_FAILURE(Answer(Question("Are you sure you want to delete 3 Nodes?", {"Yes", "No"}), "Yes"));
    std::string line;
    ASSERT_TRUE(kernel.Journal().WaitFor({"action 3 delete"}, mark, kWait, &line));
    EXPECT_TRUE(Contains(line, "delete NodeBase[Number=\"700\"] | NodeBase[Number=\"7001\"] | "
                               "NodeBase[Number=\"7002\"] => accepted"))
        << line;
    EXPECT_TRUE(Gone(gateway));
    EXPECT_TRUE(Gone(gateway + ";ISDN line 7001"));
}

TEST_F(NodeDeletion, NodesSharingAMachineAskOnceWithYesToAllAndKeepTheMachines)
{
    const std::string desks = Path("Zones;South Zone;System Items;Quorvel-TARN Systems;Personal Systems;");
    console.SelectRow(desks + "Shared Desk A1");
    console.AddRowToSelection(desks + "Shared Desk C1");
    const size_t mark = kernel.Journal().Mark();
    console.MenuClick({"Nodes", "Delete"});
    ASSERT_NO_FATAL_FAILURE(Answer(Question("More than one user has already logged on from this machine.\n"
                                            "Would you like to keep the machine related settings?",
                                            {"Yes", "Yes To All", "No", "No To All"}),
                                   "Yes To All"));
    // The second machine is not asked about: the next question is the last one.
    ASSERT_NO_FATAL_FAILURE(Answer(Question("Are you sure you want to delete 2 Nodes?", {"Yes", "No"}), "Yes"));
    std::string line;
    ASSERT_TRUE(kernel.Journal().WaitFor({"action 3 delete"}, mark, kWait, &line));
    EXPECT_TRUE(Contains(line, "delete NodeBase[Number=\"4004\"] | NodeBase[Number=\"4006\"] => accepted")) << line;
    EXPECT_FALSE(Contains(line, "RPXHWGeneral")) << line;
    EXPECT_TRUE(Gone(desks + "Shared Desk A1"));
    EXPECT_TRUE(Gone(desks + "Shared Desk C1"));
    EXPECT_TRUE(console.TreeRowAt(desks + "Shared Desk A2"));
}

} // namespace

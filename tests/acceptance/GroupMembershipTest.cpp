// Group membership as a person handles it: a node or a folder dragged onto a group, a
// group dropped onto itself, a drag given up with Escape, a member removed from its group
// alone, and a node pinned into a bandwidth group and returned.
#include "acceptance/harness/Harness.h"

#include <algorithm>

namespace {

using namespace acc;

// Checks group changes from both ends: the rows the tree shows and the actions the kernel writes
// in its journal. Each step takes a fresh journal mark, acts with the mouse or a menu, then looks
// only at lines after that mark, so an earlier action of the same kind cannot satisfy a later
// check. Drags may be left with the button held, and the caller must then release it. A node in a
// group has a second row under that group, while its own row stays where it was.
class GroupMembership : public DemoDocumentTest {
protected:
    // Drags the row at from onto the row at to (both brought into view first).
    void DragRow(const std::string& from, const std::string& to, bool release = true)
    {
        const Fields target = console.RevealRow(to);
        const Fields source = console.RevealRow(from);
        ASSERT_FALSE(source.GetRect().Empty()) << from;
        // Revealing the source may scroll the tree, so the target's place is read again here; the
        // earlier rectangle could be stale. Both rows must be in view at once for the drag to
        // work.
        const std::optional<Fields> onto = console.TreeRowAt(to);
        ASSERT_TRUE(onto && !onto->GetRect().Empty() && onto->Flag("onscreen"))
            << "the group and the node are not in view together:\n"
            << Describe(console.TreeRows());
        const Rect s = source.GetRect(), t = onto->GetRect();
        // The grip is at most 60 pixels from the row's left edge, or its middle when the row is
        // narrow: a width of 200 gives 60, a width of 80 gives 40.
        console.Drag(s.x + std::min(s.w / 2, 60), s.CentreY(), t.x + std::min(t.w / 2, 60), t.CentreY(), release);
        (void)target;
    }

    ::testing::AssertionResult Shows(const std::string& path, bool shown)
    {
        // One wait serves both directions: with shown false it succeeds once the row is gone.
        if (WaitFor([&] { return console.TreeRowAt(path).has_value() == shown; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << (shown ? "not shown: " : "still shown: ") << path << "\n"
                                             << Describe(console.TreeRows());
    }

    // The path of the row whose first column is name, the server's tree opened with Expand All.
    std::string RowNamed(const std::string& name)
    {
        std::string path;
        console.SelectRow(root);
        // The key is pressed again on each try, so rows that arrive after one expansion are still
        // opened by the next. If several rows bear the name, the last one listed is returned.
        WaitFor([&] {
            console.input.Key("asterisk");
            for (const Fields& row : console.TreeRows())
                if (row.Get("c1") == name)
                    path = row.Get("path");
            return !path.empty();
        });
        // This failure does not stop the test, so callers must check for an empty path themselves.
        EXPECT_FALSE(path.empty()) << "no row \"" << name << "\":\n" << Describe(console.TreeRows());
        return path;
    }

};

const char* const kGroup = "Groups;Sales";
const char* const kEndPoint = "Zones;North Zone;System Items;H.323 End Points;H.323 End Point 9";

TEST_F(GroupMembership, ANodeDroppedOnAGroupJoinsItAndLeavesItAlone)
{
    const std::string group = Path(kGroup), member = group + ";H.323 End Point 9";
    console.ExpandRow(group);
    size_t mark = kernel.Journal().Mark();
    ASSERT_NO_FATAL_FAILURE(DragRow(Path(kEndPoint), group));
    std::string line;
    ASSERT_TRUE(kernel.Journal().WaitFor({"action 1 add AdministrativeGroups", "=> accepted"}, mark, kWait, &line));
    // Exactly one action means the drop only added a membership, with no second change to the
    // node.
    EXPECT_EQ(kernel.Journal().Matching(mark, {"action "}).size(), 1u);
    EXPECT_FALSE(console.FindWindow([](const Fields& w) { return w.Flag("shown") && w.Flag("modal"); }));
    console.ExpandRow(group);
    EXPECT_TRUE(Shows(member, true));
    EXPECT_TRUE(Shows(Path(kEndPoint), true));

    // A drag given up with Escape sends nothing.
    mark = kernel.Journal().Mark();
    ASSERT_NO_FATAL_FAILURE(DragRow(Path("Zones;North Zone;System Items;H.323 End Points;H.323 End Point 17"), group, false));
    console.input.Key("Escape");
    // The button is still down after Escape because the drag was started without a release; it
    // must go up before the next mouse step.
    console.input.ButtonUp(1);
    // Nothing is expected in the journal, so there is no line to wait for; this call to the
    // console comes between the input and the check instead.
    console.Program();
    EXPECT_TRUE(kernel.Journal().Since(mark).empty()) << "a drag given up sent something";

    // The member's menu removes it from the group, and from there only.
    const Report menu = console.ContextMenuOf(member);
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front().Get("path"), "Remove Group Node") << Describe(menu);
    for (const Fields& entry : menu)
        EXPECT_NE(entry.Get("path"), "Delete");
    mark = kernel.Journal().Mark();
    console.ClickOpenMenuItem("Remove Group Node");
    ASSERT_TRUE(kernel.Journal().WaitFor({"action 3 delete AdministrativeGroups", "=> accepted"}, mark, kWait, &line));
    EXPECT_TRUE(kernel.Journal().Matching(mark, {"delete NodeBase"}).empty()) << "the node itself was deleted";
    EXPECT_TRUE(Shows(member, false));
    EXPECT_TRUE(Shows(Path(kEndPoint), true));
}

TEST_F(GroupMembership, AFolderDroppedOnAGroupKeepsItsHierarchyOnce)
{
    const std::string group = Path(kGroup), folder = Path("System Items;H.323 End Points");
    console.ExpandRow(group);
    size_t mark = kernel.Journal().Mark();
    ASSERT_NO_FATAL_FAILURE(DragRow(folder, group));
    Dialog ask = console.WaitForDialog("Add Items to Group");
    ASSERT_FALSE(ask.Id().empty());
    std::optional<Fields> choice;
    for (const Fields& c : ask.Controls())
        if (c.Flag("shown") && c.Get("class") == "wxRadioBox")
            choice = c;
    ASSERT_TRUE(choice) << Describe(ask.Controls());
    EXPECT_EQ(choice->Get("label"), "Choose how you wish to add the items:");
    std::vector<std::string> choices;
    for (std::string item : choice->List("items")) {
        // The ampersands that mark keyboard shortcuts in wxWidgets labels are dropped, so "&Keep"
        // compares equal to "Keep".
        item.erase(std::remove(item.begin(), item.end(), '&'), item.end());
        choices.push_back(item);
    }
    EXPECT_EQ(choices, (std::vector<std::string>{"Keep parent-child hierarchy", "Add this parent's children only"}));
    EXPECT_EQ(choice->Int("selection"), 0);
    ask.Press("OK");
    ASSERT_TRUE(ask.WaitClosed());
    // Keeping the hierarchy takes two actions, a new folder and its addition to the group. Both
    // waits start from the same mark, so their order is not checked.
    ASSERT_TRUE(kernel.Journal().WaitFor({"action 5 create-new", "H.323 End Points", "=> accepted"}, mark));
    ASSERT_TRUE(kernel.Journal().WaitFor({"action 1 add AdministrativeGroups", "=> accepted"}, mark));
    console.ExpandRow(group);
    EXPECT_TRUE(Shows(group + ";H.323 End Points", true));

    // Again: the group holds them already.
    mark = kernel.Journal().Mark();
    ASSERT_NO_FATAL_FAILURE(DragRow(folder, group));
    ask = console.WaitForDialog("Add Items to Group");
    ask.Press("OK");
    ASSERT_TRUE(ask.WaitClosed());
    console.Program();
    // Other journal lines are allowed here. The space after the digit keeps "action 1 " from
    // matching an "action 10 ".
    for (const std::string& line : kernel.Journal().Since(mark))
        EXPECT_FALSE(Contains(line, "action 1 ") || Contains(line, "action 5 ")) << "added again: " << line;

    // The group onto itself: away from it and back.
    mark = kernel.Journal().Mark();
    ASSERT_NO_FATAL_FAILURE(DragRow(group, folder, false));
    // The group's row is located anew, as the drag to the folder may have scrolled the tree.
    const Rect back = console.TreeRowAt(group)->GetRect();
    // Two moves one pixel apart give the drag motion inside the group's own row before the button
    // goes up there.
    console.input.Move(back.x + std::min(back.w / 2, 60), back.CentreY() + 1);
    console.Program();
    console.input.Move(back.x + std::min(back.w / 2, 60), back.CentreY());
    console.Program();
    console.input.ButtonUp(1);
    Dialog same = console.WaitForMessageBox("The destination folder is the same as the source folder");
    same.Press("OK");
    ASSERT_TRUE(same.WaitClosed());
    EXPECT_TRUE(kernel.Journal().Since(mark).empty());
}

TEST_F(GroupMembership, ANodeIsPinnedIntoABandwidthGroupAndReturned)
{
    const std::string bandwidth = RowNamed("Branch bandwidth");
    // Without the group's path the later rows would be built from an empty string, so the test
    // stops here.
    ASSERT_FALSE(bandwidth.empty());
    size_t mark = kernel.Journal().Mark();
    console.ContextMenuOf(Path(kEndPoint));
    console.ClickOpenMenuPath({"Pin into Bandwidth Group", "Branch bandwidth"});
    std::string line;
    ASSERT_TRUE(kernel.Journal().WaitFor({"action 2 update NodeBase"}, mark, kWait, &line));
    // Pinning changes the node itself rather than adding a group member, and both fields must be
    // in the same update line.
    EXPECT_TRUE(Contains(line, "StaticallyFixedToBWGroup") && Contains(line, "BWGroup")) << line;
    console.ExpandRow(bandwidth);
    EXPECT_TRUE(Shows(bandwidth + ";H.323 End Point 9", true));

    mark = kernel.Journal().Mark();
    // The submenu: the way back first, a separator, then the groups.
    console.ContextMenuOf(Path(kEndPoint));
    std::vector<std::string> entries;
    // Entries carry their full menu path. The prefix, " > " included, is 27 characters, so cutting
    // there leaves just the entry's own label, such as "Return to Default Group".
    for (const Fields& item : console.OpenSubmenu("Pin into Bandwidth Group"))
        if (item.Get("path").rfind("Pin into Bandwidth Group > ", 0) == 0)
            entries.push_back(item.Get("path").substr(27));
    ASSERT_GE(entries.size(), 3u) << "the submenu did not open";
    EXPECT_EQ(entries[0], "Return to Default Group");
    EXPECT_EQ(entries[1], "-");
    EXPECT_EQ(entries[2], "Branch bandwidth");
    console.ClickOpenMenuItem("Pin into Bandwidth Group > Return to Default Group");
    // The mark was taken after the pin, so the pin's own update, which has the same words, cannot
    // pass for this one.
    ASSERT_TRUE(kernel.Journal().WaitFor({"action 2 update NodeBase", "StaticallyFixedToBWGroup"}, mark, kWait, &line));
    // The two checks need two separate changes in the line, since "->-1" does not contain "->0".
    EXPECT_TRUE(Contains(line, "->-1") && Contains(line, "->0")) << line;
    EXPECT_TRUE(Shows(bandwidth + ";H.323 End Point 9", false));
}

} // namespace

// Find in the main view as a person uses it: the modeless dialog with its options and
// column boxes, Find Next greyed until there is something to look for, each hit the only
// selected row and in view, and the end of a pass told.
#include "acceptance/harness/Harness.h"

#include <set>

namespace {

using namespace acc;

class Find : public DemoDocumentTest {
protected:
    // Clicks a check box of the dialog and waits until it turned.
    void Toggle(Dialog& dialog, const std::string& label)
    {
        const Fields box = dialog.Field(label);
        const Rect r = box.GetRect();
        ASSERT_FALSE(r.Empty());
        console.input.Click(r.x + 8, r.CentreY());
        EXPECT_TRUE(WaitFor([&] { return dialog.Field(label).Get("checked") != box.Get("checked"); })) << label;
    }

    Dialog OpenFind()
    {
        console.input.Key("ctrl+f");
        // The key reaches only a window with the focus; when the desktop gave it none, the
        // menu is what a person uses.
        if (!WaitFor([&] { return console.FindWindowTitled("Find").has_value(); }, 10s))
            console.MenuClick({"View", "Find..."});
        return console.WaitForDialog("Find");
    }

    // The selected rows' paths.
    std::vector<std::string> Selected()
    {
        std::vector<std::string> paths;
        for (const Fields& row : console.TreeRows())
            if (row.Flag("selected"))
                paths.push_back(row.Get("path"));
        return paths;
    }

    // Waits for a hit other than previous: the only selected row, in view, holding text.
    std::optional<Fields> NextHit(const std::string& text, const std::string& previous)
    {
        std::optional<Fields> hit;
        WaitFor([&] {
            const std::vector<std::string> selected = Selected();
            if (selected.size() != 1 || selected[0] == previous)
                return false;
            hit = console.TreeRowAt(selected[0]);
            return hit && Contains(hit->Get("c1"), text) && hit->Flag("onscreen");
        });
        return hit;
    }

};

TEST_F(Find, HitsComeOneByOneInViewAndAPassEndsWithItsMessage)
{
    console.SelectRow(root);
    Dialog find = OpenFind();
    ASSERT_FALSE(find.Id().empty());
    EXPECT_FALSE(find.Window().Flag("modal"));
    const struct {
        const char* label;
        bool checked;
    } boxes[] = {{"Match whole word only", false}, {"Match exact phrase", false}, {"Match case", false},
                 {"Find backwards", false},        {"Video Conferencing Item", true}, {"Number/Address", true},
                 {"Connection State", false}};
    for (const auto& b : boxes)
        EXPECT_EQ(find.Field(b.label).Flag("checked"), b.checked) << b.label;
    const std::optional<Fields> again = console.MenuItem({"View", "Find..."});
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->Flag("enabled")) << "Find... is offered while the dialog is open";

    // Find Next wants a text and a column.
    find.Fill("Find what:", "");
    EXPECT_TRUE(WaitFor([&] { return !find.Button("Find Next").Flag("enabled"); })) << "greyed with no text";
    find.Fill("Find what:", "Shared Desk");
    Toggle(find, "Video Conferencing Item");
    Toggle(find, "Number/Address");
    EXPECT_TRUE(WaitFor([&] { return !find.Button("Find Next").Flag("enabled"); })) << "greyed with no column";
    Toggle(find, "Video Conferencing Item");
    ASSERT_TRUE(WaitFor([&] { return find.Button("Find Next").Flag("enabled"); }));

    // Each hit in turn, then the message; the four desks are found once each.
    std::set<std::string> hits;
    std::string previous;
    for (int i = 0; i < 4; ++i) {
        find.Press("Find Next");
        const std::optional<Fields> hit = NextHit("Shared Desk", previous);
        ASSERT_TRUE(hit) << "no hit " << i + 1 << ":\n" << Describe(console.TreeRows());
        previous = hit->Get("path");
        hits.insert(previous);
    }
    EXPECT_EQ(hits.size(), 4u);
    find.Press("Find Next");
    Dialog done = console.WaitForMessageBox("Finished searching the tree.");
    EXPECT_EQ(done.Text(), "Finished searching the tree.");
    done.Press("OK");
    ASSERT_TRUE(done.WaitClosed());

    // F3 on the main view goes on with the same search from the start.
    find.Press("Cancel");
    ASSERT_TRUE(find.WaitClosed());
    ASSERT_TRUE(WaitFor([&] { return console.MenuItem({"View", "Find..."})->Flag("enabled"); }));
    console.input.Key("F3");
    EXPECT_TRUE(NextHit("Shared Desk", previous)) << Describe(console.TreeRows());

    // The exact phrase: a part of a name is no hit.
    find = OpenFind();
    find.Fill("Find what:", "Shared");
    Toggle(find, "Match exact phrase");
    const std::vector<std::string> before = Selected();
    find.Press("Find Next");
    done = console.WaitForMessageBox("Finished searching the tree.");
    done.Press("OK");
    ASSERT_TRUE(done.WaitClosed());
    EXPECT_EQ(Selected(), before);
    find.Press("Cancel");
    ASSERT_TRUE(find.WaitClosed());
}

} // namespace

// Details a person meets in the first hour on a desktop: the keys stay with the tree while
// the property sheet follows its clicks, a drag shows where it cannot drop, labels show
// their own ampersands, the view filter shows its entries whole, the login dialog is not
// hidden by the splash, rows the console scrolls to are not hidden by the headings, and a
// workspace with Node Status in front comes back without a complaint from the toolkit.
#include "acceptance/ServerViewsFixture.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#undef Below // Xlib's stacking names would hide the fixture's own
#undef Above

#include <algorithm>

namespace {

using namespace acc;

const char* const kDesktop2 = "Groups;Sales;Desktop 2";
const char* const kVisitor = "System Items;H.323 End Points;Visitor End Point";
const char* const kGroup = "Groups;Sales";
const char* const kEndPoint9 = "Zones;North Zone;System Items;H.323 End Points;H.323 End Point 9";
const char* const kEndPoint17 = "Zones;North Zone;System Items;H.323 End Points;H.323 End Point 17";

class EverydayDetails : public ServerViewsTest {
protected:
    void TearDown() override
    {
        if (m_x)
            XCloseDisplay(m_x);
        m_x = nullptr;
        ServerViewsTest::TearDown();
    }

    // The name of the pointer's cursor on the screen, as the toolkit loaded it from the
    // cursor theme ("" when it has none).
    std::string CursorName()
    {
        if (!m_x)
            m_x = XOpenDisplay(display.Name().c_str());
        if (!m_x)
            return "no display";
        XFixesCursorImage* image = XFixesGetCursorImage(m_x);
        const std::string name = image && image->name ? image->name : "";
        if (image)
            XFree(image);
        return name;
    }

    // Waits until the pointer shows a cursor named one of names; the name last seen.
    ::testing::AssertionResult CursorIs(const std::vector<std::string>& names)
    {
        std::string seen;
        if (WaitFor(
                [&] {
                    seen = CursorName();
                    return std::find(names.begin(), names.end(), seen) != names.end();
                },
                20s))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the cursor is \"" << seen << "\"";
    }

    // Holds a drag of the row at from over the row at to (both in view), the button down.
    void HoldDragOver(const std::string& from, const std::string& to)
    {
        Reveal(to);
        const Fields source = Reveal(from);
        const std::optional<Fields> onto = console.TreeRowAt(to);
        ASSERT_TRUE(onto && onto->Flag("onscreen") && !source.GetRect().Empty())
            << "the rows are not in view together:\n"
            << Describe(console.TreeRows());
        const Rect s = source.GetRect(), t = onto->GetRect();
        console.Drag(s.x + std::min(s.w / 2, 60), s.CentreY(), t.x + std::min(t.w / 2, 60), t.CentreY(), false);
    }
    // Moves the held drag over the row at path.
    void MoveDragOver(const std::string& path)
    {
        const std::optional<Fields> row = console.TreeRowAt(path);
        ASSERT_TRUE(row && row->Flag("onscreen")) << path;
        const Rect r = row->GetRect();
        for (const int dx : {4, 8, 12})
            console.input.Move(r.x + std::min(r.w / 2, 60) + dx, r.CentreY());
        console.Program();
    }
    // Gives the held drag up as a person does.
    void GiveUpDrag()
    {
        console.input.Key("Escape");
        console.input.ButtonUp(1);
        console.Program();
    }

    // The toolkit's cursors of a drag that may copy here, and of one that may not.
    const std::vector<std::string> kCopyCursors{"dnd-copy", "copy"};
    const std::vector<std::string> kNoDropCursors{"dnd-none", "no-drop", "dnd-no-drop", "not-allowed"};


private:
    _XDisplay* m_x = nullptr;
};

TEST_F(EverydayDetails, TheSheetFollowsAClickInTheTreeAndTheKeysStayWithTheTree)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    const std::string frame = console.MainFrame().Get("title");
    console.ContextMenuOf(Below(kDesktop2));
    console.ClickOpenMenuItem("Properties");
    const Fields sheet = console.WaitForWindow(
        [](const Fields& w) { return w.Flag("shown") && w.Get("title") == "Desktop 2 Properties (Desktop)"; },
        "the desktop's sheet");
    ASSERT_TRUE(console.MoveAside(sheet));
    // The user works in the sheet, then goes back to the tree.
    const Fields description = Dialog(console, *console.FindWindow([&](const Fields& w) {
                                   return w.Get("id") == sheet.Get("id");
                               })).Field("Description :");
    console.input.Click(description.GetRect().CentreX(), description.GetRect().CentreY());
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<WindowManager::State> s = windowManager.StateOf("Desktop 2 Properties (Desktop)");
        return s && s->active;
    })) << "a click did not make the sheet the active window";

    // A click on another node: the sheet shows it, the main window stays the active one.
    SelectRow(Below(kVisitor));
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<Fields> now =
            console.FindWindow([&](const Fields& w) { return w.Get("id") == sheet.Get("id"); });
        return now && Contains(now->Get("title"), "Visitor End Point Properties (");
    })) << "the sheet did not follow the click";
    std::optional<WindowManager::State> state;
    EXPECT_TRUE(WaitFor(
        [&] {
            state = windowManager.StateOf(frame);
            return state && state->active;
        },
        10s))
        << "the refilled sheet took the main window's place as the active window";

    // Delete goes to the tree: it asks to delete the node clicked.
    console.input.Key("Delete");
    Dialog question = console.WaitForMessageBox("Are you sure you want to delete Visitor End Point?");
    question.Press("No");
    ASSERT_TRUE(question.WaitClosed());
    Dialog(console, sheet).Press("Cancel");
    EXPECT_TRUE(Dialog(console, sheet).WaitClosed());
}

TEST_F(EverydayDetails, ADragShowsTheNoDropCursorOverAnItemThatCannotTakeIt)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    console.ExpandRow(Below(kGroup));
    const size_t mark = kernel.Journal().Mark();
    // A group takes a node; another node takes nothing.
    ASSERT_NO_FATAL_FAILURE(HoldDragOver(Below(kEndPoint9), Below(kGroup)));
    EXPECT_TRUE(CursorIs(kCopyCursors)) << "over the group";
    ASSERT_NO_FATAL_FAILURE(MoveDragOver(Below(kEndPoint17)));
    EXPECT_TRUE(CursorIs(kNoDropCursors)) << "over another end point";
    GiveUpDrag();
    for (const std::string& line : kernel.Journal().Since(mark))
        EXPECT_FALSE(Contains(line, "action ")) << "a drag given up changed something: " << line;
}

TEST_F(EverydayDetails, AMonitorsDragShowsTheNoDropCursorEverywhere)
{
    StartConsole({WriteDemoDocument("monitor.crv", "monitor")});
    root = WaitForRoot(" - monitor logged in");
    ASSERT_FALSE(HasFailure());
    console.ExpandRow(Below(kGroup));
    const size_t mark = kernel.Journal().Mark();
    ASSERT_NO_FATAL_FAILURE(HoldDragOver(Below(kEndPoint9), Below(kGroup)));
    EXPECT_TRUE(CursorIs(kNoDropCursors)) << "a monitor's drag over a group";
    GiveUpDrag();
    for (const std::string& line : kernel.Journal().Since(mark))
        EXPECT_FALSE(Contains(line, "action ")) << "a monitor's drag changed something: " << line;
}

TEST_F(EverydayDetails, AMenuShowsTheAmpersandOfACategoryName)
{
    // The system's categories, on the server's menu.
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    SelectRow(root.Get("path"));
    const Report menu = console.WithSubmenus(console.ContextMenuOf(root.Get("path")));
    std::string paths;
    bool shown = false;
    for (const Fields& item : menu) {
        paths += item.Get("path") + "\n";
        shown = shown || Contains(item.Get("path"), "H.323 & SIP");
        EXPECT_FALSE(Contains(item.Get("path"), "H.323  SIP")) << item.Line();
    }
    EXPECT_TRUE(shown) << "no \"H.323 & SIP\" in the menu:\n" << paths;
    console.CloseMenus();
}

TEST_F(EverydayDetails, TheViewFilterIsAsWideAsItsEntries)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    std::optional<Fields> combo;
    for (const Fields& c : console.Controls(console.MainFrame().Get("id")))
        if (c.Get("class") == "wxChoice" && c.Get("tooltip") == "View Filter" && c.Flag("shown"))
            combo = c;
    ASSERT_TRUE(combo) << "no view filter on the bars";
    EXPECT_EQ(combo->List("items").size(), 6u) << combo->Line();
    EXPECT_GE(combo->GetRect().w, combo->Int("needs")) << "the entries are cut: " << combo->Line();
}

TEST_F(EverydayDetails, OnAFirstStartTheLoginDialogIsNotHiddenByTheSplash)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    Dialog login = console.WaitForDialog("Login To New OVX");
    // Whatever stays on top of the screen is gone by the time the dialog asks.
    for (const Fields& w : console.Windows())
        EXPECT_FALSE(w.Flag("shown") && w.Get("class") == "wxSplashScreen")
            << "the splash covers the login: " << w.Line();
    login.Press("Cancel");
    EXPECT_TRUE(login.WaitClosed());
}

TEST_F(EverydayDetails, ARowFoundAboveTheViewComesBelowTheHeadings)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    // The whole tree open, the view at its end: the first desktop lies far above it.
    SelectRow(root.Get("path"));
    console.MenuClick({"View", "Expand All"});
    ASSERT_TRUE(WaitFor([&] {
        for (const Fields& r : console.TreeRows())
            if (r.Flag("children") && !r.Flag("expanded"))
                return false;
        return true;
    }));
    console.input.Key("End");
    console.MenuClick({"View", "Find..."});
    Dialog find = console.WaitForDialog("Find");
    find.Fill("Find what:", "Desktop 2");
    find.Press("Find Next");
    std::optional<Fields> hit;
    ASSERT_TRUE(WaitFor([&] {
        hit = console.TreeRow([](const Fields& r) { return r.Flag("selected") && r.Get("c1") == "Desktop 2"; });
        return hit && hit->Flag("onscreen");
    })) << "no hit shown";
    find.Press("Cancel");
    ASSERT_TRUE(find.WaitClosed());
    const std::optional<Fields> tree = console.TreeControl();
    ASSERT_TRUE(tree && tree->Has("header")) << (tree ? tree->Line() : "no tree");
    const Rect header = tree->GetRect("header");
    hit = console.TreeRowAt(hit->Get("path"));
    ASSERT_TRUE(hit);
    EXPECT_GE(hit->GetRect().y, header.y + header.h) << "the row lies under the headings: " << hit->Line() << "\n"
                                                     << tree->Line();
}

TEST_F(EverydayDetails, AWorkspaceWithNodeStatusInFrontComesBackQuietly)
{
    const std::string document = WriteDemoDocument();
    ASSERT_NO_FATAL_FAILURE(StartOnDemo(document));
    OpenView("Node Status");
    WaitForFrontTab(" - Node Status");
    const std::optional<Fields> save = ExitByMenu();
    if (save)
        Dialog(console, *save).Press("No");
    ASSERT_TRUE(console.WaitExit(kWait)) << "the console did not end";

    // Started plainly, the console brings the workspace back: Node Status in front, the
    // main view behind it never shown yet.
    expectAliveAtEnd = true;
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    root = WaitForRoot(" - admin logged in");
    EXPECT_TRUE(WaitFor([&] { return Contains(console.FrontTab(), " - Node Status"); }))
        << "in front: " << console.FrontTab();
    console.TreeRows();
    EXPECT_TRUE(console.Healthy());
    ASSERT_TRUE(console.ActivateTab(" - Main"));
    EXPECT_TRUE(WaitFor([&] {
        const std::optional<Fields> r = console.TreeRowAt(root.Get("path"));
        return r && r->Flag("onscreen");
    })) << "the tree never showed its root";
}

// The lock keys a person presses show in the status bar, and go when pressed again: the
// console hears of them from the toolkit's keymap, not by asking the X server each turn.
TEST_F(EverydayDetails, TheStatusBarShowsEachLockKeyWhileItIsOn)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    std::vector<std::string> panes;
    const auto shows = [&](const std::string& text) {
        panes.clear();
        for (const Fields& c : console.Controls(console.MainFrame().Get("id")))
            if (c.Get("class") == "wxStatusBar")
                panes = c.List("fields");
        return std::find(panes.begin(), panes.end(), text) != panes.end();
    };
    // Scroll Lock is left out: no keyboard layout lights it by its key, and the test
    // display has no such light for anything else to set.
    const std::pair<const char*, const char*> locks[] = {{"Caps_Lock", "CAP"}, {"Num_Lock", "NUM"}};
    for (const auto& [key, pane] : locks) {
        ASSERT_FALSE(shows(pane)) << key << " is on before the test presses it";
        console.input.Key(key);
        EXPECT_TRUE(WaitFor([&] { return shows(pane); })) << key << " pressed: " << ::testing::PrintToString(panes);
        console.input.Key(key);
        EXPECT_TRUE(WaitFor([&] { return !shows(pane); }))
            << key << " pressed again: " << ::testing::PrintToString(panes);
    }
}

// Without a window manager nothing gives a new window the keyboard: the console does it
// for a dialog the user asked for and types into next. This test must run without one.
class FindWithoutWindowManager : public DemoDocumentTest {
protected:
    FindWithoutWindowManager() { withWindowManager = false; }
};

TEST_F(FindWithoutWindowManager, TheFindDialogTakesTheKeyboard)
{
    console.MenuClick({"View", "Find..."});
    Dialog find = console.WaitForDialog("Find");
    console.input.Type("Kivo");
    EXPECT_TRUE(WaitFor([&] { return find.Field("Find what:").Get("value") == "Kivo"; }, 20s))
        << "the keys did not reach the dialog: " << find.Field("Find what:").Line();
    find.Press("Cancel");
    EXPECT_TRUE(find.WaitClosed());
}

} // namespace

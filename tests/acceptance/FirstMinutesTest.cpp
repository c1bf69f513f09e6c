// The first minutes of a new user: no document, a login by hand, the tree opened with the
// mouse and the keyboard, every view of the View menu, the property sheets of the demo's
// nodes, every window closed, and the program left through its menu. Every window must
// open at a usable size.
#include "acceptance/harness/Harness.h"

namespace {

using namespace acc;

constexpr int kUsableWidth = 300;
constexpr int kUsableHeight = 150;

class FirstMinutes : public AcceptanceTest {
protected:
    // The page shown in the workbook now: its child window.
    std::optional<Fields> ShownPage()
    {
        const Report controls = console.Controls(console.MainFrame().Get("id"));
        long depth = -1;
        for (const Fields& c : controls) {
            if (depth < 0 && c.Has("tabs")) {
                depth = c.Int("depth");
                continue;
            }
            if (depth >= 0 && c.Int("depth") <= depth)
                break;
            if (depth >= 0 && c.Int("depth") == depth + 1 && c.Flag("shown") && c.Get("class") != "wxAuiTabCtrl")
                return c;
        }
        return std::nullopt;
    }

    // Brings the main view forward with the View tool bar's button.
    ::testing::AssertionResult ActivateMainView()
    {
        for (const Fields& c : console.Controls(console.MainFrame().Get("id"))) {
            const std::vector<std::string> tools = c.List("tools"), rects = c.List("toolrects");
            for (size_t i = 0; i < tools.size() && i < rects.size(); ++i) {
                if (tools[i] != "Main View")
                    continue;
                const Rect r = Fields("rect=" + rects[i]).GetRect();
                console.input.Click(r.CentreX(), r.CentreY());
                if (WaitFor([&] {
                        const std::optional<Fields> book = console.Workbook();
                        const std::vector<std::string> tabs = book ? book->List("tabs") : std::vector<std::string>();
                        const long at = book ? book->Int("selection") : -1;
                        return at >= 0 && size_t(at) < tabs.size() && Contains(tabs[size_t(at)], " - Main");
                    }))
                    return ::testing::AssertionSuccess();
                return ::testing::AssertionFailure() << "Main View did not bring the main view forward";
            }
        }
        return ::testing::AssertionFailure() << "no Main View button";
    }

    bool TreeFocused()
    {
        for (const Fields& c : console.Controls(console.MainFrame().Get("id")))
            if (c.Get("class") == "wxDataViewCtrl" && c.Flag("shown"))
                return c.Flag("focused");
        return false;
    }

    // The controls of the tool bars that lie over a button of their bar: that button's
    // clicks go to the control.
    std::vector<std::string> ControlsOverButtons()
    {
        std::vector<std::string> faults;
        std::optional<Fields> bar;
        for (const Fields& c : console.Controls(console.MainFrame().Get("id"))) {
            if (c.Has("toolrects")) {
                bar = c;
                continue;
            }
            if (!bar || c.Int("depth") <= bar->Int("depth") || !c.Flag("shown"))
                continue;
            const Rect r = c.GetRect();
            const std::vector<std::string> tools = bar->List("tools"), rects = bar->List("toolrects");
            for (size_t i = 0; i < tools.size() && i < rects.size(); ++i) {
                const Rect t = Fields("rect=" + rects[i]).GetRect();
                if (t.x != r.x && r.x < t.x + t.w && t.x < r.x + r.w && r.y < t.y + t.h && t.y < r.y + r.h)
                    faults.push_back(c.Get("tooltip") + " (" + c.Get("rect") + ") lies over " + tools[i] + " (" +
                                     rects[i] + ")");
            }
        }
        return faults;
    }

    // Opens the tree, every view and the sheets, then leaves through File > Exit.
    void Explore(Fields root);

    std::vector<std::string> viewFaults;
};

TEST_F(FirstMinutes, ANewUserLogsInByHandOpensTheTreeEveryViewAndSheetThenLeaves)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    Dialog login = console.WaitForDialog("Login To New OVX");
    ASSERT_FALSE(login.Id().empty());
    LogIn(login);
    ASSERT_TRUE(login.WaitClosed());
    const Fields root = WaitForRoot(" - admin logged in");
    if (!WaitFor([&] {
            const std::optional<Fields> r = console.TreeRowAt(root.Get("path"));
            return r && r->Flag("children");
        }))
        FAIL() << "the root gets no items after a login by hand";
    ASSERT_NO_FATAL_FAILURE(Explore(root));
}

// The same on the demo's document, which logs in by itself.
TEST_F(FirstMinutes, OnTheDemoDocumentTheTreeEveryViewAndSheetOpenThenTheConsoleLeaves)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole({WriteDemoDocument()}));
    const Fields root = WaitForRoot(" - admin logged in");
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<Fields> r = console.TreeRowAt(root.Get("path"));
        return r && r->Flag("children");
    })) << "the server's items never came:\n" << Describe(console.TreeRows());
    ASSERT_NO_FATAL_FAILURE(Explore(root));
}

void FirstMinutes::Explore(Fields root)
{
    // The main frame opens at a usable size.
    const Fields frame = console.MainFrame();
    EXPECT_GE(frame.GetRect().w, 640) << frame.Line();
    EXPECT_GE(frame.GetRect().h, 480) << frame.Line();

    // The root opens with a click on its expander.
    root = *console.TreeRowAt(root.Get("path"));
    console.ClickExpander(root);
    if (!WaitFor([&] { return console.TreeRows().size() > 1; }, 20s))
        FAIL() << "the root gets no expand arrow, its items cannot be reached";

    // A folder opens with Right, and all below one with "*".
    const Fields systemItems = console.WaitForTreeRow(
        [&](const Fields& r) { return r.Get("path") == root.Get("path") + ";System Items"; }, "System Items");
    ASSERT_TRUE(systemItems.Flag("children")) << systemItems.Line();
    console.ClickRow(systemItems);
    ASSERT_TRUE(WaitFor([&] { return console.TreeRowAt(systemItems.Get("path"))->Flag("selected"); }));
    WaitFor([&] { return TreeFocused(); }, 10s);
    console.input.Key("Right");
    ASSERT_TRUE(WaitFor([&] { return console.TreeRowAt(systemItems.Get("path"))->Flag("expanded"); }))
        << "Right did not open \"System Items\" (tree focused: " << TreeFocused() << ")";
    console.input.Key("asterisk");
    // Every folder below it opens: some row is three levels below the root.
    ASSERT_TRUE(WaitFor([&] {
        for (const Fields& r : console.TreeRows())
            if (Split(r.Get("path"), ';').size() >= 4)
                return true;
        return false;
    })) << "\"*\" opened nothing below \"System Items\" (tree focused: " << TreeFocused()
        << "; " << console.Program().Line() << "):\n"
        << Describe(console.TreeRows());

    // Every column of the tree is wide enough to be read.
    for (const Fields& c : console.Controls(frame.Get("id"))) {
        if (c.Get("class") == "wxDataViewCtrl" && c.Flag("shown")) {
            for (const std::string& width : c.List("widths"))
                EXPECT_GE(std::atoi(width.c_str()), 40) << c.Line();
        }
    }

    // The tool bars' buttons can be clicked: the view filter's list, as wide as its longest
    // entry, pushes the buttons after it aside.
    for (const std::string& fault : ControlsOverButtons())
        ADD_FAILURE() << fault;

    // Every view of the View menu, opened on the server.
    const std::vector<std::string> views = {"Node Status", "Login Status", "Event Log", "LDAP Servers",
                                            "Bastia Servers", "Mitel PBX", "Sonara PBX"};
    for (const std::string& view : views) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(ActivateMainView());
        console.ClickRow(*console.TreeRowAt(root.Get("path")));
        ASSERT_TRUE(WaitFor([&] { return console.TreeRowAt(root.Get("path"))->Flag("selected"); }))
            << console.TreeRowAt(root.Get("path"))->Line() << "\n"
            << Describe(console.Windows());
        const size_t tabsBefore = console.Workbook()->List("tabs").size();
        console.MenuClick({"View", "Views", view});
        const bool opened = WaitFor([&] {
            const std::optional<Fields> book = console.Workbook();
            if (!book)
                return false;
            const std::vector<std::string> tabs = book->List("tabs");
            const long at = book->Int("selection");
            // A new window, or one already open that serves this view too, comes to the front.
            return at >= 0 && size_t(at) < tabs.size() && (tabs.size() > tabsBefore || !Contains(tabs[size_t(at)], " - Main"));
        });
        if (!opened) {
            viewFaults.push_back(view + " opened no window: " + console.Workbook()->Get("tabs"));
            continue;
        }
        const std::optional<Fields> book = console.Workbook();
        const std::string title = book->List("tabs")[size_t(book->Int("selection"))];
        // One PBX window serves both PBX kinds: Sonara PBX brings the Mitel PBX window forward.
        const std::string shownView = view == "Sonara PBX" ? "Mitel PBX" : view;
        if (!Contains(title, " - " + shownView))
            viewFaults.push_back("the " + view + " window is titled \"" + title + "\"");
        const std::optional<Fields> page = ShownPage();
        ASSERT_TRUE(page);
        const Rect r = page->GetRect();
        if (r.w < kUsableWidth || r.h < kUsableHeight)
            viewFaults.push_back(view + " opens as a sliver (" + page->Get("rect") + ")");
    }

    // The property sheet of a node of each kind the tree shows.
    ASSERT_TRUE(ActivateMainView());
    std::vector<Fields> nodes;
    std::vector<std::string> parents;
    for (const Fields& r : console.TreeRows()) {
        const std::vector<std::string> parts = Split(r.Get("path"), ';');
        if (parts.size() < 3 || r.Flag("children"))
            continue;
        const std::string parent = r.Get("path").substr(0, r.Get("path").rfind(';'));
        if (std::find(parents.begin(), parents.end(), parent) == parents.end()) {
            parents.push_back(parent);
            nodes.push_back(r);
        }
    }
    ASSERT_FALSE(nodes.empty());
    std::optional<Fields> sheet;
    for (const Fields& node : nodes) {
        SCOPED_TRACE(node.Get("path"));
        const std::optional<Fields> row = console.TreeRowAt(node.Get("path"));
        ASSERT_TRUE(row);
        console.ClickRow(*row);
        ASSERT_TRUE(WaitFor([&] { return console.TreeRowAt(node.Get("path"))->Flag("selected"); }));
        if (!sheet) {
            console.input.Key("alt+Return");
            sheet = console.WaitForWindow([](const Fields& w) { return w.Flag("shown") && Contains(w.Get("title"), "Properties"); },
                                          "a property sheet");
            ASSERT_FALSE(sheet->Get("id").empty());
        }
        const std::string id = sheet->Get("id");
        const std::optional<Fields> now = console.FindWindow([&](const Fields& w) { return w.Get("id") == id; });
        ASSERT_TRUE(now) << "the property sheet closed";
        EXPECT_GE(now->GetRect().w, kUsableWidth) << now->Line();
        EXPECT_GE(now->GetRect().h, kUsableHeight) << now->Line();
    }
    // Closing the sheet.
    ASSERT_TRUE(sheet);
    {
        Dialog sheetDialog(console, *sheet);
        const Rect r = sheet->GetRect();
        console.input.Move(r.CentreX(), r.CentreY());
        if (sheetDialog.FindField("Cancel"))
            sheetDialog.Press("Cancel");
        else
            sheetDialog.Press("Close");
        ASSERT_TRUE(sheetDialog.WaitClosed());
    }

    if (!viewFaults.empty()) {
        std::string text;
        for (const std::string& f : viewFaults)
            text += "; " + f;
        ADD_FAILURE() << "views that open wrongly" << text;
    }

    // Leaving: the new document holds a server, so the console asks to save it.
    // A modified document is offered for saving first; the answer here is No.
    const std::optional<Fields> save = ExitByMenu();
    if (save)
        Dialog(console, *save).Press("No");
    int status = -1;
    const bool ended = console.WaitExit(kWait, &status);
    ASSERT_TRUE(ended) << "the console did not end; its windows:\n" << (console.Running() ? Describe(console.Windows()) : "");
    EXPECT_EQ(status, 0);
}

} // namespace

// The console under test: its process, its agent, and the helpers that read what it
// shows and act on it as a person would.
#include "acceptance/harness/Harness.h"

#include "shell/agent/TestAgent.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace acc {

namespace {

// Runs the console as a separate process and works it from outside: what it shows comes back over
// the agent's connection as lines parsed into Fields, while clicks and keys go through Input to
// its display. The two ways are independent, so an action is followed by polling fresh reports
// until its effect shows. A rectangle in a report is a snapshot, and rows are read again after
// anything that may move them. Lookups that must succeed record a failure and return something
// empty, which callers check before acting. The fixture brings up display, optional window manager
// and kernel before the console, and stops the kernel last.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A request that got no answer gives the same empty report as an answer without lines, so pollers
// simply ask again. Blank lines are dropped: "a", an empty line and "b" give two entries.
Report Parse(const std::optional<std::string>& text)
{
    Report report;
    if (text)
        for (const std::string& line : Split(*text, '\n'))
            if (!line.empty())
                report.emplace_back(line);
    return report;
}

// The cast matters: std::tolower is undefined for negative values, which a plain char holding a
// byte above 127 may be.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Builds the form in which menu paths are reported, from the first count parts. {"File", "Export",
// "Text"} with count 2 gives "File > Export"; a count beyond the end stops at the last part.
std::string JoinPath(const std::vector<std::string>& path, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count && i < path.size(); ++i)
        out += (i ? " > " : "") + path[i];
    return out;
}

// Where a click into a field lands: its text part, left of any arrow or spin buttons.
void ClickInto(Input& input, const Rect& r)
{
    // A field 300 wide is clicked 40 pixels in, one 60 wide 20 pixels in: the third of the width
    // keeps the point inside narrow fields, the cap keeps it near the start of wide ones.
    input.Click(r.x + std::min(r.w / 3, 40), r.CentreY());
}

} // namespace

// ---------------------------------------------------------------- the agent

AgentClient::~AgentClient()
{
    if (m_fd >= 0)
        close(m_fd);
}

// Also used to connect again, so an earlier descriptor is closed first; otherwise each new
// connection would leak one.
bool AgentClient::Connect(const std::string& path)
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = agent::AgentConnect(path);
    return m_fd >= 0;
}

// Returns false both without a connection and when the exchange fails. In the second case the
// descriptor is given up as well, so that Console::Agent() connects afresh on its next use.
bool AgentClient::Ask(uint32_t target, uint32_t code, agent::Area& area, int32_t& result)
{
    if (m_fd < 0)
        return false;
    // The UI thread may be busy for a while on a loaded machine.
    if (agent::AgentExchange(m_fd, target, code, area, result, int(kWait.count())))
        return true;
    close(m_fd);
    m_fd = -1;
    return false;
}

// An empty result has two meanings, told apart by the descriptor: still open, the request merely
// brought no text; closed and set to -1, the link itself failed. Console::RawReport repeats a
// request only in the second case.
std::optional<std::string> AgentClient::Report(uint32_t code, const std::string& argument)
{
    if (m_fd < 0)
        return std::nullopt;
    // The UI thread may be busy for a while on a loaded machine.
    bool linkFailed = false;
    std::optional<std::string> text = agent::AgentReport(m_fd, code, argument, int(kWait.count()), &linkFailed);
    if (linkFailed) {
        close(m_fd);
        m_fd = -1;
    }
    return text;
}

// ---------------------------------------------------------------- the console

Console::~Console()
{
    m_process.Stop(10s);
}

::testing::AssertionResult Console::Start(const Profile& profile, const Display& display,
                                          const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {ConsoleProgram()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Set before the process starts, so that Stderr() has a path to read in every failure message
    // below.
    m_stderr = profile.File("corvane.err");
    if (!input.Open(display.Name()))
        return ::testing::AssertionFailure() << "no XTest on display " << display.Name();
    if (!m_process.Start(argv, profile.Environment(display.Name()), profile.File("corvane.out"), m_stderr))
        return ::testing::AssertionFailure() << "the console could not be started";
    // The socket's name ends in the process id, so the path can only be built once the process
    // runs.
    m_agentPath = profile.RuntimeDir() + "/tarn/agent/corvane-" + std::to_string(m_process.Pid());
    // The wait also ends when the process does, so a console that dies at start-up fails at once
    // instead of after the whole of kStartWait. That is why the connection is tested again
    // separately below.
    const bool connected = WaitFor([&] { return !m_process.Running() || m_agent.Connect(m_agentPath); }, kStartWait);
    if (!connected || !m_agent.Connected())
        return ::testing::AssertionFailure() << "no test agent at " << m_agentPath << "; stderr:\n" << Stderr();
    // A person waits for the start-up splash to go before working in the console.
    if (!WaitFor([&] {
            for (const Fields& w : Windows())
                if (w.Get("class") == "wxSplashScreen" && w.Flag("shown"))
                    return !m_process.Running();
            return true;
        }, kStartWait))
        return ::testing::AssertionFailure() << "the start-up splash stays:\n" << Describe(Windows());
    return ::testing::AssertionSuccess();
}

std::string Console::Stderr() const
{
    return ReadText(m_stderr);
}

// Collects the lines of stderr that look like programming faults. "assert" is sought in the
// lowered line, so "Assertion failed" counts too; the other marks are matched in their exact case.
// A line that contains one of the tolerated parts is left out.
std::vector<std::string> Console::StderrFaults() const
{
    std::vector<std::string> faults;
    for (const std::string& line : Split(Stderr(), '\n')) {
        const std::string low = Lower(line);
        // GLib's warnings (an invalid cast, a wrong signal) are programming faults too.
        if (Contains(line, "CRITICAL") || Contains(line, "-WARNING **") || Contains(low, "assert") ||
            Contains(line, "AddressSanitizer") || Contains(line, "runtime error:") || Contains(line, "LeakSanitizer")) {
            const bool tolerated = std::any_of(m_tolerated.begin(), m_tolerated.end(),
                                               [&](const std::string& part) { return Contains(line, part); });
            if (!tolerated)
                faults.push_back(line);
        }
    }
    return faults;
}

::testing::AssertionResult Console::Healthy()
{
    if (!m_process.Running())
        return ::testing::AssertionFailure() << "the console is not running (exit status "
                                             << m_process.ExitStatus().value_or(-1) << "); stderr:\n"
                                             << Stderr();
    // The program's own report is used for asserts because it carries a count and the last
    // message, whether or not anything was written to stderr.
    const Fields program = Program();
    if (program.Int("asserts", 0) != 0)
        return ::testing::AssertionFailure() << "the console met an assert: " << program.Get("lastassert");
    const std::vector<std::string> faults = StderrFaults();
    if (!faults.empty()) {
        std::string text;
        for (const std::string& f : faults)
            text += "  " + f + "\n";
        return ::testing::AssertionFailure() << "the console's stderr has faults:\n" << text;
    }
    return ::testing::AssertionSuccess();
}

// Connects on demand, so after a lost link the next request makes a new connection. The client is
// returned even if that fails; its requests then give no result.
AgentClient& Console::Agent()
{
    if (!m_agent.Connected())
        m_agent.Connect(m_agentPath);
    return m_agent;
}

// Repeats a request when the first try lost the connection and the console still runs. A request
// that brought no text over a working link is not repeated, and neither is one to a console that
// has ended.
std::optional<std::string> Console::RawReport(uint32_t code, const std::string& argument)
{
    std::optional<std::string> text = Agent().Report(code, argument);
    // A connection the agent closed (idle too long) is made again once.
    if (!text && !m_agent.Connected() && m_process.Running())
        text = Agent().Report(code, argument);
    return text;
}

Report Console::Windows()
{
    return Parse(RawReport(agent::kReportWindows));
}

Report Console::Controls(const std::string& windowId)
{
    return Parse(RawReport(agent::kReportControls, windowId));
}

Report Console::MenuBar(const std::string& windowId)
{
    return Parse(RawReport(agent::kReportMenuBar, windowId));
}

Report Console::OpenMenus()
{
    return Parse(RawReport(agent::kReportOpenMenus));
}

Report Console::TreeRows()
{
    return Parse(RawReport(agent::kReportTree));
}

Report Console::Grid(const std::string& controlId)
{
    return Parse(RawReport(agent::kReportGrid, controlId));
}

// Cell requests share the grid's report code and differ in the argument: "17 2 3" asks for row 2,
// column 3 of control 17. No line in the answer means no such cell.
std::optional<Fields> Console::GridCell(const std::string& controlId, int row, int col)
{
    const Report r = Parse(RawReport(agent::kReportGrid, controlId + " " + std::to_string(row) + " " + std::to_string(col)));
    if (r.empty())
        return std::nullopt;
    return r.front();
}

Fields Console::Program()
{
    const Report r = Parse(RawReport(agent::kReportProgram));
    return r.empty() ? Fields() : r.front();
}

// ---------------------------------------------------------------- windows

std::optional<Fields> Console::FindWindow(const std::function<bool(const Fields&)>& match)
{
    for (const Fields& w : Windows())
        if (match(w))
            return w;
    return std::nullopt;
}

std::optional<Fields> Console::FindWindowTitled(const std::string& title)
{
    return FindWindow([&](const Fields& w) { return w.Flag("shown") && w.Get("title") == title; });
}

// The common wait behind windows and tree rows. On a timeout it records a failure with the last
// report read and returns empty Fields; the test goes on, so callers look at the id or the
// rectangle before using the result.
Fields Console::WaitForLine(uint32_t code, const std::function<bool(const Fields&)>& match, const std::string& what,
                            Millis deadline)
{
    std::optional<Fields> found;
    Report last;
    if (!WaitFor([&] {
            last = Parse(RawReport(code));
            for (const Fields& f : last)
                if (match(f)) {
                    found = f;
                    return true;
                }
            // An ended console stops the polling, since no later report could match. The wait then
            // succeeds without a find, which the test of found after it turns into a failure.
            return !m_process.Running();
        }, deadline) || !found) {
        ADD_FAILURE() << "no " << what << "; the report:\n" << Describe(last)
                      << (m_process.Running() ? "" : "(the console has ended)\n");
        return Fields();
    }
    return *found;
}

Fields Console::WaitForWindow(const std::function<bool(const Fields&)>& match, const std::string& what,
                              Millis deadline)
{
    return WaitForLine(agent::kReportWindows, match, "window " + what, deadline);
}

Fields Console::WaitForWindow(const std::string& title, Millis deadline)
{
    return WaitForWindow([&](const Fields& w) { return w.Flag("shown") && w.Get("title") == title; },
                         "titled \"" + title + "\"", deadline);
}

::testing::AssertionResult Console::MoveAside(const Fields& window)
{
    // With a frame at x 0 and 1200 wide the window goes to x 300 and keeps its height on the
    // screen.
    const Rect frame = MainFrame().GetRect(), at = window.GetRect();
    // The tree's rows are clicked near their left end; a quarter of the frame clears them.
    const int toX = frame.x + frame.w / 4, toY = at.y;
    if (!input.MoveWindowAt(at.CentreX(), at.CentreY(), toX, toY))
        return ::testing::AssertionFailure() << "no window to move at " << window.Line();
    const std::string id = window.Get("id");
    // A window manager's edge resistance may stop a dragged window a few pixels short.
    constexpr int kResistance = 24;
    // The window is found again by its id, as its rectangle is what changes. Only the left edge is
    // compared: for a target of 300, anything from 276 to 324 is accepted.
    if (!WaitFor([&] {
            const std::optional<Fields> moved = FindWindow([&](const Fields& w) { return w.Get("id") == id; });
            return moved && std::abs(moved->GetRect().x - toX) <= kResistance;
        }))
        return ::testing::AssertionFailure() << "the window stayed where it was: " << window.Line();
    return ::testing::AssertionSuccess();
}

void Console::TypeIntoFileChooser(const Fields& chooser, const std::string& path)
{
    const Rect r = chooser.GetRect();
    const std::string id = chooser.Get("id");
    // Looks the chooser up anew at each call, because the Fields passed in still carry the state
    // from before.
    const auto active = [&] {
        const std::optional<Fields> w = FindWindow([&](const Fields& f) { return f.Get("id") == id; });
        return w && w->Flag("active");
    };
    // A person who finds the keys elsewhere clicks the chooser's title bar.
    if (!WaitFor(active, 5s))
        input.ClickTitleBarAt(r.CentreX(), r.CentreY());
    EXPECT_TRUE(WaitFor(active)) << "the file chooser never took the keyboard";
    // The chooser completes a typed name as its folder loads: a completion that lands
    // while the path is typed can leave another name in the entry, and the chooser open.
    // The path is typed again over the whole entry until the chooser takes it.
    const auto gone = [&] { return !FindWindow([&](const Fields& f) { return f.Get("id") == id && f.Flag("shown"); }); };
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Ctrl+L brings GTK's chooser to its location entry and Ctrl+A selects what is in it, so a
        // second attempt replaces the text of the first instead of adding to it.
        input.Key("ctrl+l");
        input.Key("ctrl+a");
        input.Type(path);
        input.Key("Return");
        if (WaitFor(gone, 5s))
            return;
    }
    ADD_FAILURE() << "the file chooser did not take " << path;
}

Dialog Console::WaitForDialog(const std::string& title, Millis deadline)
{
    return Dialog(*this, WaitForWindow(title, deadline));
}

// Searches the static texts of the modal windows on show, not their titles. Both sides pass
// through Squeeze, so they are compared in the same form. If nothing matches, the returned Dialog
// has no window behind it and a failure is already recorded.
Dialog Console::WaitForMessageBox(const std::string& text, Millis deadline)
{
    const std::string wanted = Squeeze(text);
    std::optional<Fields> found;
    std::string seen;
    WaitFor([&] {
        // Cleared at each poll, so the failure message lists the boxes of the last look and not
        // the same box many times over.
        seen.clear();
        for (const Fields& w : Windows()) {
            if (!w.Flag("shown") || !w.Flag("modal"))
                continue;
            const std::string boxText = Squeeze(Dialog(*this, w).Text());
            seen += "  \"" + w.Get("title") + "\": " + boxText + "\n";
            if (Contains(boxText, wanted)) {
                found = w;
                return true;
            }
        }
        return !m_process.Running();
    }, deadline);
    if (!found) {
        ADD_FAILURE() << "no message box saying \"" << text << "\"; modal windows seen:\n"
                      << (seen.empty() ? std::string("  (none)\n") : seen.substr(0, 4000));
        return Dialog(*this, Fields());
    }
    return Dialog(*this, *found);
}

// Recognised by its type, which unlike a title does not depend on the open document. Gives empty
// Fields while there is no such window.
Fields Console::MainFrame()
{
    const std::optional<Fields> frame =
        FindWindow([](const Fields& w) { return Contains(w.Get("type"), "CMainFrame"); });
    return frame.value_or(Fields());
}

// ---------------------------------------------------------------- the workbook

std::optional<Fields> Console::Workbook()
{
    for (const Fields& c : Controls(MainFrame().Get("id")))
        if (c.Has("tabs") || c.Get("class") == "wxAuiMDIClientWindow")
            return c;
    return std::nullopt;
}

// The selection is an index into the tab titles. It is checked against both ends before use, so a
// workbook without a selected tab gives an empty string.
std::string Console::FrontTab()
{
    const std::optional<Fields> book = Workbook();
    if (!book)
        return std::string();
    const std::vector<std::string> tabs = book->List("tabs");
    const long at = book->Int("selection");
    return at >= 0 && size_t(at) < tabs.size() ? tabs[size_t(at)] : std::string();
}

::testing::AssertionResult Console::ActivateTab(const std::string& ending)
{
    // Compares the end of the title only, after checking its length: compare would throw for a
    // start position made from a title shorter than the ending.
    const auto ends = [&](const std::string& title) {
        return title.size() >= ending.size() && title.compare(title.size() - ending.size(), ending.size(), ending) == 0;
    };
    const std::optional<Fields> book = Workbook();
    if (!book)
        return ::testing::AssertionFailure() << "no workbook";
    // Titles and rectangles are parallel lists; the loop stops at the shorter one, so a tab
    // without a rectangle is not clicked.
    const std::vector<std::string> tabs = book->List("tabs"), rects = book->List("tabrects");
    for (size_t i = 0; i < tabs.size() && i < rects.size(); ++i) {
        if (!ends(tabs[i]))
            continue;
        // Wrapping the text as a one-field line lets GetRect parse it like any other rectangle.
        const Rect r = Fields("rect=" + rects[i]).GetRect();
        input.Click(r.CentreX(), r.CentreY());
        // Right after a box closes, the toolkit may take the first click as it lets go of the
        // pointer; a person clicks the tab again.
        if (!WaitFor([&] { return ends(FrontTab()); }, 3s))
            input.Click(r.CentreX(), r.CentreY());
        if (WaitFor([&] { return ends(FrontTab()); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the tab \"" << tabs[i] << "\" did not come to the front";
    }
    return ::testing::AssertionFailure() << "no tab ending \"" << ending << "\": " << book->Line();
}

// The controls come parent before child, each with its depth, so a page is a run of lines. With
// the workbook at depth 3, the first shown child at depth 4 starts the page, its contents at 5 and
// deeper follow, and the next line at 4 or less ends it. Hidden pages are passed over with their
// contents, which lie too deep to start a page.
Report Console::FrontPage()
{
    const Report controls = Controls(MainFrame().Get("id"));
    Report page;
    long bookDepth = -1, pageDepth = -1;
    for (const Fields& c : controls) {
        if (bookDepth < 0) {
            if (c.Has("tabs"))
                bookDepth = c.Int("depth");
            continue;
        }
        const long depth = c.Int("depth");
        if (pageDepth >= 0 && depth <= pageDepth)
            break;
        if (pageDepth < 0) {
            if (depth <= bookDepth)
                break;
            // The pages are the book's children; the one shown is in front.
            if (depth != bookDepth + 1 || !c.Flag("shown") || c.Get("class") == "wxAuiTabCtrl")
                continue;
            pageDepth = depth;
        }
        page.push_back(c);
    }
    return page;
}

// With release false the button stays down on return, so a test can look at the console in the
// middle of a drag; the caller must then let go of the button.
void Console::Drag(int fromX, int fromY, int toX, int toY, bool release)
{
    // A report is a round trip through the console's event loop: what the pointer did
    // before it has been seen by then.
    const auto step = [&](int x, int y) {
        input.Move(x, y);
        Program();
    };
    // A press soon after a click on the same row would be taken for a double click, which
    // opens the row instead of dragging it.
    input.SeparateFromLastPress(fromX, fromY, 1);
    step(fromX, fromY);
    input.ButtonDown(1);
    Program();
    // Past the toolkit's drag threshold in small steps, then on to the target.
    for (int i = 1; i <= 5; ++i)
        step(fromX + 3 * i, fromY + i);
    // The five steps above end 15 right and 5 down of the start, and the rest of the way is
    // divided from there. For a drag from x 100 to 235 that leaves 120 pixels in steps of 10.
    // Multiplying before dividing makes the twelfth step land exactly on the target despite
    // integer division.
    const int startX = fromX + 15, startY = fromY + 5;
    for (int i = 1; i <= 12; ++i)
        step(startX + (toX - startX) * i / 12, startY + (toY - startY) * i / 12);
    // Small moves around the target give the console further motion events there, and the last
    // offset of 0 leaves the pointer on the exact point.
    for (const int d : {2, -2, 1, 0})
        step(toX + d, toY + d);
    if (!release)
        return;
    input.ButtonUp(1);
    Program();
}

// ---------------------------------------------------------------- grids

void Console::ClickCell(const std::string& gridId, int row, int col, int button)
{
    // The cell's rectangle is read just before the click, as scrolling or an edit may have moved
    // it since the test last looked.
    const std::optional<Fields> cell = GridCell(gridId, row, col);
    if (!cell || cell->GetRect().Empty()) {
        ADD_FAILURE() << "no cell " << row << "," << col << " in the grid " << gridId;
        return;
    }
    const Rect r = cell->GetRect();
    input.Click(r.CentreX(), r.CentreY(), button);
    // The window manager makes the clicked window active a moment later, and keys go to the
    // window that was active until then: a person sees the window come forward before
    // typing into its cell.
    if (input.WindowManaged())
        WaitFor([&] {
            for (const Fields& w : Windows())
                if (w.Flag("shown"))
                    for (const Fields& c : Controls(w.Get("id")))
                        if (c.Get("id") == gridId)
                            return w.Flag("active");
            // The grid is in no shown window any more, for instance because the click closed it,
            // so there is nothing to wait for.
            return true;
        });
}

// ---------------------------------------------------------------- menus

std::optional<Fields> Console::MenuItem(const std::vector<std::string>& path)
{
    // Menu bar items are reported with their full path, so one comparison of the joined text finds
    // an item at any depth, without opening a menu.
    const std::string wanted = JoinPath(path, path.size());
    for (const Fields& item : MenuBar())
        if (item.Get("path") == wanted)
            return item;
    return std::nullopt;
}

// Returns an empty report when nothing opens in time and records no failure; whether that matters
// is up to the caller.
Report Console::WaitForOpenMenus(Millis deadline)
{
    Report menus;
    WaitFor([&] { return !(menus = OpenMenus()).empty(); }, deadline);
    return menus;
}

void Console::ClickOpenMenuItem(const std::string& path)
{
    std::optional<Fields> item;
    Report last;
    const bool found = WaitFor([&] {
        last = OpenMenus();
        // An item may be listed before it has been laid out, so one with an empty rectangle is
        // waited for like one that is missing.
        for (const Fields& f : last)
            if (f.Get("path") == path && !f.GetRect().Empty()) {
                item = f;
                return true;
            }
        return false;
    });
    if (!found || !item) {
        ADD_FAILURE() << "no open menu item \"" << path << "\"; the open menus:\n" << Describe(last);
        // On failure the menus are closed, since a menu left open would take the clicks that
        // follow and make later steps fail for the wrong reason.
        CloseMenus();
        return;
    }
    if (!item->Flag("enabled")) {
        ADD_FAILURE() << "the menu item \"" << path << "\" is greyed";
        CloseMenus();
        return;
    }
    const Rect r = item->GetRect();
    input.Click(r.CentreX(), r.CentreY());
}

// Opens a submenu of a menu already open and returns all open menus, parent included. Clicking
// comes first, the Right key second, for a toolkit that did not open it on the click.
Report Console::OpenSubmenu(const std::string& path)
{
    Report menus;
    auto open = [&] {
        menus = OpenMenus();
        // The separator belongs to the prefix: without it, "Export" would seem open as soon as an
        // item "Export As" was listed. An rfind from position 0 tests for a beginning without
        // searching the rest.
        for (const Fields& f : menus)
            if (f.Get("path").rfind(path + " > ", 0) == 0)
                return true;
        return false;
    };
    ClickOpenMenuItem(path);
    if (!WaitFor(open, 5s)) {
        input.Key("Right");
        if (!WaitFor(open))
            ADD_FAILURE() << "the submenu \"" << path << "\" did not open:\n" << Describe(menus);
    }
    return menus;
}

Report Console::WithSubmenus(const Report& menu)
{
    // Rows are added to a copy while the loop runs over the given menu, so the loop is not
    // disturbed and added rows are not opened in turn. The result goes one level down.
    Report all = menu;
    for (const Fields& item : menu) {
        const std::string path = item.Get("path");
        // A greyed submenu never opens for a person either.
        if (item.Get("kind") != "submenu" || !item.Flag("enabled") || path.find(" > ") != std::string::npos)
            continue;
        // OpenSubmenu reports the parent menu's rows as well; only those below this item are
        // added, so the parent's rows do not appear twice.
        for (const Fields& shown : OpenSubmenu(path))
            if (shown.Get("path").rfind(path + " > ", 0) == 0)
                all.push_back(shown);
    }
    return all;
}

void Console::CloseMenus()
{
    // Escape may close just the innermost menu, so it is pressed again while any is left. The
    // count of ten keeps a menu that will not close from holding up the test for good.
    for (int i = 0; i < 10 && !OpenMenus().empty(); ++i) {
        input.Key("Escape");
        WaitFor([&] { return OpenMenus().size() < 1; }, 2s);
    }
}

// Picks an entry from a drop-down the way a person does, by click or, if it lies off the screen,
// by keys. It returns once the list has closed, but does not check the control's new value; that
// is left to the test.
void Console::Choose(const Fields& control, const std::string& entry)
{
    const Rect r = control.GetRect();
    if (r.Empty()) {
        ADD_FAILURE() << "no control to choose \"" << entry << "\" in: " << control.Line();
        return;
    }
    input.Click(r.CentreX(), r.CentreY());
    // The drop-down opens with the current entry over the box; entries it pushes off the
    // screen are reached with the arrow keys, as a person would.
    Report items;
    long at = -1, current = -1;
    auto read = [&] {
        items = OpenMenus();
        // Both positions are reset at each reading, so an index from an earlier report is not used
        // on a list that has changed since.
        at = current = -1;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].Get("path") == entry)
                at = long(i);
            if (items[i].Flag("selected"))
                current = long(i);
        }
    };
    WaitFor([&] {
        read();
        return at >= 0;
    });
    // The entry under the pointer lights up a moment later (none: the keys start at the top).
    WaitFor([&] {
        read();
        return current >= 0;
    }, 2s);
    if (at < 0) {
        ADD_FAILURE() << "no entry \"" << entry << "\" in the drop-down:\n" << Describe(items);
        CloseMenus();
        return;
    }
    const Rect item = items[size_t(at)].GetRect();
    // The whole entry must be on the screen, top and bottom edge alike; a click on a partly hidden
    // one could miss it.
    if (item.y >= 0 && item.y + item.h <= kScreenHeight && !item.Empty()) {
        input.Click(item.CentreX(), item.CentreY());
    } else {
        // One key press for each entry between the two. From 5 to 3 that is two presses of Up;
        // with nothing lit, from -1 to 2, three presses of Down, the first of which reaches entry
        // 0.
        for (long step = current; step != at; step += at > current ? 1 : -1)
            input.Key(at > current ? "Down" : "Up");
        input.Key("Return");
    }
    // Until the drop-down has gone it holds the pointer, and the next click would only close it.
    if (!WaitFor([&] { return OpenMenus().empty(); }))
        ADD_FAILURE() << "the drop-down stayed open after \"" << entry << "\" was chosen";
}

// Depths count from 1. For {"File", "Export", "Text"} and firstDepth 2 the clicks go to "File >
// Export" and then "File > Export > Text"; the menu holding the first of them must already be
// open.
void Console::ClickMenuDown(const std::vector<std::string>& path, size_t firstDepth)
{
    for (size_t depth = firstDepth; depth <= path.size(); ++depth) {
        const std::string at = JoinPath(path, depth);
        ClickOpenMenuItem(at);
        if (depth == path.size())
            break;
        // A submenu opens on the click; when the toolkit keeps it closed (it waits for the
        // pointer to rest), the key a person would press opens it.
        auto open = [&] {
            for (const Fields& f : OpenMenus())
                if (f.Get("path").rfind(at + " > ", 0) == 0)
                    return true;
            return false;
        };
        if (!WaitFor(open, 5s)) {
            input.Key("Right");
            // The result is not checked: if the submenu is still closed, the next round's
            // ClickOpenMenuItem fails to find its item and reports it with the menus that are
            // open.
            WaitFor(open, 10s);
        }
    }
}

void Console::ClickOpenMenuPath(const std::vector<std::string>& path)
{
    // A popup menu has no bar entry above it, so the first part of the path is itself an item to
    // click.
    ClickMenuDown(path, 1);
}

void Console::MenuClick(const std::vector<std::string>& path)
{
    // A failed ASSERT leaves this function and not the test, so a caller that depends on the click
    // has to check its effect or the failure state.
    ASSERT_GE(path.size(), 2u) << "a menu path names the bar's entry and an item";
    // An empty prefix matches any path, so opened("") asks whether some menu is open at all.
    auto opened = [&](const std::string& prefix) {
        for (const Fields& f : OpenMenus())
            if (f.Get("path").rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    // The bar changes with the window in front (a view's own menus come and go), so an
    // entry read just before it changed is another one by the time of the click: a person
    // who sees the wrong menu open closes it and clicks the right one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The bar is read again in each attempt, since its entries may have moved after the last
        // click.
        std::optional<Fields> entry;
        Report bar;
        ASSERT_TRUE(WaitFor([&] {
            bar = MenuBar();
            for (const Fields& f : bar)
                if (f.Get("kind") == "bar" && f.Get("path") == path[0] && !f.GetRect().Empty()) {
                    entry = f;
                    return true;
                }
            return false;
        })) << "no menu bar entry \""
            << path[0] << "\":\n"
            << Describe(bar);
        // The bar's own report says whether the item a person is after is greyed.
        if (const std::optional<Fields> target = MenuItem(path)) {
            ASSERT_TRUE(target->Flag("enabled")) << "the menu item \"" << JoinPath(path, path.size()) << "\" is greyed";
        }
        const Rect r = entry->GetRect();
        input.Click(r.CentreX(), r.CentreY());
        // Two cases leave the loop: the right menu is open, or none opened within five seconds,
        // which ClickMenuDown then reports as a missing item. A different menu is closed and the
        // bar clicked again.
        if (!WaitFor([&] { return opened(""); }, 5s) || opened(path[0] + " > "))
            break;
        input.Key("Escape");
        WaitFor([&] { return !opened(""); }, 5s);
    }
    ClickMenuDown(path, 2);
}

std::vector<std::string> Console::WorkbookTabs()
{
    const std::optional<Fields> book = Workbook();
    return book ? book->List("tabs") : std::vector<std::string>();
}

// ---------------------------------------------------------------- the tree

std::optional<Fields> Console::TreeRow(const std::function<bool(const Fields&)>& match)
{
    for (const Fields& row : TreeRows())
        if (match(row))
            return row;
    return std::nullopt;
}

// A path is the row's names from the root down, joined by semicolons, and must match in full.
std::optional<Fields> Console::TreeRowAt(const std::string& path)
{
    return TreeRow([&](const Fields& r) { return r.Get("path") == path; });
}

Fields Console::WaitForTreeRow(const std::function<bool(const Fields&)>& match, const std::string& what,
                               Millis deadline)
{
    return WaitForLine(agent::kReportTree, match, "tree row " + what, deadline);
}

void Console::ClickRow(const Fields& row)
{
    // A row 400 wide is clicked 60 pixels in, one 80 wide 40 pixels in, which keeps the click
    // towards the left end but inside the row.
    const Rect r = row.GetRect();
    input.Click(r.x + std::min(r.w / 2, 60), r.CentreY());
}

void Console::CtrlClickRow(const Fields& row)
{
    const Rect r = row.GetRect();
    input.ClickWith("ctrl", r.x + std::min(r.w / 2, 60), r.CentreY());
}

// Turns the wheel by one click at most, so it is meant to be called repeatedly, as
// RevealAndClickRow does in its wait. It does nothing when the row is already on the screen, is
// not listed, or no row is on the screen to put the pointer over.
void Console::ScrollTreeTo(const std::string& path)
{
    const Report rows = TreeRows();
    long target = -1, firstShown = -1, lastShown = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Get("path") == path)
            target = long(i);
        if (rows[i].Flag("onscreen")) {
            if (firstShown < 0)
                firstShown = long(i);
            lastShown = long(i);
        }
    }
    if (target < 0 || firstShown < 0 || rows[size_t(target)].Flag("onscreen"))
        return;
    const Rect over = rows[size_t(firstShown)].GetRect();
    // Buttons 4 and 5 are the wheel up and down in X. With rows 10 to 30 on the screen, row 42
    // needs 5 and row 3 needs 4.
    input.Click(over.CentreX(), over.CentreY(), target > lastShown ? 5 : 4);
}

::testing::AssertionResult Console::RevealAndClickRow(const std::string& path, bool add)
{
    // The loop opens the ancestors only: for "A;B;C" it handles "A" and then "A;B", and leaves the
    // last part to be clicked below. Each must be open before the next can be listed, hence the
    // order from the root down.
    const std::vector<std::string> parts = Split(path, ';');
    std::string above;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        above += (i ? ";" : "") + parts[i];
        std::optional<Fields> folder;
        if (!WaitFor([&] { return (folder = TreeRowAt(above)).has_value(); }))
            return ::testing::AssertionFailure() << "no row " << above;
        if (folder->Flag("expanded"))
            continue;
        // A folder below the window's edge is opened where scrolling has brought it.
        if (!ScrollToRow(above))
            return ::testing::AssertionFailure() << above << " cannot be brought into view";
        // Scrolling has moved the row, so its expander point is read again before it is clicked.
        folder = TreeRowAt(above);
        if (!folder)
            return ::testing::AssertionFailure() << "no row " << above;
        ClickExpander(*folder);
        if (!WaitFor([&] {
                const std::optional<Fields> now = TreeRowAt(above);
                return now && now->Flag("expanded");
            }))
            return ::testing::AssertionFailure() << above << " did not open";
    }
    // The rows below an opened item slide into place: click where the row has come to rest.
    // A row below or above the window's edge is scrolled to with the wheel, as a person would.
    std::optional<Fields> row;
    std::string last;
    if (!WaitFor([&] {
            ScrollTreeTo(path);
            row = TreeRowAt(path);
            // An empty text stands for a row that is missing or off the screen. The row counts as
            // still when two polls running give the same non-empty rectangle, which is why the
            // first sight of it is not enough.
            const std::string rect = row && row->Flag("onscreen") ? row->Get("rect") : std::string();
            const bool still = !rect.empty() && rect == last;
            last = rect;
            return still;
        }))
        return ::testing::AssertionFailure() << "no row on the screen for " << path;
    auto selected = [&] {
        const std::optional<Fields> now = TreeRowAt(path);
        return now && now->Flag("selected");
    };
    // With add the row joins the present selection; without it a plain click is made. In both
    // cases success means that this row is selected, and the state of the others is not checked.
    if (add) {
        // The click puts the tree's cursor on the row; where it does not add the row (a
        // fault the tree has), Ctrl+Space adds the cursor's row, as a person would then.
        CtrlClickRow(*row);
        if (!WaitFor(selected, 5s))
            input.Key("ctrl+space");
    } else {
        ClickRow(*row);
    }
    if (WaitFor(selected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " was not selected";
}

// The main frame may hold other tree views that are hidden, so the class alone is not enough.
std::optional<Fields> Console::TreeControl()
{
    for (const Fields& c : Controls(MainFrame().Get("id")))
        if (c.Get("class") == "wxDataViewCtrl" && c.Flag("shown"))
            return c;
    return std::nullopt;
}

// Brings an already listed row fully into the usable part of the tree by wheel clicks. It does not
// open ancestors; RevealRow does that. Returns false without recording a failure, so that callers
// can word their own.
bool Console::ScrollToRow(const std::string& path)
{
    const std::optional<Fields> tree = TreeControl();
    if (!tree)
        return false;
    const Rect area = tree->GetRect();
    // Below the column headers, and not at the very bottom edge.
    const int top = area.y + 32, bottom = area.y + area.h - 12;
    auto shown = [&](const Fields& row) {
        const Rect r = row.GetRect();
        return row.Flag("onscreen") && !r.Empty() && r.CentreY() >= top && r.CentreY() <= bottom;
    };
    // Each attempt either confirms that the row is at rest or turns the wheel once; the limit ends
    // the search if the row keeps slipping past the usable area.
    for (int attempt = 0; attempt < 200; ++attempt) {
        Report rows;
        long index = -1, firstShown = -1;
        if (!WaitFor([&] {
                rows = TreeRows();
                for (size_t i = 0; i < rows.size(); ++i)
                    if (rows[i].Get("path") == path)
                        index = long(i);
                return index >= 0;
            }))
            return false;
        // Shown, and still (the toolkit may scroll smoothly).
        if (shown(rows[size_t(index)])) {
            // A second reading with the same rectangle means that the scrolling has ended.
            // Otherwise the caller would click where the row was and hit a neighbour.
            const std::optional<Fields> again = TreeRowAt(path);
            if (again && again->Get("rect") == rows[size_t(index)].Get("rect"))
                return true;
            continue;
        }
        // Uses the same test as for the wanted row, so a row hidden behind the headers does not
        // count as the first one shown.
        for (size_t i = 0; i < rows.size() && firstShown < 0; ++i)
            if (shown(rows[i]))
                firstShown = long(i);
        // Where the rows are: a row out of view reports an empty rectangle of its own.
        auto layout = [](const Report& report) {
            // The rectangles of all rows joined into one text serve as a fingerprint of the scroll
            // position, compared before and after the wheel.
            std::string text;
            for (const Fields& row : report)
                text += row.Get("rect") + ";";
            return text;
        };
        const std::string before = layout(rows);
        // The wheel turns over a part of the tree no other window (a modeless dialog) covers.
        const std::string frame = MainFrame().Get("id");
        const Report windows = Windows();
        // The centre is the fallback when all three places are covered. For a tree at x 0 and 800
        // wide the places tried are 100, 700 and 400, each at half the tree's height.
        int wheelX = area.CentreX(), wheelY = area.CentreY();
        for (const int x : {area.x + area.w / 8, area.x + area.w * 7 / 8, area.CentreX()}) {
            bool covered = false;
            for (const Fields& w : windows) {
                const Rect r = w.GetRect();
                covered = covered || (w.Flag("shown") && w.Get("id") != frame && x >= r.x && x < r.x + r.w &&
                                      wheelY >= r.y && wheelY < r.y + r.h);
            }
            if (!covered) {
                wheelX = x;
                break;
            }
        }
        // Up if the row comes before the first one shown. Down in the other cases, including the
        // one where no row lies in the usable area yet.
        input.Click(wheelX, wheelY, firstShown >= 0 && index < firstShown ? 4 : 5);
        // The wheel moves the rows; at an end of the tree nothing moves any more.
        if (!WaitFor([&] { return layout(TreeRows()) != before; }, 5s))
            return false;
    }
    return false;
}

// Opens each ancestor and brings the row itself into view, but neither opens nor clicks it.
// Returns the row as last read, or empty Fields after a recorded failure; SelectRow, ExpandRow and
// the context menu build on this.
Fields Console::RevealRow(const std::string& path)
{
    const std::vector<std::string> parts = Split(path, ';');
    std::string at;
    for (size_t i = 0; i < parts.size(); ++i) {
        at += (i ? ";" : "") + parts[i];
        // Each ancestor is scrolled to even when it is already open, so the next level starts from
        // a part of the tree that is close by.
        if (!ScrollToRow(at)) {
            ADD_FAILURE() << "the row \"" << at << "\" cannot be brought into view:\n" << Describe(TreeRows());
            return Fields();
        }
        if (i + 1 == parts.size())
            break;
        const std::optional<Fields> row = TreeRowAt(at);
        if (!row || row->Flag("expanded"))
            continue;
        ClickExpander(*row);
        if (!WaitFor([&] {
                const std::optional<Fields> r = TreeRowAt(at);
                return r && r->Flag("expanded");
            })) {
            ADD_FAILURE() << "the row \"" << at << "\" did not open: " << row->Line();
            return Fields();
        }
    }
    return TreeRowAt(path).value_or(Fields());
}

// A row without children or already open is returned as it is, so calling this twice does not
// close the row again.
Fields Console::ExpandRow(const std::string& path)
{
    const Fields row = RevealRow(path);
    if (row.GetRect().Empty() || !row.Flag("children") || row.Flag("expanded"))
        return row;
    ClickExpander(row);
    if (!WaitFor([&] {
            const std::optional<Fields> r = TreeRowAt(path);
            return r && r->Flag("expanded");
        }))
        ADD_FAILURE() << "the row \"" << path << "\" did not open";
    return TreeRowAt(path).value_or(row);
}

// Stricter than RevealAndClickRow: the selected paths are gathered into one text that must equal
// this row alone, so a click that leaves another row selected fails.
Fields Console::SelectRow(const std::string& path)
{
    const Fields row = RevealRow(path);
    if (row.GetRect().Empty())
        return row;
    ClickRow(row);
    std::string selected;
    if (!WaitFor([&] {
            selected.clear();
            for (const Fields& r : TreeRows())
                if (r.Flag("selected"))
                    selected += r.Get("path") + "\n";
            return selected == path + "\n";
        }))
        ADD_FAILURE() << "a click on \"" << path << "\" left selected:\n" << selected;
    return TreeRowAt(path).value_or(row);
}

// Looks at the added row only; a test that needs the earlier rows still selected has to check them
// itself.
Fields Console::AddRowToSelection(const std::string& path)
{
    const Fields row = RevealRow(path);
    if (row.GetRect().Empty())
        return row;
    CtrlClickRow(row);
    if (!WaitFor([&] {
            const std::optional<Fields> r = TreeRowAt(path);
            return r && r->Flag("selected");
        }))
        ADD_FAILURE() << "a ctrl-click did not select \"" << path << "\"";
    return TreeRowAt(path).value_or(row);
}

// Returns the popup's items and leaves it open, so the caller can go on with ClickOpenMenuPath or
// must end with CloseMenus.
Report Console::ContextMenuOf(const std::string& path)
{
    const Fields row = RevealRow(path);
    if (row.GetRect().Empty())
        return {};
    ContextMenuOnRow(row);
    const Report menu = WaitForOpenMenus();
    if (menu.empty())
        ADD_FAILURE() << "no popup menu on \"" << path << "\"";
    return menu;
}

void Console::ContextMenuOnRow(const Fields& row)
{
    const Rect r = row.GetRect();
    input.RightClick(r.x + std::min(r.w / 2, 60), r.CentreY());
}

void Console::ClickExpander(const Fields& row)
{
    // The report gives the point as text, "24,180" for a click at x 24, y 180. A row without such
    // a point splits into something other than two parts and is reported rather than clicked at
    // 0,0.
    const std::vector<std::string> at = Split(row.Get("expander"), ',');
    if (at.size() != 2) {
        ADD_FAILURE() << "the row has no expander point: " << row.Line();
        return;
    }
    input.Click(std::atoi(at[0].c_str()), std::atoi(at[1].c_str()));
}

// ---------------------------------------------------------------- dialogs

Report Dialog::Controls() const
{
    return m_console->Controls(Id());
}

// Finds a control by what a person reads beside it and returns nothing without recording a
// failure, so it can be polled. If a matching static text has no control after it, the search goes
// on to the next control with that label.
std::optional<Fields> Dialog::FindField(const std::string& label) const
{
    const Report controls = Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const Fields& c = controls[i];
        if (c.Get("label") != label || !c.Flag("shown"))
            continue;
        if (c.Get("class") != "wxStaticText")
            return c; // a button, check box or radio button names itself
        const long depth = c.Int("depth");
        // The labelled control is the next shown sibling that is not itself a text. A label at
        // depth 3 passes over deeper lines and takes the next control at depth 3; a line at depth
        // 2 ends the search, as it lies outside the label's parent.
        for (size_t j = i + 1; j < controls.size() && controls[j].Int("depth") >= depth; ++j)
            if (controls[j].Int("depth") == depth && controls[j].Get("class") != "wxStaticText" &&
                controls[j].Flag("shown"))
                return controls[j];
    }
    return std::nullopt;
}

// For fields that must be there: a missing one is recorded with the list of controls, and the
// empty Fields returned have an empty rectangle that Fill checks.
Fields Dialog::Field(const std::string& label) const
{
    std::optional<Fields> field = FindField(label);
    if (!field)
        ADD_FAILURE() << "no field \"" << label << "\" in \"" << Title() << "\":\n" << Describe(Controls());
    return field.value_or(Fields());
}

// The class is matched by part of its name, so radio and toggle buttons are found as well as plain
// ones. A static text with the same label is not.
Fields Dialog::Button(const std::string& label) const
{
    const Report controls = Controls();
    for (const Fields& c : controls)
        if (c.Get("label") == label && c.Flag("shown") && Contains(c.Get("class"), "Button"))
            return c;
    ADD_FAILURE() << "no button \"" << label << "\" in \"" << Title() << "\":\n" << Describe(controls);
    return Fields();
}

std::vector<std::string> Dialog::Buttons() const
{
    std::vector<std::string> labels;
    for (const Fields& c : Controls())
        if (c.Flag("shown") && Contains(c.Get("class"), "Button") && !c.Get("label").empty())
            labels.push_back(c.Get("label"));
    return labels;
}

void Dialog::Fill(const std::string& label, const std::string& text)
{
    const Fields field = Field(label);
    // Field has already recorded the failure for a missing control; going on would click at a
    // meaningless point.
    if (field.GetRect().Empty())
        return;
    FillControl(field, text, label);
}

// Types text into a control and confirms it by reading the control back. The control is followed
// by its id, so this also serves fields without a label; what is then used only in messages.
void Dialog::FillControl(const Fields& field, const std::string& text, const std::string& what)
{
    const std::string label = what.empty() ? field.Get("id") : what;
    const std::string id = field.Get("id");
    std::optional<Fields> now;
    // Reset first, so that a control which has vanished reads as missing and not with its last
    // known state.
    auto refresh = [&] {
        now.reset();
        for (const Fields& c : Controls())
            if (c.Get("id") == id)
                now = c;
        return now.has_value();
    };
    // The typed text is preferred where the control reports one, and its value is used otherwise.
    // Reads the snapshot taken by refresh, so refresh has to run first, as in the wait below.
    auto value = [&] { return now ? (now->Has("text") ? now->Get("text") : now->Get("value")) : std::string(); };
    // A window just shown may not take the first click yet: the click is given again
    // until the field has the focus, and the typing again until the field holds the text.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool focused = false;
        for (int click = 0; click < 5 && !focused; ++click) {
            ClickInto(m_console->input, field.GetRect());
            focused = WaitFor([&] { return refresh() && now->Flag("focused"); }, 5s);
        }
        // The old content is erased on its own, because typing an empty text would replace nothing
        // and leave it standing.
        m_console->input.Key("ctrl+a");
        m_console->input.Key("BackSpace");
        m_console->input.Type(text);
        if (WaitFor([&] { return refresh() && value() == text; }, 15s))
            return;
    }
    ADD_FAILURE() << "the field \"" << label << "\" holds \"" << value() << "\" after typing \"" << text << "\"";
}

// A greyed button is recorded as a failure that does not stop the test, and the click is still
// made. What the click brings about is for the caller to wait for.
void Dialog::Press(const std::string& label)
{
    const Fields button = Button(label);
    const Rect r = button.GetRect();
    if (r.Empty())
        return;
    EXPECT_TRUE(button.Flag("enabled")) << "the button \"" << label << "\" is greyed";
    m_console->input.Click(r.CentreX(), r.CentreY());
}

// Joins the shown static texts with line breaks, in the order of the report. WaitForMessageBox
// searches this, so words on buttons or in edit fields do not count.
std::string Dialog::Text() const
{
    std::string text;
    for (const Fields& c : Controls())
        if (c.Get("class") == "wxStaticText" && c.Flag("shown") && !c.Get("label").empty())
            text.append(text.empty() ? "" : "\n").append(c.Get("label"));
    return text;
}

// A window no longer listed counts as closed, and so does one that is still listed but hidden.
bool Dialog::Open() const
{
    const std::string id = Id();
    for (const Fields& w : m_console->Windows())
        if (w.Get("id") == id)
            return w.Flag("shown");
    return false;
}

::testing::AssertionResult Dialog::WaitClosed(Millis deadline) const
{
    if (WaitFor([&] { return !Open(); }, deadline))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window \"" << Title() << "\" is still open:\n" << Describe(Controls());
}

// ---------------------------------------------------------------- the fixture

void AcceptanceTest::SetUp()
{
    std::string error;
    // The order matters: the window manager needs the display. Each ASSERT leaves SetUp at the
    // first part that fails, and TearDown still runs afterwards, which is why it asks
    // consoleStarted before touching the console.
    ASSERT_TRUE(display.Start(profile, error)) << error;
    if (withWindowManager) {
        ASSERT_TRUE(windowManager.Start(profile, display, error)) << error;
    }
    ASSERT_TRUE(kernel.Start(profile, error)) << error;
}

void AcceptanceTest::TearDown()
{
    // A test skipped for a known fault leaves the console as the fault left it.
    if (consoleStarted && IsSkipped()) {
        console.GetProcess().Stop();
    } else if (consoleStarted) {
        if (expectAliveAtEnd && console.Running()) {
            // What the test's last acts set off (a window closing, the window manager's
            // answers to it) reaches the console before the round trips end.
            console.Program();
            console.Program();
            std::string left;
            const std::string frame = console.MainFrame().Get("id");
            for (const Fields& w : console.Windows())
                if (w.Flag("shown") && w.Get("id") != frame)
                    left += "  " + w.Line() + "\n";
            EXPECT_TRUE(left.empty()) << "the test left windows open (a person closes what they open):\n" << left;
        }
        // A test that makes the console exit clears this flag, and then neither leftover windows
        // nor a missing process count against it.
        if (expectAliveAtEnd) {
            EXPECT_TRUE(console.Healthy());
        }
        console.GetProcess().Stop();
        // Read again after the stop, because some faults are written only as the process ends,
        // such as the reports of LeakSanitizer.
        const std::vector<std::string> faults = console.StderrFaults();
        EXPECT_TRUE(faults.empty()) << "the console's stderr:\n" << console.Stderr();
        if (HasFailure())
            std::fprintf(stderr, "--- console stderr:\n%s--- journal:\n", console.Stderr().c_str());
    }
    // The journal is printed before the kernel is stopped, and for failed tests only, so that
    // passing runs stay quiet.
    if (HasFailure())
        for (const std::string& line : kernel.Journal().Lines())
            std::fprintf(stderr, "  %s\n", line.c_str());
    kernel.Stop();
    // Known faults met on the way end a test that found nothing else as skipped.
    if (!knownFaults.empty() && !HasFailure() && !IsSkipped()) {
        std::string which;
        for (const std::string& f : knownFaults)
            which += (which.empty() ? "" : "; ") + f;
        GTEST_SKIP() << "fault: " << which;
    }
}

void AcceptanceTest::StartConsole(const std::vector<std::string>& args)
{
    // Set before the start is tried, so that TearDown also stops and examines a console that came
    // up only halfway.
    consoleStarted = true;
    ASSERT_TRUE(console.Start(profile, display, args));
}

// Fills in the test kernel's address and port and presses the button, without waiting for the
// outcome, so it serves for refused logins too. The labels must match exactly, down to the space
// in "Password :".
void AcceptanceTest::LogIn(Dialog& login, const std::string& user, const std::string& password)
{
    login.Fill("Network Address:", kernel.Address());
    login.Fill("Port:", std::to_string(kernel.Port()));
    login.Fill("User:", user);
    login.Fill("Password :", password);
    login.Press("Login");
}

// A server root is a row whose path has no semicolon. Its text must be longer than the ending: " -
// admin logged in" alone, with no name before it yet, keeps the wait going.
Fields AcceptanceTest::WaitForRoot(const std::string& ending)
{
    return console.WaitForTreeRow(
        [&](const Fields& r) {
            const std::string text = r.Get("c1");
            // The system's name comes with the database, after the login.
            return !Contains(r.Get("path"), ";") && text.size() > ending.size() &&
                   text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
        },
        "(a server root) ending \"" + ending + "\" after a name");
}

// Notes a fault the test has met and goes on. Each one is kept once; with stderrPart given,
// matching lines no longer count as faults. TearDown turns an otherwise passing test with such
// notes into a skipped one.
void AcceptanceTest::KnownFault(const std::string& which, const std::string& stderrPart)
{
    if (std::find(knownFaults.begin(), knownFaults.end(), which) == knownFaults.end())
        knownFaults.push_back(which);
    if (!stderrPart.empty())
        console.TolerateStderr(stderrPart);
}

// The same user name goes into the document and into the heading waited for. Returns when the root
// has children, that is, when the server's items have arrived, and reads the row again so that the
// result shows that state.
Fields AcceptanceTest::StartOnDemoDocument(const std::string& user)
{
    StartConsole({WriteDemoDocument("demo.crv", user)});
    if (HasFatalFailure())
        return Fields();
    const Fields root = WaitForRoot(" - " + user + " logged in");
    if (!WaitFor([&] {
            const std::optional<Fields> r = console.TreeRowAt(root.Get("path"));
            return r && r->Flag("children");
        }))
        ADD_FAILURE() << "the server's items never came:\n" << Describe(console.TreeRows());
    return console.TreeRowAt(root.Get("path")).value_or(root);
}

void DemoDocumentTest::SetUp()
{
    AcceptanceTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from there, so it is asked for here before a
    // console is started without a display or kernel.
    if (!HasFatalFailure())
        root = StartOnDemoDocument(m_user).Get("path");
}

// Returns the box that asks about saving if one appears, still open for the test to answer, and
// nothing if the console ends without asking. Nothing is also returned on a timeout, so a test
// that expects the end should check for it.
std::optional<Fields> AcceptanceTest::ExitByMenu()
{
    expectAliveAtEnd = false;
    // Checked now, because clearing the flag above takes the console out of the health check in
    // TearDown.
    EXPECT_TRUE(console.Healthy());
    console.MenuClick({"File", "Exit"});
    std::optional<Fields> save;
    WaitFor([&] {
        if (!console.Running())
            return true;
        save = console.FindWindow([&](const Fields& w) {
            return w.Flag("shown") && w.Flag("modal") && Contains(Dialog(console, w).Text(), "Save changes");
        });
        return save.has_value();
    });
    return save;
}

// Runs the console program a second time just to write the file. The kernel has to be running
// already, since its address and port go into the document. The path is returned even when a
// failure was recorded.
std::string AcceptanceTest::WriteDemoDocument(const std::string& name, const std::string& user)
{
    const std::string path = profile.File(name);
    Process writer;
    const bool started = writer.Start({ConsoleProgram(), "--write-demo-document", path,
                                       kernel.Address() + ":" + std::to_string(kernel.Port()), user},
                                      profile.Environment(""), "", profile.File("write-demo.err"));
    int status = -1;
    // Evaluated from left to right: a process that did not start is not waited for, and the status
    // is compared only after the exit has set it.
    EXPECT_TRUE(started && writer.WaitExit(kWait, &status) && status == 0)
        << "the demo document was not written: " << ReadText(profile.File("write-demo.err"));
    return path;
}

} // namespace acc

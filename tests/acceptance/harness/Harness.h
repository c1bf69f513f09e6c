// The acceptance harness: drives the real console as a person would and reads what a
// person would see.
//
// Each test gets its own X server (Xvfb, 1280x1024x24) with a window manager (openbox) as
// on a desktop, its own fresh profile (HOME, XDG folders, runtime folder, registry), its
// own simkernel on a free loopback port with a journal, and the built `corvane` as a
// separate process. Input goes through the X server only (XTest), and the harness never
// forces the keyboard focus: keys go where the program and the window manager put it, and
// a test that needs them elsewhere clicks there. A test closes what it opens as a person
// does (Cancel, OK, Finish, the window's close button). State is read only through the
// console's test agent. Nothing sleeps for a fixed time: every wait has a deadline and
// fails saying what it last saw.
//
// Writing a test:
//
//   class MyScenario : public acc::AcceptanceTest {};
//
//   TEST_F(MyScenario, LoginByHand)
//   {
//       ASSERT_NO_FATAL_FAILURE(StartConsole());            // no document: the login dialog comes
//       acc::Dialog login = console.WaitForDialog("Login To New OVX");
//       const size_t mark = kernel.Journal().Mark();
//       login.Fill("User:", "");                             // a field by its label
//       login.Press("Login");
//       acc::Dialog box = console.WaitForMessageBox("Please type a user name.");
//       box.Press("OK");
//       LogIn(login);                                        // address, port, admin/admin, Login
//       const acc::Fields root = WaitForRoot(" - admin logged in");
//       EXPECT_TRUE(root.Flag("bold"));
//       ASSERT_TRUE(kernel.Journal().WaitFor({"msg 5 session", "=> database sent"}, mark));
//       console.ClickRow(root);
//       console.MenuClick({"View", "Views", "Event Log"});   // opens the bar's menu, clicks down
//       console.ContextMenuOnRow(root);
//       console.ClickOpenMenuItem("Refresh");                // a context menu's item
//   }                                                      // TearDown checks the console's health
//
// Reading: console.Windows(), console.Controls(window), console.MenuBar(), console.OpenMenus(),
// console.TreeRows(), console.Grid(control). Each report line is a Fields map ("name" ->
// value; AgentRequests.h lists the names). Acting: console.input (Click, DoubleClick,
// RightClick, Drag, Key("ctrl+f"), Type("text")) at the rectangles the reports give, or
// the helpers that do both: MenuClick, ContextMenuOnRow, ClickOpenMenuItem, ExpandRow.
#pragma once

#include "shell/agent/AgentRequests.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace acc {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// Deadlines are generous: the suite runs in parallel on loaded machines. Nothing waits
// this long unless something is wrong.
inline constexpr Millis kWait = 60s;
inline constexpr Millis kStartWait = 120s; // a sanitized console's first window
// The test display's screen.
inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 1024;

// Polls condition until it holds or the deadline passes; true when it held.
bool WaitFor(const std::function<bool()>& condition, Millis deadline = kWait);

// White space runs as one blank, none at the ends.
std::string Squeeze(const std::string& text);
// Splits a text at a separator (no empty last part for a trailing one).
std::vector<std::string> Split(const std::string& text, char separator);
bool Contains(const std::string& text, const std::string& part);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    int CentreX() const { return x + w / 2; }
    int CentreY() const { return y + h / 2; }
    bool Empty() const { return w <= 0 || h <= 0; }
};

// One line of an agent report.
class Fields {
public:
    Fields() = default;
    explicit Fields(const std::string& line);
    std::string Get(const std::string& name) const;
    bool Has(const std::string& name) const { return m_values.count(name) != 0; }
    long Int(const std::string& name, long otherwise = -1) const;
    bool Flag(const std::string& name) const { return Get(name) == "1"; }
    Rect GetRect(const std::string& name = "rect") const;
    std::vector<std::string> List(const std::string& name) const;
    // The line as it came, for failure messages.
    const std::string& Line() const { return m_line; }

private:
    std::map<std::string, std::string> m_values;
    std::string m_line;
};
using Report = std::vector<Fields>;
std::string Describe(const Report& report);

// A temp folder with the profile a console and a kernel run in.
class Profile {
public:
    Profile();
    ~Profile();
    const std::string& Root() const { return m_root; }
    std::string File(const std::string& name) const { return m_root + "/" + name; }
    std::string RuntimeDir() const { return m_root + "/runtime"; }
    // The environment of a program run in this profile (display empty: none).
    std::vector<std::string> Environment(const std::string& display) const;

private:
    std::string m_root;
};

// A child process with its output in files.
class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
               const std::string& err, int passFd = -1);
    bool Running();
    pid_t Pid() const { return m_pid; }
    // Asks it to end (SIGTERM), waits, then kills it; its exit status (-1 killed or none).
    int Stop(Millis deadline = 30s);
    // Waits for it to end by itself; false when it still runs at the deadline.
    bool WaitExit(Millis deadline, int* status = nullptr);
    std::optional<int> ExitStatus() const { return m_status; }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// An X server of the test's own.
class Display {
public:
    Display() = default;
    ~Display();
    // Starts Xvfb with a 1280x1024x24 screen; false when it does not come up.
    bool Start(const Profile& profile, std::string& error);
    const std::string& Name() const { return m_name; }

private:
    Process m_server;
    std::string m_name;
};

// The window manager (openbox) on a test's display: every test runs under one, as on a
// desktop (AcceptanceTest starts it). It also answers a test's questions: windows minimised,
// restored, brought to the front. Windows are named by their titles.
class WindowManager {
public:
    WindowManager() = default;
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // Starts it and waits until it manages the screen; when one already does (the
    // fixture's), this one only asks it.
    bool Start(const Profile& profile, const Display& display, std::string& error);
    // Minimises the one managed window with that title, as a task bar would; false when
    // there is not exactly one.
    bool Minimise(const std::string& title);
    struct State {
        bool minimised = false;
        bool active = false; // the window manager's active window
        bool top = false;    // on top of the stacking order
    };
    // The state of the one managed window with that title; nullopt when there is not exactly one.
    std::optional<State> StateOf(const std::string& title);
    // The managed windows with that title (empty: all of them).
    std::vector<unsigned long> Clients(const std::string& title);

private:
    Process m_process;
    _XDisplay* m_display = nullptr;
};

// Keys, buttons and the pointer, through XTest.
class Input {
public:
    Input() = default;
    ~Input();
    bool Open(const std::string& display);
    void Move(int x, int y);
    void Click(int x, int y, int button = 1);
    // Returns how long the X server took from the first press to the second: GTK pairs
    // presses the server stamps within its double-click time (400 ms), and on a loaded
    // machine the server can take longer, which makes the pair two single clicks.
    std::chrono::milliseconds DoubleClick(int x, int y);
    // A double click until done holds, given again once as a person gives it again when it
    // did nothing: a loaded window manager now and then drops the second of two presses
    // sent at once before the console sees it. span, when given, is the last one's.
    bool DoubleClickUntil(int x, int y, const std::function<bool()>& done, std::chrono::milliseconds* span = nullptr);
    // A left click with modifier keys held: "ctrl", "shift", "alt" or several, "ctrl+shift".
    void ClickWith(const std::string& modifiers, int x, int y);
    void RightClick(int x, int y) { Click(x, y, 3); }
    void Drag(int fromX, int fromY, int toX, int toY);
    void ButtonDown(int button);
    void ButtonUp(int button);
    // A chord like "ctrl+f", "alt+Return", "F5", "Right", "asterisk", "shift+Tab".
    void Key(const std::string& chord);
    // Printable ASCII text, as typed.
    void Type(const std::string& text);
    // Where the pointer is.
    void Pointer(int& x, int& y);
    // Does nothing, kept for the tests written against it: the harness never forces the
    // keyboard focus. Keys go where the program and the window manager put it; a test that
    // needs the keys somewhere clicks there (ClickTitleBarAt, a field).
    void FocusUnderPointer();
    // Moves the top-level window shown at (atX, atY) so that its client's corner is at
    // (toX, toY): a drag of its title bar, as a person moves a window (without a window
    // manager, the test's own move). False when no window is there.
    bool MoveWindowAt(int atX, int atY, int toX, int toY);
    // Clicks the title bar of the top-level window shown at (atX, atY), as a person gives a
    // window the keyboard without touching its content; false when no managed window is there.
    bool ClickTitleBarAt(int atX, int atY);
    // Whether a window manager manages the screen.
    bool WindowManaged();

    // A click is a click of its own: a press on the spot of an earlier one, sooner than
    // the toolkit's double-click time after it, waits until that time has passed (the
    // harness clicks far faster than a person, and the toolkit would make the two presses
    // a double click). Presses elsewhere in between do not count: a widget pairs its own
    // presses, so a row clicked, a box answered and the row clicked again is a double
    // click on the row.
    void SeparateFromLastPress(int x, int y, int button);

private:
    void SendKey(unsigned long sym, bool down);
    // The title bar's point to press and the client's corner of the managed window shown
    // at (atX, atY).
    bool TitleBarAt(int atX, int atY, int& titleX, int& titleY, int& clientX, int& clientY);
    void Sync();
    _XDisplay* m_display = nullptr;
    struct Press {
        int x = 0, y = 0, button = 0;
        std::chrono::steady_clock::time_point at;
    };
    std::deque<Press> m_presses; // the latest last
};

// The journal simkernel writes (one line per console request, simkernel/SimJournal.h).
class Journal {
public:
    explicit Journal(std::string path = {}) : m_path(std::move(path)) {}
    std::vector<std::string> Lines() const;
    // A mark: the number of lines now; Since(mark) are the lines after it.
    size_t Mark() const { return Lines().size(); }
    std::vector<std::string> Since(size_t mark) const;
    // Lines after the mark holding every part.
    std::vector<std::string> Matching(size_t mark, const std::vector<std::string>& parts) const;
    // Waits for a line after the mark holding every part; the line, or a failure.
    ::testing::AssertionResult WaitFor(const std::vector<std::string>& parts, size_t mark = 0, Millis deadline = kWait,
                                       std::string* line = nullptr) const;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// simkernel as a process on 127.0.0.2 and a free port.
class Kernel {
public:
    // The loopback address the next Start listens on (127.0.0.2 unless set): a second
    // kernel of a test needs its own, as a console logs in to an address once.
    void SetAddress(std::string address) { m_address = std::move(address); }
    bool Start(const Profile& profile, std::string& error, const std::vector<std::string>& extra = {});
    // Stops it; Start again reuses the port.
    void Stop();
    bool Running() { return m_process.Running(); }
    const std::string& Address() const { return m_address; }
    int Port() const { return m_port; }
    const acc::Journal& Journal() const { return m_journal; }
    std::string Output() const;

private:
    Process m_process;
    std::string m_address = "127.0.0.2";
    int m_port = 0;
    std::string m_out;
    acc::Journal m_journal;
    const Profile* m_profile = nullptr;
};

// A connection to the console's test agent.
class AgentClient {
public:
    AgentClient() = default;
    ~AgentClient();
    bool Connect(const std::string& path);
    bool Connected() const { return m_fd >= 0; }
    // One exchange; false when the connection failed (it is then closed).
    bool Ask(uint32_t target, uint32_t code, agent::Area& area, int32_t& result);
    // A whole report (chunks joined); nullopt when it failed or names nothing.
    std::optional<std::string> Report(uint32_t code, const std::string& argument = {});

private:
    int m_fd = -1;
};

class Console;

// A dialog (or message box) of the console, by its window's id.
class Dialog {
public:
    Dialog(Console& console, Fields window) : m_console(&console), m_window(std::move(window)) {}
    const Fields& Window() const { return m_window; }
    std::string Id() const { return m_window.Get("id"); }
    std::string Title() const { return m_window.Get("title"); }
    Report Controls() const;
    // The control a label names: the first one after the label's static text among its
    // siblings (as a dialog's template places them), or a button or check box with that
    // label. Fails the test when there is none.
    Fields Field(const std::string& label) const;
    std::optional<Fields> FindField(const std::string& label) const;
    // A button by its label (mnemonics gone).
    Fields Button(const std::string& label) const;
    // The labels of its shown buttons, in the order the window holds them.
    std::vector<std::string> Buttons() const;
    // Clicks into the field, selects its text, removes it and types text.
    void Fill(const std::string& label, const std::string& text);
    // The same for a field without a label (one of Controls()); what names it in a failure.
    void FillControl(const Fields& field, const std::string& text, const std::string& what = {});
    // Clicks a button as a person would.
    void Press(const std::string& label);
    // The texts of its static texts, joined by line breaks (a message box's message).
    std::string Text() const;
    bool Open() const;
    // Waits for it to close.
    ::testing::AssertionResult WaitClosed(Millis deadline = kWait) const;

private:
    Console* m_console;
    Fields m_window;
};

class Console {
public:
    Console() = default;
    ~Console();

    // Starts the built console in the profile on the display with these arguments and
    // connects to its agent; a failure names what went wrong.
    ::testing::AssertionResult Start(const Profile& profile, const Display& display,
                                     const std::vector<std::string>& args = {});
    bool Running() { return m_process.Running(); }
    Process& GetProcess() { return m_process; }
    std::string Stderr() const;
    // Alive, and nothing on stderr that GTK or wx call critical, no assert, no sanitizer
    // report, no assert counted by the agent.
    ::testing::AssertionResult Healthy();
    // Stderr lines that make a run unhealthy.
    std::vector<std::string> StderrFaults() const;
    // Stderr lines holding part no longer count as faults (a known fault's own output).
    void TolerateStderr(const std::string& part) { m_tolerated.push_back(part); }

    Input input;

    // ---- reports
    std::optional<std::string> RawReport(uint32_t code, const std::string& argument = {});
    Report Windows();
    Report Controls(const std::string& windowId);
    Report MenuBar(const std::string& windowId = {});
    Report OpenMenus();
    Report TreeRows();
    Report Grid(const std::string& controlId);
    std::optional<Fields> GridCell(const std::string& controlId, int row, int col);
    Fields Program();

    // ---- windows
    std::optional<Fields> FindWindow(const std::function<bool(const Fields&)>& match);
    std::optional<Fields> FindWindowTitled(const std::string& title);
    // Waits for a shown top-level window with that exact title.
    Fields WaitForWindow(const std::string& title, Millis deadline = kWait);
    Fields WaitForWindow(const std::function<bool(const Fields&)>& match, const std::string& what,
                         Millis deadline = kWait);
    Dialog WaitForDialog(const std::string& title, Millis deadline = kWait);
    // Waits for a shown modal window whose text holds text (white space runs compare as
    // one blank: a box wraps its lines).
    Dialog WaitForMessageBox(const std::string& text, Millis deadline = kWait);
    // The main frame (the first wx frame whose type is the console's main frame).
    Fields MainFrame();
    // Types a path into a shown file chooser's location field and presses Return. The
    // chooser is given the keyboard first: when it opens while a menu lets go of its grab,
    // the main frame may take the keys back, and a person would click into the chooser.
    void TypeIntoFileChooser(const Fields& chooser, const std::string& path);
    // Drags the window off the main view's tree, to the frame's right, as a person moves a
    // property sheet that covers the rows to click (a sheet grows when it follows the
    // selection to nodes with more pages, and opens centred over the frame). Waits until
    // the console reports it there.
    ::testing::AssertionResult MoveAside(const Fields& window);

    // ---- the workbook: the main frame's tabs, one per view window
    // The workbook's line of the main frame's controls (tabs, tabrects, selection).
    std::optional<Fields> Workbook();
    // The title of the tab in front ("" when none).
    std::string FrontTab();
    // Clicks the tab whose title ends with ending and waits until it is in front.
    ::testing::AssertionResult ActivateTab(const std::string& ending);
    // The controls of the window in the tab in front, depth first from its child frame.
    Report FrontPage();

    // Drags with the left button as a person does: each step of the pointer goes once the
    // console has taken the one before, and the button is let go after a rest over the
    // target (the toolkit's drag needs its messages between source and target). release
    // false leaves the button held at the end.
    void Drag(int fromX, int fromY, int toX, int toY, bool release = true);

    // ---- grids
    // Clicks the middle of a grid cell at the rectangle the agent reports (button 3: a
    // right click).
    void ClickCell(const std::string& gridId, int row, int col, int button = 1);

    // ---- menus
    // Opens the bar's entry path[0] with a click and clicks the items down the path, each
    // at the rectangle the open menu reports. Fails the test when an item is missing or
    // greyed.
    void MenuClick(const std::vector<std::string>& path);
    // The bar's item (path joined with " > "), after the update pass.
    std::optional<Fields> MenuItem(const std::vector<std::string>& path);
    // Waits for an open menu's item of that path (" > " joined; a context menu's items
    // have no prefix) and clicks it.
    void ClickOpenMenuItem(const std::string& path);
    // Clicks down open menus (a context menu's path has no prefix): each item at the
    // rectangle the open menu reports, opening submenus on the way.
    void ClickOpenMenuPath(const std::vector<std::string>& path);
    // Waits for open menus; their items.
    Report WaitForOpenMenus(Millis deadline = kWait);
    // Opens the submenu at path (" > " joined; a context menu's paths have no prefix) of
    // the open menus with a click, or with the key a person presses when the toolkit waits
    // for the pointer to rest; the open menus once its items show (a failure when never).
    Report OpenSubmenu(const std::string& path);
    // The items of an open menu with the items of each of its top-level submenus, each
    // opened in turn (a menu report holds only what is shown).
    Report WithSubmenus(const Report& menu);
    // Closes open menus with Escape until none is left.
    void CloseMenus();
    // Opens a choice or combo box with a click and clicks its entry in the drop-down.
    void Choose(const Fields& control, const std::string& entry);

    // The titles of the workbook's tabs.
    std::vector<std::string> WorkbookTabs();

    // ---- the tree
    std::optional<Fields> TreeRow(const std::function<bool(const Fields&)>& match);
    std::optional<Fields> TreeRowAt(const std::string& path);
    Fields WaitForTreeRow(const std::function<bool(const Fields&)>& match, const std::string& what,
                          Millis deadline = kWait);
    void ClickRow(const Fields& row);
    // Adds the row to the selection (a click with Ctrl held).
    void CtrlClickRow(const Fields& row);
    // Opens the items above the one at path with their expanders, then clicks it (with
    // add, Ctrl-clicks it, and adds it with Ctrl+Space when the click did not) and waits
    // until it is selected.
    ::testing::AssertionResult RevealAndClickRow(const std::string& path, bool add = false);
    // Turns the wheel over the tree once towards the row at path when it is off the window.
    void ScrollTreeTo(const std::string& path);
    void ContextMenuOnRow(const Fields& row);
    // Opens the row's ancestors with their expanders and scrolls the tree with the wheel
    // until the row is shown below the column headers, as a person would; the row as it
    // is then, or a failure.
    Fields RevealRow(const std::string& path);
    // Reveals the row and opens it with its expander (when it has children and is
    // closed); the row.
    Fields ExpandRow(const std::string& path);
    // Reveals the row and clicks it; waits until it is the only selected row.
    Fields SelectRow(const std::string& path);
    // Reveals the row and ctrl-clicks it; waits until it is selected with the others.
    Fields AddRowToSelection(const std::string& path);
    // Right-clicks the row (revealed first) and waits for its popup menu; its items.
    Report ContextMenuOf(const std::string& path);
    // The main view's tree control, as the main frame's controls report it.
    std::optional<Fields> TreeControl();
    // Clicks the row's expander.
    void ClickExpander(const Fields& row);

    // ---- health
    // Waits until the console process has ended by itself.
    bool WaitExit(Millis deadline, int* status = nullptr) { return m_process.WaitExit(deadline, status); }

private:
    friend class Dialog;
    AgentClient& Agent();
    // Waits for a line of a report that matches; fails the test saying what it saw.
    Fields WaitForLine(uint32_t code, const std::function<bool(const Fields&)>& match, const std::string& what,
                       Millis deadline);
    // Clicks down the open menus from the item at depth firstDepth of the path.
    void ClickMenuDown(const std::vector<std::string>& path, size_t firstDepth);
    // Wheels the tree until the row is shown; false when it cannot be.
    bool ScrollToRow(const std::string& path);

    Process m_process;
    AgentClient m_agent;
    std::string m_agentPath;
    std::string m_stderr;
    std::vector<std::string> m_tolerated;
};

// The base fixture: display, window manager, profile and kernel up; the console is for
// the test to start. A test closes what it opened as a person does (Cancel, OK, Finish,
// the window's close button); TearDown then checks that no window of the console stays
// open but its main frame, and that the console is still alive and healthy once it has
// taken in what was still on its way (a window manager's late events).
class AcceptanceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the console with those arguments (none: no document).
    void StartConsole(const std::vector<std::string>& args = {});
    // Fills the login dialog with the kernel's address and port and the user, and logs in.
    void LogIn(Dialog& login, const std::string& user = "admin", const std::string& password = "admin");
    // The server root's row once its text ends with ending.
    Fields WaitForRoot(const std::string& ending);
    // Starts the console on the demo document of the user and waits until the server's
    // items have come; the root's row.
    Fields StartOnDemoDocument(const std::string& user = "admin");
    // Writes the demo document for the kernel (the password saved, connected on open), for
    // the user "admin" or "monitor".
    std::string WriteDemoDocument(const std::string& name = "demo.crv", const std::string& user = "admin");
    // File > Exit, as the console's end: the question to save a modified document when one
    // comes, none once the console has gone.
    std::optional<Fields> ExitByMenu();
    // A fault another change mends, met on the way: the test goes on and, when nothing else
    // failed, ends skipped with "fault: <which>". Console stderr lines holding stderrPart
    // do not count against its health meanwhile.
    void KnownFault(const std::string& which, const std::string& stderrPart = {});

    // A test that must run without a window manager clears this in its constructor, with a
    // comment saying why.
    bool withWindowManager = true;

    Profile profile;
    Display display;
    WindowManager windowManager; // started by SetUp unless withWindowManager is cleared
    Kernel kernel;
    Console console;
    bool consoleStarted = false;
    // A test that ends the console on purpose clears this.
    bool expectAliveAtEnd = true;
    std::vector<std::string> knownFaults;
};

// A test on the demo document: the console is started on it, logged in as the user, and
// the server's items have come before the test begins.
class DemoDocumentTest : public AcceptanceTest {
protected:
    explicit DemoDocumentTest(std::string user = "admin") : m_user(std::move(user)) {}
    void SetUp() override;
    // The path of a row below the server's root ("" the root itself).
    std::string Path(const std::string& below) const { return below.empty() ? root : root + ";" + below; }

    std::string root;

private:
    std::string m_user;
};

// Paths of the built programs.
std::string ConsoleProgram();
std::string KernelProgram();

} // namespace acc

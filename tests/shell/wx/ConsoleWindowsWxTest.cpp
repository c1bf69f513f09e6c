// The running console's windows against the simulated kernel: the browser view shows pages
// of a small web server of the test's own on 127.0.0.1 and sets their text size; the login
// hand-over leaves the real clipboard after its time; a server's view opened by name comes
// back with its saved settings; and an outside tool drives the console through the test
// agent's socket (reads the tree, selects a node, presses a tool bar button).
#include "ConsoleFixture.h"

#include "document/wx/AdminDocument.h"
#include "document/wx/DocTemplates.h"
#include "document/wx/PlaceholderView.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/TableCatalogue.h"
#include "kernel/tables/TableClasses.h"
#include "mainview/commands/FindSettings.h"
#include "mainview/wx/MainViewWindow.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "shell/agent/TestAgent.h"
#include "shell/app/DemoDocument.h"
#include "shell/commands/OpenViews.h"
#include "shell/frame/FrameToolbars.h"
#include "shell/web/HandOver.h"
#include "shell/web/WebBrowser.h"
#include "shell/workspace/AdminWorkspaceManager.h"
#include "shell/wx/AgentTargets.h"
#include "shell/wx/CorvaneApp.h"
#include "shell/wx/MainFrame.h"
#include "shell/wx/WebBrowserView.h"
#include "shell/wx/WxWebServices.h"
#include "simkernel/SimKernel.h"
#include "ui/AdminMessageBox.h"
#include "ui/CommandIdMap.h"
#include "ui/wx/WxTestSupport.h"
#include "views/grid/wx/WxGridView.h"
#include "views/tables/wx/WxTableViewFrame.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <thread>

#include <wx/aui/auibar.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

namespace {

using namespace std::chrono_literals;

// Serves fixed pages on 127.0.0.1 (a free port), one request per connection.
class PageServer {
public:
    // The port in the zeroed address is 0, so the kernel picks a free one and getsockname reads it
    // back for Url. If a socket call fails, the constructor returns with the port still 0 and no
    // thread started, and the first page load of the test then fails. The thread starts last, once
    // the port and the pages are in place.
    explicit PageServer(std::map<std::string, std::string> pages) : m_pages(std::move(pages))
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(m_listen, 16) != 0 ||
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // The order matters: the flag ends the loop, the join waits until Serve has left it, and only
    // then is the socket closed. Closed earlier, the descriptor could still be polled by the
    // thread, or be reused by something else in the process. The joinable test covers a
    // constructor that returned early.
    ~PageServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        close(m_listen);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int Requests() const { return m_requests; }

private:
    // Runs on m_thread and handles one connection at a time, so a second client waits in the
    // listen queue. It reads m_pages without a lock, which works because nothing changes the map
    // after construction.
    void Serve()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The 50 ms limit is what lets the loop notice m_stop: with no client, the destructor
            // waits about that long at most. A plain blocking accept would keep the join waiting
            // until another client came.
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            std::string request;
            char buf[2048];
            // A request may arrive in several pieces, so reading goes on until the blank line that
            // ends the headers. Two seconds of silence, a closed connection or a read error also
            // end it, and whatever came so far is answered.
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd c{fd, POLLIN, 0};
                if (poll(&c, 1, 2000) <= 0)
                    break;
                const ssize_t n = read(fd, buf, sizeof buf);
                if (n <= 0)
                    break;
                request.append(buf, size_t(n));
            }
            // For "GET /b HTTP/1.1" the first space is at 3, so start is 4; the next space is at
            // 6, and the two characters between give "/b". An empty request finds no space: npos +
            // 1 wraps to 0, the path comes out empty and the reply is the 404 page.
            const size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            auto page = m_pages.find(path);
            const std::string body = page == m_pages.end() ? std::string("not here") : page->second;
            const std::string reply = std::string(page == m_pages.end() ? "HTTP/1.0 404 Not Found" : "HTTP/1.0 200 OK") +
                                      "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                                      "\r\nConnection: close\r\n\r\n" + body;
            [[maybe_unused]] ssize_t sent = write(fd, reply.data(), reply.size());
            // Counted after the reply has been written, and for 404 replies too, so a browser's
            // extra requests, such as one for an icon, raise the number as well. Tests should
            // therefore compare with an earlier count and not expect an exact one.
            ++m_requests;
            close(fd);
        }
    }

    std::map<std::string, std::string> m_pages;
    int m_listen = -1;
    uint16_t m_port = 0;
    // The flag and the counter below are shared between the test's thread and the serving thread,
    // hence atomic.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// The title goes into the markup as it is, so it must not contain characters that HTML treats
// specially. It is what the test later finds at the end of the browser window's title.
std::string Page(const std::string& title)
{
    return "<html><head><title>" + title + "</title></head><body><p>" + title + "</p></body></html>";
}

using ConsoleWindowsWx = ConsoleFixture;

// Drives one browser view through the whole test: load, reload with another page kind, second
// page, text sizes, address bar, then a switch to the main view. The steps build on each other,
// since the address list and the active window carry over.
TEST_F(ConsoleWindowsWx, TheBrowserViewShowsLocalPagesRemembersAddressesAndSetsTheTextSize)
{
    // A fatal assertion inside a helper leaves only the helper. This wrapper ends the test as
    // well, before the frame and document pointers are used without a console behind them.
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    PageServer pages({{"/", Page("First page")}, {"/b", Page("Second page")}});
    const std::string first = pages.Url("/");

    std::string error;
    ASSERT_TRUE(web::GetWebBrowser().ShowInView(first, web::PageKind::Unit, error)) << error;
    auto* view = dynamic_cast<CWebBrowserView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr) << "the browser view is not the active window";
    CWebBrowserFrame* browser = view->GetBrowserFrame();
    browser::BrowserControl* web = view->GetBrowser();
    ASSERT_TRUE(browser && web);
    EXPECT_EQ(browser->GetAnimation(), web::PageKind::Unit);

    // Loaded: the address box shows and lists the address, the title carries the page's.
    ASSERT_TRUE(WaitLong([&] { return browser->GetTitle().EndsWith(" - First page") && !web->IsBusy(); }))
        << browser->GetTitle();
    EXPECT_TRUE(WaitLong([&] { return !browser->IsAnimating(); }));
    wxComboBox* address = browser->GetAddressBox();
    EXPECT_EQ(address->GetValue(), wxString(first));
    EXPECT_EQ(address->GetCount(), 1u);

    // The same address again lists it once; another is added.
    ASSERT_TRUE(web::GetWebBrowser().ShowInView(first, web::PageKind::Other, error));
    EXPECT_EQ(dynamic_cast<CWebBrowserView*>(frame->GetActiveView()), view) << "a second browser opened";
    EXPECT_EQ(browser->GetAnimation(), web::PageKind::Other);
    const int before = pages.Requests();
    // The title is already "First page" from the first load, so it can't show that the page was
    // fetched again. The server's count can.
    ASSERT_TRUE(WaitLong([&] { return pages.Requests() > before && !web->IsBusy(); }));
    ASSERT_TRUE(web::GetWebBrowser().ShowInView(pages.Url("/b"), web::PageKind::Other, error));
    ASSERT_TRUE(WaitLong([&] { return browser->GetTitle().EndsWith(" - Second page") && !web->IsBusy(); }));
    EXPECT_TRUE(WaitLong([&] { return address->GetCount() == 2u; })) << address->GetCount();
    EXPECT_EQ(address->GetString(0), wxString(first));

    // The text size commands, largest to smallest, each checked alone while it holds; the
    // page lays out on fewer CSS pixels as the text grows.
    const auto cssWidth = [&] {
        wxString out;
        long width = 0;
        return web->RunScript("window.innerWidth", &out) && out.ToLong(&width) ? width : -1L;
    };
    std::map<uint32_t, long> widths;
    // The loop relies on the command ids being consecutive, from largest to smallest. The expected
    // zoom is the distance from the last id: 0 for the smallest text, 1 for the id before it, and
    // so on up to the largest.
    for (uint32_t id = ID_WEB_ZOOM_LARGEST; id <= ID_WEB_ZOOM_SMALLEST; ++id) {
        ASSERT_TRUE(UpdateFrameCommand(*frame, id).enabled) << id;
        ASSERT_TRUE(RunFrameCommand(*frame, id)) << id;
        EXPECT_EQ(int(web->GetZoom()), int(ID_WEB_ZOOM_SMALLEST - id)) << id;
        for (uint32_t other = ID_WEB_ZOOM_LARGEST; other <= ID_WEB_ZOOM_SMALLEST; ++other)
            EXPECT_EQ(UpdateFrameCommand(*frame, other).checked, other == id) << id << " " << other;
        // The script may not answer at once after a zoom change, so the width is polled for up to
        // five seconds before it is recorded.
        EXPECT_TRUE(WaitLong([&] { return cssWidth() > 0; }, 5s));
        widths[id] = cssWidth();
    }
    // Only three sizes are compared, the largest, the one two steps below it and the smallest, and
    // strictly: larger text must leave fewer CSS pixels in the same window.
    EXPECT_LT(widths[ID_WEB_ZOOM_LARGEST], widths[ID_WEB_ZOOM_LARGEST + 2]);
    EXPECT_LT(widths[ID_WEB_ZOOM_LARGEST + 2], widths[ID_WEB_ZOOM_SMALLEST]);

    // The address bar goes and comes back, its menu check following.
    EXPECT_TRUE(UpdateFrameCommand(*frame, ID_VIEW_ADDRESS_BAR).checked);
    ASSERT_TRUE(RunFrameCommand(*frame, ID_VIEW_ADDRESS_BAR));
    EXPECT_FALSE(browser->IsAddressBarShown());
    EXPECT_FALSE(UpdateFrameCommand(*frame, ID_VIEW_ADDRESS_BAR).checked);
    ASSERT_TRUE(RunFrameCommand(*frame, ID_VIEW_ADDRESS_BAR));
    EXPECT_TRUE(browser->IsAddressBarShown());

    // Elsewhere the browser's commands are off.
    OpenViewFrame(*doc, kMainViewName, true);
    EXPECT_FALSE(UpdateFrameCommand(*frame, ID_WEB_ZOOM_LARGEST).enabled);
}

// A console whose browser module is missing still opens the view, which says why it shows
// no pages; the page commands report it rather than fail unnoticed, and nothing crashes.
TEST_F(ConsoleWindowsWx, TheBrowserViewSaysWhyWhenItsModuleCannotBeLoaded)
{
    // Set before the console starts and held until the end of the test, so that both attempts to
    // show a page look in this folder. Its path must also appear in the error text below.
    corvane::test::ScopedEnv modules("TARN_MODULE_DIR", m_dir.file("no-modules"));
    ASSERT_NO_FATAL_FAILURE(StartConsole());

    std::string error;
    EXPECT_FALSE(web::GetWebBrowser().ShowInView("http://127.0.0.1/", web::PageKind::Other, error));
    EXPECT_NE(error.find("libcorvane_browser.so is not in " + m_dir.file("no-modules")), std::string::npos) << error;
    auto* view = dynamic_cast<CWebBrowserView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr) << "the browser view did not open";
    // The view exists without a browser control, so code that takes the control from a view has to
    // allow for null.
    EXPECT_EQ(view->GetBrowser(), nullptr);
    auto* text = dynamic_cast<wxStaticText*>(view->GetBrowserFrame()->FindWindow("browser unavailable"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->GetLabel().StartsWith("The web browser could not be started: libcorvane_browser.so is not in"))
        << text->GetLabel();
    EXPECT_FALSE(view->GetBrowserFrame()->IsAddressBarShown());
    EXPECT_FALSE(UpdateFrameCommand(*frame, ID_WEB_ZOOM_LARGEST).enabled);

    // Asked again, the same window answers.
    EXPECT_FALSE(web::GetWebBrowser().ShowInView("http://127.0.0.1/", web::PageKind::Other, error));
    EXPECT_EQ(dynamic_cast<CWebBrowserView*>(frame->GetActiveView()), view);
}

// Needs no console: the hand-over is built directly on the wx clipboard and timer services, with
// 300 ms in place of a longer time so that the test can wait for the expiry.
TEST_F(ConsoleWindowsWx, TheLoginHandOverLeavesTheClipboardAfterItsTimeUnlessSomethingElseWasCopied)
{
    CWxWebServices services;
    // Declared after the services so that it is destroyed before them, since it works with their
    // clipboard and timer.
    web::HandOver handOver(*services.GetClipboard(), *services.GetTimer(), 300ms);
    std::vector<std::string> opened;
    // Stands in for opening the page: it notes the target and reports success, so no browser
    // starts and the test can check that the page was opened once with the path as given.
    const auto open = [&](const std::string& target, std::string&) {
        opened.push_back(target);
        return true;
    };
    // Returns "<nothing>" when the clipboard can't be locked, holds no text or gives no data, so a
    // cleared clipboard has a definite value to compare with. The lock ends with the call, which
    // leaves the clipboard free for the hand-over.
    const auto clipboardText = [] {
        wxClipboardLocker lock;
        wxTextDataObject data;
        return !!lock && wxTheClipboard->IsSupported(wxDF_TEXT) && wxTheClipboard->GetData(data)
                   ? std::string(data.GetText().utf8_str())
                   : std::string("<nothing>");
    };
    const std::string secret = "http://127.0.0.1/Login.asp;admin;pa55";

    std::string message;
    ASSERT_EQ(handOver.Run(secret, "/opt/pages/WRAutoLogin.htm", open, message), web::HandOver::Result::Done) << message;
    EXPECT_EQ(opened, std::vector<std::string>{"/opt/pages/WRAutoLogin.htm"});
    EXPECT_EQ(clipboardText(), secret);
    {
        wxClipboardLocker lock;
        EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat("x-kde-passwordManagerHint")))
            << "not marked for clipboard managers to skip";
    }
    EXPECT_TRUE(handOver.Pending());
    EXPECT_TRUE(WaitLong([&] { return !handOver.Pending(); }, 10s));
    EXPECT_EQ(clipboardText(), "<nothing>");

    // Copied meanwhile by the user: left alone.
    ASSERT_EQ(handOver.Run(secret, "/opt/pages/AutoLogin.htm", open, message), web::HandOver::Result::Done);
    {
        wxClipboardLocker lock;
        // The clipboard takes ownership of the data object, so it must not be deleted here.
        wxTheClipboard->SetData(new wxTextDataObject("the user's own text"));
    }
    // The hand-over still runs to its end in this case; what differs is that the clipboard no
    // longer holds its text, so it has nothing of its own to remove.
    EXPECT_TRUE(WaitLong([&] { return !handOver.Pending(); }, 10s));
    EXPECT_EQ(clipboardText(), "the user's own text");
}

// Changes the zoom of a table view, closes the window, opens the same view again by name and
// compares the new window with the values noted from the old one.
TEST_F(ConsoleWindowsWx, AServerViewOpenedByNameComesBackWithItsSavedSettings)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    ASSERT_TRUE(OpenServerView(server, "Login Status"));
    std::vector<WxTableViewFrame*> open = TableViews();
    ASSERT_EQ(open.size(), 1u);
    WxTableViewFrame* first = open[0];
    const int32_t zoom = first->View().GetZoom();
    ASSERT_TRUE(first->Grid().RunGridCommand(ID_ZOOM_IN));
    ASSERT_TRUE(first->Grid().RunGridCommand(ID_ZOOM_IN));
    const int32_t zoomed = first->View().GetZoom();
    // Without a real change the comparison after reopening would prove nothing, because a fresh
    // view with default settings would pass it too.
    ASSERT_GT(zoomed, zoom);
    // Read after zooming, so these are the sizes that belong to the zoomed view and that the
    // reopened one must show again.
    const int columnWidth = first->Grid().GetColSize(0);
    const int rowHeight = first->Grid().GetDefaultRowSize();

    // Closing a window may destroy it only later, from the event loop. The weak reference turns
    // null when that happens, so the wait can follow the window without touching a deleted
    // pointer.
    wxWeakRef<wxWindow> gone(first);
    first->Close(true);
    ASSERT_TRUE(WaitLong([&] { return !gone; })) << "the view did not close";
    ASSERT_TRUE(TableViews().empty());

    ASSERT_TRUE(OpenServerView(server, "Login Status"));
    open = TableViews();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->View().GetZoom(), zoomed);
    EXPECT_EQ(open[0]->Grid().GetColSize(0), columnWidth);
    EXPECT_EQ(open[0]->Grid().GetDefaultRowSize(), rowHeight);
}

// Walks the command table, so a command added there is covered without a change here. Each round
// returns to the main view, selects a target, runs the command and then judges whichever window
// became active.
TEST_F(ConsoleWindowsWx, EveryViewCommandOpensItsViewOrAPlaceholderThatSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    CWxAgentTree items(*tree);
    for (const ViewCommand& command : ViewCommandTable()) {
        SCOPED_TRACE(command.view);
        // The commands act on the main view's selection: the server.
        OpenViewFrame(*doc, kMainViewName, true);
        // A node's events need a node; the other commands take the server.
        const CTreeItem* target = command.id == ID_VIEW_NODE_EVENTS ? tree->GetTree().FindItemsOfKey(server, "10001").at(0)
                                                                     : tree->GetTree().GetRoots()[0];
        ASSERT_TRUE(items.Select(items.HandleOf(target)));
        ASSERT_TRUE(UpdateFrameCommand(*frame, command.id).enabled);
        ASSERT_TRUE(RunFrameCommand(*frame, command.id));
        wxAuiMDIChildFrame* active = frame->GetActiveChild();
        ASSERT_NE(active, nullptr);
        // Table windows are checked by the server they show and leave the round here. The other
        // views are checked by name, and a placeholder by its text as well.
        if (auto* table = dynamic_cast<WxTableViewFrame*>(active)) {
            EXPECT_TRUE(command.perServer);
            EXPECT_EQ(table->GetKernelData(), server);
            continue;
        }
        CWxAdminView* view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetViewName(), command.view);
        if (auto* placeholder = dynamic_cast<CPlaceholderView*>(view)) {
            // rfind with start position 0 can match only at the very beginning, so this is a test
            // for a prefix; text after that sentence is allowed.
            EXPECT_EQ(placeholder->Text().rfind(std::string(command.view) + ": this view is not built yet.", 0), 0u)
                << placeholder->Text();
        }
    }
}

// The find settings are one object shared by the whole program, so the test resets it at both
// ends. It saves known values into a workspace node, then loads that node twice, once into reset
// settings and once into settings already marked as loaded.
TEST_F(ConsoleWindowsWx, TheMainViewsFindSettingsAndColumnWidthsTravelWithTheWorkspace)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    CMainViewFindContenst& find = GetMainViewFindSettings();
    find.Reset();
    find.findText = "Desk";
    find.wholeWord = true;
    find.columns = 5;
    CAdminWorkspaceManager& workspaces = frame->GetWorkspaceManager();
    WorkspaceNode saved;
    // The value map is read after the save, which is what puts the current find settings and
    // column widths into it.
    workspaces.SaveLayout(saved);
    const auto& values = workspaces.ValueMap();
    ASSERT_EQ(values.count("Main View Find\\WhatFind"), 1u);
    EXPECT_EQ(values.at("Main View Find\\WhatFind"), "Desk");
    EXPECT_EQ(values.at("Main View Find\\Criterions"), "2");
    EXPECT_EQ(values.count("Main View Options\\Column Width 0"), 1u);

    // A program that has not read its find settings yet takes them from the workspace.
    find.Reset();
    // A text that differs from the saved one, so that finding "Desk" afterwards can only come from
    // the load. Setting it does not count as having read the settings.
    find.findText = "other";
    workspaces.LoadLayout(saved);
    EXPECT_EQ(find.findText, "Desk");
    EXPECT_TRUE(find.wholeWord);
    EXPECT_EQ(find.columns, 5);
    EXPECT_EQ(find.loaded, 1u);
    // Once read, the program's own settings stay when a workspace comes in.
    find.findText = "kept";
    workspaces.LoadLayout(saved);
    EXPECT_EQ(find.findText, "kept");
    // Leaves no "kept" behind for later tests in the same process, which get the same settings
    // object.
    find.Reset();
}

// Both commands start from an item selected in the tree and end in a table window of the item's
// server. The first is judged by the chosen filter, the second by the current row.
TEST_F(ConsoleWindowsWx, ANodesEventsAndALoginRequestOpenTheirServersViewsOnThemFromTheTree)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    CWxAgentTree items(*tree);
    // View Events: the event log of the node's server, on a filter named after the node.
    CTreeItem* node = tree->GetTree().FindItemsOfKey(server, "10001").at(0);
    ASSERT_TRUE(items.Select(items.HandleOf(node)));
    ASSERT_TRUE(UpdateFrameCommand(*frame, ID_VIEW_NODE_EVENTS).enabled);
    ASSERT_TRUE(RunFrameCommand(*frame, ID_VIEW_NODE_EVENTS));
    auto* log = dynamic_cast<WxTableViewFrame*>(frame->GetActiveChild());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetKernelData(), server);
    auto* filters = dynamic_cast<wxChoice*>(wxWindow::FindWindowByName("filters", log));
    ASSERT_NE(filters, nullptr);
    const std::string name = "Events for " + node->GetText() + " (10001)";
    EXPECT_EQ(std::string(filters->GetStringSelection().utf8_str()), name);
    EXPECT_TRUE(doc->GetCore().IsModified());

    // Show in Login Status: the server's login requests with this one's row current.
    OpenViewFrame(*doc, kMainViewName, true);
    CTreeItem* waiting = FirstOfKind(tree->GetTree().GetRoots()[0], NODE_KIND_LOGIN_REQUEST);
    ASSERT_NE(waiting, nullptr) << "the demo has a waiting login request";
    ASSERT_TRUE(items.Select(items.HandleOf(waiting)));
    ASSERT_TRUE(UpdateFrameCommand(*frame, ID_SHOW_IN_LOGIN_STATUS).enabled);
    ASSERT_TRUE(RunFrameCommand(*frame, ID_SHOW_IN_LOGIN_STATUS));
    auto* logins = dynamic_cast<WxTableViewFrame*>(frame->GetActiveChild());
    ASSERT_NE(logins, nullptr);
    ASSERT_NE(logins, log);
    CBaseData* table = server->GetTable(tables::LoginStatus::kId);
    ASSERT_NE(table, nullptr);
    // A record's index in the kernel table is not its row in the view, which may be ordered or
    // filtered differently. FindRecordRow translates between the two before the comparison.
    const int64_t record = table->FindRowIndexByKey(waiting->GetLoginParam()->loginKey.data());
    ASSERT_GE(record, 0);
    EXPECT_EQ(logins->View().GetCurrentRow(), logins->View().FindRecordRow(record));
    // Excludes a false pass: the line above would also hold if both sides gave the same negative
    // value, and a current row of 0 could merely be where a new view starts.
    EXPECT_GT(logins->View().GetCurrentRow(), 0);
}

// Runs the same sequence for two kinds of window: open the dialog on the main view, activate the
// main view again, then open the other window and wait for the dialog to go.
TEST_F(ConsoleWindowsWx, TheFindDialogGoesWhenAnotherKindOfViewBecomesActive)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    const struct {
        const char* name;
        // A failed ASSERT inside these lambdas leaves only the lambda. The loop then carries on to
        // its own check, which fails if the dialog is still there.
        std::function<void()> open;
    } others[] = {
        {"a server's table view", [&] { ASSERT_TRUE(OpenServerView(server, "Login Status")); }},
        {"the node status view", [&] { ASSERT_TRUE(OpenView("Node Status")); }},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        ASSERT_NE(OpenViewFrame(*doc, kMainViewName, true), nullptr);
        ASSERT_TRUE(WaitFor([&] { return frame->GetActiveView() == tree; }));
        ASSERT_TRUE(RunFrameCommand(*frame, ID_EDIT_FIND));
        ASSERT_NE(tree->GetFindDialog(), nullptr);
        EXPECT_FALSE(UpdateFrameCommand(*frame, ID_EDIT_FIND).enabled) << "one find dialog at a time";
        // The main view again: the dialog stays.
        ASSERT_NE(OpenViewFrame(*doc, kMainViewName, true), nullptr);
        // Lets pending events run first. A dialog that was wrongly about to close would otherwise
        // still be found by the check below.
        wxYield();
        EXPECT_NE(tree->GetFindDialog(), nullptr);
        other.open();
        EXPECT_TRUE(WaitFor([&] { return tree->GetFindDialog() == nullptr; }));
    }
}

// The menu bar's popups by their texts.
std::vector<std::string> MenuTitles(wxMenuBar* bar)
{
    std::vector<std::string> titles;
    for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i)
        titles.emplace_back(bar->GetMenuLabel(i).utf8_str());
    return titles;
}

// Goes from the menus' titles to commands run from them. The order counts: the loop opens the
// extra windows that the tiling part needs, and closing the document has to come last.
TEST_F(ConsoleWindowsWx, TheMainViewShowsItsOwnMenuWhoseCommandsActOnTheTree)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    const std::vector<std::string> mainMenu = {"&File", "&View", "O&VX", "&Nodes", "&Window", "&Help"};
    const std::vector<std::string> frameMenu = {"&File", "&View", "&Help"};
    ASSERT_TRUE(WaitFor([&] { return frame->GetShownMenuId() == 402; }));
    EXPECT_EQ(MenuTitles(frame->GetMenuBar()), mainMenu);

    // Another view active: the frame's own menu; the main view again: its menu.
    // The Node Status window's menu is the main view's with its own Format menu.
    auto nodeStatusMenu = mainMenu;
    // find gives the position of "&Help" and the step back makes it "&Window", so the new title
    // goes in before that: File, View, O&VX, Nodes, Format, Window, Help.
    nodeStatusMenu.insert(std::find(nodeStatusMenu.begin(), nodeStatusMenu.end(), mainMenu.back()) - 1, "F&ormat");
    const struct {
        const char* name;
        std::function<bool()> open;
        uint32_t menuId;
        decltype(mainMenu) titles;
    } others[] = {
        {"the node status view", [&] { return OpenView("Node Status"); }, 405, nodeStatusMenu},
        {"a server's table view", [&] { return OpenServerView(server, "Login Status"); }, 401, frameMenu},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(WaitFor([&] { return frame->GetShownMenuId() == other.menuId; }));
        EXPECT_EQ(MenuTitles(frame->GetMenuBar()), other.titles);
        ASSERT_NE(OpenViewFrame(*doc, kMainViewName, true), nullptr);
        ASSERT_TRUE(WaitFor([&] { return frame->GetShownMenuId() == 402; }));
        EXPECT_EQ(MenuTitles(frame->GetMenuBar()), mainMenu);
    }

    // Window > Tile: each window in a row of tabs of its own; Window > Cascade: all back in
    // one row of tabs. The active one stays.
    wxAuiMDIClientWindow* book = frame->GetClientWindow();
    // Each visible tab control is one row of tabs. Controls already being deleted are left out
    // because they can stay among the children for a while after windows are merged. With three
    // pages the count goes from 1 to 3 on tiling and back to 1 on cascading.
    const auto tabRows = [book] {
        size_t rows = 0;
        for (wxWindow* child : book->GetChildren())
            rows += dynamic_cast<wxAuiTabCtrl*>(child) && !child->IsBeingDeleted() && child->IsShown();
        return rows;
    };
    const size_t pages = book->GetPageCount();
    ASSERT_GE(pages, 3u);
    EXPECT_EQ(tabRows(), 1u);
    ASSERT_TRUE(RunFrameCommand(*frame, ID_WINDOW_TILE_HORZ));
    EXPECT_TRUE(WaitFor([&] { return tabRows() == pages; })) << tabRows();
    EXPECT_EQ(book->GetPageCount(), pages);
    EXPECT_EQ(frame->GetActiveView(), tree);
    ASSERT_TRUE(RunFrameCommand(*frame, ID_WINDOW_CASCADE));
    EXPECT_TRUE(WaitFor([&] { return tabRows() == 1; })) << tabRows();
    EXPECT_EQ(book->GetPageCount(), pages);
    EXPECT_EQ(frame->GetActiveView(), tree);
    ASSERT_TRUE(WaitFor([&] { return frame->GetShownMenuId() == 402; }));

    // Nodes > Delete on a selected node: enabled by the selection, asks, and the node
    // leaves the server and the tree.
    CTreeItem* node = nullptr;
    // The same node can appear in several places of the tree. The test takes one whose parent is
    // not a group, since the command for removing a group's member must be disabled for it; if
    // several qualify, the last is used.
    for (CTreeItem* item : tree->GetTree().FindItemsOfKey(server, "10000"))
        if (item->GetParent() && !(MaskLow(item->GetParent()->GetKind()) & MaskLow(NODE_KIND_GROUP)))
            node = item;
    ASSERT_NE(node, nullptr);
    tree->SelectOnly(node);
    wxMenuBar* bar = frame->GetMenuBar();
    wxMenuItem* del = bar->FindItem(ToToolkitId(ID_DELETE_NODES));
    wxMenuItem* removeMember = bar->FindItem(ToToolkitId(ID_REMOVE_GROUP_NODE));
    ASSERT_NE(del, nullptr);
    ASSERT_NE(removeMember, nullptr);
    // Brings the enabled states up to date with the new selection now; otherwise they would be
    // refreshed only at idle time or when the menu is opened.
    bar->UpdateMenus();
    EXPECT_TRUE(del->IsEnabled());
    EXPECT_FALSE(removeMember->IsEnabled()) << "a node in its own right is no group's member";
    EXPECT_TRUE(bar->FindItem(ToToolkitId(ID_FILE_PRINT))->IsEnabled()) << "the tree prints";
    ScriptedMessageBox boxes;
    SetMessageBoxHost(&boxes);
    // Set before the command is sent, because the question comes up while the command runs and
    // needs its answer ready.
    boxes.Answer(IDYES);
    // Sends the event that a click on the item would send, so the command goes through the menu's
    // own route without the menu being opened.
    del->GetMenu()->SendEvent(del->GetId());
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(WaitLong([&] { return !server->FindRecord("10000", tables::NodeBase::kId); })) << "not deleted";
    EXPECT_TRUE(WaitFor([&] { return tree->GetTree().FindItemsOfKey(server, "10000").empty(); }));

    // File > Close: the document goes with its windows, and the frame shows its own menu.
    doc->Modify(false);
    wxMenuItem* close = bar->FindItem(ToToolkitId(ID_FILE_CLOSE));
    ASSERT_NE(close, nullptr);
    close->GetMenu()->SendEvent(close->GetId());
    EXPECT_TRUE(app.GetDocuments().empty());
    ASSERT_TRUE(WaitFor([&] { return frame->GetShownMenuId() == 401; }));
    EXPECT_EQ(MenuTitles(frame->GetMenuBar()), frameMenu);
    EXPECT_EQ(boxes.shown.size(), 1u) << "an unmodified document closes without asking";
    // The host is a local object, so it is taken out of use before it goes out of scope.
    SetMessageBoxHost(nullptr);
}

// One exchange with the agent from a thread of its own while this thread runs the console.
class AgentClient {
public:
    explicit AgentClient(const std::string& path) : m_fd(agent::AgentConnect(path)) {}
    ~AgentClient()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Connected() const { return m_fd >= 0; }

    // The exchange blocks until the agent answers, and the console can answer only while this
    // thread handles events; asked directly, each would wait for the other. The worker writes to
    // area and result by reference, and done.get() makes sure that it has finished before either
    // is read.
    int32_t Ask(uint32_t target, uint32_t code, agent::Area& area)
    {
        // Neither of the answers the test expects, 0 and 1, so an exchange that never sets a
        // result fails the caller's comparison.
        int32_t result = -99;
        auto done = std::async(std::launch::async, [&] { return agent::AgentExchange(m_fd, target, code, area, result); });
        EXPECT_TRUE(WaitLong([&] { return done.wait_for(0s) == std::future_status::ready; })) << "no answer";
        EXPECT_TRUE(done.get()) << "the exchange failed";
        return result;
    }
    int32_t AskText(uint32_t target, uint32_t code, const std::string& text, agent::Area& area)
    {
        // The area carries the request out and the reply back, so it is cleared first; otherwise
        // numbers or text of the previous answer would go along with the new request.
        area = {};
        area.SetText(text);
        return Ask(target, code, area);
    }
    int32_t AskItem(uint32_t target, uint32_t code, int32_t d0, agent::Area& area)
    {
        area = {};
        area.SetD(0, d0);
        return Ask(target, code, area);
    }

private:
    int m_fd;
};

// Works as a tool in another process would, with nothing but the socket path, target numbers and
// codes. The console's own objects serve to choose the node and to check the answers.
TEST_F(ConsoleWindowsWx, AnOutsideToolReadsTheTreeSelectsANodeAndPressesAToolbarButtonThroughTheAgent)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    ASSERT_NE(app.GetTestAgent(), nullptr);
    AgentClient tool(app.GetTestAgent()->Path());
    ASSERT_TRUE(tool.Connected());
    agent::Area area;

    // The agent itself: the tool bars and the console's process.
    ASSERT_EQ(tool.Ask(agent::kAgentTarget, 0, area), 1);
    EXPECT_EQ(size_t(area.D(0)), DefaultToolbars().size());
    EXPECT_EQ(area.D(1), int32_t(getpid()));

    // A node two levels below its server, its path as the tool would write it.
    const CTreeItem* node = nullptr;
    // Looks through the first server's folders for a child that is no folder itself and has a key.
    // The !node test keeps the first match, though both loops run to their end.
    for (const CTreeItem* folder : tree->GetTree().GetRoots()[0]->GetChildren())
        for (const CTreeItem* child : folder->GetChildren())
            if (!node && !child->IsFolder() && !child->GetKey().empty())
                node = child;
    ASSERT_NE(node, nullptr);
    const std::string path = node->GetParent()->GetParent()->GetText() + ";" + node->GetParent()->GetText() + ";" +
                             node->GetText();

    ASSERT_EQ(tool.AskText(agent::kTreeTarget, 29, "", area), 1);
    EXPECT_EQ(area.Text(), "SECTreeView");
    // Code 27 turns a path into an item number, returned in D(0), and code 26 turns the number
    // back into the path. Zero is no item, and a path without a match makes the call itself answer
    // 0.
    ASSERT_EQ(tool.AskText(agent::kTreeTarget, 27, path, area), 1) << path;
    const int32_t item = area.D(0);
    ASSERT_NE(item, 0);
    ASSERT_EQ(tool.AskItem(agent::kTreeTarget, 26, item, area), 1);
    EXPECT_EQ(area.Text(), path);
    ASSERT_EQ(tool.AskText(agent::kTreeTarget, 27, path + "x", area), 0) << "a part that matches nothing";

    // The rows the tool reads include the node, its parent opened on the way.
    ASSERT_EQ(tool.AskItem(agent::kTreeTarget, 31, 0, area), 1);
    // The line ends added on both sides make this a match of a whole row: "S;A;N" is not found in
    // a row "S;A;N2", and the first and last rows match like those between.
    EXPECT_NE(("\r\n" + area.Text() + "\r\n").find("\r\n" + path + "\r\n"), std::string::npos) << area.Text();
    // There and back: code 36 gives the item's row and code 37 the item in that row, so both must
    // agree on the same numbering.
    ASSERT_EQ(tool.AskItem(agent::kTreeTarget, 36, item, area), 1);
    const int32_t row = area.D(0);
    ASSERT_EQ(tool.AskItem(agent::kTreeTarget, 37, row, area), 1);
    EXPECT_EQ(area.D(0), item);

    // Selecting it reaches the document's commands as the user's click would.
    ASSERT_EQ(tool.AskItem(agent::kTreeTarget, 22, item, area), 1);
    ASSERT_EQ(tool.AskText(agent::kTreeTarget, 28, "", area), 1);
    EXPECT_EQ(area.D(0), item);
    ASSERT_EQ(tool.AskText(agent::kTreeTarget, 38, "|", area), 1);
    EXPECT_EQ(area.Text(), path);
    ASSERT_EQ(tree->GetSelection().GetCount(), 1u);
    EXPECT_EQ(tree->GetSelection().GetItem(0).key, node->GetKey());

    // The Login Status button of the View tool bar: found by its text, pressed where the
    // agent says it is, it opens the node's server's login requests.
    size_t viewBar = 0;
    while (viewBar < DefaultToolbars().size() && DefaultToolbars()[viewBar].id != ID_TOOLBAR_VIEW)
        ++viewBar;
    ASSERT_LT(viewBar, DefaultToolbars().size());
    // The agent numbers the tool bars from 1 in the order of DefaultToolbars(), so the bar at
    // position 0 is target 1.
    const uint32_t target = uint32_t(viewBar + 1);
    std::string text = LoadResString(ID_VIEW_LOGIN_STATUS);
    // Keeps what follows the first line break of the command's string, the short text that the
    // button carries. Without a line break, npos + 1 is 0 and the whole string stays.
    text = text.substr(text.find('\n') + 1);
    ASSERT_EQ(tool.AskText(target, 51, text, area), 1) << text;
    const int32_t button = area.D(0);
    ASSERT_GE(button, 0);
    ASSERT_EQ(tool.AskItem(target, 50, button, area), 1);
    EXPECT_EQ(area.Text(), text);
    ASSERT_EQ(tool.AskItem(target, 48, button, area), 1);
    // The answer holds two opposite corners, x in D(0) and D(2), y in D(1) and D(3). Corners (10,
    // 2) and (34, 24) give the centre (22, 13), in the tool bar's own coordinates.
    const wxPoint centre((area.D(0) + area.D(2)) / 2, (area.D(1) + area.D(3)) / 2);
    // No table window may be open yet, or the wait after the click would succeed without the
    // button having done anything.
    ASSERT_TRUE(TableViews().empty());

    wxAuiToolBar* bar = frame->GetToolbar(ID_TOOLBAR_VIEW);
    ASSERT_NE(bar, nullptr);
    // The simulated click goes to whatever lies at that place on the screen, so the frame has to
    // be in front and the bar visible before the mouse moves.
    frame->Raise();
    ASSERT_TRUE(WaitLong([&] { return bar->IsShownOnScreen(); }));
    wxUIActionSimulator mouse;
    mouse.MouseMove(bar->ClientToScreen(centre));
    // The condition is never true and the time is zero, so the call is made only for the event
    // handling it does: the tool bar gets the mouse movement before the click follows.
    WaitLong([] { return false; }, 0s);
    mouse.MouseClick();
    ASSERT_TRUE(WaitLong([&] { return !TableViews().empty(); })) << "the button was not pressed";
    EXPECT_EQ(TableViews()[0]->GetKernelData(), server);
    EXPECT_NE(TableViews()[0]->GetTitle().Find("Login Status"), wxNOT_FOUND) << TableViews()[0]->GetTitle();
}

} // namespace

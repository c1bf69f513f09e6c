// The console used as a person uses it, in its own windows against the simulated kernel:
// a server logged in to by hand opens in the tree, and so does a folder an import makes;
// a kernel that restarts brings back one login dialog, once it is up, and then the
// tree, the Node Status rows and the event log. Nothing on the way writes a GTK
// critical message.
#include "ConsoleFixture.h"
#include "sheet/DocumentSheets.h"

#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/NodeKind.h"
#include "sheet/MultiPropertySheet.h"
#include "simkernel/RowImage.h"
#include "kernel/link/ServerMsg.h"
#include "mainview/commands/FindSettings.h"
#include "mainview/wx/MainViewModel.h"
#include "res/CommandIds.h"
#include "shell/KernelLoginDlg.h"
#include "shell/commands/nodes/UsersImport.h"
#include "shell/frame/FrameCommands.h"
#include "shell/frame/IdleDisconnection.h"
#include "shell/workspace/AdminWorkspaceManager.h"
#include "ui/AdminMessageBox.h"
#include "ui/wx/DialogMirror.h"
#include "ui/wx/WxDialogHost.h"
#include "views/eventlog/wx/WxSystemLoggingFrame.h"
#include "views/grid/wx/WxGridView.h"
#include "views/nodestatus/NodeStatusView.h"
#include "views/nodestatus/wx/WxNodeStatusPanel.h"

#include <wx/dcclient.h>
#include <wx/grid.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// What the process writes on its standard error while the object lives (GTK writes its
// critical messages there).
class StderrCapture {
public:
    explicit StderrCapture(const std::string& path) : m_path(path)
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~StderrCapture() { Restore(); }
    // Everything written so far; standard error is the process's own again.
    std::string Text()
    {
        Restore();
        std::ifstream in(m_path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    std::string m_path;
    int m_saved = -1;
};

bool HasCritical(const std::string& text)
{
    return text.find("CRITICAL") != std::string::npos || text.find("assertion") != std::string::npos;
}

class ConsoleUseWx : public ConsoleFixture {
protected:
    ~ConsoleUseWx() override
    {
        app.GetDialogHost().onModalShown = nullptr;
        SetMessageBoxHost(nullptr);
    }

    // The console with a new document, as a first start leaves it.
    void StartEmpty()
    {
        ASSERT_TRUE(app.InitInstance({}));
        started = true;
        // Message boxes are answered by the test and recorded.
        SetMessageBoxHost(&boxes);
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(app.GetDocuments().size(), 1u);
        doc = app.GetDocuments()[0];
        tree = dynamic_cast<CMainViewWindow*>(OpenViewFrame(*doc, kMainViewName, true));
        ASSERT_NE(tree, nullptr);
    }

    // The login to a new server that a new document asks for at once, filled in as the
    // user would.
    void LoginByHand()
    {
        using Dlg = CKernelLoginDlg;
        int shown = 0;
        app.GetDialogHost().onModalShown = [&](CDialog& d, wxDialog&) {
            if (d.GetTemplateId() != Dlg::IDD)
                return;
            ++shown;
            Fill(d, Dlg::IDC_ADDRESS, "127.0.0.2");
            Fill(d, Dlg::IDC_PORT, std::to_string(kernel.Port()));
            Fill(d, Dlg::IDC_USER, "admin");
            Fill(d, Dlg::IDC_PASSWORD, "demo-pass");
            Press(Widget(d, IDOK));
        };
        ASSERT_TRUE(WaitLong([&] { return doc->GetCore().GetServerCount() > 0; })) << "no login dialog";
        app.GetDialogHost().onModalShown = nullptr;
        ASSERT_EQ(shown, 1);
        ASSERT_EQ(doc->GetCore().GetServerCount(), 1u);
        server = doc->GetCore().GetServer(0);
        ASSERT_TRUE(WaitLong([&] { return LoggedIn(); })) << "never logged in";
        ASSERT_TRUE(WaitLong([&] { return tree->GetTree().GetItemCount() > 10; }));
    }

    wxWindow* Widget(CDialog& d, int32_t id)
    {
        DialogMirror* mirror = app.GetDialogHost().MirrorOf(d);
        return mirror ? mirror->FindWidget(id) : nullptr;
    }
    // Types into a text field or a combo box's field of the dialog's window, over what
    // it holds.
    void Fill(CDialog& d, int32_t id, const std::string& text)
    {
        wxWindow* w = Widget(d, id);
        ASSERT_NE(w, nullptr) << id;
        if (auto* edit = dynamic_cast<wxTextEntry*>(w))
            edit->SelectAll();
        TypeInto(w, wxString::FromUTF8(text));
    }

    bool LoggedIn() const
    {
        return server->GetTable(tables::NodeBase::kId) && !server->IsInitialLoadPending() &&
               server->GetConnection() && server->GetConnection()->IsConnected();
    }

    wxDataViewCtrl& Control() { return *tree->GetControl(); }
    static wxDataViewItem Wx(const CTreeItem* item) { return CMainViewModel::WxItem(item); }
    CTreeItem* Root() { return tree->GetTree().GetRoots().at(0); }
    CTreeItem* Child(CTreeItem* parent, const std::string& text)
    {
        for (CTreeItem* child : parent->GetChildren())
            if (child->GetText() == text)
                return child;
        return nullptr;
    }
    // Opens the item as a click on its expander would; true once it shows its children.
    bool Open(const CTreeItem* item)
    {
        Control().Expand(Wx(item));
        return WaitFor([&] { return Control().IsExpanded(Wx(item)); });
    }

    ScriptedMessageBox boxes;
};

TEST_F(ConsoleUseWx, ItemsWhoseChildrenComeLaterCanBeOpenedAndFound)
{
    StderrCapture errors(m_dir.file("stderr.txt"));
    ASSERT_NO_FATAL_FAILURE(StartEmpty());
    ASSERT_NO_FATAL_FAILURE(LoginByHand());

    // The root was shown before its children came.
    CTreeItem* root = Root();
    ASSERT_FALSE(root->GetChildren().empty());
    ASSERT_TRUE(Open(root)) << "the root of a login by hand has no expander";
    CTreeItem* system = Child(root, "System Items");
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(Open(system));

    // An import makes a folder below System Items, with the user in it.
    const std::string users = m_dir.file("users.txt");
    std::ofstream(users) << "KV;jdoe;s3cret;John;Doe;jdoe@x.com;5101\n";
    SelectionInfo one;
    one.Add(NODE_KIND_SERVER, std::string(), server);
    ASSERT_EQ(nodes::ImportUsersFile(doc->GetCore(), &one, users), 1);
    CTreeItem* user = nullptr;
    ASSERT_TRUE(WaitLong([&] {
        const auto items = tree->GetTree().FindItemsOfKey(server, "5101");
        user = items.empty() ? nullptr : items.front();
        return user != nullptr;
    }));
    std::vector<const CTreeItem*> path;
    for (const CTreeItem* p = user->GetParent(); p && p != system; p = p->GetParent())
        path.insert(path.begin(), p);
    ASSERT_FALSE(path.empty());
    for (const CTreeItem* folder : path)
        EXPECT_TRUE(Open(folder)) << folder->GetText() << " has no expander";

    // Find lands on it: the only selected item, shown.
    Control().Collapse(Wx(root));
    CMainViewFindContenst& find = GetMainViewFindSettings();
    find.Reset();
    find.findText = "jdoe";
    ASSERT_TRUE(RunFrameCommand(*frame, ID_EDIT_REPEAT));
    ASSERT_EQ(tree->GetSelectedItems(), std::vector<CTreeItem*>{user});
    EXPECT_FALSE(Control().GetItemRect(Wx(user)).IsEmpty()) << "selected but not shown";
    find.Reset();

    const std::string written = errors.Text();
    EXPECT_FALSE(HasCritical(written)) << written;
}

// The login dialogs the console showed, as the user saw each.
struct LoginShown {
    std::string caption;
    bool addressEnabled = false;
    bool portEnabled = false;
    bool passwordEmpty = false;
    bool linkUp = false;
};

TEST_F(ConsoleUseWx, AKernelThatRestartsComesBackWithOneLoginAndEverythingItShowed)
{
    StderrCapture errors(m_dir.file("stderr.txt"));
    kernel.KeepReceived(4096, 64 << 20);
    ASSERT_NO_FATAL_FAILURE(StartEmpty());
    ASSERT_NO_FATAL_FAILURE(LoginByHand());
    const uint16_t port = kernel.Port();

    // Two nodes on a Node Status sheet, and the server's event log.
    CTreeItem* first = tree->GetTree().FindItemsOfKey(server, "10000").at(0);
    CTreeItem* second = tree->GetTree().FindItemsOfKey(server, "10001").at(0);
    tree->SelectOnly(first);
    Control().Select(Wx(second));
    ASSERT_TRUE(RunFrameCommand(*frame, ID_SHOW_IN_NODE_STATUS));
    auto* status = dynamic_cast<CNodeStatusWindow*>(frame->GetActiveView());
    ASSERT_NE(status, nullptr);
    CCoolTabWnd& tabs = status->GetPanel()->Tabs();
    std::string sheetName;
    ASSERT_TRUE(WaitLong([&] {
        for (int t = 0; t < tabs.GetTabCount(); ++t)
            if (tabs.GetView(t)->GetRowCount() >= 2)
                sheetName = tabs.GetView(t)->GetSheetName();
        return !sheetName.empty();
    }));
    const auto sheetRows = [&] {
        const int tab = tabs.FindTab(sheetName);
        CNodeStatusView* sheet = tab >= 0 ? tabs.GetView(tab) : nullptr;
        return sheet ? sheet->GetRowCount() : 0;
    };
    ASSERT_TRUE(WaitLong([&] { return sheetRows() >= 2; })) << sheetRows();
    ASSERT_TRUE(OpenServerView(server, "System Logging"));
    auto* log = dynamic_cast<WxSystemLoggingFrame*>(frame->GetActiveChild());
    ASSERT_NE(log, nullptr);
    const auto logRows = [&] { return log->Grid().GetNumberRows(); };
    ASSERT_TRUE(WaitLong([&] { return logRows() > 0; }));
    const auto queries = [&] {
        size_t n = 0;
        for (const SimRecord& r : kernel.Received(MSG_DB))
            n += r.moreInfo == DB_MOREINFO_EVENT_QUERY;
        return n;
    };
    ASSERT_GE(queries(), 1u);

    std::vector<LoginShown> logins;
    app.GetDialogHost().onModalShown = [&](CDialog& d, wxDialog&) {
        using Dlg = CKernelLoginDlg;
        if (d.GetTemplateId() != Dlg::IDD)
            return;
        LoginShown seen;
        seen.caption = d.GetWindowText();
        seen.addressEnabled = d.GetDlgItem(Dlg::IDC_ADDRESS)->IsWindowEnabled();
        seen.portEnabled = d.GetDlgItem(Dlg::IDC_PORT)->IsWindowEnabled();
        seen.passwordEmpty = d.GetDlgItemText(Dlg::IDC_PASSWORD).empty();
        seen.linkUp = server->GetConnection() && server->GetConnection()->IsConnected();
        logins.push_back(seen);
        Fill(d, Dlg::IDC_PASSWORD, "demo-pass");
        Press(Widget(d, IDOK));
    };

    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        const size_t asked = queries();
        kernel.Stop();
        ASSERT_TRUE(WaitLong([&] { return !server->GetConnection()->IsConnected() && !server->GetCache(); }));
        EXPECT_TRUE(Root()->IsDisabled());
        EXPECT_TRUE(Root()->GetChildren().empty());
        EXPECT_TRUE(WaitLong([&] { return sheetRows() == 0; })) << "the sheet kept the rows of a server gone";
        // A few of the console's attempts to connect go by while the kernel is down.
        WaitLong([&] { return !logins.empty(); }, 4s);
        EXPECT_TRUE(logins.empty()) << "a login dialog while the kernel is down";

        ASSERT_TRUE(kernel.Start("127.0.0.2", port));
        ASSERT_TRUE(WaitLong([&] { return LoggedIn(); })) << "never logged in again";
        ASSERT_EQ(logins.size(), 1u) << "one login dialog";
        EXPECT_EQ(logins[0].caption, "Login To 127.0.0.2");
        EXPECT_TRUE(logins[0].linkUp) << "shown before the kernel was there";
        EXPECT_FALSE(logins[0].addressEnabled);
        EXPECT_FALSE(logins[0].portEnabled);
        EXPECT_TRUE(logins[0].passwordEmpty);

        // The tree, the sheet's rows and the event log come back, the log asking anew.
        EXPECT_TRUE(WaitLong([&] { return tree->GetTree().FindItemsOfKey(server, "10000").size() > 0; }));
        EXPECT_TRUE(WaitLong([&] { return sheetRows() >= 2; })) << sheetRows();
        EXPECT_TRUE(WaitLong([&] { return queries() > asked; })) << "no new event-log query";
        EXPECT_TRUE(WaitLong([&] { return logRows() > 0; }));
        // No second dialog follows the login.
        WaitLong([&] { return logins.size() > 1; }, 2s);
        EXPECT_EQ(logins.size(), 1u);
        logins.clear();
    }
    app.GetDialogHost().onModalShown = nullptr;
    const std::string written = errors.Text();
    EXPECT_FALSE(HasCritical(written)) << written;
}

// Windows open filling their tabs, and what they name is read whole: the tree's columns
// fit their headers and the root's text, the Node Status columns their headers.
TEST_F(ConsoleUseWx, WindowsOpenAtTheirSizeWithTheirTextsWhole)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    frame->SetSize(1100, 760);

    // The root's text in its bold font, after the expander, the state and node pictures.
    wxDataViewCtrl& control = Control();
    const CTreeItem* root = Root();
    ASSERT_TRUE(WaitLong([&] { return !control.GetItemRect(Wx(root)).IsEmpty(); }));
    wxFont bold = control.GetFont();
    bold.MakeBold();
    int textWidth = 0;
    control.GetTextExtent(wxString::FromUTF8(root->GetText()), &textWidth, nullptr, nullptr, nullptr, &bold);
    const int needed = textWidth + 2 * (16 + 2) + 12;
    // (GTK measures the rows when its main loop is idle.)
    EXPECT_TRUE(WaitLong([&] { return control.GetColumn(0)->GetWidth() >= needed; }, 5s))
        << control.GetColumn(0)->GetWidth() << " for \"" << root->GetText() << "\", which needs " << needed;
    for (unsigned c = 0; c < CMainViewModel::kColumnCount; ++c) {
        wxDataViewColumn* column = control.GetColumn(c);
        EXPECT_GE(column->GetWidth(), control.GetTextExtent(column->GetTitle()).x) << column->GetTitle();
    }

    // A server's window fills its tab at once.
    ASSERT_TRUE(OpenServerView(server, "Login Status"));
    WxTableViewFrame* logins = TableViews().at(0);
    ASSERT_TRUE(WaitLong([&] { return logins->GetClientSize().x > 500; }));
    EXPECT_GE(logins->Grid().GetSize().x, logins->GetClientSize().x - 4) << "a sliver of a grid";

    // The Node Status window: its title, and headers that fit.
    ASSERT_TRUE(OpenView("Node Status"));
    auto* status = dynamic_cast<CNodeStatusWindow*>(frame->GetActiveView());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(frame->GetActiveChild()->GetTitle(), doc->GetUserReadableName() + " - Node Status");
    wxGrid* grid = status->GetPanel()->GridAt(0);
    ASSERT_NE(grid, nullptr);
    wxClientDC dc(grid);
    dc.SetFont(grid->GetLabelFont());
    for (int c = 0; c < grid->GetNumberCols(); ++c)
        if (grid->IsColShown(c)) {
            const wxString header = grid->GetColLabelValue(c);
            EXPECT_GT(grid->GetColSize(c), dc.GetTextExtent(header).x) << header;
        }
}

// The selection stays on its items while the tree changes under it: a node renamed and
// sorted again keeps its row and the open sheet, a node pinned into a bandwidth group is
// selected in its new place, and a refresh selects again what was selected, and only
// that. The entries only a popup menu offers do their work from the view's menu.
TEST_F(ConsoleUseWx, TheSelectionAndTheSheetStayOnTheirItemsAndPopupEntriesWork)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    SetMessageBoxHost(&boxes);
    CAdminDoc& core = doc->GetCore();
    const auto selectedKeys = [&] {
        std::vector<std::string> keys;
        for (CTreeItem* item : tree->GetSelectedItems())
            keys.push_back(item->GetKey().empty() ? item->GetText() : item->GetKey());
        return keys;
    };
    const auto nodeItem = [&](const std::string& key) -> CTreeItem* {
        for (CTreeItem* item : tree->GetTree().FindItemsOfKey(server, key))
            if (item->GetParent() && !(MaskLow(item->GetParent()->GetKind()) & MaskLow(NODE_KIND_GROUP)))
                return item;
        return nullptr;
    };

    // A node renamed so that it sorts last among its siblings, its sheet open.
    CTreeItem* first = nullptr;
    const auto plainNode = [](const CTreeItem* item) {
        return !item->GetKey().empty() && item->GetChildren().empty() && item->GetKind() != NODE_KIND_ADMINISTRATOR &&
               item->GetKind() != NODE_KIND_TEMPLATE;
    };
    std::function<void(CTreeItem*)> findPair = [&](CTreeItem* item) {
        size_t keyed = 0;
        for (CTreeItem* child : item->GetChildren())
            keyed += plainNode(child);
        if (!first && keyed >= 2)
            for (CTreeItem* child : item->GetChildren())
                if (!first && plainNode(child))
                    first = child;
        for (CTreeItem* child : item->GetChildren())
            findPair(child);
    };
    findPair(Root());
    ASSERT_NE(first, nullptr);
    const std::string key = first->GetKey();
    tree->SelectOnly(first);
    ASSERT_TRUE(RunFrameCommand(*frame, ID_DISPLAY_PROPERTIES));
    ASSERT_TRUE(WaitLong([&] { return CDocumentSheets(core).GetMultiSheet() != nullptr; }));
    CDataSet rename;
    kernel.WithDatabase([&](CSimDatabase& db) {
        CBaseData* nodes = db.Tables().GetTable(tables::NodeBase::kId);
        CBaseData* copy = rename.AddTableSchema(*nodes);
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
            if (simrow::GetText(nodes->GetRow(r), tables::NodeBase::Number) == key) {
                std::vector<uint8_t> row(nodes->GetRow(r), nodes->GetRow(r) + nodes->GetRowLength());
                simrow::PutText(row.data(), tables::NodeBase::Description, "zzz Renamed last");
                copy->AddRow(row.data(), nodes->GetKeyRow(r));
            }
    });
    ASSERT_TRUE(kernel.ApplyChange(rename, DB_UPDATE));
    ASSERT_TRUE(WaitLong([&] { return nodeItem(key) && nodeItem(key)->GetText().find("zzz") != std::string::npos; }));
    EXPECT_EQ(selectedKeys(), std::vector<std::string>{key}) << "the selection followed the row";
    ASSERT_NE(CDocumentSheets(core).GetMultiSheet(), nullptr);
    ASSERT_EQ(CDocumentSheets(core).GetMultiSheet()->GetSelection().GetCount(), 1u);
    EXPECT_EQ(CDocumentSheets(core).GetMultiSheet()->GetSelection().GetItem(0).key, key)
        << "the sheet shows another node";

    // Pinned into the server's first bandwidth group from the popup menu: selected in its
    // new place.
    tree->SelectOnly(nodeItem(key));
    const size_t sent = kernel.ReceivedCount(MSG_DB);
    ASSERT_TRUE(tree->RunContextMenuChoice(ID_PIN_DEFAULT_GROUP + 1));
    ASSERT_TRUE(kernel.WaitForReceived(MSG_DB, sent + 1, 10s)) << "the pin never left";
    ASSERT_TRUE(WaitLong([&] { return tree->GetTree().FindItemsOfKey(server, key).size() >= 2; })) << "not in the group";
    EXPECT_EQ(selectedKeys(), std::vector<std::string>{key});

    // Dragged onto the branch's bandwidth group: the node stays selected, not a folder of
    // the rows that moved.
    CTreeItem* dragged = nodeItem("10000");
    CTreeItem* group = nullptr;
    for (CTreeItem* item : tree->GetTree().FindItemsOfKey(server, "520"))
        if (item->GetKind() == NODE_KIND_BANDWIDTH_GROUP)
            group = item;
    ASSERT_TRUE(dragged && group);
    tree->SelectOnly(dragged);
    const size_t dropped = kernel.ReceivedCount(MSG_DB);
    ASSERT_TRUE(tree->BeginDrag());
    ASSERT_TRUE(tree->DropOn(group));
    ASSERT_TRUE(kernel.WaitForReceived(MSG_DB, dropped + 1, 10s)) << "the drop never left";
    ASSERT_TRUE(WaitLong([&] { return tree->GetTree().FindItemsOfKey(server, "10000").size() >= 2; }))
        << "not in the group";
    EXPECT_EQ(selectedKeys(), std::vector<std::string>{"10000"});

    // A refresh with two nodes selected selects those two again, and nothing else.
    CTreeItem* a = nodeItem("10000");
    CTreeItem* b = nodeItem("10001");
    ASSERT_TRUE(a && b);
    tree->SelectOnly(a);
    Control().Select(Wx(b));
    ASSERT_TRUE(RunFrameCommand(*frame, ID_REFRESH_SERVER));
    ASSERT_TRUE(WaitLong([&] { return !server->IsInitialLoadPending() && tree->GetSelectedItems().size() >= 2; }));
    WaitLong([] { return false; }, 1s);
    std::vector<std::string> keys = selectedKeys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"10000", "10001"}));

    // The login requests' entries, from the view's popup menu.
    CTreeItem* waiting = FirstOfKind(Root(), NODE_KIND_LOGIN_REQUEST);
    ASSERT_NE(waiting, nullptr);
    tree->SelectOnly(waiting);
    boxes.Answer(IDCANCEL);
    const size_t before = boxes.shown.size();
    ASSERT_TRUE(tree->RunContextMenuChoice(ID_GRANT_LOGIN_PERMISSION));
    ASSERT_EQ(boxes.shown.size(), before + 1);
    EXPECT_EQ(boxes.shown.back().text.rfind("Would you like to add", 0), 0u) << boxes.shown.back().text;
    tree->SelectOnly(waiting);
    boxes.Answer(IDYES);
    const size_t deletes = kernel.ReceivedCount(MSG_DB);
    ASSERT_TRUE(tree->RunContextMenuChoice(ID_DELETE_LOGIN_REQUEST));
    EXPECT_TRUE(kernel.WaitForReceived(MSG_DB, deletes + 1, 10s)) << "the request's delete never left";
    SetMessageBoxHost(nullptr);
}

// The windows of a server go into the workspace with their server's address and come back
// with it, on that server.
TEST_F(ConsoleUseWx, AServersWindowsComeBackWithTheWorkspace)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    ASSERT_TRUE(OpenServerView(server, "Login Status"));
    ASSERT_TRUE(OpenServerView(server, "System Logging"));
    ASSERT_EQ(TableViews().size(), 2u);
    CAdminWorkspaceManager& workspaces = frame->GetWorkspaceManager();
    WorkspaceNode saved;
    workspaces.SaveLayout(saved);

    // Gone, then back from the workspace, bound to the server of that address.
    frame->CloseTableViews();
    ASSERT_TRUE(WaitFor([&] { return TableViews().empty(); }));
    workspaces.LoadLayout(saved);
    ASSERT_TRUE(WaitLong([&] { return TableViews().size() == 2; })) << TableViews().size();
    std::set<std::string> titles;
    for (WxTableViewFrame* view : TableViews()) {
        EXPECT_EQ(view->GetKernelData(), server);
        titles.insert(std::string(view->GetTitle().utf8_str()));
    }
    const std::string start = std::string(doc->GetUserReadableName().utf8_str()) + " - " + server->GetServerName() +
                              " (127.0.0.2) - ";
    EXPECT_EQ(titles, (std::set<std::string>{start + "Event Log", start + "Login Status"}));
}

// A menu's use is the user's input to the idle disconnection, as the mouse and the keys
// are; the wheel and the idle time are not.
TEST(IdleInputWx, AMenusUseCountsAsInputAndTheWheelDoesNot)
{
    ASSERT_TRUE(StartWx());
    for (wxEventType type : {wxEVT_MENU_OPEN, wxEVT_MENU_HIGHLIGHT, wxEVT_MENU_CLOSE}) {
        wxMenuEvent menu(type);
        EXPECT_TRUE(IsIdleUserInput(IdleMessageOf(menu))) << type;
    }
    wxMouseEvent motion(wxEVT_MOTION), click(wxEVT_LEFT_DOWN), wheel(wxEVT_MOUSEWHEEL);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    wxIdleEvent idle;
    EXPECT_TRUE(IsIdleUserInput(IdleMessageOf(motion)));
    EXPECT_TRUE(IsIdleUserInput(IdleMessageOf(click)));
    EXPECT_TRUE(IsIdleUserInput(IdleMessageOf(key)));
    EXPECT_FALSE(IsIdleUserInput(IdleMessageOf(wheel)));
    EXPECT_FALSE(IsIdleUserInput(IdleMessageOf(idle)));
}

} // namespace

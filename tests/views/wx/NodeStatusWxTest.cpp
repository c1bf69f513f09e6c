// The Node Status window under Xvfb in the running console, logged in to the simulated
// kernel: it opens as the document's view with the administrator's stored sheet, the
// kernel's status churn changes its cells live, and tabs are added, renamed and removed
// with the buttons and the server; a node dragged from the tree and dropped on a sheet
// joins it on the server.
#include "support/TestEnv.h"

#include "../../mainview/CallTestNetwork.h"
#include "document/AdminDoc.h"
#include "document/wx/AdminDocument.h"
#include "document/wx/DocTemplates.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/status/TelState.h"
#include "mainview/MainTree.h"
#include "mainview/commands/DragData.h"
#include "mainview/wx/ContextMenuWx.h"
#include "mainview/wx/MainViewWindow.h"
#include "res/CommandIds.h"
#include "shell/app/DemoDocument.h"
#include "shell/commands/CallCommands.h"
#include "shell/wx/CorvaneApp.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "ui/AdminMessageBox.h"
#include "ui/wx/WxTestSupport.h"
#include "views/nodestatus/NodeStatusImages.h"
#include "views/nodestatus/NodeStatusView.h"
#include "views/nodestatus/wx/StaticImageRenderer.h"
#include "views/nodestatus/wx/WxNodeStatusPanel.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataview.h>
#include <wx/dnd.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>

namespace {

class NodeStatusWx : public corvane::test::IsolatedTest {
protected:
    NodeStatusWx()
    {
        EXPECT_TRUE(StartWx());
        kernel.SetAdmin("admin", "demo-pass", 3);
        kernel.WithDatabase([](CSimDatabase& db) {
            calltest::AddRecord(db, tables::DistributionTabs::kId,
                                {{"ParentNumber", std::string("admin")}, {"TabIndex", int64_t(0)},
                                 {"Name", std::string("Lobby")}});
            for (const char* member : {"10000", "10001"})
                calltest::AddRecord(db, tables::DistributionGroups::kId,
                                    {{"ParentNumber", std::string("admin")}, {"TabIndex", int64_t(0)},
                                     {"MemberNumber", std::string(member)}});
        });
        EXPECT_TRUE(kernel.Start("127.0.0.2", 0));
    }
    std::string DemoDocumentPath()
    {
        const std::string path = m_dir.file("demo.crv");
        std::string error;
        EXPECT_TRUE(WriteDemoDocument(path, {"127.0.0.2", kernel.Port(), "admin", "demo-pass"}, error)) << error;
        return path;
    }
    static void Click(wxWindow* panel, const char* name)
    {
        auto* button = dynamic_cast<wxButton*>(panel->FindWindow(name));
        ASSERT_NE(button, nullptr) << name;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    // The console on the demo document, its server loaded; null when it did not start.
    CKernelData* StartConsole(CCorvaneApp& app)
    {
        if (!app.InitInstance({DemoDocumentPath()}) || app.GetDocuments().empty())
            return nullptr;
        CKernelData* server = app.GetDocuments()[0]->GetCore().GetServer(0);
        const bool loaded = WaitLong(
            [&] { return server->GetTable(tables::DistributionGroups::kId) && !server->IsInitialLoadPending(); });
        return loaded ? server : nullptr;
    }
    static WxNodeStatusPanel* OpenPanel(CWxAdminDocument& doc)
    {
        auto* window = dynamic_cast<CNodeStatusWindow*>(OpenViewFrame(doc, "Node Status"));
        return window ? window->GetPanel() : nullptr;
    }
    // The console started and loaded, with the Node Status window open; null when not.
    WxNodeStatusPanel* StartWithPanel(CCorvaneApp& app)
    {
        return StartConsole(app) ? OpenPanel(*app.GetDocuments()[0]) : nullptr;
    }
    // The main view behind the window, with the node selected once the tree shows it;
    // null when it never does.
    static CMainViewWindow* TreeWithSelected(CWxAdminDocument& doc, CKernelData* server, const std::string& key)
    {
        auto* tree = dynamic_cast<CMainViewWindow*>(OpenViewFrame(doc, kMainViewName, false));
        if (!tree || !WaitLong([&] { return !tree->GetTree().FindItemsOfKey(server, key).empty(); }))
            return nullptr;
        tree->SelectOnly(tree->GetTree().FindItemsOfKey(server, key).front());
        return tree;
    }
    static void Key(wxGrid* grid, int key)
    {
        wxKeyEvent press(wxEVT_KEY_DOWN);
        press.m_keyCode = key;
        press.m_controlDown = true;
        press.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(press);
    }
    bool KernelHasMember(const std::string& number)
    {
        bool found = false;
        kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* rows = db.Tables().GetTable(tables::DistributionGroups::kId);
            for (uint32_t r = 0; rows && r < rows->GetRowCount(); ++r)
                found = found || (simrow::GetText(rows->GetRow(r), tables::DistributionGroups::ParentNumber) == "admin" &&
                                  simrow::GetText(rows->GetRow(r), tables::DistributionGroups::MemberNumber) == number);
        });
        return found;
    }

    SimKernel kernel;
};

TEST_F(NodeStatusWx, OpensFromTheConsoleShowsTheChurnLiveAndKeepsItsTabs)
{
    CCorvaneApp app;
    ASSERT_TRUE(app.InitInstance({DemoDocumentPath()}));
    ASSERT_EQ(app.GetDocuments().size(), 1u);
    CWxAdminDocument& wxDoc = *app.GetDocuments()[0];
    CAdminDoc& doc = wxDoc.GetCore();
    CKernelData* server = doc.GetServer(0);
    ASSERT_TRUE(WaitLong([&] { return server->GetTable(tables::DistributionGroups::kId) && !server->IsInitialLoadPending(); }));

    auto* window = dynamic_cast<CNodeStatusWindow*>(OpenViewFrame(wxDoc, "Node Status"));
    ASSERT_NE(window, nullptr);
    WxNodeStatusPanel* panel = window->GetPanel();
    ASSERT_NE(panel, nullptr);
    wxNotebook& book = panel->Notebook();
    ASSERT_EQ(book.GetPageCount(), 3u);
    const int lobby = panel->Tabs().FindTab("Lobby");
    ASSERT_GE(lobby, 0);
    EXPECT_EQ(book.GetPageText(size_t(lobby)), "Lobby");
    wxGrid* grid = panel->GridAt(lobby);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetNumberRows(), 2);
    EXPECT_EQ(grid->GetColLabelValue(NSV_COL_DESCRIPTION - 1), "Node Description");
    EXPECT_EQ(grid->GetCellValue(0, NSV_COL_NUMBER - 1), "10000");
    // One server: its columns hide themselves.
    EXPECT_FALSE(grid->IsColShown(NSV_COL_SERVER_ADDRESS - 1));

    // The kernel's churn: a call of 10000 shows on its row, then ends.
    kernel.StartStatusChurn(1000);
    ASSERT_TRUE(WaitLong([&] { return grid->GetCellValue(0, NSV_COL_STATE - 1) == "Talking to 2001"; }));
    ASSERT_TRUE(WaitLong([&] { return grid->GetCellValue(0, NSV_COL_STATE - 1) != "Talking to 2001"; }));
    kernel.StartStatusChurn(0);

    // A tab added with its button, renamed (stored on no server: at once), and removed.
    book.SetSelection(0);
    Click(panel, " Add New Tab ");
    ASSERT_EQ(book.GetPageCount(), 4u);
    const int added = int(book.GetPageCount()) - 1;
    EXPECT_EQ(book.GetPageText(size_t(added)), "Tab 3");
    panel->RenameTab(added, "Desk");
    EXPECT_EQ(book.GetPageText(size_t(added)), "Desk");
    book.SetSelection(size_t(added));
    Click(panel, "Remove Tab");
    EXPECT_TRUE(WaitLong([&] { return book.GetPageCount() == 3u; }));

    // The stored sheet is renamed on the server and follows its echo.
    panel->RenameTab(panel->Tabs().FindTab("Lobby"), "Front desk");
    ASSERT_TRUE(WaitLong([&] { return panel->Tabs().FindTab("Front desk") >= 0; }));
    EXPECT_EQ(book.GetPageText(size_t(panel->Tabs().FindTab("Front desk"))), "Front desk");

    app.ExitInstance();
}

TEST_F(NodeStatusWx, ANodeDroppedFromTheTreeJoinsTheSheet)
{
    CCorvaneApp app;
    CKernelData* server = StartConsole(app);
    ASSERT_NE(server, nullptr);
    CWxAdminDocument& wxDoc = *app.GetDocuments()[0];
    CMainViewWindow* tree = TreeWithSelected(wxDoc, server, "10002");
    ASSERT_NE(tree, nullptr);
    WxNodeStatusPanel* panel = OpenPanel(wxDoc);
    ASSERT_NE(panel, nullptr);
    wxGrid* grid = panel->GridAt(panel->Tabs().FindTab("Lobby"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetNumberRows(), 2);
    wxDropTarget* target = grid->GetGridWindow()->GetDropTarget();
    ASSERT_NE(target, nullptr);
    // Nothing is dragged: the sheet takes nothing.
    EXPECT_EQ(target->OnDragOver(10, 10, wxDragCopy), wxDragNone);

    // The tree begins the drag of 10002 as the toolkit asks it to; the sheet's drop target
    // gets the object the tree made, as a toolkit drop hands it over.
    wxDataViewCtrl* ctrl = tree->GetControl();
    wxDataViewEvent begin(wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, ctrl, ctrl->GetSelection());
    ctrl->GetEventHandler()->ProcessEvent(begin);
    ASSERT_TRUE(begin.IsAllowed());
    std::unique_ptr<wxDataObject> dragged(begin.GetDataObject());
    ASSERT_NE(dragged, nullptr);
    auto* carried = dynamic_cast<wxCustomDataObject*>(dragged.get());
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(target->OnDragOver(10, 10, wxDragCopy), wxDragCopy);
    static_cast<wxCustomDataObject*>(target->GetDataObject())->SetData(carried->GetSize(), carried->GetData());
    EXPECT_EQ(target->OnData(10, 10, wxDragCopy), wxDragCopy);
    EXPECT_EQ(GetCurrentDrag(), nullptr);

    // The member is written to the kernel and the sheet shows it when the echo comes back.
    EXPECT_TRUE(kernel.WaitUntil([&] { return KernelHasMember("10002"); }, std::chrono::milliseconds(5000)));
    ASSERT_TRUE(WaitLong([&] { return grid->GetNumberRows() == 3; }));
    EXPECT_EQ(grid->GetCellValue(2, NSV_COL_NUMBER - 1), "10002");
    // The drag is over: a second drop of the same object adds nothing.
    static_cast<wxCustomDataObject*>(target->GetDataObject())->SetData(carried->GetSize(), carried->GetData());
    EXPECT_EQ(target->OnData(10, 10, wxDragCopy), wxDragNone);

    app.ExitInstance();
}

TEST_F(NodeStatusWx, CutAndPasteKeysMoveANodeBetweenSheetsThroughTheClipboard)
{
    CCorvaneApp app;
    WxNodeStatusPanel* panel = StartWithPanel(app);
    ASSERT_NE(panel, nullptr);
    CWxAdminDocument& wxDoc = *app.GetDocuments()[0];
    const int lobby = panel->Tabs().FindTab("Lobby");
    const int other = lobby == 0 ? 1 : 0;
    wxGrid* from = panel->GridAt(lobby);
    wxGrid* to = panel->GridAt(other);
    ASSERT_TRUE(from && to);
    ASSERT_EQ(from->GetNumberRows(), 2);
    ASSERT_EQ(to->GetNumberRows(), 0);

    from->SetGridCursor(0, NSV_COL_DESCRIPTION - 1);
    from->SelectRow(0);
    Key(from, 'X');
    // A cut leaves the node where it is until it is pasted.
    EXPECT_EQ(from->GetNumberRows(), 2);
    Key(to, 'V');
    ASSERT_TRUE(WaitLong([&] { return to->GetNumberRows() == 1 && from->GetNumberRows() == 1; }));
    EXPECT_EQ(to->GetCellValue(0, NSV_COL_NUMBER - 1), "10000");
    EXPECT_EQ(from->GetCellValue(0, NSV_COL_NUMBER - 1), "10001");

    // Copy puts the row's texts on the clipboard beside the nodes.
    to->SetGridCursor(0, NSV_COL_DESCRIPTION - 1);
    to->SelectRow(0);
    Key(to, 'C');
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    EXPECT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    EXPECT_NE(text.GetText().Find("10000"), wxNOT_FOUND);
    EXPECT_NE(wxDoc.GetCore().GetCopiedNodes(), nullptr);

    app.ExitInstance();
}

// A node with a call pushed by the kernel: the node row's description is bold, the call
// row's description covers the number cell, and the picture cells draw images.
TEST_F(NodeStatusWx, ACallRowSpansItsDescriptionUnderTheBoldNodeRow)
{
    kernel.WithDatabase([](CSimDatabase& db) { calltest::SetNode(db, "10001", {{"MaxNumberOfCalls", int64_t(4)}}); });
    CCorvaneApp app;
    CKernelData* server = StartConsole(app);
    ASSERT_NE(server, nullptr);
    WxNodeStatusPanel* panel = OpenPanel(*app.GetDocuments()[0]);
    ASSERT_NE(panel, nullptr);
    const int lobby = panel->Tabs().FindTab("Lobby");
    panel->Notebook().SetSelection(size_t(lobby));
    wxGrid* grid = panel->GridAt(lobby);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetNumberRows(), 2);

    NodeStatusValues call;
    call.node = "10001";
    call.stateHigh = TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL;
    call.valueLow = TEL_STATE_TALKING;
    call.callId = 7;
    call.text = "2001";
    kernel.PushNodeStatus(call);
    ASSERT_TRUE(WaitLong([&] { return grid->GetNumberRows() == 3; })); // 10000, 10001, its call
    const int description = NSV_COL_DESCRIPTION - 1, number = NSV_COL_NUMBER - 1;
    auto span = [&](int row, int col) {
        int rows = 0, cols = 0;
        grid->GetCellSize(row, col, &rows, &cols);
        return std::pair{rows, cols};
    };
    // Asking for the cell loads its style; the span follows after the event.
    ASSERT_TRUE(WaitLong([&] { return span(2, description) == std::pair{1, 2}; }));
    EXPECT_EQ(span(2, number), (std::pair{0, -1}));
    EXPECT_EQ(span(1, description), (std::pair{1, 1}));
    EXPECT_EQ(span(1, number), (std::pair{1, 1}));
    EXPECT_EQ(grid->GetCellFont(1, description).GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(grid->GetCellFont(2, description).GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(grid->GetCellValue(2, description), "      Call #1");

    // The expand button and the status are picture cells; the row header has the node's
    // picture, or the sub-row's.
    const int expand = NSV_COL_EXPAND - 1, status = NSV_COL_STATUS_IMAGE - 1;
    ASSERT_TRUE(WaitLong([&] { return grid->IsColShown(expand); }));
    EXPECT_EQ(grid->GetCellValue(1, expand), wxString::Format("#HBMP%d", StatusBitmap(NSV_IMG_EXPANDED)));
    EXPECT_EQ(grid->GetCellValue(2, status), wxString::Format("#HBMP%d", StatusBitmap(NSV_IMG_TALKING)));
    EXPECT_EQ(grid->GetRowLabelValue(2), wxString::Format("#HBMP%d", StatusBitmap(NSV_IMG_SUB_ROW)));
    for (auto [row, col, image] : {std::tuple{1, expand, true}, {2, status, true}, {2, description, false}}) {
        wxGridCellRenderer* renderer = grid->GetCellRenderer(row, col);
        EXPECT_EQ(dynamic_cast<StaticImageRenderer*>(renderer) != nullptr, image) << row << "," << col;
        renderer->DecRef();
    }

    // The expand column never takes the current cell, not even the first one the grid
    // picks, and keeps its width.
    EXPECT_NE(grid->GetGridCursorCol(), expand);
    grid->SetGridCursor(2, description);
    grid->SetGridCursor(1, expand);
    EXPECT_EQ(grid->GetGridCursorRow(), 2);
    EXPECT_EQ(grid->GetGridCursorCol(), description);
    EXPECT_FALSE(grid->CanDragColSize(expand));
    EXPECT_TRUE(grid->CanDragColSize(description));

    // Collapsed, the call row goes and no cell spans; the call ends on the kernel.
    wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, 1, expand);
    grid->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(grid->GetNumberRows(), 2);
    EXPECT_EQ(grid->GetCellValue(1, expand), wxString::Format("#HBMP%d", StatusBitmap(NSV_IMG_COLLAPSED)));
    EXPECT_TRUE(WaitLong([&] { return span(1, description) == std::pair{1, 1}; }));
    call.stateHigh = TEL_NODE_CONNECT_STATE | TEL_DESTROY_CALL;
    kernel.PushNodeStatus(call);
    EXPECT_TRUE(WaitLong([&] { return grid->GetCellValue(1, expand).empty(); }));
    app.ExitInstance();
}

// "Show in Node Status View" on a node of the tree: a sheet named after the time holds the
// node on the server, and the Node Status window opens on it.
TEST_F(NodeStatusWx, ShowInNodeStatusOpensTheWindowOnTheNewSheet)
{
    CCorvaneApp app;
    CKernelData* server = StartConsole(app);
    ASSERT_NE(server, nullptr);
    CWxAdminDocument& wxDoc = *app.GetDocuments()[0];
    CMainViewWindow* tree = TreeWithSelected(wxDoc, server, "10002");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->GetSelection().GetCount(), 1u);

    ShowInNodeStatus(wxDoc.GetCore(), &tree->GetSelection());
    WxNodeStatusPanel* panel = nullptr;
    ASSERT_TRUE(WaitLong([&] {
        for (wxObject* view : wxDoc.GetViews())
            if (auto* found = dynamic_cast<CNodeStatusWindow*>(view))
                panel = found->GetPanel();
        if (!panel)
            return false;
        const int tab = panel->Tabs().GetActiveTab();
        const std::string name = tab >= 0 ? panel->Tabs().GetTabName(tab) : std::string();
        wxGrid* grid = tab >= 0 ? panel->GridAt(tab) : nullptr;
        return name != "Lobby" && !name.empty() && grid && grid->GetNumberRows() == 1 &&
               grid->GetCellValue(0, NSV_COL_NUMBER - 1) == "10002";
    }));
    app.ExitInstance();
}

// A sheet's layout in the configuration document: a column hidden and one resized on the
// server's sheet, a column hidden on a sheet then renamed, another sheet removed; saved,
// and the console started again on the saved document shows each sheet as it was left.
TEST_F(NodeStatusWx, SheetLayoutsComeBackWithTheSavedDocument)
{
    const std::string saved = m_dir.file("saved.crv");
    {
        CCorvaneApp app;
        WxNodeStatusPanel* panel = StartWithPanel(app);
        ASSERT_NE(panel, nullptr);
        CWxAdminDocument& wxDoc = *app.GetDocuments()[0];
        CCoolTabWnd& tabs = panel->Tabs();
        ASSERT_EQ(tabs.GetTabCount(), 3);
        const int lobby = tabs.FindTab("Lobby");
        ASSERT_GE(lobby, 0);
        wxGrid* grid = panel->GridAt(lobby);
        ASSERT_TRUE(grid && grid->IsColShown(NSV_COL_VIDEO - 1));

        // The column header's Hide, and a border dragged as the grid reports it.
        NodeStatusPick pick;
        pick.column = NSV_COL_VIDEO;
        ASSERT_TRUE(tabs.GetView(lobby)->RunCommand(ID_NSV_HIDE_COLUMN, pick, NSV_COL_VIDEO));
        EXPECT_FALSE(grid->IsColShown(NSV_COL_VIDEO - 1));
        grid->SetColSize(NSV_COL_DESCRIPTION - 1, 250);
        wxGridSizeEvent dragged(grid->GetId(), wxEVT_GRID_COL_SIZE, grid, NSV_COL_DESCRIPTION - 1);
        grid->GetEventHandler()->ProcessEvent(dragged);

        // A sheet stored on no server: a column hidden, then renamed; another removed.
        const int desk = lobby == 0 ? 1 : 0;
        NodeStatusPick audio;
        audio.column = NSV_COL_AUDIO;
        ASSERT_TRUE(tabs.GetView(desk)->RunCommand(ID_NSV_HIDE_COLUMN, audio, NSV_COL_AUDIO));
        panel->RenameTab(desk, "Desk");
        Click(panel, " Add New Tab ");
        const int gone = 3 - lobby - desk;
        const std::string goneName = tabs.GetTabName(gone);
        panel->Notebook().SetSelection(size_t(gone));
        Click(panel, "Remove Tab");
        ASSERT_TRUE(WaitLong([&] { return panel->Notebook().GetPageCount() == 3u; }));
        EXPECT_LT(tabs.FindTab(goneName), 0);
        ASSERT_TRUE(wxDoc.GetCore().IsModified());
        ASSERT_TRUE(wxDoc.GetCore().OnSaveDocument(saved));
        app.ExitInstance();
    }

    CCorvaneApp app;
    ASSERT_TRUE(app.InitInstance({saved}));
    ASSERT_EQ(app.GetDocuments().size(), 1u);
    CWxAdminDocument& wxDoc = *app.GetDocuments()[0];
    WxNodeStatusPanel* panel = OpenPanel(wxDoc);
    ASSERT_NE(panel, nullptr);
    CCoolTabWnd& tabs = panel->Tabs();
    ASSERT_GE(tabs.FindTab("Desk"), 0);
    ASSERT_GE(tabs.FindTab("Lobby"), 0);
    EXPECT_EQ(panel->Notebook().GetPageCount(), 3u);
    wxGrid* lobby = panel->GridAt(tabs.FindTab("Lobby"));
    wxGrid* desk = panel->GridAt(tabs.FindTab("Desk"));
    ASSERT_TRUE(lobby && desk);
    EXPECT_FALSE(lobby->IsColShown(NSV_COL_VIDEO - 1));
    EXPECT_TRUE(lobby->IsColShown(NSV_COL_AUDIO - 1));
    EXPECT_EQ(lobby->GetColSize(NSV_COL_DESCRIPTION - 1), 250);
    EXPECT_FALSE(desk->IsColShown(NSV_COL_AUDIO - 1));
    EXPECT_TRUE(desk->IsColShown(NSV_COL_VIDEO - 1));
    EXPECT_NE(desk->GetColSize(NSV_COL_DESCRIPTION - 1), 250);
    // The user's choices stay the user's: the hidden columns are in the sheets' lists.
    EXPECT_TRUE(tabs.GetView(tabs.FindTab("Lobby"))->IsUserSetColumn(NSV_COL_VIDEO));
    EXPECT_TRUE(tabs.GetView(tabs.FindTab("Desk"))->IsUserSetColumn(NSV_COL_AUDIO));
    EXPECT_FALSE(wxDoc.GetCore().IsModified());
    app.ExitInstance();
}

// The column header's menu on a sheet whose expand buttons' column hides itself (no node
// is in a call): every entry of its Show submenu has a text, and the toolkit builds the
// menu without an assertion.
TEST_F(NodeStatusWx, TheColumnHeadersMenuNamesEveryHiddenColumn)
{
    CCorvaneApp app;
    WxNodeStatusPanel* panel = StartWithPanel(app);
    ASSERT_NE(panel, nullptr);
    CNodeStatusView* sheet = nullptr;
    ASSERT_TRUE(WaitLong([&] {
        const int tab = panel->Tabs().FindTab("Lobby");
        sheet = tab >= 0 ? panel->Tabs().GetView(tab) : nullptr;
        return sheet && sheet->GetRowCount() >= 2;
    }));
    sheet->AutoHideColumns();
    ASSERT_TRUE(sheet->IsColumnHidden(NSV_COL_EXPAND));
    const ContextMenu menu = sheet->BuildContextMenu({{}, 0, NSV_COL_STATE}, NodeStatusMenuPlace::ColumnHeader);
    const ContextMenuItem* show = nullptr;
    for (const ContextMenuItem& item : menu)
        if (item.kind == ContextMenuItem::Kind::Popup)
            show = &item;
    ASSERT_NE(show, nullptr);
    for (const ContextMenuItem& entry : show->items) {
        if (entry.kind == ContextMenuItem::Kind::Command) {
            EXPECT_FALSE(entry.text.empty()) << entry.id;
        }
    }

    static std::vector<std::string> asserts;
    asserts.clear();
    wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond, const wxString& msg) {
        asserts.push_back((file + ":" + wxString::Format("%d ", line) + cond + " " + msg).ToStdString());
    });
    std::unique_ptr<wxMenu> built(MakeWxMenu(menu, [](uint32_t) { return true; }));
    wxSetDefaultAssertHandler();
    EXPECT_TRUE(asserts.empty()) << asserts.front();
    app.GetDocuments()[0]->GetCore().SetModifiedFlag(false);
    app.ExitInstance();
}

} // namespace

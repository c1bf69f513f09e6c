// The table views as real windows under Xvfb, logged in to the simulated kernel's demo
// network: each opens as a tab with the server's rows, an edit typed into a cell reaches
// the kernel and comes back as a push that redraws one row, a row deleted after the
// question disappears, the frame closes when the rights drop, and a layout look change
// reaches the other server's window.
#include "../../shell/DocTestSupport.h"
#include "../../ui/wx/WxTestSupport.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/ServerMsg.h"
#include "res/CommandIds.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "views/grid/wx/WxGridDialogs.h"
#include "views/grid/wx/WxGridView.h"
#include "views/tables/wx/WxTableViewFrame.h"
#include "views/wx/TableViewKinds.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/dcmemory.h>
#include <wx/weakref.h>

using namespace corvane::test;

namespace {

class TableViewWindows : public IsolatedTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWx());
        SetMessageBoxHost(&boxes);
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        kernel.KeepReceived(64, 16 << 20);
        doc.SetLinkServices({nullptr, &ui});
        for (int i = 0; i < 2; ++i) {
            CKernelData* s = doc.AddServer(std::make_unique<CKernelData>());
            KernelLoginResults login{"127.0.0.2", kernel.Port(), i == 0 ? "admin" : "monitor", {}, false};
            login.password.SetPlainText(i == 0 ? "admin" : "monitor");
            s->TakeLoginResults(login);
            ASSERT_TRUE(doc.StartServerLink(*s));
            servers.push_back(s);
        }
        ASSERT_TRUE(Wait([&] {
            for (CKernelData* s : servers)
                if (!s->GetCache() || s->IsInitialLoadPending() || !s->GetTable(tables::MitelPBX::kId))
                    return false;
            return true;
        }));
        main = new wxAuiMDIParentFrame(nullptr, wxID_ANY, "Corvane", wxDefaultPosition, wxSize(1000, 700));
        main->Show();
    }
    void TearDown() override
    {
        // The tabs go before their parent, as closing the main window does.
        for (wxWeakRef<WxTableViewFrame>& f : opened)
            if (f)
                f->Destroy();
        Wait([] { return false; }, 20);
        if (main)
            main->Destroy();
        Wait([] { return false; }, 50);
        SetMessageBoxHost(nullptr);
    }

    bool Wait(const std::function<bool()>& done, int ms = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            ui.Pump();
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            wxMilliSleep(2);
        }
    }

    WxTableViewFrame* Open(const std::string& name, int server = 0)
    {
        WxTableViewFrame* frame = CreateTableViewFrame(main, doc, *servers[size_t(server)], name);
        if (frame) {
            opened.emplace_back(frame);
            frame->Show();
            Wait([] { return false; }, 20);
        }
        return frame;
    }

    // The grid row (from 0) whose cell of the column shows the text; -1 when none.
    static int RowOf(wxGrid& grid, int col, const wxString& text)
    {
        for (int r = 0; r < grid.GetNumberRows(); ++r)
            if (grid.GetCellValue(r, col) == text)
                return r;
        return -1;
    }

    SimKernel kernel{8};
    ManualExecutor ui;
    CAdminDoc doc;
    std::vector<CKernelData*> servers;
    ScriptedMessageBox boxes;
    wxAuiMDIParentFrame* main = nullptr;
    std::vector<wxWeakRef<WxTableViewFrame>> opened;
};

TEST_F(TableViewWindows, EachServerViewOpensWithTheDemoRows)
{
    struct Case {
        std::string name;
        wxString title;
        int rows;
        wxString firstHeader;
        wxString someCell; // a text the grid shows
    } cases[] = {
        {"Login Status", "Login Status", 4, "Login Category", "room-1"}, // the demo's four requests
        {"LDAP Servers", "LDAP Servers", 4, "Server Type", "Directory"},
        {"BASTIA Servers", "Bastia Servers", 4, "Description", "Main traversal"}, // and the append row
        {"Mitel PBX", "Mitel PBX", 3, "PBX Name", "PBX North"},
        {"Sonara PBX", "Sonara", 3, "PBX Name", "PBX South"},
    };
    EXPECT_EQ(CreateTableViewFrame(main, doc, *servers[0], "No Such View"), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WxTableViewFrame* frame = Open(c.name);
        ASSERT_NE(frame, nullptr);
        wxGrid& grid = frame->Grid();
        EXPECT_TRUE(frame->GetTitle().EndsWith(" - " + c.title)) << frame->GetTitle();
        EXPECT_NE(frame->GetTitle().Find("(127.0.0.2)"), wxNOT_FOUND);
        EXPECT_EQ(grid.GetNumberRows(), c.rows);
        EXPECT_EQ(grid.GetColLabelValue(0), c.firstHeader);
        bool found = false;
        for (int col = 0; col < grid.GetNumberCols() && !found; ++col)
            found = RowOf(grid, col, c.someCell) >= 0;
        EXPECT_TRUE(found);
    }
    // The LDAP record of type 0 is there but not shown.
    WxTableViewFrame* ldap = Open("LDAP Servers");
    int shown = 0;
    for (int r = 0; r < ldap->Grid().GetNumberRows(); ++r)
        shown += ldap->Grid().IsRowShown(r) ? 1 : 0;
    EXPECT_EQ(shown, 3);
}

TEST_F(TableViewWindows, AnEditReachesTheKernelAndComesBackAsAPushRedrawingOneRow)
{
    WxTableViewFrame* frame = Open("Mitel PBX");
    WxGridView& grid = frame->Grid();
    const int nameCol = 0, portCol = 4;
    const int row = RowOf(grid, nameCol, "PBX South");
    ASSERT_GE(row, 0);
    grid.SetGridCursor(row, portCol);
    grid.SetCellValue(row, portCol, "4100");
    EXPECT_EQ(frame->View().GetRowMode(), RowMode::Edit);
    const int full = grid.FullRedraws(), rows = grid.RowRedraws();

    grid.SetGridCursor(row == 0 ? 1 : 0, nameCol); // leaving the row stores it
    ASSERT_TRUE(kernel.WaitForReceived(MSG_DB, 1, std::chrono::seconds(5)));
    ASSERT_TRUE(Wait([&] { return grid.GetCellValue(row, portCol) == "4100" && frame->View().GetRowMode() == RowMode::None; }));
    EXPECT_EQ(grid.FullRedraws(), full) << "no rebuild for one record";
    EXPECT_GT(grid.RowRedraws(), rows);
    kernel.WithDatabase([](CSimDatabase& db) {
        CBaseData* t = db.Tables().GetTable(tables::MitelPBX::kId);
        int32_t ports = 0;
        for (uint32_t i = 0; i < t->GetRowCount(); ++i)
            ports += simrow::GetInt(t->GetRow(i), tables::MitelPBX::Port) == 4100 ? 1 : 0;
        EXPECT_EQ(ports, 1);
    });

    // A change another console makes arrives as a push and redraws its row only.
    const int before = grid.FullRedraws();
    CBaseData* cached = servers[0]->GetTable(tables::MitelPBX::kId);
    CDataSet change;
    CBaseData* out = change.AddTableSchema(*cached);
    const uint32_t index = uint32_t(frame->View().GetRecordIndex(row + 1));
    out->AddRow(cached->GetRow(index), cached->GetKeyRow(index));
    simrow::PutText(out->GetRow(0), tables::MitelPBX::Name, "PBX South West");
    ASSERT_TRUE(kernel.ApplyChange(change, DB_UPDATE));
    ASSERT_TRUE(Wait([&] { return grid.GetCellValue(row, nameCol) == "PBX South West"; }));
    EXPECT_EQ(grid.FullRedraws(), before);
}

// Every editable cell's editor opens and closes again as a second click and the next click
// open and close it (the grid asks the cell's attribute for the editor each time), and a
// window closed while a cell is being edited takes the editor with it.
TEST_F(TableViewWindows, CellEditorsOpenAndCloseAgainAndGoWithTheirWindow)
{
    for (const char* name : {"Login Status", "Mitel PBX"}) {
        SCOPED_TRACE(name);
        WxTableViewFrame* frame = Open(name);
        ASSERT_NE(frame, nullptr);
        wxGrid& grid = frame->Grid();
        int edited = 0;
        for (int row = 0; row < grid.GetNumberRows(); ++row)
            for (int col = 0; col < grid.GetNumberCols(); ++col) {
                grid.SetGridCursor(row, col);
                if (!grid.CanEnableCellControl())
                    continue;
                // A check box cell toggles on a click and opens no editor.
                wxGridCellRenderer* renderer = grid.GetCellRenderer(row, col);
                const bool checkBox = dynamic_cast<wxGridCellBoolRenderer*>(renderer) != nullptr;
                renderer->DecRef();
                if (checkBox)
                    continue;
                for (int again = 0; again < 2; ++again) {
                    grid.EnableCellEditControl();
                    ASSERT_TRUE(grid.IsCellEditControlShown()) << row << "," << col;
                    // The grid paints the other cells meanwhile, asking for their attributes.
                    grid.ForceRefresh();
                    grid.Update();
                    grid.GetCellBackgroundColour(row == 0 ? 1 : 0, col == 0 ? 1 : 0);
                    grid.DisableCellEditControl();
                    EXPECT_FALSE(grid.IsCellEditControlShown());
                }
                ++edited;
            }
        EXPECT_GT(edited, 0) << "no cell of the view can be edited";
        // F2 on the last editable cell, then the window goes.
        grid.EnableCellEditControl();
        wxWeakRef<WxTableViewFrame> gone(frame);
        frame->Destroy();
        ASSERT_TRUE(Wait([&] { return !gone; }));
    }
}

TEST_F(TableViewWindows, ARowDeletedAfterTheQuestionDisappears)
{
    WxTableViewFrame* frame = Open("Mitel PBX");
    WxGridView& grid = frame->Grid();
    const int records = frame->View().GetRecordRowCount();
    const int row = RowOf(grid, 0, "PBX North");
    ASSERT_GE(row, 0);
    grid.SelectRow(row);
    ASSERT_TRUE(frame->View().WholeRowsSelected());
    boxes.Answer(IDYES);
    wxKeyEvent del(wxEVT_KEY_DOWN);
    del.m_keyCode = WXK_DELETE;
    del.SetEventObject(&grid);
    grid.GetEventHandler()->ProcessEvent(del);
    ASSERT_EQ(boxes.shown.size(), 1u);
    ASSERT_TRUE(Wait([&] { return RowOf(grid, 0, "PBX North") < 0; }));
    EXPECT_EQ(frame->View().GetRecordRowCount(), records - 1);
    EXPECT_EQ(grid.GetNumberRows(), frame->View().GetRowCount());
    EXPECT_EQ(kernel.ReceivedCount(MSG_DB), 1u);
}

TEST_F(TableViewWindows, LookChangesReachTheOtherServersWindowAndUndoThroughTheProcessor)
{
    WxTableViewFrame* mine = Open("Mitel PBX", 0);
    WxTableViewFrame* theirs = Open("Mitel PBX", 1);
    const int width = theirs->Grid().GetColSize(1);
    EXPECT_TRUE(mine->Grid().RunGridCommand(ID_ZOOM_IN));
    ASSERT_TRUE(Wait([&] { return theirs->Grid().GetColSize(1) == width * 110 / 100; }));
    EXPECT_EQ(theirs->View().GetZoom(), 110);
    EXPECT_TRUE(mine->Grid().RunGridCommand(ID_ZOOM_100));

    // A column dragged wider in one window.
    mine->Grid().SetColSize(1, width + 30);
    wxGridSizeEvent drag(mine->Grid().GetId(), wxEVT_GRID_COL_SIZE, &mine->Grid(), 1);
    mine->Grid().GetEventHandler()->ProcessEvent(drag);
    ASSERT_TRUE(Wait([&] { return theirs->Grid().GetColSize(1) == width + 30; }));

    // The styles dialog's choice reaches both.
    auto* dialog = new WxGridStylesDialog(mine, mine->View().GetParam()->styles);
    dialog->SelectStyle(0);
    dialog->Background()->SetColour(wxColour(0x12, 0x34, 0x56));
    mine->View().ApplyStyles(dialog->Styles());
    dialog->Destroy();
    wxGridCellAttr* attr = theirs->Grid().GetTable()->GetAttr(0, 0, wxGridCellAttr::Any);
    EXPECT_EQ(attr->GetBackgroundColour(), wxColour(0x12, 0x34, 0x56)) << "the standard style";
    attr->DecRef();

    wxCommandProcessor& commands = theirs->Grid().CommandProcessor();
    ASSERT_TRUE(commands.CanUndo());
    commands.Undo(); // the styles
    commands.Undo(); // the width
    EXPECT_TRUE(Wait([&] { return mine->Grid().GetColSize(1) == width && theirs->Grid().GetColSize(1) == width; }));
    EXPECT_TRUE(commands.CanRedo());
    EXPECT_TRUE(mine->Grid().RunGridCommand(ID_EDIT_REDO));
    EXPECT_TRUE(Wait([&] { return theirs->Grid().GetColSize(1) == width + 30; }));

    // The display settings: grid lines off in both windows.
    auto* display = new WxGridDisplayDialog(mine, mine->View().GetParam()->properties);
    ASSERT_TRUE(display->Box(0)->GetValue());
    display->Box(0)->SetValue(false);
    mine->View().ApplyProperties(display->Properties());
    display->Destroy();
    EXPECT_FALSE(theirs->Grid().GridLinesEnabled());
    EXPECT_FALSE(mine->Grid().GridLinesEnabled());

    // Find goes on into the next column and moves the window's cursor.
    mine->Grid().SetGridCursor(0, 0);
    ASSERT_TRUE(mine->View().FindText("127.0.5", {}));
    EXPECT_EQ(mine->Grid().GetGridCursorCol(), 1);
}

TEST_F(TableViewWindows, PrintingPagesTheVisibleRowsWithTheServerInTheHeader)
{
    WxTableViewFrame* frame = Open("Login Status");
    WxGridPrintout printout(frame->View(), "Login Status");
    wxBitmap page(600, 160);
    wxMemoryDC dc(page);
    printout.SetDC(&dc);
    printout.OnPreparePrinting();
    size_t printed = 0;
    for (const auto& p : printout.Pages())
        printed += p.size();
    EXPECT_EQ(printed, 4u); // the demo's four login requests
    EXPECT_GT(printout.Pages().size(), 1u) << "a low page holds fewer rows";
    for (int p = 1; p <= int(printout.Pages().size()); ++p)
        EXPECT_TRUE(printout.OnPrintPage(p));
    const auto& header = frame->View().GetParam()->properties.print.header;
    if (!header.empty()) {
        EXPECT_NE(header[0][1].find("127.0.0.2"), std::string::npos);
    }
}

TEST_F(TableViewWindows, TheFrameClosesWhenTheAdministratorsRightsDrop)
{
    wxWeakRef<WxTableViewFrame> frame = Open("LDAP Servers");
    CBaseData* admins = servers[0]->GetTable(tables::Admin::kId);
    CDataSet change;
    CBaseData* out = change.AddTableSchema(*admins);
    for (uint32_t r = 0; r < admins->GetRowCount(); ++r)
        if (simrow::GetText(admins->GetRow(r), tables::Admin::AdminName) == "admin")
            out->AddRow(admins->GetRow(r), admins->GetKeyRow(r));
    ASSERT_EQ(out->GetRowCount(), 1u);
    simrow::PutInt(out->GetRow(0), tables::Admin::AdminLevel, 1);
    ASSERT_TRUE(kernel.ApplyChange(change, DB_UPDATE));
    EXPECT_TRUE(Wait([&] { return !frame; }));
}

} // namespace

#include "views/nodestatus/wx/WxNodeStatusPanel.h"

#include "document/AdminDoc.h"
#include "document/wx/ChildFrames.h"
#include "document/wx/DocTemplates.h"
#include "mainview/commands/TransferFlags.h"
#include "mainview/wx/ContextMenuWx.h"
#include "mainview/wx/NodeClipboard.h"
#include "res/CommandIds.h"
#include "res/StringIds.h"
#include "ui/wx/WxText.h"
#include "views/nodestatus/NodeStatusView.h"
#include "views/nodestatus/ShowHideCols.h"
#include "views/nodestatus/wx/StaticImageRenderer.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <array>

namespace {

const struct {
    uint32_t id;
    const char* label;
    const char* tip;
} kButtons[] = {
    {ID_NSV_ADD_TAB, "+", " Add New Tab "},
    {ID_NSV_REMOVE_TAB, "x", "Remove Tab"},
    {ID_NSV_MOVE_TAB_RIGHT, ">", "Move Tab Right"},
    {ID_NSV_MOVE_TAB_LEFT, "<", "Move Tab Left"},
};

// wx ids of the buttons: the system's numbers are above what wx takes.
int ButtonId(size_t i)
{
    return wxID_HIGHEST + 1 + int(i);
}

// The cell styles of a sheet, from the sheet's own look of each cell: nothing is stored
// per cell. The few looks a sheet has are made once and shared by every cell.
class SheetAttrProvider : public wxGridCellAttrProvider {
public:
    explicit SheetAttrProvider(CNodeStatusView& view)
        : m_view(view), m_rowHeader(NodeStatusImageLists()), m_renderer(new StaticImageRenderer(NodeStatusImageLists()))
    {
    }
    ~SheetAttrProvider() override
    {
        for (wxGridCellAttr* attr : m_attrs)
            if (attr)
                attr->DecRef();
        m_renderer->DecRef();
    }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) const override
    {
        // The shared looks are only read; a caller that asks for one cell's own attribute,
        // to change it, gets none.
        if (kind != wxGridCellAttr::Any)
            return nullptr;
        const NodeStatusCellLook look = m_view.GetCellLook(row, col + 1);
        wxGridCellAttr*& attr = m_attrs[size_t((look.image ? 6 : 0) + (look.bold ? 3 : 0) + look.span)];
        if (!attr)
            attr = MakeAttr(look);
        attr->IncRef();
        return attr;
    }
    const wxGridRowHeaderRenderer& GetRowHeaderRenderer(int) override { return m_rowHeader; }

private:
    wxGridCellAttr* MakeAttr(const NodeStatusCellLook& look) const
    {
        auto* attr = new wxGridCellAttr;
        attr->SetReadOnly();
        if (look.image) {
            m_renderer->IncRef();
            attr->SetRenderer(m_renderer);
        } else {
            // Texts cut by the cell's width end in dots.
            attr->SetFitMode(wxGridFitMode::Ellipsize());
        }
        if (look.bold)
            attr->SetFont(wxNORMAL_FONT->Bold());
        if (look.span == 2)
            attr->SetSize(1, 2);
        else if (look.span == 0)
            attr->SetSize(0, -1); // covered by the cell to its left
        return attr;
    }

    CNodeStatusView& m_view;
    StaticImageRowHeader m_rowHeader;
    StaticImageRenderer* m_renderer;
    mutable std::array<wxGridCellAttr*, 12> m_attrs{};
};

// Grid column c shows the column id c + 1; the node picture is drawn in the row header.
class SheetTable : public wxGridTableBase {
public:
    explicit SheetTable(CNodeStatusView& view) : m_view(view) { SetAttrProvider(new SheetAttrProvider(view)); }
    int GetNumberRows() override { return m_view.GetRowCount(); }
    int GetNumberCols() override { return kNsvLastGridColumn; }
    wxString GetValue(int row, int col) override { return FromAnsi(m_view.GetCellText(row, col + 1, true)); }
    void SetValue(int, int, const wxString&) override {}
    wxString GetColLabelValue(int col) override { return GetNodeStatusColumnTitle(col + 1); }
    wxString GetRowLabelValue(int row) override { return FromAnsi(m_view.GetCellText(row, NSV_COL_IMAGE)); }

private:
    CNodeStatusView& m_view;
};

// Nodes dragged from the main view's tree. The drag object holds only the transfer flags
// under the console's private format; the sheet takes the nodes from the current drag.
class SheetDropTarget : public wxDropTarget {
public:
    explicit SheetDropTarget(CNodeStatusView& view)
        : wxDropTarget(new wxCustomDataObject(PrivateNodeFormat(view.GetDocument()))), m_view(view)
    {
    }
    wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override
    {
        // The flags are fetched only on the drop: any drag of this console's format may
        // carry nodes, and the current drag says whether it does.
        return m_view.CanDropNodes(TRANSFER_NODE_SET) ? wxDragCopy : wxDragNone;
    }
    wxDragResult OnData(wxCoord, wxCoord, wxDragResult) override
    {
        // Outside a toolkit drag there is nothing to fetch and the object keeps what it
        // was given; it is emptied after every drop so no flags outlive their drag.
        GetData();
        auto* object = static_cast<wxCustomDataObject*>(GetDataObject());
        const std::optional<uint32_t> flags =
            DecodeClipboardFlags(static_cast<const uint8_t*>(object->GetData()), object->GetSize());
        object->Free();
        return m_view.DropNodes(flags) ? wxDragCopy : wxDragNone;
    }

private:
    CNodeStatusView& m_view;
};

// The system clipboard as the sheets use it: a Copy puts the copied cells' texts beside
// the console's private flags.
class WxSheetClipboard : public SheetClipboard {
public:
    explicit WxSheetClipboard(CAdminDoc& doc) : m_doc(doc), m_clipboard(&doc) {}
    bool Open() override { return m_clipboard.Open(); }
    void Close() override { m_clipboard.Close(); }
    bool SetFlags(uint32_t flags) override { return m_clipboard.SetFlags(flags); }
    std::optional<uint32_t> GetFlags() override { return m_clipboard.GetFlags(); }
    bool SetFlagsAndText(uint32_t flags, const std::string& text) override
    {
        if (text.empty())
            return SetFlags(flags);
        auto* both = new wxDataObjectComposite;
        both->Add(NewFlagsObject(m_doc, flags), true);
        both->Add(new wxTextDataObject(FromAnsi(text)));
        wxTheClipboard->Clear();
        return wxTheClipboard->SetData(both);
    }

private:
    CAdminDoc& m_doc;
    WxNodeClipboard m_clipboard;
};

// One sheet: the grid and what the model asks of it.
class SheetGrid : public wxGrid, public NodeStatusGrid {
public:
    SheetGrid(wxWindow* parent, CNodeStatusView& view) : wxGrid(parent, wxID_ANY), m_view(view)
    {
        m_rows = view.GetRowCount();
        SetTable(new SheetTable(view), true, wxGridSelectRows);
        // The row header: the node picture, and the row's own menu.
        SetRowLabelSize(StaticImageRenderer::ImageSize(*this) + FromDIP(6));
        EnableEditing(false);
        EnableDragRowSize(false);
        SetName("nodeStatusGrid");
        view.SetGrid(this);
        // The sheet's layout: its widths and the columns it hides. A column is never
        // narrower than its header's text in the header's font.
        BeginBatch();
        wxClientDC measure(this);
        measure.SetFont(GetLabelFont());
        for (int column = 1; column <= kNsvLastGridColumn; ++column) {
            const int header = measure.GetTextExtent(GetColLabelValue(column - 1)).x + FromDIP(12);
            if (const int32_t width = view.GetColumnWidth(column); width > 0)
                SetColSize(column - 1, std::max(FromDIP(width), header));
            if (view.IsColumnHidden(column))
                HideCol(column - 1);
        }
        EndBatch();
        view.AutoHideColumns();
        Bind(wxEVT_GRID_COL_SIZE, [this](wxGridSizeEvent& e) {
            e.Skip();
            const int col = e.GetRowOrCol();
            if (col >= 0 && IsColShown(col))
                m_view.SetColumnWidth(col + 1, ToDIP(GetColSize(col)));
        });
        GetGridWindow()->SetDropTarget(new SheetDropTarget(view));
        Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent& e) {
            if (!IsInSelection(e.GetRow(), e.GetCol())) {
                SetGridCursor(e.GetRow(), e.GetCol());
                SelectRow(e.GetRow());
            }
            ShowMenu(NodeStatusMenuPlace::Cell, -1);
        });
        // A click on a row or column header selects for the sheet's keys (Del, Ctrl+X...):
        // the headers take no focus themselves, so the grid takes it.
        for (wxWindow* header : {GetGridRowLabelWindow(), GetGridColLabelWindow()})
            header->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
                GetGridWindow()->SetFocus();
                e.Skip();
            });
        Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, [this](wxGridEvent& e) {
            if (e.GetRow() < 0 && e.GetCol() >= 0) {
                ShowMenu(NodeStatusMenuPlace::ColumnHeader, e.GetCol() + 1);
            } else if (e.GetRow() >= 0 && e.GetCol() < 0) {
                if (!IsInSelection(e.GetRow(), 0))
                    SelectRow(e.GetRow());
                ShowMenu(NodeStatusMenuPlace::RowHeader, -1);
            }
        });
        // The menu key: the menu of the current cell (a right click has its own events).
        GetGridWindow()->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
            if (e.GetPosition() == wxDefaultPosition)
                ShowMenu(NodeStatusMenuPlace::Cell, -1);
        });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            uint32_t id = 0;
            if (e.GetModifiers() == wxMOD_CONTROL) {
                switch (e.GetKeyCode()) {
                case 'C': id = ID_EDIT_COPY; break;
                case 'X': id = ID_EDIT_CUT; break;
                case 'V': id = ID_EDIT_PASTE; break;
                default: break;
                }
            } else if (e.GetModifiers() == wxMOD_NONE && e.GetKeyCode() == WXK_DELETE) {
                id = ID_DELETE_RECORDS;
            }
            if (id == 0)
                e.Skip();
            else
                m_view.RunCommand(id, Pick());
        });
        Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& e) {
            if (e.GetCol() + 1 == NSV_COL_EXPAND)
                m_view.OnClickExpand(e.GetRow(), NSV_COL_EXPAND);
            else
                e.Skip();
        });
        // The expand buttons are buttons: never the current cell, never resized.
        DisableColResize(NSV_COL_EXPAND - 1);
        Bind(wxEVT_GRID_SELECT_CELL, [](wxGridEvent& e) {
            if (e.GetCol() + 1 == NSV_COL_EXPAND)
                e.Veto();
            else
                e.Skip();
        });
        KeepCursorOffExpand();
        Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
            const int key = e.GetKeyCode();
            if (key == '+' || key == '-')
                m_view.OnExpandKey(GetGridCursorRow(), char(key), 1);
            else
                e.Skip();
        });
    }
    ~SheetGrid() override { m_view.SetGrid(nullptr); }

    // The selected blocks (whole rows as rows) and the current cell, in column ids.
    NodeStatusPick Pick() const
    {
        NodeStatusPick pick;
        for (const wxGridBlockCoords& block : GetSelectedBlocks()) {
            const bool rows = block.GetLeftCol() == 0 && block.GetRightCol() >= GetNumberCols() - 1;
            pick.ranges.push_back({rows ? NodeStatusRange::Rows : NodeStatusRange::Cells, block.GetTopRow(),
                                   block.GetLeftCol() + 1, block.GetBottomRow(), block.GetRightCol() + 1});
        }
        pick.row = std::max(0, GetGridCursorRow());
        pick.column = std::max(0, GetGridCursorCol()) + 1;
        return pick;
    }
    void ShowMenu(NodeStatusMenuPlace place, int column)
    {
        const NodeStatusPick pick = Pick();
        const ContextMenu menu = m_view.BuildContextMenu(pick, place);
        const uint32_t chosen =
            TrackContextMenu(this, menu, [this, &pick](uint32_t id) { return m_view.IsCommandEnabled(id, pick); });
        if (chosen != 0)
            m_view.RunCommand(chosen, pick, column);
    }

    void RedrawCells(int32_t row, const std::vector<int>& columns) override
    {
        for (int column : columns)
            if (column >= 1 && column <= kNsvLastGridColumn)
                RefreshBlock(row, column - 1, row, column - 1);
    }
    void RedrawGrid() override
    {
        const int rows = m_view.GetRowCount();
        if (rows > m_rows) {
            wxGridTableMessage added(GetTable(), wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - m_rows);
            ProcessTableMessage(added);
        } else if (rows < m_rows) {
            wxGridTableMessage gone(GetTable(), wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, m_rows - rows);
            ProcessTableMessage(gone);
        }
        m_rows = rows;
        KeepCursorOffExpand();
        ForceRefresh();
    }
    void ColumnShown(int column, bool shown) override
    {
        if (column < 1)
            return;
        if (shown)
            ShowCol(column - 1);
        else
            HideCol(column - 1);
    }
    void RowsRemoved(int32_t first, int32_t count) override
    {
        if (count <= 0 || first + count > m_rows)
            return;
        wxGridTableMessage gone(GetTable(), wxGRIDTABLE_NOTIFY_ROWS_DELETED, first, count);
        ProcessTableMessage(gone);
        m_rows -= count;
        KeepCursorOffExpand();
    }

private:
    // The grid puts its cursor on the first cell by itself when rows come; that cell is an
    // expand button, so the cursor goes to the row's description.
    void KeepCursorOffExpand()
    {
        if (GetGridCursorCol() + 1 == NSV_COL_EXPAND && GetGridCursorRow() >= 0)
            SetGridCursor(GetGridCursorRow(), NSV_COL_DESCRIPTION - 1);
    }

    CNodeStatusView& m_view;
    int m_rows = 0;
};

} // namespace

WxNodeStatusPanel::WxNodeStatusPanel(wxWindow* parent, CAdminDoc& doc) : wxPanel(parent, wxID_ANY)
{
    SetName("nodeStatusPanel");
    m_book = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_BOTTOM);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        auto* button = new wxButton(this, ButtonId(i), kButtons[i].label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        button->SetToolTip(kButtons[i].tip);
        button->SetName(kButtons[i].tip);
        buttons->Add(button, 0, wxALL, 1);
        Bind(wxEVT_BUTTON, &WxNodeStatusPanel::OnButton, this, ButtonId(i));
        Bind(wxEVT_UPDATE_UI, &WxNodeStatusPanel::OnUpdateButton, this, ButtonId(i));
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_book, 1, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND);
    SetSizer(sizer);
    m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &WxNodeStatusPanel::OnPageChanged, this);
    m_book->Bind(wxEVT_LEFT_DCLICK, &WxNodeStatusPanel::OnTabDoubleClick, this);
    m_tabs = std::make_unique<CCoolTabWnd>(doc);
    m_clipboard = std::make_unique<WxSheetClipboard>(doc);
    m_tabs->SetClipboard(m_clipboard.get());
    m_tabs->SetObserver(this);
    m_tabs->Create({});
}

WxNodeStatusPanel::~WxNodeStatusPanel()
{
    *m_alive = false;
    m_tabs->SetObserver(nullptr);
    // The grids read the sheets: they go first.
    m_syncing = true;
    m_book->DeleteAllPages();
    m_tabs.reset();
}

wxGrid* WxNodeStatusPanel::GridAt(int tab) const
{
    return tab >= 0 && size_t(tab) < m_book->GetPageCount() ? dynamic_cast<wxGrid*>(m_book->GetPage(size_t(tab)))
                                                            : nullptr;
}

void WxNodeStatusPanel::TabAdded(int index, CNodeStatusView& view)
{
    m_syncing = true;
    m_book->InsertPage(size_t(index), new SheetGrid(m_book, view), FromAnsi(m_tabs->GetTabName(index)), false);
    m_syncing = false;
}

void WxNodeStatusPanel::TabRemoved(int index, CNodeStatusView&)
{
    m_syncing = true;
    m_book->DeletePage(size_t(index));
    m_syncing = false;
}

void WxNodeStatusPanel::TabRenamed(int index, const std::string& name)
{
    if (index >= 0 && size_t(index) < m_book->GetPageCount())
        m_book->SetPageText(size_t(index), FromAnsi(name));
}

void WxNodeStatusPanel::TabMoved(int from, int to)
{
    m_syncing = true;
    wxWindow* page = m_book->GetPage(size_t(from));
    const wxString text = m_book->GetPageText(size_t(from));
    m_book->RemovePage(size_t(from));
    m_book->InsertPage(size_t(to), page, text, true);
    m_syncing = false;
}

void WxNodeStatusPanel::TabActivated(int index)
{
    m_syncing = true;
    if (index >= 0 && size_t(index) < m_book->GetPageCount())
        m_book->SetSelection(size_t(index));
    m_syncing = false;
}

void WxNodeStatusPanel::QueuePosted()
{
    std::weak_ptr<bool> alive = m_alive;
    CallAfter([this, alive] {
        if (!alive.expired() && *alive.lock())
            m_tabs->ProcessQueue();
    });
}

void WxNodeStatusPanel::OnButton(wxCommandEvent& event)
{
    const size_t i = size_t(event.GetId() - ButtonId(0));
    if (i < std::size(kButtons))
        m_tabs->RunButton(kButtons[i].id);
}

void WxNodeStatusPanel::OnUpdateButton(wxUpdateUIEvent& event)
{
    const size_t i = size_t(event.GetId() - ButtonId(0));
    if (i < std::size(kButtons))
        event.Enable(m_tabs->CanRunButton(kButtons[i].id));
}

void WxNodeStatusPanel::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    if (!m_syncing && event.GetSelection() >= 0)
        m_tabs->ActivateTab(event.GetSelection());
}

void WxNodeStatusPanel::RenameTab(int tab, const wxString& name)
{
    std::string text;
    if (CNodeStatusView* view = m_tabs->GetView(tab); view && ToAnsi(name, text))
        view->OnTabRenamed(text);
}

bool WxNodeStatusPanel::UpdateSheetCommand(uint32_t id, bool& enabled)
{
    CNodeStatusView* view = m_tabs->GetActiveView();
    auto* grid = dynamic_cast<SheetGrid*>(GridAt(m_tabs->GetActiveTab()));
    if (!view || !grid || !CNodeStatusView::CarriesCommand(id))
        return false;
    enabled = view->IsCommandEnabled(id, grid->Pick());
    return true;
}

bool WxNodeStatusPanel::RunSheetCommand(uint32_t id)
{
    CNodeStatusView* view = m_tabs->GetActiveView();
    auto* grid = dynamic_cast<SheetGrid*>(GridAt(m_tabs->GetActiveTab()));
    if (!view || !grid || !CNodeStatusView::CarriesCommand(id))
        return false;
    view->RunCommand(id, grid->Pick());
    return true;
}

void WxNodeStatusPanel::OnTabDoubleClick(wxMouseEvent& event)
{
    const int tab = m_book->HitTest(event.GetPosition());
    if (tab == wxNOT_FOUND) {
        event.Skip();
        return;
    }
    wxTextEntryDialog ask(this, "Tab name:", "Rename Tab", m_book->GetPageText(size_t(tab)));
    if (ask.ShowModal() == wxID_OK)
        RenameTab(tab, ask.GetValue());
}

bool CNodeStatusWindow::OnCreate(wxDocument* doc, long)
{
    auto* manager = dynamic_cast<CAdminDocManager*>(doc->GetDocumentManager());
    auto* adminDoc = dynamic_cast<CWxAdminDocument*>(doc);
    wxAuiMDIParentFrame* parent = manager ? manager->GetParentFrame() : nullptr;
    if (!parent || !adminDoc)
        return false;
    auto* frame = new CBaseChildFrame(doc, this, parent, IDS_NODE_STATUS_SUFFIX);
    m_panel = new WxNodeStatusPanel(frame, adminDoc->GetCore());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND);
    frame->SetSizer(sizer);
    SetFrame(frame);
    frame->UpdateTitle();
    frame->Show(true);
    Activate(true);
    return true;
}

void CNodeStatusWindow::OnChangeFilename()
{
    if (auto* frame = dynamic_cast<CBaseChildFrame*>(GetFrame()))
        frame->UpdateTitle();
}

bool CNodeStatusWindow::OnClose(bool deleteWindow)
{
    // The sheets stop hearing the document before the frame goes.
    if (m_panel) {
        m_panel->Destroy();
        m_panel = nullptr;
    }
    return CWxAdminView::OnClose(deleteWindow);
}

bool CNodeStatusWindow::OnUpdateCommand(uint32_t id, CommandState& state)
{
    bool enabled = false;
    if (!m_panel || !m_panel->UpdateSheetCommand(id, enabled))
        return false;
    state = CommandState{enabled, false};
    return true;
}

bool CNodeStatusWindow::OnCommand(uint32_t id)
{
    return m_panel && m_panel->RunSheetCommand(id);
}

void RegisterNodeStatusWindow()
{
    SetViewMaker("Node Status", []() -> CWxAdminView* { return new CNodeStatusWindow; });
}

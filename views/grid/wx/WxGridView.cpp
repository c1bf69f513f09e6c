/*
 * Mirrors a headless grid view in a wxGrid. Drawing pulls data: the grid asks VirtualTable for
 * counts, texts and attributes, and the table forwards each question to the view with row and
 * column shifted by one. Changes flow the other way: the view calls the observer methods, which
 * bring the widget's counts, sizes, cursor and selection in line and repaint. User events are
 * translated into view operations, and m_moving and m_selecting stop the two directions from
 * answering each other. m_rows and m_cols hold the counts the widget was last told, so
 * SyncRowCount must run before code that loops up to them after a change. Commands pass through
 * RunGridCommand, which checks that they are enabled first.
 */
#include "views/grid/wx/WxGridView.h"

#include "res/CommandIds.h"
#include "ui/GridControls.h"
#include "ui/wx/WxIcons.h"
#include "ui/wx/WxText.h"
#include "views/grid/wx/WxGridDialogs.h"

#include <wx/dcclient.h>
#include <wx/fdrepdlg.h>
#include <wx/settings.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

// A cell whose text follows a picture (an event's severity): the picture at the cell's
// left, the text beside it as any text cell draws it.
class IconTextRenderer : public wxGridCellStringRenderer {
public:
    // GetAttr creates this renderer only for a nonzero icon, so Draw needs no case for a missing
    // picture.
    explicit IconTextRenderer(uint32_t icon) : m_icon(icon) {}

    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override
    {
        // Sizes are in device-independent pixels. At normal scaling the picture's strip is 16 + 2
        // * 2 = 20 pixels wide, so a 200 pixel cell leaves 180 for the text. A cell only 15 wide
        // gives the whole width to the strip and draws no text.
        const int size = grid.FromDIP(16), gap = grid.FromDIP(2);
        const int width = std::min(rect.width, size + 2 * gap);
        // The base renderer only paints the background, selected or not, under the strip; the
        // string renderer below paints its own part.
        wxGridCellRenderer::Draw(grid, attr, dc, wxRect(rect.x, rect.y, width, rect.height), row, col, isSelected);
        if (rect.height > 1 && width > 1) {
            // Clipping keeps the picture inside a cell that is narrower or lower than it. The
            // clipper ends with this block, so the text drawn afterwards is not cut to the strip.
            wxDCClipper clip(dc, wxRect(rect.x, rect.y, width, rect.height));
            dc.DrawBitmap(SharedIconBitmap(m_icon, size), rect.x + gap, rect.y + (rect.height - size) / 2, true);
        }
        if (rect.width > width)
            wxGridCellStringRenderer::Draw(grid, attr, dc, wxRect(rect.x + width, rect.y, rect.width - width, rect.height),
                                           row, col, isSelected);
    }
    // Adds the same strip that Draw takes off the text: 16 for the picture and 4 for its two gaps,
    // so a text 60 wide asks for 80. The height is at least the picture's.
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override
    {
        const wxSize text = wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
        const int size = grid.FromDIP(16);
        return wxSize(text.x + size + grid.FromDIP(4), std::max(text.y, size));
    }
    wxGridCellRenderer* Clone() const override { return new IconTextRenderer(m_icon); }

private:
    uint32_t m_icon;
};

// The grid kit's row and column 0 are headers; wxGrid counts data from 0.
class VirtualTable : public wxGridTableBase {
public:
    explicit VirtualTable(WxGridView& window) : m_window(window) {}
    // Gives back the cache's own reference to each editor. An editor that an attribute still holds
    // lives on until that attribute lets go of it.
    ~VirtualTable() override
    {
        for (auto& [key, editor] : m_editors)
            editor->DecRef();
    }

    int GetNumberRows() override { return m_window.View().GetRowCount(); }
    int GetNumberCols() override { return m_window.View().GetColCount(); }
    wxString GetValue(int row, int col) override
    {
        // The shift by one skips the view's header row and column: the widget's cell (0, 0) is the
        // view's cell (1, 1).
        return FromAnsi(m_window.View().GetCellText(row + 1, col + 1));
    }
    // The grid calls this with the text of a finished edit. Without a table view, or when the text
    // cannot be converted, nothing reaches StoreCell.
    void SetValue(int row, int col, const wxString& value) override
    {
        CBaseTableView* table = m_window.TableView();
        std::string text;
        if (!table)
            return;
        if (!ToAnsi(value, text)) {
            m_window.ShowWarning("The text holds a character that cannot be stored.");
            return;
        }
        table->StoreCell(row + 1, col + 1, text);
    }
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
    wxString GetColLabelValue(int col) override
    {
        // GetColumn can return null, which gives an empty label.
        const CGridColumn* c = m_window.View().GetColumn(col + 1);
        return c ? FromAnsi(c->title) : wxString();
    }
    wxString GetRowLabelValue(int row) override { return wxString::Format("%d", row + 1); }
    bool CanHaveAttributes() override { return true; }

    // Builds a fresh attribute from the view's current style at each call, so a style change needs
    // only a repaint. The caller owns the returned reference. Parts the style leaves unset are not
    // set here either, and the grid's defaults fill them in, except the alignment, which falls
    // back to left and vertically centred.
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
    {
        CBaseGridView& view = m_window.View();
        const CGridStyle style = view.GetCellStyle(row + 1, col + 1);
        auto* attr = new wxGridCellAttr;
        if (style.interior)
            attr->SetBackgroundColour(GridColour(*style.interior));
        if (style.textColour)
            attr->SetTextColour(GridColour(*style.textColour));
        if (style.font)
            attr->SetFont(GridFont(*style.font, view.GetZoom()));
        const int h = !style.hAlign                         ? wxALIGN_LEFT
                      : *style.hAlign == GridHAlign::Center ? wxALIGN_CENTRE
                      : *style.hAlign == GridHAlign::Right  ? wxALIGN_RIGHT
                                                            : wxALIGN_LEFT;
        const int v = !style.vAlign                         ? wxALIGN_CENTRE
                      : *style.vAlign == GridVAlign::Top    ? wxALIGN_TOP
                      : *style.vAlign == GridVAlign::Bottom ? wxALIGN_BOTTOM
                                                            : wxALIGN_CENTRE;
        attr->SetAlignment(h, v);
        // An icon wins over wrapping: a cell with both is drawn by IconTextRenderer and its text
        // is not wrapped.
        if (const uint32_t icon = view.GetCellIcon(row + 1, col + 1))
            attr->SetRenderer(new IconTextRenderer(icon));
        else if (style.wrapText.value_or(false))
            attr->SetRenderer(new wxGridCellAutoWrapStringRenderer);
        CBaseTableView* table = m_window.TableView();
        const bool editable = table && table->CanEditCell(row + 1, col + 1);
        attr->SetReadOnly(!editable);
        // Must come after the icon, wrap and alignment choices, because a later SetRenderer or
        // SetAlignment replaces the earlier one. The test does not ask for editable, so a
        // read-only tick is drawn as a box too.
        if (table && table->CellRules(row + 1, col + 1).GetKind() == CGridCellRules::Kind::CheckBox) {
            // Values "1" and "0"; a click toggles it (OnCellClick), no editor opens.
            attr->SetRenderer(new wxGridCellBoolRenderer);
            attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        } else if (editable) {
            const CGridCellRules rules = table->CellRules(row + 1, col + 1);
            if (rules.GetKind() == CGridCellRules::Kind::Choice) {
                // The key holds the choices themselves, such as "choice\nLow\nHigh", so cells with
                // the same list share an editor and a changed list gets a new one instead of
                // showing old entries.
                std::string key = "choice";
                for (const std::string& c : style.Choices())
                    key += '\n' + c;
                attr->SetEditor(Editor(key, [&] {
                    wxArrayString choices;
                    for (const std::string& c : style.Choices())
                        choices.Add(FromAnsi(c));
                    return new wxGridCellChoiceEditor(choices);
                }));
            } else if (rules.GetKind() == CGridCellRules::Kind::Text && rules.MaxLength() > 0) {
                // The limit is part of the key: cells limited to 20 and to 50 characters need
                // separate editors. A text cell without a limit sets no editor and uses the grid's
                // default one.
                attr->SetEditor(Editor("text\n" + std::to_string(rules.MaxLength()),
                                       [&] { return new wxGridCellTextEditor(size_t(rules.MaxLength())); }));
            }
        }
        return attr;
    }

private:
    // The grid keeps the editor of the cell being edited only through the cell's
    // attribute, which it asks for again to hide the editor: every attribute of a kind
    // of cell hands out the same editor, whose control the grid made, never a new one.
    template <class Make>
    wxGridCellEditor* Editor(const std::string& key, Make make)
    {
        // Indexing the map adds a null entry for a new key, and the reference lets the next lines
        // fill that entry in place. The maker runs only then; its new editor starts with one
        // reference, which becomes the cache's.
        wxGridCellEditor*& editor = m_editors[key];
        if (!editor)
            editor = make();
        editor->IncRef(); // the attribute's reference; the cache keeps its own
        return editor;
    }

    WxGridView& m_window;
    // Holds one reference to each editor for the table's lifetime, so the map grows by one entry
    // per distinct choice list or length limit.
    std::map<std::string, wxGridCellEditor*> m_editors;
};

// Undo and Redo of the layout: the lists are the view's (and its siblings').
class LayoutCommands : public wxCommandProcessor {
public:
    explicit LayoutCommands(CBaseGridView& view) : m_view(view) {}
    bool CanUndo() const override { return m_view.CanUndo(); }
    bool CanRedo() const override { return m_view.CanRedo(); }
    bool Undo() override
    {
        if (!m_view.CanUndo())
            return false;
        m_view.Undo();
        return true;
    }
    bool Redo() override
    {
        if (!m_view.CanRedo())
            return false;
        m_view.Redo();
        return true;
    }

private:
    CBaseGridView& m_view;
};

} // namespace

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0x336699 becomes (51,
// 102, 153). wx's own packed colours have red lowest, so the number must not be handed to wxColour
// directly.
wxColour GridColour(uint32_t rgb)
{
    return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The inverse of GridColour; an alpha value is dropped.
uint32_t GridRgb(const wxColour& colour)
{
    return (uint32_t(colour.Red()) << 16) | (uint32_t(colour.Green()) << 8) | uint32_t(colour.Blue());
}

wxFont GridFont(const CGridFont& font, int32_t zoom)
{
    // Zoom is a percentage and the division rounds down: 9 points at 125 gives 11. The lower bound
    // keeps a tiny font at a low zoom from reaching 0, as 1 point at 50 would.
    const int points = std::max(1, font.points * zoom / 100);
    wxFontInfo info(points);
    info.FaceName(FromAnsi(font.face)).Bold(font.bold).Italic(font.italic).Underlined(font.underline);
    return wxFont(info);
}

WxGridView::WxGridView(wxWindow* parent, CBaseGridView& view)
    : wxGrid(parent, wxID_ANY), m_view(view), m_table(dynamic_cast<CBaseTableView*>(&view)),
      m_commands(std::make_unique<LayoutCommands>(view))
{
    // The grid owns the table and deletes it. Attaching it makes the grid read the counts at once,
    // so m_view and m_table must already be set, as the initialiser list does.
    SetTable(new VirtualTable(*this), true, wxGridSelectCells);
    // Records what the grid has just read; SyncRowCount later tells it only the difference from
    // these.
    m_rows = GetNumberRows();
    m_cols = GetNumberCols();
    // Registers in one place only: a table view reports through its table observer, a plain grid
    // view through its observer. Detach undoes the same choice.
    if (m_table)
        m_table->SetTableObserver(this);
    else
        m_view.SetObserver(this);
    m_view.SetTextMeasure(this);
    LayoutChanged();
    Bind(wxEVT_GRID_SELECT_CELL, &WxGridView::OnSelectCell, this);
    Bind(wxEVT_GRID_RANGE_SELECTED, &WxGridView::OnRangeSelected, this);
    Bind(wxEVT_GRID_COL_SIZE, &WxGridView::OnColSize, this);
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &WxGridView::OnLabelClick, this);
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &WxGridView::OnCellClick, this);
    // A tick is toggled by OnCellClick, so an editor the grid tries to open on such a cell, by key
    // for instance, is refused.
    Bind(wxEVT_GRID_EDITOR_SHOWN, [this](wxGridEvent& e) {
        if (m_table && m_table->CellRules(e.GetRow() + 1, e.GetCol() + 1).GetKind() == CGridCellRules::Kind::CheckBox)
            e.Veto();
        else
            e.Skip();
    });
    Bind(wxEVT_KEY_DOWN, &WxGridView::OnKeyDown, this);
    // The cells are drawn in a child window that gets the mouse moves itself, so binding to the
    // grid would miss them.
    GetGridWindow()->Bind(wxEVT_MOTION, &WxGridView::OnMotion, this);
}

WxGridView::~WxGridView()
{
    // The find window is destroyed when idle, after the view: it may still send a find or
    // its close meanwhile, which no longer reach the view.
    if (m_find) {
        m_find->Unbind(wxEVT_FIND, &WxGridView::OnFind, this);
        m_find->Unbind(wxEVT_FIND_NEXT, &WxGridView::OnFind, this);
        m_find->Unbind(wxEVT_FIND_CLOSE, &WxGridView::OnFindClose, this);
        m_find->Destroy();
    }
    Detach();
}

void WxGridView::Detach()
{
    // Makes a second call harmless. An owner that destroys the view first calls Detach beforehand,
    // and the destructor's call then returns here without touching the view that is gone.
    if (!m_attached)
        return;
    m_attached = false;
    // Takes back only this window's own registration; an observer set by someone else since then
    // stays.
    if (m_table && m_table->GetTableObserver() == this)
        m_table->SetTableObserver(nullptr);
    else if (m_view.GetObserver() == this)
        m_view.SetObserver(nullptr);
    m_view.SetTextMeasure(nullptr);
}

// ---------------------------------------------------------------- the view's reports

void WxGridView::RedrawRows(int32_t first, int32_t last)
{
    ++m_rowRedraws;
    // A changed row count shifts or removes rows beyond the reported range, so the partial repaint
    // gives way to a full one that also updates the widget's counts.
    if (GetTable()->GetNumberRows() != m_rows) {
        RedrawAll();
        return;
    }
    // Brings the range, counted from 1 with both ends included, into the data rows. With 10 rows,
    // a report of 0 to 99 becomes 1 to 10, and one of 12 to 15 ends as 12 to 10 and is dropped.
    first = std::max(first, 1);
    last = std::min(last, m_rows);
    if (first > last || m_cols == 0)
        return;
    wxRect rect = CellToRect(first - 1, 0);
    rect.Union(CellToRect(last - 1, m_cols - 1));
    // CellToRect counts from the top of the whole grid, while RefreshRect wants window
    // coordinates, so the scroll offset is taken off first.
    CalcScrolledPosition(rect.x, rect.y, &rect.x, &rect.y);
    GetGridWindow()->RefreshRect(rect);
    GetGridRowLabelWindow()->Refresh();
}

// Tells the grid about added or removed rows and columns at the end only. Going from 10 rows to 7
// sends a deletion of 3 rows at position 7. Which rows really went does not matter, since the
// texts are asked for again when drawn; callers must repaint afterwards.
void WxGridView::SyncRowCount()
{
    // The widget's counts are what it was told; the table's are the view's now.
    const int rows = GetTable()->GetNumberRows();
    if (rows > m_rows) {
        wxGridTableMessage message(GetTable(), wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - m_rows);
        ProcessTableMessage(message);
    } else if (rows < m_rows) {
        wxGridTableMessage message(GetTable(), wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, m_rows - rows);
        ProcessTableMessage(message);
    }
    m_rows = rows;
    const int cols = GetTable()->GetNumberCols();
    if (cols > m_cols) {
        wxGridTableMessage message(GetTable(), wxGRIDTABLE_NOTIFY_COLS_APPENDED, cols - m_cols);
        ProcessTableMessage(message);
    } else if (cols < m_cols) {
        wxGridTableMessage message(GetTable(), wxGRIDTABLE_NOTIFY_COLS_DELETED, cols, m_cols - cols);
        ProcessTableMessage(message);
    }
    m_cols = cols;
}

void WxGridView::RedrawAll()
{
    ++m_fullRedraws;
    SyncRowCount();
    for (int r = 0; r < m_rows; ++r) {
        const bool hidden = m_view.IsRowHidden(r + 1);
        // Acts only where the widget differs from the view: hiding or showing a row makes the grid
        // work out its layout again, which adds up over many rows.
        if (hidden != !IsRowShown(r))
            hidden ? HideRow(r) : ShowRow(r);
    }
    ForceRefresh();
}

void WxGridView::LayoutChanged()
{
    // The loops below index the widget's rows and columns, so its counts must match the view's
    // first.
    SyncRowCount();
    const int32_t zoom = m_view.GetZoom();
    // Holds back repainting until EndBatch, so the many size changes show as one.
    BeginBatch();
    for (int c = 0; c < m_cols; ++c) {
        const CGridColumn* column = m_view.GetColumn(c + 1);
        // Width 0 is how wxGrid hides a column. Otherwise the stored width is scaled: 80 at a zoom
        // of 150 gives 120 pixels. OnColSize does the reverse.
        const int width = column && !column->hidden ? column->width * zoom / 100 : 0;
        SetColSize(c, width);
    }
    const CGXSharedBrowseParam* param = m_view.GetParam();
    if (param) {
        // Resizes the existing rows as well, which discards their individual heights and with them
        // the hidden state. The loop that hides rows must therefore stay after this.
        SetDefaultRowSize(std::max(1, param->defaultRowHeight * zoom / 100), true);
        EnableGridLines(param->properties.gridLines);
        SetGridLineColour(GridColour(param->properties.gridLineColour));
        // Sized to the widest row number: the toolkit's own fitting measures every row.
        int labelWidth = 0;
        if (param->properties.rowHeaders) {
            wxClientDC dc(GetGridRowLabelWindow());
            dc.SetFont(GetLabelFont());
            // Measures at least two digits, so the labels keep their width while the table grows
            // from 1 to 99 rows; 1500 rows measure "1500".
            labelWidth = dc.GetTextExtent(wxString::Format("%d", std::max(m_rows, 99))).x + 12;
        }
        SetRowLabelSize(labelWidth);
        SetColLabelSize(param->properties.colHeaders ? std::max(1, param->defaultRowHeight * zoom / 100) : 0);
        // Row 0 is the view's header, so the first column's header style gives the font for all
        // labels.
        const CGridStyle header = m_view.GetCellStyle(0, 1);
        if (header.font)
            SetLabelFont(GridFont(*header.font, zoom));
    }
    for (int r = 0; r < m_rows; ++r) {
        const bool hidden = m_view.IsRowHidden(r + 1);
        if (hidden != !IsRowShown(r))
            hidden ? HideRow(r) : ShowRow(r);
    }
    EndBatch();
    ForceRefresh();
}

void WxGridView::CursorChanged()
{
    // A current cell in the view's header row or column becomes -1 here and is ignored, as is one
    // beyond the rows the widget knows.
    const int row = m_view.GetCurrentRow() - 1, col = m_view.GetCurrentCol() - 1;
    if (row < 0 || col < 0 || row >= GetNumberRows() || col >= GetNumberCols())
        return;
    if (GetGridCursorRow() == row && GetGridCursorCol() == col)
        return;
    // SetGridCursor sends a select event; with the flag set, OnSelectCell lets it through without
    // asking the view to move again.
    m_moving = true;
    SetGridCursor(row, col);
    MakeCellVisible(row, col);
    m_moving = false;
}

void WxGridView::SelectionChanged()
{
    if (m_selecting)
        return;
    // ClearSelection and each SelectBlock send range events. The flag keeps OnRangeSelected from
    // writing the half-built selection back into the view.
    m_selecting = true;
    ClearSelection();
    const int rows = GetNumberRows(), cols = GetNumberCols();
    for (const GridSelection& s : m_view.GetSelection()) {
        const bool wholeRows = s.kind == GridSelection::Rows, wholeCols = s.kind == GridSelection::Cols;
        // Whole rows or columns take their other direction from the widget's counts, so only the
        // stored bounds that matter for the kind are used. Rows 3 to 4 in a grid of 5 columns
        // select (2, 0) to (3, 4).
        const int top = wholeCols ? 0 : s.top - 1, bottom = wholeCols ? rows - 1 : s.bottom - 1;
        const int left = wholeRows ? 0 : s.left - 1, right = wholeRows ? cols - 1 : s.right - 1;
        // A block that does not fit the current grid is skipped whole, not trimmed.
        if (top >= 0 && left >= 0 && bottom < rows && right < cols && top <= bottom && left <= right)
            SelectBlock(top, left, bottom, right, true);
    }
    m_selecting = false;
}

// Returns false, changing nothing, when no cell is being edited.
bool WxGridView::DiscardCellInput()
{
    if (!IsCellEditControlEnabled())
        return false;
    HideCellEditControl();
    DisableCellEditControl();
    return true;
}

bool WxGridView::StoreCellInput()
{
    if (IsCellEditControlEnabled())
        SaveEditControlValue();
    return true;
}

void WxGridView::ShowWarning(const std::string& text)
{
    m_lastWarning = text;
    // The warning is the grid's own: on the cell as a tooltip, and a beep.
    GetGridWindow()->SetToolTip(FromAnsi(text));
    wxBell();
}

void WxGridView::Extent(const CGridFont& font, const std::string& text, int32_t& width, int32_t& height)
{
    wxClientDC dc(GetGridWindow());
    // Measured at zoom 100, whatever the view's zoom is, because column widths and row heights are
    // kept unscaled and LayoutChanged applies the zoom.
    dc.SetFont(GridFont(font, 100));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(FromAnsi(text), &w, &h);
    width = int32_t(w);
    height = int32_t(h);
}

// ---------------------------------------------------------------- the user's acts

void WxGridView::OnCellClick(wxGridEvent& event)
{
    // Skipping lets the grid still move its cursor to the clicked cell once this handler returns.
    event.Skip();
    CBaseTableView* table = m_table;
    const int32_t row = event.GetRow() + 1, col = event.GetCol() + 1;
    if (!table || !table->CanEditCell(row, col) || table->CellRules(row, col).GetKind() != CGridCellRules::Kind::CheckBox)
        return;
    // A record's tick is stored at once; a new row's waits for the rest of the row.
    if (table->StoreCell(row, col, table->GetCellText(row, col) == "1" ? "0" : "1") && row <= table->GetRecordRowCount())
        table->Update();
}

void WxGridView::OnSelectCell(wxGridEvent& event)
{
    if (m_moving) {
        event.Skip();
        return;
    }
    // The view decides whether the cursor may leave its cell. When it refuses, the veto keeps the
    // widget's cursor where it is, so both stay on the same cell.
    if (!m_view.SetCurrentCell(event.GetRow() + 1, event.GetCol() + 1)) {
        event.Veto();
        return;
    }
    event.Skip();
}

void WxGridView::OnRangeSelected(wxGridRangeSelectEvent& event)
{
    std::vector<GridSelection> blocks;
    // Reads all blocks again because the event describes only the latest change, while the view
    // needs the whole selection.
    for (const wxGridBlockCoords& b : GetSelectedBlocks()) {
        GridSelection s;
        // Rows are tested before columns, so selecting the entire grid counts as Rows. In a grid
        // of 5 columns, a block over columns 0 to 4 and rows 2 to 3 is Rows with top 3 and bottom
        // 4.
        const bool rows = b.GetLeftCol() == 0 && b.GetRightCol() == GetNumberCols() - 1;
        const bool cols = b.GetTopRow() == 0 && b.GetBottomRow() == GetNumberRows() - 1;
        s.kind = rows ? GridSelection::Rows : cols ? GridSelection::Cols : GridSelection::Cells;
        s.top = b.GetTopRow() + 1;
        s.bottom = b.GetBottomRow() + 1;
        s.left = b.GetLeftCol() + 1;
        s.right = b.GetRightCol() + 1;
        blocks.push_back(s);
    }
    // The flag is set around the call so that a SelectionChanged sent back by the view returns at
    // once instead of clearing the selection the user is still dragging.
    if (!m_selecting) {
        m_selecting = true;
        m_view.SetSelection(std::move(blocks));
        m_selecting = false;
    }
    event.Skip();
}

void WxGridView::OnColSize(wxGridSizeEvent& event)
{
    const int col = event.GetRowOrCol();
    // Undoes the zoom before storing: 120 pixels at 150 is a width of 80. The lower bound keeps
    // the division from a zoom of 0.
    const int32_t zoom = std::max(1, m_view.GetZoom());
    m_view.SetColWidths({col + 1}, GetColSize(col) * 100 / zoom, true);
    event.Skip();
}

void WxGridView::OnLabelClick(wxGridEvent& event)
{
    // A row below 0 with a valid column is a column header. Its click goes to the table view and
    // is not skipped, so the grid does not also select the column; row labels and the corner keep
    // the grid's own behaviour.
    if (m_table && event.GetRow() < 0 && event.GetCol() >= 0) {
        if (m_table->OnHeaderClick(event.GetCol() + 1))
            ForceRefresh();
        return;
    }
    event.Skip();
}

void WxGridView::OnKeyDown(wxKeyEvent& event)
{
    // While an editor is open, Delete belongs to its text. Otherwise the key goes through
    // RunGridCommand, so a disabled delete command does nothing.
    if (event.GetKeyCode() == WXK_DELETE && !IsCellEditControlEnabled() && m_table && m_view.WholeRowsSelected()) {
        RunGridCommand(ID_DELETE_RECORDS);
        return;
    }
    event.Skip();
}

void WxGridView::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!m_table)
        return;
    int x = 0, y = 0;
    // The mouse position is relative to the window, while YToRow and XToCol count from the top
    // left of the whole grid. Both give -1 past the last row or column.
    CalcUnscrolledPosition(event.GetX(), event.GetY(), &x, &y);
    const int row = YToRow(y), col = XToCol(x);
    if (row < 0 || col < 0)
        return;
    const wxRect cell = CellToRect(row, col);
    const wxRect shown = GetGridWindow()->GetClientRect();
    wxRect onScreen = cell;
    CalcScrolledPosition(cell.x, cell.y, &onScreen.x, &onScreen.y);
    const bool whole = shown.Contains(onScreen);
    // The view gets the cell's size and whether it is entirely in sight, which is what it needs to
    // judge if the text is cut off.
    const std::string tip = m_table->GetTooltipText(row + 1, col + 1, cell.width, cell.height, whole);
    GetGridWindow()->SetToolTip(tip.empty() ? wxString() : FromAnsi(tip));
}

// ---------------------------------------------------------------- commands

void WxGridView::ShowFind()
{
    if (m_find) {
        m_find->Raise();
        return;
    }
    // The dialog keeps a pointer to m_findData, so that must be a member; it also brings back the
    // last text and options when the dialog opens again.
    m_find = new wxFindReplaceDialog(this, &m_findData, FromAnsi("Find"));
    m_find->Bind(wxEVT_FIND, &WxGridView::OnFind, this);
    m_find->Bind(wxEVT_FIND_NEXT, &WxGridView::OnFind, this);
    m_find->Bind(wxEVT_FIND_CLOSE, &WxGridView::OnFindClose, this);
    m_find->Show();
}

void WxGridView::OnFindClose(wxFindDialogEvent&)
{
    if (m_find)
        m_find->Destroy();
    // Clearing the pointer lets the next ShowFind make a new dialog and keeps the destructor from
    // using this one.
    m_find = nullptr;
}

void WxGridView::OnFind(wxFindDialogEvent& event)
{
    std::string what;
    if (!ToAnsi(event.GetFindString(), what))
        return;
    GridFindOptions options;
    options.forward = (event.GetFlags() & wxFR_DOWN) != 0;
    options.matchCase = (event.GetFlags() & wxFR_MATCHCASE) != 0;
    options.wholeCell = (event.GetFlags() & wxFR_WHOLEWORD) != 0;
    if (!m_view.FindText(what, options))
        wxBell();
}

bool WxGridView::IsGridCommandEnabled(uint32_t id)
{
    if (id == ID_GRID_FORMAT_COLUMNS)
        return false; // the column format dialog is not built
    // Stays false unless the view knows the id, so an unknown command counts as disabled.
    bool enabled = false;
    if (m_view.QueryCommand(id, enabled))
        return enabled;
    return false;
}

bool WxGridView::RunGridCommand(uint32_t id)
{
    // Checked here too, not only by menus, so keys and direct calls cannot run a disabled command.
    if (!IsGridCommandEnabled(id))
        return false;
    switch (id) {
    case ID_EDIT_UNDO: return m_commands->Undo();
    case ID_EDIT_REDO: return m_commands->Redo();
    // For the commands that open a dialog, true means the command was handled, even if the user
    // cancelled.
    case ID_GRID_STYLES: ShowGridStylesDialog(this, m_view); return true;
    case ID_FILE_PAGE_SETUP:
    case ID_FILE_PRINT_SETUP: ShowGridPageSetup(this, m_view); return true;
    case ID_GRID_DISPLAY_PROPERTIES: ShowGridDisplayDialog(this, m_view); return true;
    case ID_EDIT_FIND: ShowFind(); return true;
    case ID_FILE_PRINT: PrintGrid(this, m_view, false); return true;
    case ID_FILE_PRINT_PREVIEW: PrintGrid(this, m_view, true); return true;
    default: return m_view.RunCommand(id);
    }
}

// Grids on wxGrid over a virtual table that reads the model: rows inserted, deleted or
// changed reach the widget as the same step. Cells edit through editors whose keys go
// to the model, where the cell's control (filter, spin, IP mask) decides.
#include "ui/GridControls.h"
#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/DialogMirror.h"
#include "ui/wx/TextBinding.h"
#include "ui/wx/WxText.h"

#include <wx/choice.h>
#include <wx/dc.h>
#include <wx/grid.h>
#include <wx/renderer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

namespace {

// Rows and columns here are the model's, where row 0 and column 0 are the headers and cells start
// at 1. A style naming a control that is not in the grid's list counts as Static, so the cell gets
// no editor or renderer of its own.
CGXControl::Kind KindOf(const GridModel& g, int32_t row, int32_t col)
{
    auto it = g.controls.find(g.Style(row, col).Control());
    return it == g.controls.end() ? CGXControl::Kind::Static : it->second->GetKind();
}

bool IsPassword(const GridModel& g, int32_t row, int32_t col)
{
    return g.Style(row, col).Control() == GRID_CTRL_PASSWORD;
}

bool IsSpin(const GridModel& g, int32_t row, int32_t col)
{
    // A spin cell is told by its control's class, not by its kind; GetAttr asks this only for
    // cells of kind Text, to pick among the text editors.
    auto it = g.controls.find(g.Style(row, col).Control());
    return it != g.controls.end() && dynamic_cast<CGXFilterSpinControl*>(it->second.get()) != nullptr;
}

// Reads the model while the mirror lives.
class ModelLink {
public:
    ModelLink(DialogMirror& m, ControlState& s) : mirror(m), state(&s) {}
    // The state is read only after the mirror is found alive, and a control without a grid also
    // gives nullptr, so callers have one test for both.
    const GridModel* Model() const { return mirror.Get() ? state->grid.get() : nullptr; }
    MirrorRef mirror;
    ControlState* state;
};

// Holds no cell data: each request is answered from the model at that moment. wxGrid counts from 0
// and the model keeps its headers in row 0 and column 0, so widget cell (0, 0) is model cell (1,
// 1), and the labels come from model row 0 and column 0. Without a live model the table is empty.
class MirrorTable : public wxGridTableBase {
public:
    explicit MirrorTable(const ModelLink& link) : m_link(link) {}
    int GetNumberRows() override { return m_link.Model() ? m_link.Model()->RowCount() : 0; }
    int GetNumberCols() override { return m_link.Model() ? m_link.Model()->ColCount() : 0; }
    wxString GetValue(int row, int col) override
    {
        const GridModel* g = m_link.Model();
        if (!g)
            return wxString();
        const std::string& text = g->Cell(row + 1, col + 1);
        // The real text never reaches the widget: a stored value of three bytes is shown as three
        // asterisks.
        if (IsPassword(*g, row + 1, col + 1))
            return wxString('*', text.size());
        return FromAnsi(text);
    }
    void SetValue(int, int, const wxString&) override {} // values come from the model only
    wxString GetColLabelValue(int col) override
    {
        return m_link.Model() ? FromAnsi(m_link.Model()->Cell(0, col + 1)) : wxString();
    }
    wxString GetRowLabelValue(int row) override
    {
        const GridModel* g = m_link.Model();
        return g ? FromAnsi(g->Cell(row + 1, 0)) : wxString();
    }
    bool CanHaveAttributes() override { return true; }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override;

    // One editor or renderer of each sort serves all the cells. MirrorGrid fills these before it
    // sets the table, as GetAttr uses them without a test, and it holds one reference to each
    // until it is destroyed.
    wxGridCellEditor* textEditor = nullptr;
    wxGridCellEditor* passwordEditor = nullptr;
    wxGridCellEditor* spinEditor = nullptr;
    wxGridCellEditor* choiceEditor = nullptr;
    wxGridCellRenderer* boolRenderer = nullptr;
    wxGridCellRenderer* linkRenderer = nullptr;

private:
    ModelLink m_link;
};

// The in-place edit of a text cell: a text control whose keys go to the model.
class ModelTextEditor : public wxGridCellEditor {
public:
    ModelTextEditor(const ModelLink& link, bool password, bool spin) : m_link(link), m_password(password), m_spin(spin) {}

    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override
    {
        auto* text = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxTE_PROCESS_ENTER | wxNO_BORDER | (m_password ? wxTE_PASSWORD : 0));
        SetControl(text);
        // All three text editors bind to the same edit state, the grid's editChild; BeginEdit
        // decides which of their controls shows it.
        if (DialogMirror* m = m_link.mirror.Get())
            BindTextEntry(*m, *m_link.state, *m_link.state->editChild, text);
        const ModelLink link = m_link;
        if (m_spin) {
            m_buttons = new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
            m_buttons->Hide();
            for (auto [type, up] : {std::pair{wxEVT_SPIN_UP, true}, {wxEVT_SPIN_DOWN, false}})
                m_buttons->Bind(type, [link, up = up](wxSpinEvent& e) {
                    // The veto keeps the button from counting on its own; the step is made by the
                    // model, which holds the value.
                    e.Veto();
                    link.mirror.UserAct([&] { UserInput::SpinCell(*link.state, up); });
                });
            // Up and Down step the value as the buttons do, and are not skipped, so the text
            // control does not also act on them. Other keys go on as usual.
            text->Bind(wxEVT_KEY_DOWN, [link](wxKeyEvent& e) {
                const int key = e.GetKeyCode();
                if (key == WXK_UP || key == WXK_DOWN)
                    link.mirror.UserAct([&] { UserInput::SpinCell(*link.state, key == WXK_UP); });
                else
                    e.Skip();
            });
        }
        // The base class pushes the grid's event handler onto the control, so SetControl has to
        // come before this call.
        wxGridCellEditor::Create(parent, id, evtHandler);
    }
    void SetSize(const wxRect& rect) override
    {
        if (!m_buttons) {
            wxGridCellEditor::SetSize(rect);
            return;
        }
        const int width = m_buttons->GetBestSize().x;
        // The buttons take their best width from the right end and the text gets the rest, but at
        // least 10 pixels. A cell at x 100, 80 wide, with buttons 16 wide gives a text of 64 and
        // buttons at x 164.
        wxGridCellEditor::SetSize(wxRect(rect.x, rect.y, std::max(rect.width - width, 10), rect.height));
        m_buttons->SetSize(rect.x + rect.width - width, rect.y, width, rect.height);
    }
    void Show(bool show, wxGridCellAttr* attr) override
    {
        // The base class shows or hides only the text control; the spin buttons are a separate
        // window and have to follow it.
        wxGridCellEditor::Show(show, attr);
        if (m_buttons)
            m_buttons->Show(show);
    }
    void BeginEdit(int row, int col, wxGrid*) override
    {
        bool started = false;
        // When the model itself opened the edit, this runs inside a push and UserAct drops the
        // call, so the edit is not started a second time. When the user opened it, the model
        // learns of it here.
        m_link.mirror.UserAct([&] { started = UserInput::StartCellEdit(*m_link.state, row + 1, col + 1); });
        DialogMirror* m = m_link.mirror.Get();
        if (!m)
            return;
        // Has to come before the push, which finds its widget through this entry. The text,
        // password and spin editors have a control each, so the entry is set again at every start.
        m->Register(*m_link.state->editChild, GetControl()); // the model's edit shows here now
        m->Push(*m_link.state->editChild, CH_TEXT | CH_CARET);
        GetControl()->SetFocus();
        (void)started;
    }
    // Asks the model to store the cell and never passes a value to the table itself: false tells
    // wxGrid that there is nothing to apply, so ApplyEdit stays empty. If the act is dropped
    // because the model is closing the edit, stored remains true and the cell is not opened again.
    bool EndEdit(int, int, const wxGrid* grid, const wxString&, wxString*) override
    {
        bool stored = true;
        const ModelLink link = m_link;
        link.mirror.UserAct([&] { stored = UserInput::CommitCellEdit(*link.state); });
        if (!stored && link.Model() && link.Model()->Editing()) {
            // A refused value keeps the cell in edit, with what the user typed.
            auto* g = const_cast<wxGrid*>(grid);
            // wxGrid is still closing the editor at this point, so opening it again waits until
            // the current event is done. The model is asked once more then, as the edit may have
            // ended or the mirror gone in between.
            g->CallAfter([link, g] {
                const GridModel* model = link.Model();
                if (!model || !model->Editing())
                    return;
                g->SetGridCursor(model->editRow - 1, model->editCol - 1);
                g->EnableCellEditControl();
            });
        }
        return false; // the model stored the cell; the table shows it
    }
    void ApplyEdit(int, int, wxGrid*) override {}
    void Reset() override
    {
        // Leaving the edit without storing has to reach the model too, or it would go on regarding
        // the cell as being edited.
        m_link.mirror.UserAct([&] { UserInput::CancelCellEdit(*m_link.state); });
    }
    void StartingKey(wxKeyEvent& e) override
    {
        uint8_t ch = 0;
        // The key that opened the editor is typed into the model and not into the control. Keys
        // without a character, control codes below 32 and characters CharToAnsi cannot convert are
        // dropped.
        if (e.GetUnicodeKey() != WXK_NONE && e.GetUnicodeKey() >= 32 && CharToAnsi(e.GetUnicodeKey(), ch))
            m_link.mirror.UserAct([&] { UserInput::Type(*m_link.state, std::string(1, static_cast<char>(ch))); });
    }
    wxGridCellEditor* Clone() const override { return new ModelTextEditor(m_link, m_password, m_spin); }
    wxString GetValue() const override { return static_cast<wxTextCtrl*>(m_control)->GetValue(); }

private:
    ModelLink m_link;
    bool m_password;
    bool m_spin;
    wxSpinButton* m_buttons = nullptr;
};

// A drop-down list cell on the platform's choice control.
class ModelChoiceEditor : public wxGridCellEditor {
public:
    explicit ModelChoiceEditor(const ModelLink& link) : m_link(link) {}
    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override
    {
        SetControl(new wxChoice(parent, id));
        wxGridCellEditor::Create(parent, id, evtHandler);
    }
    void BeginEdit(int row, int col, wxGrid*) override
    {
        const GridModel* g = m_link.Model();
        auto* choice = static_cast<wxChoice*>(GetControl());
        choice->Clear();
        if (!g)
            return;
        // Stays wxNOT_FOUND when the cell's text is not among the choices, and the list then opens
        // with nothing selected. Of equal lines the last one is taken, as the loop runs to the
        // end.
        int at = wxNOT_FOUND;
        const std::vector<std::string> lines = g->Style(row + 1, col + 1).Choices();
        for (size_t i = 0; i < lines.size(); ++i) {
            choice->Append(FromAnsi(lines[i]));
            if (lines[i] == g->Cell(row + 1, col + 1))
                at = static_cast<int>(i);
        }
        choice->SetSelection(at);
        m_start = at;
        choice->SetFocus();
    }
    bool EndEdit(int row, int col, const wxGrid*, const wxString&, wxString*) override
    {
        const int at = static_cast<wxChoice*>(GetControl())->GetSelection();
        // The model hears only of a real change. With choices A, B, C and a cell holding B,
        // m_start is 1: closing on B sends nothing, closing on C sends index 2.
        if (at != wxNOT_FOUND && at != m_start)
            m_link.mirror.UserAct([&] { UserInput::ChooseCell(*m_link.state, row + 1, col + 1, at); });
        return false;
    }
    void ApplyEdit(int, int, wxGrid*) override {}
    void Reset() override {}
    wxGridCellEditor* Clone() const override { return new ModelChoiceEditor(m_link); }
    wxString GetValue() const override { return static_cast<wxChoice*>(m_control)->GetStringSelection(); }

private:
    ModelLink m_link;
    int m_start = wxNOT_FOUND;
};

// A link cell: its text drawn as a link.
class LinkRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col, bool selected) override
    {
        // Calls the base renderer, which paints only the background. The string renderer's own
        // Draw would put the plain text under the underlined one.
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
        wxFont font = attr.GetFont();
        font.SetUnderlined(true);
        dc.SetFont(font);
        dc.SetTextForeground(*wxBLUE);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        grid.DrawTextRectangle(dc, grid.GetCellValue(row, col), rect.Deflate(2, 0), wxALIGN_LEFT, wxALIGN_CENTRE);
    }
    wxGridCellRenderer* Clone() const override { return new LinkRenderer; }
};

// Builds a new attribute for each request, which passes to the caller, so a changed style or
// read-only state is picked up when the cell is next asked for. Without a model the attribute
// stays empty and the grid's defaults hold.
wxGridCellAttr* MirrorTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind)
{
    const GridModel* g = m_link.Model();
    auto* attr = new wxGridCellAttr;
    if (!g)
        return attr;
    const int32_t r = row + 1, c = col + 1;
    attr->SetReadOnly(g->IsCellReadOnly(r, c));
    switch (KindOf(*g, r, c)) {
    case CGXControl::Kind::Text: {
        wxGridCellEditor* editor = IsPassword(*g, r, c) ? passwordEditor : IsSpin(*g, r, c) ? spinEditor : textEditor;
        // The attribute takes over one reference and drops it when it is destroyed. Without IncRef
        // the first attribute to go would use up the grid's own reference to the shared editor.
        editor->IncRef();
        attr->SetEditor(editor);
        break;
    }
    case CGXControl::Kind::Choice:
        choiceEditor->IncRef();
        attr->SetEditor(choiceEditor);
        break;
    case CGXControl::Kind::CheckBox:
        boolRenderer->IncRef();
        attr->SetRenderer(boolRenderer);
        attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        attr->SetReadOnly(true); // a click toggles it through the model
        break;
    case CGXControl::Kind::Link:
        linkRenderer->IncRef();
        attr->SetRenderer(linkRenderer);
        break;
    case CGXControl::Kind::Static: break;
    }
    return attr;
}

class MirrorGrid : public wxGrid {
public:
    // A column under a band: the band's cell over the band's columns on the upper line, the
    // column's own header on the lower one. Each of its columns paints the whole band cell,
    // so it shows whole whichever column is repainted.
    void DrawColLabel(wxDC& dc, int col) override
    {
        const GridModel* g = m_link.Model();
        const GridHeaderBand* band = g ? g->BandOf(col + 1) : nullptr;
        if (!band) {
            wxGrid::DrawColLabel(dc, col);
            return;
        }
        // The upper line gets half of the height and the lower one the rest, so an odd height
        // leaves no gap: 41 pixels are split into 20 and 21.
        const int half = GetColLabelSize() / 2;
        auto paint = [&](const wxRect& rect, const std::string& text) {
            wxRendererNative::Get().DrawHeaderButton(GetGridColLabelWindow(), dc, rect, 0);
            dc.SetFont(GetLabelFont());
            dc.SetTextForeground(GetLabelTextColour());
            dc.DrawLabel(FromAnsi(text), rect.Deflate(2, 0), wxALIGN_CENTRE);
        };
        // Bands count columns as the model does: a band from 2 to 4 runs from the left of widget
        // column 1 to the right of widget column 3.
        int left = GetColLeft(band->firstCol - 1);
        int right = GetColRight(band->lastCol - 1);
        paint(wxRect(left, 0, right - left + 1, half), band->text);
        paint(wxRect(GetColLeft(col), half, GetColWidth(col), GetColLabelSize() - half), g->Cell(0, col + 1));
    }

    MirrorGrid(wxWindow* parent, const wxPoint& pos, const wxSize& size, const ModelLink& link)
        : wxGrid(parent, wxID_ANY, pos, size), m_link(link)
    {
        m_table = new MirrorTable(link);
        m_table->textEditor = new ModelTextEditor(link, false, false);
        m_table->passwordEditor = new ModelTextEditor(link, true, false);
        m_table->spinEditor = new ModelTextEditor(link, false, true);
        m_table->choiceEditor = new ModelChoiceEditor(link);
        m_table->boolRenderer = new wxGridCellBoolRenderer;
        m_table->linkRenderer = new LinkRenderer;
        // The grid owns the table from here on and deletes it in its base class destructor.
        SetTable(m_table, true);
        SetDefaultCellFitMode(wxGridFitMode::Ellipsize());
        DisableDragRowSize();
    }
    ~MirrorGrid() override
    {
        // Gives back the references these workers were created with. The table can still be read
        // here, because the base class deletes it only after this body has run.
        for (wxGridCellWorker* w : std::initializer_list<wxGridCellWorker*>{
                 m_table->textEditor, m_table->passwordEditor, m_table->spinEditor, m_table->choiceEditor,
                 m_table->boolRenderer, m_table->linkRenderer})
            w->DecRef();
    }

    // The widget's rows, columns, headers and widths as the model has them.
    void ShowAll(const GridModel& g)
    {
        // The widget keeps its own row and column counts, which change only through table
        // messages. They are compared with the model's here and the difference is sent, before any
        // column is sized.
        Resize(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, wxGRIDTABLE_NOTIFY_ROWS_DELETED, GetNumberRows(), g.RowCount());
        Resize(wxGRIDTABLE_NOTIFY_COLS_APPENDED, wxGRIDTABLE_NOTIFY_COLS_DELETED, GetNumberCols(), g.ColCount());
        SetRowLabelSize(g.columns[0].hidden ? 0 : FromDIP(g.columns[0].width));
        for (int32_t c = 1; c <= g.ColCount(); ++c) {
            const GridColumn& col = g.columns[c];
            if (col.hidden || col.width == 0) {
                HideCol(c - 1);
            } else {
                SetColSize(c - 1, FromDIP(col.width));
            }
        }
        // Bands over the headers take a line of their own above them.
        if (m_bands != !g.bands.empty()) {
            m_bands = !g.bands.empty();
            // Doubled when bands appear and halved when they go, so 20 pixels become 40 and then
            // 20 again. The test on m_bands keeps a repeated ShowAll from growing the header each
            // time.
            SetColLabelSize(m_bands ? 2 * GetColLabelSize() : GetColLabelSize() / 2);
        }
        ForceRefresh();
    }
    void ShowCell(const GridModel& g)
    {
        // The cursor is set only when it differs from the model's cell, and not at all while the
        // model has no current row, which would give row -1.
        if (g.currentRow > 0 && (GetGridCursorRow() != g.currentRow - 1 || GetGridCursorCol() != g.currentCol - 1))
            SetGridCursor(g.currentRow - 1, g.currentCol - 1);
        // Opens or closes the editor to match the model. Called from a push, so what the editor's
        // BeginEdit and EndEdit would report is dropped as an echo.
        if (g.Editing() && !IsCellEditControlShown()) {
            EnableCellEditControl();
        } else if (!g.Editing() && IsCellEditControlEnabled()) {
            DisableCellEditControl();
        }
    }
    void ShowSelection(const GridModel& g)
    {
        // The selection is built anew from the rows' flags. The range events this raises are
        // echoes of the push and do not change the model's flags midway.
        ClearSelection();
        for (int32_t r = 1; r <= g.RowCount(); ++r)
            if (g.rows[r - 1].selected)
                SelectRow(r - 1, true);
    }
    void Step(wxGridTableRequest request, int pos, int count)
    {
        wxGridTableMessage msg(m_table, request, pos, count);
        ProcessTableMessage(msg);
    }

private:
    bool m_bands = false;
    // An append message carries only the count, a delete message the position and the count. With
    // 5 rows shown, 8 wanted appends 3, while 3 wanted deletes 2 from position 3; equal counts
    // send nothing.
    void Resize(wxGridTableRequest grow, wxGridTableRequest shrink, int shown, int wanted)
    {
        if (wanted > shown)
            Step(grow, wanted - shown, 0);
        else if (wanted < shown)
            Step(shrink, wanted, shown - wanted);
    }
    MirrorTable* m_table;
    ModelLink m_link;
};

class GridAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror& m, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        return new MirrorGrid(parent, pos, size, ModelLink(m, s));
    }

    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        const ModelLink link(m, s);
        auto* grid = static_cast<MirrorGrid*>(w);
        grid->Bind(wxEVT_GRID_SELECT_CELL, [link](wxGridEvent& e) {
            bool moved = true;
            // The veto needs both: the act ran with the mirror still alive, and the model refused
            // the move. A cursor set by ShowCell is an echo, so UserAct returns false and the
            // event simply goes on.
            if (link.mirror.UserAct([&] { moved = UserInput::SelectCell(*link.state, e.GetRow() + 1, e.GetCol() + 1); }) &&
                !moved)
                e.Veto(); // the cell being left keeps a refused value
            else
                e.Skip();
        });
        grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [link](wxGridEvent& e) {
            // Skipped first, so the grid still moves its cursor and selection. Only check boxes
            // and links need the click in the model as well; other kinds open their editors in the
            // usual way.
            e.Skip();
            const GridModel* g = link.Model();
            if (!g)
                return;
            const CGXControl::Kind kind = KindOf(*g, e.GetRow() + 1, e.GetCol() + 1);
            if (kind == CGXControl::Kind::CheckBox || kind == CGXControl::Kind::Link)
                link.mirror.UserAct([&] { UserInput::ClickCell(*link.state, e.GetRow() + 1, e.GetCol() + 1); });
        });
        grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [link](wxGridEvent& e) {
            link.mirror.UserAct([&] { UserInput::ClickCell(*link.state, e.GetRow() + 1, e.GetCol() + 1, true); });
        });
        grid->Bind(wxEVT_GRID_RANGE_SELECTED, [link, grid](wxGridRangeSelectEvent& e) {
            e.Skip();
            link.mirror.UserAct([&] {
                // The event tells only which range changed, so the model's selection is written
                // afresh: all rows are cleared, then each selected block is set. Widget rows 2 to
                // 4 become model rows 3 to 5.
                auto* g = dynamic_cast<CGXGridWnd*>(link.state->Handler());
                const int32_t rows = g ? g->GetRowCount() : 0;
                if (rows > 0)
                    g->SelectRows(1, rows, FALSE);
                for (const wxGridBlockCoords& block : grid->GetSelectedBlocks())
                    g->SelectRows(block.GetTopRow() + 1, block.GetBottomRow() + 1, TRUE);
            });
        });
        // Links show the hand over them.
        grid->GetGridWindow()->Bind(wxEVT_MOTION, [link, grid](wxMouseEvent& e) {
            e.Skip();
            const GridModel* g = link.Model();
            if (!g)
                return;
            // The mouse position is relative to the visible part of the grid, while XYToCell
            // expects it with the scrolling added.
            const wxGridCellCoords cell = grid->XYToCell(grid->CalcUnscrolledPosition(e.GetPosition()));
            // Outside the cells the coordinates are -1. Without this test, adding 1 would ask the
            // model about its header row or column.
            const bool onLink = cell.GetRow() >= 0 && cell.GetCol() >= 0 &&
                                KindOf(*g, cell.GetRow() + 1, cell.GetCol() + 1) == CGXControl::Kind::Link;
            grid->GetGridWindow()->SetCursor(onLink ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
        });
    }

    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        auto* grid = static_cast<MirrorGrid*>(w);
        if (!s.grid)
            return;
        // The order matters: the rows and columns have to exist in the widget before the selection
        // and the cursor can be set on them.
        if (what & CH_ITEMS)
            grid->ShowAll(*s.grid);
        if (what & CH_READONLY) {
            grid->EnableEditing(!s.grid->readOnly);
            grid->ForceRefresh();
        }
        if (what & CH_SELECTION)
            grid->ShowSelection(*s.grid);
        // A rebuild can move the widget's cursor or close its editor, so the current cell is shown
        // again after CH_ITEMS too.
        if (what & (CH_CELL | CH_ITEMS))
            grid->ShowCell(*s.grid);
    }

    // Passes a row change on as the matching small step, where ShowAll would compare and repaint
    // the whole grid. The model has already changed when this runs, so each insert or delete has
    // to arrive once and in order, or the widget's row count drifts from the table's.
    void PushItems(DialogMirror& m, ControlState& s, wxWindow* w, const ItemDelta& d) const override
    {
        auto* grid = static_cast<MirrorGrid*>(w);
        if (!s.grid)
            return;
        switch (d.op) {
        case ItemDelta::Insert: grid->Step(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, d.first - 1, d.count); break;
        case ItemDelta::Delete: grid->Step(wxGRIDTABLE_NOTIFY_ROWS_DELETED, d.first - 1, d.count); break;
        case ItemDelta::Change:
        case ItemDelta::State: {
            const int32_t cols = s.grid->ColCount();
            if (d.count <= 0 || cols == 0)
                break;
            // Column 0 in the delta means the whole row, any other number that one cell of it:
            // column 4 refreshes widget column 3 alone.
            const int left = d.column > 0 ? d.column - 1 : 0;
            const int right = d.column > 0 ? d.column - 1 : cols - 1;
            // The last row is included: first 3 with count 2 refreshes widget rows 2 to 3. An
            // empty range was left out above, as its end would lie before its start.
            grid->RefreshBlock(d.first - 1, left, d.first + d.count - 2, right);
            break;
        }
        // Nothing is known about single rows after a reset, so the counts, widths and current cell
        // are all compared again.
        case ItemDelta::Reset: Push(m, s, w, CH_ITEMS); break;
        }
    }
};

} // namespace

const ControlAdapter& GridAdapter()
{
    return AdapterInstance<GridAdapterImpl>();
}

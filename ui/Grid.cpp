#include "ui/Grid.h"

#include "ui/AdminMessageBox.h"
#include "ui/Dialog.h"
#include "ui/GridControls.h"

#include <algorithm>

bool CGXStyle::GetUserAttribute(int32_t id, std::string& out) const
{
    auto it = userAttributes.find(id);
    if (it == userAttributes.end())
        return false;
    out = it->second;
    return true;
}

std::string CGXStyle::UserAttribute(int32_t id) const
{
    std::string out;
    GetUserAttribute(id, out);
    return out;
}

CGXStyle CGXStyle::Over(const CGXStyle& base) const
{
    CGXStyle s = base;
    auto take = [](auto& to, const auto& from) {
        if (from)
            to = from;
    };
    take(s.control, control);
    take(s.maxLength, maxLength);
    take(s.choiceList, choiceList);
    take(s.readOnly, readOnly);
    take(s.startValue, startValue);
    for (const auto& [id, text] : userAttributes)
        s.userAttributes[id] = text;
    if (spinMin || spinMax) {
        s.spinMin = spinMin;
        s.spinMax = spinMax;
        s.wrap = wrap;
    }
    if (validMin || validMax) {
        s.validMin = validMin;
        s.validMax = validMax;
        s.validWarning = validWarning;
    }
    return s;
}

std::vector<std::string> CGXStyle::Choices() const
{
    std::vector<std::string> out;
    const std::string& lines = choiceList ? *choiceList : std::string();
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        std::string line = lines.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

const std::string& GridModel::Cell(int32_t row, int32_t col) const
{
    static const std::string empty;
    if (col < 0 || col >= static_cast<int32_t>(columns.size()))
        return empty;
    if (row == 0)
        return columns[col].header;
    if (row < 1 || row > RowCount())
        return empty;
    const auto& cells = rows[row - 1].cells;
    return col < static_cast<int32_t>(cells.size()) ? cells[col] : empty;
}

CGXStyle GridModel::Style(int32_t row, int32_t col) const
{
    if (col < 0 || col >= static_cast<int32_t>(columns.size()))
        return CGXStyle();
    const CGXStyle& column = columns[col].style;
    if (row < 1 || row > RowCount())
        return column;
    const auto& own = rows[row - 1].styles;
    auto it = own.find(col);
    return it == own.end() ? column : it->second.Over(column);
}

bool GridModel::IsCellReadOnly(int32_t row, int32_t col) const
{
    if (readOnly || row < 1 || col < 1)
        return true;
    const CGXStyle style = Style(row, col);
    if (style.readOnly.value_or(false))
        return true;
    auto it = controls.find(style.Control());
    return it == controls.end() || it->second->GetKind() == CGXControl::Kind::Static ||
           it->second->GetKind() == CGXControl::Kind::Link;
}

void CreateGridModel(ControlState& s)
{
    s.grid = std::make_unique<GridModel>();
    s.grid->columns[0].width = 0; // no row headers unless a page sizes them
    auto* grid = dynamic_cast<CGXGridWnd*>(s.Handler());
    s.grid->controls[GRID_CTRL_EDIT] = std::make_unique<CGXEditControl>(grid, GRID_CTRL_EDIT);
    s.grid->controls[GRID_CTRL_PASSWORD] = std::make_unique<CGXPasswordControl>(grid, GRID_CTRL_PASSWORD);
    s.grid->controls[GRID_CTRL_STATIC] = std::make_unique<CGXStaticControl>(grid, GRID_CTRL_STATIC);
    s.grid->controls[GRID_CTRL_CHECKBOX] = std::make_unique<CGXCheckBoxControl>(grid, GRID_CTRL_CHECKBOX);
    s.grid->controls[GRID_CTRL_DROPDOWNLIST] = std::make_unique<CGXChoiceControl>(grid, GRID_CTRL_DROPDOWNLIST);
}

// --- size and content ---------------------------------------------------------------

bool CGXGridWnd::ValidCell(int32_t row, int32_t col) const
{
    const GridModel* g = Model();
    return g && row >= 0 && row <= g->RowCount() && col >= 0 && col <= g->ColCount();
}

void CGXGridWnd::ShowCells(int32_t row, int32_t count, int32_t col)
{
    ItemDelta d;
    d.op = ItemDelta::Change;
    d.first = row;
    d.count = count;
    d.column = col;
    ItemsChanged(d);
}

BOOL CGXGridWnd::SetRowCount(int32_t rows)
{
    GridModel* g = Model();
    if (!g || rows < 0)
        return FALSE;
    if (rows > g->RowCount())
        return InsertRows(g->RowCount() + 1, rows - g->RowCount());
    if (rows < g->RowCount())
        return RemoveRows(rows + 1, g->RowCount());
    return TRUE;
}

int32_t CGXGridWnd::GetRowCount() const
{
    return Model() ? Model()->RowCount() : 0;
}

BOOL CGXGridWnd::SetColCount(int32_t cols)
{
    GridModel* g = Model();
    if (!g || cols < 0 || cols > 1000)
        return FALSE;
    if (g->Editing() && g->editCol > cols)
        CloseEdit();
    g->columns.resize(static_cast<size_t>(cols) + 1);
    for (auto& row : g->rows)
        if (static_cast<int32_t>(row.cells.size()) > cols + 1)
            row.cells.resize(static_cast<size_t>(cols) + 1);
    g->currentCol = std::min(g->currentCol, cols);
    std::erase_if(g->bands, [cols](const GridHeaderBand& b) { return b.lastCol > cols; });
    Changed(CH_ITEMS);
    return TRUE;
}

int32_t CGXGridWnd::GetColCount() const
{
    return Model() ? Model()->ColCount() : 0;
}

BOOL CGXGridWnd::InsertRows(int32_t row, int32_t count)
{
    GridModel* g = Model();
    if (!g || count <= 0 || row < 1 || row > g->RowCount() + 1)
        return FALSE;
    g->rows.insert(g->rows.begin() + (row - 1), static_cast<size_t>(count), GridRow{});
    // Row numbers after the new rows move on.
    if (g->currentRow >= row)
        g->currentRow += count;
    if (g->editRow >= row)
        g->editRow += count;
    ItemDelta d;
    d.op = ItemDelta::Insert;
    d.first = row;
    d.count = count;
    ItemsChanged(d);
    return TRUE;
}

BOOL CGXGridWnd::RemoveRows(int32_t from, int32_t to)
{
    GridModel* g = Model();
    if (!g || from < 1 || to < from || to > g->RowCount())
        return FALSE;
    if (g->editRow >= from && g->editRow <= to)
        CloseEdit();
    const int32_t count = to - from + 1;
    g->rows.erase(g->rows.begin() + (from - 1), g->rows.begin() + to);
    if (g->editRow > to)
        g->editRow -= count;
    if (g->currentRow > to)
        g->currentRow -= count;
    else if (g->currentRow >= from)
        g->currentRow = std::min(g->currentRow, g->RowCount()); // same number, or the last row
    if (g->currentRow == 0)
        g->currentCol = 0;
    ItemDelta d;
    d.op = ItemDelta::Delete;
    d.first = from;
    d.count = count;
    ItemsChanged(d);
    Changed(CH_CELL);
    return TRUE;
}

BOOL CGXGridWnd::SetValueRange(int32_t row, int32_t col, const std::string& text)
{
    GridModel* g = Model();
    if (!ValidCell(row, col))
        return FALSE;
    if (row == 0) {
        if (g->columns[col].header != text) {
            g->columns[col].header = text;
            Changed(CH_ITEMS);
        }
        return TRUE;
    }
    auto& cells = g->rows[row - 1].cells;
    if (static_cast<int32_t>(cells.size()) <= col)
        cells.resize(std::max(static_cast<size_t>(col) + 1, g->columns.size())); // one allocation per row
    if (cells[col] == text)
        return TRUE;
    cells[col] = text;
    ShowCells(row, 1, col);
    return TRUE;
}

std::string CGXGridWnd::GetValueRowCol(int32_t row, int32_t col) const
{
    return Model() ? Model()->Cell(row, col) : std::string();
}

const GridHeaderBand* GridModel::BandOf(int32_t col) const
{
    for (const GridHeaderBand& b : bands)
        if (col >= b.firstCol && col <= b.lastCol)
            return &b;
    return nullptr;
}

BOOL CGXGridWnd::SetHeaderBand(int32_t firstCol, int32_t lastCol, const std::string& text)
{
    if (!ValidCell(0, firstCol) || !ValidCell(0, lastCol) || firstCol < 1 || lastCol < firstCol)
        return FALSE;
    GridModel* g = Model();
    for (int32_t c = firstCol; c <= lastCol; ++c)
        if (g->BandOf(c))
            return FALSE;
    g->bands.push_back({firstCol, lastCol, text});
    std::sort(g->bands.begin(), g->bands.end(),
              [](const GridHeaderBand& a, const GridHeaderBand& b) { return a.firstCol < b.firstCol; });
    Changed(CH_ITEMS);
    return TRUE;
}

std::string CGXGridWnd::GetHeaderBand(int32_t col) const
{
    const GridModel* g = Model();
    const GridHeaderBand* b = g ? g->BandOf(col) : nullptr;
    return b ? b->text : std::string();
}

BOOL CGXGridWnd::SetColWidth(int32_t col, int32_t width)
{
    if (!ValidCell(0, col) || width < 0)
        return FALSE;
    Model()->columns[col].width = width;
    Changed(CH_ITEMS);
    return TRUE;
}

int32_t CGXGridWnd::GetColWidth(int32_t col) const
{
    return ValidCell(0, col) ? Model()->columns[col].width : 0;
}

BOOL CGXGridWnd::HideCols(int32_t from, int32_t to, BOOL hide)
{
    if (!ValidCell(0, from) || !ValidCell(0, to) || to < from)
        return FALSE;
    for (int32_t c = from; c <= to; ++c)
        Model()->columns[c].hidden = hide != FALSE;
    Changed(CH_ITEMS);
    return TRUE;
}

BOOL CGXGridWnd::IsColHidden(int32_t col) const
{
    return ValidCell(0, col) && (Model()->columns[col].hidden || Model()->columns[col].width == 0);
}

BOOL CGXGridWnd::SetColStyle(int32_t col, const CGXStyle& style)
{
    if (!ValidCell(0, col))
        return FALSE;
    Model()->columns[col].style = style;
    ShowCells(1, GetRowCount(), col);
    return TRUE;
}

BOOL CGXGridWnd::SetCellStyle(int32_t row, int32_t col, const CGXStyle& style)
{
    if (row < 1 || !ValidCell(row, col))
        return FALSE;
    Model()->rows[row - 1].styles[col] = style;
    ShowCells(row, 1, col);
    return TRUE;
}

CGXStyle CGXGridWnd::GetCellStyle(int32_t row, int32_t col) const
{
    return Model() ? Model()->Style(row, col) : CGXStyle();
}

void CGXGridWnd::RegisterControl(int32_t id, std::unique_ptr<CGXControl> control)
{
    GridModel* g = Model();
    if (!g || !control)
        return;
    if (g->editControl == g->controls[id].get())
        CloseEdit();
    g->controls[id] = std::move(control);
}

CGXControl* CGXGridWnd::GetRegisteredControl(int32_t id) const
{
    const GridModel* g = Model();
    if (!g)
        return nullptr;
    auto it = g->controls.find(id);
    return it == g->controls.end() ? nullptr : it->second.get();
}

// --- current cell, selection, read-only ----------------------------------------------

BOOL CGXGridWnd::SetCurrentCell(int32_t row, int32_t col)
{
    GridModel* g = Model();
    if (!g || row < 0 || col < 0 || row > g->RowCount() || col > g->ColCount() || (row == 0) != (col == 0))
        return FALSE;
    if (g->Editing() && (g->editRow != row || g->editCol != col))
        CloseEdit();
    g->currentRow = row;
    g->currentCol = col;
    Changed(CH_CELL);
    return TRUE;
}

BOOL CGXGridWnd::GetCurrentCell(int32_t& row, int32_t& col) const
{
    const GridModel* g = Model();
    row = g ? g->currentRow : 0;
    col = g ? g->currentCol : 0;
    return row > 0;
}

std::vector<int32_t> CGXGridWnd::GetSelectedRows() const
{
    std::vector<int32_t> out;
    if (const GridModel* g = Model())
        for (int32_t r = 1; r <= g->RowCount(); ++r)
            if (g->rows[r - 1].selected)
                out.push_back(r);
    return out;
}

std::vector<int32_t> CGXGridWnd::GetTargetRows() const
{
    std::vector<int32_t> rows = GetSelectedRows();
    if (rows.empty()) {
        int32_t row = 0, col = 0;
        if (GetCurrentCell(row, col) && row > 0)
            rows.push_back(row);
    }
    std::sort(rows.rbegin(), rows.rend());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

BOOL CGXGridWnd::SelectRows(int32_t from, int32_t to, BOOL select)
{
    GridModel* g = Model();
    if (!g || from < 1 || to < from || to > g->RowCount())
        return FALSE;
    for (int32_t r = from; r <= to; ++r)
        g->rows[r - 1].selected = select != FALSE;
    Changed(CH_SELECTION);
    return TRUE;
}

void CGXGridWnd::SetReadOnly(BOOL readOnly)
{
    GridModel* g = Model();
    if (!g || g->readOnly == (readOnly != FALSE))
        return;
    if (readOnly && g->Editing())
        CloseEdit();
    g->readOnly = readOnly != FALSE;
    Changed(CH_READONLY);
}

BOOL CGXGridWnd::IsReadOnly() const
{
    return Model() && Model()->readOnly;
}

// --- editing --------------------------------------------------------------------------

BOOL CGXGridWnd::IsCurrentCellEditing() const
{
    return Model() && Model()->Editing();
}

void CGXGridWnd::CloseEdit()
{
    GridModel* g = Model();
    if (!g || !g->Editing())
        return;
    if (CEdit* edit = g->editControl ? g->editControl->EditWnd() : nullptr)
        edit->UnsubclassWindow();
    const int32_t row = g->editRow, col = g->editCol;
    g->editRow = g->editCol = 0;
    g->editControl = nullptr;
    Changed(CH_CELL);
    Notice(NM_GRID_END_EDITING, row, col);
}

BOOL CGXGridWnd::TransferCurrentCell()
{
    return !IsCurrentCellEditing() || UserCommitEdit();
}

void CGXGridWnd::Notice(int32_t code, int32_t row, int32_t col)
{
    if (!m_hWnd)
        return;
    NotifyInfo info;
    info.item = row;
    info.subItem = col;
    m_hWnd->Notify(code, info);
}

BOOL CGXGridWnd::OnChildNotify(int32_t code)
{
    const NotifyInfo& n = GetNotifyInfo();
    switch (code) {
    case NM_GRID_CELL_MODIFIED: OnModifyCell(n.item, n.subItem); break;
    case NM_GRID_END_EDITING: OnEndEditing(n.item, n.subItem); break;
    case NM_GRID_RCLICK: OnRButtonClickedRowCol(n.item, n.subItem); break;
    case NM_GRID_CELL_CLICKED: OnClickedButtonRowCol(n.item, n.subItem); break;
    default: break;
    }
    return FALSE; // the dialog hears them too
}

BOOL CGXGridWnd::StoreUserValue(int32_t row, int32_t col, const std::string& text)
{
    if (!OnValidateCell(row, col, text) || !Model())
        return FALSE;
    GridModel* g = Model();
    if (g->Cell(row, col) == text)
        return TRUE;
    SetValueRange(row, col, text);
    Notice(NM_GRID_CELL_MODIFIED, row, col);
    return TRUE;
}

BOOL CGXGridWnd::UserSelectCell(int32_t row, int32_t col)
{
    GridModel* g = Model();
    if (!g || row < 1 || col < 1 || row > g->RowCount() || col > g->ColCount())
        return FALSE;
    if (g->currentRow == row && g->currentCol == col)
        return TRUE;
    // Leaving a cell stores it first; a refused value keeps the user in it.
    if (g->Editing() && !UserCommitEdit())
        return FALSE;
    SetCurrentCell(row, col);
    Notice(NM_GRID_CURRENT_CELL, row, col);
    return TRUE;
}

BOOL CGXGridWnd::UserStartEdit(int32_t row, int32_t col)
{
    GridModel* g = Model();
    if (!g || !m_hWnd->editChild)
        return FALSE;
    if (g->Editing() && g->editRow == row && g->editCol == col)
        return TRUE; // goes on with what was typed
    if (!UserSelectCell(row, col) || g->IsCellReadOnly(row, col))
        return FALSE;
    CGXControl* control = GetRegisteredControl(g->Style(row, col).Control());
    CEdit* edit = control ? control->EditWnd() : nullptr;
    if (!edit)
        return FALSE; // choices, check boxes and links do not edit text
    ControlState* editState = m_hWnd->editChild.get();
    if (editState->attached)
        editState->attached->UnsubclassWindow();
    if (!edit->SubclassWindow(editState))
        return FALSE;
    editState->readOnly = false;
    editState->limit = 0;
    g->editRow = row;
    g->editCol = col;
    g->editControl = control;
    control->m_row = row;
    control->m_col = col;
    control->m_style = g->Style(row, col);
    control->Init(row, col);
    control->SetValue(g->Cell(row, col));
    editState->selStart = 0;
    editState->selEnd = static_cast<int32_t>(editState->text.size());
    Changed(CH_CELL);
    editState->Changed(CH_TEXT | CH_CARET);
    return TRUE;
}

BOOL CGXGridWnd::UserCommitEdit()
{
    GridModel* g = Model();
    if (!g || !g->Editing())
        return FALSE;
    CGXControl* control = g->editControl;
    std::string value;
    if (!control->OnValidate() || !control->GetValue(value)) {
        MessageBeep(MB_ICONEXCLAMATION);
        const std::string warning = g->Style(g->editRow, g->editCol).validWarning;
        if (!warning.empty())
            AfxMessageBox(warning, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const int32_t row = g->editRow, col = g->editCol;
    if (!StoreUserValue(row, col, value))
        return FALSE;
    CloseEdit();
    return TRUE;
}

BOOL CGXGridWnd::UserCancelEdit()
{
    if (!IsCurrentCellEditing())
        return FALSE;
    CloseEdit();
    return TRUE;
}

BOOL CGXGridWnd::UserSpin(bool up)
{
    GridModel* g = Model();
    return g && g->Editing() && g->editControl->OnSpin(up);
}

BOOL CGXGridWnd::UserChoose(int32_t row, int32_t col, int32_t choice)
{
    GridModel* g = Model();
    if (!g || !UserSelectCell(row, col) || g->IsCellReadOnly(row, col))
        return FALSE;
    const CGXStyle style = g->Style(row, col);
    CGXControl* control = GetRegisteredControl(style.Control());
    const std::vector<std::string> choices = style.Choices();
    if (!control || control->GetKind() != CGXControl::Kind::Choice || choice < 0 ||
        choice >= static_cast<int32_t>(choices.size()))
        return FALSE;
    const BOOL stored = StoreUserValue(row, col, choices[choice]);
    if (stored)
        Notice(NM_GRID_END_EDITING, row, col);
    return stored;
}

BOOL CGXGridWnd::UserClick(int32_t row, int32_t col, bool right)
{
    GridModel* g = Model();
    if (!g || row < 1 || col < 1 || row > g->RowCount() || col > g->ColCount())
        return FALSE;
    if (right) {
        UserSelectCell(row, col);
        Notice(NM_GRID_RCLICK, row, col);
        return TRUE;
    }
    CGXControl* control = GetRegisteredControl(g->Style(row, col).Control());
    const CGXControl::Kind kind = control ? control->GetKind() : CGXControl::Kind::Static;
    if (kind == CGXControl::Kind::Link) {
        Notice(NM_GRID_CELL_CLICKED, row, col);
        return TRUE;
    }
    if (!UserSelectCell(row, col))
        return FALSE;
    if (kind != CGXControl::Kind::CheckBox || g->IsCellReadOnly(row, col))
        return TRUE;
    const bool checked = std::atoi(g->Cell(row, col).c_str()) != 0;
    return StoreUserValue(row, col, checked ? "0" : "1");
}

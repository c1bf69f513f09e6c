/*
 * Implements the grid behaviour that does not depend on a toolkit: column layout, zoom, styles,
 * undo, cursor, selection, sorting and find. Layout lives in m_param, which several views may
 * share, while row heights, row order, cursor and selection belong to the view. A layout change
 * that can be undone follows one path: record the old state with RecordUndo, change m_param, then
 * tell the observer through LayoutChangedHere. Most such changes are repeated on the sibling
 * views, taking care that a shared layout is not changed twice. Rows and columns count from 1,
 * with 0 for the headers, and a view may have no layout or no observer.
 */
#include "views/grid/BaseGridView.h"

#include "document/archive/GridUndo.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace {

// Extra room around a fitted text, in pixels at 100%.
constexpr int32_t kCellPadding = 6;
// Fitting columns reads at most this many rows of each (the rest keep the width found).
constexpr int32_t kMaxRowsMeasured = 20000;

// Returns a reference, so callers can pop from and push to the list itself. The newest command is
// at the front.
std::deque<std::unique_ptr<CGridLayoutCommand>>& List(CGXGridParam& p, bool redo)
{
    return redo ? p.RedoList() : p.UndoList();
}

std::string Folded(std::string s)
{
    // The cast to unsigned char is required: tolower is undefined for negative values, which a
    // plain char may hold for non-ASCII bytes. Folding works byte by byte.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

CBaseGridView::CBaseGridView() = default;
CBaseGridView::~CBaseGridView() = default;

// ---------------------------------------------------------------- siblings and layout

std::vector<CBaseGridView*> CBaseGridView::Siblings()
{
    std::vector<CBaseGridView*> out;
    GetSiblingViews(out);
    return out;
}

std::vector<CBaseGridView*> CBaseGridView::SiblingsAndSelf()
{
    std::vector<CBaseGridView*> out = Siblings();
    // A view sharing its layout with a sibling is reached through that sibling.
    const bool reached = std::any_of(out.begin(), out.end(), [&](CBaseGridView* v) {
        // Two views without a layout are not taken as sharing one, hence the test of m_param.
        return v == this || (m_param && v->m_param == m_param);
    });
    // In front, so that callers walking the list backwards reach this view last.
    if (!reached)
        out.insert(out.begin(), this);
    return out;
}

// Copies just the printer, paper and orientation; the siblings' other print settings stay their
// own. No undo step is recorded and no observer is told.
void CBaseGridView::SharePrintDevice()
{
    if (!m_param)
        return;
    const CGridPrintSettings& mine = m_param->properties.print;
    for (CBaseGridView* s : Siblings()) {
        if (s == this || !s->m_param || s->m_param == m_param)
            continue;
        CGridPrintSettings& theirs = s->m_param->properties.print;
        theirs.printer = mine.printer;
        theirs.paper = mine.paper;
        theirs.landscape = mine.landscape;
    }
}

void CBaseGridView::LayoutChangedHere()
{
    if (m_observer)
        m_observer->LayoutChanged();
}

void CBaseGridView::NotifyRows(int32_t first, int32_t last)
{
    // An empty range, with first greater than last, causes no redraw.
    if (m_observer && first <= last)
        m_observer->RedrawRows(first, last);
}

void CBaseGridView::NotifyAll()
{
    if (m_observer)
        m_observer->RedrawAll();
}

int32_t CBaseGridView::GetColCount() const
{
    return m_param ? int32_t(m_param->columns.size()) : 0;
}

// Column 1 is columns[0]. The row header, column 0, and numbers past the end give null. The
// pointer refers into the layout's vector, so do not keep it across a change of the columns.
const CGridColumn* CBaseGridView::GetColumn(int32_t col) const
{
    if (!m_param || col < 1 || size_t(col) > m_param->columns.size())
        return nullptr;
    return &m_param->columns[size_t(col) - 1];
}

int32_t CBaseGridView::GetRowHeight(int32_t row) const
{
    // Only rows with a height of their own are listed; the others take the layout's default, or 22
    // without a layout.
    for (const auto& [r, h] : m_rowHeights)
        if (r == row)
            return h;
    return m_param ? m_param->defaultRowHeight : 22;
}

CGridStyle CBaseGridView::GetCellStyle(int32_t row, int32_t col)
{
    if (!m_param)
        return {};
    const CGridStylesMap& styles = m_param->styles;
    // Tested before the column, so the corner cell (0, 0) gets the column header style.
    if (row == 0)
        return styles.Base(GRID_STYLE_COL_HEADER).Over(styles.Base(GRID_STYLE_STANDARD));
    if (col == 0)
        return styles.Base(GRID_STYLE_ROW_HEADER).Over(styles.Base(GRID_STYLE_STANDARD));
    CGridStyle s;
    // A column's own style is laid over the standard style, which fills in what the column leaves
    // unset.
    if (const CGridColumn* c = GetColumn(col))
        s = c->style;
    return s.Over(styles.Base(GRID_STYLE_STANDARD));
}

// ---------------------------------------------------------------- layout version

bool CBaseGridView::CheckParamVersion(CGXSharedBrowseParam& stored, int32_t minimum)
{
    // The two callbacks let the general version check create or reset a layout in the way this
    // view does it.
    return CheckLayoutVersion(
        stored, GetLayoutVersion(), minimum, [this] { return CreateParam(); },
        [this](CGXSharedBrowseParam& outdated) { ResetParam(outdated); });
}

// ---------------------------------------------------------------- look changes

void CBaseGridView::RecordUndo(GridCommandKind kind, const std::vector<int32_t>& cols)
{
    if (m_param && m_param->IsUndoEnabled())
        m_param->RecordChange(CGridLayoutCommand::Capture(*m_param, kind, cols));
}

void CBaseGridView::SetZoomEverywhere(int32_t zoom)
{
    std::vector<CBaseGridView*> views = SiblingsAndSelf();
    // Views that already have this zoom are skipped. That also covers a shared layout: the second
    // view finds the new value in place and records no second undo step.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->m_param && (*it)->m_param->properties.zoom != zoom) {
            // A zoom is a change of the display settings: Undo takes it back.
            (*it)->RecordUndo(GridCommandKind::Properties);
            (*it)->m_param->properties.zoom = zoom;
            (*it)->LayoutChangedHere();
        }
}

void CBaseGridView::ZoomIn()
{
    // Integer steps of a tenth: 100 becomes 110, then 121, then 133. The layout is used without a
    // test, so CanZoomIn must be false when there is none.
    if (CanZoomIn())
        SetZoomEverywhere(m_param->properties.zoom * 11 / 10);
}

void CBaseGridView::ZoomOut()
{
    // Undoes a step of ZoomIn except for rounding: 121 goes back to 110 and 110 to 100, but 133
    // goes to 120.
    if (CanZoomOut())
        SetZoomEverywhere(m_param->properties.zoom * 10 / 11);
}

void CBaseGridView::Zoom100()
{
    if (m_param && m_param->properties.zoom != 100)
        SetZoomEverywhere(100);
}

// Sets one member of the layout, chosen by the member pointer, in this view and its siblings. A
// layout that already holds the value is left alone, so it gets neither an undo step nor a notice,
// and a shared layout is changed once.
template <class T> void CBaseGridView::ApplyEverywhere(T CGXGridParam::*part, const T& value, GridCommandKind kind)
{
    std::vector<CBaseGridView*> sibs = SiblingsAndSelf();
    for (auto it = sibs.rbegin(); it != sibs.rend(); ++it) {
        CBaseGridView* s = *it;
        if (!s->m_param || (*s->m_param).*part == value)
            continue;
        s->RecordUndo(kind);
        (*s->m_param).*part = value;
        s->LayoutChangedHere();
    }
}

void CBaseGridView::ApplyProperties(const CGridProperties& properties)
{
    ApplyEverywhere(&CGXGridParam::properties, properties, GridCommandKind::Properties);
}

void CBaseGridView::ApplyStyles(const CGridStylesMap& styles)
{
    ApplyEverywhere(&CGXGridParam::styles, styles, GridCommandKind::Styles);
}

// Changes this view first and, for a resize by the user, the siblings too. Width 0 hides the
// columns and a positive width shows them again. Columns a view does not have are skipped, and a
// view with none of them records no undo step.
void CBaseGridView::SetColWidths(const std::vector<int32_t>& cols, int32_t width, bool userResize)
{
    width = std::clamp(width, 0, CGXGridParam::kMaxSize);
    auto change = [&](CBaseGridView& v) {
        if (!v.m_param)
            return;
        std::vector<int32_t> present;
        for (int32_t c : cols)
            if (c >= 1 && size_t(c) <= v.m_param->columns.size())
                present.push_back(c);
        if (present.empty())
            return;
        v.RecordUndo(GridCommandKind::ColWidths, present);
        for (int32_t c : present) {
            CGridColumn& col = v.m_param->columns[size_t(c) - 1];
            col.width = width;
            col.hidden = width == 0;
        }
        v.LayoutChangedHere();
    };
    change(*this);
    if (!userResize)
        return;
    std::vector<CBaseGridView*> sibs = Siblings();
    // A sibling with the same layout was already served by the first call; a second one would
    // record another undo step for the same resize.
    for (auto it = sibs.rbegin(); it != sibs.rend(); ++it)
        if (*it != this && (*it)->m_param != m_param)
            change(**it);
}

bool CBaseGridView::CanFormatColumns() const
{
    // The empty selection needs its own test, because all_of is true for an empty range.
    if (!m_param || m_selection.empty())
        return false;
    return std::all_of(m_selection.begin(), m_selection.end(),
                       [](const GridSelection& s) { return s.kind == GridSelection::Cols; });
}

CGridStyle CBaseGridView::ColumnFormatStart()
{
    if (m_selection.empty())
        return {};
    const GridSelection& first = m_selection.front();
    // A block of whole columns may start at row 0, whose cells have the header style; row 1 gives
    // the style of the column itself.
    return GetCellStyle(std::max(first.top, 1), first.left);
}

void CBaseGridView::FormatColumns(const CGridStyle& style)
{
    if (!CanFormatColumns())
        return;
    std::vector<int32_t> cols;
    for (const GridSelection& s : m_selection)
        for (int32_t c = s.left; c <= s.right; ++c)
            if (std::find(cols.begin(), cols.end(), c) == cols.end())
                cols.push_back(c);
    std::vector<CBaseGridView*> sibs = SiblingsAndSelf();
    // Layouts already formatted. The style is merged into each column rather than compared with
    // it, so a shared layout has to be recognised by its pointer.
    std::vector<CGXSharedBrowseParam*> done;
    for (auto it = sibs.rbegin(); it != sibs.rend(); ++it) {
        CBaseGridView* v = *it;
        if (!v->m_param || std::find(done.begin(), done.end(), v->m_param) != done.end())
            continue;
        done.push_back(v->m_param);
        std::vector<int32_t> present;
        for (int32_t c : cols)
            if (c >= 1 && size_t(c) <= v->m_param->columns.size())
                present.push_back(c);
        v->RecordUndo(GridCommandKind::ColumnStyles, present);
        for (int32_t c : present)
            v->m_param->columns[size_t(c) - 1].style.Apply(style);
        v->LayoutChangedHere();
    }
}

void CBaseGridView::ResizeRows()
{
    if (!m_measure || !m_param || !CanResize())
        return;
    // The current cell counts as one more block, so the command also works without a selection.
    std::vector<GridSelection> blocks = m_selection;
    if (m_curRow > 0)
        blocks.push_back({GridSelection::Cells, m_curRow, m_curCol, m_curRow, m_curCol});
    const int32_t rows = GetRowCount(), cols = GetColCount();
    for (const GridSelection& b : blocks) {
        // A block of whole columns stands for all rows, whatever its own top and bottom say.
        const int32_t top = b.kind == GridSelection::Cols ? 1 : b.top;
        const int32_t bottom = std::min(b.kind == GridSelection::Cols ? rows : b.bottom, top + kMaxRowsMeasured);
        for (int32_t r = std::max(top, 1); r <= std::min(bottom, rows); ++r) {
            int32_t height = 0;
            // All visible columns are measured even if the block covers only some cells, since the
            // height applies to the whole row.
            for (int32_t c = 1; c <= cols; ++c) {
                const CGridColumn* column = GetColumn(c);
                if (!column || column->hidden)
                    continue;
                const CGridStyle style = GetCellStyle(r, c);
                int32_t w = 0, h = 0;
                m_measure->Extent(style.font.value_or(CGridFont{}), GetCellText(r, c), w, h);
                height = std::max(height, h);
            }
            // The tallest text plus the padding: a text of 16 pixels gives a row of 22.
            height = std::clamp(height + kCellPadding, 1, int32_t(CGXGridParam::kMaxSize));
            // Replaces an earlier height, so each row has one entry at most. Row heights are kept
            // in the view, not the layout, and so have no undo step.
            auto known = std::find_if(m_rowHeights.begin(), m_rowHeights.end(), [&](auto& e) { return e.first == r; });
            if (known != m_rowHeights.end())
                known->second = height;
            else
                m_rowHeights.emplace_back(r, height);
        }
    }
    LayoutChangedHere();
}

void CBaseGridView::ResizeColumns()
{
    if (!m_measure || !m_param || !CanResize())
        return;
    std::vector<GridSelection> blocks = m_selection;
    if (m_curRow > 0)
        blocks.push_back({GridSelection::Cells, m_curRow, m_curCol, m_curRow, m_curCol});
    const int32_t rows = GetRowCount(), cols = GetColCount();
    std::vector<std::pair<int32_t, int32_t>> widths; // column, width
    for (const GridSelection& b : blocks) {
        // A block of whole rows stands for all columns, and below a block of whole columns stands
        // for all rows.
        const int32_t left = b.kind == GridSelection::Rows ? 1 : b.left;
        const int32_t right = b.kind == GridSelection::Rows ? cols : b.right;
        const int32_t top = b.kind == GridSelection::Cols ? 1 : b.top;
        const int32_t bottom = std::min(b.kind == GridSelection::Cols ? rows : b.bottom, top + kMaxRowsMeasured);
        for (int32_t c = std::max(left, 1); c <= std::min(right, cols); ++c) {
            int32_t width = 0, w = 0, h = 0;
            // Starts at row 1 at the earliest, so the header text does not count towards the
            // width. Hidden rows do not count either.
            for (int32_t r = std::max(top, 1); r <= std::min(bottom, rows); ++r) {
                if (IsRowHidden(r))
                    continue;
                m_measure->Extent(GetCellStyle(r, c).font.value_or(CGridFont{}), GetCellText(r, c), w, h);
                width = std::max(width, w);
            }
            // A column in several blocks keeps the widest result: 80 from one block and 120 from
            // another give 120.
            auto known = std::find_if(widths.begin(), widths.end(), [&](auto& e) { return e.first == c; });
            if (known == widths.end())
                widths.emplace_back(c, width);
            else
                known->second = std::max(known->second, width);
        }
    }
    // Applied after all measuring, so each column is set once. Passing false keeps the fitted
    // widths from being repeated on the siblings; every column is an undo step of its own.
    for (const auto& [c, width] : widths)
        SetColWidths({c}, width + kCellPadding, false);
}

// ---------------------------------------------------------------- undo and redo

bool CBaseGridView::CanUndo() const
{
    return m_param && !m_param->UndoList().empty();
}

bool CBaseGridView::CanRedo() const
{
    return m_param && !m_param->RedoList().empty();
}

void CBaseGridView::Undo()
{
    // Typing not yet stored is what an undo takes back first, and all it takes back.
    if (m_curRow > 0 && m_observer && m_observer->DiscardCellInput())
        return;
    RunUndo(false);
}

void CBaseGridView::Redo()
{
    // Unlike Undo, this goes on to the layout change after dropping the typed text.
    if (m_curRow > 0 && m_observer)
        m_observer->DiscardCellInput();
    RunUndo(true);
}

void CBaseGridView::RunUndo(bool redo)
{
    if (!m_param || List(*m_param, redo).empty())
        return;
    // Every change here is a layout change: each sibling takes back its own change of
    // the same kind (or, having none, this one), and records the way back.
    std::unique_ptr<CGridLayoutCommand> own = std::move(List(*m_param, redo).front());
    List(*m_param, redo).pop_front();
    const GridCommandKind kind = own->Kind();
    std::vector<CGXSharedBrowseParam*> done;
    auto applyTo = [&](CBaseGridView& v) {
        CGXSharedBrowseParam* p = v.m_param;
        if (!p || std::find(done.begin(), done.end(), p) != done.end())
            return;
        done.push_back(p);
        std::unique_ptr<CGridLayoutCommand> taken;
        const CGridLayoutCommand* use = own.get();
        // A sibling with its own layout gives up its newest command of the same kind, even if
        // others lie in front of it. With Styles before ColWidths in its list, undoing a width
        // here takes the second and leaves the first.
        if (p != m_param) {
            auto& list = List(*p, redo);
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c->Kind() == kind; });
            if (it != list.end()) {
                taken = std::move(*it);
                list.erase(it);
                use = taken.get();
            }
        }
        // Apply returns the command that reverses it, which goes to the front of the opposite
        // list. That is how an undo becomes available to Redo and the other way round.
        std::unique_ptr<CGridLayoutCommand> back = use->Apply(*p);
        List(*p, !redo).push_front(std::move(back));
        v.LayoutChangedHere();
    };
    std::vector<CBaseGridView*> sibs = Siblings();
    for (auto it = sibs.rbegin(); it != sibs.rend(); ++it)
        applyTo(**it);
    // Does nothing if a sibling sharing this layout was already handled in the loop.
    applyTo(*this);
}

// ---------------------------------------------------------------- cursor, selection, order

bool CBaseGridView::SetCurrentCell(int32_t row, int32_t col)
{
    // Negative numbers become 0, which the other methods take as no current cell. The result is
    // true so that the find methods can return this call directly.
    m_curRow = std::max(row, 0);
    m_curCol = std::max(col, 0);
    if (m_observer)
        m_observer->CursorChanged();
    return true;
}

void CBaseGridView::SetSelection(std::vector<GridSelection> selection)
{
    m_selection = std::move(selection);
    if (m_observer)
        m_observer->SelectionChanged();
}

bool CBaseGridView::WholeRowsSelected() const
{
    // As in CanFormatColumns, an empty selection has to be excluded separately.
    return !m_selection.empty() && std::all_of(m_selection.begin(), m_selection.end(), [](const GridSelection& s) {
        return s.kind == GridSelection::Rows;
    });
}

int64_t CBaseGridView::GetRecordIndex(int32_t row) const
{
    if (row < 1)
        return -1;
    const size_t index = size_t(row) - 1;
    // Maps a display row to its record. With the order 2, 0, 1, row 1 shows record 2; row 4 lies
    // past the order and shows record 3.
    return index < m_rowOrder.size() ? int64_t(m_rowOrder[index]) : int64_t(index);
}

// The reverse of GetRecordIndex: with the order 2, 0, 1, record 2 is found in row 1. Gives -1 for
// a record that is not shown.
int32_t CBaseGridView::FindRecordRow(int64_t record)
{
    if (record < 0)
        return -1;
    const int32_t rows = GetRecordRowCount();
    for (size_t i = 0; i < m_rowOrder.size() && i < size_t(rows); ++i)
        if (m_rowOrder[i] == record)
            return int32_t(i) + 1;
    // Rows past the order show their own record.
    if (uint64_t(record) >= m_rowOrder.size() && record < rows)
        return int32_t(record) + 1;
    return -1;
}

void CBaseGridView::SortByColumn(int32_t col, bool ascending)
{
    if (!GetColumn(col))
        return;
    // Cleared before the keys are read, so that rows are in record order again and key i belongs
    // to record i.
    m_rowOrder.clear();
    const int32_t rows = GetRecordRowCount();
    std::vector<std::string> keys(size_t(std::max(rows, 0)));
    for (int32_t r = 1; r <= rows; ++r)
        keys[size_t(r) - 1] = GetCellText(r, col);
    std::vector<uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    // Keys compare as text, so "10" comes before "9". Descending swaps the operands instead of
    // reversing the result, so equal keys stay in record order both ways.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    });
    m_rowOrder = std::move(order);
    NotifyAll();
}

// ---------------------------------------------------------------- find

bool CBaseGridView::CellMatches(int32_t row, int32_t col, const std::string& what, const GridFindOptions& o)
{
    const std::string text = GetCellText(row, col);
    if (o.matchCase)
        return o.wholeCell ? text == what : text.find(what) != std::string::npos;
    const std::string a = Folded(text), b = Folded(what);
    return o.wholeCell ? a == b : a.find(b) != std::string::npos;
}

bool CBaseGridView::FindText(const std::string& what, const GridFindOptions& options)
{
    // Stored before the checks, so FindAgain has the text even if this search could not start.
    m_lastFind = LastFind{what, options};
    if (m_curRow < 1 || m_curCol < 1 || what.empty())
        return false;
    const int32_t rows = GetRowCount();
    const int32_t step = options.forward ? 1 : -1;
    // Starts beside the current row, so repeating a search moves on instead of finding the same
    // cell again. This pass stays in the current column.
    for (int32_t r = m_curRow + step; r >= 1 && r <= rows; r += step)
        if (!IsRowHidden(r) && CellMatches(r, m_curCol, what, options))
            return SetCurrentCell(r, m_curCol);
    return FindTextNotFound(what, options);
}

// Continues FindText in the columns after the current one, or before it when searching backwards.
// It stops at the last column and does not wrap round; hidden columns and rows are passed over.
bool CBaseGridView::FindTextNotFound(const std::string& what, const GridFindOptions& options)
{
    if (m_curRow < 1 || m_curCol < 1)
        return false;
    const int32_t rows = GetRowCount(), cols = GetColCount();
    const int32_t step = options.forward ? 1 : -1;
    for (int32_t c = m_curCol + step; c >= 1 && c <= cols; c += step) {
        const CGridColumn* column = GetColumn(c);
        if (!column || column->hidden)
            continue;
        for (int32_t i = 0; i < rows; ++i) {
            // Each further column is searched from its far end when going backwards: with 3 rows
            // the order is 3, 2, 1.
            const int32_t r = options.forward ? i + 1 : rows - i;
            if (!IsRowHidden(r) && CellMatches(r, c, what, options))
                return SetCurrentCell(r, c);
        }
    }
    return false;
}

bool CBaseGridView::FindAgain()
{
    if (!m_lastFind || m_curRow < 1 || m_curCol < 1)
        return false;
    GridFindOptions options = m_lastFind->options;
    // Repeats forwards whatever the direction of the first search, and stays in the current
    // column.
    options.forward = true;
    const int32_t rows = GetRowCount();
    for (int32_t r = m_curRow + 1; r <= rows; ++r)
        if (!IsRowHidden(r) && CellMatches(r, m_curCol, m_lastFind->what, options))
            return SetCurrentCell(r, m_curCol);
    return false;
}

// ---------------------------------------------------------------- commands

bool CBaseGridView::QueryCommand(uint32_t id, bool& enabled)
{
    switch (id) {
    case ID_EDIT_REPEAT:
    case ID_GRID_DISPLAY_PROPERTIES:
    case ID_FILE_PAGE_SETUP:
    case ID_GRID_STYLES:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_FILE_PRINT_SETUP:
    case ID_EDIT_FIND:
        enabled = true;
        return true;
    case ID_EDIT_UNDO: enabled = CanUndo(); return true;
    case ID_EDIT_REDO: enabled = CanRedo(); return true;
    case ID_ZOOM_IN: enabled = CanZoomIn(); return true;
    case ID_ZOOM_OUT: enabled = CanZoomOut(); return true;
    case ID_ZOOM_100: enabled = true; return true;
    case ID_GRID_RESIZE_ROWS:
    case ID_GRID_RESIZE_COLUMNS: enabled = CanResize(); return true;
    case ID_GRID_FORMAT_COLUMNS: enabled = CanFormatColumns(); return true;
    default: return false;
    }
}

// True means the command was taken, not that it changed anything. Some commands that QueryCommand
// knows, such as printing, styles and find, are not run here and return false, which leaves them
// to the caller.
bool CBaseGridView::RunCommand(uint32_t id)
{
    switch (id) {
    case ID_EDIT_REPEAT: FindAgain(); return true;
    case ID_EDIT_UNDO: Undo(); return true;
    case ID_EDIT_REDO: Redo(); return true;
    case ID_ZOOM_IN: ZoomIn(); return true;
    case ID_ZOOM_OUT: ZoomOut(); return true;
    case ID_ZOOM_100: Zoom100(); return true;
    case ID_GRID_RESIZE_ROWS: ResizeRows(); return true;
    case ID_GRID_RESIZE_COLUMNS: ResizeColumns(); return true;
    default: return false;
    }
}

// CBaseGridView: the headless base of every grid window over server data. It holds a
// shared layout (CGXSharedBrowseParam) that it never owns, answers the grid's content
// virtually (a derived view gives rows and texts on demand, so a large table is never
// copied), and carries what the grid kit lacked:
//  - sibling views: a look change (zoom, column widths, styles, column formats, display
//    and page settings, printer, undo and redo of these) made in one view is made in the
//    matching view of every other server too, from the last sibling to the first;
//  - the layout version check, which rebuilds an outdated stored layout and keeps the
//    user's presentation choices by style name;
//  - layout undo and redo across siblings, find with its continuation into the next
//    columns, the row order of a sorted grid, and the grid commands as one table.
// A wx view (views/wx) draws it; what it shows changes reach the wx view through the
// observer as row ranges, never as a rebuild of the rows.
//
// Coordinates are the grid kit's: row 0 holds the column headers, column 0 the row
// headers; rows and columns of data count from 1.
#pragma once

#include "document/DocHint.h"
#include "document/archive/GridParam.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CGridLayoutCommand;
enum class GridCommandKind : uint8_t;

// What a wx view (or a test) hears from its grid view.
class GridViewObserver {
public:
    virtual ~GridViewObserver() = default;
    // The content of rows first..last changed.
    virtual void RedrawRows(int32_t first, int32_t last) = 0;
    // The content and the number of rows may have changed.
    virtual void RedrawAll() = 0;
    // Columns, widths, styles, zoom or properties changed.
    virtual void LayoutChanged() = 0;
    // The current cell or the selection moved.
    virtual void CursorChanged() {}
    // The view chose the selection itself (the user's selection is not echoed back).
    virtual void SelectionChanged() {}
    // Throws away what the user typed into the cell editor and not yet stored; true
    // when there was such input.
    virtual bool DiscardCellInput() { return false; }
};

// Measures text for the commands that fit rows and columns and for tooltips.
class GridTextMeasure {
public:
    virtual ~GridTextMeasure() = default;
    // Width and height of one line of text, in pixels at 100%.
    virtual void Extent(const CGridFont& font, const std::string& text, int32_t& width, int32_t& height) = 0;
};

// A selected block. Whole rows span every column; whole columns span every row.
struct GridSelection {
    enum Kind : uint8_t { Cells, Rows, Cols };
    Kind kind = Cells;
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const GridSelection&) const = default;
};

struct GridFindOptions {
    bool forward = true;
    bool matchCase = false;
    bool wholeCell = false;
};

class CBaseGridView : public CDocView {
public:
    CBaseGridView();
    ~CBaseGridView() override;
    CBaseGridView(const CBaseGridView&) = delete;
    CBaseGridView& operator=(const CBaseGridView&) = delete;

    // ---- what a derived view supplies, in slot order
    // Copies this view's printer choice into every sibling but itself.
    virtual void SharePrintDevice();
    virtual void GetSiblingViews(std::vector<CBaseGridView*>& out) = 0;
    virtual void UpdateParamKey() = 0;
    virtual int32_t GetLayoutVersion() const = 0;
    virtual std::unique_ptr<CGXSharedBrowseParam> CreateParam() = 0;
    // Checks a stored layout against the view's built-in version (see the .cpp); true
    // when the stored layout was changed.
    virtual bool CheckParamVersion(CGXSharedBrowseParam& stored, int32_t minimum);
    virtual void ResetParam(CGXSharedBrowseParam& stored) { (void)stored; }

    // ---- the content, read on demand
    // Rows of the grid (records, and the append row when there is one).
    virtual int32_t GetRowCount() = 0;
    // Rows that show records (the ones sorting and the row order are about).
    virtual int32_t GetRecordRowCount() { return GetRowCount(); }
    // The display text of a cell (row, column >= 1).
    virtual std::string GetCellText(int32_t row, int32_t col) = 0;
    // The icon (res/Icons.h) shown before a cell's text; 0 for none.
    virtual uint32_t GetCellIcon(int32_t row, int32_t col)
    {
        (void)row, (void)col;
        return 0;
    }
    // The style a cell is drawn and edited with: the standard style, the row's base
    // style, the column's style and the cell's own (by default none), composed.
    virtual CGridStyle GetCellStyle(int32_t row, int32_t col);
    virtual bool IsRowHidden(int32_t row)
    {
        (void)row;
        return false;
    }
    // A row's record in the table (through the row order); -1 for no row.
    int64_t GetRecordIndex(int32_t row) const;
    // The first row showing the record; -1 when none does.
    int32_t FindRecordRow(int64_t record);

    // ---- layout
    CGXSharedBrowseParam* GetParam() const { return m_param; }
    void SetParam(CGXSharedBrowseParam* param) { m_param = param; }
    int32_t GetColCount() const;
    const CGridColumn* GetColumn(int32_t col) const;
    int32_t GetZoom() const { return m_param ? m_param->properties.zoom : 100; }
    // Row height at 100%.
    int32_t GetRowHeight(int32_t row) const;
    void SetObserver(GridViewObserver* observer) { m_observer = observer; }
    GridViewObserver* GetObserver() const { return m_observer; }
    void SetTextMeasure(GridTextMeasure* measure) { m_measure = measure; }

    // ---- look changes, made in every sibling (each records its own undo)
    void ZoomIn();
    void ZoomOut();
    void Zoom100();
    bool CanZoomIn() const { return m_param && m_param->properties.zoom < CGridProperties::kMaxZoom; }
    bool CanZoomOut() const { return m_param && m_param->properties.zoom > CGridProperties::kMinZoom; }
    // The display or page settings as the user left them in the dialog.
    void ApplyProperties(const CGridProperties& properties);
    // The styles map as edited in the styles dialog.
    void ApplyStyles(const CGridStylesMap& styles);
    // Column widths (pixels at 100%, 0 hides). A change the user made by dragging a
    // border or by a double click (userResize) reaches the siblings too.
    void SetColWidths(const std::vector<int32_t>& cols, int32_t width, bool userResize);
    // The style of the chosen columns gets the attributes of style (Format Columns).
    bool CanFormatColumns() const;
    void FormatColumns(const CGridStyle& style);
    // The style Format Columns starts from: the composed style of the first selected
    // column's cell in row 1.
    CGridStyle ColumnFormatStart();
    // Fit row heights or column widths of the selection and the current cell to their
    // texts (needs a text measure).
    bool CanResize() const { return m_curRow > 0 || !m_selection.empty(); }
    void ResizeRows();
    void ResizeColumns();

    // ---- undo and redo of layout changes
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();

    // ---- current cell, selection, sorting
    int32_t GetCurrentRow() const { return m_curRow; }
    int32_t GetCurrentCol() const { return m_curCol; }
    // Moves the current cell; false when refused (a row that could not be stored).
    virtual bool SetCurrentCell(int32_t row, int32_t col);
    const std::vector<GridSelection>& GetSelection() const { return m_selection; }
    void SetSelection(std::vector<GridSelection> selection);
    void ClearSelection() { SetSelection({}); }
    // Every selected block covers whole rows (at least one block).
    bool WholeRowsSelected() const;
    // The rows shown in record order again.
    void ResetRowOrder() { m_rowOrder.clear(); }
    // Sorts the rows by a column's texts.
    void SortByColumn(int32_t col, bool ascending);
    std::vector<uint32_t>& RowOrder() { return m_rowOrder; }

    // ---- find
    // Searches from the current cell in the current column, then on in the next columns
    // (FindTextNotFound); false when nothing matched.
    bool FindText(const std::string& what, const GridFindOptions& options);
    // Repeats the last search forward in the current column only.
    bool FindAgain();

    // ---- commands of the grid: enabling and the ones that need no dialog
    // True when the command is the grid's; enabled tells whether it may run now.
    virtual bool QueryCommand(uint32_t id, bool& enabled);
    // True when the command is the grid's and was carried out (dialog commands are
    // the wx view's; it calls the Apply functions above).
    virtual bool RunCommand(uint32_t id);

    // Called when a change has been made to the view's layout from outside (a sibling).
    void LayoutChangedHere();
    void NotifyRows(int32_t first, int32_t last);
    void NotifyAll();

protected:
    // Continues a search that found nothing more in the current column: the next
    // columns in the search direction, hidden columns and rows skipped.
    bool FindTextNotFound(const std::string& what, const GridFindOptions& options);
    bool CellMatches(int32_t row, int32_t col, const std::string& what, const GridFindOptions& options);
    // The siblings, in the order GetSiblingViews gives; with this view in front when
    // neither it nor a view of its layout is among them.
    std::vector<CBaseGridView*> Siblings();
    std::vector<CBaseGridView*> SiblingsAndSelf();
    void SetZoomEverywhere(int32_t zoom);
    // Sets a part of the layout in every sibling whose part differs, each recording its undo.
    template <class T> void ApplyEverywhere(T CGXGridParam::*part, const T& value, GridCommandKind kind);
    // Records the state of kind in this view's layout, for undo.
    void RecordUndo(GridCommandKind kind, const std::vector<int32_t>& cols = {});
    void RunUndo(bool redo);

    CGXSharedBrowseParam* m_param = nullptr;
    GridViewObserver* m_observer = nullptr;
    GridTextMeasure* m_measure = nullptr;
    int32_t m_curRow = 0, m_curCol = 0;
    std::vector<GridSelection> m_selection;
    // Grid row r shows record m_rowOrder[r - 1]; empty (or shorter) means record r - 1.
    std::vector<uint32_t> m_rowOrder;
    std::vector<std::pair<int32_t, int32_t>> m_rowHeights; // row, height at 100%
    struct LastFind {
        std::string what;
        GridFindOptions options;
    };
    std::optional<LastFind> m_lastFind;
};

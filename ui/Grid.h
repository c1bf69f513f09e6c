// A grid control in the grid kit's coordinates: row 0 holds the column headers and
// column 0 the row headers; data rows and columns count from 1. Each column has a style
// (a cell control by id, user attributes, limits, a choice list, read-only), which one
// cell may override. A cell edits through the control its style names: the grid's
// in-place edit is taken over by that control (CGXFilterEditControl, CGXIPMaskControl...)
// while the cell edits, so typing follows the same rules as in the control's dialog twin.
// Changes reach the view row by row (ItemDelta), never as a rebuild.
#pragma once

#include "ui/Controls.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CGXControl;
class CGXGridWnd;

// The grid's own cell controls; column styles name them by these fixed ids.
enum : int32_t {
    GRID_CTRL_EDIT = 52512,         // a plain edit (a style without a control uses it)
    GRID_CTRL_STATIC = 52513,       // text only, never edited
    GRID_CTRL_CHECKBOX = 52523,     // "1" or "0"; a click toggles it
    GRID_CTRL_DROPDOWNLIST = 52529, // one of the style's choice list
    GRID_CTRL_PASSWORD = 52537,     // an edit that shows no text
};

// A cell style. Every field may be left unset; a cell's style overrides its column's field
// by field.
class CGXStyle {
public:
    CGXStyle& SetControl(int32_t id)
    {
        control = id;
        return *this;
    }
    CGXStyle& SetUserAttribute(int32_t id, const std::string& text)
    {
        userAttributes[id] = text;
        return *this;
    }
    CGXStyle& SetMaxLength(int32_t length)
    {
        maxLength = length;
        return *this;
    }
    // The choices of a drop-down list, one per line ("\n" ends each).
    CGXStyle& SetChoiceList(const std::string& lines)
    {
        choiceList = lines;
        return *this;
    }
    CGXStyle& SetReadOnly(bool on = true)
    {
        readOnly = on;
        return *this;
    }
    // A spin cell's bounds ("SpinBound: Min. Value", "Max. Value", "Wrap Value").
    CGXStyle& SetSpinBounds(int32_t min, int32_t max, bool wrapAround = false)
    {
        spinMin = min;
        spinMax = max;
        wrap = wrapAround;
        return *this;
    }
    CGXStyle& SetStartValue(int32_t value)
    {
        startValue = value;
        return *this;
    }
    // The validation bounds ("Valid: Min. Value", "Max. Value") and the warning shown when
    // a value falls outside (empty: no message).
    CGXStyle& SetValidRange(int32_t min, int32_t max, const std::string& warning = std::string())
    {
        validMin = min;
        validMax = max;
        validWarning = warning;
        return *this;
    }

    // FALSE when the attribute is not set.
    bool GetUserAttribute(int32_t id, std::string& out) const;
    std::string UserAttribute(int32_t id) const;
    // The control id, GRID_CTRL_EDIT when none is set.
    int32_t Control() const { return control.value_or(GRID_CTRL_EDIT); }
    // This style with every field other sets taken from other.
    CGXStyle Over(const CGXStyle& base) const;
    // The choices as a list.
    std::vector<std::string> Choices() const;

    std::optional<int32_t> control;
    std::map<int32_t, std::string> userAttributes;
    std::optional<int32_t> maxLength;
    std::optional<std::string> choiceList;
    std::optional<bool> readOnly;
    std::optional<int32_t> spinMin, spinMax, startValue;
    bool wrap = false;
    std::optional<int32_t> validMin, validMax;
    std::string validWarning;
};

struct GridColumn {
    std::string header; // row 0
    CGXStyle style;
    int32_t width = 80; // pixels at 96 dpi; 0 hides the column
    bool hidden = false;
};

// A header cell above the column headers of row 0, spanning columns first..last (a title
// over the columns it groups). A grid with any gets a second header line; the columns
// outside every band have their row-0 header over both lines.
struct GridHeaderBand {
    int32_t firstCol = 0, lastCol = 0;
    std::string text;
};

struct GridRow {
    std::vector<std::string> cells; // by column, from column 0; missing cells are empty
    std::map<int32_t, CGXStyle> styles; // cells whose style overrides their column's
    bool selected = false;
};

// The grid's content, kept in its ControlState.
struct GridModel {
    std::vector<GridColumn> columns{1}; // column 0 is the row headers
    std::vector<GridRow> rows;          // rows[r - 1] is row r
    std::vector<GridHeaderBand> bands;  // header cells above row 0, in column order
    int32_t currentRow = 0, currentCol = 0; // 0: no current cell
    bool readOnly = false;
    // The cell being edited in place (0: none) and the control editing it.
    int32_t editRow = 0, editCol = 0;
    CGXControl* editControl = nullptr;
    std::map<int32_t, std::unique_ptr<CGXControl>> controls; // registered by id

    int32_t RowCount() const { return static_cast<int32_t>(rows.size()); }
    int32_t ColCount() const { return static_cast<int32_t>(columns.size()) - 1; }
    const std::string& Cell(int32_t row, int32_t col) const;
    CGXStyle Style(int32_t row, int32_t col) const;
    bool IsCellReadOnly(int32_t row, int32_t col) const;
    bool Editing() const { return editRow > 0; }
    // The band over the column; null when none.
    const GridHeaderBand* BandOf(int32_t col) const;
};

class CGXGridWnd : public CWnd {
public:
    // Size. Rows and columns count without the header row and column.
    BOOL SetRowCount(int32_t rows);
    int32_t GetRowCount() const;
    BOOL SetColCount(int32_t cols);
    int32_t GetColCount() const;
    // count empty rows before row (GetRowCount() + 1 appends).
    BOOL InsertRows(int32_t row, int32_t count = 1);
    // Rows from to to, both included. The current cell stays on its row number, or moves
    // to the last row when that went.
    BOOL RemoveRows(int32_t from, int32_t to);

    // Texts; row 0 is the header row.
    BOOL SetValueRange(int32_t row, int32_t col, const std::string& text);
    std::string GetValueRowCol(int32_t row, int32_t col) const;

    // A header cell over columns first..last, above their row-0 headers; FALSE for columns
    // out of range or one already under a band.
    BOOL SetHeaderBand(int32_t firstCol, int32_t lastCol, const std::string& text);
    // The band's text over the column; empty when none.
    std::string GetHeaderBand(int32_t col) const;

    // Columns and styles.
    BOOL SetColWidth(int32_t col, int32_t width);
    int32_t GetColWidth(int32_t col) const;
    BOOL HideCols(int32_t from, int32_t to, BOOL hide = TRUE);
    BOOL IsColHidden(int32_t col) const;
    BOOL SetColStyle(int32_t col, const CGXStyle& style);
    // One cell's style over its column's (row >= 1).
    BOOL SetCellStyle(int32_t row, int32_t col, const CGXStyle& style);
    // The style a cell edits with: its own over its column's.
    CGXStyle GetCellStyle(int32_t row, int32_t col) const;
    // A control cells may name in their style; the grid owns it. The grid's own controls
    // (GRID_CTRL_*) are there from the start.
    void RegisterControl(int32_t id, std::unique_ptr<CGXControl> control);
    CGXControl* GetRegisteredControl(int32_t id) const;

    // The current cell (0, 0: none).
    BOOL SetCurrentCell(int32_t row, int32_t col);
    BOOL GetCurrentCell(int32_t& row, int32_t& col) const;
    // Rows the user selected, in order.
    std::vector<int32_t> GetSelectedRows() const;
    // The rows a row command acts on: the selected ones, else the current cell's; from
    // the bottom up, so inserting or deleting at each keeps the rows above in place.
    std::vector<int32_t> GetTargetRows() const;
    BOOL SelectRows(int32_t from, int32_t to, BOOL select = TRUE);

    // A read-only grid takes no user edits; the program still changes it.
    void SetReadOnly(BOOL readOnly = TRUE);
    BOOL IsReadOnly() const;
    // Holds the view's drawing during a bulk change (as SetRedraw).
    void LockUpdate(BOOL lock = TRUE) { SetRedraw(!lock); }

    // The in-place edit: the cell being edited, its text (0, 0 and "" when none).
    BOOL IsCurrentCellEditing() const;
    // Stores the cell being edited (its control and OnValidateCell decide); FALSE, and the
    // cell stays in edit, when refused. TRUE when nothing edits.
    BOOL TransferCurrentCell();

    // The user's acts on the grid (UserInput calls these).
    BOOL UserSelectCell(int32_t row, int32_t col);
    BOOL UserStartEdit(int32_t row, int32_t col);
    BOOL UserCommitEdit();
    BOOL UserCancelEdit();
    BOOL UserSpin(bool up);
    BOOL UserChoose(int32_t row, int32_t col, int32_t choice);
    BOOL UserClick(int32_t row, int32_t col, bool right);

    // Hooks of a grid class: a value the user is about to store in a cell (FALSE refuses
    // it; the cell stays in edit), and the grid's notifications, which reach the dialog too.
    virtual BOOL OnValidateCell(int32_t row, int32_t col, const std::string& value)
    {
        (void)row, (void)col, (void)value;
        return TRUE;
    }
    virtual void OnModifyCell(int32_t row, int32_t col) { (void)row, (void)col; }
    virtual void OnEndEditing(int32_t row, int32_t col) { (void)row, (void)col; }
    virtual void OnRButtonClickedRowCol(int32_t row, int32_t col) { (void)row, (void)col; }
    virtual void OnClickedButtonRowCol(int32_t row, int32_t col) { (void)row, (void)col; }
    BOOL OnChildNotify(int32_t code) override;

    GridModel* Model() const { return m_hWnd ? m_hWnd->grid.get() : nullptr; }

private:
    bool ValidCell(int32_t row, int32_t col) const;
    void Notice(int32_t code, int32_t row, int32_t col);
    void ShowCells(int32_t row, int32_t count, int32_t col = -1);
    // Stores a value the user gave a cell: its control's check, OnValidateCell, then the
    // modified notice when it changed.
    BOOL StoreUserValue(int32_t row, int32_t col, const std::string& text);
    void CloseEdit();
};

// Makes the grid model of a grid's state, with the grid's own controls and its in-place
// edit (the state's editChild).
void CreateGridModel(ControlState& s);

// Cell controls of the grid. A cell's style names its control by id; while a text cell
// edits, its control takes over the grid's in-place edit, so the filtered, spin and IP
// cells type, paste and validate by the same rules as their dialog twins (CFilterEdit,
// the spin step of FilterSpin.h, CKQIPEdit).
#pragma once

// The cell controls and user attributes are named by their rows of
// res/strings/SharedControls.inc.
#include "res/StringIds.h"
#include "ui/FilterEdit.h"
#include "ui/FilterSpin.h"
#include "ui/Grid.h"
#include "ui/KQIPEdit.h"

// What every cell control is to its grid.
class CGXControl {
public:
    CGXControl(CGXGridWnd* grid, int32_t id) : m_grid(grid), m_id(id) {}
    virtual ~CGXControl() = default;
    CGXControl(const CGXControl&) = delete;
    CGXControl& operator=(const CGXControl&) = delete;

    int32_t GetID() const { return m_id; }
    CGXGridWnd* Grid() const { return m_grid; }

    enum class Kind { Text, Choice, CheckBox, Static, Link };
    virtual Kind GetKind() const = 0;
    // Text controls: the object that handles typing in the in-place edit.
    virtual CEdit* EditWnd() { return nullptr; }
    // A cell starts editing: the control reads its settings from the cell's style.
    virtual void Init(int32_t row, int32_t col) { (void)row, (void)col; }
    // The cell's text into the edit, and the text to store back.
    virtual void SetValue(const std::string& text);
    virtual BOOL GetValue(std::string& out);
    // FALSE keeps the edited text from the cell (it stays in edit).
    virtual BOOL OnValidate() { return TRUE; }
    // FALSE when a text about to be stored in the cell by other means (a choice, the
    // program's check) breaks the control's rules.
    virtual BOOL CheckText(const std::string& text) { (void)text; return TRUE; }
    // A spin button press while the cell edits; FALSE when the control has none.
    virtual BOOL OnSpin(bool up) { (void)up; return FALSE; }

protected:
    // The style of the cell being initialised.
    const CGXStyle& Style() const { return m_style; }
    int32_t m_row = 0, m_col = 0;

private:
    CGXGridWnd* m_grid;
    int32_t m_id;
    CGXStyle m_style;
    friend class CGXGridWnd; // sets the cell and its style before Init
};

// A text cell on an edit class of the dialog layer: the edit class handles typing.
template <class Edit>
class CGXTextControl : public CGXControl, public Edit {
public:
    using CGXControl::CGXControl;
    Kind GetKind() const override { return Kind::Text; }
    CEdit* EditWnd() override { return this; }
    void Init(int32_t row, int32_t col) override
    {
        CGXControl::Init(row, col);
        this->SetReadOnly(FALSE);
        this->LimitText(static_cast<uint32_t>(Style().maxLength.value_or(0)));
    }
};

using CGXEditControl = CGXTextControl<CEdit>;

class CGXFilterEditControl : public CGXTextControl<CFilterEdit> {
public:
    using CGXTextControl::CGXTextControl;
    // The filter from the style's user attributes 25504 and 25505.
    void Init(int32_t row, int32_t col) override;
    BOOL OnValidate() override;
    BOOL CheckText(const std::string& text) override { return IsTextAllowed(text); }
};

class CGXFilterSpinControl : public CGXFilterEditControl {
public:
    using CGXFilterEditControl::CGXFilterEditControl;
    // Also the spin bounds, start value, step (25510) and validation minimum.
    void Init(int32_t row, int32_t col) override;
    BOOL OnSpin(bool up) override;
    // A refused character, a value off the step grid, or outside the validation bounds.
    BOOL OnValidate() override;
    BOOL CheckText(const std::string& text) override;
    const SpinCellSettings& Settings() const { return m_settings; }

private:
    SpinCellSettings m_settings;
};

class CGXIPMaskControl : public CGXTextControl<CKQIPEdit> {
public:
    using CGXTextControl::CGXTextControl;
    // The mask, the blank prompt, at most 15 characters, allow empty from 25507 ("1").
    void Init(int32_t row, int32_t col) override;
    void SetValue(const std::string& dotted) override;
    BOOL GetValue(std::string& out) override;
    BOOL OnValidate() override;
    BOOL CheckText(const std::string& text) override;
};

// A password cell: typing as an edit, shown as asterisks by the view.
class CGXPasswordControl : public CGXEditControl {
public:
    using CGXEditControl::CGXEditControl;
};

class CGXChoiceControl : public CGXControl {
public:
    using CGXControl::CGXControl;
    Kind GetKind() const override { return Kind::Choice; }
};

class CGXCheckBoxControl : public CGXControl {
public:
    using CGXControl::CGXControl;
    Kind GetKind() const override { return Kind::CheckBox; }
};

class CGXStaticControl : public CGXControl {
public:
    using CGXControl::CGXControl;
    Kind GetKind() const override { return Kind::Static; }
};

// A cell drawn as a link: a click on it is reported to the grid as a button click
// (OnClickedButtonRowCol, NM_GRID_CELL_CLICKED).
class CGXStaticLink : public CGXControl {
public:
    explicit CGXStaticLink(CGXGridWnd* grid, int32_t id = 0) : CGXControl(grid, id) {}
    Kind GetKind() const override { return Kind::Link; }
};

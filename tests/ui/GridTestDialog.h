// A dialog with a grid of every cell kind, as a page sets one up; shared by the model
// tests and the tests under a display.
#pragma once

#include "ui/Dialog.h"
#include "ui/GridControls.h"

namespace gridtest {

inline const DialogTemplate kTemplate{932, "Grid", 0, 0, {{40, CtrlKind::Grid, "", CS_NONE, {}}}};

// Cell columns start at 1 because column 0 holds the row headers. ColCount repeats the last
// column's number, so it has to move along when a column is added after Fixed.
enum Col : int32_t { Plain = 1, Digits, Spin, Address, Choice, Check, Link, Fixed, ColCount = Fixed };
inline constexpr int32_t kLinkControl = 1636;

// A grid class as a page writes one: its own check and what it hears.
struct RulesGrid : CGXGridWnd {
    BOOL OnValidateCell(int32_t, int32_t col, const std::string& value) override
    {
        // FALSE refuses the commit and the cell stays in edit. The same text is accepted in the
        // other columns as far as this check goes.
        return !(col == Plain && value == "bad");
    }
    void OnModifyCell(int32_t row, int32_t col) override { heard.push_back("modified " + Cell(row, col)); }
    void OnEndEditing(int32_t row, int32_t col) override { heard.push_back("end " + Cell(row, col)); }
    void OnClickedButtonRowCol(int32_t row, int32_t col) override { heard.push_back("link " + Cell(row, col)); }
    static std::string Cell(int32_t row, int32_t col) { return std::to_string(row) + "," + std::to_string(col); }
    // Events in the order they arrive, such as "modified 3,1" and then "end 3,1". Tests clear it
    // before the step they look at.
    std::vector<std::string> heard;
};

struct GridDialog : CDialog {
    GridDialog() : CDialog(&kTemplate) {}
    BOOL OnInitDialog() override
    {
        grid.SubclassDlgItem(40, this);
        // Styles refer to a control by its id, so the special controls are registered before the
        // column styles that name them. The grid takes ownership through the unique_ptr.
        grid.RegisterControl(IDS_CTRL_FILTEREDIT_PAGE, std::make_unique<CGXFilterEditControl>(&grid, IDS_CTRL_FILTEREDIT_PAGE));
        grid.RegisterControl(IDS_CTRL_FILTERSPIN, std::make_unique<CGXFilterSpinControl>(&grid, IDS_CTRL_FILTERSPIN));
        grid.RegisterControl(IDS_CTRL_IPMASK, std::make_unique<CGXIPMaskControl>(&grid, IDS_CTRL_IPMASK));
        grid.RegisterControl(kLinkControl, std::make_unique<CGXStaticLink>(&grid, kLinkControl));
        grid.SetColCount(ColCount);
        grid.SetColStyle(Plain, CGXStyle().SetMaxLength(5));
        grid.SetColStyle(Digits,
                         CGXStyle().SetControl(IDS_CTRL_FILTEREDIT_PAGE).SetUserAttribute(IDS_UA_ALLOWED_CHARS, "0123456789*#"));
        // The bounds hold the spin buttons between 0 and 100; the valid range checks typed text on
        // commit. With a step of 10 counted from 0, 25 is refused with this message and 30 is
        // stored.
        grid.SetColStyle(Spin, CGXStyle()
                                   .SetControl(IDS_CTRL_FILTERSPIN)
                                   .SetSpinBounds(0, 100)
                                   .SetUserAttribute(IDS_UA_SPIN_STEP, "10")
                                   .SetValidRange(0, 100, "Please type a value in 10 unit steps."));
        grid.SetColStyle(Address, CGXStyle().SetControl(IDS_CTRL_IPMASK).SetUserAttribute(IDS_UA_IP_ALLOW_EMPTY, "0"));
        // Each line is one choice, counted from 0, so choice 1 is "France (33)".
        grid.SetColStyle(Choice, CGXStyle().SetControl(GRID_CTRL_DROPDOWNLIST).SetChoiceList("Any Country\nFrance (33)\n"));
        grid.SetColStyle(Check, CGXStyle().SetControl(GRID_CTRL_CHECKBOX));
        grid.SetColStyle(Link, CGXStyle().SetControl(kLinkControl));
        grid.SetColStyle(Fixed, CGXStyle().SetControl(GRID_CTRL_STATIC));
        grid.SetRowCount(3);
        // Gives the box in row 1 a known start; clicks then turn "0" into "1" and back.
        grid.SetValueRange(1, Check, "0");
        return CDialog::OnInitDialog();
    }
    RulesGrid grid;
};

} // namespace gridtest

// What a user does to a control, delivered to the model as the window system would
// deliver it: typing goes through the control's (or its subclass's) character handler,
// a click toggles an auto button and notifies, a choice in a list selects and notifies.
// The wx mirror and the test scripts both act through these. Each returns FALSE when
// the control cannot take the input (missing, disabled or hidden).
#pragma once

#include "ui/Dialog.h"

#include <string>

namespace UserInput {

bool Focus(ControlState& s);
// The Tab key (Shift+Tab: back): the focus goes to the next tab stop in dialog order, an
// edit's text selected; FALSE when there is none.
bool Tab(CDialog& dialog, bool back = false);
// Types each byte of chars (control characters such as "\b" included).
bool Type(ControlState& s, const std::string& chars);
bool Key(ControlState& s, uint32_t key, bool shift = false);
// Ctrl+V: the control's paste handler with the current clipboard.
bool Paste(ControlState& s);
// The widget's text was changed in a way the model did not see (a cut, an input method).
bool ReplaceText(ControlState& s, const std::string& text);
// Moves the caret or selection of an edit (a click in the text).
bool SetSelection(ControlState& s, int32_t start, int32_t end);
// A click on a button (an auto check box or radio toggles first), or on a notifying
// static (CS_NOTIFY: STN_CLICKED).
bool Click(ControlState& s);
// Chooses an entry of a combo or list box, a row of a list control (as a plain click).
bool Select(ControlState& s, int32_t index);

// Toggles the check of an entry of a check-list box and raises CLBN_CHKCHANGE; a
// read-only box refuses.
bool ToggleListBoxCheck(ControlState& s, int32_t index);

// List controls. A click on a row selects as a list view does (alone: that row; Ctrl:
// toggles it; Shift: from the selection mark), then raises NM_CLICK with where it hit
// (LVHT_*); a click on no row (-1) only raises NM_CLICK.
bool ClickListItem(ControlState& s, int32_t item, bool ctrl = false, bool shift = false,
                   uint32_t hitFlags = LVHT_ONITEMLABEL);
// A notification about a row (NM_DBLCLK, NM_RCLICK) or a column (LVN_COLUMNCLICK).
bool ListNotice(ControlState& s, int32_t code, int32_t item, uint32_t hitFlags = LVHT_ONITEMLABEL,
                int32_t column = 0);
// The state of a row as the widget shows it after the user changed it.
bool SetListItemState(ControlState& s, int32_t item, uint32_t state, uint32_t mask);
// A key pressed in a list: LVN_KEYDOWN; the space bar selects the focused row.
bool ListKey(ControlState& s, uint32_t key);

// Tree controls: select (TVN_SELCHANGING, refusable, then TVN_SELCHANGED), expand or
// collapse (TVN_ITEMEXPANDING, refusable, then TVN_ITEMEXPANDED), toggle an item's check
// box (CS_CHECKBOXES; NM_TREE_CHECK_CHANGED).
bool SelectTreeItem(ControlState& s, HTREEITEM item);
bool ExpandTreeItem(ControlState& s, HTREEITEM item, bool expand);
bool ToggleTreeCheck(ControlState& s, HTREEITEM item);
bool Spin(ControlState& s, int32_t delta);

// Grids (rows and columns from 1). Selecting another cell stores the cell being edited
// first and fails when its value is refused. A text cell opens its in-place edit, which
// Type, Key and Paste then reach through the cell's control; Commit stores it (the
// control's and the grid's checks may refuse: the cell stays in edit), Cancel drops it.
// Typing on the current cell opens it. Choose picks a line of a drop-down list cell;
// Click toggles a check box cell, reports a link cell, or a right click.
bool SelectCell(ControlState& s, int32_t row, int32_t col);
bool StartCellEdit(ControlState& s, int32_t row, int32_t col);
bool CommitCellEdit(ControlState& s);
bool CancelCellEdit(ControlState& s);
bool SpinCell(ControlState& s, bool up);
bool ChooseCell(ControlState& s, int32_t row, int32_t col, int32_t choice);
bool ClickCell(ControlState& s, int32_t row, int32_t col, bool right = false);
bool SetSliderPos(ControlState& s, int32_t pos);
bool SetTime(ControlState& s, int64_t time);

} // namespace UserInput

// The same acts addressed by control id on one dialog, for test scripts.
class DialogUser {
public:
    explicit DialogUser(CDialog& dlg) : m_dlg(dlg) {}
    bool Type(int32_t id, const std::string& chars);
    bool Key(int32_t id, uint32_t key, bool shift = false);
    bool Paste(int32_t id);
    bool Click(int32_t id);
    bool Select(int32_t id, int32_t index);
    bool Focus(int32_t id);
    // Selects the whole text of an edit (or combo edit) and types over it.
    bool Retype(int32_t id, const std::string& chars);

private:
    ControlState* Find(int32_t id) const { return m_dlg.FindState(id); }
    CDialog& m_dlg;
};

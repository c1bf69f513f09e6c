/*
 * Turns a user's acts on a dialog's controls into state changes and notifications on the model.
 * Most functions follow one path: refuse a control that cannot take input, find the wrapper class
 * or text part the act belongs to, move the focus where the act would, change the state, then
 * notify the dialog. Handlers run synchronously inside Notify, so the order of change and notice
 * decides what they see. Text acts resolve their target through one helper and grid acts through
 * another. DialogUser at the end adds only the lookup by id and a retype built from selecting and
 * typing.
 */
#include "ui/UserInput.h"

#include "ui/CommonControls.h"
#include "ui/Grid.h"

#include <algorithm>

namespace UserInput {

namespace {

// A state with a parent, such as a combo's edit part, is judged by that parent alone; its own
// flags are not read. The dialog test also guards the callers that go on to use s.dialog.
bool Usable(const ControlState& s)
{
    const ControlState& top = s.parent ? *s.parent : s;
    return top.enabled && top.visible && top.dialog;
}

// The state that takes text: an edit, a combo's edit part, a grid's in-place edit while a
// cell edits.
ControlState* TextTarget(ControlState& s)
{
    // May be null for a combo without an edit part; callers take null as "no text here" and
    // refuse.
    if (s.kind == CtrlKind::ComboBox)
        return s.editChild.get();
    if (s.kind == CtrlKind::Grid)
        return s.grid && s.grid->Editing() ? s.editChild.get() : nullptr;
    return s.kind == CtrlKind::Edit ? &s : nullptr;
}

// Finds the radio buttons that exclude each other with s. The walk goes back to the button with
// CS_GROUP or the first of an unbroken run, then forward to the next CS_GROUP or other kind of
// control. With radios A (CS_GROUP), B, C, D (CS_GROUP), a start at C goes back to A and yields A,
// B, C. s must be among its dialog's controls.
std::vector<ControlState*> RadioGroup(ControlState& s)
{
    const auto& all = s.dialog->Controls();
    size_t i = 0;
    while (i < all.size() && all[i].get() != &s)
        ++i;
    size_t first = i;
    while (first > 0 && !(all[first]->style & CS_GROUP) && all[first - 1]->kind == CtrlKind::RadioButton)
        --first;
    std::vector<ControlState*> group;
    for (size_t k = first; k < all.size(); ++k) {
        if (all[k]->kind != CtrlKind::RadioButton || (k > first && (all[k]->style & CS_GROUP)))
            break;
        group.push_back(all[k].get());
    }
    return group;
}

// A click on a row as a list view takes it: alone it selects only that row, with Ctrl it
// toggles it, with Shift it selects from the selection mark to it; the row gets the focus.
void SelectRows(ControlState& s, int32_t item, bool ctrl, bool shift)
{
    auto* list = dynamic_cast<CListCtrl*>(s.wrapper.get());
    if (!list)
        return;
    // In a single-selection list the modifiers mean nothing, so Ctrl cannot clear the selected row
    // here.
    if (s.style & CS_SINGLESEL)
        ctrl = shift = false;
    // Without a mark the range shrinks to the clicked row. With mark 5 and a Shift click on 2, lo
    // is 2 and hi is 5, so the direction does not matter.
    const int32_t mark = s.anchor >= 0 ? s.anchor : item;
    const int32_t lo = std::min(mark, item), hi = std::max(mark, item);
    for (int32_t i = 0; i < static_cast<int32_t>(s.rows.size()); ++i) {
        // The clicked row is left for the end, where its selection and focus are set in one call.
        if (i == item)
            continue;
        const bool inRange = shift && i >= lo && i <= hi;
        if (inRange)
            list->SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        else if (!ctrl && s.rows[i].IsSelected())
            list->SetItemState(i, 0, LVIS_SELECTED);
    }
    // Only Ctrl without Shift on a selected row deselects. Ctrl with Shift adds the range and
    // keeps the rows outside it.
    const bool select = !(ctrl && !shift && s.rows[item].IsSelected());
    list->SetItemState(item, (select ? uint32_t(LVIS_SELECTED) : 0u) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Shift leaves the mark in place, so a second Shift click measures its range from the same
    // row.
    if (!shift)
        list->SetSelectionMark(item);
}

} // namespace

bool Tab(CDialog& dialog, bool back)
{
    ControlState* next = dialog.NextTabStop(dialog.GetFocusState(), !back);
    if (!next)
        return false;
    dialog.GotoDlgCtrl(next->Handler());
    return true;
}

bool Focus(ControlState& s)
{
    if (!Usable(s))
        return false;
    // An edit part hands the focus to its parent, since the combo or grid is what the dialog
    // focuses.
    s.dialog->SetFocusTo(s.parent ? s.parent : &s);
    return true;
}

bool Type(ControlState& s, const std::string& chars)
{
    // Typing on a grid's current cell opens it for editing, its text selected.
    if (s.kind == CtrlKind::Grid && s.grid && !s.grid->Editing() && s.grid->currentRow > 0)
        StartCellEdit(s, s.grid->currentRow, s.grid->currentCol);
    // Must come after the cell is opened: a grid has a text target only while it edits. If opening
    // was refused, this is null and the typing fails.
    ControlState* t = TextTarget(s);
    if (!t || !Focus(s))
        return false;
    // Unsigned, so a byte such as 0xE9 arrives as 233 and not as a negative number. A multibyte
    // character takes several OnChar calls.
    for (unsigned char c : chars) {
        // Looked up again for each byte, because handling one may change the control. A stop here
        // leaves the bytes already typed in place.
        if (!t->Handler())
            return false;
        t->Handler()->OnChar(c);
    }
    return true;
}

bool Key(ControlState& s, uint32_t key, bool shift)
{
    ControlState* t = TextTarget(s);
    // Unlike Type, a control without a text part gets the key itself, so lists, buttons and a grid
    // that is not editing can be driven too.
    ControlState& target = t ? *t : s;
    if (!Focus(s) || !target.Handler())
        return false;
    target.Handler()->OnKeyDown(key, shift);
    return true;
}

bool Paste(ControlState& s)
{
    ControlState* t = TextTarget(s);
    if (!t || !Focus(s) || !t->Handler())
        return false;
    t->Handler()->OnPaste();
    return true;
}

bool ReplaceText(ControlState& s, const std::string& text)
{
    ControlState* t = TextTarget(s);
    if (!t || !Usable(s) || t->readOnly)
        return false;
    // Equal text counts as done and raises nothing, so a widget repeating the model's own text
    // causes no extra EN_CHANGE.
    if (t->text == text)
        return true;
    // Set directly, without OnChar, so a subclass's character filter does not see this text. The
    // caret goes to the end.
    t->text = text;
    t->selStart = t->selEnd = static_cast<int32_t>(text.size());
    t->Changed(CH_TEXT | CH_CARET);
    t->Notify(EN_UPDATE);
    t->Notify(EN_CHANGE);
    return true;
}

bool SetSelection(ControlState& s, int32_t start, int32_t end)
{
    ControlState* t = TextTarget(s);
    if (!t || !Usable(s))
        return false;
    const int32_t len = static_cast<int32_t>(t->text.size());
    // Ends may come in either order and are cut to the text: with 5 characters, (9, 2) gives 2 to
    // 5. A -1 is cut to 0 and does not stand for the end.
    t->selStart = std::clamp(std::min(start, end), 0, len);
    t->selEnd = std::clamp(std::max(start, end), 0, len);
    t->Changed(CH_CARET);
    return true;
}

bool Click(ControlState& s)
{
    if (!Usable(s))
        return false;
    if (s.kind == CtrlKind::Static) {
        if (!(s.style & CS_NOTIFY))
            return false;
        s.Notify(STN_CLICKED);
        return true;
    }
    if (s.kind != CtrlKind::PushButton && s.kind != CtrlKind::CheckBox && s.kind != CtrlKind::RadioButton)
        return false;
    // A push button is clicked without taking the focus; check boxes and radios take it.
    if (s.kind != CtrlKind::PushButton)
        Focus(s);
    // The check changes before BN_CLICKED, so a handler reads the new value. Without CS_AUTO the
    // check is left to the handler.
    if (s.style & CS_AUTO) {
        if (s.kind == CtrlKind::CheckBox) {
            const int32_t states = (s.style & CS_3STATE) ? 3 : 2;
            // Two states go 0, 1, 0; three go 0, 1, 2, 0.
            s.check = (s.check + 1) % states;
            s.Changed(CH_CHECK);
        } else if (s.kind == CtrlKind::RadioButton) {
            // Only buttons whose check differs are touched. A click on the checked radio changes
            // nothing but still raises BN_CLICKED.
            for (ControlState* r : RadioGroup(s))
                if (r->check != (r == &s ? BST_CHECKED : BST_UNCHECKED)) {
                    r->check = r == &s ? BST_CHECKED : BST_UNCHECKED;
                    r->Changed(CH_CHECK);
                }
        }
    }
    s.Notify(BN_CLICKED);
    return true;
}

bool Select(ControlState& s, int32_t index)
{
    if (!Usable(s))
        return false;
    if (s.kind == CtrlKind::ListCtrl) {
        if (index < 0 || index >= static_cast<int32_t>(s.rows.size()))
            return false;
        Focus(s);
        SelectRows(s, index, false, false);
        return true;
    }
    auto* list = dynamic_cast<CListBase*>(s.wrapper.get());
    // Here -1 is allowed and means no entry, whereas a list control's row above must exist.
    if (!list || index < -1 || index >= static_cast<int32_t>(s.items.size()))
        return false;
    Focus(s);
    if (s.kind == CtrlKind::TabCtrl) {
        // Neither -1 nor the current tab raises a notice, yet both count as accepted.
        if (index < 0 || index == s.curSel)
            return true;
        NotifyInfo info;
        info.item = index;
        // A refusal still returns TRUE, so a caller must read curSel to learn which tab is
        // showing.
        if (s.Notify(TCN_SELCHANGING, info) != 0) {
            s.Changed(CH_SELECTION); // the view shows the tab that stays
            return true;
        }
        static_cast<CTabCtrl*>(list)->SetCurSel(index);
        s.Notify(TCN_SELCHANGE, info);
        return true;
    }
    if (s.kind == CtrlKind::ComboBox) {
        // The selection is set first, so handlers of all three notices already read the new entry.
        // They are raised even if the same entry is chosen again.
        static_cast<CComboBox*>(list)->SetCurSel(index);
        s.Notify(CBN_SELENDOK);
        s.Notify(CBN_CLOSEUP);
        s.Notify(CBN_SELCHANGE);
    } else {
        static_cast<CListBox*>(list)->SetCurSel(index);
        // In a multiple-selection box a choice flips the entry's own flag, so choosing it twice
        // restores it; -1 has no entry to flip.
        if ((s.style & CS_MULTISEL) && index >= 0) {
            s.items[index].selected = !s.items[index].selected;
            s.Changed(CH_SELECTION);
        }
        s.Notify(LBN_SELCHANGE);
    }
    return true;
}

bool ToggleListBoxCheck(ControlState& s, int32_t index)
{
    auto* box = dynamic_cast<CCheckListBox*>(s.wrapper.get());
    if (!box || !(s.style & CS_CHECKBOXES) || !Usable(s) || s.readOnly || index < 0 || index >= box->GetCount())
        return false;
    // Any nonzero check, an indeterminate one included, goes to 0.
    box->SetCheck(index, box->GetCheck(index) ? 0 : 1);
    NotifyInfo info;
    info.item = index;
    info.data = s.items[index].data;
    s.Notify(CLBN_CHKCHANGE, info);
    return true;
}

bool ClickListItem(ControlState& s, int32_t item, bool ctrl, bool shift, uint32_t hitFlags)
{
    if (s.kind != CtrlKind::ListCtrl || !Usable(s))
        return false;
    Focus(s);
    // Selection comes before NM_CLICK, so its handler sees the new rows. An index outside the list
    // leaves the selection alone and is reported as -1 with LVHT_NOWHERE, whatever hitFlags says.
    if (item >= 0 && item < static_cast<int32_t>(s.rows.size()))
        SelectRows(s, item, ctrl, shift);
    else
        item = -1;
    return ListNotice(s, NM_CLICK, item, item >= 0 ? hitFlags : LVHT_NOWHERE);
}

bool ListNotice(ControlState& s, int32_t code, int32_t item, uint32_t hitFlags, int32_t column)
{
    if (s.kind != CtrlKind::ListCtrl || !Usable(s))
        return false;
    NotifyInfo info;
    // A column notice or a stale index carries -1 and no row data. The handler's result is
    // ignored.
    info.item = item >= 0 && item < static_cast<int32_t>(s.rows.size()) ? item : -1;
    info.subItem = column;
    info.hitFlags = hitFlags;
    if (info.item >= 0)
        info.data = s.rows[info.item].data;
    s.Notify(code, info);
    return true;
}

bool SetListItemState(ControlState& s, int32_t item, uint32_t state, uint32_t mask)
{
    auto* list = dynamic_cast<CListCtrl*>(s.wrapper.get());
    // Returns FALSE also when the list itself turns the change down.
    return list && Usable(s) && list->SetItemState(item, state, mask);
}

bool ListKey(ControlState& s, uint32_t key)
{
    auto* list = dynamic_cast<CListCtrl*>(s.wrapper.get());
    if (!list || !Usable(s))
        return false;
    NotifyInfo info;
    info.key = key;
    // Sent before the space bar is handled, so the focused row is read afterwards: the handler may
    // have moved the focus or removed rows.
    s.Notify(LVN_KEYDOWN, info);
    // The space bar selects the focused row again; the change is announced even when it
    // is selected already, as the original list did.
    const int32_t focused = list->GetNextItem(-1, LVNI_FOCUSED);
    if (key == VK_SPACE && focused >= 0 && focused < static_cast<int32_t>(s.rows.size())) {
        const uint32_t old = s.rows[focused].state;
        if (old & LVIS_SELECTED) {
            NotifyInfo change;
            change.item = focused;
            // Old and new state are equal, so there is nothing to refuse and the result is not
            // read.
            change.oldState = change.newState = old;
            change.data = s.rows[focused].data;
            s.Notify(LVN_ITEMCHANGING, change);
        } else {
            list->SetItemState(focused, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    return true;
}

bool SelectTreeItem(ControlState& s, HTREEITEM item)
{
    auto* tree = dynamic_cast<CTreeCtrl*>(s.wrapper.get());
    if (!tree || !Usable(s))
        return false;
    // Selecting the selected item again succeeds without notices.
    if (s.selectedNode == item)
        return true;
    NotifyInfo info;
    info.node = item;
    info.data = tree->GetItemData(item);
    // The handler is asked before the model changes. If it refuses, or SelectItem fails,
    // TVN_SELCHANGED is not sent.
    if (s.Notify(TVN_SELCHANGING, info) != 0 || !tree->SelectItem(item))
        return false;
    s.Notify(TVN_SELCHANGED, info);
    return true;
}

bool ExpandTreeItem(ControlState& s, HTREEITEM item, bool expand)
{
    auto* tree = dynamic_cast<CTreeCtrl*>(s.wrapper.get());
    if (!tree || !Usable(s) || !tree->GetChildItem(item))
        return false;
    // Both sides are reduced to bool before comparing. An item already in the wanted state
    // succeeds silently; one without children was refused above.
    if (((tree->GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0) == expand)
        return true;
    NotifyInfo info;
    info.node = item;
    info.data = tree->GetItemData(item);
    info.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    if (s.Notify(TVN_ITEMEXPANDING, info) != 0)
        return false;
    // Expand does not announce itself, so the notices on either side of it come from here.
    tree->Expand(item, info.action);
    s.Notify(TVN_ITEMEXPANDED, info);
    return true;
}

bool ToggleTreeCheck(ControlState& s, HTREEITEM item)
{
    auto* tree = dynamic_cast<CTreeCtrl*>(s.wrapper.get());
    // SetCheck stands last so that the check flips only after the other tests pass. The notice
    // follows the change and cannot undo it.
    if (!tree || !Usable(s) || !(s.style & CS_CHECKBOXES) || !tree->SetCheck(item, !tree->GetCheck(item)))
        return false;
    NotifyInfo info;
    info.node = item;
    info.data = tree->GetItemData(item);
    s.Notify(NM_TREE_CHECK_CHANGED, info);
    return true;
}

namespace {

// Null covers both a state that is not a grid and a grid that cannot take input, so the cell
// functions below need one test.
CGXGridWnd* GridOf(ControlState& s)
{
    return s.kind == CtrlKind::Grid && Usable(s) ? dynamic_cast<CGXGridWnd*>(s.Handler()) : nullptr;
}

} // namespace

bool SelectCell(ControlState& s, int32_t row, int32_t col)
{
    CGXGridWnd* g = GridOf(s);
    return g && Focus(s) && g->UserSelectCell(row, col);
}

bool StartCellEdit(ControlState& s, int32_t row, int32_t col)
{
    CGXGridWnd* g = GridOf(s);
    return g && Focus(s) && g->UserStartEdit(row, col);
}

// Commit, cancel and spin act on the cell already in use and leave the focus alone; the functions
// that name a cell focus the grid first.
bool CommitCellEdit(ControlState& s)
{
    CGXGridWnd* g = GridOf(s);
    return g && g->UserCommitEdit();
}

bool CancelCellEdit(ControlState& s)
{
    CGXGridWnd* g = GridOf(s);
    return g && g->UserCancelEdit();
}

bool SpinCell(ControlState& s, bool up)
{
    CGXGridWnd* g = GridOf(s);
    return g && g->UserSpin(up);
}

bool ChooseCell(ControlState& s, int32_t row, int32_t col, int32_t choice)
{
    CGXGridWnd* g = GridOf(s);
    return g && Focus(s) && g->UserChoose(row, col, choice);
}

bool ClickCell(ControlState& s, int32_t row, int32_t col, bool right)
{
    CGXGridWnd* g = GridOf(s);
    return g && Focus(s) && g->UserClick(row, col, right);
}

bool Spin(ControlState& s, int32_t delta)
{
    auto* spin = dynamic_cast<CSpinButtonCtrl*>(s.Handler());
    if (!spin || !Usable(s))
        return false;
    // TRUE means the step was delivered, not that the value moved.
    spin->OnSpin(delta);
    return true;
}

bool SetSliderPos(ControlState& s, int32_t pos)
{
    auto* slider = dynamic_cast<CSliderCtrl*>(s.Handler());
    if (!slider || !Usable(s))
        return false;
    // The position is set before the notice so that a handler reads the new one; SetTime keeps the
    // same order.
    slider->SetPos(pos);
    s.Notify(NM_SLIDER_CHANGED);
    return true;
}

bool SetTime(ControlState& s, int64_t time)
{
    auto* dt = dynamic_cast<CDateTimeCtrl*>(s.Handler());
    if (!dt || !Usable(s))
        return false;
    dt->SetTime(time);
    s.Notify(DTN_DATETIMECHANGE);
    return true;
}

} // namespace UserInput

bool DialogUser::Type(int32_t id, const std::string& chars)
{
    // An id without a control gives FALSE, just like a control that refuses; the other acts by id
    // do the same.
    ControlState* s = Find(id);
    return s && UserInput::Type(*s, chars);
}

bool DialogUser::Key(int32_t id, uint32_t key, bool shift)
{
    ControlState* s = Find(id);
    return s && UserInput::Key(*s, key, shift);
}

bool DialogUser::Paste(int32_t id)
{
    ControlState* s = Find(id);
    return s && UserInput::Paste(*s);
}

bool DialogUser::Click(int32_t id)
{
    ControlState* s = Find(id);
    return s && UserInput::Click(*s);
}

bool DialogUser::Select(int32_t id, int32_t index)
{
    ControlState* s = Find(id);
    return s && UserInput::Select(*s, index);
}

bool DialogUser::Focus(int32_t id)
{
    ControlState* s = Find(id);
    return s && UserInput::Focus(*s);
}

bool DialogUser::Retype(int32_t id, const std::string& chars)
{
    ControlState* s = Find(id);
    if (!s)
        return false;
    ControlState* t = s->kind == CtrlKind::ComboBox ? s->editChild.get() : s;
    if (!t || !UserInput::SetSelection(*s, 0, static_cast<int32_t>(t->text.size())))
        return false;
    // The backspace removes the selected text, so retyping "abc" as "x" selects 0 to 3, deletes,
    // then types x. An empty field skips it, and empty chars simply clear the field.
    if (!t->text.empty() && !UserInput::Type(*s, "\b"))
        return false;
    return chars.empty() || UserInput::Type(*s, chars);
}

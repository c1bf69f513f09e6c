/*
 * Moves values between page data and controls, and switches runs of controls on or off. The show
 * functions turn the two merge markers into a neutral display before a value reaches a control.
 * The range functions share one walk over the dialog's controls and can remember their last state
 * to skip repeated work.
 */
#include "ui/PageHelpers.h"

void ShowCheck(CButton* box, int32_t value)
{
    if (!box)
        return;
    if (value == MERGE_MIXED)
        box->SetCheck(BST_INDETERMINATE);
    else if (value == MERGE_UNSET)
        box->SetCheck(BST_UNCHECKED);
    else
        box->SetCheck(value);
}

int32_t GetCheck(CButton* box)
{
    if (!box)
        return 0;
    // Reading has a side effect here: the mixed state is gone from the box afterwards, so a second
    // call also gives 0.
    if (box->GetCheck() == BST_INDETERMINATE) {
        box->SetCheck(BST_UNCHECKED);
        return 0;
    }
    return box->GetCheck();
}

void ReadCheck(bool touched, CButton* box, uint8_t* field, uint8_t* changed)
{
    if (!field)
        return;
    // Normalised first, so a field of 5 with a checked box becomes 1 without being reported as
    // changed.
    const uint8_t current = *field ? 1 : 0;
    *field = current;
    if (!touched || !box)
        return;
    // An indeterminate box counts as 0 here, but unlike in GetCheck the box itself keeps its
    // state.
    const uint8_t shown = box->GetCheck() == BST_CHECKED ? 1 : 0;
    if (shown != current) {
        *field = shown;
        if (changed)
            *changed = 1;
    }
}

void ShowRadioChoice(CDialog* dlg, int32_t firstId, int32_t lastId, int32_t value)
{
    if (!dlg)
        return;
    // With firstId 100, value 2 checks radio 102; a marker passes 0 instead of an id computed from
    // a negative value.
    const int32_t check = (value == MERGE_UNSET || value == MERGE_MIXED) ? 0 : firstId + value;
    dlg->CheckRadioButton(firstId, lastId, check);
}

int64_t GetComboItemData(CComboBox* combo)
{
    if (!combo || combo->GetCurSel() < 0)
        return MERGE_UNSET;
    return static_cast<int64_t>(combo->GetItemData(combo->GetCurSel()));
}

void ShowInt(CWnd* control, int32_t value)
{
    if (control)
        control->SetWindowText(value == MERGE_UNSET || value == MERGE_MIXED ? "N/A" : std::to_string(value));
}

static void Apply(CWnd* w, bool enable, const EnableHook& hook)
{
    if (!w)
        return;
    if (hook)
        hook(w, enable);
    else
        w->EnableWindow(enable);
}

// Whether a remembered state already equals the wanted one (recorded otherwise), so a
// repeated call leaves the controls alone.
template <class T>
static bool Unchanged(T* state, bool wanted)
{
    // Without a remembered state the caller's work is done on every call.
    if (!state)
        return false;
    if (*state == static_cast<T>(wanted))
        return true;
    *state = wanted;
    return false;
}

// Calls fn for each control from the one with firstId on, in dialog order, up to endId:
// included, or excluded (an excluded endId of 0 runs to the end).
template <class Fn>
static void ForControlRun(CDialog* dlg, int32_t firstId, int32_t endId, bool endIncluded, Fn fn)
{
    if (!dlg)
        return;
    bool inRange = false;
    for (const auto& s : dlg->Controls()) {
        if (s->id == firstId)
            inRange = true;
        if (!inRange)
            continue;
        // An excluded end stops the walk before fn, an included one after it: for controls 10, 11,
        // 12 with endId 12, the first handles 10 and 11, the second all three. An end id met
        // before firstId does not count, and one that never comes lets the run reach the last
        // control.
        if (!endIncluded && endId != 0 && s->id == endId)
            break;
        fn(s->Handler());
        if (endIncluded && s->id == endId)
            break;
    }
}

void EnableRange(CDialog* dlg, int32_t firstId, int32_t lastId, bool enable, int32_t* state, const EnableHook& hook)
{
    if (Unchanged(state, enable))
        return;
    ForControlRun(dlg, firstId, lastId, true, [&](CWnd* w) { Apply(w, enable, hook); });
}

void EnableAll(CDialog* dlg, bool enable, const EnableHook& hook)
{
    if (!dlg)
        return;
    for (const auto& s : dlg->Controls())
        Apply(s->Handler(), enable, hook);
}

void ShowControlGroup(CDialog* dlg, int32_t firstId, int32_t stopId, bool show, uint8_t* state)
{
    if (Unchanged(state, show))
        return;
    ForControlRun(dlg, firstId, stopId, false, [show](CWnd* w) {
        if (w)
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
    });
}

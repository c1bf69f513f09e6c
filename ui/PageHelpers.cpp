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
    const uint8_t current = *field ? 1 : 0;
    *field = current;
    if (!touched || !box)
        return;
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

void EnableRange(CDialog* dlg, int32_t firstId, int32_t lastId, bool enable, int32_t* state, const EnableHook& hook)
{
    if (state) {
        if (*state == static_cast<int32_t>(enable))
            return;
        *state = enable;
    }
    if (!dlg)
        return;
    bool inRange = false;
    for (const auto& s : dlg->Controls()) {
        if (s->id == firstId)
            inRange = true;
        if (!inRange)
            continue;
        Apply(s->Handler(), enable, hook);
        if (s->id == lastId)
            break;
    }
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
    if (state) {
        if (*state == static_cast<uint8_t>(show))
            return;
        *state = show;
    }
    if (!dlg)
        return;
    bool inRange = false;
    for (const auto& s : dlg->Controls()) {
        if (s->id == firstId)
            inRange = true;
        if (inRange && stopId != 0 && s->id == stopId)
            break;
        if (inRange && s->Handler())
            s->Handler()->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
}

// Helpers that pages use on their controls: showing merged values (-3 not yet set,
// -4 mixed), reading check boxes back, and enabling or showing runs of controls in
// dialog order. The page base builds its own helpers on these.
#pragma once

#include "ui/Dialog.h"

#include <cstdint>
#include <functional>

constexpr int32_t MERGE_UNSET = -3;
constexpr int32_t MERGE_MIXED = -4;

// -4 indeterminate, -3 unchecked, else the value (0 or 1).
void ShowCheck(CButton* box, int32_t value);
// The box state; an indeterminate box is cleared and read as 0.
int32_t GetCheck(CButton* box);
// When touched and the box differs from the field (as a boolean), the field takes the
// box state and *changed becomes 1. The field is left 0 or 1 either way.
void ReadCheck(bool touched, CButton* box, uint8_t* field, uint8_t* changed);
// Checks radio first + value of first..last; no radio for -3 and -4.
void ShowRadioChoice(CDialog* dlg, int32_t firstId, int32_t lastId, int32_t value);
// Item data of the selected entry, -3 when nothing is selected.
int64_t GetComboItemData(CComboBox* combo);
// "%d" of the value, "N/A" for -3 and -4.
void ShowInt(CWnd* control, int32_t value);

// Passes each control from firstId to the first control with lastId (both included),
// in dialog order, to enable (default: EnableWindow). With state, nothing happens when
// *state already equals enable; otherwise *state takes it.
using EnableHook = std::function<void(CWnd* control, bool enable)>;
void EnableRange(CDialog* dlg, int32_t firstId, int32_t lastId, bool enable, int32_t* state = nullptr,
                 const EnableHook& hook = nullptr);
// Every control of the dialog, in dialog order.
void EnableAll(CDialog* dlg, bool enable, const EnableHook& hook = nullptr);
// Shows or hides the controls from firstId up to, not including, stopId (0: to the
// end). With state, nothing happens when *state already equals show. The layout closes
// the gap of hidden controls.
void ShowControlGroup(CDialog* dlg, int32_t firstId, int32_t stopId, bool show, uint8_t* state = nullptr);

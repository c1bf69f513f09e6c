// What the pages and dialogs do with a spin: its buddy as a number, acceleration in the
// spin's own unit step, and the message that asks for a value in those steps.
#pragma once

#include <cstdint>

class CSpinButtonCtrl;

// Writes the value into the spin's buddy, when it has one.
void SetSpinBuddyValue(CSpinButtonCtrl* spin, int32_t value);
// The number the buddy's text begins with (digits after a sign; what follows them is
// ignored); 0 when there is no buddy or no number.
int32_t GetSpinBuddyValue(CSpinButtonCtrl* spin);

// Multiplies the increment of every acceleration step by the factor: those of source when
// given, else the spin's own. A spin whose values go in steps of 64 then moves by 64.
void ScaleSpinAccel(CSpinButtonCtrl* spin, int32_t factor, CSpinButtonCtrl* source = nullptr);

// "Please type a value in %d unit steps." with the step, in an OK box.
void ShowUnitStepMessage(int32_t step);

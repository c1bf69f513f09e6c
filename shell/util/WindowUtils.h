// Small operations the views, pages and dialogs share: a spin's buddy as a number, the
// splitting of ";"-ended lists, the unit-step message and the names of the groups every
// server has from the start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSpinButtonCtrl;

// Writes the value into the spin's buddy, when it has one.
void SetSpinBuddyValue(CSpinButtonCtrl* spin, int32_t value);
// The number the buddy's text begins with (digits after a sign; what follows them is
// ignored); 0 when there is no buddy or no number.
int32_t GetSpinBuddyValue(CSpinButtonCtrl* spin);

// Multiplies the increment of every acceleration step by the factor: those of source when
// given, else the spin's own. A spin whose values go in steps of 64 then moves by 64.
void ScaleSpinAccel(CSpinButtonCtrl* spin, int32_t factor, CSpinButtonCtrl* source = nullptr);

// Appends every part of the text that a ";" ends, empty parts too; what follows the
// last ";" is not a part.
void SplitString(const std::string& text, std::vector<std::string>& parts);

// "Please type a value in %d unit steps." with the step, in an OK box.
void ShowUnitStepMessage(int32_t step);

// One of the groups every server has from the start, by its exact name.
bool IsDefaultGroupName(const std::string& name);

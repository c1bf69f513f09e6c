// The rules of a filtered spin cell, apart from the grid that shows it: the value a spin
// button press gives, and whether a text lies on the step grid. The grid cell control
// reads its settings from the cell style and calls these.
#pragma once

#include "ui/FilterEdit.h"

#include <cstdint>
#include <optional>
#include <string>

struct SpinCellSettings {
    std::optional<int32_t> minimum; // "SpinBound: Min. Value"
    std::optional<int32_t> maximum; // "SpinBound: Max. Value"
    bool wrap = false;              // "SpinBound: Wrap Value"
    std::optional<int32_t> start;   // "SpinEdit: start value"
    int32_t step = 1;               // user attribute 25510; 0 counts as 1
    int32_t validMinimum = 0;       // "Valid: Min. Value"
};

// The text after one press of the up or down button ("%d" of the new value).
std::string SpinStep(const SpinCellSettings& settings, const std::string& text, bool up);
// FALSE when the text holds a refused character, or its value minus the validation
// minimum is not a multiple of the step.
BOOL SpinValueOnStep(const SpinCellSettings& settings, const CFilterChars& filter, const std::string& text);

#include "ui/FilterSpin.h"

#include <algorithm>
#include <cstdlib>

namespace {

int64_t Step(const SpinCellSettings& s)
{
    return s.step == 0 ? 1 : s.step;
}

// The text read as a decimal number the way the cell always read it: leading digits, 0
// when there are none; kept in the 32-bit range so stepping never overflows.
int64_t ReadValue(const std::string& text)
{
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return std::clamp<long long>(v, INT32_MIN, INT32_MAX);
}

} // namespace

std::string SpinStep(const SpinCellSettings& s, const std::string& text, bool up)
{
    int64_t value = text.empty() && s.start ? *s.start : ReadValue(text);
    const int64_t step = Step(s);
    if (up) {
        if (!s.maximum || value < *s.maximum)
            value += step;
        else if (s.wrap && s.minimum)
            value = *s.minimum;
    } else {
        if (!s.minimum || value > *s.minimum)
            value -= step;
        else if (s.wrap && s.maximum)
            value = *s.maximum;
    }
    if (s.minimum)
        value = std::max<int64_t>(value, *s.minimum);
    if (s.maximum)
        value = std::min<int64_t>(value, *s.maximum);
    value = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
    return std::to_string(value);
}

BOOL SpinValueOnStep(const SpinCellSettings& s, const CFilterChars& filter, const std::string& text)
{
    if (!filter.IsTextAllowed(text))
        return FALSE;
    const int64_t diff = ReadValue(text) - s.validMinimum;
    return diff % Step(s) == 0 ? TRUE : FALSE;
}

/*
 * Treats the text of a spin's buddy as its number, scales acceleration steps to a unit, and words
 * the message that names the unit.
 */
#include "ui/SpinSteps.h"

#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"
#include "ui/CommonControls.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {


} // namespace

void SetSpinBuddyValue(CSpinButtonCtrl* spin, int32_t value)
{
    if (!spin)
        return;
    if (ControlState* buddy = spin->GetBuddy(); buddy && buddy->Handler())
        buddy->Handler()->SetWindowText(std::to_string(value));
}

int32_t GetSpinBuddyValue(CSpinButtonCtrl* spin)
{
    ControlState* buddy = spin ? spin->GetBuddy() : nullptr;
    if (!buddy)
        return 0;
    // strtoll stops at its own limits on longer numbers, so these too end at the right 32-bit
    // bound below.
    const long long v = std::strtoll(buddy->text.c_str(), nullptr, 10);
    // Out of range: the nearest 32-bit value, as the classic conversion gives.
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

void ScaleSpinAccel(CSpinButtonCtrl* spin, int32_t factor, CSpinButtonCtrl* source)
{
    // Without a source the spin's own steps are scaled in place, so calls add up: with factor 64
    // an increment of 1 becomes 64, then 4096.
    CSpinButtonCtrl* from = source ? source : spin;
    if (!spin || !from)
        return;
    std::vector<UDACCEL> steps(from->GetAccel(0, nullptr));
    if (steps.empty())
        return;
    from->GetAccel(int32_t(steps.size()), steps.data());
    // The 64-bit product cannot overflow before it is clamped; a factor of 0 gives 1.
    for (UDACCEL& step : steps)
        step.nInc = uint32_t(std::clamp<int64_t>(int64_t(step.nInc) * factor, 1, INT32_MAX));
    spin->SetAccel(int32_t(steps.size()), steps.data());
}

void ShowUnitStepMessage(int32_t step)
{
    std::string text = LoadResString(IDS_UNIT_STEPS);
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(step));
    AfxMessageBox(text, MB_OK);
}

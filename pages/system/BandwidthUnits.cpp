/*
 * Switches the shown bandwidth between Kbps and Mbps, setting step and limits for the new unit and
 * recording the value it hands back.
 */
#include "pages/system/BandwidthUnits.h"

#include <algorithm>
#include <climits>

int32_t CBandwidthUnits::SwitchTo(Unit to, int32_t shown)
{
    if (to == unit)
        return shown;
    if (to == Mbps) {
        step = 1, lower = 0, upper = 1000;
        if (shown == lastKbps && lastMbps != 0) {
            shown = lastMbps;
        } else {
            lastKbps = shown;
            // Whole megabits only: 1550 Kbps shows as 1.
            shown = std::max(shown / 1000, lower);
        }
        lastMbps = shown;
    } else {
        step = 100, lower = 0, upper = 1000000;
        if (shown == lastMbps && lastKbps != 0)
            shown = lastKbps;
        else
            shown = int32_t(std::clamp<int64_t>(int64_t(shown) * 1000, INT32_MIN, INT32_MAX));
        // Rounds down to the step: a remembered 1550 comes back as 1500.
        shown = std::max(shown / step * step, lower);
        lastKbps = shown;
    }
    unit = to;
    return shown;
}

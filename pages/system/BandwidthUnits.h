// The unit logic of the system bandwidth page: the bandwidth shows in Kbps (steps of
// 100) or in Mbps (steps of 1), and switching back without an edit between shows the
// value that was shown before in that unit, not a rounded one.
#pragma once

#include <cstdint>

struct CBandwidthUnits {
    enum Unit { Kbps = 0, Mbps = 1 };

    Unit unit = Kbps;
    int32_t step = 100;
    int32_t lower = 100;
    int32_t upper = 1000000;
    int32_t lastKbps = 0; // the last value shown in each unit (0: none yet)
    int32_t lastMbps = 0;

    // Bits per second per shown unit.
    int32_t Factor() const { return unit == Kbps ? 1000 : 1000000; }
    // Switches to the unit (nothing when it is shown already) and answers the value to
    // show, given the value shown now.
    int32_t SwitchTo(Unit to, int32_t shown);
};

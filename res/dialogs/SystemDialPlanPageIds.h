// The ids of the dial plan page, used by its template (SystemPages.inc) and its class
// (CSystemDialPlanPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct SystemDialPlanPageIds {
    static constexpr int32_t IDD = 670;
    static constexpr uint32_t kHelpId = 44;
    enum : int32_t {
        IDC_NUMBERS = 2098,
        IDC_FIRST_NUMBER = 2188,
        IDC_NEW_NUMBER = 2197,
        IDC_REJECT = 2198,
        IDC_ACCEPT_REQUESTED = 2221,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_NUMBERS, CtrlKind::Grid},
    };
};

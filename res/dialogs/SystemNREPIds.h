// The ids of the non-registered devices page, used by its template (SystemPages.inc) and
// its class (CSystemNREP).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct SystemNREPIds {
    static constexpr int32_t IDD = 1680;
    static constexpr uint32_t kHelpId = 108;
    enum : int32_t {
        IDC_BANDWIDTH = 4227,
        IDC_BANDWIDTH_SPIN = 4228,
        IDC_CALLS = 4229,
        IDC_CALLS_SPIN = 4230,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_BANDWIDTH, CtrlKind::Edit}, {IDC_BANDWIDTH_SPIN, CtrlKind::Spin},
        {IDC_CALLS, CtrlKind::Edit},     {IDC_CALLS_SPIN, CtrlKind::Spin},
    };
};

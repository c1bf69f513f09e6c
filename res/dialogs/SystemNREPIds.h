// The ids of the non-registered devices page, used by its template (SystemPages.inc) and its
// page (pages/system/SystemNREP.cpp).
#pragma once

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
};

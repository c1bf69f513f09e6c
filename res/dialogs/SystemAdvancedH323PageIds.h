// The ids of the advanced H.323 settings page, used by its template (SystemPages.inc) and its
// page (pages/system/SystemAdvancedH323Page.cpp).
#pragma once

#include <cstdint>

struct SystemAdvancedH323PageIds {
    static constexpr int32_t IDD = 673;
    static constexpr uint32_t kHelpId = 45;
    enum : int32_t {
        IDC_OLC_ACK = 2110,
        IDC_OLC_ACK_SPIN = 2111,
        IDC_REGULAR_COLLECT = 2112,
        IDC_REGULAR_COLLECT_SPIN = 2113,
        IDC_CLOSE_CHANNEL = 2148,
        IDC_CLOSE_CHANNEL_SPIN = 2149,
        IDC_ONLINE_CHECK = 2192,
        IDC_ONLINE_CHECK_SPIN = 2193,
        IDC_OVERRIDE_KEEP_ALIVE = 2214,
        IDC_SLOW_COLLECT = 2310,
        IDC_SLOW_COLLECT_SPIN = 2311,
    };
};

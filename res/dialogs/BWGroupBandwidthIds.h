// The ids of a bandwidth group's Bandwidth Settings page, used by its template
// (NodePages.inc) and its binding table (pages/node/BWGroupBandwidth.cpp).
#pragma once

#include <cstdint>

struct BWGroupBandwidthIds {
    static constexpr int32_t IDD = 1711;
    static constexpr uint32_t kHelpId = 176;
    enum : int32_t {
        IDC_MAX_INTERNAL = 3126,
        IDC_MAX_EXTERNAL = 3127,
        IDC_PER_INTERNAL_CALL = 3128,
        IDC_USED_INTERNAL_RX = 3129,
        IDC_USED_EXTERNAL_RX = 3130,
        IDC_USED_INTERNAL_TX = 3131,
        IDC_USED_EXTERNAL_TX = 3132,
        IDC_PER_EXTERNAL_CALL = 3133,
    };
};

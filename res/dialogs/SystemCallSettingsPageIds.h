// The ids of the call settings page, used by its template (SystemPages.inc) and its
// page (pages/system/SystemCallSettingsPage.cpp).
#pragma once

#include <cstdint>

struct SystemCallSettingsPageIds {
    static constexpr int32_t IDD = 675;
    static constexpr uint32_t kHelpId = 106;
    enum : int32_t {
        IDC_UNLIMITED = 2039,
        IDC_LIMITED = 2044,
        IDC_REDIRECTIONS = 2045,
        IDC_REDIRECTIONS_SPIN = 2046,
        IDC_BACK_TO_P2P = 2196,
        IDC_WAIT = 2228,
        IDC_WAIT_SPIN = 2229,
    };
};

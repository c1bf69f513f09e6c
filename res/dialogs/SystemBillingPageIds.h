// The ids of the billing page, used by its template (SystemPages.inc) and its
// page (pages/system/SystemBillingPage.cpp).
#pragma once

#include <cstdint>

struct SystemBillingPageIds {
    static constexpr int32_t IDD = 674;
    static constexpr uint32_t kHelpId = 110;
    enum : int32_t {
        IDC_MAX_RECORDS = 2146,
        IDC_MAX_RECORDS_SPIN = 2147,
        IDC_ENABLE_BILLING = 2195,
    };
};

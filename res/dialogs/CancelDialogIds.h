// The ids of the cancellable progress dialog, used by its template (Frame.inc) and its
// class (CancelDialog).
#pragma once

#include <cstdint>

struct CancelDialogIds {
    static constexpr int32_t IDD = 1244;
    enum : int32_t {
        IDC_PROGRESS = 2273,
        IDC_STATUS = 2274,
    };
};

// The ids of the cancellable progress dialog, used by its template (Frame.inc) and its
// class (CancelDialog), with the kind of control the class expects behind each id.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct CancelDialogIds {
    static constexpr int32_t IDD = 1244;
    enum : int32_t {
        IDC_PROGRESS = 2273,
        IDC_STATUS = 2274,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_PROGRESS, CtrlKind::Progress}, {IDC_STATUS, CtrlKind::Static},
    };
};

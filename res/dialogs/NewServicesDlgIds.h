// The ids of the dialog that offers the services a newly added device announced ("Add
// New Services"), used by its template (Nodes.inc) and its class (CNewServicesDlg).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct NewServicesDlgIds {
    static constexpr int32_t IDD = 1151;
    static constexpr int32_t kHelpId = 56;
    enum : int32_t {
        IDC_SERVICES = 3001,
        IDC_DEVICE_TEXT = 3002,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_SERVICES, CtrlKind::ListBox},
        {IDC_DEVICE_TEXT, CtrlKind::Static},
    };
};

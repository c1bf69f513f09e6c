// The ids of the Launch Application dialog, used by its template (Devices.inc) and its
// class (CLaunchApp), with the kind of control the class expects behind each id.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct LaunchAppIds {
    static constexpr int32_t IDD = 2509;
    enum : int32_t {
        IDC_COMMAND_LINE = 5317,
        IDC_BROWSE = 5318,
        IDC_QUOTE_ADDRESS = 5319,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_COMMAND_LINE, CtrlKind::Edit},
        {IDC_BROWSE, CtrlKind::PushButton},
        {IDC_QUOTE_ADDRESS, CtrlKind::CheckBox},
    };
};

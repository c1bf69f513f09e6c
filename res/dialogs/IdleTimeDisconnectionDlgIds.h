// The ids of the idle-disconnection countdown dialog, used by its template (Frame.inc)
// and its class (CIdleTimeDisconnectionDlg), with the kind of control the class expects
// behind each id.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct IdleTimeDisconnectionDlgIds {
    static constexpr int32_t IDD = 668;
    enum : int32_t {
        IDC_SECONDS_LEFT = 2085,
        IDC_INACTIVE_TEXT = 2088,
        IDC_DISCONNECT_NOW = 2089,
        IDC_STAY_CONNECTED = 2090,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_INACTIVE_TEXT, CtrlKind::Static},
        {IDC_SECONDS_LEFT, CtrlKind::Static},
        {IDC_DISCONNECT_NOW, CtrlKind::PushButton},
        {IDC_STAY_CONNECTED, CtrlKind::PushButton},
    };
};

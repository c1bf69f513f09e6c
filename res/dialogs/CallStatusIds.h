// The ids the two call dialogs share: the initiating party's combo and the choice of
// showing the call on a tab of the Node Status window (CP2PCall2NSV).
#pragma once

#include <cstdint>

struct CallStatusIds {
    enum : int32_t {
        IDC_INITIATOR = 3029,
        IDC_TAB_NAME = 3030,
        IDC_DONT_SHOW = 3032,
        IDC_SHOW_IN_TAB = 3033,
    };
};

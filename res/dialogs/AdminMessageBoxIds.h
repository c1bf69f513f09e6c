// The ids of the application's message box, which is built in code rather than from a
// template: its "do not show again" check box and the string ids of its texts.
#pragma once

#include <cstdint>

struct AdminMessageBoxIds {
    enum : int32_t {
        IDC_DONT_SHOW_AGAIN = 12, // the check box
    };
    enum : uint32_t {
        IDS_BUTTON_OK = 32736,
        IDS_BUTTON_CANCEL = 32737,
        IDS_BUTTON_ABORT = 32738,
        IDS_BUTTON_RETRY = 32739,
        IDS_BUTTON_IGNORE = 32740,
        IDS_BUTTON_YES = 32741,
        IDS_BUTTON_NO = 32742,
        IDS_BUTTON_HELP = 32743,
        IDS_BUTTON_YES_TO_ALL = 32744,
        IDS_BUTTON_NO_TO_ALL = 32745,
        IDS_DONT_SHOW_AGAIN = 32746,
        IDS_APP_TITLE = 57344,
    };
};

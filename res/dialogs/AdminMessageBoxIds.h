// The ids of the application's message box, which is built in code rather than from a
// template: its "do not show again" check box. Its texts are rows of the string table.
#pragma once

#include <cstdint>

struct AdminMessageBoxIds {
    enum : int32_t {
        IDC_DONT_SHOW_AGAIN = 12, // the check box
    };
};

// The ids of the About dialog, used by its template (Frame.inc) and its class
// (CAboutDlg), with the kind of control the class expects behind each id.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct AboutDlgIds {
    static constexpr int32_t IDD = 651;
    enum : int32_t {
        IDC_VERSION = 2002,
        IDC_ADDRESS = 2091,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_VERSION, CtrlKind::Static},
        {IDC_ADDRESS, CtrlKind::Static},
    };
};

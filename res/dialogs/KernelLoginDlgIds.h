// The ids of the login dialog, used by its template (KernelLink.inc) and its class
// (CKernelLoginDlg), with the kind of control the class expects behind each id.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct KernelLoginDlgIds {
    static constexpr int32_t IDD = 654;
    enum : int32_t {
        IDC_PASSWORD = 2001,
        IDC_USER = 2003,
        IDC_ADDRESS = 2091,
        IDC_PORT = 2114,
        IDC_SAVE = 2306,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_ADDRESS, CtrlKind::ComboBox}, {IDC_USER, CtrlKind::Edit}, {IDC_PASSWORD, CtrlKind::Edit},
        {IDC_SAVE, CtrlKind::CheckBox},    {IDC_PORT, CtrlKind::Edit},
    };
};

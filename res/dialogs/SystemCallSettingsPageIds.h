// The ids of the call settings page, used by its template (SystemPages.inc) and its class
// (CSystemCallSettingsPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct SystemCallSettingsPageIds {
    static constexpr int32_t IDD = 675;
    static constexpr uint32_t kHelpId = 106;
    enum : int32_t {
        IDC_UNLIMITED = 2039,
        IDC_LIMITED = 2044,
        IDC_REDIRECTIONS = 2045,
        IDC_REDIRECTIONS_SPIN = 2046,
        IDC_BACK_TO_P2P = 2196,
        IDC_WAIT = 2228,
        IDC_WAIT_SPIN = 2229,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_BACK_TO_P2P, CtrlKind::CheckBox}, {IDC_LIMITED, CtrlKind::RadioButton},
        {IDC_UNLIMITED, CtrlKind::RadioButton}, {IDC_REDIRECTIONS, CtrlKind::Edit},
        {IDC_REDIRECTIONS_SPIN, CtrlKind::Spin}, {IDC_WAIT, CtrlKind::Edit}, {IDC_WAIT_SPIN, CtrlKind::Spin},
    };
};

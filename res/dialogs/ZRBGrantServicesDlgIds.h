// The ids of the dialog that asks for a new bridge's services ("Create ZRB services"),
// used by its template (Nodes.inc) and its class (CZRBGrantServicesDlg).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct ZRBGrantServicesDlgIds {
    static constexpr int32_t IDD = 1172;
    enum : int32_t {
        IDC_SERVICE_COUNT = 3098,
        IDC_SETUP_NOW = 3100,
        IDC_FROM_TEMPLATE = 3101,
        IDC_ADD_NOW = 3102,
        IDC_ADD_LATER = 3103,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_SERVICE_COUNT, CtrlKind::Edit},      {IDC_SETUP_NOW, CtrlKind::RadioButton},
        {IDC_FROM_TEMPLATE, CtrlKind::RadioButton}, {IDC_ADD_NOW, CtrlKind::RadioButton},
        {IDC_ADD_LATER, CtrlKind::RadioButton},
    };
};

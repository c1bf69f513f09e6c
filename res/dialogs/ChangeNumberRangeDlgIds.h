// The ids of the Change Number Range dialog, used by its template (Nodes.inc) and its
// class (CChangeNumberRangeDlg), with the kind of control the class expects behind each id.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct ChangeNumberRangeDlgIds {
    static constexpr int32_t IDD = 662;
    enum : int32_t {
        IDC_START_NUMBER = 2050,
        IDC_ASCENDING = 2122,
        IDC_DESCENDING = 2123,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_START_NUMBER, CtrlKind::Edit},
        {IDC_ASCENDING, CtrlKind::RadioButton},
        {IDC_DESCENDING, CtrlKind::RadioButton},
    };
};

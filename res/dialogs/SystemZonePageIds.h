// The ids of the zone search page, used by its template (SystemPages.inc) and its class
// (CSystemZonePage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct SystemZonePageIds {
    static constexpr int32_t IDD = 1155;
    static constexpr uint32_t kHelpId = 109;
    enum : int32_t {
        IDC_DONT_SEARCH = 3009,
        IDC_SEARCH = 3010,
        IDC_FIRST = 3011,
        IDC_SECOND = 3012,
        IDC_THIRD = 3013,
        IDC_AREA_CODE = 3014,
        IDC_DISCONNECTED = 3037,
        IDC_TIMEOUT = 3075,
        IDC_TIMEOUT_SPIN = 3076,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_DONT_SEARCH, CtrlKind::RadioButton},
        {IDC_SEARCH, CtrlKind::RadioButton},
        {IDC_FIRST, CtrlKind::ComboBox},
        {IDC_SECOND, CtrlKind::ComboBox},
        {IDC_THIRD, CtrlKind::ComboBox},
    };
};

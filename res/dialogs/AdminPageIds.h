// The ids of the Administrator page, used by its template (NodePages.inc) and its class
// (CAdminPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct AdminPageIds {
    static constexpr int32_t IDD = 658;
    static constexpr uint32_t kHelpId = 10;
    enum : int32_t {
        IDC_LEVEL = 2034,
        IDC_PASSWORD = 2035,
        IDC_CONFIRM = 2036,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_LEVEL, CtrlKind::ComboBox},
        {IDC_PASSWORD, CtrlKind::Edit},
        {IDC_CONFIRM, CtrlKind::Edit},
    };
};

// The ids of the system information page, used by its template (SystemPages.inc) and its
// class (CSystemInfoPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct SystemInfoPageIds {
    static constexpr int32_t IDD = 659;
    static constexpr uint32_t kHelpId = 105;
    enum : int32_t {
        IDC_SYSTEM_NAME = 2009,
        IDC_BUILD = 2150,
        IDC_RUNNING_SINCE = 2194,
        IDC_OPERATING_SYSTEM = 2320,
        IDC_MEMORY = 2321,
        IDC_CPU = 2322,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_SYSTEM_NAME, CtrlKind::Edit},      {IDC_BUILD, CtrlKind::Edit}, {IDC_RUNNING_SINCE, CtrlKind::Edit},
        {IDC_OPERATING_SYSTEM, CtrlKind::Edit}, {IDC_MEMORY, CtrlKind::Edit}, {IDC_CPU, CtrlKind::Edit},
    };
};

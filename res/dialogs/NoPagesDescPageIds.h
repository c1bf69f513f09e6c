// The ids of the page a sheet shows when there is nothing to show, used by its template
// (Sheet.inc) and its class (CNoPagesDescPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct NoPagesDescPageIds {
    static constexpr int32_t IDD = 661;
    static constexpr uint32_t kHelpId = 123;
    enum : int32_t { IDC_MESSAGE = 2047 };
    static constexpr BoundControl kBound[] = {{IDC_MESSAGE, CtrlKind::Static}};
};

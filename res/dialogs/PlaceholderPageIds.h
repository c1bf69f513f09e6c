// The ids of the page that stands in a sheet for a page class not built yet, used by its
// template (Sheet.inc) and its class (CPlaceholderPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct PlaceholderPageIds {
    static constexpr int32_t IDD = 30662;
    enum : int32_t { IDC_MESSAGE = 2047 };
    static constexpr BoundControl kBound[] = {{IDC_MESSAGE, CtrlKind::Static}};
};

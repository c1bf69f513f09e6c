// The ids of the category bar beside a property sheet's pages, used by its template
// (Sheet.inc) and its class (CCategoryBar).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct CategoryBarIds {
    static constexpr int32_t IDD = 30261;
    static constexpr int16_t kWidthDlu = 66; // about 100 pixels
    enum : int32_t { IDC_CATEGORIES = 261 };
    static constexpr BoundControl kBound[] = {{IDC_CATEGORIES, CtrlKind::ListCtrl}};
};

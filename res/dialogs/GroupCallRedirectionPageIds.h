// The ids of a hunting group's Call Forwarding page, used by its template (NodePages.inc)
// and its class (CGroupCallRedirectionPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct GroupCallRedirectionPageIds {
    static constexpr int32_t IDD = 1686;
    static constexpr uint32_t kHelpId = 63;
    enum : int32_t {
        IDC_NO_ANSWER = 2029,
        IDC_NO_ANSWER_BOX = 2136,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_NO_ANSWER, CtrlKind::ComboBox},
        {IDC_NO_ANSWER_BOX, CtrlKind::CheckBox},
    };
};

// The ids of the security mode page, used by its template (SystemPages.inc) and its class
// (CSystemSecurityPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct SystemSecurityPageIds {
    static constexpr int32_t IDD = 664;
    static constexpr uint32_t kHelpId = 47;
    enum : int32_t {
        IDC_OPEN = 2056,
        IDC_CLOSE = 2058,
        IDC_LOGIN_STATUS_LINK = 2059,
        IDC_OWN_END_POINTS = 2180,
        IDC_OTHER_END_POINTS = 2184,
        IDC_MCUS = 2185,
        IDC_ZONES = 2189,
        IDC_SIP_AGENTS = 2275,
        IDC_UNKNOWN_VERSIONS = 2305,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_OPEN, CtrlKind::RadioButton},
        {IDC_CLOSE, CtrlKind::RadioButton},
        {IDC_LOGIN_STATUS_LINK, CtrlKind::Static},
    };
};

// The ids of the LDAP settings page, used by its template (SystemPages.inc) and its class
// (CLDAPSettingsPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct LDAPSettingsPageIds {
    static constexpr int32_t IDD = 671;
    static constexpr uint32_t kHelpId = 46;
    enum : int32_t {
        IDC_ENABLE_UPDATE = 2138,
        IDC_TRIGGER = 2141,
        IDC_TRIGGER_SPIN = 2142,
        IDC_PREFIX = 2222,
        IDC_SERVERS_LINK = 3006,
        IDC_TIME_TO_LIVE = 5046,
        IDC_TIME_TO_LIVE_SPIN = 5047,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_ENABLE_UPDATE, CtrlKind::CheckBox}, {IDC_PREFIX, CtrlKind::CheckBox},
        {IDC_TRIGGER, CtrlKind::Edit},           {IDC_TRIGGER_SPIN, CtrlKind::Spin},
        {IDC_TIME_TO_LIVE, CtrlKind::Edit},      {IDC_TIME_TO_LIVE_SPIN, CtrlKind::Spin},
        {IDC_SERVERS_LINK, CtrlKind::Static},
    };
};

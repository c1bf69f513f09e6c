// The ids of the advanced H.323 settings page, used by its template (SystemPages.inc) and
// its class (CSystemAdvancedH323Page).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct SystemAdvancedH323PageIds {
    static constexpr int32_t IDD = 673;
    static constexpr uint32_t kHelpId = 45;
    enum : int32_t {
        IDC_OLC_ACK = 2110,
        IDC_OLC_ACK_SPIN = 2111,
        IDC_REGULAR_COLLECT = 2112,
        IDC_REGULAR_COLLECT_SPIN = 2113,
        IDC_CLOSE_CHANNEL = 2148,
        IDC_CLOSE_CHANNEL_SPIN = 2149,
        IDC_ONLINE_CHECK = 2192,
        IDC_ONLINE_CHECK_SPIN = 2193,
        IDC_OVERRIDE_KEEP_ALIVE = 2214,
        IDC_SLOW_COLLECT = 2310,
        IDC_SLOW_COLLECT_SPIN = 2311,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_OLC_ACK, CtrlKind::Edit},         {IDC_OLC_ACK_SPIN, CtrlKind::Spin},
        {IDC_CLOSE_CHANNEL, CtrlKind::Edit},   {IDC_CLOSE_CHANNEL_SPIN, CtrlKind::Spin},
        {IDC_ONLINE_CHECK, CtrlKind::Edit},    {IDC_ONLINE_CHECK_SPIN, CtrlKind::Spin},
        {IDC_OVERRIDE_KEEP_ALIVE, CtrlKind::CheckBox}, {IDC_REGULAR_COLLECT, CtrlKind::Edit},
        {IDC_REGULAR_COLLECT_SPIN, CtrlKind::Spin}, {IDC_SLOW_COLLECT, CtrlKind::Edit},
        {IDC_SLOW_COLLECT_SPIN, CtrlKind::Spin},
    };
};

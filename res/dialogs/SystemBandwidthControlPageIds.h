// The ids of the system bandwidth page, used by its template (SystemPages.inc) and its
// class (CSystemBandwidthControlPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Lists the template, help id and controls of the bandwidth page as compile-time constants. All
// ten ids appear both in the enum and in kBound. The numbers run from 4021 to 4030, and each spin
// is one above its edit: 4023 and 4024, 4026 and 4027, 4029 and 4030.
struct SystemBandwidthControlPageIds {
    static constexpr int32_t IDD = 1656;
    static constexpr uint32_t kHelpId = 43;
    enum : int32_t {
        IDC_KBPS = 4021,
        IDC_MBPS = 4022,
        IDC_BANDWIDTH = 4023,
        IDC_BANDWIDTH_SPIN = 4024,
        IDC_LIMIT_PERCENT = 4025,
        IDC_PERCENT = 4026,
        IDC_PERCENT_SPIN = 4027,
        IDC_LIMIT_CALLS = 4028,
        IDC_CALLS = 4029,
        IDC_CALLS_SPIN = 4030,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_BANDWIDTH, CtrlKind::Edit},        {IDC_BANDWIDTH_SPIN, CtrlKind::Spin},
        {IDC_KBPS, CtrlKind::RadioButton},      {IDC_MBPS, CtrlKind::RadioButton},
        {IDC_LIMIT_PERCENT, CtrlKind::CheckBox}, {IDC_PERCENT, CtrlKind::Edit},
        {IDC_PERCENT_SPIN, CtrlKind::Spin},     {IDC_LIMIT_CALLS, CtrlKind::CheckBox},
        {IDC_CALLS, CtrlKind::Edit},            {IDC_CALLS_SPIN, CtrlKind::Spin},
    };
};

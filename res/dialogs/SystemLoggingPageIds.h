// The ids of the event-log retention page, used by its template (SystemPages.inc) and its
// class (CSystemLoggingPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Names the controls of the retention page: an edit with a spin for each of four severities, and a
// link that is a static control. The pairs are visible in kBound but not in the numbers: the spin
// is 1 above its edit for information, 4 for warning, 8 for severe and 9 for alarm.
struct SystemLoggingPageIds {
    static constexpr int32_t IDD = 666;
    static constexpr uint32_t kHelpId = 20;
    enum : int32_t {
        IDC_WARNING = 2073,
        IDC_SEVERE = 2074,
        IDC_ALARM = 2075,
        IDC_WARNING_SPIN = 2077,
        IDC_INFORMATION = 2080,
        IDC_INFORMATION_SPIN = 2081,
        IDC_SEVERE_SPIN = 2082,
        IDC_ALARM_SPIN = 2084,
        IDC_EVENT_LOG_LINK = 2199,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_INFORMATION, CtrlKind::Edit}, {IDC_INFORMATION_SPIN, CtrlKind::Spin},
        {IDC_WARNING, CtrlKind::Edit},     {IDC_WARNING_SPIN, CtrlKind::Spin},
        {IDC_SEVERE, CtrlKind::Edit},      {IDC_SEVERE_SPIN, CtrlKind::Spin},
        {IDC_ALARM, CtrlKind::Edit},       {IDC_ALARM_SPIN, CtrlKind::Spin},
        {IDC_EVENT_LOG_LINK, CtrlKind::Static},
    };
};

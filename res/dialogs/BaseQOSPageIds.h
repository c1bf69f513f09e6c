// The ids of the QoS page of the endpoints and the ALG proxy, used by its template
// (NodePages.inc) and its classes (CBaseQOSPage and the pages on it).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct BaseQOSPageIds {
    static constexpr int32_t IDD = 2161;
    static constexpr uint32_t kHelpId = 65;
    enum : int32_t {
        IDC_VIDEO = 5215,
        IDC_AUDIO = 5216,
        IDC_RTCP = 5217,
        IDC_NO_PRIORITY = 5231,
        IDC_PRECEDENCE = 5232,
        IDC_DIFFSERV = 5233,
        IDC_TYPE_GROUP = 5243,
        IDC_RESTORE = 5244,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_VIDEO, CtrlKind::ComboBox},       {IDC_AUDIO, CtrlKind::ComboBox},
        {IDC_RTCP, CtrlKind::ComboBox},        {IDC_NO_PRIORITY, CtrlKind::RadioButton},
        {IDC_PRECEDENCE, CtrlKind::RadioButton}, {IDC_DIFFSERV, CtrlKind::RadioButton},
        {IDC_RESTORE, CtrlKind::PushButton},
    };
};

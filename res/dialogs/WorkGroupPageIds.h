// The ids of the group member page ("Hunting Group"), used by its template (NodePages.inc)
// and its classes (CBaseWorkGroupPage and the five group pages).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct WorkGroupPageIds {
    static constexpr int32_t IDD = 660;
    enum : int32_t {
        IDC_MEMBERS = 2102,
        IDC_MOVE_UP = 2103,
        IDC_MOVE_DOWN = 2104,
        IDC_RULE = 2186,
        IDC_RULE_LABEL = 2187,
        IDC_SELECT_ALL = 2215,
        IDC_CLEAR_ALL = 2216,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_RULE_LABEL, CtrlKind::Static},    {IDC_RULE, CtrlKind::ComboBox},
        {IDC_MEMBERS, CtrlKind::ListCtrl},     {IDC_SELECT_ALL, CtrlKind::PushButton},
        {IDC_CLEAR_ALL, CtrlKind::PushButton}, {IDC_MOVE_UP, CtrlKind::PushButton},
        {IDC_MOVE_DOWN, CtrlKind::PushButton},
    };
};

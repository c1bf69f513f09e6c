// The ids of the number manipulation groups page, used by its template (SystemPages.inc)
// and its class (CNumberManipulationGroups).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct NumberManipulationGroupsIds {
    static constexpr int32_t IDD = 1275;
    static constexpr uint32_t kHelpId = 42;
    enum : int32_t {
        IDC_GROUP = 2322,
        IDC_DESCRIPTION = 2323,
        IDC_RULE_TABLES = 2324,
        IDC_SELECT_ALL = 2325,
        IDC_CLEAR_ALL = 2326,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_GROUP, CtrlKind::ComboBox},       {IDC_DESCRIPTION, CtrlKind::Edit},
        {IDC_RULE_TABLES, CtrlKind::ListCtrl}, {IDC_SELECT_ALL, CtrlKind::PushButton},
        {IDC_CLEAR_ALL, CtrlKind::PushButton},
    };
};

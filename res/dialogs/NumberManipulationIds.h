// The ids of the number manipulation page, used by its template (SystemPages.inc) and its
// class (CNumberManipulation).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct NumberManipulationIds {
    static constexpr int32_t IDD = 1269;
    static constexpr uint32_t kHelpId = 47000;
    static constexpr uint32_t IDR_RULE_MENU = 1270;
    enum : int32_t {
        IDC_RULE_TABLE = 2315,
        IDC_TEST_NUMBER = 2316,
        IDC_TEST = 2318,
        IDC_RULES = 2319,
    };
    enum : uint32_t { ID_DELETE_RULE = 33161, ID_INSERT_RULE = 33162 };
    static constexpr BoundControl kBound[] = {
        {IDC_RULE_TABLE, CtrlKind::ComboBox},
        {IDC_TEST_NUMBER, CtrlKind::Edit},
        {IDC_TEST, CtrlKind::PushButton},
        {IDC_RULES, CtrlKind::Grid},
    };
};

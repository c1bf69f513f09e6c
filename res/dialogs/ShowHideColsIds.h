// The ids of a node-status sheet's column chooser ("Show/Hide Columns"), used by its
// template (Nodes.inc) and its class (CShowHideCols).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct ShowHideColsIds {
    static constexpr int32_t IDD = 1521;
    static constexpr int32_t kHelpId = 177;
    enum : int32_t {
        IDC_COLUMNS = 4300,
        IDC_AUTO_HIDE = 4304,
        IDC_VISIBLE = 4305,
        IDC_DEFAULT = 4320,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_COLUMNS, CtrlKind::ComboBox},
        {IDC_AUTO_HIDE, CtrlKind::CheckBox},
        {IDC_VISIBLE, CtrlKind::CheckBox},
        {IDC_DEFAULT, CtrlKind::PushButton},
    };
};

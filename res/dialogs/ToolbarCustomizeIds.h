// The ids of the Customize sheet's two pages, used by their templates (Frame.inc) and
// their classes (CToolbarsPage, CToolbarCommandsPage), with the kind of control each
// class expects behind each id.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct ToolbarsPageIds {
    static constexpr int32_t IDD = 20538;
    static constexpr uint32_t kHelpId = 6;
    enum : int32_t {
        IDC_BARS = 101,
        IDC_RESET = 102,
    };
    static constexpr BoundControl kBound[] = {{IDC_BARS, CtrlKind::ListBox}, {IDC_RESET, CtrlKind::PushButton}};
};

struct ToolbarCommandsPageIds {
    static constexpr int32_t IDD = 20509;
    static constexpr uint32_t kHelpId = 6;
    enum : int32_t {
        IDC_BAR = 111,
        IDC_BUTTONS = 112,
        IDC_COMMANDS = 113,
        IDC_ADD = 114,
        IDC_REMOVE = 115,
        IDC_UP = 116,
        IDC_DOWN = 117,
        IDC_SEPARATOR = 118,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_BAR, CtrlKind::ComboBox},       {IDC_BUTTONS, CtrlKind::ListBox},   {IDC_COMMANDS, CtrlKind::ListBox},
        {IDC_ADD, CtrlKind::PushButton},     {IDC_REMOVE, CtrlKind::PushButton}, {IDC_UP, CtrlKind::PushButton},
        {IDC_DOWN, CtrlKind::PushButton},    {IDC_SEPARATOR, CtrlKind::PushButton},
    };
};

// The ids of the workspace options page, used by its template (Frame.inc) and its class
// (CWorkspaceOptionsTab), with the kind of control the class expects behind each id.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct WorkspaceOptionsTabIds {
    static constexpr int32_t IDD = 652;
    static constexpr uint32_t kHelpId = 8;
    enum : int32_t {
        IDC_SAVE_ON_EXIT = 2004,
        IDC_LOAD_ON_START = 2005,
        IDC_PERSIST_FILE = 2048,
        IDC_PERSIST_REGISTRY = 2049,
        IDC_IDLE_MINUTES = 2086,
        IDC_IDLE_SPIN = 2087,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_LOAD_ON_START, CtrlKind::CheckBox},   {IDC_SAVE_ON_EXIT, CtrlKind::CheckBox},
        {IDC_PERSIST_FILE, CtrlKind::RadioButton}, {IDC_PERSIST_REGISTRY, CtrlKind::RadioButton},
        {IDC_IDLE_MINUTES, CtrlKind::Edit},        {IDC_IDLE_SPIN, CtrlKind::Spin},
    };
};

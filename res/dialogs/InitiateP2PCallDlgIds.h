// The ids of the point-to-point call dialog, used by its template (Calls.inc) and its
// class (CInitiateP2PCallDlg), with the kind of control the class expects behind each id.
#pragma once

#include "res/DialogTemplate.h"
#include "res/dialogs/CallStatusIds.h"

struct InitiateP2PCallDlgIds : CallStatusIds {
    static constexpr int32_t IDD = 1159;
    static constexpr uint32_t kHelpId = 104;
    enum : int32_t {
        IDC_BANDWIDTH = 3026,
        IDC_CALL_NAME = 3027,
        IDC_BANDWIDTH_SPIN = 3028,
        IDC_PARTY1 = 3034,
        IDC_PARTY2 = 3035,
        IDC_ENCRYPTED = 3124,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_CALL_NAME, CtrlKind::Edit},          {IDC_PARTY1, CtrlKind::ComboBox},
        {IDC_PARTY2, CtrlKind::ComboBox},         {IDC_INITIATOR, CtrlKind::ComboBox},
        {IDC_BANDWIDTH, CtrlKind::Edit},          {IDC_BANDWIDTH_SPIN, CtrlKind::Spin},
        {IDC_ENCRYPTED, CtrlKind::CheckBox},      {IDC_DONT_SHOW, CtrlKind::RadioButton},
        {IDC_SHOW_IN_TAB, CtrlKind::RadioButton}, {IDC_TAB_NAME, CtrlKind::ComboBox},
    };
};

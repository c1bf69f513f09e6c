// The ids of the ISDN call dialog, used by its template (Calls.inc) and its class
// (CInitiateISDNCallDlg), with the kind of control the class expects behind each id.
#pragma once

#include "res/DialogTemplate.h"
#include "res/dialogs/CallStatusIds.h"

// Adds the ISDN dialog's own ids to the four inherited from CallStatusIds, which name the same
// controls in the point-to-point dialog. Both sets end up in one dialog, so a new id here must
// avoid 3029, 3030, 3032 and 3033. kBound lists inherited and own ids together.
struct InitiateISDNCallDlgIds : CallStatusIds {
    static constexpr int32_t IDD = 1689;
    static constexpr uint32_t kHelpId = 140;
    // Length of both id runs below, 4278 to 4283 and 4284 to 4289, which lie back to back. A
    // seventh field would collide: 4278 + 6 is IDC_NUMBER_LABEL1 and 4284 + 6 is IDC_BANDWIDTH.
    // Raising it therefore means renumbering and adding rows to kBound.
    static constexpr int kNumberFields = 6;
    enum : int32_t {
        IDC_BONDING = 4274,
        IDC_RESTRICTED = 4276,
        IDC_LOOPBACK = 4277,
        IDC_NUMBER1 = 4278, // to IDC_NUMBER1 + 5
        IDC_NUMBER_LABEL1 = 4284, // to IDC_NUMBER_LABEL1 + 5
        IDC_BANDWIDTH = 4290,
        IDC_BANDWIDTH_SPIN = 4291,
        IDC_BANDWIDTH_LABEL = 4292,
        IDC_CALL_NAME = 4293,
        IDC_SPIN_REFERENCE = 4294,
        IDC_STATUS_GROUP = 4350,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_CALL_NAME, CtrlKind::Edit},           {IDC_INITIATOR, CtrlKind::ComboBox},
        {IDC_RESTRICTED, CtrlKind::CheckBox},      {IDC_BONDING, CtrlKind::CheckBox},
        {IDC_LOOPBACK, CtrlKind::PushButton},      {IDC_BANDWIDTH_LABEL, CtrlKind::Static},
        {IDC_BANDWIDTH, CtrlKind::Edit},           {IDC_BANDWIDTH_SPIN, CtrlKind::Spin},
        {IDC_SPIN_REFERENCE, CtrlKind::Spin},      {IDC_NUMBER1, CtrlKind::ComboBox},
        {IDC_NUMBER1 + 1, CtrlKind::ComboBox},     {IDC_NUMBER1 + 2, CtrlKind::ComboBox},
        {IDC_NUMBER1 + 3, CtrlKind::ComboBox},     {IDC_NUMBER1 + 4, CtrlKind::ComboBox},
        {IDC_NUMBER1 + 5, CtrlKind::ComboBox},     {IDC_NUMBER_LABEL1, CtrlKind::Static},
        {IDC_NUMBER_LABEL1 + 1, CtrlKind::Static}, {IDC_NUMBER_LABEL1 + 2, CtrlKind::Static},
        {IDC_NUMBER_LABEL1 + 3, CtrlKind::Static}, {IDC_NUMBER_LABEL1 + 4, CtrlKind::Static},
        {IDC_NUMBER_LABEL1 + 5, CtrlKind::Static}, {IDC_STATUS_GROUP, CtrlKind::GroupBox},
        {IDC_DONT_SHOW, CtrlKind::RadioButton},    {IDC_SHOW_IN_TAB, CtrlKind::RadioButton},
        {IDC_TAB_NAME, CtrlKind::ComboBox},
    };
};

// The ids of the Bandwidth Control page of nodes, used by its template (NodePages.inc) and
// its class (CBandwidthControlPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Holds constants only, so it is used as a named scope and needs no object. Template and class
// must take the ids from here, so that a changed number reaches both.
struct BandwidthControlPageIds {
    static constexpr int32_t IDD = 1653;
    static constexpr uint32_t kHelpId = 12;
    // The suffix tells a control's part: _SPIN, _LABEL and _BOX go with the edit field of the
    // plain name, while IDC_NREP is a check box without a suffix. The numbers follow no fixed
    // step, so one cannot be worked out from another: IDC_CALLS is 4031 and its spin 4010, but
    // IDC_MAX is 4032 and its spin 4012.
    enum : int32_t {
        IDC_CALLS_BOX = 4007,
        IDC_CALLS_LABEL = 4008,
        IDC_NREP = 4009,
        IDC_CALLS_SPIN = 4010,
        IDC_MAX_BOX = 4011,
        IDC_MAX_SPIN = 4012,
        IDC_MAX_LABEL = 4014,
        IDC_MIN_SPIN = 4018,
        IDC_MIN_LABEL = 4020,
        IDC_CALLS = 4031,
        IDC_MAX = 4032,
        // Unlike IDC_CALLS and IDC_MAX, this field has no check box beside it, but a second static
        // text, IDC_MIN_TITLE.
        IDC_MIN = 4033,
        IDC_LIMITS_GROUP = 4135,
        IDC_MIN_TITLE = 4176,
        IDC_MC_MAX_BOX = 4231,
        IDC_MC_MAX_LABEL = 4232,
        IDC_MC_MAX_SPIN = 4233,
        IDC_MC_MAX = 4234,
        IDC_MULTICAST_GROUP = 4235,
        IDC_DEFAULT_IP = 4337,
        IDC_DEFAULT_IP_SPIN = 4340,
        IDC_DEFAULT_IP_LABEL = 4341,
        IDC_OFFLINE_LABEL = 4378,
        IDC_OFFLINE = 4379,
        IDC_OFFLINE_SPIN = 4380,
        IDC_DEFAULT_MC = 4381,
        IDC_DEFAULT_MC_LABEL = 4382,
        IDC_DEFAULT_MC_SPIN = 4383,
    };
    // Has one row for each id of the enum, in the same order. A new control needs both its id and
    // a row with its kind here, as the compiler does not notice a missing row.
    static constexpr BoundControl kBound[] = {
        {IDC_CALLS_BOX, CtrlKind::CheckBox},      {IDC_CALLS_LABEL, CtrlKind::Static},
        {IDC_NREP, CtrlKind::CheckBox},           {IDC_CALLS_SPIN, CtrlKind::Spin},
        {IDC_MAX_BOX, CtrlKind::CheckBox},        {IDC_MAX_SPIN, CtrlKind::Spin},
        {IDC_MAX_LABEL, CtrlKind::Static},        {IDC_MIN_SPIN, CtrlKind::Spin},
        {IDC_MIN_LABEL, CtrlKind::Static},        {IDC_CALLS, CtrlKind::Edit},
        {IDC_MAX, CtrlKind::Edit},                {IDC_MIN, CtrlKind::Edit},
        {IDC_LIMITS_GROUP, CtrlKind::GroupBox},   {IDC_MIN_TITLE, CtrlKind::Static},
        {IDC_MC_MAX_BOX, CtrlKind::CheckBox},     {IDC_MC_MAX_LABEL, CtrlKind::Static},
        {IDC_MC_MAX_SPIN, CtrlKind::Spin},        {IDC_MC_MAX, CtrlKind::Edit},
        {IDC_MULTICAST_GROUP, CtrlKind::GroupBox}, {IDC_DEFAULT_IP, CtrlKind::Edit},
        {IDC_DEFAULT_IP_SPIN, CtrlKind::Spin},    {IDC_DEFAULT_IP_LABEL, CtrlKind::Static},
        {IDC_OFFLINE_LABEL, CtrlKind::Static},    {IDC_OFFLINE, CtrlKind::Edit},
        {IDC_OFFLINE_SPIN, CtrlKind::Spin},       {IDC_DEFAULT_MC, CtrlKind::Edit},
        {IDC_DEFAULT_MC_LABEL, CtrlKind::Static}, {IDC_DEFAULT_MC_SPIN, CtrlKind::Spin},
    };
};

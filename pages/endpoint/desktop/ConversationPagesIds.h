// The ids of the data and video pages of the desktop models, used by their templates
// (pages/endpoint/desktop/DesktopPages.inc) and their pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct ConversationDataPageIds {
    static constexpr int32_t IDD = 2151;
    static constexpr uint32_t kHelpId = 70;
    enum : int32_t {
        IDC_DEFAULT_DIR = 5001,
        IDC_MULTICAST_DATA = 5002,
        IDC_AUTO_COLLABORATE = 5003,
        IDC_ROUNDEL = 5008,
        IDC_NETMEETING = 5009,
        IDC_FULL_BANDWIDTH = 5010,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_DEFAULT_DIR, CtrlKind::Edit},        {IDC_MULTICAST_DATA, CtrlKind::CheckBox},
        {IDC_AUTO_COLLABORATE, CtrlKind::CheckBox}, {IDC_ROUNDEL, CtrlKind::RadioButton},
        {IDC_NETMEETING, CtrlKind::RadioButton},  {IDC_FULL_BANDWIDTH, CtrlKind::CheckBox},
    };
};

struct ConversationDataKivoPageIds {
    static constexpr int32_t IDD = 1168;
    static constexpr uint32_t kHelpId = 157;
    enum : int32_t { IDC_AUTO_START = 3093 };
};

struct ConversationVideoPageIds {
    static constexpr int32_t IDD = 1657;
    static constexpr uint32_t kHelpDesktop = 71, kHelpOther = 166;
    enum : int32_t {
        IDC_ALWAYS_ON_TOP = 4034,
        IDC_QUANTIZATION = 4035,
        IDC_CIF = 4036,
        IDC_QCIF = 4037,
        IDC_SINGLE = 4038,
        IDC_DUAL = 4039,
        IDC_TRIPLE = 4040,
        IDC_H261_ISDN = 4041,
        IDC_QUANTIZATION_LABEL = 4131,
        IDC_WINDOW_GROUP = 4345,
        IDC_DISPLAY_GROUP = 4346,
        IDC_ATTRIBUTES_GROUP = 4347,
        IDC_FORMAT_GROUP = 4360,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_ALWAYS_ON_TOP, CtrlKind::CheckBox}, {IDC_QUANTIZATION, CtrlKind::Slider},
        {IDC_CIF, CtrlKind::RadioButton},        {IDC_QCIF, CtrlKind::RadioButton},
        {IDC_SINGLE, CtrlKind::RadioButton},     {IDC_DUAL, CtrlKind::RadioButton},
        {IDC_TRIPLE, CtrlKind::RadioButton},     {IDC_H261_ISDN, CtrlKind::CheckBox},
        {IDC_QUANTIZATION_LABEL, CtrlKind::Static}, {IDC_WINDOW_GROUP, CtrlKind::GroupBox},
        {IDC_DISPLAY_GROUP, CtrlKind::GroupBox}, {IDC_ATTRIBUTES_GROUP, CtrlKind::GroupBox},
        {IDC_FORMAT_GROUP, CtrlKind::GroupBox},
    };
};

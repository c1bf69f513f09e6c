// The ids of the set-top units' audio, video and options pages (Version, General and
// Security), used by their templates (pages/endpoint/brisa/BrisaSystemPages.inc) and their
// pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// These structs give names to the numbers of five dialogs: the template id, the help topic and the
// ids of the controls. Everything here is a compile-time constant, so a template and its page that
// use the same name cannot disagree on a number. The enums are unscoped inside their structs, so
// an id converts to int32_t by itself and is still qualified by its page. Where a struct has a
// kBound table, it pairs some of those ids with the kind of control each one is.
struct BrisaAudioPageIds {
    static constexpr int32_t IDD = 1677;
    static constexpr uint32_t kHelpId = 120;
    enum : int32_t {
        // The two inputs have the consecutive ids 4188 and 4189 and the three mixes 4190 to 4192.
        // Keep each run unbroken and in order, so that it can be addressed by its first and last
        // id, as CheckRadioButton does.
        IDC_TABLE_TOP_MIC = 4188,
        IDC_LINE_LEVEL = 4189,
        IDC_NO_MIX = 4190,
        IDC_VCR_RECORD = 4191,
        IDC_VCR_PLAYBACK = 4192,
        IDC_AEC = 4193,
        IDC_AGC = 4194,
        IDC_ANS = 4195,
        IDC_LINE_IN_GAIN = 4352,
        IDC_MIC_GAIN = 4353,
        IDC_LINE_IN_VALUE = 4354,
        IDC_MIC_VALUE = 4356,
        IDC_MIC_LABEL = 4357,
        IDC_LINE_IN_LABEL = 4358,
    };
    // Holds only part of the ids: the two gains with their values and labels, IDC_AEC and IDC_ANS
    // have no entry.
    static constexpr BoundControl kBound[] = {
        {IDC_TABLE_TOP_MIC, CtrlKind::RadioButton}, {IDC_LINE_LEVEL, CtrlKind::RadioButton},
        {IDC_NO_MIX, CtrlKind::RadioButton},        {IDC_VCR_RECORD, CtrlKind::RadioButton},
        {IDC_VCR_PLAYBACK, CtrlKind::RadioButton},  {IDC_AGC, CtrlKind::CheckBox},
    };
};

struct BrisaVideoPageIds {
    static constexpr int32_t IDD = 1675;
    static constexpr uint32_t kHelpId = 119;
    enum : int32_t {
        IDC_DUAL_MONITOR = 4177,
        IDC_CAMERA_CONTROL = 4178,
        // The minimum intra time is spread over four ids: the value, its spin control, a label and
        // a unit. Only the label and the unit are in kBound.
        IDC_MIN_INTRA = 4308,
        IDC_MIN_INTRA_SPIN = 4310,
        IDC_ANNEX_Q = 4311,
        IDC_MIN_INTRA_LABEL = 4312,
        IDC_MIN_INTRA_UNIT = 4430,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_DUAL_MONITOR, CtrlKind::CheckBox}, {IDC_CAMERA_CONTROL, CtrlKind::CheckBox},
        {IDC_ANNEX_Q, CtrlKind::CheckBox},      {IDC_MIN_INTRA_LABEL, CtrlKind::Static},
        {IDC_MIN_INTRA_UNIT, CtrlKind::Static},
    };
};

// "Version": the unit's software and hardware identification, read only.
struct BrisaVersionPageIds {
    static constexpr int32_t IDD = 1679;
    static constexpr uint32_t kHelpId = 122;
    enum : int32_t {
        IDC_SOFTWARE_LABEL = 4201,
        IDC_SOFTWARE = 4202,
        IDC_HARDWARE = 4205,
        IDC_SERIAL = 4206,
        IDC_HARDWARE_LABEL = 4236,
        IDC_SERIAL_LABEL = 4242,
    };
};

// "General" of the set-top units (the page class CBrisaOptionsPage).
struct BrisaOptionsPageIds {
    static constexpr int32_t IDD = 1685;
    static constexpr uint32_t kHelpId = 121;
    enum : int32_t {
        IDC_AUTO_ANSWER = 4042,
        IDC_AUTO_MUTE = 4043,
        IDC_VIEW_ACTIVE_KEYS = 4044,
        IDC_REMOTE_ACCESS = 4045,
        IDC_INSTANT_ALL = 4046,
        IDC_FORCE_G722 = 4047,
        IDC_MULTICAST_FLOOR = 4048,
        IDC_LANGUAGE = 4050,
        IDC_LANGUAGE_LABEL = 4359,
    };
    // IDC_REMOTE_ACCESS and IDC_FORCE_G722 have no entry here.
    static constexpr BoundControl kBound[] = {
        {IDC_AUTO_ANSWER, CtrlKind::CheckBox},      {IDC_AUTO_MUTE, CtrlKind::CheckBox},
        {IDC_VIEW_ACTIVE_KEYS, CtrlKind::CheckBox}, {IDC_INSTANT_ALL, CtrlKind::CheckBox},
        {IDC_MULTICAST_FLOOR, CtrlKind::CheckBox},  {IDC_LANGUAGE, CtrlKind::ComboBox},
        {IDC_LANGUAGE_LABEL, CtrlKind::Static},
    };
};

struct BrisaSecurityPageIds {
    static constexpr int32_t IDD = 1690;
    static constexpr uint32_t kHelpId = 172;
    enum : int32_t {
        // The three network modes run from 4314 to 4316 and the lock box follows at once with
        // 4317, so a range over the modes must end at IDC_LAN_ONLY.
        IDC_DUAL = 4314,
        IDC_ISDN_ONLY = 4315,
        IDC_LAN_ONLY = 4316,
        IDC_LOCK = 4317,
        IDC_BAN_CALLS = 4318,
        IDC_PROTECT_CONFIG = 4319,
        IDC_PASSWORD = 4336,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_DUAL, CtrlKind::RadioButton},     {IDC_ISDN_ONLY, CtrlKind::RadioButton},
        {IDC_LAN_ONLY, CtrlKind::RadioButton}, {IDC_LOCK, CtrlKind::CheckBox},
        {IDC_PASSWORD, CtrlKind::Edit},        {IDC_PROTECT_CONFIG, CtrlKind::CheckBox},
    };
};

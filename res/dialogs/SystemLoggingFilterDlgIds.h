// The ids of the event log's filter dialog ("Filter Records") and of its new-scheme
// dialog ("Create New Filter"), for their templates, their classes and the checks of
// what the filter dialog stores.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Holds the template numbers and control ids of the two filter dialogs as constants that can be
// shared without creating an object. In the filter dialog, address, code and description each have
// a combo box with an edit, while the time and handled conditions are chosen by radio buttons.
// Every id has a row in kBound with the kind of control it should be, so a new control needs both
// entries.
struct SystemLoggingFilterDlgIds {
    static constexpr int32_t IDD = 665;
    static constexpr int32_t kHelpId = 61;
    enum : int32_t {
        IDC_TIME_COMBO = 2061,
        IDC_FROM = 2062,
        IDC_TO = 2063,
        IDC_ADDRESS_COMBO = 2064,
        IDC_ADDRESS = 2065,
        IDC_CODE_COMBO = 2066,
        IDC_CODE = 2067,
        // The three time choices run from 2068 to 2070 and the three handled choices from 2225 to
        // 2227, so each set can be given to Win32 radio helpers as a first and a last id. Keep
        // both sets free of other controls' numbers.
        IDC_TIME_ANY = 2068,
        IDC_TIME_LAST = 2069,
        IDC_TIME_COMPARE = 2070,
        IDC_LAST_DAYS = 2071,
        IDC_LAST_DAYS_SPIN = 2072,
        IDC_SEVERITIES = 2059,
        IDC_TYPES = 2060,
        IDC_SCHEME = 2094,
        IDC_NEW_SCHEME = 2095,
        IDC_DELETE_SCHEME = 2096,
        IDC_ROWS = 2129,
        IDC_ROWS_SPIN = 2130,
        IDC_ALL_TYPES = 2183,
        IDC_DESCRIPTION_COMBO = 2223,
        IDC_DESCRIPTION = 2224,
        IDC_HANDLED_ALL = 2225,
        IDC_HANDLED_NO = 2226,
        IDC_HANDLED_ONLY = 2227,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_SCHEME, CtrlKind::ComboBox},          {IDC_NEW_SCHEME, CtrlKind::PushButton},
        {IDC_DELETE_SCHEME, CtrlKind::PushButton}, {IDC_SEVERITIES, CtrlKind::ListBox},
        {IDC_ALL_TYPES, CtrlKind::CheckBox},       {IDC_TYPES, CtrlKind::ListBox},
        {IDC_HANDLED_ALL, CtrlKind::RadioButton},  {IDC_HANDLED_NO, CtrlKind::RadioButton},
        {IDC_HANDLED_ONLY, CtrlKind::RadioButton}, {IDC_ROWS, CtrlKind::Edit},
        {IDC_ROWS_SPIN, CtrlKind::Spin},           {IDC_TIME_ANY, CtrlKind::RadioButton},
        {IDC_TIME_LAST, CtrlKind::RadioButton},    {IDC_TIME_COMPARE, CtrlKind::RadioButton},
        {IDC_LAST_DAYS, CtrlKind::Edit},           {IDC_LAST_DAYS_SPIN, CtrlKind::Spin},
        {IDC_TIME_COMBO, CtrlKind::ComboBox},      {IDC_FROM, CtrlKind::DateTime},
        {IDC_TO, CtrlKind::DateTime},              {IDC_ADDRESS_COMBO, CtrlKind::ComboBox},
        {IDC_ADDRESS, CtrlKind::Edit},             {IDC_CODE_COMBO, CtrlKind::ComboBox},
        {IDC_CODE, CtrlKind::Edit},                {IDC_DESCRIPTION_COMBO, CtrlKind::ComboBox},
        {IDC_DESCRIPTION, CtrlKind::Edit},
    };
};

// There is no kHelpId here, so code that needs one from its ids struct cannot take this type.
struct SaveSchemeDlgIds {
    static constexpr int32_t IDD = 669;
    enum : int32_t { IDC_NAME = 2097 };
    static constexpr BoundControl kBound[] = {{IDC_NAME, CtrlKind::Edit}};
};

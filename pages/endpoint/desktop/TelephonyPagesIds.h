// The ids of the desktop models' ISDN telephony pages, used by their templates
// (pages/endpoint/desktop/TelephonyPages.inc) and their pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// The number edits are counted as last id minus first plus one, here 4090 - 4085 + 1 = 6. The ids
// between must stay consecutive and belong to number edits only.
struct TelephonyPhoneNumbersPageIds {
    static constexpr int32_t IDD = 1661;
    static constexpr uint32_t kHelpId = 83;
    enum : int32_t {
        IDC_COUNT = 4084,
        IDC_FIRST_NUMBER = 4085,
        IDC_LAST_NUMBER = 4090,
        IDC_NUMBERS_GROUP = 4428,
        IDC_COUNT_GROUP = 4429,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_COUNT, CtrlKind::ComboBox},
        {IDC_NUMBERS_GROUP, CtrlKind::GroupBox},
        {IDC_COUNT_GROUP, CtrlKind::GroupBox},
    };
};

// The same arithmetic gives six SPID edits, 4092 to 4097. The count list at 4091 lies just outside
// the run and must not be drawn into it.
struct TelephonySPIDNumbersPageIds {
    static constexpr int32_t IDD = 1662;
    static constexpr uint32_t kHelpId = 89;
    enum : int32_t {
        IDC_COUNT = 4091,
        IDC_FIRST_NUMBER = 4092,
        IDC_LAST_NUMBER = 4097,
    };
    static constexpr BoundControl kBound[] = {{IDC_COUNT, CtrlKind::ComboBox}};
};

struct TelephonyMSNPageIds {
    static constexpr int32_t IDD = 1663;
    static constexpr uint32_t kHelpId = 82;
    enum : int32_t {
        // The MSN bindings reach addresses 2 to 9 by adding 1 to 8 to this id, so 4098 to 4107
        // must remain one unbroken run of ten.
        IDC_FIRST_ADDRESS = 4098,
        IDC_LAST_ADDRESS = 4107,
        IDC_MSN_SUPPORT = 4108,
    };
};

struct TelephonySubAddressingPageIds {
    static constexpr int32_t IDD = 1664;
    static constexpr uint32_t kHelpId = 84;
    enum : int32_t { IDC_SUB_ADDRESS = 4109 };
};

struct TelephonyDialingPageIds {
    static constexpr int32_t IDD = 1665;
    static constexpr uint32_t kHelpId = 81;
    enum : int32_t {
        IDC_COUNTRY = 4110,
        IDC_AREA_CODE = 4111,
        IDC_EXTERNAL = 4112,
        IDC_LONG_DISTANCE = 4113,
        IDC_INTERNATIONAL = 4114,
    };
};

struct TelephonySwitchTypePageIds {
    static constexpr int32_t IDD = 1668;
    static constexpr uint32_t kHelpId = 85;
    enum : int32_t {
        // No binding uses this id; the page writes the location text itself on each load.
        IDC_LOCATION = 4115,
        IDC_SWITCH_TYPE = 4117,
        IDC_RESTRICTED_56K = 4118,
    };
    static constexpr BoundControl kBound[] = {{IDC_LOCATION, CtrlKind::Edit}};
};

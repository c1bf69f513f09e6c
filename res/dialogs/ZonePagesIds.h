// The ids of a zone's pages: its settings and its advanced options (the latter also a
// non-registered device's), used by their templates (NodePages.inc) and their pages. The
// redundancy page is the additional-IDs template (SecondaryAliasesPageIds).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct ZoneSettingsPageIds {
    static constexpr int32_t IDD = 1154;
    static constexpr uint32_t kHelpId = 126;
    enum : int32_t {
        IDC_ALLOW_TO = 3016,
        IDC_LOCATION = 3017,
        IDC_CDR_TO = 3018,
        IDC_ALLOW_FROM = 3019,
        IDC_CDR_FROM = 3020,
        IDC_PREFIX_IN_SEARCH = 3023,
        IDC_FULL_E164 = 3025,
        IDC_PREFIX_IN_DIAL = 3026,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_LOCATION, CtrlKind::Edit},
    };
};

struct ZoneAdvancedIds {
    static constexpr int32_t IDD = 1174;
    // The zone settings' topic: the page has none of its own.
    static constexpr uint32_t kHelpId = 126;
    enum : int32_t {
        IDC_ALG_PROXY = 3116,
        IDC_HIERARCHY = 3117,
        IDC_NEIGHBOR = 3118,
        IDC_PARENT = 3119,
        IDC_CHILD = 3120,
        IDC_OVX = 3122,
        IDC_LRQ_WITHOUT_ID = 3123,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_ALG_PROXY, CtrlKind::ComboBox},
        {IDC_HIERARCHY, CtrlKind::GroupBox},
    };
};

struct GKRedundancyPageIds {
    static constexpr uint32_t kHelpId = 201;
};

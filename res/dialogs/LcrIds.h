// The ids of the routing location pages, the default dialing rules dialog and the
// least-cost routing pages of a server's root item, used by their templates (Lcr.inc)
// and their classes (pages/lcr).
#pragma once

#include "res/DialogTemplate.h"
#include "res/Icons.h"

#include <cstdint>

// Holds one struct of constants per page or dialog, each with a template id, a help topic, control
// ids and a kBound table of the control kinds. The structs are independent, and their ids need to
// be unique only within one template. That is why the country and area code ids appear again in
// LcrSysLocationPageIds, and why the caption strip ids from 3064 up mean other controls in
// LcrNodePagesIds.h.
struct LcrLocationGeneralPageIds {
    static constexpr int32_t IDD = 1165;
    static constexpr uint32_t kHelpId = 174;
    enum : int32_t { IDC_COUNTRY = 3060, IDC_AREA_CODE = 3061, IDC_NAME = 3063, IDC_DESCRIPTION = 3078 };
    static constexpr BoundControl kBound[] = {
        {IDC_COUNTRY, CtrlKind::ComboBox},
        {IDC_AREA_CODE, CtrlKind::Edit},
    };
};

// The rules sit in a grid, with the New and Delete buttons as separate controls beside it in the
// table.
struct LcrLocationDialingRulesPageIds {
    static constexpr int32_t IDD = 1166;
    static constexpr uint32_t kHelpId = 175;
    enum : int32_t { IDC_RULES = 3079, IDC_NEW_RULE = 3080, IDC_DELETE_RULE = 3081 };
    static constexpr BoundControl kBound[] = {
        {IDC_RULES, CtrlKind::Grid},
        {IDC_NEW_RULE, CtrlKind::PushButton},
        {IDC_DELETE_RULE, CtrlKind::PushButton},
    };
};

struct LcrDefaultDialingRulesDlgIds {
    static constexpr int32_t IDD = 1167;
    // The same help topic as LcrLocationDialingRulesPageIds, so changing it here alone would split
    // the two.
    static constexpr uint32_t kHelpId = 175;
    enum : int32_t {
        // The ids run in step: a check box's id plus 3 is its cost edit (3085 + 3 = 3088), and for
        // the last two kinds of call plus 5 is the provider edit (3085 + 5 = 3090). Local calls
        // have no provider, and 3084 + 5 is the international cost instead.
        IDC_LOCAL = 3084,
        IDC_LONG_DISTANCE = 3085,
        IDC_INTERNATIONAL = 3086,
        IDC_LOCAL_COST = 3087,
        IDC_LONG_DISTANCE_COST = 3088,
        IDC_INTERNATIONAL_COST = 3089,
        IDC_LONG_DISTANCE_PROVIDER = 3090,
        IDC_INTERNATIONAL_PROVIDER = 3091,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_LOCAL, CtrlKind::CheckBox},
        {IDC_LONG_DISTANCE, CtrlKind::CheckBox},
        {IDC_INTERNATIONAL, CtrlKind::CheckBox},
        {IDC_LOCAL_COST, CtrlKind::Edit},
        {IDC_LONG_DISTANCE_COST, CtrlKind::Edit},
        {IDC_INTERNATIONAL_COST, CtrlKind::Edit},
        {IDC_LONG_DISTANCE_PROVIDER, CtrlKind::Edit},
        {IDC_INTERNATIONAL_PROVIDER, CtrlKind::Edit},
    };
};

// Each list of prefixes is a caption strip (its caption, New and Delete) over a list of
// one column whose entries edit in place.
struct LcrPrefixesPageIds {
    static constexpr int32_t IDD = 1161;
    static constexpr uint32_t kHelpId = 168;
    enum : int32_t {
        IDC_INTERNATIONAL = 3058,
        IDC_LONG_DISTANCE = 3059,
        // Each strip takes three ids in the order caption, New, Delete: 3064 to 3066 for
        // international, 3067 to 3069 for long distance.
        IDC_INTERNATIONAL_CAPTION = 3064,
        IDC_INTERNATIONAL_NEW = 3065,
        IDC_INTERNATIONAL_DELETE = 3066,
        IDC_LONG_DISTANCE_CAPTION = 3067,
        IDC_LONG_DISTANCE_NEW = 3068,
        IDC_LONG_DISTANCE_DELETE = 3069,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_INTERNATIONAL, CtrlKind::Grid},
        {IDC_LONG_DISTANCE, CtrlKind::Grid},
        {IDC_INTERNATIONAL_CAPTION, CtrlKind::Static},
        {IDC_INTERNATIONAL_NEW, CtrlKind::PushButton},
        {IDC_INTERNATIONAL_DELETE, CtrlKind::PushButton},
        {IDC_LONG_DISTANCE_CAPTION, CtrlKind::Static},
        {IDC_LONG_DISTANCE_NEW, CtrlKind::PushButton},
        {IDC_LONG_DISTANCE_DELETE, CtrlKind::PushButton},
    };
};

struct LcrSysLocationPageIds {
    static constexpr int32_t IDD = 1162;
    static constexpr uint32_t kHelpId = 167;
    enum : int32_t { IDC_COUNTRY = 3060, IDC_AREA_CODE = 3061 };
    static constexpr BoundControl kBound[] = {
        {IDC_COUNTRY, CtrlKind::ComboBox},
        {IDC_AREA_CODE, CtrlKind::Edit},
    };
};

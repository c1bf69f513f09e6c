// The ids of the least-cost routing pages of endpoints and gateways and of the dialing
// simulator, used by their templates (Lcr.inc) and their classes (pages/lcr).
#pragma once

#include <cstdint>

struct LcrEndpointPageIds {
    static constexpr int32_t IDD = 1163;
    static constexpr uint32_t kHelpId = 169;
    enum : int32_t { IDC_USE_LCR = 3062, IDC_BANDWIDTH_FIRST = 3064, IDC_LCR_FIRST = 3065, IDC_BANDWIDTH_RULES = 3066 };
};

struct LcrGatewayPageIds {
    static constexpr int32_t IDD = 1164;
    static constexpr uint32_t kHelpId = 173;
    enum : int32_t {
        IDC_LOCATION = 3067,
        IDC_COUNTRY = 3068,
        IDC_EDIT_LOCATION = 3069,
        IDC_SHOW_RULES = 3070,
        IDC_EDIT_RULES = 3071,
        IDC_NEW_LOCATION = 3072,
        IDC_DELETE_LOCATION = 3073,
        IDC_AREA_CODE = 3077,
    };
};

struct LcrDialingSimulatorIds {
    static constexpr int32_t IDD = 1160;
    static constexpr uint32_t kHelpId = 139;
    enum : int32_t {
        IDC_RESULTS = 3047,
        IDC_BANDWIDTH = 3048,
        IDC_ROUTING_PROPERTIES = 3049,
        IDC_DIAL = 3050,
        IDC_RESULTS_CAPTION = 3051,
        IDC_PREFIX = 3052,
        IDC_ENDPOINT = 3053,
        IDC_ADDRESS = 3054,
    };
    // The results grid's link cells.
    static constexpr int32_t kLinkControl = 1636;
};

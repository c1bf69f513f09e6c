// The ids of the ALG proxy server's settings, encryption, time-out and firewall pages,
// used by their templates (NodePages.inc) and their pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Keeps the template ids, help topics and control ids of four pages, one struct per page, with no
// state shared between them. Several numbers recur with another meaning, so an id must be read
// through the struct of its own page: 5308 is IDC_SERVER in QJVPNSettingsIds and IDC_MEDIA_LOW in
// QJAdvancedIds. Only the first and last structs carry a kBound table.
struct QJSettingsPageIds {
    static constexpr int32_t IDD = 2505;
    static constexpr uint32_t kHelpId = 197;
    enum : int32_t {
        IDC_LAN_IP = 5299,
        IDC_WAN_IP = 5300,
        IDC_ENABLE = 5306,
        IDC_LAN_MAC = 5312,
        IDC_WAN_MAC = 5313,
        IDC_WAN_STATUS = 5315,
        IDC_LAN_STATUS = 5317,
    };
    // The two status fields are edits, not static texts. The MAC ids have no row.
    static constexpr BoundControl kBound[] = {{IDC_ENABLE, CtrlKind::CheckBox},
                                              {IDC_LAN_IP, CtrlKind::Edit},
                                              {IDC_WAN_IP, CtrlKind::Edit},
                                              {IDC_LAN_STATUS, CtrlKind::Edit},
                                              {IDC_WAN_STATUS, CtrlKind::Edit}};
};

struct QJVPNSettingsIds {
    static constexpr int32_t IDD = 2508;
    static constexpr uint32_t kHelpId = 198;
    enum : int32_t {
        IDC_USE_SERVER = 5307,
        IDC_SERVER = 5308,
        IDC_USER = 5310,
        IDC_PASSWORD = 5311,
        IDC_WORKGROUP = 5320
    };
};

// Its last id, 5305, is also the signalling port's in QJAdvancedIds.
struct QJTimeoutsIds {
    static constexpr int32_t IDD = 2506;
    static constexpr uint32_t kHelpId = 199;
    enum : int32_t { IDC_RAS = 5303, IDC_TCP = 5304, IDC_UDP = 5305 };
};

struct QJAdvancedIds {
    static constexpr int32_t IDD = 2507;
    static constexpr uint32_t kHelpId = 200;
    enum : int32_t {
        IDC_GK_ADDRESS = 5295,
        IDC_SIGNALLING_PORT = 5305,
        IDC_MEDIA_LOW = 5308,
        IDC_MEDIA_HIGH = 5309,
        IDC_SDP = 5311,
        IDC_OVX_WAN = 5313,
        IDC_OVX_LAN = 5314,
        IDC_MULTICAST = 5380,
        IDC_UNICAST = 5381,
        IDC_BOTH = 5382,
    };
    // Lists three of the ids above; the multicast, unicast and both choices are not among them.
    static constexpr BoundControl kBound[] = {
        {IDC_GK_ADDRESS, CtrlKind::Edit}, {IDC_OVX_WAN, CtrlKind::RadioButton}, {IDC_OVX_LAN, CtrlKind::RadioButton}};
};

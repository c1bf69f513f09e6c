// The ids of the node pages that choose an endpoint's services and show its H.323 state:
// gateway and MCU service selection, a gateway's dialing, product information, an MCU
// service's session, the status and the H.323 parameters. Used by their templates
// (ServicePages.inc) and their pages (pages/node/).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Ties each node page to its dialog template and help id, and gives the numbers by which a page
// reaches its controls. Nothing here runs: the structs hold only compile-time constants, so no
// object of them is needed. The ids sit in an enum inside each struct because numbers repeat
// between dialogs; 4255, for instance, is IDC_SETTINGS_GROUP in one struct and IDC_SUPPORTS_BOX in
// another. Where a kBound table follows, it pairs ids with the kind of control expected behind
// them. It may cover only part of the enum, so a missing row does not mean that the control is
// absent.
struct GWServicesPageIds {
    static constexpr int32_t IDD = 1694;
    static constexpr uint32_t kHelpId = 18, kZoneHelpId = 192;
    enum : int32_t {
        // The five rule ids run without a gap from 4208 to 4212, and kBound lists just the two
        // ends. Win32 radio helpers such as CheckRadioButton take a first and a last id, so a
        // range between these ends covers exactly the five rules only while no other control takes
        // a number among them.
        IDC_RULE_SAME = 4208,
        IDC_RULE_HIGHER = 4209,
        IDC_RULE_LOWER = 4210,
        IDC_RULE_HIGHER_THEN_LOWER = 4211,
        IDC_RULE_LOWER_THEN_HIGHER = 4212,
        IDC_MORE_LIMIT = 4217,
        IDC_LESS_LIMIT = 4218,
        // Each spin is numbered one below its edit (4219 for 4220, 4221 for 4222), the reverse of
        // the order on the system bandwidth page.
        IDC_MORE_SPIN = 4219,
        IDC_MORE = 4220,
        IDC_LESS_SPIN = 4221,
        IDC_LESS = 4222,
        IDC_GROUP = 4272,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_RULE_SAME, CtrlKind::RadioButton}, {IDC_RULE_LOWER_THEN_HIGHER, CtrlKind::RadioButton},
        {IDC_MORE_LIMIT, CtrlKind::CheckBox},   {IDC_LESS_LIMIT, CtrlKind::CheckBox},
        {IDC_MORE_SPIN, CtrlKind::Spin},        {IDC_MORE, CtrlKind::Edit},
        {IDC_LESS_SPIN, CtrlKind::Spin},        {IDC_LESS, CtrlKind::Edit},
    };
};

struct MCUServicesPageIds {
    static constexpr int32_t IDD = 1695;
    static constexpr uint32_t kHelpId = 19, kZoneHelpId = 193;
    enum : int32_t { IDC_PERMISSION_GROUP = 4147, IDC_ADHOC_GROUP = 4361, IDC_DEDICATED = 4362 };
    static constexpr BoundControl kBound[] = {{IDC_ADHOC_GROUP, CtrlKind::ComboBox},
                                              {IDC_DEDICATED, CtrlKind::ComboBox}};
};

struct H323GatewayPageIds {
    static constexpr int32_t IDD = 672;
    static constexpr uint32_t kHelpId = 91, kRurareHelpId = 182;
    // These ids have no kBound table, so a template that reads kBound from its ids struct cannot
    // be instantiated with this one.
    enum : int32_t {
        IDC_SERVICE_DELIMITER = 2143,
        IDC_NUMBER_DELIMITER = 2144,
        IDC_TERMINATION = 2145,
        IDC_DIAL_ALIAS = 2161,
        IDC_ROUTE_VIA_SERVICE = 2162,
    };
};

struct H323PageIds {
    static constexpr int32_t IDD = 1655;
    static constexpr uint32_t kHelpId = 30;
    enum : int32_t {
        IDC_VENDOR = 4013,
        IDC_PRODUCT = 4015,
        IDC_LOCATION = 4017,
        IDC_LOCATION_LABEL = 4019,
        IDC_VERSION = 4130,
        IDC_VENDOR_LABEL = 4223,
        IDC_H225_LABEL = 4447,
        IDC_H225 = 4448,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_LOCATION_LABEL, CtrlKind::Static}, {IDC_VENDOR_LABEL, CtrlKind::Static},
        {IDC_H225_LABEL, CtrlKind::Static},     {IDC_VENDOR, CtrlKind::Edit},
        {IDC_PRODUCT, CtrlKind::Edit},          {IDC_VERSION, CtrlKind::Edit},
        {IDC_LOCATION, CtrlKind::Edit},         {IDC_H225, CtrlKind::Edit},
    };
};

struct MCUServicePageIds {
    static constexpr int32_t IDD = 1156;
    static constexpr uint32_t kHelpId = 124, kMeetingRoomHelpId = 134, kZRBServiceHelpId = 14;
    enum : int32_t {
        IDC_ADHOC = 3015,
        IDC_ADHOC_ONLY = 3036,
        IDC_ADHOC_LINK = 3092,
        IDC_SETTINGS_GROUP = 4255,
        // Voice activation is 4257 on this page but 4256 in ZRBridgeSessionPageIds, so the two
        // structs cannot stand in for each other even where names match.
        IDC_CONTINUOUS_PRESENCE = 4256,
        IDC_VOICE_ACTIVATED = 4257,
        IDC_BANDWIDTH = 4381,
        IDC_BANDWIDTH_SPIN = 4383,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_ADHOC, CtrlKind::CheckBox},
        {IDC_ADHOC_ONLY, CtrlKind::CheckBox},
        {IDC_ADHOC_LINK, CtrlKind::Static},
        {IDC_SETTINGS_GROUP, CtrlKind::GroupBox},
        {IDC_CONTINUOUS_PRESENCE, CtrlKind::RadioButton},
        {IDC_VOICE_ACTIVATED, CtrlKind::RadioButton},
        {IDC_BANDWIDTH, CtrlKind::Edit},
        {IDC_BANDWIDTH_SPIN, CtrlKind::Spin},
    };
};

struct StatusPageIds {
    static constexpr int32_t IDD = 1682;
    static constexpr uint32_t kHelpId = 137;
    enum : int32_t { IDC_LOGON = 4243, IDC_LOGOUT = 4244 };
    static constexpr BoundControl kBound[] = {{IDC_LOGON, CtrlKind::Edit}, {IDC_LOGOUT, CtrlKind::Edit}};
};

struct H323AdvancedIds {
    static constexpr int32_t IDD = 1532;
    static constexpr uint32_t kHelpId = 274;
    enum : int32_t {
        IDC_OVX_TRANSFER = 4132,
        // Close in name and one apart in number: 4148 is a combo box and 4149 a group box, as
        // kBound records.
        IDC_GROUP = 4148,
        IDC_GROUP_BOX = 4149,
        IDC_EMPTY_CAPABILITY_SET = 4224,
        IDC_RRQ_EMBEDDED_IP = 4225,
        IDC_IRQ = 4226,
        IDC_H450_DIVERSION = 4249,
        IDC_FORWARD_FACILITY = 4250,
        IDC_SUPPORTS_BOX = 4255,
        IDC_DUAL_VIDEO_LABEL = 4473,
        IDC_DUAL_VIDEO = 4474,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_GROUP, CtrlKind::ComboBox},          {IDC_GROUP_BOX, CtrlKind::GroupBox},
        {IDC_DUAL_VIDEO_LABEL, CtrlKind::Static}, {IDC_DUAL_VIDEO, CtrlKind::ComboBox},
        {IDC_OVX_TRANSFER, CtrlKind::CheckBox},   {IDC_IRQ, CtrlKind::CheckBox},
    };
};

// The ids of the set-top units' pages (also the Zephra's network and ISDN pages), used by
// their templates (pages/endpoint/brisa/BrisaPages.inc) and their pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Each page keeps its ids in a struct of its own, so names such as IDD and kHelpId can be used
// again for the next page.
struct BrisaLANPageIds {
    static constexpr int32_t IDD = 1674;
    static constexpr uint32_t kHelpId = 114;
    enum : int32_t {
        IDC_DHCP = 4165,
        IDC_LOCAL_ADDRESS = 4166,
        IDC_SUBNET_MASK = 4167,
        IDC_MAC_ADDRESS = 4168,
        IDC_DNS = 4169,
        IDC_WINS = 4170,
        IDC_DOMAIN = 4171,
        IDC_GATEWAY = 4173,
        // Has no binding; the page's single-item rule enables it together with manual addressing.
        IDC_LOCAL_LABEL = 4237,
    };
    // Holds the controls that CBrisaLANPage addresses by id in its own code. The MAC address and
    // the domain are handled through their bindings alone and are not listed.
    static constexpr BoundControl kBound[] = {
        {IDC_DHCP, CtrlKind::CheckBox},      {IDC_LOCAL_ADDRESS, CtrlKind::Edit}, {IDC_SUBNET_MASK, CtrlKind::Edit},
        {IDC_DNS, CtrlKind::Edit},           {IDC_WINS, CtrlKind::Edit},          {IDC_GATEWAY, CtrlKind::Edit},
        {IDC_LOCAL_LABEL, CtrlKind::Static},
    };
};

struct BrisaH323PageIds {
    static constexpr int32_t IDD = 1678;
    // The constructor starts with the Brisa id; OnLoad then chooses between the two by the kind of
    // the selection.
    static constexpr uint32_t kHelpBrisa = 115, kHelpZephra = 218;
    enum : int32_t {
        IDC_NAT_ADDRESS = 4175,
        IDC_LIP_SYNC = 4199,
        IDC_BUFFERING = 4200,
        IDC_GATEKEEPER = 4204,
        IDC_ADAPTIVE_BANDWIDTH = 4313,
    };
    // The gatekeeper and adaptive bandwidth controls appear only in the page's bindings and are
    // not listed.
    static constexpr BoundControl kBound[] = {
        {IDC_NAT_ADDRESS, CtrlKind::Edit},
        {IDC_LIP_SYNC, CtrlKind::CheckBox},
        {IDC_BUFFERING, CtrlKind::CheckBox},
    };
};

// Passed to MakeTablePage along with the bindings.
struct BrisaISDNNumbersPageIds {
    static constexpr int32_t IDD = 1671;
    static constexpr uint32_t kHelpId = 116;
    enum : int32_t {
        IDC_NUMBER1 = 4150,
        IDC_NUMBER2 = 4151,
        IDC_NUMBER3 = 4152,
        IDC_NUMBER4 = 4153,
        IDC_NUMBER5 = 4154,
        IDC_NUMBER6 = 4155,
    };
};

struct BrisaSwitchTypePageIds {
    static constexpr int32_t IDD = 1672;
    static constexpr uint32_t kHelpId = 117;
    // The combo's id only; the stored codes come from kSwitchTypes.
    enum : int32_t { IDC_SWITCH_TYPE = 4158 };
};

struct BrisaSPIDNumbersPageIds {
    static constexpr int32_t IDD = 1673;
    static constexpr uint32_t kHelpId = 118;
    enum : int32_t {
        IDC_SPID1 = 4159,
        IDC_SPID2 = 4160,
        IDC_SPID3 = 4161,
        IDC_SPID4 = 4162,
        IDC_SPID5 = 4163,
        IDC_SPID6 = 4164,
    };
};

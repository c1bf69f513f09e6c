// The ids of the desktop models' network pages (LAN, login, connection), used by their
// templates (pages/endpoint/desktop/NetworkPages.inc) and their pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct CommunicationLanPageIds {
    static constexpr int32_t IDD = 2160;
    // The topic of the template, and those of a selection of one kind.
    static constexpr uint32_t kHelpId = 69, kHelpKivo = 160, kHelpCorsa = 231, kHelpKivoHd = 247;
    enum : int32_t {
        IDC_AUTO_BUFFERING = 5069,
        IDC_ADAPTIVE_BW = 5070,
        IDC_LIP_SYNC = 5067,
        IDC_IP_ADDRESS = 5071,
        IDC_NO_CONGESTION_BOX = 5073,
        IDC_DNS_NAME = 5074,
        IDC_GENERAL_LINK = 5079,
        IDC_NAT = 5260,
        IDC_NAT_ADDRESS = 5261,
        IDC_GO_TO = 5263,
        IDC_LOCAL_ADDRESS = 5268,
        IDC_BANDWIDTH_LINK = 5269,
        IDC_GATEKEEPER = 5293,
        IDC_USE_BASTIA = 5399,
        IDC_BASTIA_SERVER = 5400,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_GENERAL_LINK, CtrlKind::Static},
        {IDC_BANDWIDTH_LINK, CtrlKind::Static},
        {IDC_GATEKEEPER, CtrlKind::Edit},
        {IDC_BASTIA_SERVER, CtrlKind::ComboBox},
        {IDC_NO_CONGESTION_BOX, CtrlKind::CheckBox},
        {IDC_LOCAL_ADDRESS, CtrlKind::CheckBox},
        {IDC_NAT_ADDRESS, CtrlKind::Edit},
    };
};

struct CommunicationLoginPageIds {
    static constexpr int32_t IDD = 1171;
    static constexpr uint32_t kHelpId = 176, kHelpKivo = 161, kHelpCorsa = 233, kHelpKivoHd = 249;
    enum : int32_t {
        IDC_PASSWORD_GROUP = 2163,
        IDC_NEW_PASSWORD = 2164,
        IDC_CONFIRM_PASSWORD = 2165,
        IDC_AUTO_LOGIN = 3097,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_AUTO_LOGIN, CtrlKind::CheckBox},
        {IDC_PASSWORD_GROUP, CtrlKind::GroupBox},
    };
};

struct CommunicationMVIPPageIds {
    static constexpr int32_t IDD = 2156;
    static constexpr uint32_t kHelpId = 68;
    enum : int32_t { IDC_INTERFACE = 5068 };
    static constexpr BoundControl kBound[] = {{IDC_INTERFACE, CtrlKind::ListBox}};
};

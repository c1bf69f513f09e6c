// The ids of the node pages that edit lists of rows a node owns: its additional IDs (the
// alias grid that the zone's redundancy page shares), its LDAP listing, its pickup
// permissions and an ALG proxy's multicast distribution (on the pickup page's template),
// used by their templates (NodePages.inc) and their pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct SecondaryAliasesPageIds {
    static constexpr int32_t IDD = 1153;
    // The Additional IDs page's topic; the redundancy page keeps the template's.
    static constexpr uint32_t kAdditionalIdsHelpId = 97;
    enum : int32_t { IDC_ADD = 3007, IDC_DELETE = 3008, IDC_GRID = 3074 };
    static constexpr BoundControl kBound[] = {
        {IDC_GRID, CtrlKind::Grid},
        {IDC_ADD, CtrlKind::PushButton},
        {IDC_DELETE, CtrlKind::PushButton},
    };
};

struct NodeLDAPPageIds {
    static constexpr int32_t IDD = 1152;
    static constexpr uint32_t kHelpId = 36;
    enum : int32_t {
        IDC_SELECT_ALL = 2215,
        IDC_CLEAR_ALL = 2216,
        IDC_DIRECTORY_LABEL = 3003,
        IDC_DIRECTORY = 3004,
        IDC_SERVERS_LINK = 3006,
        IDC_SERVERS = 3046,
        IDC_SERVERS_LABEL = 3055,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_SELECT_ALL, CtrlKind::PushButton},  {IDC_CLEAR_ALL, CtrlKind::PushButton},
        {IDC_DIRECTORY_LABEL, CtrlKind::Static}, {IDC_DIRECTORY, CtrlKind::ComboBox},
        {IDC_SERVERS_LINK, CtrlKind::Static},    {IDC_SERVERS, CtrlKind::ListCtrl},
        {IDC_SERVERS_LABEL, CtrlKind::Static},
    };
};

struct PickupPermisionsPageIds {
    static constexpr int32_t IDD = 667;
    static constexpr uint32_t kHelpId = 42;
    enum : int32_t { IDC_CANDIDATES = 2093, IDC_SELECT_ALL = 2215, IDC_CLEAR_ALL = 2216, IDC_CAPTION = 2313 };
    static constexpr BoundControl kBound[] = {
        {IDC_CANDIDATES, CtrlKind::ListCtrl},
        {IDC_SELECT_ALL, CtrlKind::PushButton},
        {IDC_CLEAR_ALL, CtrlKind::PushButton},
        {IDC_CAPTION, CtrlKind::Static},
    };
};

// The pickup page's template under a title and a label of its own.
struct ALGMulticastPageIds {
    static constexpr int32_t IDD = PickupPermisionsPageIds::IDD;
    static constexpr uint32_t kHelpId = 273;
    enum : int32_t {
        IDC_PROXIES = PickupPermisionsPageIds::IDC_CANDIDATES,
        IDC_SELECT_ALL = PickupPermisionsPageIds::IDC_SELECT_ALL,
        IDC_CLEAR_ALL = PickupPermisionsPageIds::IDC_CLEAR_ALL,
        IDC_CAPTION = PickupPermisionsPageIds::IDC_CAPTION,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_PROXIES, CtrlKind::ListCtrl},
        {IDC_SELECT_ALL, CtrlKind::PushButton},
        {IDC_CLEAR_ALL, CtrlKind::PushButton},
        {IDC_CAPTION, CtrlKind::Static},
    };
};

// The ids of a bandwidth group's Network Settings page, used by its template
// (NodePages.inc) and its class (CBWGroupsNetwork with its grid, CGroupNetworkGrid).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct BWGroupsNetworkIds {
    static constexpr int32_t IDD = 1712;
    static constexpr uint32_t kHelpId = 175;
    static constexpr uint32_t IDR_NETWORK_MENU = 1270;
    enum : int32_t {
        IDC_IN_RANGE = 3130,
        IDC_TEST = 3129,
        IDC_TEST_ADDRESS = 3132,
        IDC_START = 3134,
        IDC_END = 3136,
        IDC_NETWORKS = 3138,
        IDC_ADD = 3139,
        IDC_REMOVE = 3140,
    };
    enum : uint32_t { ID_DELETE_RULE = 33161, ID_INSERT_RULE = 33162 };
    static constexpr BoundControl kBound[] = {
        {IDC_NETWORKS, CtrlKind::Grid},     {IDC_ADD, CtrlKind::PushButton},  {IDC_REMOVE, CtrlKind::PushButton},
        {IDC_START, CtrlKind::Edit},        {IDC_END, CtrlKind::Edit},        {IDC_TEST_ADDRESS, CtrlKind::Edit},
        {IDC_IN_RANGE, CtrlKind::CheckBox}, {IDC_TEST, CtrlKind::PushButton},
    };
};

// The ids of the connection page, used by its template (SystemPages.inc) and its class
// (CKernelDataPage), with the kind of control the class expects behind each id.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Lists the page's controls in two arrays: kBound gives the kind behind each id, and kAdvanced
// picks the ids that are shown and hidden together. A control added to the advanced part needs an
// entry in both. The user and address ids equal those in KernelLoginDlgIds, but the port is 2115
// here and 2114 there.
struct KernelDataPageIds {
    static constexpr int32_t IDD = 653;
    static constexpr uint32_t kHelpId = 17;
    enum : int32_t {
        IDC_USER = 2003,
        IDC_KEEP_ALIVE_BOX = 2012,
        IDC_KEEP_ALIVE = 2013,
        IDC_KEEP_ALIVE_SPIN = 2014,
        IDC_STATE = 2015,
        // A spin's id can't be computed from its edit's: this one is one below its edit, while the
        // keep-alive spin is one above.
        IDC_ACK_SPIN = 2016,
        IDC_ACK = 2017,
        IDC_LOGIN_STATUS = 2018,
        IDC_ACCESS_LEVEL = 2019,
        IDC_KEEP_ALIVE_UNIT = 2020,
        IDC_ACK_LABEL = 2021,
        IDC_ACK_UNIT = 2022,
        // Not in kAdvanced, so the box is not hidden along with the controls it switches.
        IDC_ADVANCED = 2023,
        IDC_NETWORK_GROUP = 2024,
        IDC_ADDRESS = 2091,
        IDC_AUTO_CONNECT = 2092,
        IDC_PORT = 2115,
    };
    // What the advanced box shows and hides.
    static constexpr int32_t kAdvanced[] = {IDC_KEEP_ALIVE_BOX, IDC_KEEP_ALIVE, IDC_KEEP_ALIVE_UNIT,
                                            IDC_KEEP_ALIVE_SPIN, IDC_ACK_LABEL, IDC_ACK, IDC_ACK_UNIT,
                                            IDC_ACK_SPIN, IDC_NETWORK_GROUP};
    static constexpr BoundControl kBound[] = {
        {IDC_ADDRESS, CtrlKind::ComboBox},   {IDC_STATE, CtrlKind::Static},        {IDC_USER, CtrlKind::Edit},
        {IDC_LOGIN_STATUS, CtrlKind::Static}, {IDC_ACCESS_LEVEL, CtrlKind::Static}, {IDC_PORT, CtrlKind::Edit},
        {IDC_AUTO_CONNECT, CtrlKind::CheckBox}, {IDC_ADVANCED, CtrlKind::CheckBox},
        {IDC_NETWORK_GROUP, CtrlKind::GroupBox}, {IDC_KEEP_ALIVE_BOX, CtrlKind::CheckBox},
        {IDC_KEEP_ALIVE, CtrlKind::Edit},     {IDC_KEEP_ALIVE_SPIN, CtrlKind::Spin},
        {IDC_KEEP_ALIVE_UNIT, CtrlKind::Static}, {IDC_ACK_LABEL, CtrlKind::Static}, {IDC_ACK, CtrlKind::Edit},
        {IDC_ACK_SPIN, CtrlKind::Spin},       {IDC_ACK_UNIT, CtrlKind::Static},
    };
};

// The ids of the PBX phone's pages (phone device, video settings, applications), used by
// their templates (NodePages.inc) and their pages. The pages have no help topics of their
// own: their templates' ids serve.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Describes three separate pages, one struct each, by template id, control ids and the kinds of
// the controls in kBound. Each help topic is set from the struct's own IDD, so renumbering a
// template moves its help topic too. Ids may repeat between the pages: 3039 is the MAC edit here
// and the endpoint combo box in MitelVideoPageIds.
struct MitelPhonePageIds {
    static constexpr int32_t IDD = 1157;
    static constexpr uint32_t kHelpId = IDD;
    enum : int32_t { IDC_IP = 3038, IDC_MAC = 3039, IDC_EXTENSION = 3041, IDC_PBX = 3113 };
    static constexpr BoundControl kBound[] = {{IDC_IP, CtrlKind::Edit},
                                              {IDC_MAC, CtrlKind::Edit},
                                              {IDC_EXTENSION, CtrlKind::Edit},
                                              {IDC_PBX, CtrlKind::ComboBox}};
};

// Its bandwidth edit has the same id, 3026, as the one in InitiateP2PCallDlgIds, but the spins
// differ: 3043 here, 3028 there.
struct MitelVideoPageIds {
    static constexpr int32_t IDD = 1158;
    static constexpr uint32_t kHelpId = IDD;
    enum : int32_t {
        IDC_BANDWIDTH = 3026,
        IDC_ENDPOINT = 3039,
        IDC_ENABLE_VIDEO = 3040,
        IDC_AUTO_START = 3042,
        IDC_BANDWIDTH_SPIN = 3043,
        IDC_DELAY = 3044,
        IDC_DELAY_SPIN = 3045,
        IDC_SHOW_UNASSIGNED = 3056,
        IDC_SHOW_ALL = 3057,
    };
    // Covers only the endpoint combo and the two radio buttons that go with it; the other ids have
    // no row.
    static constexpr BoundControl kBound[] = {{IDC_ENDPOINT, CtrlKind::ComboBox},
                                              {IDC_SHOW_UNASSIGNED, CtrlKind::RadioButton},
                                              {IDC_SHOW_ALL, CtrlKind::RadioButton}};
};

// One check box, whose id matches the enable-video id of MitelVideoPageIds, and seven radio
// buttons numbered without a gap from 5370 to 5376.
struct SonaraAppsIds {
    static constexpr int32_t IDD = 2518;
    static constexpr uint32_t kHelpId = IDD;
    enum : int32_t {
        IDC_ENABLE_VIDEO = 3040,
        IDC_SHARE_PC = 5370,
        IDC_REMOTE_CONTROL = 5371,
        IDC_DEMONSTRATE = 5372,
        IDC_WEBEX = 5373,
        IDC_REMOTE_WEXLEY = 5374,
        IDC_LOCAL_WEXLEY = 5375,
        IDC_NO_DATA = 5376,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_ENABLE_VIDEO, CtrlKind::CheckBox},      {IDC_SHARE_PC, CtrlKind::RadioButton},
        {IDC_REMOTE_CONTROL, CtrlKind::RadioButton}, {IDC_DEMONSTRATE, CtrlKind::RadioButton},
        {IDC_WEBEX, CtrlKind::RadioButton},          {IDC_REMOTE_WEXLEY, CtrlKind::RadioButton},
        {IDC_LOCAL_WEXLEY, CtrlKind::RadioButton},   {IDC_NO_DATA, CtrlKind::RadioButton}};
};

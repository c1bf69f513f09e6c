// The ids of the Call Forwarding page, used by its template (NodePages.inc) and its class
// (CCallRedirectionPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Compile-time constants tying the page's template to its class, with no state and no need for an
// instance. Every control id in the enum also has a row in kBound, so a new id needs one too. Ids
// are unique only within one dialog: GroupCallRedirectionPageIds reuses 2029 and 2136 for its own
// combo and check box.
struct CallRedirectionPageIds {
    static constexpr int32_t IDD = 657;
    static constexpr uint32_t kHelpId = 16;
    static constexpr uint32_t kHelpShortDial = 131;
    enum : int32_t {
        IDC_NO_ANSWER = 2029,
        IDC_UNCONDITIONAL = 2030,
        IDC_BUSY = 2031,
        IDC_RING_TIME = 2032,
        IDC_NO_ANSWER_BOX = 2136,
        IDC_BUSY_BOX = 2139,
        IDC_UNCONDITIONAL_BOX = 2140,
        IDC_RING_LABEL = 2168,
        IDC_SECONDS_LABEL = 2169,
        IDC_BUSY_GROUP = 2211,
        IDC_NO_ANSWER_GROUP = 2212,
    };
    // Unconditional forwarding has no group box, unlike busy and no answer.
    static constexpr BoundControl kBound[] = {
        {IDC_NO_ANSWER, CtrlKind::ComboBox},     {IDC_UNCONDITIONAL, CtrlKind::ComboBox},
        {IDC_BUSY, CtrlKind::ComboBox},          {IDC_RING_TIME, CtrlKind::Edit},
        {IDC_NO_ANSWER_BOX, CtrlKind::CheckBox}, {IDC_BUSY_BOX, CtrlKind::CheckBox},
        {IDC_UNCONDITIONAL_BOX, CtrlKind::CheckBox}, {IDC_RING_LABEL, CtrlKind::Static},
        {IDC_SECONDS_LABEL, CtrlKind::Static},   {IDC_BUSY_GROUP, CtrlKind::GroupBox},
        {IDC_NO_ANSWER_GROUP, CtrlKind::GroupBox},
    };
};

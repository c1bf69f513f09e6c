// The ids of the firewall ports page, which every family of the maker's endpoints shows,
// used by its template (pages/endpoint/firewall/FirewallPage.inc) and its page.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct FirewallPageIds {
    static constexpr int32_t IDD = 2504;
    static constexpr uint32_t kHelpId = 2504;
    // The help topics of a selection of one family.
    static constexpr uint32_t kHelpBrisa = 151, kHelpDesktop = 152, kHelpKivo = 153, kHelpZephra = 217,
                              kHelpCorsa = 232, kHelpKivoHD = 248;
    enum : int32_t {
        IDC_RTP_LOW = 5276,
        IDC_RTP_LOW_SPIN = 5277,
        IDC_RTP_HIGH = 5278,
        IDC_RTP_HIGH_SPIN = 5279,
        IDC_SAME_PORT = 5280,
        IDC_H245_GROUP = 5281,
        IDC_H245_LOW = 5282,
        IDC_H245_LOW_SPIN = 5283,
        IDC_H245_HIGH = 5284,
        IDC_H245_HIGH_SPIN = 5286,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_RTP_HIGH, CtrlKind::Edit},
        {IDC_SAME_PORT, CtrlKind::CheckBox},
        {IDC_H245_GROUP, CtrlKind::GroupBox},
        {IDC_H245_HIGH, CtrlKind::Edit},
    };
};

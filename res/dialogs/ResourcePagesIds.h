// The ids of the pages that choose the conference resources calls use: the server's
// ad-hoc MCU services (SystemPages.inc, pages/system/MCUAdHocsPage.cpp) and a Rurare
// gateway's hunting group (NodePages.inc, pages/node/AccordGWResources.cpp).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct MCUAdHocsPageIds {
    static constexpr int32_t IDD = 1180;
    static constexpr uint32_t kHelpId = 107;
    enum : int32_t { IDC_SERVICES = 2093 };
    static constexpr BoundControl kBound[] = {
        {IDC_SERVICES, CtrlKind::ListCtrl},
    };
};

struct AccordGWResourcesIds {
    static constexpr int32_t IDD = 1693;
    static constexpr uint32_t kHelpId = 183;
    enum : int32_t { IDC_GROUP = 3067, IDC_NEW_GROUP = 3072, IDC_DELETE_GROUP = 3073, IDC_MEMBERS_LINK = 4344 };
    static constexpr BoundControl kBound[] = {
        {IDC_GROUP, CtrlKind::ComboBox},
        {IDC_NEW_GROUP, CtrlKind::PushButton},
        {IDC_DELETE_GROUP, CtrlKind::PushButton},
        {IDC_MEMBERS_LINK, CtrlKind::Static},
    };
};

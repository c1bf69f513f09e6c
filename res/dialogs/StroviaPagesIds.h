// The ids of the streaming server's FTP and Options pages, used by their templates
// (NodePages.inc) and their pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

struct StroviaFTPPageIds {
    static constexpr int32_t IDD = 1691;
    static constexpr uint32_t kHelpId = 179;
    enum : int32_t {
        IDC_FTP_ADDRESS = 4321,
        IDC_READ_USER = 4322,
        IDC_READ_PASSWORD = 4323,
        IDC_WRITE_USER = 4324,
        IDC_WRITE_PASSWORD = 4325,
        IDC_MAPPING = 4326,
        IDC_ADDITIONAL_PATH = 4327,
        IDC_WEB_SHARE = 4328,
        IDC_ADDRESS_LABEL = 4333,
    };
};

struct StroviaMixPageIds {
    static constexpr int32_t IDD = 1692;
    static constexpr uint32_t kHelpId = 180;
    enum : int32_t { IDC_PORT = 4328, IDC_USE_E164 = 4329, IDC_PORT_GROUP = 4332 };
    static constexpr BoundControl kBound[] = {{IDC_PORT, CtrlKind::Edit}};
};

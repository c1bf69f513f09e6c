// The ids of the Zephra room system's streaming, upgrade, general, security and version
// pages, used by their templates (pages/endpoint/zephra/ZephraSystemPages.inc) and pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Control ids are unique within one dialog only: 4400 is a radio here and the remote-upgrade box
// on the security page, and 5048 is a password on two pages. Look an id up on its own page.
struct HDStreamingIds {
    static constexpr int32_t IDD = 1524;
    static constexpr uint32_t kHelpId = 216;
    enum : int32_t {
        IDC_ENABLE = 4391,
        IDC_ANNOUNCE = 4392,
        // The radio binding takes the first and last id of the group and pairs them in order with
        // kResolutions, so these two stay consecutive and in this order.
        IDC_QCIF = 4400,
        IDC_CIF = 4401,
        IDC_BANDWIDTH = 4437,
        IDC_ADDRESS = 5044,
        IDC_TTL = 5046,
        IDC_TTL_SPIN = 5047,
        IDC_PASSWORD = 5048,
        IDC_VIDEO_PORT = 5050,
        IDC_AUDIO_PORT = 5053,
    };
};

struct HDFTPPageIds {
    static constexpr int32_t IDD = 1529;
    static constexpr uint32_t kHelpId = 225;
    enum : int32_t {
        IDC_ADDRESS_LABEL = 4431,
        IDC_AUTO_CHECK = 4432,
        IDC_INTERVAL = 4433,
        IDC_ADDRESS = 4434,
        IDC_USER = 4436,
        IDC_PASSWORD = 5048,
    };
};

// Ids 4410, 4411 and 4413 recur on the version page with other meanings.
struct HDOptionsPageIds {
    static constexpr int32_t IDD = 1527;
    static constexpr uint32_t kHelpId = 221;
    enum : int32_t {
        IDC_ETHERNET = 4410,
        IDC_SLEEP = 4411,
        IDC_TRANSPARENCY = 4413,
        IDC_PHONEBOOK = 4415,
        IDC_SLEEP_SPIN = 4418,
        IDC_TRANSPARENCY_SPIN = 4419,
        IDC_LANGUAGE_LABEL = 4425,
        IDC_LANGUAGE = 4426,
    };
    // The language combo is the one input of this page without a row in kOptionsBindings.
    static constexpr BoundControl kBound[] = {
        {IDC_LANGUAGE, CtrlKind::ComboBox},
    };
};

struct ZephraSecurityPageIds {
    static constexpr int32_t IDD = 1525;
    static constexpr uint32_t kHelpId = 223;
    enum : int32_t {
        IDC_PASSWORD = 4393,
        IDC_LOCK = 4394,
        IDC_NO_OUTGOING = 4395,
        IDC_PROTECT = 4396,
        IDC_FTP_SERVER = 4397,
        IDC_WEB = 4398,
        IDC_TELNET = 4399,
        IDC_REMOTE_UPGRADE = 4400,
        IDC_ENCRYPTION = 4444,
    };
    // Both also have rows in kSecurityBindings; the page drives them by hand as well, through its
    // lock rule.
    static constexpr BoundControl kBound[] = {
        {IDC_PASSWORD, CtrlKind::Edit},
        {IDC_LOCK, CtrlKind::CheckBox},
    };
};

struct HDVersionPageIds {
    static constexpr int32_t IDD = 1526;
    static constexpr uint32_t kHelpId = 224;
    enum : int32_t {
        IDC_SOFTWARE_LABEL = 4404,
        IDC_FLASH_LABEL = 4405,
        IDC_SOFTWARE = 4406,
        IDC_FLASH = 4407,
        IDC_FIRMWARE = 4408,
        IDC_FIRMWARE_LABEL = 4409,
        IDC_HARDWARE_LABEL = 4410,
        IDC_HARDWARE = 4411,
        IDC_SERIAL_LABEL = 4412,
        IDC_SERIAL = 4413,
    };
};

// The ids of the HD clients' general options and Vaultis pages, used by their templates
// (pages/endpoint/hd/HDPages.inc) and pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Compile-time ids alone, with no state: each of the two dialogs has one struct with its template
// id, its help ids and its control ids, so that template and page agree on the numbers.
struct HDGeneralOptionsIds {
    static constexpr int32_t IDD = 2516;
    static constexpr uint32_t kHelpId = 237; // Corsa
    static constexpr uint32_t kHelpKivoHd = 254;
    enum : int32_t {
        IDC_FULL_SCREEN = 5330,
        IDC_TOOL_TIPS = 5331,
        IDC_PROTECT_TABS = 5332,
        IDC_HTTP_SERVER = 5333,
        IDC_TABS_PASSWORD = 5334,
        IDC_HTTP_PASSWORD = 5335,
        IDC_LANGUAGE = 5336,
        IDC_LANGUAGE_LABEL = 5375,
        IDC_MAX_LDAP_ENTRIES = 5379,
        IDC_MIN_LDAP_CHARS = 5380,
    };
    // Kinds are given here for the language list and its label alone; the other ids of the enum
    // have no entry.
    static constexpr BoundControl kBound[] = {
        {IDC_LANGUAGE, CtrlKind::ComboBox},
        {IDC_LANGUAGE_LABEL, CtrlKind::Static},
    };
};

struct HDVaultisPageIds {
    static constexpr int32_t IDD = 2515;
    static constexpr uint32_t kHelpId = 198;
    enum : int32_t {
        IDC_USE = 5325,
        IDC_SERVER = 5326,
        IDC_USER = 5327,
        IDC_PASSWORD = 5328,
        IDC_WORKGROUP = 5329,
    };
};

// The ids of a bridge service's pages (mixing parameters, parameters, advanced, H.263
// annexes, audio codecs, dual video, network settings, multicast) and of the bridge's own
// network page, used by their templates (ZRBServicePages.inc) and their pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Supplies the pages of a bridge service, and the bridge's own network page, with template
// numbers, help ids and control ids, all fixed at compile time. Each struct is a separate id
// space: 4450 is the annexes link on the session page and silence suppression on the advanced
// page. Coverage by kBound differs: the session page lists all its ids, others list a few, and the
// annexes, audio and dual video structs have no table. Code shared between pages therefore cannot
// rely on a table being there.
struct ZRBridgeSessionPageIds {
    static constexpr int32_t IDD = 1687;
    static constexpr uint32_t kHelpId = 282;
    enum : int32_t {
        IDC_VOICE_ACTIVATED = 4256,
        IDC_LAYOUT_MODE = 4257,
        IDC_SIZE_IN = 4259,
        IDC_BANDWIDTH = 4260,
        IDC_SIZE_OUT = 4261,
        // IDC_DEFAULTS is 4263 here, 4271 on the advanced page, 4499 in the network settings and
        // 4375 in both ZRBMulticastPageIds and ZRBFirewallPageIds, so shared handling has to take
        // the id from the page's own struct.
        IDC_DEFAULTS = 4263,
        IDC_FORMAT = 4264,
        IDC_DATA_FORMAT = 4445,
        IDC_DATA_SIZE = 4446,
        IDC_ANNEXES_LINK = 4450,
        IDC_LAYOUT = 4500,
    };
    static constexpr BoundControl kBound[] = {{IDC_VOICE_ACTIVATED, CtrlKind::RadioButton},
                                              {IDC_LAYOUT_MODE, CtrlKind::RadioButton},
                                              {IDC_SIZE_IN, CtrlKind::ComboBox},
                                              {IDC_BANDWIDTH, CtrlKind::ComboBox},
                                              {IDC_SIZE_OUT, CtrlKind::ComboBox},
                                              {IDC_DEFAULTS, CtrlKind::PushButton},
                                              {IDC_FORMAT, CtrlKind::ComboBox},
                                              {IDC_DATA_FORMAT, CtrlKind::ComboBox},
                                              {IDC_DATA_SIZE, CtrlKind::ComboBox},
                                              {IDC_ANNEXES_LINK, CtrlKind::Static},
                                              {IDC_LAYOUT, CtrlKind::ComboBox}};
};

struct ZRBParametersIds {
    static constexpr int32_t IDD = 1537;
    static constexpr uint32_t kHelpId = 37;
    enum : int32_t {
        IDC_LIMIT = 4385,
        IDC_LIMIT_VALUE = 4386,
        IDC_LIMIT_SPIN = 4387,
        IDC_RESERVE_PORTS = 4388,
        IDC_MIN_RATE = 4468,
        IDC_ENCRYPTION = 4493,
    };
    // Just the check box and its edit are listed. The spin 4387 and the remaining ids have no
    // recorded kind, so a check driven by this table says nothing about them.
    static constexpr BoundControl kBound[] = {{IDC_LIMIT, CtrlKind::CheckBox}, {IDC_LIMIT_VALUE, CtrlKind::Edit}};
};

struct ZRBridgeAdvancedPageIds {
    static constexpr int32_t IDD = 1688;
    static constexpr uint32_t kHelpId = 49;
    enum : int32_t {
        IDC_SWITCH_DELAY = 4267,
        IDC_SWITCH_DELAY_SPIN = 4268,
        IDC_DEFAULTS = 4271,
        IDC_SERVICE_INDEX = 4390,
        IDC_ASK_INTRA = 4441,
        IDC_INTRA_INTERVAL = 4442,
        IDC_FECC = 4449,
        IDC_SILENCE_SUPPRESSION = 4450,
        IDC_SPEAKER_HIGHLIGHT = 4451,
        IDC_ON_SCREEN_DISPLAY = 4452,
        // The five IDC_LOW_BW ids fill 4463 to 4467, and the next number is already
        // IDC_TRANSCODE_TO_ALL. A first-to-last range must stop at IDC_LOW_BW_SYMMETRIC, and a
        // sixth choice could not simply take the following number.
        IDC_LOW_BW_NOTHING = 4463,
        IDC_LOW_BW_REJECT = 4464,
        IDC_LOW_BW_AUDIO = 4465,
        IDC_LOW_BW_SPEED_MATCHING = 4466,
        IDC_LOW_BW_SYMMETRIC = 4467,
        IDC_TRANSCODE_TO_ALL = 4468,
    };
    static constexpr BoundControl kBound[] = {{IDC_DEFAULTS, CtrlKind::PushButton},
                                              {IDC_ASK_INTRA, CtrlKind::CheckBox},
                                              {IDC_INTRA_INTERVAL, CtrlKind::Edit}};
};

struct ZRBH263AnnexesIds {
    static constexpr int32_t IDD = 2521;
    static constexpr uint32_t kHelpId = 272;
    enum : int32_t {
        // The ids are consecutive but the annex letters are not: D is 5384 and F, two letters on,
        // is 5385. An id therefore cannot be computed from its letter.
        IDC_ANNEX_D = 5384,
        IDC_ANNEX_F = 5385,
        IDC_ANNEX_I = 5386,
        IDC_ANNEX_J = 5387,
        IDC_ANNEX_N = 5388,
        IDC_ANNEX_T = 5389,
        IDC_ANNEX_W = 5390,
    };
};

struct ZRBServiceAudioIds {
    static constexpr int32_t IDD = 2522;
    static constexpr uint32_t kHelpId = 271;
    enum : int32_t {
        IDC_G722 = 5392,
        IDC_G723 = 5393,
        IDC_G728 = 5394,
        IDC_G711_A = 5395,
        IDC_G711_U = 5396,
        // G.722.1 is a codec of its own, not a setting of IDC_G722, and has one id for each bit
        // rate, 24 and 32 kbit/s.
        IDC_G722_1_24 = 5397,
        IDC_G722_1_32 = 5398,
        IDC_AAC_LD = 5399,
    };
};

struct ZRBDualVideoIds {
    static constexpr int32_t IDD = 1531;
    static constexpr uint32_t kHelpId = 268;
    enum : int32_t { IDC_LEGACY = 4439, IDC_STREAMING = 4440, IDC_METHOD = 4472 };
};

struct ZRBNetworkSettingsIds {
    // The help id below is initialized from this value, so renumbering the template moves the help
    // id too. IDD must stay declared above it.
    static constexpr int32_t IDD = 1538;
    // The page names no help topic of its own: its template's.
    static constexpr uint32_t kHelpId = IDD;
    enum : int32_t {
        IDC_AUDIO_JITTER = 4494,
        IDC_VIDEO_JITTER = 4495,
        IDC_DATA_JITTER = 4496,
        IDC_VIDEO_DELAY = 4497,
        IDC_MAX_PACKET = 4498,
        IDC_DEFAULTS = 4499,
    };
    static constexpr BoundControl kBound[] = {{IDC_DEFAULTS, CtrlKind::PushButton}};
};

struct ZRBMulticastPageIds {
    static constexpr int32_t IDD = 1696;
    static constexpr uint32_t kHelpId = 34;
    enum : int32_t {
        IDC_ENABLE = 4363,
        IDC_SESSION_NAME = 4364,
        IDC_DESCRIPTION = 4365,
        IDC_ADVANCED = 4366,
        IDC_ADDRESS = 4367,
        // A spin is not always next to its edit: the media TTL 4368 has 4370 and the refresh 4369
        // has 4384, while the SDP rate and SDP TTL are directly followed by theirs.
        IDC_MEDIA_TTL = 4368,
        IDC_REFRESH = 4369,
        IDC_MEDIA_TTL_SPIN = 4370,
        IDC_SDP_RATE = 4371,
        IDC_SDP_RATE_SPIN = 4372,
        IDC_SDP_TTL = 4373,
        IDC_SDP_TTL_SPIN = 4374,
        IDC_DEFAULTS = 4375,
        IDC_SESSION_NAME_LABEL = 4376,
        IDC_ADDRESS_LABEL = 4377,
        IDC_REFRESH_SPIN = 4384,
    };
    static constexpr BoundControl kBound[] = {{IDC_ENABLE, CtrlKind::CheckBox},
                                              {IDC_SESSION_NAME, CtrlKind::Edit},
                                              {IDC_ADVANCED, CtrlKind::CheckBox},
                                              {IDC_ADDRESS, CtrlKind::Edit},
                                              {IDC_DEFAULTS, CtrlKind::PushButton},
                                              {IDC_SESSION_NAME_LABEL, CtrlKind::Static},
                                              {IDC_ADDRESS_LABEL, CtrlKind::Static}};
};

// The bridge's own page.
struct ZRBFirewallPageIds {
    static constexpr int32_t IDD = 1173;
    static constexpr uint32_t kHelpId = 186;
    enum : int32_t {
        // This spin goes with IDC_RTP_START, three numbers higher at 3112. The next number, 3110,
        // is the H.245 start, whose own spin is 3111, so pair them by name.
        IDC_RTP_SPIN = 3109,
        IDC_H245_START = 3110,
        IDC_H245_SPIN = 3111,
        IDC_RTP_START = 3112,
        IDC_GK_ADDRESS = 3140,
        IDC_DEFAULTS = 4375,
    };
    static constexpr BoundControl kBound[] = {{IDC_RTP_START, CtrlKind::Edit},
                                              {IDC_H245_START, CtrlKind::Edit},
                                              {IDC_GK_ADDRESS, CtrlKind::Edit},
                                              {IDC_DEFAULTS, CtrlKind::PushButton}};
};

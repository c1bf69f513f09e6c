// The ids of the desktop models' call, multicast, viewer, broadcast, intra and user data
// pages, used by their templates (pages/endpoint/desktop/CallPages.inc) and their pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Each page keeps its ids in an unscoped enum inside its own struct, so the pages can reuse a name
// such as IDC_VIDEO_FORMAT with another number, and the ids still convert to int32_t without a
// cast.
struct IncomingCallsPageIds {
    static constexpr int32_t IDD = 1658;
    static constexpr uint32_t kHelpId = 78;
    // The radio buttons of one choice have consecutive ids: 4053 to 4055 for the answer mode, 4478
    // to 4480 for the encryption. Keep them without gaps, since code that handles a radio group as
    // a first and a last id depends on it.
    enum : int32_t {
        IDC_AUTO_ANSWER = 4042,
        IDC_MANUAL_JOIN = 4053,
        IDC_AUTO_JOIN = 4054,
        IDC_AUTO_REJECT = 4055,
        IDC_CHAIR_GROUP = 4348,
        IDC_ENCRYPTION_GROUP = 4477,
        IDC_ENCRYPTION_NONE = 4478,
        IDC_ENCRYPTION_AUTO = 4479,
        IDC_ENCRYPTION_AES = 4480,
        IDC_DUAL_VIDEO_LABEL = 4481,
        IDC_DUAL_VIDEO = 4482,
    };
    // Pairs an id with the kind of control the template must create under it. On this page the
    // table covers the whole enum, labels and group boxes included.
    static constexpr BoundControl kBound[] = {
        {IDC_AUTO_ANSWER, CtrlKind::CheckBox},        {IDC_MANUAL_JOIN, CtrlKind::RadioButton},
        {IDC_AUTO_JOIN, CtrlKind::RadioButton},       {IDC_AUTO_REJECT, CtrlKind::RadioButton},
        {IDC_CHAIR_GROUP, CtrlKind::GroupBox},        {IDC_ENCRYPTION_GROUP, CtrlKind::GroupBox},
        {IDC_ENCRYPTION_NONE, CtrlKind::RadioButton}, {IDC_ENCRYPTION_AUTO, CtrlKind::RadioButton},
        {IDC_ENCRYPTION_AES, CtrlKind::RadioButton},  {IDC_DUAL_VIDEO_LABEL, CtrlKind::Static},
        {IDC_DUAL_VIDEO, CtrlKind::ComboBox},
    };
};

// There is no kBound here, nor in the intra and user data structs below: these pages have no class
// of their own.
struct OutgoingCallsPageIds {
    static constexpr int32_t IDD = 1170;
    static constexpr uint32_t kHelpId = 162;
    enum : int32_t { IDC_AUDIO_ONLY = 3094, IDC_RECENT = 3095, IDC_RECENT_SPIN = 3096 };
};

// The three choices of where to ring run from 5020 to 5022, again without a gap.
struct RingingPageIds {
    static constexpr int32_t IDD = 2152;
    static constexpr uint32_t kHelpId = 80;
    enum : int32_t {
        IDC_NO_SOUND = 5020,
        IDC_INTERNAL = 5021,
        IDC_MULTIMEDIA = 5022,
        IDC_INCOMING_FILE = 5023,
        IDC_OUTGOING_FILE = 5024,
        IDC_INCOMING_GROUP = 5267,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_NO_SOUND, CtrlKind::RadioButton},   {IDC_INTERNAL, CtrlKind::RadioButton},
        {IDC_MULTIMEDIA, CtrlKind::RadioButton}, {IDC_INCOMING_FILE, CtrlKind::Edit},
        {IDC_OUTGOING_FILE, CtrlKind::Edit},     {IDC_INCOMING_GROUP, CtrlKind::GroupBox},
    };
};

struct MulticastPageIds {
    static constexpr int32_t IDD = 2154;
    // Two help topics for one dialog: which one applies depends on the selected models, so the id
    // cannot be fixed with the template.
    static constexpr uint32_t kHelpDesktop = 79, kHelpOther = 188;
    enum : int32_t {
        IDC_VIDEO_FORMAT = 5042,
        IDC_AUDIO_FORMAT = 5043,
        IDC_ADDRESS = 5044,
        IDC_AUDIO_CONTROL_PORT = 5045,
        IDC_TTL = 5046,
        IDC_TTL_SPIN = 5047,
        IDC_PASSWORD = 5048,
        IDC_VIDEO_PORT = 5050,
        IDC_VIDEO_CONTROL_PORT = 5051,
        IDC_AUDIO_PORT = 5053,
        IDC_PACKET_SIZE = 5057,
        IDC_PACKET_SIZE_SPIN = 5059,
        IDC_BANDWIDTH_LINK = 5288,
        IDC_PARTICIPANTS = 5289,
        IDC_PARTICIPANTS_LABEL = 5290,
        IDC_VIDEO_FORMAT_LABEL = 5291,
    };
    // Lists only six of the sixteen ids; the ports, the TTL, the password, the packet size, the
    // participants field and the spin buttons are not in it.
    static constexpr BoundControl kBound[] = {
        {IDC_BANDWIDTH_LINK, CtrlKind::Static},     {IDC_PARTICIPANTS_LABEL, CtrlKind::Static},
        {IDC_VIDEO_FORMAT_LABEL, CtrlKind::Static}, {IDC_VIDEO_FORMAT, CtrlKind::ComboBox},
        {IDC_AUDIO_FORMAT, CtrlKind::ComboBox},     {IDC_ADDRESS, CtrlKind::Edit},
    };
};

// The codec lists are 5032 and 5033 here but 5042 and 5043 on the multicast page, which is why
// CBaseBroadcastPage takes their ids as constructor arguments. This page has no bandwidth link id.
struct ViewerPageIds {
    static constexpr int32_t IDD = 2153;
    static constexpr uint32_t kHelpDesktop = 62, kHelpOther = 189;
    enum : int32_t {
        IDC_FREQUENCY_SPIN = 5030,
        IDC_VIDEO_FORMAT = 5032,
        IDC_AUDIO_FORMAT = 5033,
        IDC_FREQUENCY = 5034,
        IDC_REFRESH = 5035,
        IDC_REFRESH_SPIN = 5036,
        IDC_RESTORE = 5258,
    };
    // Only the two spin buttons are left out.
    static constexpr BoundControl kBound[] = {
        {IDC_VIDEO_FORMAT, CtrlKind::ComboBox}, {IDC_AUDIO_FORMAT, CtrlKind::ComboBox}, {IDC_FREQUENCY, CtrlKind::Edit},
        {IDC_REFRESH, CtrlKind::Edit},          {IDC_RESTORE, CtrlKind::PushButton},
    };
};

// One dialog holds both the address, port and TTL fields of a multicast page and the frequency and
// refresh fields of a viewer page.
struct BroadcastPageIds {
    static constexpr int32_t IDD = 2519;
    // There is no general kHelpId, only one topic for each of the two models the page serves.
    static constexpr uint32_t kHelpCorsa = 229, kHelpKivoHd = 245;
    enum : int32_t {
        IDC_BANDWIDTH_LINK = 5354,
        IDC_PARTICIPANTS = 5356,
        IDC_VIDEO_FORMAT = 5358,
        IDC_AUDIO_FORMAT = 5359,
        IDC_ADDRESS = 5360,
        IDC_VIDEO_PORT = 5361,
        IDC_AUDIO_PORT = 5362,
        IDC_TTL = 5363,
        IDC_TTL_SPIN = 5364,
        IDC_FREQUENCY = 5365,
        IDC_FREQUENCY_SPIN = 5366,
        IDC_REFRESH = 5367,
        IDC_REFRESH_SPIN = 5368,
        IDC_PUBLIC_VIEWERS = 5374,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_BANDWIDTH_LINK, CtrlKind::Static},
        {IDC_VIDEO_FORMAT, CtrlKind::ComboBox},
        {IDC_AUDIO_FORMAT, CtrlKind::ComboBox},
        {IDC_ADDRESS, CtrlKind::Edit},
    };
};

struct MultipleIntrasPageIds {
    static constexpr int32_t IDD = 2169;
    static constexpr uint32_t kHelpId = 64;
    enum : int32_t { IDC_INTERVAL = 5082 };
};

// Control ids need to be unique only within one dialog. These interleave with those of the
// location page (4064 here, 4065 there, 4067 here).
struct UserDataGeneralPageIds {
    static constexpr int32_t IDD = 1659;
    static constexpr uint32_t kHelpId = 86;
    enum : int32_t {
        IDC_NICKNAME = 4057,
        IDC_LAST_NAME = 4058,
        IDC_FIRST_NAME = 4059,
        IDC_COMPANY = 4060,
        IDC_POSITION = 4061,
        IDC_DEPARTMENT = 4063,
        IDC_NOTES = 4064,
        IDC_PICTURE = 4067,
    };
};

struct UserDataLocationPageIds {
    static constexpr int32_t IDD = 1660;
    static constexpr uint32_t kHelpId = 112;
    // From 4074 on, a mailing field has the id just above its plain counterpart, as with IDC_CITY
    // 4076 and IDC_MAILING_CITY 4077.
    enum : int32_t {
        IDC_VOICE1 = 4065,
        IDC_VOICE2 = 4068,
        IDC_MOBILE = 4069,
        IDC_FAX = 4070,
        IDC_PAGER = 4071,
        IDC_EMAIL = 4072,
        IDC_WWW = 4073,
        IDC_ADDRESS = 4074,
        IDC_MAILING_ADDRESS = 4075,
        IDC_CITY = 4076,
        IDC_MAILING_CITY = 4077,
        IDC_STATE = 4078,
        IDC_MAILING_STATE = 4079,
        IDC_ZIP = 4080,
        IDC_MAILING_ZIP = 4081,
        IDC_COUNTRY = 4082,
        IDC_MAILING_COUNTRY = 4083,
    };
};

struct UserInfoKivoPageIds {
    static constexpr int32_t IDD = 1169;
    static constexpr uint32_t kHelpId = 165, kHelpCorsa = 230, kHelpKivoHd = 246;
    // The numbers are those the two user data pages use for the same fields, but they are separate
    // constants: a change there does not reach this page.
    enum : int32_t { IDC_LAST_NAME = 4058, IDC_FIRST_NAME = 4059, IDC_COMPANY = 4060, IDC_EMAIL = 4072 };
    // The company is left out: it is the one field that a template still sets.
    static constexpr BoundControl kBound[] = {
        {IDC_LAST_NAME, CtrlKind::Edit},
        {IDC_FIRST_NAME, CtrlKind::Edit},
        {IDC_EMAIL, CtrlKind::Edit},
    };
};

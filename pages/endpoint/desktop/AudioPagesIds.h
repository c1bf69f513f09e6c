// The ids of the desktop models' audio pages, used by their templates
// (pages/endpoint/desktop/AudioPages.inc) and their pages (AudioPages.h). The speaker and
// microphone block has the same ids in the four templates.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Names the numbers of the four desktop audio dialogs. The speaker and microphone ids stand in a
// base struct that the page structs inherit, so the shared page code can use them whichever dialog
// is open, and each page reaches them through its own struct. A page struct adds its template id,
// its help topics, its own controls and a kBound table that pairs some controls with their kinds.
// A number changed in the base changes for all four dialogs at once.
struct AudioBlockIds {
    enum : int32_t {
        IDC_MIC_GAIN = 5201,
        IDC_VOLUME = 5204,
        IDC_MIC_GAIN_LABEL = 5210,
        IDC_VOLUME_LABEL = 5211,
        IDC_VOLUME_LOW = 5245,
        IDC_VOLUME_HIGH = 5246,
        IDC_MIC_GAIN_LOW = 5247,
        IDC_MIC_GAIN_HIGH = 5248,
        IDC_SPEAKER = 5265,
        IDC_MICROPHONE = 5266,
    };
};

struct AudioTevloPageIds : AudioBlockIds {
    static constexpr int32_t IDD = 2166;
    static constexpr uint32_t kHelpId = 74;
    enum : int32_t {
        IDC_PRIVATE = 5150,
        IDC_SPEAKER_DEVICE = 5151,
        IDC_PRIVATE_LIST = 5152,
        IDC_SPEAKER_LIST = 5153,
        // The three microphone sources are consecutive, 5161 to 5163, and can be addressed as one
        // range.
        IDC_CAMERA_MIC = 5161,
        IDC_LINE_LEVEL = 5162,
        IDC_SWITCH_WITH_CAMERA = 5163,
    };
    // Unlike the other three tables, this one has no entry for IDC_MIC_GAIN.
    static constexpr BoundControl kBound[] = {
        {IDC_PRIVATE, CtrlKind::RadioButton},
        {IDC_SPEAKER_DEVICE, CtrlKind::RadioButton},
        {IDC_PRIVATE_LIST, CtrlKind::ComboBox},
        {IDC_SPEAKER_LIST, CtrlKind::ComboBox},
        {IDC_CAMERA_MIC, CtrlKind::RadioButton},
        {IDC_LINE_LEVEL, CtrlKind::RadioButton},
        {IDC_SWITCH_WITH_CAMERA, CtrlKind::RadioButton},
        {IDC_VOLUME_LOW, CtrlKind::Static},
        {IDC_VOLUME_HIGH, CtrlKind::Static},
        {IDC_MIC_GAIN_LOW, CtrlKind::Static},
        {IDC_MIC_GAIN_HIGH, CtrlKind::Static},
    };
};

struct AudioOstrelPageIds : AudioBlockIds {
    static constexpr int32_t IDD = 2167;
    static constexpr uint32_t kHelpId = 73;
    enum : int32_t {
        // CConversationAudioOstrelPage tests clicks against the range from this id to IDC_LINE_IN,
        // so the three must stay consecutive with no other control between them.
        IDC_TABLETOP_MIC = 5155,
        IDC_CAMERA_MIC = 5156,
        IDC_LINE_IN = 5157,
        // The five mixing choices must stay consecutive up to IDC_EXTERNAL_PHONE: the page binds
        // them as one radio range and loops over the ids to enable them.
        IDC_NO_MIXING = 5170,
        IDC_PLAYBACK = 5171,
        IDC_PLAYBACK_NARRATION = 5172,
        IDC_RECORD = 5173,
        IDC_EXTERNAL_PHONE = 5174,
        IDC_AEC = 5180,
        IDC_AGC = 5181,
        IDC_ANS = 5182,
        IDC_ENHANCED_GROUP = 5250,
        IDC_MIXING_GROUP = 5259,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_TABLETOP_MIC, CtrlKind::RadioButton}, {IDC_CAMERA_MIC, CtrlKind::RadioButton},
        {IDC_LINE_IN, CtrlKind::RadioButton},      {IDC_MIXING_GROUP, CtrlKind::GroupBox},
        {IDC_VOLUME_LOW, CtrlKind::Static},        {IDC_VOLUME_HIGH, CtrlKind::Static},
        {IDC_MIC_GAIN_LOW, CtrlKind::Static},      {IDC_MIC_GAIN_HIGH, CtrlKind::Static},
        {IDC_MIC_GAIN, CtrlKind::Slider},
    };
};

struct AudioPaloPageIds : AudioBlockIds {
    static constexpr int32_t IDD = 2168;
    // This dialog has two help topics, one of them for desktops.
    static constexpr uint32_t kHelpDesktop = 75, kHelpId = 170;
    enum : int32_t {
        IDC_MANUAL = 1001,
        IDC_PRIVATE = 1002,
        IDC_SPEAKER_MODE = 1003,
        // The echo, gain and noise boxes have the same ids as in AudioOstrelPageIds. That is no
        // clash, as a control id has to be unique only within its dialog.
        IDC_AEC = 5180,
        IDC_AGC = 5181,
        IDC_ANS = 5182,
        IDC_DESKTOP_CAMERA = 5223,
        IDC_HEADSET = 5224,
        // The same name is 5157 in AudioOstrelPageIds, so an id must be taken from the struct of
        // the page's own dialog.
        IDC_LINE_IN = 5225,
        IDC_TOWER_SPEAKER = 5226,
        IDC_HEADSET_EXTERNAL = 5227,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_VOLUME_LOW, CtrlKind::Static},   {IDC_VOLUME_HIGH, CtrlKind::Static},
        {IDC_MIC_GAIN_LOW, CtrlKind::Static}, {IDC_MIC_GAIN_HIGH, CtrlKind::Static},
        {IDC_MIC_GAIN, CtrlKind::Slider},
    };
};

struct AudioSWOnlyPageIds : AudioBlockIds {
    static constexpr int32_t IDD = 2170;
    static constexpr uint32_t kHelpId = 171, kHelpCorsa = 239, kHelpKivoHd = 251;
    enum : int32_t {
        IDC_AEC = 5180,
        // The two microphones form a radio range that ends at 5271. IDC_QUIET follows directly
        // with 5272, so a range reaching further would clear the environment choice too.
        IDC_SOUND_CARD_MIC = 5270,
        IDC_USB_CAMERA_MIC = 5271,
        // The page enables these three in a loop from IDC_QUIET to IDC_NOISY, which relies on
        // their being consecutive.
        IDC_QUIET = 5272,
        IDC_MEDIUM = 5273,
        IDC_NOISY = 5274,
        // The frame, end and line of the environment group have ids of their own because the page
        // hides them one by one with the three buttons.
        IDC_ENVIRONMENT_GROUP = 5321,
        IDC_ENVIRONMENT_END = 5322,
        IDC_ENVIRONMENT_LINE = 5323,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_SOUND_CARD_MIC, CtrlKind::RadioButton}, {IDC_USB_CAMERA_MIC, CtrlKind::RadioButton},
        {IDC_ENVIRONMENT_GROUP, CtrlKind::GroupBox}, {IDC_ENVIRONMENT_END, CtrlKind::Static},
        {IDC_ENVIRONMENT_LINE, CtrlKind::Static},    {IDC_VOLUME_LOW, CtrlKind::Static},
        {IDC_VOLUME_HIGH, CtrlKind::Static},         {IDC_MIC_GAIN_LOW, CtrlKind::Static},
        {IDC_MIC_GAIN_HIGH, CtrlKind::Static},       {IDC_MIC_GAIN, CtrlKind::Slider},
    };
};

// The ids of the Zephra room system's pages, used by their templates
// (pages/endpoint/zephra/ZephraPages.inc) and their pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Constants alone, in one struct per dialog: the template id, the help id and the control ids,
// plus a kBound table of control kinds for the audio, camera and monitor dialogs. The pages
// address several radio groups by their first and last id, so the order and closeness of the
// numbers in a group matter. Ids are unique within a struct, not across structs.
struct HDCallsPageIds {
    static constexpr int32_t IDD = 1528;
    static constexpr uint32_t kHelpId = 222;
    enum : int32_t {
        IDC_AUTO_REJECT = 4419,
        IDC_MANUAL_ANSWER = 4420,
        IDC_AUTO_ANSWER = 4421,
        IDC_AUTO_ANSWER_MUTED = 4422,
        IDC_MULTICAST_FLOOR = 4427,
        IDC_DUAL_VIDEO_LABEL = 4490,
        IDC_DUAL_VIDEO = 4491,
        IDC_CALL_LOGGING = 4492,
    };
};

struct HDMcuCallsIds {
    static constexpr int32_t IDD = 1535;
    static constexpr uint32_t kHelpId = 280;
    enum : int32_t {
        IDC_MULTIPOINT_GROUP = 4423,
        // This id and the next two follow the order of kMultipointAnswerModes {2, 0, 1}: manual
        // answer, the second, stands for 0.
        IDC_AUTO_REJECT = 4424,
        IDC_MANUAL_ANSWER = 4425,
        IDC_AUTO_ANSWER = 4426,
        IDC_CHAIR_CONTROL = 4428,
        IDC_GRANT_FLOOR = 4429,
    };
};

struct HDAudioIds {
    static constexpr int32_t IDD = 1534;
    static constexpr uint32_t kHelpId = 220;
    enum : int32_t {
        IDC_TABLE_TOP_MIC = 4456,
        IDC_LINE_LEVEL = 4457,
        IDC_NO_MIX = 4458,
        IDC_VCR_RECORD = 4459,
        IDC_VCR_PLAYBACK = 4460,
        IDC_AEC = 4461,
        // The gain radios must stay consecutive: the audio page disables them by counting from
        // this id up to IDC_GAIN_HIGH.
        IDC_GAIN_LOW = 4462,
        IDC_GAIN_MEDIUM = 4463,
        IDC_GAIN_HIGH = 4464,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_TABLE_TOP_MIC, CtrlKind::RadioButton}, {IDC_LINE_LEVEL, CtrlKind::RadioButton},
        {IDC_NO_MIX, CtrlKind::RadioButton},        {IDC_VCR_RECORD, CtrlKind::RadioButton},
        {IDC_VCR_PLAYBACK, CtrlKind::RadioButton},  {IDC_GAIN_LOW, CtrlKind::RadioButton},
        {IDC_GAIN_MEDIUM, CtrlKind::RadioButton},   {IDC_GAIN_HIGH, CtrlKind::RadioButton},
    };
};

struct HDCameraPageIds {
    static constexpr int32_t IDD = 1533;
    static constexpr uint32_t kHelpId = 219;
    enum : int32_t {
        IDC_FAR_END_CONTROL = 4178,
        IDC_MAIN_CAMERA = 4455,
        // The same number as IDC_TABLE_TOP_MIC, which belongs to another dialog.
        IDC_CAMERA_1 = 4456,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_MAIN_CAMERA, CtrlKind::ComboBox},
        {IDC_CAMERA_1, CtrlKind::ComboBox},
    };
};

struct HDMonitorIds {
    static constexpr int32_t IDD = 1536;
    static constexpr uint32_t kHelpId = 281;
    enum : int32_t {
        // The monitor page checks and reads the four layouts as one range, 4484 to 4487.
        IDC_TV1 = 4484,
        IDC_TV1_TV2 = 4485,
        IDC_VGA = 4486,
        IDC_VGA_TV1 = 4487,
        IDC_VGA_MODES = 4489,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_TV1, CtrlKind::RadioButton},     {IDC_TV1_TV2, CtrlKind::RadioButton}, {IDC_VGA, CtrlKind::RadioButton},
        {IDC_VGA_TV1, CtrlKind::RadioButton}, {IDC_VGA_MODES, CtrlKind::ComboBox},
    };
};

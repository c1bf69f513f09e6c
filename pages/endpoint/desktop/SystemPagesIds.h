// The ids of the desktop models' system info, camera, capability and H.264 pages, used by
// their templates (pages/endpoint/desktop/SystemPages.inc) and their pages.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// OnLoad of the system info page writes to these controls by hand; that page passes no binding
// table to its base.
struct HWBoardInfoPageIds {
    static constexpr int32_t IDD = 1670;
    static constexpr uint32_t kHelpId = IDD;
    // SetHelpByModel looks these four up by name, so a struct passed to it must declare each of
    // them. A mixed selection keeps kHelpId.
    static constexpr uint32_t kHelpKivoHd = 253, kHelpCorsa = 236, kHelpDesktop = 76, kHelpKivo = 164;
    enum : int32_t {
        IDC_APP_VERSION = 4252,
        IDC_OPERATING_SYSTEM = 4253,
        IDC_MULTICAST = 4254,
        IDC_BOARD_TYPE = 4136,
        IDC_PALO_MODEL_LABEL = 4137,
        IDC_PALO_MODEL = 4138,
        IDC_HARDWARE_ID_LABEL = 4139,
        IDC_HARDWARE_ID = 4140,
        IDC_MULTICAST_LABEL = 4402,
        IDC_HARDWARE_GROUP = 4403,
    };
    // Lists the labels that are shown and hidden along with the value fields. The group box is not
    // in it.
    static constexpr BoundControl kBound[] = {
        {IDC_APP_VERSION, CtrlKind::Edit},         {IDC_OPERATING_SYSTEM, CtrlKind::Edit},
        {IDC_MULTICAST, CtrlKind::Edit},           {IDC_BOARD_TYPE, CtrlKind::Edit},
        {IDC_PALO_MODEL_LABEL, CtrlKind::Static},  {IDC_PALO_MODEL, CtrlKind::Edit},
        {IDC_HARDWARE_ID_LABEL, CtrlKind::Static}, {IDC_HARDWARE_ID, CtrlKind::Edit},
        {IDC_MULTICAST_LABEL, CtrlKind::Static},
    };
};

struct HWCameraPageIds {
    static constexpr int32_t IDD = 1669;
    static constexpr uint32_t kHelpId = IDD;
    static constexpr uint32_t kHelpKivoHd = 252, kHelpCorsa = 235, kHelpDesktop = 77, kHelpKivo = 156;
    enum : int32_t {
        IDC_CAMERA_TYPE = 4119,
        IDC_CAMERA_PORT = 4120,
        IDC_REMOTE_CONTROL = 4121,
        IDC_FOLLOW_AUDIO = 4122,
        IDC_FOLLOW_AUDIO_GROUP = 4251,
    };
    // Holds the controls the page handles itself. The two check boxes are absent here because
    // kCameraBindings names them.
    static constexpr BoundControl kBound[] = {
        {IDC_CAMERA_TYPE, CtrlKind::ComboBox},
        {IDC_CAMERA_PORT, CtrlKind::ComboBox},
        {IDC_FOLLOW_AUDIO_GROUP, CtrlKind::GroupBox},
    };
};

struct AudioCapabilitiesPageIds {
    static constexpr int32_t IDD = 2163;
    static constexpr uint32_t kHelpId = IDD;
    static constexpr uint32_t kHelpKivoHd = 256, kHelpCorsa = 239, kHelpDesktop = 67, kHelpKivo = 154;
    // Each codec has a check box and a packet size control, with numbers that follow no common
    // offset, so one can't be computed from the other.
    enum : int32_t {
        IDC_G711 = 5099,
        IDC_G711_SIZE = 5092,
        IDC_G728 = 5116,
        IDC_G728_SIZE = 5093,
        IDC_G723 = 5118,
        IDC_G723_SIZE = 5096,
        IDC_G722 = 5120,
        IDC_G722_SIZE = 5097,
        IDC_G729 = 5121,
        IDC_G729_SIZE = 5098,
        IDC_G722_1 = 5122,
        IDC_G722_1_SIZE = 5100,
        IDC_AAC_LD_64 = 5123,
        IDC_AAC_LD_64_SIZE = 5101,
        IDC_AAC_LD_128 = 5124,
        IDC_AAC_LD_128_SIZE = 5102,
        IDC_SWITCH_RATE = 5257,
        IDC_RESTORE = 5262,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_RESTORE, CtrlKind::PushButton},
        {IDC_SWITCH_RATE, CtrlKind::Edit},
    };
};

struct VideoCapabilitiesPageIds {
    static constexpr int32_t IDD = 2164;
    static constexpr uint32_t kHelpId = IDD;
    static constexpr uint32_t kHelpKivoHd = 255, kHelpCorsa = 238, kHelpDesktop = 66, kHelpKivo = 155;
    // Ids need to be unique only within one dialog: 5122 is IDC_H263_QCIF here and IDC_G722_1 on
    // the audio page.
    enum : int32_t {
        IDC_H261 = 5111,
        IDC_H261_RATE = 5133,
        IDC_H261_CIF = 5113,
        IDC_H261_QCIF = 5117,
        IDC_H263 = 5136,
        IDC_H263_RATE = 5094,
        IDC_H263_CIF = 5115,
        IDC_H263_QCIF = 5122,
        IDC_PACKET_SIZE = 5128,
        // The spin control has an id apart from the packet size field it stands beside.
        IDC_PACKET_SIZE_SPIN = 5130,
        IDC_RESTORE = 5264,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_RESTORE, CtrlKind::PushButton},
    };
};

struct H264PageIds {
    static constexpr int32_t IDD = 2517;
    static constexpr uint32_t kHelpId = IDD;
    // Only two models have a topic here. SetHelpByModel also names kHelpDesktop and kHelpKivo, so
    // it would not compile with this struct.
    static constexpr uint32_t kHelpCorsa = 240, kHelpKivoHd = 257;
    // The fourteen formats are not one unbroken range: IDC_RESTORE, 5351, lies between
    // IDC_STANDARD_4CIF and IDC_CIF. A loop from IDC_QVGA to IDC_QCIF would hit the button.
    enum : int32_t {
        IDC_H264 = 5337,
        IDC_RATE = 5338,
        IDC_QVGA = 5339,
        IDC_XGA = 5340,
        IDC_VGA = 5341,
        IDC_SVGA = 5342,
        IDC_SQCIF = 5343,
        IDC_SIF = 5344,
        IDC_HALF_4SIF = 5345,
        IDC_HALF_4CIF = 5346,
        IDC_4SIF = 5347,
        IDC_STANDARD_4SIF = 5348,
        IDC_4CIF = 5349,
        IDC_STANDARD_4CIF = 5350,
        IDC_RESTORE = 5351,
        IDC_CIF = 5352,
        IDC_QCIF = 5353,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_RESTORE, CtrlKind::PushButton},
    };
};

// The pages of the Zephra room system that say more than their tables: records of two
// tables that pair up per unit, a unit that holds one call at a time, a value kept as two
// choices, camera types and a monitor use whose change restarts the unit, and the VGA
// modes common to every selected unit. Every control is also locked while a selected unit
// is in a call (CBaseBrisaPage).
#pragma once

#include "pages/endpoint/base/EndpointPageBases.h"

#include <string>
#include <vector>

// "Calls": how the unit answers point-to-point calls, its dual-video method and call
// logging (HDProperties), and the multicast floor (TARN).
class CHDCallsPage : public CBaseBrisaPage {
public:
    CHDCallsPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_ANSWER = 0x2, T_FLOOR = 0x4, T_DUAL_VIDEO = 0x8, T_LOGGING = 0x10 };

    // The records of both tables, only while every selected unit has one in each; else
    // none, so that nothing shows and no edit is taken that a unit could not receive.
    void GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out) override;
};

// "MCU Calls": how the unit answers multipoint calls and its chair control; the whole page
// is disabled unless every selected unit holds more than one call.
class CHDMcuCalls : public CBaseBrisaPage {
public:
    CHDMcuCalls();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_ANSWER = 0x2, T_CHAIR = 0x4, T_FLOOR = 0x8 };

    void ApplyControlKinds() override;
};

// "Audio": the audio input and the VCR mix (one field: 3 x input + mix), echo
// cancellation and the microphone gain.
class CHDAudio : public CBaseBrisaPage {
public:
    CHDAudio();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_AEC = 0x1, T_MIX = 0x2, T_GAIN = 0x4 };
    // The inputs and mixes a MixOption holds.
    static constexpr int32_t kInputs = 2, kMixes = 3;

    void ApplyControlKinds() override;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;
    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override;
};

// "Camera": far-end camera control (BrisaUser) and the pan-tilt-zoom camera types
// (HDProperties); a camera type changed restarts the unit.
class CHDCameraPage : public CBaseBrisaPage {
public:
    CHDCameraPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_MAIN = 0x1, T_CAMERA_1 = 0x2, T_FAR_END = 0x4 };

    void ApplyControlKinds() override;
    void OnOK() override;

private:
    bool ChangesCameraType();
};

// "Monitor": the layout (2 x UseVGA of HDProperties + DualMonitor of BrisaVideo) and the
// VGA mode, chosen among the modes every selected unit offers; a change of the use of VGA
// restarts the unit.
class CHDMonitor : public CBaseBrisaPage {
public:
    CHDMonitor();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_LAYOUT = 0x2, T_MODE = 0x4 };
    // What VGAMode holds: a mode with a longer name cannot be chosen.
    static constexpr size_t kModeChars = 32;

    void ApplyControlKinds() override;
    void OnOK() override;

    // The modes of the first list, each blanked when a later list lacks it (so that their
    // count stays the first unit's); modes too long to be stored are left out.
    static std::vector<std::string> CommonModes(const std::vector<std::string>& lists);

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    // The checked layout radio's index, -1 for none.
    int32_t CheckedLayout();

    bool m_hasRecords = false;
    int32_t m_layout = -1;
    int32_t m_dualConfig = MERGE_UNSET;
    size_t m_modeCount = 0; // the common list's entries, blanked ones included
};

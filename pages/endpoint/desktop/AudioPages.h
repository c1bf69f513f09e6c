// The "Audio" pages of the desktop models: one page for each group of boards, chosen by
// the merged board group of the selected units, each over the same speaker and microphone
// block (CConversationAudioBasePage).
#pragma once

#include "kernel/tables/TableClasses.h"
#include "pages/endpoint/base/EndpointPageBases.h"
#include "pages/endpoint/desktop/AudioPagesIds.h"

#include <string>
#include <vector>

// The speaker and microphone block: mutes shown inverted ("Enable Speaker:"), the volume
// slider, and the page that applies by hardware group. A page's table starts with
// kAudioBlock; its own rules are in ApplyRules, which runs after each load and each click
// (the engine enables its bound controls again as a box is clicked).
class CConversationAudioBasePage : public CBaseDesktopPage {
public:
    enum Touched : uint32_t { T_SPEAKER = 0x400, T_VOLUME = 0x800, T_MICROPHONE = 0x1000 };
    static constexpr int32_t kVolumeMax = 10, kMicGainMax = 8;

    CConversationAudioBasePage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings,
                               int32_t hardwareGroup);

    BOOL IsApplicable(const SelectionInfo* selection) override;
    BOOL OnInitDialog() override;
    void ApplyControlKinds() override;
    // Every selected unit's board reports its main audio (true without board records).
    bool IsMainAudioDetected();

protected:
    BOOL OnPageNotify(int32_t id, int32_t code) final;
    // A page's own controls' handlers (not while loading); TRUE when handled.
    virtual BOOL OnAudioNotify(int32_t id, int32_t code)
    {
        (void)id, (void)code;
        return FALSE;
    }
    // The enabling rules the engine does not know; the base's: the sliders' end labels
    // follow their sliders.
    virtual void ApplyRules();
    bool IsChecked(int32_t id);
    // The selected nodes' (or units') records of a table.
    std::vector<uint8_t*> Records(int16_t tableId);
    // A field merged over the records of its table.
    int32_t Merged(const AnyField& field);
    // The help topic of the selection's kind: desktop when it is desktops alone.
    bool IsDesktopsOnly() const;

private:
    int32_t m_hardwareGroup;
};

namespace audio_pages {
using DA = tables::RPXDeskTopAudio;
// The block's bindings, first in every audio page's table.
inline constexpr binding::Binding kSpeaker =
    binding::Inverted(AudioBlockIds::IDC_SPEAKER, DA::MuteIn).Touched(CConversationAudioBasePage::T_SPEAKER);
inline constexpr binding::Binding kVolume =
    binding::Slider(AudioBlockIds::IDC_VOLUME, DA::Volume, AudioBlockIds::IDC_VOLUME_LABEL)
        .Range(0, CConversationAudioBasePage::kVolumeMax)
        .Ticks(1, 1)
        .EnabledBy(AudioBlockIds::IDC_SPEAKER)
        .Touched(CConversationAudioBasePage::T_VOLUME);
inline constexpr binding::Binding kMicrophone =
    binding::Inverted(AudioBlockIds::IDC_MICROPHONE, DA::MuteOut).Touched(CConversationAudioBasePage::T_MICROPHONE);
} // namespace audio_pages

// Boards 5 to 8: where the microphone sound comes from, what the line-in mixes, and the
// enhanced audio switches.
class CConversationAudioOstrelPage : public CConversationAudioBasePage {
public:
    CConversationAudioOstrelPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_ORIGIN = 0x1, T_MIXING = 0x2, T_AEC = 0x4, T_AGC = 0x8, T_ANS = 0x10 };

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnLoad() override;
    BOOL OnAudioNotify(int32_t id, int32_t code) override;
    void ApplyRules() override;

private:
    bool m_tabletopAvailable = true, m_cameraAvailable = true;
    uint8_t m_tabletopShown = 1, m_cameraShown = 1;
    int32_t m_lineInState = -1; // the line-in choice the mixing rule last saw (-1: none yet)
};

// Boards 11 to 14 (the software client): the microphone and the echo canceller.
class CConversationAudioSWOnlyPage : public CConversationAudioBasePage {
public:
    CConversationAudioSWOnlyPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_ORIGIN = 0x1, T_AEC = 0x2, T_ENVIRONMENT = 0x4 };

    void OnOK() override;

protected:
    void OnLoad() override;
    BOOL OnAudioNotify(int32_t id, int32_t code) override;
    void ApplyRules() override;
};

// Boards 1 to 4: the device for private listening or the loudspeaker, the microphone
// source and its gain.
class CConversationAudioTevloPage : public CConversationAudioBasePage {
public:
    CConversationAudioTevloPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_DEVICE = 0x1, T_MIC_ORIGIN = 0x2, T_GAIN = 0x4 };

    void OnOK() override;
    const std::string& PrivateList() const { return m_privateList; }
    const std::string& SpeakerList() const { return m_speakerList; }

protected:
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnAudioNotify(int32_t id, int32_t code) override;
    void ApplyRules() override;

private:
    std::string m_privateList, m_speakerList;
    int32_t m_privateSelection = -1, m_speakerSelection = -1;
};

// Board 9: a configuration mode that presets the microphone inputs and the speakers.
class CConversationAudioPaloPage : public CConversationAudioBasePage {
public:
    CConversationAudioPaloPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t {
        T_LINE_IN = 0x1,
        T_CAMERA = 0x2,
        T_HEADSET = 0x4,
        T_AEC = 0x8,
        T_AGC = 0x10,
        T_ANS = 0x20,
        T_TOWER = 0x40,
        T_EXTERNAL = 0x80,
        T_MODE = 0x100,
    };
    // The gain control serves these software versions only.
    static constexpr int32_t kGainFirstVersion = 45000, kGainLastVersion = 46000;

protected:
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnAudioNotify(int32_t id, int32_t code) override;
    void ApplyRules() override;

private:
    void MarkConnected(int32_t id, bool connected);

    bool m_towerSetup = false;
};

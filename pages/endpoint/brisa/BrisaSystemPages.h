// The set-top units' audio, video and options pages that say more than their tables: an
// audio input and a VCR mix kept as one code, video records that must pair up per unit,
// the languages every selected unit offers, and the networks a unit may use with the lock
// of its interface, which needs a password. The Version page is only its table.
#pragma once

#include "pages/endpoint/base/EndpointPageBases.h"

#include <string>
#include <vector>

// "Audio": MixOption holds the audio input and the VCR mix (3 x input + mix); the pair
// line level with VCR playback has no code and leaves the field as it was.
class CBrisaAudioPage : public CBaseBrisaPage {
public:
    CBrisaAudioPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_ANS = 0x01, T_AGC = 0x02, T_AEC = 0x04, T_MIX = 0x08, T_MIC = 0x10, T_LINE_IN = 0x20 };
    // The codes MixOption has: 0 .. kMixCodes - 1.
    static constexpr int32_t kMixes = 3, kMixCodes = 5;
    static constexpr int32_t kGainMax = 7;

    void ApplyControlKinds() override;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;
    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override;

private:
    uint8_t m_optionsShown = 1;
};

// "Video": dual monitor, far-end camera control, the minimum time between intras and
// Annex Q. The unit's BrisaUser and TARN records must pair up: when some unit lacks one of
// them, nothing shows and every control is disabled, as nothing typed could be written.
class CBrisaVideoPage : public CBaseBrisaPage {
public:
    CBrisaVideoPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_DUAL = 0x01, T_CAMERA = 0x02, T_INTRA = 0x04, T_ANNEX_Q = 0x08 };
    static constexpr int32_t kMinIntraMax = 1000000;

    void GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out) override;

protected:
    void OnLoad() override;

private:
    bool RecordsPair();
    uint8_t m_dualShown = 1, m_annexShown = 1;
};

// "General" of the set-top units: answering, keypad and access options and the language
// of the unit's interface, chosen among those every selected unit offers.
class CBrisaOptionsPage : public CBaseBrisaPage {
public:
    CBrisaOptionsPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t {
        T_AUTO_ANSWER = 0x01,
        T_AUTO_MUTE = 0x02,
        T_REMOTE_ACCESS = 0x04,
        T_VIEW_KEYS = 0x08,
        T_INSTANT_ALL = 0x10,
        T_FORCE_G722 = 0x20,
        T_FLOOR = 0x40,
        T_LANGUAGE = 0x80,
    };
    // What SelectedLanguage holds: a longer name cannot be chosen.
    static constexpr size_t kLanguageChars = 32;

    // The records of both tables, only while every selected unit has one in each.
    void GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out) override;
    void FillKeyCombo(const binding::Binding& binding, CComboBox* combo, const std::string& key) override;
    void ApplyControlKinds() override;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    uint8_t m_optionsShown = 1;
};

// "Security": the networks a unit may use and the lock of its interface, which can be
// locked only together with a password. Choosing ISDN only asks before it is applied, and
// a changed mode warns that online units restart.
class CBrisaSecurityPage : public CBaseBrisaPage {
public:
    CBrisaSecurityPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_MODE = 0x01, T_LOCK = 0x02, T_PROTECT = 0x04, T_BAN = 0x08, T_PASSWORD = 0x10 };

    void GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out) override;
    void ApplyControlKinds() override;
    BOOL ConfirmApply() override;
    void OnOK() override;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    // The lock box follows the password: no password, no lock.
    void ApplyLockRule();
    bool AnyTemplateSelected();

    int32_t m_lockState = MERGE_UNSET;
};

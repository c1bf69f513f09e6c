// The desktop models' pages about their machine and what they transmit: the system info
// and camera pages, the audio and video capability pages and the H.264 page of the Corsa
// and Kivo HD models.
#pragma once

#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/EndpointPageBases.h"
#include "sheet/MultiPropertySheet.h"

// A page's help topic for a selection of one model (Kivo HD, Corsa, Desktop or Kivo only);
// any other mix keeps the page's own.
template <class Ids>
void SetHelpByModel(CItemPropertyPage& page)
{
    if (!page.m_pSheet)
        return;
    const uint64_t kinds = page.m_pSheet->GetSelection().GetKindMask();
    if (kinds == NODE_KIND_KIVO_HD)
        page.SetHelpID(Ids::kHelpKivoHd);
    else if (kinds == NODE_KIND_CORSA)
        page.SetHelpID(Ids::kHelpCorsa);
    else if (kinds == NODE_KIND_DESKTOP)
        page.SetHelpID(Ids::kHelpDesktop);
    else if (kinds == NODE_KIND_KIVO)
        page.SetHelpID(Ids::kHelpKivo);
}

// "System Info": what the unit reports of its software and board; shown only.
class CHWBoardInfoPage : public CBaseDesktopPage {
public:
    CHWBoardInfoPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    BOOL OnInitDialog() override;

    // How the page shows an application version: "5.000.123" from 50000 on, "4.50" below,
    // "N/A" for a mixed or unset value or one too short to read so.
    static std::string FormatAppVersion(int32_t merged);

protected:
    void OnLoad() override;

private:
    uint8_t m_paloLine = 1;
};

// "Camera ": the camera the unit reports (shown only), far-end control and Video Follow
// Audio where the camera hardware has it. Software-only machines (board 11) have none.
class CHWCameraPage : public CBaseDesktopPage {
public:
    CHWCameraPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_REMOTE_CONTROL = 0x1, T_FOLLOW_AUDIO = 0x2 };
    BOOL OnInitDialog() override;
    BOOL IsApplicable(const SelectionInfo* selection) override;

protected:
    void OnLoad() override;

private:
    uint8_t m_followAudioGroup = 1;
};

// "Audio": per codec, whether it is transmitted and in packets of how many milliseconds.
// The newer codecs are offered from software version 60000 on.
class CConversationAudioCapabilitiesPage : public CBaseDesktopPage {
public:
    CConversationAudioCapabilitiesPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    BOOL OnInitDialog() override;
    static constexpr int32_t kNewerCodecsVersion = 60000;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;
    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override;

private:
    uint8_t m_newerRows = 1;
};

// "Video": H.261 and H.263 up to which rate, their picture formats and the packet size.
// The highest rate and the defaults depend on the models of the selection.
class CConversationVideoCapabilitiesPage : public CBaseDesktopPage {
public:
    CConversationVideoCapabilitiesPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t {
        T_H261_CIF = 0x1,
        T_H261 = 0x2,
        T_H261_QCIF = 0x4,
        T_H263_CIF = 0x8,
        T_H263 = 0x10,
        T_H263_QCIF = 0x20,
        T_PACKET_SIZE = 0x40,
    };
    static constexpr int32_t kDesktopRate = 1520, kCorsaH261Rate = 2048, kHighRate = 4096, kPacketSize = 1500;

    void LoadData() override;
    binding::UnitScale UnitOf(const binding::Binding& binding) const override;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    // The models of the selection, taken in selection order: a later item overrules.
    void TakeModels();
    void RestoreDefaults();

    bool m_corsa = false, m_kivoHd = false, m_noHardwareDesktop = true, m_softwareModel = false;
};

// "H.264" of the Corsa and Kivo HD models: the highest H.264 rate and fourteen picture
// formats.
class CH264Page : public CBaseDesktopPage {
public:
    CH264Page();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    static constexpr int32_t kRateLimit = 4096, kKivoHdRateLimit = 512, kRateStep = 64, kLowestRate = 96;

    void LoadData() override;
    binding::UnitScale UnitOf(const binding::Binding& binding) const override;

protected:
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    int32_t m_limit = kRateLimit;
};

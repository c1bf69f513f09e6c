// The desktop models' call, multicast, viewer, broadcast, QoS and user info pages that are
// classes of their own; the rest of the group (outgoing calls, intra, the user data of the
// desktops) are only their tables.
#pragma once

#include "pages/endpoint/base/BaseQOSPage.h"
#include "pages/endpoint/base/EndpointPageBases.h"
#include "ui/StaticLink.h"

// "General" of Calls: auto answer, the answer mode as multicast chair, the dual-video
// method and the encryption mode.
class CIncomingCallsPage : public CBaseDesktopPage {
public:
    CIncomingCallsPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_AUTO_ANSWER = 0x1, T_CHAIR = 0x2, T_DUAL_VIDEO = 0x4, T_ENCRYPTION = 0x8 };
    // The first software version with the dual-video method and the encryption mode.
    static constexpr int32_t kDualVideoVersion = 60000;

    BOOL OnInitDialog() override;
    void ApplyControlKinds() override;

protected:
    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override;

private:
    uint8_t m_chairGroup = 1, m_newGroup = 1;
};

// "Ringing": where the unit rings and, on the versions that have them, its ring sounds.
class CCallManagementRingingPage : public CBaseDesktopPage {
public:
    CCallManagementRingingPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    // From this version the internal speaker rings through the multimedia speakers.
    static constexpr int32_t kSpeakersVersion = 50000;
    // The versions that offer the internal speaker and show the ring sounds.
    static constexpr int32_t kRingFilesFirst = 45000, kRingFilesLast = 46000;

    BOOL OnInitDialog() override;
    void ApplyControlKinds() override;

protected:
    void OnLoad() override;

private:
    uint8_t m_internalGroup = 1, m_filesGroup = 1;
};

// What the multicast, viewer and broadcast pages share: the codec lists by the
// selection's version, filled before the bindings show their codes, the link to the
// Bandwidth Control page, and the page disabled without its main records.
class CBaseBroadcastPage : public CBaseDesktopPage {
public:
    CBaseBroadcastPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings,
                       int16_t mainTable, int32_t videoCombo, int32_t audioCombo, int32_t link);

    BOOL OnInitDialog() override;
    void LoadData() override;
    void ApplyControlKinds() override;

protected:
    BOOL OnPageNotify(int32_t id, int32_t code) override;
    bool SelectionHasTemplate() const;

private:
    int16_t m_mainTable;
    int32_t m_videoCombo, m_audioCombo, m_linkId;
    CStaticLink m_link;
};

// Both pages serve only units with multicast installed.
class CCallManagementMulticastPage : public CBaseBroadcastPage {
public:
    CCallManagementMulticastPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    // Above this version (and on the two systems that have it) the participants row shows.
    static constexpr int32_t kParticipantsVersion = 50000;

    BOOL CheckVersion(const SelectionInfo* selection) override;
    void ApplyControlKinds() override;

protected:
    void OnLoad() override;

private:
    uint8_t m_participantsGroup = 1;
};

class CCallManagementIPTVPage : public CBaseBroadcastPage {
public:
    CCallManagementIPTVPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_VIDEO = 0x1, T_AUDIO = 0x2, T_FREQUENCY = 0x4, T_REFRESH = 0x8 };

    BOOL CheckVersion(const SelectionInfo* selection) override;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;
};

// "Broadcast" of the Corsa and the Kivo HD.
class CHDBroadcastPage : public CBaseBroadcastPage {
public:
    CHDBroadcastPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    void ApplyControlKinds() override;

protected:
    void OnLoad() override;
};

// "QoS" of the desktop models: the type is not stored, it follows from the three marks.
class CCommunicationQOSPage : public CBaseQOSPage {
public:
    CCommunicationQOSPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL CheckVersion(const SelectionInfo* selection) override;
    int16_t GetQosTableId() const override;
    AnyField GetPriorityField(Stream stream) const override;
    void MergePriorityType(int32_t* merged, const uint8_t* record) override;
};

// "User Info" of the Kivo, Corsa and Kivo HD: a template has no user of its own, so only
// its company is set.
class CUserInfoKivoPage : public CBaseDesktopPage {
public:
    CUserInfoKivoPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    void ApplyControlKinds() override;
};

// The Zephra room system's pages that say more than their tables: the streaming page
// (an address that a box turns on and that templates do not set, bandwidths listed in
// kbit/s), the general page (records of two tables paired per unit, the languages every
// unit offers, and the restart question of the sheet) and the security page (the user
// interface locked only together with a password). The upgrade and version pages are
// their tables (ZephraSystemTables.cpp).
#pragma once

#include "pages/endpoint/base/EndpointPageBases.h"

#include <string>
#include <vector>

// "Streaming": the multicast stream the unit sends of its calls.
class CHDStreaming : public CBaseBrisaPage {
public:
    CHDStreaming();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t {
        T_ENABLE = 0x1,
        T_ANNOUNCE = 0x2,
        T_AUDIO_PORT = 0x4,
        T_VIDEO_PORT = 0x8,
        T_ADDRESS = 0x10,
        T_TTL = 0x20,
        T_BANDWIDTH = 0x40,
        T_PASSWORD = 0x80,
        T_RESOLUTION = 0x100,
    };
    // The bandwidths offered, in kbit/s.
    static constexpr int32_t kBandwidths[] = {64, 128, 192, 256, 320, 384, 512, 768};

    BOOL OnInitDialog() override;
    // A template's stream has no address of its own: the address stays off for it.
    BOOL EnableControl(CWnd* control, BOOL enable) override;
    using CBaseBrisaPage::EnableControl;

protected:
    void OnValidate(CDataExchange* pDX) override;
};

// "General": Ethernet speed, sleep timeout, screen-menu transparency and phone-book
// entries (HDProperties) and the user-interface language (BrisaUser). A new Ethernet speed
// restarts the unit: the page asks the sheet's restart question before anything is sent.
class CHDOptionsPage : public CBaseBrisaPage {
public:
    CHDOptionsPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t {
        T_ETHERNET = 0x1,
        T_LANGUAGE = 0x2,
        T_PHONEBOOK = 0x4,
        T_TRANSPARENCY = 0x8,
        T_SLEEP = 0x10
    };

    // The records of both tables, only while every selected unit has one in each; else
    // none, so that the page is disabled rather than taking edits it could not write.
    void GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out) override;
    void ApplyControlKinds() override;
    void OnOK() override;
    // The restart question, once for every page that raised it; No sends nothing.
    BOOL ConfirmApply() override;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    bool ChangesEthernetSpeed();
    bool m_hasRecords = false;
};

// "Security": the password of the unit's services, the locks of its user interface,
// calling and configuration (TARN), its remote services and encryption (HDProperties).
class CZephraSecurityPage : public CBaseBrisaPage {
public:
    CZephraSecurityPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t {
        T_LOCK = 0x2,
        T_PROTECT = 0x4,
        T_NO_OUTGOING = 0x8,
        T_PASSWORD = 0x10,
        T_FTP = 0x20,
        T_WEB = 0x40,
        T_TELNET = 0x80,
        T_ENCRYPTION = 0x100,
        T_REMOTE_UPGRADE = 0x200,
    };

    BOOL AlwaysRecheck() const override { return TRUE; }
    void ApplyControlKinds() override;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    // The user interface can be locked only together with a password: without one the
    // lock box is cleared and off, and a lock state that changes so is written.
    void ApplyLockRule();
    bool HasPassword();
    int32_t m_lockState = MERGE_UNSET;
};

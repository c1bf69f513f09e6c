// The network pages of the desktop models that are classes of their own: LAN, login and
// the connection interface.
#pragma once

#include "pages/endpoint/base/EndpointPageBases.h"
#include "ui/StaticLink.h"

#include <string>
#include <vector>

// "LAN": the unit's address and DNS name, its NAT, the gatekeeper it registers with, the
// LAN call options, the local address choice and the Bastia traversal server.
class CCommunicationLanPage : public CBaseDesktopPage {
public:
    CCommunicationLanPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t {
        T_ADAPTIVE_BW = 0x1,
        T_BUFFERING = 0x2,
        T_LIP_SYNC = 0x4,
        T_CONGESTION = 0x8,
        T_NAT = 0x40,
        T_NAT_ADDRESS = 0x80,
        T_LOCAL_ADDRESS = 0x100,
        T_GATEKEEPER = 0x200,
        T_BASTIA = 0x400,
        T_SERVER = 0x800,
    };
    // A Bastia server of the server list, by its key.
    struct Server {
        std::string ip;
        int64_t port = 0;
    };

    BOOL OnInitDialog() override;
    void ApplyControlKinds() override;
    void OnOK() override;

protected:
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    void FillServerList(const std::string& ip, int64_t port, bool known);
    // The address a cleared Bastia box gives the gatekeeper: the server's gatekeeper node's.
    std::string GatekeeperNodeAddress();
    void EnableNatAddress();
    void OpenLinkedPage(const char* pageClass);

    CStaticLink m_generalLink, m_bandwidthLink;
    std::vector<Server> m_servers; // item data n is m_servers[n]
    int32_t m_serverIndex = -1;
    int32_t m_lowestVersion = 0, m_highestVersion = 0;
    size_t m_units = 0; // selected units with a RPXHWGeneral record
    bool m_gatekeeperEditable = false, m_serverListEnabled = false;
    uint8_t m_congestionGroup = 1, m_localGroup = 1;
};

// "Login": automatic login and the password of the endpoint's user.
class CCommunicationLoginPage : public CBaseDesktopPage {
public:
    CCommunicationLoginPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_AUTO_LOGIN = 0x1, T_PASSWORD = 0x2 };
    // The status flag of a unit logged in to the management server.
    static constexpr uint32_t kLoggedIn = 0x40000;

    BOOL OnInitDialog() override;
    BOOL ConfirmApply() override;
    void ApplyControlKinds() override;
    void OnKernelUpdate(const DocHint& hint) override;

protected:
    void OnLoad() override;

private:
    bool AutoLoginRuleHolds();

    uint8_t m_autoLoginGroup = 1;
};

// "Connection": whether a desktop unit's on-board ISDN interface is used.
class CCommunicationMVIPPage : public CBaseDesktopPage {
public:
    CCommunicationMVIPPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_INTERFACE = 0x1 };
    static constexpr int32_t kOnBoardIsdn = 1, kNoInterface = 2;

    BOOL IsApplicable(const SelectionInfo* selection) override;
    void OnOK() override;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    int32_t m_selected = -1;
};

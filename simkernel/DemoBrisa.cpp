// The demo's set-top units (the Brisa endpoints 10004, 10012 and 10020) and its first
// Zephra (10005): what their network and ISDN pages show. Each unit gets its TARN and
// BrisaGeneral rows where the network has none yet, its network card's address, and its
// BrisaLAN, BrisaISDN and BrisaUser rows. A set-top unit's own address configuration is
// checked as a host's, which a loopback address never is: the Brisa units stand on the
// documentation network 192.0.2.0/24, which reaches nothing.
#include "kernel/tables/NodeKind.h"
#include "simkernel/DemoRows.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"

#include <cstdio>
#include <string>

namespace {

using N = tables::NodeBase;

struct DemoUnit {
    const char* number;
    const char* mac;     // the network card, when the node has none yet
    const char* address; // empty: the node's own
    int securityMode;    // TARN: 0 dual, 1 ISDN only, 2 LAN only
    bool dhcp;
    const char* mask;
    const char* gateway;
    bool isdn, briNumbers;
    int switchType;
    int qosType;            // 0 IP precedence, 1 DiffServ, any other none
    int video, audio, rtcp; // the priority bytes
    bool lipSync, buffering;
};
// Two units on different masks (each gateway inside its own subnet), one on DHCP; ISDN
// lines with BRI numbers on one, switch types that use SPIDs (2, 10) and one that does not.
constexpr DemoUnit kUnits[] = {
    {"10004", "00-AA-00-00-00-04", "192.0.2.5", 0, false, "255.255.255.0", "192.0.2.1", true, true, 2, 0, 128, 160, 192,
     true, true},
    {"10012", "00-AA-00-00-00-0C", "192.0.2.13", 1, false, "255.255.255.240", "192.0.2.1", true, false, 8, 1, 184, 184,
     184, true, false},
    {"10020", "00-AA-00-00-00-14", "192.0.2.21", 2, true, "255.255.255.0", "192.0.2.1", false, false, 10, 7, 0, 0, 0,
     false, false},
    // The Zephra on its loopback address takes it from DHCP.
    {"10005", "00-AA-00-00-00-05", "", 2, true, "255.255.0.0", "127.1.0.1", false, false, 8, 0, 128, 160, 192, true,
     true},
};

using demo::FindRow;
using demo::RowOf;

} // namespace

void CSimDatabase::AddDemoBrisaUnits()
{
    CBaseData* nodes = m_tables.GetTable(N::kId);
    for (const DemoUnit& u : kUnits) {
        uint8_t* node = FindRow(nodes, N::Number, u.number);
        if (!node)
            continue; // a network too small to have it
        std::string mac = simrow::GetText(node, N::MACAddress);
        if (mac.empty())
            simrow::PutText(node, N::MACAddress, mac = u.mac);
        if (*u.address)
            simrow::PutText(node, N::StrIPAddress, u.address);

        using T = tables::TARN;
        uint8_t* tarn = RowOf(m_tables, T::kId, T::kRowBytes, T::Number, u.number);
        simrow::PutInt(tarn, T::SecurityMode, u.securityMode);
        simrow::PutText(tarn, T::GateKeeperIP, "192.0.2.1");
        RowOf(m_tables, tables::BrisaGeneral::kId, tables::BrisaGeneral::kRowBytes, tables::BrisaGeneral::HWUniqueID,
              mac);

        using L = tables::BrisaLAN;
        uint8_t* lan = RowOf(m_tables, L::kId, L::kRowBytes, L::HWUniqueID, mac);
        simrow::PutInt(lan, L::DHCPOn, u.dhcp ? 1 : 0);
        simrow::PutText(lan, L::SubNetMask, u.mask);
        simrow::PutText(lan, L::DefaultGatewayIP, u.gateway);
        simrow::PutText(lan, L::Domain, "demo.example");
        simrow::PutText(lan, L::DNSIP, "192.0.2.2");
        simrow::PutInt(lan, L::BAEnable, 1);

        using I = tables::BrisaISDN;
        uint8_t* isdn = RowOf(m_tables, I::kId, I::kRowBytes, I::HWUniqueID, mac);
        simrow::PutInt(isdn, I::ISDNsupport, u.isdn ? 1 : 0);
        simrow::PutInt(isdn, I::BRINumbers, u.briNumbers ? 1 : 0);
        simrow::PutInt(isdn, I::ISDNSwitch, u.switchType);
        const std::string line = std::string("0207946") + (u.number + 2);
        simrow::PutText(isdn, I::ISDNLocalNumber1, line + "1");
        simrow::PutText(isdn, I::ISDNLocalNumber2, line + "2");
        if (u.briNumbers)
            simrow::PutText(isdn, I::ISDNLocalNumber3, line + "3");
        if (u.switchType == 2 || u.switchType == 10)
            simrow::PutText(isdn, I::SPIDNumber1, line + "0101");

        using U = tables::BrisaUser;
        uint8_t* user = RowOf(m_tables, U::kId, U::kRowBytes, U::Number, u.number);
        simrow::PutInt(user, U::QoSPriorityType, u.qosType);
        simrow::PutInt(user, U::QoSVideoPriorityVal, u.video);
        simrow::PutInt(user, U::QoSAudioPriorityVal, u.audio);
        simrow::PutInt(user, U::QoSRTCPPriorityVal, u.rtcp);
        simrow::PutInt(user, U::EnableLipSync, u.lipSync ? 1 : 0);
        simrow::PutInt(user, U::BufferingCtrl, u.buffering ? 1 : 0);
    }
}

// The demo's conference bridges: one of each model (told apart by the model text in their
// build number), each offering other audio codecs, with its own port plan and gatekeeper,
// and hosting two services, one switching video by voice and one showing a layout; the
// service template whose row the Defaults of a service's pages read; and the layouts
// (LayoutTransitions) a service may show. The ZRB bridge's service in a layout streams its
// session as a multicast, and the ZRB-A bridge's has a session name kept for when it does.
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"

namespace {

using N = tables::NodeBase;
using B = tables::ZRBridgeMCU;
using Z = tables::ZRBridgeService;
using L = tables::LayoutTransitions;

constexpr uint64_t TYPE_BRIDGE = 0x8000;                         // TARN Conference Bridge
constexpr uint64_t TYPE_BRIDGE_SERVICE = uint64_t(0x8000) << 32; // ZRBService

// SupportedCodecs bits: G.711 A-law and u-law, G.722, G.723.1, G.728, G.722.1 24K and
// 32K, AAC-LD.
constexpr int64_t G711 = 0x1 | 0x2, G722 = 0x4, G723 = 0x10, G728 = 0x40, G7221 = 0x2000 | 0x4000, AAC_LD = 0x20000000;

struct ServiceRow {
    const char* number;
    const char* description;
    const char* schema; // "1": voice-activated switching
    int format, sizeIn, sizeOut, bandwidth;
    int annexes;
    int limit; // MaxNumberOfCalls, -1: none
};

struct Bridge {
    const char* number;
    const char* description;
    const char* build; // the model text
    int64_t codecs;
    int rtpFrom, h245From;
    ServiceRow services[2];
};

// The bridges' gatekeeper: the simulated kernel itself.
constexpr const char* kGatekeeper = "127.0.0.2";

const struct {
    const char* number;
    bool enabled;
    const char* name;
    const char* description;
    const char* address;
} kMulticast[] = {
    {"8102", true, "Board Room", "The board's weekly session", "239.1.1.2"},
    {"8202", false, "Town Hall", "", ""},
};

const Bridge kBridges[] = {
    {"ZRB1",
     "Bridge ZRB",
     "00300.00001",
     G711 | G722,
     5004,
     3000,
     {{"8101", "Daily Meeting", "1", 1, 1, 1, 320, 0x01, -1}, {"8102", "Board Room", "2x2", 2, 0, 2, 768, 0, 8}}},
    {"ZRB2",
     "Bridge ZRB-A",
     "ZRB-A 00300.00001",
     G711 | G722 | G723 | G728 | G7221 | AAC_LD,
     6000,
     4000,
     {{"8201", "Training", "1", 1, 1, 1, 448, 0x02, 12}, {"8202", "Town Hall", "1+5", 1, 0, 1, 512, 0, 5}}},
    {"ZRB3",
     "Bridge ZRB-B",
     "ZRB-B 00300.00001",
     G711 | G722 | G728 | G7221,
     7000,
     3500,
     {{"8301", "Support Desk", "1", 0, 1, 1, 256, 0, -1}, {"8302", "Project Review", "3x3", 1, 0, 1, 1024, 0, 10}}},
};

// The layouts: the first row is no layout (the page lists those after it).
const struct {
    int schema;
    const char* name;
    const char* display;
    const char* progression;
} kLayouts[] = {
    {0, "Voice", "Voice Activated", "1"},
    {1, "Quad", "Four Equal (2x2)", "2x2"},
    {2, "OnePlusFive", "One Large, Five Small", "1+5"},
    {3, "Nine", "Nine Equal (3x3)", "3x3"},
};

void FillService(uint8_t* row, const ServiceRow& s, int index)
{
    const bool voice = std::string(s.schema) == "1";
    simrow::PutText(row, Z::Number, s.number);
    simrow::PutText(row, Z::Description, s.description);
    simrow::PutText(row, Z::LayoutSchema, s.schema);
    simrow::PutInt(row, Z::VideoFormatIn, s.format);
    simrow::PutInt(row, Z::VideoSizeIn, s.sizeIn);
    simrow::PutInt(row, Z::VideoSizeOut, s.sizeOut);
    simrow::PutInt(row, Z::VideoBW, s.bandwidth);
    simrow::PutInt(row, Z::VideoDataFormat, 1);
    simrow::PutInt(row, Z::VideoDataSize, 1);
    simrow::PutInt(row, Z::SwitchDelay, voice ? 2 : 3);
    simrow::PutInt(row, Z::IntraRequestInterval, voice ? 0 : 20);
    simrow::PutInt(row, Z::FECCEnabled, voice ? 1 : 0);
    simrow::PutInt(row, Z::H263AnnexMask, s.annexes);
    simrow::PutInt(row, Z::LowBWRule, voice ? 0 : 2);
    simrow::PutInt(row, Z::EnableSilenceSuppression, 1);
    simrow::PutInt(row, Z::TranscodeToAll, 0);
    simrow::PutInt(row, Z::OnScreenDisplay, voice ? 0 : 1);
    simrow::PutInt(row, Z::DominantSpeakerHighlight, voice ? 0 : 1);
    simrow::PutInt(row, Z::ImageNumber, index + 1);
    simrow::PutInt(row, Z::ReservePorts, voice ? 1 : 0);
    simrow::PutInt(row, Z::MinOutgoingVideoBitRate, voice ? 64 : 128);
    simrow::PutInt(row, Z::EncryptionMode, voice ? 0 : 2);
    simrow::PutInt(row, Z::SupportedCodecs, G711 | G722);
    simrow::PutInt(row, Z::DualVideoMode, voice ? 1 : 0);
    simrow::PutInt(row, Z::DualModeSendDataToLegacyDevices, voice ? 1 : 0);
    simrow::PutInt(row, Z::MulticastDualModeSendData, 0);
    simrow::PutInt(row, Z::NumberOfPacketsForAudioJitter, 3);
    simrow::PutInt(row, Z::NumberOfPacketsForVideoJitter, 3);
    simrow::PutInt(row, Z::NumberOfPacketsForVideoDataJitter, 3);
    simrow::PutInt(row, Z::VideoDelayTime, 0);
    simrow::PutInt(row, Z::MaxVideoPacketSizeForCP, 1400);
    // A multicast switched on starts with sound numbers.
    simrow::PutInt(row, Z::MCTTL, 5);
    simrow::PutInt(row, Z::MCSDPRate, 10);
    simrow::PutInt(row, Z::MCSDPTTL, 5);
    simrow::PutInt(row, Z::MCIntraTimeInterval, 5);
    for (const auto& m : kMulticast)
        if (std::string(m.number) == s.number) {
            simrow::PutInt(row, Z::MCEnabled, m.enabled ? 1 : 0);
            simrow::PutText(row, Z::MCSessionName, m.name);
            simrow::PutText(row, Z::MCSessionDescription, m.description);
            simrow::PutText(row, Z::MCConnectionAddress, m.address);
        }
}

} // namespace

void CSimDatabase::AddDemoBridges(int32_t north, int32_t south)
{
    CBaseData* nodes = m_tables.GetTable(N::kId);
    CBaseData* bridges = m_tables.GetTable(B::kId);
    CBaseData* services = m_tables.GetTable(Z::kId);
    CBaseData* layouts = m_tables.GetTable(L::kId);
    for (const auto& l : kLayouts) {
        std::vector<uint8_t> row(L::kRowBytes, 0);
        simrow::PutInt(row.data(), L::TransitionSchema, l.schema);
        simrow::PutText(row.data(), L::TransitionName, l.name);
        simrow::PutText(row.data(), L::InternationalDisplayString, l.display);
        simrow::PutText(row.data(), L::Progression, l.progression);
        layouts->AddRow(row.data());
    }
    layouts->SaveKeys();

    // The service template: what Defaults restore.
    AddNode("ZRBService", "Template", TYPE_BRIDGE_SERVICE, 0, "");
    {
        std::vector<uint8_t> row(Z::kRowBytes, 0);
        FillService(row.data(), {"ZRBService", "Template", "1", 1, 1, 1, 320, 0, -1}, 0);
        simrow::PutInt(row.data(), Z::SwitchDelay, 4);
        simrow::PutInt(row.data(), Z::IntraRequestInterval, 15);
        simrow::PutInt(row.data(), Z::FECCEnabled, 1);
        simrow::PutInt(row.data(), Z::EnableSilenceSuppression, 0);
        simrow::PutInt(row.data(), Z::TranscodeToAll, 1);
        simrow::PutInt(row.data(), Z::OnScreenDisplay, 1);
        simrow::PutInt(row.data(), Z::DominantSpeakerHighlight, 0);
        simrow::PutInt(row.data(), Z::NumberOfPacketsForAudioJitter, 5);
        simrow::PutInt(row.data(), Z::NumberOfPacketsForVideoJitter, 6);
        simrow::PutInt(row.data(), Z::NumberOfPacketsForVideoDataJitter, 4);
        simrow::PutInt(row.data(), Z::VideoDelayTime, 2);
        simrow::PutInt(row.data(), Z::MaxVideoPacketSizeForCP, 1200);
        services->AddRow(row.data());
    }

    int zone = 0;
    for (const Bridge& b : kBridges) {
        int32_t bridge = 0;
        AddNode(b.number, b.description, TYPE_BRIDGE, zone++ % 2 == 0 ? north : south, "127.0.0.2", &bridge);
        simrow::PutText(nodes->GetRow(nodes->GetRowCount() - 1), N::BuildNumber, b.build);
        std::vector<uint8_t> row(B::kRowBytes, 0);
        simrow::PutText(row.data(), B::Number, b.number);
        simrow::PutInt(row.data(), B::Q931Port, 1720);
        simrow::PutText(row.data(), B::GKAddress, kGatekeeper);
        simrow::PutInt(row.data(), B::RTPPortsRangeFrom, b.rtpFrom);
        simrow::PutInt(row.data(), B::H245PortsRangeFrom, b.h245From);
        simrow::PutInt(row.data(), B::SupportedCodecs, b.codecs);
        bridges->AddRow(row.data());
        for (int i = 0; i < 2; ++i) {
            const ServiceRow& s = b.services[i];
            // A service is reached at its bridge's address.
            AddNode(s.number, s.description, TYPE_BRIDGE_SERVICE, bridge, "127.0.0.2");
            simrow::PutInt(nodes->GetRow(nodes->GetRowCount() - 1), N::MaxNumberOfCalls, s.limit);
            std::vector<uint8_t> service(Z::kRowBytes, 0);
            FillService(service.data(), s, i);
            services->AddRow(service.data());
        }
    }
    bridges->SaveKeys();
    services->SaveKeys();
}

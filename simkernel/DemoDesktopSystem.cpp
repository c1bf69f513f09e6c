// What the desktop models' system info, camera, capability and H.264 pages show on the
// demo's units: each machine's camera (Video Follow Audio on the group systems' and the
// Corsa's camera hardware, in two versions), each unit's far-end camera control and what
// it transmits, and software versions on both sides of the newer codecs (the Corsa and
// the Kivo HD run 60000 and later, the desktops below).
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"

#include <map>

namespace {

using N = tables::NodeBase;
using HW = tables::RPXHWGeneral;
using T = tables::TARN;
using AA = tables::RPXDeskTopAdvancedAudio;
using AV = tables::RPXDeskTopAdvancedVideo;

// Group systems are hardware group 2: boards 5 to 8.
constexpr int kFirstGroupSystemBoard = 5, kLastGroupSystemBoard = 8, kKivoHdBoard = 12, kCorsaBoard = 13;

template <class Table, class Fill>
void AddRow(CDataSet& set, Fill&& fill)
{
    std::vector<uint8_t> row(Table::kRowBytes, 0);
    fill(row.data());
    set.GetTable(Table::kId)->AddRow(row.data());
}

// The camera a machine reports: none on a PC, a camera with Video Follow Audio on the
// group systems' boards (version 1) and on the Corsa's (version 2).
void AddCamera(CDataSet& set, const std::string& mac, int board)
{
    using C = tables::RPXHWCamera;
    AddRow<C>(set, [&](uint8_t* row) {
        simrow::PutText(row, C::HWUniqueID, mac);
        const bool group = board >= kFirstGroupSystemBoard && board <= kLastGroupSystemBoard;
        const bool corsa = board == kCorsaBoard;
        simrow::PutInt(row, C::CameraType, group ? 1 : corsa ? 4 : board == kKivoHdBoard ? 5 : 0);
        simrow::PutInt(row, C::CameraPort, group || corsa ? 1 : 0);
        simrow::PutInt(row, C::QLMVersion, group ? 1 : corsa ? 2 : 0);
        simrow::PutInt(row, C::QLMActivate, corsa ? 1 : 0);
    });
}

// What a unit transmits; a Corsa and a Kivo HD also send H.264.
void AddCapabilities(CDataSet& set, const std::string& number, bool h264)
{
    using C = tables::RPXDeskTopCamera;
    AddRow<C>(set, [&](uint8_t* row) {
        simrow::PutText(row, C::Number, number);
        simrow::PutInt(row, C::RemoteSideCameraControl, 1);
    });
    AddRow<AA>(set, [&](uint8_t* row) {
        simrow::PutText(row, AA::Number, number);
        for (const auto& field :
             {AA::TransAudioPacketSizeG711ALAW, AA::TransAudioPacketSizeG711ULAW, AA::TransAudioPacketSizeG722,
              AA::TransAudioPacketSizeG729, AA::TransAudioPacketSizeG729AnnexA, AA::TransAudioPacketSizeG729AnnexD,
              AA::TransAudioPacketSizeG729AnnexE})
            simrow::PutInt(row, field, 20);
        simrow::PutInt(row, AA::TransAudioPacketSizeG723, 30);
        simrow::PutInt(row, AA::TransAudioPacketSizeAAC_LD_64, 10);
        simrow::PutInt(row, AA::TransAudioPacketSizeAAC_LD_128, 10);
    });
    AddRow<AV>(set, [&](uint8_t* row) {
        simrow::PutText(row, AV::Number, number);
        simrow::PutInt(row, AV::TransH261MaxBitrate, 768);
        simrow::PutInt(row, AV::TransH263MaxBitrate, 1024);
        for (const auto& field : {AV::TransH261CIFCapability, AV::TransH261QCIFCapability, AV::TransH263CIFCapability,
                                  AV::TransH263QCIFCapability})
            simrow::PutInt(row, field, 1);
        simrow::PutInt(row, AV::TransVideoMaxPacketSize, 1400);
        if (!h264)
            return;
        simrow::PutInt(row, AV::TransH264MaxBitrate, 1024);
        for (const auto& field : {AV::TransH264CIFCapability, AV::TransH264QCIFCapability, AV::TransH264VGACapability,
                                  AV::TransH264Standard4CIFCapability})
            simrow::PutInt(row, field, 1);
    });
}

} // namespace

void CSimDatabase::AddDesktopSystemDemo()
{
    CBaseData* machines = m_tables.GetTable(HW::kId);
    for (uint32_t r = 0, count = machines->GetRowCount(); r < count; ++r)
        AddCamera(m_tables, simrow::GetText(machines->GetRow(r), HW::HWUniqueID),
                  int(simrow::GetInt(machines->GetRow(r), HW::BoardType)));
    CBaseData* units = m_tables.GetTable(T::kId);
    CBaseData* nodes = m_tables.GetTable(N::kId);
    // The units' kinds, found in one walk over the nodes (a load network has many).
    std::map<std::string, uint64_t> types;
    for (uint32_t r = 0; r < units->GetRowCount(); ++r)
        types[simrow::GetText(units->GetRow(r), T::Number)] = 0;
    for (uint32_t n = 0; n < nodes->GetRowCount(); ++n)
        if (auto it = types.find(simrow::GetText(nodes->GetRow(n), N::Number)); it != types.end())
            it->second = uint64_t(simrow::GetInt(nodes->GetRow(n), N::NodeTypeMask));
    for (uint32_t r = 0, count = units->GetRowCount(); r < count; ++r) {
        uint8_t* unit = units->GetRow(r);
        const std::string number = simrow::GetText(unit, T::Number);
        const uint64_t type = types[number];
        const bool corsa = type == 0x2000, kivoHd = type == (uint64_t(0x80000) << 32);
        AddCapabilities(m_tables, number, corsa || kivoHd);
        if (number == "10003") {
            simrow::PutInt(unit, T::RPXVersion, 60100);
            simrow::PutInt(unit, T::AppVersion, 5000123);
        } else if (number == "4001") {
            simrow::PutInt(unit, T::RPXVersion, 60000);
            simrow::PutInt(unit, T::AppVersion, 450);
        }
    }
}

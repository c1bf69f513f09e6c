// What the desktop models' audio pages show on the demo's units: the speaker and
// microphone settings of every unit, the enhanced audio switches, and for each board
// group its own rows (the microphone inputs, the line-in mixing, the device lists, the
// configuration mode); and desktops on the boards the rest of the demo lacks: two that
// list their devices differently, one whose tabletop microphone needs the main audio it
// misses, two of the same model in either setup, and one whose board has no audio page.
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"

namespace {

using N = tables::NodeBase;
using T = tables::TARN;
using HW = tables::RPXHWGeneral;

constexpr uint64_t kDesktopType = 0x200;

struct AudioDesk {
    const char* number;
    const char* name;
    const char* mac;
    const char* address;
    int board;
    bool mainAudio;
    int32_t version;
    bool tower; // a Palo in the tower setup, its tower speaker detected
};
constexpr AudioDesk kDesks[] = {
    {"4601", "Tevlo Desk 1", "00-AA-00-04-00-01", "127.0.9.101", 1, true, 50000, false},
    {"4602", "Tevlo Desk 2", "00-AA-00-04-00-02", "127.0.9.102", 1, true, 50000, false},
    {"4603", "Ostrel Desk", "00-AA-00-04-00-03", "127.0.9.103", 8, false, 50000, false},
    {"4604", "Palo Desk 1", "00-AA-00-04-00-04", "127.0.9.104", 9, true, 45500, false},
    {"4605", "Palo Desk 2", "00-AA-00-04-00-05", "127.0.9.105", 9, false, 45500, true},
    {"4606", "Board 10 Desk", "00-AA-00-04-00-06", "127.0.9.106", 10, true, 50000, false},
};
// The units' device lists: the second offers only some of the first's, in its own order.
struct TevloDevices {
    const char* mac;
    const char* privates;
    const char* speakers;
    const char* device;
};
constexpr TevloDevices kTevloDevices[] = {
    {"00-AA-00-04-00-01", "Headphones,USB Headset,Handset", "Speakers,Monitor Speakers", "USB Headset"},
    {"00-AA-00-04-00-02", "Handset,Headphones", "Monitor Speakers,Speakers", "Speakers"},
};

template <class Table, class Fill>
void AddRow(CDataSet& set, Fill&& fill)
{
    std::vector<uint8_t> row(Table::kRowBytes, 0);
    fill(row.data());
    set.GetTable(Table::kId)->AddRow(row.data());
}

// The rows of a machine's audio hardware by its board's group.
void AddMachineAudio(CDataSet& set, const std::string& mac, int board, size_t index)
{
    const int type = board & 0xFF;
    using IN = tables::RPXHWOstrelAudio;
    if (type >= 5 && type <= 8) {
        AddRow<tables::TARNHWOstrelAudio>(set, [&](uint8_t* row) {
            simrow::PutText(row, tables::TARNHWOstrelAudio::HWUniqueID, mac);
            simrow::PutInt(row, tables::TARNHWOstrelAudio::MixingMode, 1 + int(index % 4));
        });
        AddRow<IN>(set, [&](uint8_t* row) {
            simrow::PutText(row, IN::HWUniqueID, mac);
            simrow::PutInt(row, type == 8 ? IN::Input3 : IN::Input1, 1);
        });
    } else if (type >= 11 && type <= 14) {
        AddRow<IN>(set, [&](uint8_t* row) {
            simrow::PutText(row, IN::HWUniqueID, mac);
            simrow::PutInt(row, IN::Input3, 1);
        });
    } else if (type == 9) {
        AddRow<IN>(set, [&](uint8_t* row) {
            simrow::PutText(row, IN::HWUniqueID, mac);
            simrow::PutInt(row, IN::Input3, 1);
            simrow::PutInt(row, IN::Input2, index % 2);
        });
        using M = tables::TARNHWPaloAudio;
        AddRow<M>(set, [&](uint8_t* row) { simrow::PutText(row, M::HWUniqueID, mac); });
        using S = tables::RPXHWPaloAudio;
        bool tower = false;
        for (const AudioDesk& d : kDesks)
            tower = tower || (d.tower && mac == d.mac);
        AddRow<S>(set, [&](uint8_t* row) {
            simrow::PutText(row, S::HWUniqueID, mac);
            simrow::PutInt(row, S::TowerSpeakerDetected, tower ? 1 : 0);
            simrow::PutInt(row, S::TowerSpeaker, tower ? 1 : 0);
            simrow::PutInt(row, S::HeadsetExternal, tower ? 0 : 1);
            simrow::PutInt(row, S::SetupModel, tower ? 1 : 0);
        });
    } else if (type >= 1 && type <= 4) {
        AddRow<tables::TARNHWTevloAudio>(
            set, [&](uint8_t* row) { simrow::PutText(row, tables::TARNHWTevloAudio::HWUniqueID, mac); });
    }
}

} // namespace

void CSimDatabase::AddDesktopAudioDemo(int32_t zone)
{
    for (const AudioDesk& d : kDesks) {
        AddNode(d.number, d.name, kDesktopType, zone, d.address);
        CBaseData* nodes = m_tables.GetTable(N::kId);
        simrow::PutText(nodes->GetRow(nodes->GetRowCount() - 1), N::MACAddress, d.mac);
        AddRow<tables::H323>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, tables::H323::Number, d.number);
            simrow::PutText(row, tables::H323::Alias, d.number);
        });
        AddRow<T>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, T::Number, d.number);
            simrow::PutInt(row, T::RPXVersion, d.version);
            simrow::PutInt(row, T::AppVersion, 40000);
            simrow::PutText(row, T::AppName, "TARN Desktop");
            simrow::PutInt(row, T::UseGateKeeper, 1);
        });
        AddRow<HW>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, HW::HWUniqueID, d.mac);
            simrow::PutInt(row, HW::BoardType, d.board);
            simrow::PutText(row, HW::DNSName, std::string("audio-") + d.number);
            simrow::PutInt(row, HW::MultiCastInstalled, 1);
            simrow::PutInt(row, HW::MainAudioDetected, d.mainAudio ? 1 : 0);
            simrow::PutInt(row, HW::MaxSetupBandwidth, 1472);
            simrow::PutInt(row, HW::VideoQuantization, 16);
        });
    }
    // Every unit's speaker and microphone, and its enhanced audio.
    CBaseData* units = m_tables.GetTable(T::kId);
    for (uint32_t r = 0; r < units->GetRowCount(); ++r) {
        const std::string number = simrow::GetText(units->GetRow(r), T::Number);
        using A = tables::RPXDeskTopAudio;
        AddRow<A>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, A::Number, number);
            simrow::PutInt(row, A::MuteIn, r % 5 == 4 ? 1 : 0);
            simrow::PutInt(row, A::Volume, 3 + int(r % 6));
            simrow::PutInt(row, A::CameraInLocalWindow, r % 2 == 0 ? 2 : 1);
        });
        using E = tables::RPXDeskTopOstrelAudio;
        AddRow<E>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, E::Number, number);
            simrow::PutInt(row, E::AEC, 1);
            simrow::PutInt(row, E::AGC, 1);
            simrow::PutInt(row, E::AECMode, 1);
        });
        using G = tables::RPXDeskTopTevloAudio;
        AddRow<G>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, G::Number, number);
            simrow::PutInt(row, G::MicGain, 4);
        });
    }
    // Each machine's audio hardware.
    CBaseData* boards = m_tables.GetTable(HW::kId);
    for (uint32_t r = 0, count = boards->GetRowCount(); r < count; ++r)
        AddMachineAudio(m_tables, simrow::GetText(boards->GetRow(r), HW::HWUniqueID),
                        int(simrow::GetInt(boards->GetRow(r), HW::BoardType)), r);
    using D = tables::RPXHWTevloAudio;
    for (const TevloDevices& t : kTevloDevices)
        AddRow<D>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, D::HWUniqueID, t.mac);
            simrow::PutText(row, D::PrivateDevicesList, t.privates);
            simrow::PutText(row, D::SpeakerDevicesList, t.speakers);
            simrow::PutText(row, D::Device, t.device);
        });
}

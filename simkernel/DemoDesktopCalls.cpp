// What the units of the maker's desktop family carry for their call, multicast, viewer,
// broadcast, intra, QoS and user data pages: a record of each table per unit (templates
// included), answers and marks that differ between the first desktops so that a sheet
// over two of them shows merged values, versions on both sides of the ones the pages tell
// apart, and one unit without multicast.
#include "simkernel/DemoDesktopCalls.h"

#include "kernel/tables/DataSet.h"
#include "kernel/tables/TableClasses.h"
#include "simkernel/RowImage.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using N = tables::NodeBase;

// The kinds of the family, as the kernel types them.
bool IsDesktopFamily(uint64_t type)
{
    return type == 0x200 || type == 0x1000 || type == 0x2000 || type == (uint64_t(0x80000) << 32);
}

template <class Table, class Fill>
void AddRow(CDataSet& set, Fill&& fill)
{
    std::vector<uint8_t> row(Table::kRowBytes, 0);
    fill(row.data());
    set.GetTable(Table::kId)->AddRow(row.data());
}

// The text keys a table's rows hold in that field.
template <class Field>
std::set<std::string> KeysOf(CDataSet& set, int16_t tableId, const Field& field)
{
    std::set<std::string> keys;
    if (const CBaseData* table = set.GetTable(tableId))
        for (uint32_t r = 0; r < table->GetRowCount(); ++r)
            keys.insert(simrow::GetText(table->GetRow(r), field));
    return keys;
}

template <class Field, class Edit>
void EditRows(CDataSet& set, int16_t tableId, const Field& keyField, const std::string& key, Edit&& edit)
{
    CBaseData* table = set.GetTable(tableId);
    for (uint32_t r = 0; table && r < table->GetRowCount(); ++r)
        if (simrow::GetText(table->GetRow(r), keyField) == key)
            edit(table->GetRow(r));
}

// Versions the pages tell apart: dual video and the newer codecs from 60000, the internal
// speaker and ring sounds within 45000..46000.
struct UnitVersion {
    const char* number;
    int rpxVersion, appVersion; // 0: as the demo has it
};
constexpr UnitVersion kVersions[] = {
    {"10010", 0, 45500},
    {"10017", 60000, 0},
    {"10025", 60000, 0},
};
// The desktop whose machine has no multicast.
constexpr const char* kWithoutMulticast = "10033";
// The desktops on system 5, which takes a participants limit (the others report 0).
bool OnSystemFive(const std::string& number)
{
    return number == "10017" || number == "10025";
}

// The priority marks of the first desktops: none, IP precedence, DiffServ.
struct Marks {
    const char* number;
    int video, audio, rtcp;
};
constexpr Marks kMarks[] = {{"10001", 0, 0, 0}, {"10009", 160, 160, 128}, {"10017", 46, 34, 0}};

void AddCallRows(CDataSet& set, const std::string& number, int index)
{
    // Every other group of eight answers by itself: Desktop 2 does, Desktop 10 does not.
    const int answer = (index / 8) % 2 == 0 ? 1 : 0;
    using CM = tables::DeskTopCallManagement;
    AddRow<CM>(set, [&](uint8_t* row) {
        simrow::PutText(row, CM::Number, number);
        simrow::PutInt(row, CM::AutoAnswerIPCalls, answer);
        simrow::PutInt(row, CM::AutoAnswerISDNVoiceOnlyCalls, answer);
        simrow::PutInt(row, CM::AutoAnswerISDNVideoCalls, answer);
        simrow::PutInt(row, CM::MCChairIncomingCallAnswerMode, 0);
        simrow::PutInt(row, CM::RecentListSize, 10);
    });
    using MC = tables::DeskTopMultiCast;
    AddRow<MC>(set, [&](uint8_t* row) {
        simrow::PutText(row, MC::Number, number);
        simrow::PutInt(row, MC::VideoBroadcastFormat, 2);
        simrow::PutInt(row, MC::AudioBroadcastFormat, 7);
    });
    using TV = tables::DeskTopIPTV;
    AddRow<TV>(set, [&](uint8_t* row) {
        simrow::PutText(row, TV::Number, number);
        simrow::PutInt(row, TV::VideoBroadcastFormat, 1);
        simrow::PutInt(row, TV::AudioBroadcastFormat, 3);
    });
    using RTV = tables::RPXDeskTopIPTV;
    AddRow<RTV>(set, [&](uint8_t* row) {
        simrow::PutText(row, RTV::Number, number);
        simrow::PutInt(row, RTV::AnnouncementFrequency, 15);
    });
    using Q = tables::RPXDeskTopQOS;
    AddRow<Q>(set, [&](uint8_t* row) {
        simrow::PutText(row, Q::Number, number);
        for (const Marks& m : kMarks)
            if (number == m.number) {
                simrow::PutInt(row, Q::TOSForVideo, m.video);
                simrow::PutInt(row, Q::TOSForAudio, m.audio);
                simrow::PutInt(row, Q::TOSForRTCP, m.rtcp);
            }
    });
    using U = tables::DeskTopUserData;
    AddRow<U>(set, [&](uint8_t* row) {
        simrow::PutText(row, U::Number, number);
        simrow::PutText(row, U::NickName, "user" + number.substr(number.size() > 2 ? number.size() - 2 : 0));
        simrow::PutText(row, U::Department, "Engineering");
        simrow::PutText(row, U::City, index % 2 ? "Lyon" : "LYON");
        simrow::PutText(row, U::Country, "France");
        simrow::PutText(row, U::Voice1, "555" + number);
    });
}

void AddMulticastRow(CDataSet& set, const std::string& number)
{
    using RMC = tables::RPXDeskTopMultiCast;
    AddRow<RMC>(set, [&](uint8_t* row) {
        simrow::PutText(row, RMC::Number, number);
        simrow::PutInt(row, RMC::Bandwidth, 384);
        simrow::PutText(row, RMC::BroadcastToIPAddress, "239.1.1.1");
        simrow::PutInt(row, RMC::VideoPort, 2240);
        simrow::PutInt(row, RMC::VideoControlPort, 2241);
        simrow::PutInt(row, RMC::AudioPort, 2242);
        simrow::PutInt(row, RMC::AudioControlPort, 2243);
        simrow::PutInt(row, RMC::TTL, 16);
        simrow::PutInt(row, RMC::MulticastAudioPacketSize, 20);
        simrow::PutInt(row, RMC::MaxParticipants, 10);
    });
}

} // namespace

void AddDemoDesktopCalls(CDataSet& set)
{
    // The family's units and templates with their machines, in the nodes' order.
    struct Unit {
        std::string number, mac;
        int index; // the endpoint's place in the demo (number - 10000), -1 for others
    };
    std::vector<Unit> units;
    const std::set<std::string> withTarn = KeysOf(set, tables::TARN::kId, tables::TARN::Number);
    if (const CBaseData* nodes = set.GetTable(N::kId))
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
            const uint8_t* node = nodes->GetRow(r);
            const std::string number = simrow::GetText(node, N::Number);
            if (!IsDesktopFamily(uint64_t(simrow::GetInt(node, N::NodeTypeMask))) || !withTarn.count(number))
                continue;
            const bool numbered = number.size() == 5 && number[0] == '1';
            units.push_back({number, simrow::GetText(node, N::MACAddress), numbered ? std::stoi(number) - 10000 : -1});
        }

    const std::set<std::string> withHd = KeysOf(set, tables::HDProperties::kId, tables::HDProperties::Number);
    const std::set<std::string> withMulticast =
        KeysOf(set, tables::RPXDeskTopMultiCast::kId, tables::RPXDeskTopMultiCast::Number);
    const std::set<std::string> withUser =
        KeysOf(set, tables::RPXDeskTopUserData::kId, tables::RPXDeskTopUserData::Number);
    for (const Unit& u : units) {
        AddCallRows(set, u.number, u.index);
        if (!withHd.count(u.number))
            AddRow<tables::HDProperties>(set, [&](uint8_t* row) {
                simrow::PutText(row, tables::HDProperties::Number, u.number);
                simrow::PutInt(row, tables::HDProperties::DualVideoMode, 3);
                simrow::PutInt(row, tables::HDProperties::EncryptionMode, 1);
            });
        if (!withMulticast.count(u.number))
            AddMulticastRow(set, u.number);
        if (!withUser.count(u.number))
            AddRow<tables::RPXDeskTopUserData>(set, [&](uint8_t* row) {
                simrow::PutText(row, tables::RPXDeskTopUserData::Number, u.number);
                simrow::PutText(row, tables::RPXDeskTopUserData::Company, "Demo Company");
            });
        // The refresh interval: 10 seconds on Desktop 10, 5 elsewhere.
        EditRows(set, tables::RPXDeskTopVideo::kId, tables::RPXDeskTopVideo::Number, u.number, [&](uint8_t* row) {
            simrow::PutInt(row, tables::RPXDeskTopVideo::MultipleIntrasSend, u.number == "10009" ? 10 : 5);
        });
        if (u.mac.empty())
            continue;
        AddRow<tables::TARNHWRing>(set, [&](uint8_t* row) {
            simrow::PutText(row, tables::TARNHWRing::HWUniqueID, u.mac);
            simrow::PutInt(row, tables::TARNHWRing::RingLocation, 1);
            simrow::PutText(row, tables::TARNHWRing::IncomingWaveFile, "C:\\Sounds\\ring.wav");
            simrow::PutText(row, tables::TARNHWRing::OutgoingWaveFile, "C:\\Sounds\\ringback.wav");
        });
        EditRows(set, tables::RPXHWGeneral::kId, tables::RPXHWGeneral::HWUniqueID, u.mac, [&](uint8_t* row) {
            if (OnSystemFive(u.number))
                simrow::PutInt(row, tables::RPXHWGeneral::OperatingSystem, 5);
            if (u.number == kWithoutMulticast)
                simrow::PutInt(row, tables::RPXHWGeneral::MultiCastInstalled, 0);
        });
    }
    for (const UnitVersion& v : kVersions)
        EditRows(set, tables::TARN::kId, tables::TARN::Number, v.number, [&](uint8_t* row) {
            if (v.rpxVersion)
                simrow::PutInt(row, tables::TARN::RPXVersion, v.rpxVersion);
            if (v.appVersion)
                simrow::PutInt(row, tables::TARN::AppVersion, v.appVersion);
        });
}

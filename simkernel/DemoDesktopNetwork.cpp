// What the desktop units of the demo carry for their network and ISDN telephony pages:
// desktops on boards of each kind, with their ISDN lines, numbers, SPIDs, dialing and MSN
// rows; software versions on both sides of the versions the pages tell apart; the Corsa
// units' traversal settings; and a traversal server whose description begins as another's.
#include "simkernel/DemoDesktopNetwork.h"

#include "kernel/tables/DataSet.h"
#include "kernel/tables/TableClasses.h"
#include "simkernel/RowImage.h"

#include <string>
#include <vector>

namespace {

// A desktop of the demo by its number and its machine, the board it gets and its ISDN.
struct DesktopUnit {
    const char* number;
    const char* mac;
    int board;
    int appVersion; // 0: the demo's own
    bool isdn;      // ISDNEnabled (a board with an ISDN interface serves ISDN without it)
    int switchType, lines, spids, country;
};
// Switch types 0 (AT&T, with SPIDs), 2 (no entry of the list) and 8 (French, without
// SPIDs); TAPI countries 1 (United States), 33 (France), 49 (Germany), 61 (Australia).
// A board names a desktop's model (1 to 3 and 8 a Tevlo, 5 to 7 a Pernix, 9 a Palo), so the
// boards here keep each unit the model the rest of the demo shows: the PCs (board 11) use
// ISDN without an interface of their own, and 10001 uses more lines than its board offers.
constexpr DesktopUnit kUnits[] = {
    {"10001", "00-AA-00-00-00-01", 11, 0, true, 0, 4, 1, 1},
    {"10009", "00-AA-00-00-00-09", 6, 0, false, 2, 4, 0, 49},
    {"10017", "00-AA-00-00-00-11", 11, 60000, true, 8, 2, 0, 33},
    {"10025", "00-AA-00-00-00-19", 5, 50000, true, 0, 2, 1, 61},
    {"10033", "00-AA-00-00-00-21", 11, 45000, false, 0, 0, 0, 0},
    {"10027", "00-AA-00-00-00-1B", 13, 0, true, 0, 6, 0, 1}, // a Corsa
};

template <class Table, class Fill>
void AddRow(CDataSet& set, Fill&& fill)
{
    std::vector<uint8_t> row(Table::kRowBytes, 0);
    fill(row.data());
    set.GetTable(Table::kId)->AddRow(row.data());
}

// Edits the rows of a table whose text key field holds key.
template <class Field, class Edit>
void EditRows(CDataSet& set, int16_t tableId, const Field& keyField, const std::string& key, Edit&& edit)
{
    CBaseData* table = set.GetTable(tableId);
    for (uint32_t r = 0; table && r < table->GetRowCount(); ++r)
        if (simrow::GetText(table->GetRow(r), keyField) == key)
            edit(table->GetRow(r));
}

// The first count of the fields get prefix, their number (from 1) and suffix.
template <class... Fields>
void PutNumbers(uint8_t* row, int count, const std::string& prefix, const std::string& suffix, const Fields&... fields)
{
    int n = 0;
    ((++n <= count ? simrow::PutText(row, fields, prefix + std::to_string(n) + suffix) : void()), ...);
}

void AddIsdnRows(CDataSet& set, const DesktopUnit& u)
{
    const std::string tail = std::string(u.number).substr(3);
    AddRow<tables::RPXHWISDNGeneral>(set, [&](uint8_t* row) {
        simrow::PutText(row, tables::RPXHWISDNGeneral::HWUniqueID, u.mac);
        simrow::PutInt(row, tables::RPXHWISDNGeneral::ISDNEnabled, u.isdn ? 1 : 0);
        simrow::PutInt(row, tables::RPXHWISDNGeneral::NumberOfUsedBChannels, u.lines);
        simrow::PutInt(row, tables::RPXHWISDNGeneral::SwitchType, u.switchType);
        simrow::PutInt(row, tables::RPXHWISDNGeneral::MSNSupport, 1);
        simrow::PutText(row, tables::RPXHWISDNGeneral::SubAddress, tail);
    });
    AddRow<tables::RPXHWBChannelNumbers>(set, [&](uint8_t* row) {
        using B = tables::RPXHWBChannelNumbers;
        simrow::PutText(row, B::HWUniqueID, u.mac);
        PutNumbers(row, u.lines, "555" + tail, "", B::BChannel1Number, B::BChannel2Number, B::BChannel3Number,
                   B::BChannel4Number, B::BChannel5Number, B::BChannel6Number);
    });
    AddRow<tables::RPXHWSPIDNumbers>(set, [&](uint8_t* row) {
        using S = tables::RPXHWSPIDNumbers;
        simrow::PutText(row, S::HWUniqueID, u.mac);
        simrow::PutInt(row, S::NumberOfSPIDs, u.spids);
        PutNumbers(row, u.spids, "0155" + tail, "00", S::SPID1Number, S::SPID2Number, S::SPID3Number, S::SPID4Number,
                   S::SPID5Number, S::SPID6Number);
    });
    AddRow<tables::RPXHWDialing>(set, [&](uint8_t* row) {
        using D = tables::RPXHWDialing;
        simrow::PutText(row, D::HWUniqueID, u.mac);
        simrow::PutInt(row, D::Country, u.country);
        simrow::PutText(row, D::AreaCode, "20");
        simrow::PutText(row, D::PBXExternalNumber, "9");
        simrow::PutText(row, D::LongDistance, "1");
        simrow::PutText(row, D::International, "011");
    });
    AddRow<tables::RPXHWMSNNumbers>(set, [&](uint8_t* row) {
        simrow::PutText(row, tables::RPXHWMSNNumbers::HWUniqueID, u.mac);
        simrow::PutText(row, tables::RPXHWMSNNumbers::MSNAddress01, "555" + tail);
    });
}

} // namespace

void AddDemoDesktopNetwork(CDataSet& set)
{
    for (const DesktopUnit& u : kUnits) {
        EditRows(set, tables::RPXHWGeneral::kId, tables::RPXHWGeneral::HWUniqueID, u.mac,
                 [&](uint8_t* row) { simrow::PutInt(row, tables::RPXHWGeneral::BoardType, u.board); });
        if (u.appVersion)
            EditRows(set, tables::TARN::kId, tables::TARN::Number, u.number,
                     [&](uint8_t* row) { simrow::PutInt(row, tables::TARN::AppVersion, u.appVersion); });
        if (u.lines > 0 || u.isdn)
            AddIsdnRows(set, u);
    }
    // Every unit's LAN call options: lip synchronisation with automatic buffering, and the
    // network congestion box shown.
    std::vector<std::string> units;
    if (const CBaseData* tarn = set.GetTable(tables::TARN::kId))
        for (uint32_t r = 0; r < tarn->GetRowCount(); ++r)
            units.push_back(simrow::GetText(tarn->GetRow(r), tables::TARN::Number));
    for (const std::string& number : units) {
        AddRow<tables::DeskTopLANCall>(set, [&](uint8_t* row) {
            simrow::PutText(row, tables::DeskTopLANCall::Number, number);
            simrow::PutInt(row, tables::DeskTopLANCall::ShowNetworkCongestion, 1);
        });
        AddRow<tables::RPXDeskTopLANCall>(set, [&](uint8_t* row) {
            simrow::PutText(row, tables::RPXDeskTopLANCall::Number, number);
            simrow::PutInt(row, tables::RPXDeskTopLANCall::LipSync, 1);
            simrow::PutInt(row, tables::RPXDeskTopLANCall::AutoBufferingControl, 1);
        });
    }
    // The Corsa units' traversal settings: the first uses the main server, the others none.
    const CBaseData* nodes = set.GetTable(tables::NodeBase::kId);
    std::vector<std::string> corsas;
    for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r)
        if (simrow::GetInt(nodes->GetRow(r), tables::NodeBase::NodeTypeMask) == 0x2000 &&
            simrow::GetText(nodes->GetRow(r), tables::NodeBase::Description) != "Template")
            corsas.push_back(simrow::GetText(nodes->GetRow(r), tables::NodeBase::Number));
    for (size_t i = 0; i < corsas.size() && i < 4; ++i)
        AddRow<tables::CorsaProperties>(set, [&](uint8_t* row) {
            simrow::PutText(row, tables::CorsaProperties::Number, corsas[i]);
            simrow::PutInt(row, tables::CorsaProperties::UseBastia, i == 0 ? 1 : 0);
            simrow::PutText(row, tables::CorsaProperties::BastiaServerIP, i == 0 ? "127.0.4.1" : "");
            simrow::PutInt(row, tables::CorsaProperties::BastiaServerPort, i == 0 ? 443 : 0);
        });
    // A third traversal server, whose description begins as the main one's.
    AddRow<tables::BastiaServers>(set, [](uint8_t* row) {
        simrow::PutText(row, tables::BastiaServers::IP, "127.0.4.3");
        simrow::PutInt(row, tables::BastiaServers::Port, 445);
        simrow::PutText(row, tables::BastiaServers::URL, "https://127.0.4.3/");
        simrow::PutText(row, tables::BastiaServers::Description, "Main traversal 2");
    });
}

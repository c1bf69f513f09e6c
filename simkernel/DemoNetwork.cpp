// The demo network of the simulated kernel, built in code from the catalogue's tables.
#include "infra/EncryptedString.h"
#include "kernel/tables/NodeKind.h"
#include "simkernel/DemoBrisaSystem.h"
#include "simkernel/DemoDesktopCalls.h"
#include "simkernel/DemoDesktopNetwork.h"
#include "simkernel/DemoZephra.h"
#include "simkernel/DemoZephraSystem.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <tuple>

namespace {

using N = tables::NodeBase;

constexpr uint64_t T(uint32_t low, uint32_t high = 0)
{
    return MakeMask(low, high);
}

constexpr uint64_t TYPE_ADMINISTRATOR = T(0x1);
constexpr uint64_t TYPE_ZONE = T(0x4);
constexpr uint64_t TYPE_MCU_SERVICE = T(0x100);
constexpr uint64_t TYPE_HUNTING_GROUP = T(0x20000);
constexpr uint64_t TYPE_ADMIN_GROUP = T(0x40000);
constexpr uint64_t TYPE_H323_END_POINT = T(0x1000000);
constexpr uint64_t TYPE_GATEKEEPER = T(0x8000000);
constexpr uint64_t TYPE_GATEWAY_SERVICE = T(0x20000000);
constexpr uint64_t TYPE_MCU = T(0x40000000);
constexpr uint64_t TYPE_GATEWAY = T(0x80000000);
constexpr uint64_t TYPE_MCU_PERMISSION_GROUP = T(0, 0x10);
constexpr uint64_t TYPE_GW_SERVICE_HUNTING_GROUP = T(0, 0x2);
constexpr uint64_t TYPE_RURARE_MCU = T(0, 0x8);
constexpr uint64_t TYPE_RURARE_HUNTING_GROUP = T(0, 0x20);
constexpr uint64_t TYPE_RURARE_MEETING_ROOM = T(0, 0x40);
constexpr uint64_t TYPE_RURARE_GATEWAY = T(0, 0x80);
constexpr uint64_t TYPE_ADHOC_PERMISSION_GROUP = T(0, 0x4000);
constexpr uint64_t TYPE_BW_GROUP = T(0, 0x200000);
constexpr uint64_t TYPE_ALG_PROXY = T(0, 0x100000);
constexpr uint64_t TYPE_NON_REGISTERED = T(0x20);
constexpr uint64_t TYPE_EXTERNAL_LINE = T(0x10000000);
constexpr uint64_t TYPE_DESKTOP = T(0x200);
constexpr uint64_t TYPE_KIVO = T(0x1000);
constexpr uint64_t TYPE_CORSA = T(0x2000);
constexpr uint64_t TYPE_ZEPHRA = T(0x10000);
constexpr uint64_t TYPE_KIVO_HD = T(0, 0x80000);
constexpr uint64_t TYPE_MITEL_PHONE = T(0x80);
constexpr uint64_t TYPE_STROVIA = T(0, 0x1000);

// The endpoints that get the records of a unit of the maker (its TARN row, its machine's
// hardware rows and the rows its pages edit): the first ones of each kind, so that a load
// network of 100,000 nodes does not carry a quarter of a gigabyte of them.
constexpr int kUnitRecordEndpoints = 256;
// A new party node's number starts here (the system's numbering plan).
constexpr const char* kFirstNumber = "20000";
// HuntingGroupsDir types: a plain hunting group, an administrative group, a meeting room's.
constexpr int kHuntingGroupType = 0;
constexpr int kAdministrativeGroupType = 3;
constexpr int kMeetingRoomGroupType = 7;
constexpr int kAdHocGroupType = 8;
// Hunting rules: 1 circular order, 2 fixed order.
constexpr int kCircularRule = 1;
constexpr int kFixedOrderRule = 2;
// H.323 alias types: 0 an E.164 number, 1 an H.323 id (a name).
constexpr int kH323IdAlias = 1;

// The endpoint kinds of the demo, taken in turn.
struct EndpointKind {
    uint64_t type;
    const char* label;
    const char* templateName; // the Number of the type's template record
};
constexpr EndpointKind kEndpointKinds[] = {
    {TYPE_H323_END_POINT, "H.323 End Point", "H.323 End Point"},
    {T(0x200), "Desktop", "DeskTop"},
    {T(0x1000), "Kivo", "Kivo"},
    {T(0x2000), "Corsa", "Corsa"},
    {T(0, 0x1), "Brisa", "Brisa"},
    {T(0x10000), "Zephra", "Zephra"},
    {T(0, 0x800), "SIP User Agent", "SIP User Agent"},
    {T(0x80), "Phone", "Mitel Phone"},
};

// Scrambled with a fixed cipher: the process-wide random letter belongs to the console.
std::string Scramble(const std::string& plain)
{
    CEncryptedString scrambled;
    scrambled.SetPlainText(plain.c_str(), 'D');
    return scrambled;
}

void AddSimpleRow(CDataSet& set, int16_t id, std::initializer_list<std::pair<const char*, std::string>> texts)
{
    CBaseData* table = set.GetTable(id);
    table->AddRow();
    for (const auto& [name, value] : texts)
        table->SetField(name, value.c_str(), value.size() + 1);
    table->SaveKeys(true);
}

struct DemoRule {
    const char* country;
    const char* area;
    const char* provider;
    double cost;
};

void AddRoutingLocation(CDataSet& set, int32_t id, const std::string& name, const std::string& country,
                        const std::string& area, std::initializer_list<DemoRule> rules)
{
    using L = tables::RoutingLocations;
    using R = tables::RoutingData;
    std::vector<uint8_t> row(L::kRowBytes, 0);
    simrow::PutInt(row.data(), L::RoutingLocationUniqueID, id);
    simrow::PutText(row.data(), L::Name, name);
    simrow::PutText(row.data(), L::Description, name + " gateways");
    simrow::PutText(row.data(), L::CountryDialCode, country);
    simrow::PutText(row.data(), L::AreaDialCode, area);
    set.GetTable(L::kId)->AddRow(row.data());
    set.GetTable(L::kId)->SaveKeys(true);
    for (const DemoRule& rule : rules) {
        std::vector<uint8_t> r(R::kRowBytes, 0);
        simrow::PutInt(r.data(), R::RoutingLocationUniqueID, id);
        simrow::PutText(r.data(), R::CountryCode, rule.country);
        simrow::PutText(r.data(), R::AreaCode, rule.area);
        simrow::PutText(r.data(), R::ProviderNumber, rule.provider);
        simrow::PutDouble(r.data(), R::Cost, rule.cost);
        set.GetTable(R::kId)->AddRow(r.data());
        set.GetTable(R::kId)->SaveKeys(true);
    }
}

// A row of the table, zeroed, filled by the caller through the catalogue's fields.
template <class Table, class Fill>
void AddTableRow(CDataSet& set, Fill&& fill)
{
    std::vector<uint8_t> row(Table::kRowBytes, 0);
    fill(row.data());
    set.GetTable(Table::kId)->AddRow(row.data());
}

// A row that holds nothing but the number of the node it belongs to.
template <class Table>
void AddNumberRow(CDataSet& set, const std::string& number)
{
    AddTableRow<Table>(set, [&](uint8_t* row) { simrow::PutText(row, Table::Number, number); });
}

bool IsUnitType(uint64_t type)
{
    return type == TYPE_DESKTOP || type == TYPE_KIVO || type == TYPE_KIVO_HD || type == TYPE_CORSA ||
           type == TYPE_ZEPHRA;
}

// The machine of the i-th unit: one network card each, unless units share a machine.
std::string MachineOf(int i)
{
    char mac[24];
    std::snprintf(mac, sizeof mac, "00-AA-00-00-%02X-%02X", (i >> 8) & 0xFF, i & 0xFF);
    return mac;
}

const char* AppNameOf(uint64_t type)
{
    if (type == TYPE_KIVO)
        return "TARN Kivo 5.1 Version";
    if (type == TYPE_KIVO_HD)
        return "TARN Kivo HD";
    return "TARN Desktop";
}

// What a unit of the maker carries besides its node: its TARN row (the software version the
// pages check) and the rows of the pages of its kind, keyed by its number.
void AddUnitRows(CDataSet& set, const std::string& number, uint64_t type)
{
    AddTableRow<tables::TARN>(set, [&](uint8_t* row) {
        simrow::PutText(row, tables::TARN::Number, number);
        simrow::PutInt(row, tables::TARN::RPXVersion, 50000);
        simrow::PutInt(row, tables::TARN::AppVersion, 40000);
        simrow::PutText(row, tables::TARN::AppName, AppNameOf(type));
        simrow::PutInt(row, tables::TARN::UseGateKeeper, 1);
    });
    AddTableRow<tables::DeskTopData>(set, [&](uint8_t* row) {
        simrow::PutText(row, tables::DeskTopData::Number, number);
        simrow::PutInt(row, tables::DeskTopData::UseDataInMultiCastSessions, 1);
        simrow::PutInt(row, tables::DeskTopData::AutoStartData, 1);
    });
    AddNumberRow<tables::RPXDeskTopData>(set, number);
    AddTableRow<tables::DeskTopVideo>(set, [&](uint8_t* row) {
        simrow::PutText(row, tables::DeskTopVideo::Number, number);
        simrow::PutInt(row, tables::DeskTopVideo::AlwaysOnTop, 1);
        simrow::PutInt(row, tables::DeskTopVideo::DisplayMode, 1);
    });
    AddTableRow<tables::RPXDeskTopVideo>(set, [&](uint8_t* row) {
        simrow::PutText(row, tables::RPXDeskTopVideo::Number, number);
        simrow::PutInt(row, tables::RPXDeskTopVideo::H261ForISDN, 1);
    });
}

// Board types of the machines: a PC with the software client only, a group system's board
// (the second hardware group, whose display modes the Video page sets), a Kivo HD's and a
// Corsa's own.
constexpr int kSoftwareBoard = 11, kGroupSystemBoard = 6, kKivoHdBoard = 12, kCorsaBoard = 13;

// The board of the i-th endpoint's machine: every other eight desktops are group systems.
int BoardOf(uint64_t type, int i)
{
    if (type == TYPE_KIVO_HD)
        return kKivoHdBoard;
    if (type == TYPE_CORSA)
        return kCorsaBoard;
    return type == TYPE_DESKTOP && (i / 8) % 2 == 1 ? kGroupSystemBoard : kSoftwareBoard;
}

// The hardware rows of a machine, keyed by its network card.
void AddMachineRows(CDataSet& set, const std::string& mac, const std::string& name, int board)
{
    AddTableRow<tables::RPXHWGeneral>(set, [&](uint8_t* row) {
        simrow::PutText(row, tables::RPXHWGeneral::HWUniqueID, mac);
        simrow::PutInt(row, tables::RPXHWGeneral::BoardType, board);
        simrow::PutText(row, tables::RPXHWGeneral::DNSName, name);
        simrow::PutInt(row, tables::RPXHWGeneral::MultiCastInstalled, 1);
        simrow::PutInt(row, tables::RPXHWGeneral::MainAudioDetected, 1);
        simrow::PutInt(row, tables::RPXHWGeneral::MaxSetupBandwidth, 1472);
        simrow::PutInt(row, tables::RPXHWGeneral::VideoQuantization, 16);
    });
    AddTableRow<tables::TARNHWGeneral>(set, [&](uint8_t* row) {
        simrow::PutText(row, tables::TARNHWGeneral::HWUniqueID, mac);
        simrow::PutText(row, tables::TARNHWGeneral::FileTransferDefaultDir, "C:\\Received Files");
    });
}

// The H.323 identity of a node: its number as its E.164 alias.
void AddAliasRow(CDataSet& set, const std::string& number, int aliasType = 0)
{
    AddTableRow<tables::H323>(set, [&](uint8_t* row) {
        simrow::PutText(row, tables::H323::Number, number);
        simrow::PutText(row, tables::H323::Alias, number);
        simrow::PutInt(row, tables::H323::AliasType, aliasType);
    });
}

// A template's H323 record: no alias of its own, as each node made from it needs its own
// (a number alias is the new node's number); a service of a gateway is named.
void AddTemplateAliasRow(CDataSet& set, const std::string& number, int aliasType = 0)
{
    AddTableRow<tables::H323>(set, [&](uint8_t* row) {
        simrow::PutText(row, tables::H323::Number, number);
        simrow::PutInt(row, tables::H323::AliasType, aliasType);
    });
}

void AddGroupDirRow(CDataSet& set, const std::string& number, int type, int rule = 0)
{
    AddTableRow<tables::HuntingGroupsDir>(set, [&](uint8_t* row) {
        simrow::PutText(row, tables::HuntingGroupsDir::HuntingGroupNumber, number);
        simrow::PutInt(row, tables::HuntingGroupsDir::HuntingGroupType, type);
        simrow::PutInt(row, tables::HuntingGroupsDir::HuntingRule, rule);
    });
}

// A member of a group at its place in the hunting order.
void AddMemberRow(CDataSet& set, const std::string& group, const std::string& member, int order)
{
    AddTableRow<tables::HuntingGroups>(set, [&](uint8_t* row) {
        simrow::PutText(row, tables::HuntingGroups::HuntingGroupNumber, group);
        simrow::PutText(row, tables::HuntingGroups::MemberNumber, member);
        simrow::PutInt(row, tables::HuntingGroups::HGOrder, order);
    });
}

// Edits the node's row, when the demo has that node.
template <class Edit>
void EditNode(CDataSet& set, const std::string& number, Edit&& edit)
{
    CBaseData* nodes = set.GetTable(N::kId);
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
        if (simrow::GetText(nodes->GetRow(r), N::Number) == number)
            edit(nodes->GetRow(r));
}

// Call and bandwidth limits on the first Zephra, Brisa and MCU (bandwidths in bits per
// second), and forwards between endpoints of the demo that nothing else leans on (a
// forward destination is a reference, which changes how deleting it asks): 10024 forwards
// to 10025, 10025 to 10026, and 10026 on busy and on no answer.
void AddDemoLimitsAndForwards(CDataSet& set)
{
    EditNode(set, "10005", [](uint8_t* row) {
        simrow::PutInt(row, N::MaxBandwidth, 1024000);
        simrow::PutInt(row, N::MinBandwidth, 128000);
        simrow::PutInt(row, N::AllowNREPCalls, 1);
    });
    CBaseData* units = set.GetTable(tables::TARN::kId);
    for (uint32_t r = 0; r < units->GetRowCount(); ++r)
        if (simrow::GetText(units->GetRow(r), tables::TARN::Number) == "10005") {
            simrow::PutInt(units->GetRow(r), tables::TARN::DefaultBW, 768000);
            simrow::PutInt(units->GetRow(r), tables::TARN::MaxBandwidthForMC, 512000);
            simrow::PutInt(units->GetRow(r), tables::TARN::MaxBandwidthWhenOffline, 384);
            AddTableRow<tables::RPXDeskTopMultiCast>(set, [](uint8_t* mc) {
                simrow::PutText(mc, tables::RPXDeskTopMultiCast::Number, "10005");
                simrow::PutInt(mc, tables::RPXDeskTopMultiCast::Bandwidth, 384);
            });
        }
    EditNode(set, "10004", [](uint8_t* row) {
        simrow::PutInt(row, N::MaxBandwidth, 768000);
        simrow::PutInt(row, N::MinBandwidth, 128000);
    });
    EditNode(set, "800", [](uint8_t* row) {
        simrow::PutInt(row, N::MaxNumberOfCalls, 20);
        simrow::PutInt(row, N::MaxBandwidth, 2048000);
    });
    EditNode(set, "10024", [](uint8_t* row) {
        simrow::PutText(row, N::FollowOnNumber, "10025");
        simrow::PutInt(row, N::FONEnabled, 1);
    });
    EditNode(set, "10025", [](uint8_t* row) {
        simrow::PutText(row, N::FollowOnNumber, "10026");
        simrow::PutInt(row, N::FONEnabled, 1);
    });
    EditNode(set, "10026", [](uint8_t* row) {
        simrow::PutText(row, N::ForwardOnBusyNumber, "10024");
        simrow::PutInt(row, N::FOBEnabled, 1);
        simrow::PutText(row, N::ForwardOnNoAnswerNumber, "500");
        simrow::PutInt(row, N::FONAEnabled, 1);
        simrow::PutInt(row, N::NoAnswerTimeout, 20);
    });
}

} // namespace

void CSimDatabase::AddNode(const std::string& number, const std::string& description, uint64_t type, int32_t parent,
                           const std::string& address, int32_t* idOut)
{
    CBaseData* nodes = m_tables.GetTable(N::kId);
    std::vector<uint8_t> row(N::kRowBytes, 0);
    const int32_t id = NextUniqueId();
    simrow::PutText(row.data(), N::Number, number);
    simrow::PutText(row.data(), N::Description, description);
    simrow::PutText(row.data(), N::StrIPAddress, address);
    simrow::PutInt(row.data(), N::NodeTypeMask, int64_t(type));
    simrow::PutInt(row.data(), N::UniqueID, id);
    simrow::PutInt(row.data(), N::ParentUniqueID, parent);
    simrow::PutInt(row.data(), N::MaxNumberOfCalls, 1);
    simrow::PutInt(row.data(), N::MaxBandwidth, 768);
    simrow::PutInt(row.data(), N::RPXVersion, 50000);
    simrow::PutText(row.data(), N::BuildNumber, "00300.00001");
    nodes->AddRow(row.data());
    if (idOut)
        *idOut = id;
}

void CSimDatabase::SetAdmin(const std::string& name, const std::string& plainPassword, int level)
{
    using A = tables::Admin;
    SimAdmin existing;
    CBaseData* admins = m_tables.GetTable(A::kId);
    std::vector<uint8_t> row(A::kRowBytes, 0);
    simrow::PutText(row.data(), A::AdminName, name);
    simrow::PutText(row.data(), A::AdminPassword, Scramble(plainPassword));
    simrow::PutInt(row.data(), A::AdminLevel, level);
    if (FindAdmin(name, existing)) {
        std::vector<uint8_t> key(A::kKeyBytes, 0);
        simrow::PutText(key.data(), A::AdminName, existing.name);
        admins->UpdateRow(row.data(), key.data());
    } else {
        admins->AddRow(row.data());
        AddNode(name, name, TYPE_ADMINISTRATOR, 0, "0.0.0.0"); // not logged in from anywhere yet
    }
    ++m_version;
}

void CSimDatabase::BuildDemo(int endpoints)
{
    if (endpoints < 0)
        endpoints = 0;
    CBaseData* nodes = m_tables.GetTable(N::kId);
    nodes->ReserveRowBytes(size_t(endpoints + 64) * N::kRowBytes, size_t(endpoints + 64) * N::kKeyBytes);

    // The system, with settings the system pages show, and the server's computer.
    {
        using S = tables::System;
        std::vector<uint8_t> row(S::kRowBytes, 0);
        simrow::PutInt(row.data(), S::SysHoldTimeOut, 30);
        simrow::PutText(row.data(), S::SysName, "Demo OVX");
        simrow::PutText(row.data(), S::SysBuildNum, "00300.00042");
        simrow::PutText(row.data(), S::SysFirstNumberInNumberingPlan, kFirstNumber);
        simrow::PutInt(row.data(), S::SysOVXStartTime, 1700000000);
        constexpr int64_t kDay = 86400;
        const std::pair<TableField<S, CATALOGUE_INT32>, int64_t> ints[] = {
            {S::SysMaximumTTL, 7},
            {S::SysDelInfoElapsedTime, 7 * kDay},
            {S::SysDelWarningElapsedTime, 14 * kDay},
            {S::SysDelErrorElapsedTime, 30 * kDay},
            {S::SysDelAlarmElapsedTime, 30 * kDay},
            {S::SysOLCAckTimeOut, 10},
            {S::SysMaxBandwidth, 10000000},
            {S::SysPendingMessageTimeToLive, 3600},
            {S::SysCloseChannelTimeout, 5},
            {S::SysTotalBWForNREPs, 2000000},
            {S::SysRegularEPCollectOLCsTime, 4},
            {S::SysSlowEPCollectOLCsTime, 8},
        };
        for (const auto& [field, value] : ints)
            simrow::PutInt(row.data(), field, value);
        const std::pair<TableField<S, CATALOGUE_INT16>, int64_t> shorts[] = {
            {S::SysMaxNumberOfCalls, 200},
            {S::SysPercentOfTotalBandwidth, -1},
            {S::SysPendingMessageTriggerTime, 300},
            {S::SysMaxRecordsInBillingFile, 1000},
            {S::SysIRQPeriod, 60},
            {S::SysNumberOfNREPs, 10},
            {S::SysTimeBeforeP2PAfterAdHoc, 10},
        };
        for (const auto& [field, value] : shorts)
            simrow::PutInt(row.data(), field, value);
        simrow::PutInt(row.data(), S::SysLDAPProxyEnabled, 1);
        simrow::PutInt(row.data(), S::SysAdHocBackToPToP, 1);
        // Open mode for the maker's and other end points and MCUs; other zones searched
        // through the defined neighbours, then multicast, then directory gatekeepers.
        simrow::PutInt(row.data(), S::SysMode, 0x07);
        simrow::PutInt(row.data(), S::SysFirstNGSearchMethod, 2);
        simrow::PutInt(row.data(), S::SysNGKSearchMethodAfterDefinedZones, 1);
        simrow::PutInt(row.data(), S::SysNGKSearchMethodAfterMC, 3);
        simrow::PutInt(row.data(), S::SysNGKTimeoutForLCF, 5);
        simrow::PutInt(row.data(), S::SysSearchForNonConnectedNodeViaNGK, 1);
        simrow::PutInt(row.data(), S::SysAutoReassignIllegalE164Req, 1);
        m_tables.GetTable(S::kId)->AddRow(row.data());

        using H = tables::HardwareInfo;
        std::vector<uint8_t> computer(H::kRowBytes, 0);
        simrow::PutText(computer.data(), H::OperatingSystem, "Linux");
        simrow::PutText(computer.data(), H::ProcessorArchitecture, "x86_64");
        simrow::PutInt(computer.data(), H::TotalMemory, 4096);
        simrow::PutInt(computer.data(), H::AvailableMemory, 1024);
        simrow::PutInt(computer.data(), H::PercentageUsedMemory, 75);
        simrow::PutInt(computer.data(), H::NumberOfCPUs, 4);
        simrow::PutInt(computer.data(), H::ProcessorSpeed, 2400);
        simrow::PutInt(computer.data(), H::ProcessorModel, 85);
        simrow::PutInt(computer.data(), H::ProcessorStepping, 7);
        m_tables.GetTable(H::kId)->AddRow(computer.data());
    }
    SetAdmin("admin", "admin", 3);
    SetAdmin("monitor", "monitor", 1);
    SetAdmin("operator", "operator", 3);

    int32_t gatekeeper = 0, zones[2] = {0, 0};
    AddNode("GK", "Gatekeeper", TYPE_GATEKEEPER, 0, "127.0.0.2", &gatekeeper);
    AddNode("9001", "North Zone", TYPE_ZONE, gatekeeper, "", &zones[0]);
    AddNode("9002", "South Zone", TYPE_ZONE, gatekeeper, "", &zones[1]);

    // Templates: the record a new node of the type starts from.
    // The H.323 End Point template holds where the system is for least-cost routing.
    for (const EndpointKind& kind : kEndpointKinds) {
        AddNode(kind.templateName, "Template", kind.type, 0, "");
        if (kind.type == TYPE_H323_END_POINT) {
            simrow::PutText(nodes->GetRow(nodes->GetRowCount() - 1), N::CountryDialCode, "44");
            simrow::PutText(nodes->GetRow(nodes->GetRowCount() - 1), N::AreaDialCode, "20");
        }
    }

    // Endpoints, spread over the zones, on addresses of the loopback network only.
    m_endpoints.clear();
    m_endpoints.reserve(size_t(endpoints));
    CBaseData* h323 = m_tables.GetTable(tables::H323EndPoint::kId);
    for (int i = 0; i < endpoints; ++i) {
        const EndpointKind& kind = kEndpointKinds[size_t(i) % std::size(kEndpointKinds)];
        const std::string number = std::to_string(10000 + i);
        const std::string address = "127.1." + std::to_string((i / 250) % 250) + "." + std::to_string(i % 250 + 1);
        int32_t id = 0;
        AddNode(number, std::string(kind.label) + " " + std::to_string(i + 1), kind.type, zones[i % 2], address, &id);
        m_endpoints.push_back(id);
        if (IsUnitType(kind.type) && i < kUnitRecordEndpoints) {
            simrow::PutText(nodes->GetRow(nodes->GetRowCount() - 1), N::MACAddress, MachineOf(i));
            AddUnitRows(m_tables, number, kind.type);
            AddMachineRows(m_tables, MachineOf(i), "unit-" + std::to_string(i + 1), BoardOf(kind.type, i));
        }
        if (kind.type != T(0x80))
            AddSimpleRow(m_tables, tables::H323::kId, {{"Number", number}, {"Alias", number}});
        if (kind.type == TYPE_H323_END_POINT) {
            std::vector<uint8_t> row(tables::H323EndPoint::kRowBytes, 0);
            simrow::PutText(row.data(), tables::H323EndPoint::Number, number);
            h323->AddRow(row.data());
        }
    }

    // MCUs with their services, gateways with theirs.
    for (int m = 0; m < 2; ++m) {
        int32_t mcu = 0;
        const std::string number = std::to_string(800 + m);
        AddNode(number, "MCU " + std::to_string(m + 1), TYPE_MCU, zones[m], "127.0.0.2", &mcu);
        for (int s = 0; s < 2; ++s) {
            const std::string service = number + std::to_string(s + 1);
            AddNode(service, (s == 0 ? "Conference " : "Ad-hoc ") + number, TYPE_MCU_SERVICE, mcu, "");
            AddSimpleRow(m_tables, tables::MCUService::kId, {{"Number", service}, {"LayoutSchema", "1x1"}});
        }
    }
    for (int g = 0; g < 2; ++g) {
        int32_t gateway = 0;
        const std::string number = std::to_string(700 + g);
        AddNode(number, "Gateway " + std::to_string(g + 1), TYPE_GATEWAY, zones[g], "127.0.0.2", &gateway);
        AddSimpleRow(m_tables, tables::H323Gateway::kId, {{"Number", number}, {"NumberDelimiter", "#"}});
        // Each gateway stands at one of the routing locations below.
        CBaseData* gateways = m_tables.GetTable(tables::H323Gateway::kId);
        simrow::PutInt(gateways->GetRow(gateways->GetRowCount() - 1), tables::H323Gateway::LocationUniqueId, g + 1);
        for (int s = 0; s < 2; ++s) {
            const std::string service = number + std::to_string(s + 1);
            AddNode(service, "ISDN line " + service, TYPE_GATEWAY_SERVICE, gateway, "");
            AddSimpleRow(m_tables, tables::H323GatewayService::kId, {{"Number", service}});
            // Each gateway's second line carries calls up to 128 Kbps, its first up to 2 Mbps.
            simrow::PutInt(nodes->GetRow(nodes->GetRowCount() - 1), N::MaxBandwidth, s == 0 ? 2048000 : 128000);
        }
    }

    // Least-cost routing: two locations, each with its dialing rules.
    AddRoutingLocation(m_tables, 1, "Head office", "44", "20",
                       {{"44", "20", "", 0.0}, {"44", "*", "1810", 0.05}, {"*", "*", "1810", 0.5}});
    AddRoutingLocation(m_tables, 2, "Branch office", "33", "1", {{"33", "1", "", 0.0}, {"*", "*", "", 0.75}});
    // The prefixes that make a number international (1) or long distance (2).
    for (const auto& [prefix, type] : {std::pair{"00", 1}, {"0", 2}}) {
        using P = tables::RoutingPrefixes;
        AddTableRow<P>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, P::Prefix, prefix);
            simrow::PutInt(row, P::PrefixType, type);
        });
        m_tables.GetTable(P::kId)->SaveKeys(true);
    }
    // The external line: its number goes before every number dialed out through a gateway.
    AddNode("9", "External line", TYPE_EXTERNAL_LINE, 0, "");

    // Groups and their members.
    AddNode("500", "Help desk", TYPE_HUNTING_GROUP, zones[0], "");
    AddNode("600", "Sales", TYPE_ADMIN_GROUP, zones[0], "");
    AddNode("510", "MCU users", TYPE_MCU_PERMISSION_GROUP, zones[1], "");
    AddNode("520", "Branch bandwidth", TYPE_BW_GROUP, zones[1], "");
    AddSimpleRow(m_tables, tables::BWGroup::kId, {{"Number", "520"}});
    for (int i = 0; i < std::min(endpoints, 6); ++i) {
        const std::string member = std::to_string(10000 + i);
        AddMemberRow(m_tables, "500", member, i);
        AddSimpleRow(m_tables, tables::AdministrativeGroups::kId,
                     {{"AdministrativeGroupNumber", "600"}, {"MemberNumber", member}});
    }
    // The ALG proxy relaying the zones' media, marking its packets by IP precedence.
    AddNode("900", "ALG Proxy", TYPE_ALG_PROXY, zones[0], "127.0.0.2");
    {
        using G = tables::GKRelay;
        std::vector<uint8_t> row(G::kRowBytes, 0);
        simrow::PutText(row.data(), G::Number, "900");
        simrow::PutInt(row.data(), G::QoSPriorityType, 0);
        simrow::PutInt(row.data(), G::QoSVideoPriorityVal, 128);
        simrow::PutInt(row.data(), G::QoSAudioPriorityVal, 160);
        simrow::PutInt(row.data(), G::QoSRTCPPriorityVal, 192);
        m_tables.GetTable(G::kId)->AddRow(row.data());
    }
    AddDemoLimitsAndForwards(m_tables);
    AddDemoZephraRows(m_tables);
    AddDemoExtras(endpoints, zones[0], zones[1]);
    AddDeviceSettings(zones[0], zones[1]);
    AddDemoBridges(zones[0], zones[1]);
    AddDemoGroups(endpoints, zones[0], zones[1]);
    AddServiceFunctions();
    AddServerTables();
    AddDemoDesktopNetwork(m_tables);
    AddNodeLists(endpoints);
    AddServiceSelectionDemo(endpoints);
    AddDesktopSystemDemo();
    AddDemoBrisaUnits();
    AddDesktopAudioDemo(zones[1]);
    AddDemoDesktopCalls(m_tables);
    AddDemoZephraSystemRows(m_tables);
    AddDemoBrisaSystem(m_tables);
    ++m_version;
}

// What a console needs beyond the network above to create, group and delete nodes: the
// templates and default numbers of every kind it adds, the groups' directory rows, and a few
// nodes of kinds the network above lacks.
void CSimDatabase::AddDemoExtras(int endpoints, int32_t north, int32_t south)
{
    CBaseData* nodes = m_tables.GetTable(N::kId);
    const auto lastNode = [nodes] { return nodes->GetRow(nodes->GetRowCount() - 1); };

    // The groups' directory: "Help desk" a hunting group, "Sales" an administrative group.
    AddGroupDirRow(m_tables, "500", kHuntingGroupType, kFixedOrderRule);
    AddGroupDirRow(m_tables, "600", kAdministrativeGroupType);

    // The templates of the network above get the records a new node copies with them.
    for (const EndpointKind& kind : kEndpointKinds) {
        if (kind.type == TYPE_MITEL_PHONE) {
            AddNumberRow<tables::MitelPhone>(m_tables, kind.templateName);
            continue;
        }
        AddTemplateAliasRow(m_tables, kind.templateName);
        if (kind.type == TYPE_H323_END_POINT)
            AddNumberRow<tables::H323EndPoint>(m_tables, kind.templateName);
        if (IsUnitType(kind.type)) {
            AddUnitRows(m_tables, kind.templateName, kind.type);
            AddNumberRow<tables::RPXDeskTopUserData>(m_tables, kind.templateName);
        }
    }
    // Templates of the kinds that have none yet, named as the kind.
    const struct {
        uint64_t type;
        const char* name;
        bool alias;
    } templates[] = {
        {TYPE_ADMINISTRATOR, "Administrator", false},
        {TYPE_ZONE, "Zone", false},
        {T(0x10), "Short Dial", false},
        {T(0x40), "Permanent Non-Registered Device", false},
        {TYPE_MCU_SERVICE, "H.323 MCU Service", true},
        {TYPE_HUNTING_GROUP, "Hunting Group", false},
        {TYPE_ADMIN_GROUP, "Administrative Group", false},
        {TYPE_GATEWAY_SERVICE, "H.323 Gateway Service", true},
        {TYPE_MCU, "H.323 MCU", true},
        {TYPE_GATEWAY, "H.323 Gateway", true},
        {T(0, 0x2), "Gateway Service Hunting Group", false},
        {TYPE_MCU_PERMISSION_GROUP, "MCU Service Permission Group", false},
        {T(0, 0x40), "Rurare Meeting Room", false},
        {T(0, 0x80), "Rurare GW", false},
        {T(0, 0x4000), "Ad-Hoc Permission Group", false},
        {TYPE_KIVO_HD, "KivoHD", true},
        {TYPE_BW_GROUP, "BWGroup", false},
    };
    for (const auto& t : templates) {
        AddNode(t.name, "Template", t.type, 0, "");
        if (t.alias)
            AddTemplateAliasRow(m_tables, t.name, t.type == TYPE_GATEWAY_SERVICE ? kH323IdAlias : 0);
    }
    AddNumberRow<tables::MCUService>(m_tables, "H.323 MCU Service");
    AddNumberRow<tables::H323GatewayService>(m_tables, "H.323 Gateway Service");
    AddSimpleRow(m_tables, tables::H323Gateway::kId, {{"Number", "H.323 Gateway"}, {"NumberDelimiter", "#"}});
    AddGroupDirRow(m_tables, "Hunting Group", kHuntingGroupType);
    AddGroupDirRow(m_tables, "Administrative Group", kAdministrativeGroupType);
    AddSimpleRow(m_tables, tables::BWGroup::kId, {{"Number", "BWGroup"}});
    // A new meeting room hunts through a group made from the hunting group template.
    AddSimpleRow(m_tables, tables::RurazoVevudezUdaz::kId,
                 {{"Number", "Rurare Meeting Room"}, {"HuntingGroup", "Hunting Group"}});
    AddUnitRows(m_tables, "KivoHD", TYPE_KIVO_HD);
    AddNumberRow<tables::RPXDeskTopUserData>(m_tables, "KivoHD");

    // Default numbers: a kind that is no party of calls is numbered by its group's prefix.
    const std::pair<const char*, const char*> prefixes[] = {
        {"Administrator", "ADM"},
        {"Mitel Phone", "MP"},
        {"TARN Conference Bridge", "ZRB"},
        {"Administrative Group", "AG"},
        {"H.323 MCU", "MCU"},
        {"H.323 Gateway", "GW"},
        {"Gateway Service Hunting Group", "GSHG"},
        {"LDAPProxy", "LDAP"},
        {"Rurare MCU", "RMCU"},
        {"MCU Service Permission Group", "MPG"},
        {"Rurare GW", "RGW"},
        {"SIP Proxy", "SIPP"},
        {"Ad-Hoc Permission Group", "AHG"},
        {"Vaultis Proxy", "ALG"},
        {"BWGroup", "BW"},
        {"Hunting Group", "HG"},
    };
    for (const auto& [name, prefix] : prefixes)
        AddSimpleRow(m_tables, tables::Groups::kId, {{"Name", name}, {"Number", prefix}});

    // A Kivo HD unit; an H.323 end point outside any zone; a device that never registered.
    AddNode("4001", "Kivo HD 1", TYPE_KIVO_HD, north, "127.0.9.1");
    simrow::PutText(lastNode(), N::MACAddress, "00-AA-00-02-00-01");
    AddAliasRow(m_tables, "4001");
    AddUnitRows(m_tables, "4001", TYPE_KIVO_HD);
    AddMachineRows(m_tables, "00-AA-00-02-00-01", "kivo-hd-1", kKivoHdBoard);
    AddNode("4002", "Visitor End Point", TYPE_H323_END_POINT, 0, "127.0.9.2");
    AddAliasRow(m_tables, "4002");
    AddNumberRow<tables::H323EndPoint>(m_tables, "4002");
    AddNode("4003", "Lobby Device", TYPE_NON_REGISTERED, south, "127.0.9.3");
    // Nodes a console never shows: a device not heard from yet, and the hunting groups that
    // serve meeting rooms.
    AddNode("4008", "Unheard Device", TYPE_NON_REGISTERED, south, "0.0.0.0");
    AddNode("4011", "Hidden MR HG", TYPE_HUNTING_GROUP, 0, "");
    AddNode("4012", "Room hunt", TYPE_HUNTING_GROUP, 0, "");
    AddGroupDirRow(m_tables, "4012", kMeetingRoomGroupType);
    // Two pairs of desks, each pair on one machine.
    const struct {
        const char* number;
        const char* name;
        const char* mac;
        const char* address;
    } shared[] = {{"4004", "Shared Desk A1", "00-AA-00-03-00-01", "127.0.9.4"},
                  {"4005", "Shared Desk A2", "00-AA-00-03-00-01", "127.0.9.5"},
                  {"4006", "Shared Desk C1", "00-AA-00-03-00-02", "127.0.9.6"},
                  {"4007", "Shared Desk C2", "00-AA-00-03-00-02", "127.0.9.7"}};
    for (const auto& desk : shared) {
        AddNode(desk.number, desk.name, TYPE_DESKTOP, south, desk.address);
        simrow::PutText(lastNode(), N::MACAddress, desk.mac);
        AddAliasRow(m_tables, desk.number);
        AddUnitRows(m_tables, desk.number, TYPE_DESKTOP);
    }
    AddMachineRows(m_tables, shared[0].mac, "shared-a", kSoftwareBoard);
    AddMachineRows(m_tables, shared[2].mac, "shared-c", kSoftwareBoard);
    // Built-in groups: the operator's hunting group (renumbered, never deleted) and the
    // default MCU permission group.
    AddNode("4010", "Attendant", TYPE_HUNTING_GROUP, 0, "");
    AddGroupDirRow(m_tables, "4010", kHuntingGroupType);
    AddNode("MPG0", "Def MCU Service Permission Group", TYPE_MCU_PERMISSION_GROUP, 0, "");

    // Two endpoints pinned into the branch's bandwidth group.
    int32_t branch = -1;
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
        if (simrow::GetText(nodes->GetRow(r), N::Number) == "520")
            branch = int32_t(simrow::GetInt(nodes->GetRow(r), N::UniqueID));
    for (int i = 2; i < std::min(endpoints, 4); ++i)
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
            if (simrow::GetText(nodes->GetRow(r), N::Number) == std::to_string(10000 + i)) {
                simrow::PutInt(nodes->GetRow(r), N::BWGroup, branch);
                simrow::PutInt(nodes->GetRow(r), N::StaticallyFixedToBWGroup, 1);
            }
}

void CSimDatabase::AddDeviceSettings(int32_t north, int32_t south)
{
    CBaseData* nodes = m_tables.GetTable(N::kId);
    const auto node = [nodes](const std::string& number) -> uint8_t* {
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
            if (simrow::GetText(nodes->GetRow(r), N::Number) == number)
                return nodes->GetRow(r);
        return nullptr;
    };

    // A streaming server; its accounts' passwords are plain fields of its row, as the
    // server reads them.
    AddNode("950", "Streaming Server", TYPE_STROVIA, north, "127.0.6.1");
    AddTableRow<tables::Strovia>(m_tables, [](uint8_t* row) {
        using S = tables::Strovia;
        simrow::PutText(row, S::Number, "950");
        simrow::PutText(row, S::FTPAddress, "127.0.6.1");
        simrow::PutText(row, S::ReadAccessUserName, "viewer");
        simrow::PutText(row, S::ReadAccessPassword, "view-demo");
        simrow::PutText(row, S::WriteAccessUserName1, "recorder");
        simrow::PutText(row, S::WriteAccessPassword1, "record-demo");
        simrow::PutText(row, S::AdditionalPathData, "streams/live");
        simrow::PutInt(row, S::Port, 8554);
        simrow::PutText(row, S::WebShareDrive, "\\\\streams\\web");
    });

    // Two phones on the north PBX: "Phone 8" gets its video through "Desktop 2" (its
    // bandwidth between two kbps, as a device may report it), "Phone 16" has no video yet.
    const uint8_t* desktop = node("10001");
    const struct {
        const char* number;
        const char* extension;
        const char* mac;
        int32_t pair;
        int32_t bandwidth;
        int32_t delay;
        int32_t apps;
    } phones[] = {
        {"10007", "2007", "00-AA-00-05-00-08", desktop ? int32_t(simrow::GetInt(desktop, N::UniqueID)) : -1, 384500, 40,
         0x08 | 0x02},
        {"10015", "2015", "", -1, 256000, 0, 0x01},
    };
    for (const auto& p : phones) {
        uint8_t* phone = node(p.number);
        if (!phone)
            continue; // a demo with fewer endpoints
        simrow::PutText(phone, N::MACAddress, p.mac);
        AddTableRow<tables::MitelPhone>(m_tables, [&](uint8_t* row) {
            using P = tables::MitelPhone;
            simrow::PutText(row, P::Number, p.number);
            simrow::PutText(row, P::MonitorNumber, p.extension);
            simrow::PutText(row, P::PBXIP, "127.0.5.1");
            simrow::PutInt(row, P::VideoPair, p.pair);
            simrow::PutInt(row, P::Monitor, p.pair != -1);
            simrow::PutInt(row, P::AutoStartVideo, p.pair != -1);
            simrow::PutInt(row, P::RCIBW, p.bandwidth);
            simrow::PutInt(row, P::DelayOffset, p.delay);
            simrow::PutInt(row, P::ApplicationMask, p.apps);
        });
    }

    // The ALG proxies: 900 (one network card, the management server on its LAN side, its
    // signalling ports above 32767), 901 and 902 with two cards; and the template new ones
    // start from.
    AddNode("901", "ALG Proxy 2", TYPE_ALG_PROXY, south, "127.0.0.2");
    AddNode("902", "ALG Proxy 3", TYPE_ALG_PROXY, south, "127.0.0.2");
    AddNode("Vaultis Proxy", "Template", TYPE_ALG_PROXY, 0, "");
    const struct {
        const char* number;
        int32_t nics;
        int32_t position;
        const char* lan;
        const char* wan;
        int32_t startPort;
    } proxies[] = {{"900", 1, 1, "127.0.7.1", "127.0.8.1", 40000},
                   {"901", 2, 0, "127.0.7.2", "127.0.8.2", 20000},
                   {"902", 2, 0, "127.0.7.3", "127.0.8.3", 20000},
                   {"Vaultis Proxy", 1, 1, "", "", 20000}};
    CBaseData* relays = m_tables.GetTable(tables::GKRelay::kId);
    for (const auto& p : proxies) {
        using G = tables::GKRelay;
        uint8_t* row = nullptr;
        for (uint32_t r = 0; r < relays->GetRowCount() && !row; ++r)
            if (simrow::GetText(relays->GetRow(r), G::Number) == p.number)
                row = relays->GetRow(r);
        if (!row) {
            std::vector<uint8_t> fresh(G::kRowBytes, 0);
            simrow::PutText(fresh.data(), G::Number, p.number);
            simrow::PutInt(fresh.data(), G::QoSPriorityType, 2);
            relays->AddRow(fresh.data());
            row = relays->GetRow(relays->GetRowCount() - 1);
        }
        simrow::PutText(row, G::GKAddress, "127.0.0.2");
        simrow::PutInt(row, G::PositionOfOvXInNetwork, p.position);
        simrow::PutText(row, G::IPAddressOfLANProxy, p.lan);
        simrow::PutText(row, G::IPAddressOfWANProxy, p.wan);
        if (*p.lan) {
            simrow::PutText(row, G::MACAddressOfLANProxy, std::string("00-AA-00-07-00-0") + p.number[2]);
            simrow::PutText(row, G::MACAddressOfWANProxy, std::string("00-AA-00-08-00-0") + p.number[2]);
        }
        simrow::PutInt(row, G::TimeoutToDeleteRASMessages, 60);
        simrow::PutInt(row, G::TCPKeepAliveTimeout, 30);
        simrow::PutInt(row, G::UDPKeepAliveTimeout, 30);
        simrow::PutInt(row, G::NATSolutionStartPort, p.startPort);
        simrow::PutInt(row, G::H323PortLowerBoundry, 30000);
        simrow::PutInt(row, G::H323PortUpperBoundry, 31000);
        simrow::PutInt(row, G::AllowCallsBehindNATAndFirewall, 1);
        simrow::PutInt(row, G::NumberOfNICs, p.nics);
    }
    // The proxies run versions that forward multicast streams; 900 forwards its streams to
    // 901, named by the address of 901's WAN side.
    for (const char* number : {"900", "901", "902"})
        if (uint8_t* proxy = node(number))
            simrow::PutInt(proxy, N::AppVersion, std::string(number) == "901" ? 4260000 : 4250000);
    AddTableRow<tables::ALGMulticastDistribution>(m_tables, [](uint8_t* row) {
        simrow::PutText(row, tables::ALGMulticastDistribution::Number, "900");
        simrow::PutText(row, tables::ALGMulticastDistribution::StrIPAddress, "127.0.8.2");
    });
    m_tables.GetTable(tables::ALGMulticastDistribution::kId)->SaveKeys(true);

    // The zones as neighbouring gatekeepers: the North a neighbour reached through the ALG
    // proxy 900, calls both ways and records of calls made to it; the South a child zone
    // taking no calls from this one, records both ways. And a device that never registers,
    // defined for good, reached without a proxy.
    const uint8_t* proxy = node("900");
    const struct {
        const char* number;
        int32_t type, enabled, cdr;
        bool lrq, setup, mcm, dialPrefix;
        const char* location;
        int32_t proxyId;
    } zones[] = {
        {"9001", 1, 0x03, 0x02, true, false, false, true, "North building",
         proxy ? int32_t(simrow::GetInt(proxy, N::UniqueID)) : -1},
        {"9002", 3, 0x01, 0x03, false, true, true, false, "South building", -1},
    };
    for (const auto& z : zones) {
        using Z = tables::NeighboringGatekeepers;
        AddTableRow<Z>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, Z::Number, z.number);
            simrow::PutInt(row, Z::NGKTypeMask, z.type);
            simrow::PutInt(row, Z::EnabledMask, z.enabled);
            simrow::PutInt(row, Z::GenerateCDR, z.cdr);
            simrow::PutInt(row, Z::SendNGKNumberInLRQ, z.lrq);
            simrow::PutInt(row, Z::SendNGKNumberInSetup, z.setup);
            simrow::PutInt(row, Z::IsMCM, z.mcm);
            simrow::PutText(row, Z::Location, z.location);
        });
        AddTableRow<tables::H323>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, tables::H323::Number, z.number);
            simrow::PutInt(row, tables::H323::DialUsingOriginalDialString, z.dialPrefix);
        });
        if (uint8_t* zone = node(z.number))
            simrow::PutInt(zone, N::ALGProxyUniqueID, z.proxyId);
    }
    m_tables.GetTable(tables::NeighboringGatekeepers::kId)->SaveKeys(true);
    m_tables.GetTable(tables::H323::kId)->SaveKeys(true);
    AddNode("4020", "Front Desk Device", T(0x40), south, "127.0.9.20");
    simrow::PutInt(node("4020"), N::ALGProxyUniqueID, -1);
}

void CSimDatabase::AddNodeLists(int endpoints)
{
    const auto has = [endpoints](int i) { return i < endpoints; };
    // Additional aliases of every type: the first H.323 end point's, and the North zone's
    // redundancy addresses beside a name of its own.
    using S = tables::SecondaryAliases;
    const struct {
        const char* number;
        const char* alias;
        int type;
    } aliases[] = {
        {"10000", "4400", 0},
        {"10000", "room-one", 1},
        {"10000", "http://room-one.demo.test", 3},
        {"10000", "room-one@demo.test", 4},
        {"9001", "127.0.0.2", 2},
        {"9001", "127.0.0.3", 2},
        {"9001", "north", 1},
    };
    for (const auto& a : aliases) {
        if (a.number[0] == '1' && !has(0))
            continue;
        AddTableRow<S>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, S::Number, a.number);
            simrow::PutText(row, S::Alias, a.alias);
            simrow::PutInt(row, S::AliasType, a.type);
        });
    }
    m_tables.GetTable(S::kId)->SaveKeys(true);

    // The end point 10000 reads its directory from "Directory" and is listed there and in
    // "Branch directory"; the desktop 10009 reads from "Branch directory" and is listed in
    // the gateway directory.
    using E = tables::LDAPEntries;
    const struct {
        int i;
        int32_t server;
        bool read, write;
        const char* path;
    } entries[] = {
        {0, 1, true, true, "cn=H.323 End Point 1,dc=demo,dc=test"},
        {0, 2, false, true, "cn=H.323 End Point 1,ou=branch,dc=demo,dc=test"},
        {9, 2, true, false, ""},
        {9, 4, false, true, "cn=Desktop 10,ou=gateways,dc=demo,dc=test"},
    };
    for (const auto& e : entries) {
        if (!has(e.i))
            continue;
        AddTableRow<E>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, E::Number, std::to_string(10000 + e.i));
            simrow::PutInt(row, E::LDAPServerID, e.server);
            simrow::PutInt(row, E::ServerRead, e.read);
            simrow::PutInt(row, E::ServerWrite, e.write);
            simrow::PutText(row, E::LDAPServerDirPath, e.path);
        });
    }
    m_tables.GetTable(E::kId)->SaveKeys(true);

    // Who may pick up whose calls: the end points 10008 and 10016 and the desktop 10009
    // those of 10000; 10000 those of 10008.
    using P = tables::PickupGroups;
    const std::pair<int, int> pickups[] = {{0, 8}, {0, 16}, {0, 9}, {8, 0}};
    for (const auto& [owner, member] : pickups) {
        if (!has(owner) || !has(member))
            continue;
        AddTableRow<P>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, P::OwnerNumber, std::to_string(10000 + owner));
            simrow::PutText(row, P::MemberNumber, std::to_string(10000 + member));
        });
    }
    m_tables.GetTable(P::kId)->SaveKeys(true);

    // The users of two desktop units, whom lists show by their names.
    using U = tables::RPXDeskTopUserData;
    const struct {
        int i;
        const char* first;
        const char* last;
    } users[] = {{17, "Dana", "Reyes"}, {33, "Kim", "Ortega"}};
    for (const auto& u : users) {
        if (!has(u.i))
            continue;
        AddTableRow<U>(m_tables, [&](uint8_t* row) {
            simrow::PutText(row, U::Number, std::to_string(10000 + u.i));
            simrow::PutText(row, U::FirstName, u.first);
            simrow::PutText(row, U::LastName, u.last);
            simrow::PutText(row, U::Email, std::string(u.first) + "@demo.test");
        });
    }
    m_tables.GetTable(U::kId)->SaveKeys(true);
}

// A few rows of the server tables the console shows in its table windows.
void CSimDatabase::AddServerTables()
{
    {
        // The products with web pages of their own, so that a device's web management can
        // be opened: any vendor, product and version of the type.
        using R = tables::H323Registration;
        const struct {
            uint64_t type;
            const char* name;
            const char* offset;
        } products[] = {{TYPE_DESKTOP, "Desktop", "status"},
                        {TYPE_KIVO, "Kivo", ":8080/setup"},
                        {TYPE_CORSA, "Corsa", "config/index.html"},
                        {TYPE_GATEWAY, "Gateway", ":8443/admin"},
                        {TYPE_MCU, "MCU", ""}};
        int16_t index = 1;
        for (const auto& p : products) {
            std::vector<uint8_t> row(R::kRowBytes, 0);
            simrow::PutInt(row.data(), R::ProductIndex, index++);
            for (const auto& field : {R::VendorID, R::ProductID, R::VersionID})
                simrow::PutText(row.data(), field, "Ignore");
            simrow::PutText(row.data(), R::ProductName, p.name);
            simrow::PutText(row.data(), R::Offset, p.offset);
            simrow::PutInt(row.data(), R::SupportsWebManagment, 1);
            simrow::PutInt(row.data(), R::NodeTypeMask, int64_t(p.type));
            m_tables.GetTable(R::kId)->AddRow(row.data());
        }
    }
    {
        using L = tables::LDAPServers;
        const struct {
            int32_t id, type;
            const char* name;
            const char* host;
            int32_t port;
        } servers[] = {{1, 1, "Directory", "127.0.0.2", 389},
                       {2, 2, "Branch directory", "127.0.0.3", 3268},
                       {3, 0, "Built-in", "", 0},
                       {4, 10, "Gateway directory", "127.0.0.4", 389}};
        for (const auto& s : servers) {
            std::vector<uint8_t> row(L::kRowBytes, 0);
            simrow::PutInt(row.data(), L::ServerID, s.id);
            simrow::PutInt(row.data(), L::ServerType, s.type);
            simrow::PutText(row.data(), L::ServerName, s.name);
            simrow::PutText(row.data(), L::Host, s.host);
            simrow::PutInt(row.data(), L::Port, s.port);
            simrow::PutText(row.data(), L::DefaultBaseDN, "dc=demo,dc=test");
            simrow::PutInt(row.data(), L::RefreshConnectionTime, 60);
            m_tables.GetTable(L::kId)->AddRow(row.data());
        }
    }
    {
        using S = tables::LoginStatus;
        const struct {
            uint64_t type;
            const char* name;
            const char* mac;
            const char* address;
            int32_t status;
        } requests[] = {{TYPE_H323_END_POINT, "room-1", "00-11-22-33-44-01", "127.0.3.1", 2},
                        {T(0x200), "desk-2", "00-11-22-33-44-02", "127.0.3.2", 1},
                        {T(0x1000), "kivo-3", "00-11-22-33-44-03", "127.0.3.3", 4},
                        {T(0x200), "desk-4", "00-11-22-33-44-04", "127.0.3.4", 2}};
        for (const auto& r : requests) {
            std::vector<uint8_t> row(S::kRowBytes, 0);
            simrow::PutInt(row.data(), S::NodeTypeMask, int64_t(r.type));
            simrow::PutText(row.data(), S::LoginName, r.name);
            simrow::PutText(row.data(), S::StrMACAddress, r.mac);
            simrow::PutText(row.data(), S::StrIPAddress, r.address);
            // Their aliases are names, so H.323 ids: an E.164 alias is a number.
            simrow::PutText(row.data(), S::H323EndPointAlias, r.name);
            simrow::PutInt(row.data(), S::H323AliasType, kH323IdAlias);
            simrow::PutInt(row.data(), S::Status, r.status);
            m_tables.GetTable(S::kId)->AddRow(row.data());
        }
    }
    {
        using B = tables::BastiaServers;
        for (int i = 0; i < 2; ++i) {
            std::vector<uint8_t> row(B::kRowBytes, 0);
            simrow::PutText(row.data(), B::IP, "127.0.4." + std::to_string(i + 1));
            simrow::PutInt(row.data(), B::Port, 443 + i);
            simrow::PutText(row.data(), B::URL, "https://127.0.4." + std::to_string(i + 1) + "/");
            simrow::PutText(row.data(), B::Description, i == 0 ? "Main traversal" : "Backup traversal");
            m_tables.GetTable(B::kId)->AddRow(row.data());
        }
    }
    {
        using P = tables::MitelPBX;
        for (int i = 0; i < 2; ++i) {
            std::vector<uint8_t> row(P::kRowBytes, 0);
            simrow::PutText(row.data(), P::IPAddress, "127.0.5." + std::to_string(i + 1));
            simrow::PutText(row.data(), P::Name, i == 0 ? "PBX North" : "PBX South");
            simrow::PutInt(row.data(), P::Active, 1);
            simrow::PutInt(row.data(), P::OpenRetry, 30);
            simrow::PutInt(row.data(), P::Port, 3998);
            m_tables.GetTable(P::kId)->AddRow(row.data());
        }
    }
}

void CSimDatabase::AddSoftwareUpdateDemo()
{
    using V = tables::ApplicationVersions;
    using U = tables::AppUpgrade;
    const struct {
        int32_t id;
        uint64_t type;
        int32_t app;
        const char* build;
        const char* name;
        const char* description;
        const char* installFile;
        bool ftp;
    } versions[] = {
        {1, TYPE_KIVO, 40100, "00401.00007", "TARN Kivo", "Kivo 4.1 network update", "\\\\files\\updates\\kivo41.exe",
         false},
        {2, TYPE_CORSA, 40200, "00402.00003", "TARN Corsa", "Corsa 4.2 FTP update", "updates\\corsa42.exe", true},
    };
    for (const auto& v : versions) {
        std::vector<uint8_t> row(V::kRowBytes, 0);
        simrow::PutInt(row.data(), V::VersionID, v.id);
        simrow::PutInt(row.data(), V::RPXVer, 50000);
        simrow::PutInt(row.data(), V::AppVer, v.app);
        simrow::PutText(row.data(), V::BuildNumber, v.build);
        simrow::PutInt(row.data(), V::AppID, int64_t(v.type));
        simrow::PutText(row.data(), V::AppName, v.name);
        simrow::PutText(row.data(), V::Description, v.description);
        simrow::PutInt(row.data(), V::Updatable, 1);
        simrow::PutText(row.data(), V::InstallFile, v.installFile);
        simrow::PutInt(row.data(), V::IsFTP, v.ftp);
        if (v.ftp) {
            simrow::PutText(row.data(), V::AdminFTPAddress, "127.0.0.2");
            simrow::PutText(row.data(), V::AdminFTPName, "upload");
            simrow::PutText(row.data(), V::AdminFTPPassword, Scramble("upload"));
        }
        m_tables.GetTable(V::kId)->AddRow(row.data());
    }
    // Kivo 3 runs the version it must run.
    const struct {
        const char* number;
        int32_t required;
        int32_t current;
    } upgrades[] = {{"10002", 1, 1}, {"10003", 0, 0}, {"admin", 0, 0}, {"monitor", 0, 0},
                    {"Kivo", 1, 0},  {"Corsa", 2, 0}, {"Administrator", 0, 0}};
    const CBaseData* nodes = m_tables.GetTable(N::kId);
    for (const auto& u : upgrades) {
        bool exists = false;
        for (uint32_t r = 0; r < nodes->GetRowCount() && !exists; ++r)
            exists = simrow::GetText(nodes->GetRow(r), N::Number) == u.number;
        if (!exists)
            continue; // a demo with fewer endpoints
        std::vector<uint8_t> row(U::kRowBytes, 0);
        simrow::PutText(row.data(), U::Number, u.number);
        simrow::PutText(row.data(), U::Params, "/S");
        simrow::PutInt(row.data(), U::UpdateMode, 1);
        simrow::PutInt(row.data(), U::RequiredVersionID, u.required);
        simrow::PutInt(row.data(), U::CurrentVersionID, u.current);
        m_tables.GetTable(U::kId)->AddRow(row.data());
    }
}

// The system's service functions (kept as groups, so the tree stays as it is) and the
// number manipulation rules: the rule table the console edits (-1), a second one, and a
// group using it.
void CSimDatabase::AddServiceFunctions()
{
    const char* functions[] = {
        "Gateway Service",           "Audio Gateway Service", "Pickup",
        "Specific Pickup",           "TUI Busy Forward",      "TUI No Answer Forward",
        "TUI Unconditional Forward", "Ad-Hoc Conference",     "Transfer",
    };
    // "Gateway Service" is also the name of a node kind, whose group would give new gateway
    // services their default numbers: the demo leaves that function out.
    for (size_t i = 1; i < std::size(functions); ++i)
        AddSimpleRow(m_tables, tables::Groups::kId, {{"Name", functions[i]}, {"Number", "#4" + std::to_string(i + 1)}});

    using T = tables::NumberManipulationTable;
    using R = tables::NumberManipulationRules;
    const std::pair<int, const char*> ruleTables[] = {{-1, "Outgoing calls"}, {5, "Branch office"}};
    for (const auto& [number, name] : ruleTables) {
        std::vector<uint8_t> row(T::kRowBytes, 0);
        simrow::PutInt(row.data(), T::RuleTable, number);
        simrow::PutText(row.data(), T::Description, name);
        m_tables.GetTable(T::kId)->AddRow(row.data());
    }
    const struct {
        int table, index;
        const char* regex;
        const char* replace;
    } rules[] = {
        {-1, 0, "^00", "+"},
        {-1, 1, "^0([1-9])", "+33$1"},
        {5, 0, "^([0-9]{4})$", "7$1"},
    };
    for (const auto& r : rules) {
        std::vector<uint8_t> row(R::kRowBytes, 0);
        simrow::PutInt(row.data(), R::RuleTable, r.table);
        simrow::PutInt(row.data(), R::RuleIndex, r.index);
        simrow::PutText(row.data(), R::RegexFunc, r.regex);
        simrow::PutText(row.data(), R::ReplaceString, r.replace);
        m_tables.GetTable(R::kId)->AddRow(row.data());
    }
    using Grp = tables::NumberManipulationGroups;
    std::vector<uint8_t> group(Grp::kRowBytes, 0);
    simrow::PutInt(group.data(), Grp::GroupNumber, 1);
    simrow::PutText(group.data(), Grp::Description, "Head office");
    m_tables.GetTable(Grp::kId)->AddRow(group.data());
    using M = tables::NumberManipulationMembers;
    std::vector<uint8_t> member(M::kRowBytes, 0);
    simrow::PutInt(member.data(), M::GroupNumber, 1);
    simrow::PutInt(member.data(), M::RuleTable, -1);
    m_tables.GetTable(M::kId)->AddRow(member.data());
}

// Groups of every kind whose members the console edits, each with its directory row: a
// second hunting group hunting in another order, a gateway-service hunting group, MCU and
// ad-hoc permission groups, a Rurare MCU with its services, its hunting group and a
// meeting room hunting through the room group; the branch's bandwidth group gets its
// limits and two networks.
void CSimDatabase::AddDemoGroups(int endpoints, int32_t north, int32_t south)
{
    AddNode("501", "Night line", TYPE_HUNTING_GROUP, north, "");
    AddGroupDirRow(m_tables, "501", kHuntingGroupType, kCircularRule);
    int order = 0;
    for (int i : {6, 8})
        if (i < endpoints)
            AddMemberRow(m_tables, "501", std::to_string(10000 + i), order++);

    AddNode("530", "Outside lines", TYPE_GW_SERVICE_HUNTING_GROUP, south, "");
    AddGroupDirRow(m_tables, "530", kHuntingGroupType);
    AddMemberRow(m_tables, "530", "7001", 0);
    AddMemberRow(m_tables, "530", "7011", 1);

    AddGroupDirRow(m_tables, "510", kHuntingGroupType);
    AddMemberRow(m_tables, "510", "8001", 0);

    // The MCUs' second services take ad-hoc conferences.
    CBaseData* services = m_tables.GetTable(tables::MCUService::kId);
    for (uint32_t r = 0; r < services->GetRowCount(); ++r) {
        const std::string number = simrow::GetText(services->GetRow(r), tables::MCUService::Number);
        if (number == "8002" || number == "8012")
            simrow::PutInt(services->GetRow(r), tables::MCUService::IsAdHoc, 1);
    }
    AddNode("511", "Ad-hoc users", TYPE_ADHOC_PERMISSION_GROUP, south, "");
    AddGroupDirRow(m_tables, "511", kAdHocGroupType);
    AddMemberRow(m_tables, "511", "8002", 0);

    int32_t rurare = 0;
    AddNode("850", "Rurare MCU", TYPE_RURARE_MCU, south, "127.0.9.50", &rurare);
    for (const char* service : {"8501", "8502"}) {
        AddNode(service, std::string("Rurare service ") + service, TYPE_MCU_SERVICE, rurare, "127.0.9.50");
        AddAliasRow(m_tables, service);
        AddSimpleRow(m_tables, tables::MCUService::kId, {{"Number", service}, {"LayoutSchema", "1x1"}});
    }
    AddNode("540", "Rurare hunt", TYPE_RURARE_HUNTING_GROUP, south, "");
    AddGroupDirRow(m_tables, "540", kHuntingGroupType);
    AddMemberRow(m_tables, "540", "8501", 0);
    AddMemberRow(m_tables, "540", "8502", 1);
    // The meeting room hunts through the room group that no console shows.
    AddNode("550", "Board room", TYPE_RURARE_MEETING_ROOM, south, "");
    AddSimpleRow(m_tables, tables::RurazoVevudezUdaz::kId, {{"Number", "550"}, {"HuntingGroup", "4012"}});
    AddMemberRow(m_tables, "4012", "540", 0);
    for (const auto& [type, name] :
         {std::pair{TYPE_RURARE_MCU, "Rurare MCU"}, std::pair{TYPE_RURARE_HUNTING_GROUP, "Rurare MCU Hunting Group"}})
        AddNode(name, "Template", type, 0, "");
    AddGroupDirRow(m_tables, "Rurare MCU Hunting Group", kHuntingGroupType);
    // Two Rurare gateways, each reaching its calls through its own Rurare hunting group; a
    // new gateway starts without one.
    AddNode("541", "Rurare overflow", TYPE_RURARE_HUNTING_GROUP, south, "");
    AddGroupDirRow(m_tables, "541", kHuntingGroupType);
    AddMemberRow(m_tables, "541", "8502", 0);
    for (const auto& [number, name, address, group] :
         {std::tuple{"860", "Rurare gateway", "127.0.9.60", "540"},
          std::tuple{"861", "Rurare gateway 2", "127.0.9.62", "541"}}) {
        AddNode(number, name, TYPE_RURARE_GATEWAY, south, address);
        AddSimpleRow(m_tables, tables::AccordGW::kId, {{"Number", number}, {"AccordHG", group}});
    }
    AddSimpleRow(m_tables, tables::AccordGW::kId, {{"Number", "Rurare GW"}, {"AccordHG", ""}});

    // An MCU service that stands alone, without a device.
    AddNode("8901", "Standalone conference", TYPE_MCU_SERVICE, 0, "");
    AddSimpleRow(m_tables, tables::MCUService::kId, {{"Number", "8901"}, {"LayoutSchema", "1x1"}});

    CBaseData* limits = m_tables.GetTable(tables::BWGroup::kId);
    for (uint32_t r = 0; r < limits->GetRowCount(); ++r)
        if (simrow::GetText(limits->GetRow(r), tables::BWGroup::Number) == "520") {
            simrow::PutInt(limits->GetRow(r), tables::BWGroup::InternalBWLimit, 4096);
            simrow::PutInt(limits->GetRow(r), tables::BWGroup::ExternalBWLimit, 2048);
            simrow::PutInt(limits->GetRow(r), tables::BWGroup::InternalMaxPerCallBWLimit, 768);
            simrow::PutInt(limits->GetRow(r), tables::BWGroup::ExternalMaxPerCallBWLimit, 384);
        }
    for (const auto& [mask, address] : {std::pair{"255.255.255.0", "192.168.10.0"}, {"255.255.0.0", "10.20.0.0"}})
        AddSimpleRow(m_tables, tables::BWGroupMasks::kId,
                     {{"Number", "520"}, {"Mask", mask}, {"strIPAddress", address}});
}

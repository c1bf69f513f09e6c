// The demo's service selection and H.323 details: how endpoints search gateway services
// (one endpoint has no rules), the ad-hoc MCU services and the permission groups that hold
// them, a service dedicated to an endpoint, the devices' H.323 records and flags, a
// permanent non-registered device, and when nodes last logged on and off.
#include "kernel/tables/NodeKind.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"

#include <string>

namespace {

using N = tables::NodeBase;
using R = tables::GateWayServiceListRules;
using H = tables::H323;
using D = tables::H323PhysicalDevice;
using M = tables::MCUService;

constexpr uint64_t TYPE_PERMANENT_NRD = MakeMask(0x40, 0);
constexpr uint64_t TYPE_GW_SERVICE_GROUP = MakeMask(0, 0x2);
constexpr uint64_t TYPE_ADHOC_GROUP = MakeMask(0, 0x4000);
constexpr int kAdHocGroupType = 8;
// The endpoint the demo leaves without gateway search rules.
constexpr const char* kNoRules = "10016";
constexpr int kRuledEndpoints = 24;

struct RuleRow {
    const char* number;
    int rule;       // 4 exact, 0 higher, 1 lower, 2 higher then lower, 3 lower then higher
    int more, less; // Kbps, -1: no limit
};
constexpr RuleRow kRules[] = {
    {"10000", 2, 128, -1},
    {"10001", 4, -1, -1},
    {"10002", 0, 256, -1},
    {"10003", 1, -1, 64},
};

struct ServiceRow {
    const char* number;
    bool adHoc, exclusive;
    const char* schema; // "1" voice-activated switching, "0" continuous presence; null: as it is
    int bandwidth;      // Kbps
};
constexpr ServiceRow kServices[] = {
    {"8001", false, false, nullptr, 384},
    {"8002", true, true, "0", 768},
    {"8011", true, false, "0", 512},
    {"8012", true, false, "1", 384},
};

template <class Table, class Fill>
void AddRow(CDataSet& set, Fill&& fill)
{
    std::vector<uint8_t> row(Table::kRowBytes, 0);
    fill(row.data());
    set.GetTable(Table::kId)->AddRow(row.data());
    set.GetTable(Table::kId)->SaveKeys(true);
}

template <class Table, class Edit>
void EditRow(CDataSet& set, const std::string& key, Edit&& edit)
{
    CBaseData* t = set.GetTable(Table::kId);
    for (uint32_t r = 0; r < t->GetRowCount(); ++r)
        if (simrow::GetText(t->GetRow(r), Table::Number) == key)
            edit(t->GetRow(r));
}

} // namespace

void CSimDatabase::AddServiceSelectionDemo(int endpoints)
{
    CDataSet& set = m_tables;
    // Gateway search rules of the first endpoints, all but one.
    for (int i = 0; i < std::min(endpoints, kRuledEndpoints); ++i) {
        const std::string number = std::to_string(10000 + i);
        if (number == kNoRules || i % 8 == 7) // phones dial no gateways
            continue;
        RuleRow rule{nullptr, 4, -1, -1};
        for (const RuleRow& r : kRules)
            if (number == r.number)
                rule = r;
        AddRow<R>(set, [&](uint8_t* row) {
            simrow::PutText(row, R::Number, number);
            simrow::PutInt(row, R::BWSearchRule, rule.rule);
            simrow::PutInt(row, R::LowerBWSearchOrder, 1);
            simrow::PutInt(row, R::HigherBWDeltaLimit, rule.more);
            simrow::PutInt(row, R::LowerBWDeltaLimit, rule.less);
        });
    }

    // The groups: a gateway service group and the default ad-hoc group; the operator's one is 511.
    // They and the device below stand in the South zone, which the tree shows folded, so
    // that the rows above them stay where a person finds them.
    int32_t south = 0;
    EditRow<N>(set, "9002", [&](uint8_t* row) { south = int32_t(simrow::GetInt(row, N::UniqueID)); });
    AddNode("GSHG1", "ISDN lines", TYPE_GW_SERVICE_GROUP, south, "");
    AddNode("AHG0", "Def Ad-Hoc Permission Group", TYPE_ADHOC_GROUP, south, "");
    AddRow<tables::HuntingGroupsDir>(set, [&](uint8_t* row) {
        simrow::PutText(row, tables::HuntingGroupsDir::HuntingGroupNumber, "AHG0");
        simrow::PutInt(row, tables::HuntingGroupsDir::HuntingGroupType, kAdHocGroupType);
    });
    // The operator's ad-hoc group is the demo's "Ad-hoc users" (511).
    for (auto [group, member] : {std::pair{"AHG0", "8002"}, {"511", "8012"}})
        AddRow<tables::HuntingGroups>(set, [&](uint8_t* row) {
            simrow::PutText(row, tables::HuntingGroups::HuntingGroupNumber, group);
            simrow::PutText(row, tables::HuntingGroups::MemberNumber, member);
        });
    EditRow<N>(set, "10000", [](uint8_t* row) {
        simrow::PutText(row, N::FXOHuntingGroup, "Def Video GW Service HG");
        simrow::PutText(row, N::MCUPermissionGroup, "510");
        simrow::PutText(row, N::ADHOCPermissionGroup, "511");
        simrow::PutText(row, N::NodeLocation, "Second floor");
        simrow::PutInt(row, N::LastConnectTime, 1700003600);
        simrow::PutInt(row, N::LastDisconnectTime, 1700000000);
    });

    // The MCU services: one for scheduled conferences, three ad-hoc ones; 8012 serves 10008 alone.
    for (const ServiceRow& s : kServices)
        EditRow<M>(set, s.number, [&](uint8_t* row) {
            simrow::PutInt(row, M::IsAdHoc, s.adHoc);
            simrow::PutInt(row, M::AllowUseOfAdHocConference, !s.exclusive);
            if (s.schema)
                simrow::PutText(row, M::LayoutSchema, s.schema);
            simrow::PutInt(row, M::VideoBW, s.bandwidth);
        });
    AddRow<tables::DedicatedMCUServiceGroups>(set, [](uint8_t* row) {
        simrow::PutText(row, tables::DedicatedMCUServiceGroups::OwnerNumber, "10008");
        simrow::PutText(row, tables::DedicatedMCUServiceGroups::MemberNumber, "8012");
    });

    // Gateways and MCUs: their devices' records, their services on their addresses, and
    // the H.323 records of both.
    for (const char* device : {"700", "701", "800", "801"}) {
        const bool gateway = device[0] == '7';
        AddRow<D>(set, [&](uint8_t* row) {
            simrow::PutText(row, D::Number, device);
            simrow::PutInt(row, D::DialAlias, std::string(device) == "700");
            simrow::PutText(row, D::AutomaticallyAddServicesToGroup, gateway ? "GSHG1" : "510");
        });
        for (const std::string& number : {std::string(device), device + std::string("1"), device + std::string("2")}) {
            EditRow<N>(set, number, [](uint8_t* row) { simrow::PutText(row, N::StrIPAddress, "127.0.0.2"); });
            AddRow<H>(set, [&](uint8_t* row) {
                simrow::PutText(row, H::Number, number);
                simrow::PutText(row, H::Alias, number);
                simrow::PutInt(row, H::SupportsH450Diversion, 1);
                simrow::PutInt(row, H::H225ProtocolVersion, 2);
            });
        }
    }

    // What the first H.323 end point reported of itself.
    EditRow<H>(set, "10000", [](uint8_t* row) {
        simrow::PutText(row, H::VendorID, "Demo Vendor");
        simrow::PutText(row, H::ProductID, "Demo End Point");
        simrow::PutText(row, H::VersionID, "4.2");
        simrow::PutInt(row, H::H225ProtocolVersion, 4);
        simrow::PutInt(row, H::SupportsOVXTransferMode, 1);
        simrow::PutInt(row, H::SupportsIRQ, 1);
    });
    // A codec that never registers: its product is typed in.
    AddNode("4013", "Studio Codec", TYPE_PERMANENT_NRD, south, "127.0.9.13");
    AddRow<H>(set, [](uint8_t* row) {
        simrow::PutText(row, H::Number, "4013");
        simrow::PutText(row, H::Alias, "4013");
        simrow::PutText(row, H::VendorID, "Studio Vendor");
        simrow::PutText(row, H::ProductID, "Room Codec");
        simrow::PutText(row, H::VersionID, "1.0");
        simrow::PutInt(row, H::H225ProtocolVersion, 2);
    });
    AddRow<R>(set, [](uint8_t* row) {
        simrow::PutText(row, R::Number, "4013");
        simrow::PutInt(row, R::BWSearchRule, 4);
        simrow::PutInt(row, R::HigherBWDeltaLimit, -1);
        simrow::PutInt(row, R::LowerBWDeltaLimit, -1);
    });
    // The visitor outside any zone logged on once and is still on.
    EditRow<N>(set, "4002", [](uint8_t* row) { simrow::PutInt(row, N::LastConnectTime, 1700007200); });
}

/*
 * Decides which nodes five kinds of group page offer as members and which texts each row shows;
 * the base class does the listing, ordering and writing. Each GetCandidates runs a type test over
 * node rows through Collect and returns key strings with the Number first, in step with
 * GetColumnTitles. The rows may come from a message, while parents and related records are looked
 * up in the kernel data. TakesAddedNodes tells whether a received message brings nodes that
 * concern the page. The meeting room page also keeps a map of rooms and groups, which AddGroup has
 * to fill before the two can be translated.
 */
#include "pages/node/WorkGroupPages.h"

#include "document/DocHint.h"
#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

#include <algorithm>
#include <cstdio>

namespace {

using N = tables::NodeBase;
using Dir = tables::HuntingGroupsDir;
using Ids = WorkGroupPageIds;

// Kernel types (NodeTypeMask).
constexpr uint64_t kMcuService = MakeMask(0x100, 0);
constexpr uint64_t kGatewayService = MakeMask(0x20000000, 0);
constexpr uint64_t kRurareMcu = MakeMask(0, 0x8);
constexpr uint64_t kRurareHuntingGroup = MakeMask(0, 0x20);
constexpr uint64_t kZrbService = MakeMask(0, 0x8000);
// What a hunting group may hold: short dials, permanent non-registered devices, MCU
// services, the desktop models, Zephra, H.323 end points and gateway services; Brisa,
// meeting rooms, SIP user agents, bridge services and Kivo HD.
constexpr uint64_t kHuntingMembers = MakeMask(0x21013750, 0x88841);
// What a permission group may hold: MCU services, meeting rooms, bridge services.
constexpr uint64_t kPermissionMembers = MakeMask(0x100, 0x8040);

// The second value is the one bound to HuntingRule. The base page uses 4 (kRuleMixed) for
// differing rules, so a further rule must not take that number.
constexpr binding::ComboItem kRules[] = {
    {IDS_RULE_LEAST_RECENTLY_CALLED, 0},
    {IDS_RULE_CIRCULAR_ORDER, 1},
    {IDS_RULE_FIXED_ORDER, 2},
    {IDS_RULE_SIMULTANEOUS, 3},
};
// A changed rule raises the same T_MEMBERS flag as a changed member list. The table has static
// storage because the page receives it as a span, which does not own its elements.
const binding::Binding kRuleBindings[] = {
    binding::Combo(Ids::IDC_RULE, Dir::HuntingRule).Items(kRules).Touched(CBaseWorkGroupPage::T_MEMBERS),
};

// After the description, the titles follow the order of the key strings: keys[0] is the Number,
// keys[1] the further text.
constexpr uint32_t kNumberColumns[] = {IDS_MEMBER_DESCRIPTION, IDS_MEMBER_NUMBER};
constexpr uint32_t kBandwidthColumns[] = {IDS_MEMBER_DESCRIPTION, IDS_MEMBER_NUMBER, IDS_MEMBER_BANDWIDTH};
constexpr uint32_t kMcuColumns[] = {IDS_MEMBER_DESCRIPTION, IDS_MEMBER_NUMBER, IDS_MEMBER_IN_MCU};
// No Number title here: its page sets numberColumn to false, yet its keys still begin with the
// Number, which identifies the item.
constexpr uint32_t kRurareColumns[] = {IDS_MEMBER_DESCRIPTION, IDS_MEMBER_IN_MCU};

uint64_t TypeOf(const CBaseData* nodes, const uint8_t* row)
{
    return uint64_t(RecordField(nodes, N::NodeTypeMask).Get(row));
}

// The node's parent is exactly of that type.
bool ParentIs(CKernelData* server, const uint8_t* row, uint64_t type)
{
    // No server or no parent counts as "not of that type". The hunting group page therefore keeps
    // an MCU service whose parent can't be found, while the Rurare pages leave it out.
    const uint8_t* parent = server ? server->GetParentNode(row) : nullptr;
    return parent && TypeOf(server->GetTable(N::kId), parent) == type;
}

// Each row that passes the test gives its key strings.
template <class Test, class Keys>
BOOL Collect(const CBaseData* nodes, std::vector<std::vector<std::string>>& out, Test&& test, Keys&& keys)
{
    // FALSE means only that there is no table. An empty table, or one where no row passes, still
    // gives TRUE. Rows are appended, so what the caller already has in out stays.
    if (!nodes)
        return FALSE;
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
        if (test(nodes->GetRow(r)))
            out.push_back(keys(nodes->GetRow(r)));
    return TRUE;
}

std::vector<std::string> NumberOnly(const CBaseData* nodes, const uint8_t* row)
{
    // The Number has to be the first key, as WGPItemData::Number() reads keys.front().
    return {RecordField(nodes, N::Number).Get(row)};
}

std::vector<std::string> NumberAndAddress(const CBaseData* nodes, const uint8_t* row)
{
    return {RecordField(nodes, N::Number).Get(row), RecordField(nodes, N::StrIPAddress).Get(row)};
}

bool HasAddedNodes(const CDataSet& received, uint64_t exactType = 0)
{
    // Only an add message counts; updates and deletions give false. With exactType 0 one row of
    // whatever type is enough, otherwise a row's whole mask must equal it, so a node carrying
    // further type bits does not match.
    const CBaseData* nodes = received.GetTable(N::kId);
    if (!nodes || received.GetAction() != DB_ADDNEW)
        return false;
    if (!exactType)
        return nodes->GetRowCount() > 0;
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
        if (TypeOf(nodes, nodes->GetRow(r)) == exactType)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- hunting group

const PageClass CWorkGroupPage::kClass = MakePageClass<CWorkGroupPage>("CWorkGroupPage");
// Registers the page during static initialization. It must stay below kClass, because objects in
// one source file are initialized in the order of their definitions.
const PageRegistration registeredWorkGroup(CWorkGroupPage::kClass);

// The settings are help id, calling rule, move buttons and number column. Of the five pages this
// one alone shows the calling rule, and so it alone passes bindings.
CWorkGroupPage::CWorkGroupPage() : CBaseWorkGroupPage({35, true, true, true}, kRuleBindings)
{
}

std::span<const uint32_t> CWorkGroupPage::GetColumnTitles() const
{
    return kNumberColumns;
}

BOOL CWorkGroupPage::GetCandidates(const CBaseData* nodes, std::vector<std::vector<std::string>>& out)
{
    CKernelData* server = GetKernelData(0);
    return Collect(
        nodes, out,
        [&](const uint8_t* row) {
            const uint64_t type = TypeOf(nodes, row);
            // One shared bit is enough: an MCU service, 0x100, passes because 0x21013750 contains
            // that bit. The masks of Rurare MCUs and Rurare hunting groups have no bit in common
            // with kHuntingMembers.
            if (!(type & kHuntingMembers))
                return false;
            // A Rurare MCU's services hunt through the Rurare groups.
            return !((type & kMcuService) && ParentIs(server, row, kRurareMcu));
        },
        [&](const uint8_t* row) { return NumberOnly(nodes, row); });
}

void CWorkGroupPage::ShowCallingRule()
{
    CBaseWorkGroupPage::ShowCallingRule();
    // Done after the base call so that both controls end up visible whatever the base did with
    // them. A control missing from the dialog is skipped.
    for (int32_t id : {Ids::IDC_RULE, Ids::IDC_RULE_LABEL})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_SHOW);
}

bool CWorkGroupPage::TakesAddedNodes(const CDataSet& received) const
{
    // Both tables must be in the message: added nodes without H.323 end point rows are not taken.
    return received.GetTable(tables::H323EndPoint::kId) && HasAddedNodes(received);
}

// ---------------------------------------------------------------- gateway-service hunting group

const PageClass CGWServiceWorkGroupPage::kClass = MakePageClass<CGWServiceWorkGroupPage>("CGWServiceWorkGroupPage");
const PageRegistration registeredGWService(CGWServiceWorkGroupPage::kClass);

CGWServiceWorkGroupPage::CGWServiceWorkGroupPage() : CBaseWorkGroupPage({21, false, false, true})
{
}

std::span<const uint32_t> CGWServiceWorkGroupPage::GetColumnTitles() const
{
    return kBandwidthColumns;
}

BOOL CGWServiceWorkGroupPage::GetCandidates(const CBaseData* nodes, std::vector<std::vector<std::string>>& out)
{
    return Collect(
        nodes, out, [&](const uint8_t* row) { return TypeOf(nodes, row) == kGatewayService; },
        [&](const uint8_t* row) {
            // The integer division drops the remainder: 384000 becomes "384 Kbps" and 64999
            // becomes "64 Kbps". Even a 64-bit long with its sign and the unit fits into 32
            // characters.
            char bandwidth[32];
            std::snprintf(bandwidth, sizeof bandwidth, "%ld Kbps",
                          long(RecordField(nodes, N::MaxBandwidth).Get(row) / 1000));
            return std::vector<std::string>{RecordField(nodes, N::Number).Get(row), bandwidth};
        });
}

bool CGWServiceWorkGroupPage::TakesAddedNodes(const CDataSet& received) const
{
    return HasAddedNodes(received, kGatewayService);
}

// ---------------------------------------------------------------- MCU and ad-hoc permission groups

const PageClass CMCUServicePermissionGroupPage::kClass =
    MakePageClass<CMCUServicePermissionGroupPage>("CMCUServicePermissionGroupPage");
const PageRegistration registeredPermission(CMCUServicePermissionGroupPage::kClass);

CMCUServicePermissionGroupPage::CMCUServicePermissionGroupPage() : CBaseWorkGroupPage({96, false, false, true})
{
}

std::span<const uint32_t> CMCUServicePermissionGroupPage::GetColumnTitles() const
{
    return kMcuColumns;
}

BOOL CMCUServicePermissionGroupPage::GetPageTitle(std::string* title)
{
    if (title)
        *title = LoadResString(IDS_PERMISSION_GROUP);
    return TRUE;
}

bool CMCUServicePermissionGroupPage::SelectionHasAdHocGroup() const
{
    if (!m_pSheet)
        return false;
    // One ad-hoc group in a mixed selection puts the whole page into ad-hoc mode.
    for (const SelectionInfo::Item& item : m_pSheet->GetSelection().GetItems())
        if (item.kind == NODE_KIND_ADHOC_PERMISSION_GROUP)
            return true;
    return false;
}

void CMCUServicePermissionGroupPage::LoadData()
{
    // The mode and the settings are set before the base loads, so that the load runs with those of
    // the current selection. Ad-hoc mode changes the help id from 96 to 191 and adds the move
    // buttons; the calling rule stays hidden in both modes.
    m_adHoc = SelectionHasAdHocGroup();
    SetSettings({m_adHoc ? 191u : 96u, false, m_adHoc, true});
    SetHelpID(GetSettings().helpId);
    CBaseWorkGroupPage::LoadData();
}

BOOL CMCUServicePermissionGroupPage::GetCandidates(const CBaseData* nodes, std::vector<std::vector<std::string>>& out)
{
    // Determined again here because candidates can also be collected outside LoadData, after the
    // selection has changed.
    m_adHoc = SelectionHasAdHocGroup();
    CKernelData* server = GetKernelData(0);
    const CBaseData* services = server ? server->GetTable(tables::MCUService::kId) : nullptr;
    const CBaseData* dedicated = server ? server->GetTable(tables::DedicatedMCUServiceGroups::kId) : nullptr;
    RecordField adHoc(services, tables::MCUService::IsAdHoc);
    RecordField member(dedicated, tables::DedicatedMCUServiceGroups::MemberNumber);
    // A number passes when its MCUService record is marked ad-hoc and no dedicated group lists it.
    // Without the services table nothing passes; without the dedicated table the second condition
    // simply drops out. A non-null services table also implies a server, so FindRecord is not
    // reached on null.
    const auto isAdHocService = [&](const std::string& number) {
        const uint8_t* service = services ? server->FindRecord(number.c_str(), tables::MCUService::kId) : nullptr;
        if (!service || !adHoc.Get(service))
            return false;
        for (uint32_t r = 0; dedicated && r < dedicated->GetRowCount(); ++r)
            if (member.Get(dedicated->GetRow(r)) == number)
                return false; // a dedicated group's service is not offered
        return true;
    };
    return Collect(
        nodes, out,
        [&](const uint8_t* row) {
            if (!(TypeOf(nodes, row) & kPermissionMembers))
                return false;
            // In ad-hoc mode the type test alone is not enough: a meeting room or bridge service
            // whose Number has no ad-hoc MCUService record is left out too.
            return !m_adHoc || isAdHocService(RecordField(nodes, N::Number).Get(row));
        },
        [&](const uint8_t* row) { return NumberAndAddress(nodes, row); });
}

void CMCUServicePermissionGroupPage::OnKernelUpdate(const DocHint& hint)
{
    // A change in the dedicated groups can add or remove candidates without touching a node row,
    // so the whole list is loaded anew. The call goes past CBaseWorkGroupPage to its parent, and
    // m_bInvalid is read only afterwards, so a page invalid by then is not reloaded.
    if (m_adHoc && hint.code == HINT_DB_APPLIED && m_pSheet && m_pSheet->IsSelectedServer(hint.server) &&
        hint.server->GetReceivedSet().GetTable(tables::DedicatedMCUServiceGroups::kId)) {
        CNodePropertyPage::OnKernelUpdate(hint);
        if (!m_bInvalid)
            LoadData();
        return;
    }
    CBaseWorkGroupPage::OnKernelUpdate(hint);
}

bool CMCUServicePermissionGroupPage::TakesAddedNodes(const CDataSet& received) const
{
    return HasAddedNodes(received, kMcuService) || HasAddedNodes(received, kZrbService);
}

// ---------------------------------------------------------------- Rurare hunting group

const PageClass CRadureZEVGroupPage::kClass = MakePageClass<CRadureZEVGroupPage>("CRadureZEVGroupPage");
const PageRegistration registeredRurareGroup(CRadureZEVGroupPage::kClass);

CRadureZEVGroupPage::CRadureZEVGroupPage() : CBaseWorkGroupPage({185, false, false, false})
{
}

std::span<const uint32_t> CRadureZEVGroupPage::GetColumnTitles() const
{
    return kRurareColumns;
}

BOOL CRadureZEVGroupPage::GetCandidates(const CBaseData* nodes, std::vector<std::vector<std::string>>& out)
{
    CKernelData* server = GetKernelData(0);
    // The counterpart of the hunting group page's exclusion: services below a Rurare MCU are
    // offered here. The type must be equal, not merely share the bit.
    return Collect(
        nodes, out,
        [&](const uint8_t* row) { return TypeOf(nodes, row) == kMcuService && ParentIs(server, row, kRurareMcu); },
        [&](const uint8_t* row) { return NumberAndAddress(nodes, row); });
}

// ---------------------------------------------------------------- Rurare meeting room

const PageClass CRurazoVevudezUdazGroupPage::kClass =
    MakePageClass<CRurazoVevudezUdazGroupPage>("CRurazoVevudezUdazGroupPage");
const PageRegistration registeredMeetingRoom(CRurazoVevudezUdazGroupPage::kClass);

CRurazoVevudezUdazGroupPage::CRurazoVevudezUdazGroupPage() : CBaseWorkGroupPage({135, false, false, true})
{
}

std::span<const uint32_t> CRurazoVevudezUdazGroupPage::GetColumnTitles() const
{
    return kNumberColumns;
}

BOOL CRurazoVevudezUdazGroupPage::GetCandidates(const CBaseData* nodes, std::vector<std::vector<std::string>>& out)
{
    CKernelData* server = GetKernelData(0);
    return Collect(
        nodes, out,
        [&](const uint8_t* row) {
            const uint64_t type = TypeOf(nodes, row);
            // Rurare hunting groups qualify wherever they stand in the tree; MCU services only
            // directly below a Rurare MCU.
            return type == kRurareHuntingGroup || (type == kMcuService && ParentIs(server, row, kRurareMcu));
        },
        [&](const uint8_t* row) { return NumberOnly(nodes, row); });
}

void CRurazoVevudezUdazGroupPage::AddGroup(const std::string& key)
{
    CKernelData* server = GetKernelData(0);
    const uint8_t* room = server ? server->FindRecord(key.c_str(), tables::RurazoVevudezUdaz::kId) : nullptr;
    if (!room)
        return;
    const std::string group =
        RecordField(server->GetTable(tables::RurazoVevudezUdaz::kId), tables::RurazoVevudezUdaz::HuntingGroup)
            .Get(room);
    // Keeps rooms and groups one to one, so that a group number leads back to a single room. With
    // (10, 500) listed, room 11 with group 500 is not added, and adding room 10 again changes
    // nothing.
    for (const auto& [listedRoom, listedGroup] : m_rooms)
        if (listedRoom == key || listedGroup == group)
            return;
    m_rooms.emplace_back(key, group);
}

std::string CRurazoVevudezUdazGroupPage::GetGroupNumber(const std::string& key) const
{
    // A room that AddGroup did not list gives an empty string, unlike the base version, which
    // returns the key itself. ResetGroups empties the map, so the rooms must be added again after
    // it.
    for (const auto& [room, group] : m_rooms)
        if (room == key)
            return group;
    return {};
}

std::string CRurazoVevudezUdazGroupPage::GetGroupKey(const std::string& number) const
{
    for (const auto& [room, group] : m_rooms)
        if (group == number)
            return room;
    return {};
}

bool CRurazoVevudezUdazGroupPage::TakesAddedNodes(const CDataSet& received) const
{
    return HasAddedNodes(received);
}

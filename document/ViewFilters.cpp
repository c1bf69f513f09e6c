/*
 * Tests a server's nodes against one of several conditions, in two directions. Match judges a
 * single tree item from its record and status, while CollectChanges turns an update hint into
 * entries appended to the caller's list. The call and login filters react to status hints and look
 * only at the node whose status changed last. The outdated and bandwidth filters wait for
 * HINT_DB_APPLIED and walk a table, since that hint is a plain number and names no node. The
 * login, outdated and bandwidth tests each sit in one helper that both directions call, so a
 * change to such a test belongs there.
 */
#include "document/ViewFilters.h"

#include "document/DocHint.h"
#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "kernel/tables/KeyFold.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"

#include <algorithm>

namespace {

using N = tables::NodeBase;

// The kinds that log in, with folders.
constexpr uint64_t kLoggingInKinds = MakeMask(0x367FBF12, 0x87FF779F);
// Either state is enough: IsLoggedIn compares the masked bits with zero, not with the whole mask.
constexpr uint32_t kLoggedInStates = TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE;

// The fields of a server's NodeBase table the filters read.
struct NodeFields {
    // Looks up the table and its fields once, so a caller that walks many rows builds one of these
    // before its loop.
    explicit NodeFields(CKernelData& server)
        : table(server.GetTable(N::kId)), number(table, N::Number), description(table, N::Description),
          type(table, N::NodeTypeMask), bwGroup(table, N::BWGroup)
    {
    }
    bool IsTemplate(const uint8_t* node) const { return description.TextIs(node, "Template"); }
    bool IsAdministrator(const uint8_t* node) const { return (uint64_t(type.Get(node)) & NODE_TYPE_ADMINISTRATOR) != 0; }
    bool LacksBandwidthGroup(const uint8_t* node) const
    {
        // A group of 0 counts as having a group; only -1 means none. The cast makes a stored
        // 0xFFFFFFFF compare equal to -1 as well.
        return !IsTemplate(node) && !IsAdministrator(node) && int32_t(bwGroup.Get(node)) == -1;
    }

    // Must stay the first member: members are initialised in the order they are declared, and the
    // readers below are built from this pointer.
    CBaseData* table;
    FieldReader<N::Number> number;
    FieldReader<N::Description> description;
    FieldReader<N::NodeTypeMask> type;
    FieldReader<N::BWGroup> bwGroup;
};

// The status entry of a node; a node without one gets an empty entry.
const CNodeStatus& StatusOf(CKernelData& server, const std::string& key)
{
    if (const CNodeStatus* status = server.GetNodeStatus(key))
        return *status;
    // The entry is stored with the server and then fetched again, so the reference handed out is
    // to an object the server holds and not to a local one.
    server.SetNodeStatusEntry(key, std::make_shared<CNodeStatus>());
    return *server.GetNodeStatus(key);
}

bool IsLoggedIn(const CNodeStatus& status)
{
    return (status.GetStateHigh() & kLoggedInStates) != 0;
}

size_t CallCount(const CNodeStatus& status)
{
    return status.GetPbxCalls().size() + status.GetEndpointCalls().size();
}

// The item a filter looks at, or null when it passes without a look (no item, no server).
const SelectionInfo::Item* Looked(const SelectionInfo& item)
{
    // Only the first item of the selection is looked at. Callers take null as a pass and return
    // true before they touch the record or the status.
    return item.IsEmpty() || !item.GetItem(0).server ? nullptr : &item.GetItem(0);
}

bool ReactsToStatus(int hint)
{
    return hint == HINT_NODE_STATUS || hint == HINT_STATUS_MESSAGE;
}

int32_t EntersWhen(bool in)
{
    // There is no "unchanged" answer here: a caller that wants to report nothing must skip the
    // push itself.
    return in ? FILTER_RESULT::kEnters : FILTER_RESULT::kLeaves;
}

} // namespace

bool IsOutdatedNode(CKernelData& server, const uint8_t* node)
{
    return OutdatedNodes(server, false).Is(node);
}

// Both modes set up the node readers; only a walk goes on to read the upgrade table, which pays
// off when many nodes are asked afterwards.
OutdatedNodes::OutdatedNodes(CKernelData& server, bool forWalk) : m_forWalk(forWalk)
{
    const CBaseData* table = server.GetTable(N::kId);
    m_server = &server;
    m_number = FieldReader<N::Number>(table, N::Number);
    m_description = FieldReader<N::Description>(table, N::Description);
    m_type = FieldReader<N::NodeTypeMask>(table, N::NodeTypeMask);
    m_appVersion = FieldReader<N::AppVersion>(table, N::AppVersion);
    m_rpxVersion = FieldReader<N::RPXVersion>(table, N::RPXVersion);
    if (!forWalk)
        return;
    using U = tables::AppUpgrade;
    const CBaseData* upgrades = server.GetTable(U::kId);
    const RecordField number(upgrades, U::Number);
    const RecordField required(upgrades, U::RequiredVersionID);
    // Set before the loop because KeyHash cuts by it. Left at 0, every number would be cut to
    // nothing and all would hash alike.
    m_keyBytes = number.Size();
    // Without an upgrade table the loop does not run and the list stays empty, so Is then answers
    // false for every node.
    for (uint32_t r = 0; upgrades && r < upgrades->GetRowCount(); ++r)
        if (int32_t(required.Get(upgrades->GetRow(r))) != 0)
            m_required.push_back(KeyHash(number.View(upgrades->GetRow(r))));
    // Is searches the list with a binary search, which needs it sorted. Equal hashes may stand
    // side by side without harm.
    std::sort(m_required.begin(), m_required.end());
}

// Upgrade numbers and node numbers must both go through here, or the search would miss equal keys.
// With a key of 4 bytes, for example, "ABCDE" and "ABCDX" are both hashed as "ABCD". Two different
// keys that happen to share a hash cost only a look-up, because Is goes on to the real record.
uint64_t OutdatedNodes::KeyHash(std::string_view number) const
{
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : number.substr(0, m_keyBytes))
        hash = (hash ^ FoldKeyByte(uint8_t(c))) * 1099511628211ull;
    return hash;
}

bool OutdatedNodes::Is(const uint8_t* node) const
{
    // A default-constructed object has no server and finds no node outdated.
    if (!m_server || !node)
        return false;
    // A walk's nodes mostly have no upgrade that requires a version: that is asked first.
    if (m_forWalk && !std::binary_search(m_required.begin(), m_required.end(), KeyHash(m_number.View(node))))
        return false;
    if (m_description.TextIs(node, "Template") || (uint64_t(m_type.Get(node)) & NODE_TYPE_ADMINISTRATOR) != 0)
        return false;
    using U = tables::AppUpgrade;
    using V = tables::ApplicationVersions;
    CKernelData& server = *m_server;
    // The look-up decides, also after a hit in the hash list: the list can only rule a node out.
    const uint8_t* upgrade = server.FindRecord(m_number.Get(node).c_str(), U::kId);
    if (!upgrade)
        return false;
    const int32_t required = int32_t(RecordField(server.GetTable(U::kId), U::RequiredVersionID).Get(upgrade));
    // A required version of 0 stands for no requirement; the constructor leaves such records out
    // of the list for the same reason.
    if (required == 0)
        return false;
    CBaseData* versions = server.GetTable(V::kId);
    RecordField versionId(versions, V::VersionID);
    RecordField appVer(versions, V::AppVer);
    RecordField rpxVer(versions, V::RPXVer);
    if (!versions || !versionId.ok())
        return false;
    // Runs from the last row to the first, so of several rows with the same version id the last
    // one counts. The decrement sits in the condition because r is unsigned: 3 rows give 2, 1, 0,
    // and an empty table gives no round at all.
    for (uint32_t r = versions->GetRowCount(); r-- > 0;) {
        const uint8_t* row = versions->GetRow(r);
        if (int32_t(versionId.Get(row)) != required)
            continue;
        // One older part is enough. A node with versions 5 and 7 against a row with 5 and 8 is
        // outdated, since 7 is less than 8. A required id that no row has falls through to false.
        return int32_t(m_appVersion.Get(node)) < int32_t(appVer.Get(row)) ||
               int32_t(m_rpxVersion.Get(node)) < int32_t(rpxVer.Get(row));
    }
    return false;
}

// ---------------------------------------------------------------- in a call

bool CVFSystemInCall::Match(const SelectionInfo& item)
{
    const SelectionInfo::Item* it = Looked(item);
    return !it || CallCount(StatusOf(*it->server, it->key)) > 0;
}

void CVFSystemInCall::CollectChanges(CKernelData* server, std::vector<FILTER_RESULT>& results, int hint)
{
    if (!server || !ReactsToStatus(hint))
        return;
    const std::string& key = server->GetLastStatusNode();
    const CNodeStatus& status = StatusOf(*server, key);
    int32_t change = 0;
    // Only the edges of the set are reported. A call added to an idle node makes the count 1 and
    // the node enters; a second call makes it 2 and nothing is reported. Going from 2 to 1 is
    // silent too, and from 1 to 0 the node leaves. The count is the one after the change.
    if ((status.GetUpdateFlags() & CNodeStatus::kCallAdded) && CallCount(status) == 1)
        change = FILTER_RESULT::kEnters;
    if ((status.GetUpdateFlags() & CNodeStatus::kCallRemoved) && CallCount(status) == 0)
        change = FILTER_RESULT::kLeaves;
    if (change)
        results.push_back({key, change});
}

// ---------------------------------------------------------------- logged in

bool CVFSystemLoggedOn::Match(const SelectionInfo& item)
{
    const SelectionInfo::Item* it = Looked(item);
    return !it || IsLoggedIn(StatusOf(*it->server, it->key));
}

void CVFSystemLoggedOn::CollectChanges(CKernelData* server, std::vector<FILTER_RESULT>& results, int hint)
{
    if (!server || !ReactsToStatus(hint))
        return;
    const std::string& key = server->GetLastStatusNode();
    // Reports the present state without comparing it to the one before, so a node already in the
    // set can be reported as entering again.
    results.push_back({key, EntersWhen(IsLoggedIn(StatusOf(*server, key)))});
}

// ---------------------------------------------------------------- not logged in

bool CVFSystemNotLoggedOn::Match(const SelectionInfo& item)
{
    const SelectionInfo::Item* it = Looked(item);
    if (!it)
        return true;
    CKernelData& server = *it->server;
    const uint8_t* node = server.FindRecord(it->key.c_str(), N::kId);
    // The record, the status and the kind are tested before NodeFields is built, which saves its
    // field look-ups for items that fail here.
    if (!node || IsLoggedIn(StatusOf(server, it->key)) || !(it->kind & kLoggingInKinds))
        return false;
    NodeFields nodes(server);
    // The zone test compares the whole type mask, not one bit of it, so it rejects only a node
    // whose mask is exactly the zone type.
    return !nodes.IsTemplate(node) && uint64_t(nodes.type.Get(node)) != NODE_TYPE_ZONE && !server.GetZoneNode(node);
}

void CVFSystemNotLoggedOn::CollectChanges(CKernelData* server, std::vector<FILTER_RESULT>& results, int hint)
{
    if (!server || !ReactsToStatus(hint))
        return;
    const std::string& key = server->GetLastStatusNode();
    // A status can arrive for a key without a node record; such a key is not reported.
    if (server->FindRecord(key.c_str(), N::kId))
        results.push_back({key, EntersWhen(!IsLoggedIn(StatusOf(*server, key)))});
}

// ---------------------------------------------------------------- outdated

bool CVFSystemOutdated::Match(const SelectionInfo& item)
{
    const SelectionInfo::Item* it = Looked(item);
    if (!it)
        return true;
    const uint8_t* node = it->server->FindRecord(it->key.c_str(), N::kId);
    return node && IsOutdatedNode(*it->server, node);
}

void CVFSystemOutdated::CollectChanges(CKernelData* server, std::vector<FILTER_RESULT>& results, int hint)
{
    using U = tables::AppUpgrade;
    if (!server || hint != HINT_DB_APPLIED)
        return;
    CBaseData* upgrades = server->GetTable(U::kId);
    if (!upgrades || !server->GetTable(N::kId) || !server->GetTable(tables::ApplicationVersions::kId))
        return;
    RecordField number(upgrades, U::Number);
    // Built once in walk mode, after the tables are known to exist, and used for every upgrade
    // record below.
    const OutdatedNodes outdated(*server);
    for (uint32_t r = 0; r < upgrades->GetRowCount(); ++r) {
        std::string key = number.Get(upgrades->GetRow(r));
        // The walk goes over upgrade records, and those without a node are passed over: 3 records
        // of which 1 has no node give 2 results.
        if (const uint8_t* node = server->FindRecord(key.c_str(), N::kId))
            results.push_back({key, EntersWhen(outdated.Is(node))});
    }
}

// ---------------------------------------------------------------- without a bandwidth group

bool CVFSystemNoBWGroup::Match(const SelectionInfo& item)
{
    const SelectionInfo::Item* it = Looked(item);
    if (!it)
        return true;
    const uint8_t* node = it->server->FindRecord(it->key.c_str(), N::kId);
    // The cache is asked for before NodeFields is built, so a server without one fails the filter
    // instead of having its table read.
    return node && it->server->GetCache() && NodeFields(*it->server).LacksBandwidthGroup(node);
}

void CVFSystemNoBWGroup::CollectChanges(CKernelData* server, std::vector<FILTER_RESULT>& results, int hint)
{
    // The node table is checked here because the loop below uses the pointer without a test of its
    // own.
    if (!server || hint != HINT_DB_APPLIED || !server->GetTable(N::kId))
        return;
    NodeFields nodes(*server);
    for (uint32_t r = 0; r < nodes.table->GetRowCount(); ++r) {
        const uint8_t* node = nodes.table->GetRow(r);
        // Every row yields a result, entering or leaving, so the list grows by as many entries as
        // the table has rows.
        results.push_back({nodes.number.Get(node), EntersWhen(nodes.LacksBandwidthGroup(node))});
    }
}

ViewFilterMap CreateViewFilters()
{
    // Made in an array and moved into the map, because a braced initialiser of the map would have
    // to copy its elements and a unique_ptr cannot be copied.
    std::unique_ptr<CViewFilterBase> filters[] = {
        std::make_unique<CVFEntireSystem>(),   std::make_unique<CVFSystemInCall>(),
        std::make_unique<CVFSystemLoggedOn>(), std::make_unique<CVFSystemNotLoggedOn>(),
        std::make_unique<CVFSystemOutdated>(), std::make_unique<CVFSystemNoBWGroup>(),
    };
    ViewFilterMap map;
    for (auto& filter : filters) {
        uint32_t id = filter->GetId();
        // The ids must differ, or a later filter would replace an earlier one. VIEW_FILTER_NONE
        // gets no entry, so indexing the map with it would insert a null pointer.
        map[id] = std::move(filter);
    }
    return map;
}

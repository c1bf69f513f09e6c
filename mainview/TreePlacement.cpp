// Where the nodes of a server go in the tree: the structure table's chains of folders
// below the server's root (or a zone's item, which holds its nodes as a server would),
// parent devices, administrative groups with their members, bandwidth groups with
// theirs, and the login requests.
//
// Every search of the tree is an index lookup (items by UniqueID, which the cache's key
// index gives for a key; folders by parent and kind), so placing a node costs the items
// it touches, not the tree's size.
#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/PageFaulter.h"
#include "mainview/ItemDisplay.h"
#include "mainview/MainTree.h"
#include "mainview/MainTreeState.h"
#include "mainview/TreeStructure.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

using N = tables::NodeBase;

constexpr uint64_t kRurareGatewayType = MakeMask(0, 0x80);
constexpr int8_t kAdministrativeGroupType = 3;
constexpr int8_t kHiddenHuntingGroupType = 7;
constexpr int8_t kLoginWaiting = 2;

// A saved-key row of a text key: the text, NUL-padded.
const uint8_t* TextKeyRow(std::vector<uint8_t>& buffer, const CBaseData& table, std::string_view key)
{
    buffer.assign(table.GetKeyRowLength(), 0);
    std::memcpy(buffer.data(), key.data(), std::min(key.size(), buffer.size()));
    return buffer.data();
}

// The rows of each kind of the structure table, found once.
const std::vector<const TreeStructureRow*>& CachedRowsOfKind(uint64_t kind)
{
    static std::unordered_map<uint64_t, std::vector<const TreeStructureRow*>> rows = [] {
        std::unordered_map<uint64_t, std::vector<const TreeStructureRow*>> map;
        for (const TreeStructureRow& row : TreeStructureTable())
            map[row.kind].push_back(&row);
        return map;
    }();
    static const std::vector<const TreeStructureRow*> kNone;
    auto it = rows.find(kind);
    return it == rows.end() ? kNone : it->second;
}

// The ancestor kinds of each structure row below a server's root, found once.
const std::vector<uint64_t>& CachedChain(const TreeStructureRow& row)
{
    static const std::unordered_map<const TreeStructureRow*, std::vector<uint64_t>> chains = [] {
        std::unordered_map<const TreeStructureRow*, std::vector<uint64_t>> map;
        for (const TreeStructureRow& r : TreeStructureTable())
            map[&r] = GetParentChain(r, NODE_KIND_SERVER);
        return map;
    }();
    return chains.at(&row);
}

} // namespace

// ---------------------------------------------------------------- lookups

const uint8_t* CMainTree::NodeRecord(const ServerTree& tree, const std::string& key)
{
    int64_t at = NodeRow(tree, key);
    return at < 0 ? nullptr : tree.nodes->GetRow(uint32_t(at));
}

int64_t CMainTree::NodeRow(const ServerTree& tree, const std::string& key)
{
    if (!tree.nodes || tree.nodes->GetKeyRowLength() == 0)
        return -1;
    static thread_local std::vector<uint8_t> buffer;
    return tree.server->GetIndex().FindByKey(*tree.nodes, TextKeyRow(buffer, *tree.nodes, key));
}

const uint8_t* CMainTree::NodeById(ServerTree& tree, int32_t uniqueId)
{
    if (!tree.nodes || uniqueId < 0)
        return nullptr;
    int64_t at = tree.server->GetIndex().FindByUniqueId(*tree.nodes, uniqueId);
    return at < 0 ? nullptr : tree.nodes->GetRow(uint32_t(at));
}

const uint8_t* CMainTree::ZoneNodeOf(ServerTree& tree, const uint8_t* record)
{
    // Parents are followed as far as the cache's chains go; a chain that comes back to a
    // node already passed has no zone above.
    const uint8_t* seen[CKernelData::kMaxChain + 1] = {record};
    size_t count = 1;
    for (const uint8_t* p = NodeById(tree, tree.fields.ParentId(record)); p;
         p = NodeById(tree, tree.fields.ParentId(p))) {
        if (tree.fields.Type(p) == NODE_TYPE_ZONE)
            return p;
        if (std::find(seen, seen + count, p) != seen + count || count > CKernelData::kMaxChain)
            return nullptr;
        seen[count++] = p;
    }
    return nullptr;
}

uint64_t CMainTree::NodeKind(ServerTree& tree, const uint8_t* record, bool templates)
{
    if (!record)
        return 0;
    const uint64_t type = tree.fields.Type(record);
    if (templates && tree.fields.description.TextIs(record, "Template"))
        return (type & HiddenTemplateTypes) ? 0 : NODE_KIND_TEMPLATE;
    uint64_t kind = NodeTypeMaskToKindMask(MaskLow(type), MaskHigh(type), record);
    if ((kind == NODE_KIND_DESKTOP || kind == NODE_KIND_KIVO || kind == NODE_KIND_CORSA) && tree.hasHardware) {
        CBaseData* hardware = tree.hardware;
        if (hardware && hardware->GetKeyCount() == 1) {
            static thread_local std::vector<uint8_t> buffer;
            const int64_t at = tree.server->GetIndex().FindByKey(
                *hardware, TextKeyRow(buffer, *hardware, tree.fields.mac.View(record)));
            if (at >= 0)
                kind = RefineKindByBoardType(kind, tree.boardType.Get(hardware->GetRow(uint32_t(at))), record);
        }
    } else if (kind == NODE_KIND_ZRB_SERVICE) {
        kind = RefineZrbServiceKind(kind, NodeById(tree, tree.fields.ParentId(record)));
    }
    return kind;
}

std::string CMainTree::UserNamedText(const ServerTree& tree, const uint8_t* record)
{
    // As the node names read it ("[Description] First Last" when the node's desktop user
    // has a name), with the users' table and fields found once for the server.
    const std::string_view description = tree.fields.description.View(record);
    if (!tree.users || tree.users->GetKeyRowLength() == 0)
        return std::string(description);
    static thread_local std::vector<uint8_t> buffer;
    const int64_t at =
        tree.server->GetIndex().FindByKey(*tree.users, TextKeyRow(buffer, *tree.users, tree.fields.number.View(record)));
    if (at < 0)
        return std::string(description);
    const uint8_t* user = tree.users->GetRow(uint32_t(at));
    const std::string_view first = tree.firstName.View(user);
    const std::string_view last = tree.lastName.View(user);
    if (first.empty() && last.empty())
        return std::string(description);
    std::string text;
    text.reserve(description.size() + first.size() + last.size() + 4);
    text.append("[").append(description).append("] ").append(first).append(" ").append(last);
    return text;
}

bool CMainTree::IsZoneRecord(ServerTree& tree, const uint8_t* record)
{
    return tree.fields.Type(record) == NODE_TYPE_ZONE;
}

bool CMainTree::IsHiddenNode(ServerTree& tree, const uint8_t* record, uint64_t kind)
{
    if (kind == NODE_KIND_NON_REGISTERED_DEVICE)
        return tree.fields.address.View(record) == "0.0.0.0";
    if (kind != NODE_KIND_HUNTING_GROUP)
        return false;
    if (tree.fields.description.View(record) == "Hidden MR HG")
        return true;
    using G = tables::HuntingGroupsDir;
    const uint8_t* dir = tree.server->FindRecord(tree.fields.Number(record).c_str(), G::kId);
    return dir && RecordField(tree.server->GetTable(G::kId), G::HuntingGroupType).Get(dir) == kHiddenHuntingGroupType;
}

bool CMainTree::PassesViewFilter(ServerTree& tree, uint64_t kind, const uint8_t* record)
{
    // A build asks for every node: its Number is read only for a filter that looks at it.
    return m_doc.GetViewFilterId() == VIEW_FILTER_ENTIRE_SYSTEM ||
           PassesViewFilter(tree, kind, tree.fields.Number(record));
}

bool CMainTree::PassesViewFilter(ServerTree& tree, uint64_t kind, const std::string& key)
{
    // The whole system passes without a look at the node.
    if (m_doc.GetViewFilterId() == VIEW_FILTER_ENTIRE_SYSTEM)
        return true;
    SelectionInfo item;
    item.Add(kind, key, tree.server);
    return m_doc.FilterMatch(item);
}

const std::vector<std::string>& CMainTree::GroupsOfMember(ServerTree& tree, const std::string& member)
{
    static const std::vector<std::string> kNone;
    if (!tree.groupsValid) {
        using A = tables::AdministrativeGroups;
        tree.groupMembers.clear();
        tree.memberGroups.clear();
        if (CBaseData* rows = tree.server->GetTable(A::kId)) {
            RecordField group(rows, A::AdministrativeGroupNumber);
            RecordField number(rows, A::MemberNumber);
            for (uint32_t r = 0; r < rows->GetRowCount(); ++r) {
                std::string g = group.Get(rows->GetRow(r));
                std::string m = number.Get(rows->GetRow(r));
                tree.groupMembers[g].push_back(m);
                tree.memberGroups[m].push_back(g);
            }
        }
        tree.groupsValid = true;
    }
    auto it = tree.memberGroups.find(member);
    return it == tree.memberGroups.end() ? kNone : it->second;
}

const std::vector<std::string>& CMainTree::MembersOfGroup(ServerTree& tree, const std::string& group)
{
    static const std::vector<std::string> kNone;
    GroupsOfMember(tree, group);
    auto it = tree.groupMembers.find(group);
    return it == tree.groupMembers.end() ? kNone : it->second;
}

void NodeLinks::Add(int32_t id, int32_t parent, int32_t bandwidth, const std::string& mac)
{
    if (parent >= 0)
        byParent[parent].insert(id);
    if (bandwidth != -1)
        byBandwidth[bandwidth].insert(id);
    if (!mac.empty())
        byMac[MacKey(mac)].insert(id);
}

void NodeLinks::Remove(int32_t id, int32_t parent, int32_t bandwidth, const std::string& mac)
{
    auto drop = [id](auto& map, const auto& key) {
        auto it = map.find(key);
        if (it != map.end() && it->second.erase(id) && it->second.empty())
            map.erase(it);
    };
    drop(byParent, parent);
    drop(byBandwidth, bandwidth);
    drop(byMac, MacKey(mac));
}

std::string NodeLinks::MacKey(const std::string& mac)
{
    std::string key = mac;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return key;
}

NodeLinks& CMainTree::Links(ServerTree& tree)
{
    NodeLinks& links = tree.links;
    if (!links.valid) {
        links = NodeLinks();
        for (uint32_t r = 0; tree.nodes && r < tree.nodes->GetRowCount(); ++r) {
            const uint8_t* row = tree.nodes->GetRow(r);
            links.Add(tree.fields.UniqueId(row), tree.fields.ParentId(row), tree.fields.BWGroup(row),
                      tree.fields.mac.Get(row));
        }
        links.valid = true;
    }
    return links;
}

std::vector<std::string> CMainTree::NumbersOf(ServerTree& tree, const std::unordered_set<int32_t>* ids)
{
    std::vector<std::string> numbers;
    if (ids)
        for (int32_t id : *ids)
            if (const uint8_t* row = NodeById(tree, id))
                numbers.push_back(tree.fields.Number(row));
    return numbers;
}

// ---------------------------------------------------------------- items of nodes

CTreeItem* CMainTree::NewNodeItem(ServerTree& tree, CTreeItem* parent, uint64_t kind, const uint8_t* record, bool own)
{
    // Filled in place: a node's item is made once per node of the network.
    CTreeItem* item = m_pool.New();
    CTreeItemParam& param = item->m_data;
    param.kind = kind;
    param.server = tree.server;
    param.key.assign(tree.fields.number.View(record));
    param.uniqueId = tree.fields.UniqueId(record);
    tree.byId.Prefetch(param.uniqueId);
    return PlaceItem(item, parent, record, tree.fields, own);
}

// ---------------------------------------------------------------- a server

void CMainTree::AddServerItems(CKernelData* server)
{
    auto tree = std::make_unique<ServerTree>();
    tree->server = server;
    ServerTree& t = *tree;
    m_servers.push_back(std::move(tree));
    CTreeItemParam param;
    param.kind = NODE_KIND_SERVER;
    param.server = server;
    t.root = NewItem(nullptr, std::move(param), nullptr, TreeNodeFields(), true);
    const CAdminKernelConnection* link = server->GetConnection();
    t.root->m_disabled = !(link && link->IsConnected());
    AddServerTables(t);
    UpdateRootTexts(t, true);
}

void CMainTree::AddServerTables(ServerTree& tree)
{
    tree.Resolve();
    tree.DropIndexes();
    if (tree.nodes)
        AddAllNodes(tree);
    if (tree.server->GetTable(tables::LoginStatus::kId))
        AddLoginRequests(tree);
}

void CMainTree::AddAllNodes(ServerTree& tree)
{
    // One walk over the rows. A bandwidth group placed in it does not look for its members:
    // those that came before it join it at the end, when every group is placed.
    const uint32_t rows = tree.nodes->GetRowCount();
    tree.byId.Reserve(tree.byId.size() + rows);
    // A large network's items fill a fresh slab, whose pages fault in beside the build; a
    // load's room has been faulting in since the load was heard, and goes on beside it.
    const std::unique_ptr<PageFaulter> warming = std::move(m_warming);
    const std::span<std::byte> fresh = m_pool.Reserve(rows);
    const PageFaulter faulter(reinterpret_cast<uint8_t*>(fresh.data()), fresh.size());
    m_building = true;
    std::vector<std::pair<int32_t, const uint8_t*>> late;
    m_lateMembers = &late;
    PlacesMemo places;
    m_places = &places;
    // Rows are loaded 8 rows ahead; the UniqueID index slot of a row's item once it has
    // come, 4 rows ahead.
    constexpr uint32_t kAhead = 8, kSlotsAhead = 4;
    for (uint32_t r = 0; r < rows; ++r) {
        if (r + kAhead < rows)
            tree.fields.Prefetch(tree.nodes->GetRow(r + kAhead));
        if (r + kSlotsAhead < rows) {
            tree.byId.Prefetch(tree.fields.UniqueId(tree.nodes->GetRow(r + kSlotsAhead)));
        }
        AddNodeRecord(tree, tree.nodes->GetRow(r));
    }
    m_lateMembers = nullptr;
    m_places = nullptr;
    // Members of groups that never came (a BWGroup of 0 on every node, say) are passed over
    // without reading their rows again.
    for (const auto& [group, record] : late)
        if (tree.bandwidthItems.count(group))
            AddToBandwidthGroupItem(tree, record);
    m_building = false;
    SortInPending();
}

void CMainTree::UpdateRootTexts(ServerTree& tree, bool address)
{
    CTreeItem* root = tree.root;
    if (!root)
        return;
    SetText(root, ComputeItemText(root->GetParam(), nullptr));
    // The root reads its address from the server when shown; the last one it showed tells
    // whether it changed.
    if (address && tree.server->GetAddress() != tree.rootAddress) {
        tree.rootAddress = tree.server->GetAddress();
        MarkChanged(root);
    }
    UpdateStateText(root);
}

// ---------------------------------------------------------------- one node

void CMainTree::AddNodeRecord(ServerTree& tree, const uint8_t* record)
{
    const uint64_t kind = NodeKind(tree, record, true);
    if (kind == 0 || IsHiddenNode(tree, record, kind))
        return;
    if (kind == NODE_KIND_GROUP) {
        AddAdministrativeGroup(tree, record);
    } else if (kind == NODE_KIND_BANDWIDTH_GROUP) {
        AddBandwidthGroup(tree, record);
    } else if (PassesViewFilter(tree, kind, record)) {
        PlaceByStructure(tree, record, kind);
    }
    // A member shows below its bandwidth group even where its own place is not shown, as
    // it does when the group is placed after it.
    AddToBandwidthGroupItem(tree, record);
}

void CMainTree::PlaceByStructure(ServerTree& tree, const uint8_t* record, uint64_t kind)
{
    // Where a node goes by the structure table follows from its kind and its parent alone
    // (the zone above it, the device it is a service of): a build finds those places once
    // for each parent and kind, and its other nodes of that parent and kind go straight there.
    const PlacesKey key{tree.fields.ParentId(record), kind};
    if (m_places) {
        auto it = m_places->find(key);
        if (it != m_places->end() &&
            std::none_of(it->second.begin(), it->second.end(), [](const CTreeItem* at) { return at->m_dead; })) {
            for (CTreeItem* position : it->second)
                PlaceAt(tree, record, kind, position);
            return;
        }
    }
    bool placeable = true;
    CTreeItem* root = ZoneItemFor(tree, record, placeable);
    if (!placeable)
        return;
    std::vector<CTreeItem*> positions;
    bool complete = true;
    for (const TreeStructureRow* row : CachedRowsOfKind(kind)) {
        CTreeItem* position = StructuralPosition(tree, record, kind, *row, root);
        if (!position) {
            complete = false;
            continue;
        }
        PlaceAt(tree, record, kind, position);
        positions.push_back(position);
    }
    // A place that could not be made is looked for again by the next node, as it would be
    // without the memo: its trace line is written for each node.
    if (m_places && complete)
        (*m_places)[key] = std::move(positions);
}

CTreeItem* CMainTree::ZoneItemFor(ServerTree& tree, const uint8_t* record, bool& placeable)
{
    const uint8_t* zone = ZoneNodeOf(tree, record);
    if (!zone)
        return tree.root;
    const int32_t zoneId = tree.fields.UniqueId(zone);
    auto find = [&]() -> CTreeItem* {
        CTreeItem* zones = FindFolder(tree.root, kZoneFolderKind);
        if (zones)
            for (CTreeItem* item : tree.byId.Find(zoneId))
                if (item->GetKind() == NODE_KIND_ZONE && IsBelow(item, zones))
                    return item;
        return nullptr;
    };
    if (CTreeItem* item = find())
        return item;
    // The zone is placed first; zones whose parents lead back to a zone being placed stop.
    if (std::find(m_zonesInProgress.begin(), m_zonesInProgress.end(), zoneId) != m_zonesInProgress.end() ||
        m_zonesInProgress.size() >= size_t(CKernelData::kMaxChain)) {
        dbg_Message(DBG_MAINVIEW, 2, "Zone %s is inside itself through its parents; its nodes are not shown\n",
                    tree.fields.Number(zone).c_str());
        placeable = false;
        return nullptr;
    }
    m_zonesInProgress.push_back(zoneId);
    AddNodeRecord(tree, zone);
    m_zonesInProgress.pop_back();
    CTreeItem* item = find();
    placeable = item != nullptr;
    return item;
}

CTreeItem* CMainTree::StructuralPosition(ServerTree& tree, const uint8_t* record, uint64_t kind,
                                         const TreeStructureRow& row, CTreeItem* root)
{
    // The root (a server's, or a zone's item standing for one) ends every chain.
    const std::vector<uint64_t>& rowChain = CachedChain(row);
    const bool rurare = kind == NODE_KIND_GATEWAY_SERVICE && [&] {
        const uint8_t* parent = NodeById(tree, tree.fields.ParentId(record));
        return parent && tree.fields.Type(parent) == kRurareGatewayType;
    }();
    std::vector<uint64_t> replaced;
    if (rurare) {
        // A service of a Rurare gateway sits below that gateway's kind and folder.
        replaced = rowChain;
        for (uint64_t& k : replaced) {
            if (k == NODE_KIND_GATEWAY)
                k = NODE_KIND_RURARE_GATEWAY;
            else if (k == FolderOf(NODE_KIND_GATEWAY))
                k = FolderOf(NODE_KIND_RURARE_GATEWAY);
        }
    }
    const std::vector<uint64_t>& chain = rurare ? replaced : rowChain;
    if (!chain.empty() && chain.back() == 0)
        return nullptr;
    CTreeItem* position = root;
    for (auto k = chain.rbegin(); k != chain.rend(); ++k) {
        if (IsFolderKind(*k)) {
            position = FindOrInsertFolder(position, *k);
        } else if (*k == NODE_KIND_SERVER) {
            position = tree.root;
        } else if (IsParentDeviceKind(*k)) {
            const int32_t parentId = tree.fields.ParentId(record);
            if (CTreeItem* device = ChildWithId(tree, position, parentId)) {
                position = device;
                continue;
            }
            const uint8_t* parent = NodeById(tree, parentId);
            if (!parent) {
                dbg_Message(DBG_MAINVIEW, 1, "No H323 parent device found for node %s. Node wasn't added.\n",
                            tree.fields.Description(record).c_str());
                PruneUpwards(position);
                return nullptr;
            }
            position = NewNodeItem(tree, position, *k, parent, false);
        } else {
            PruneUpwards(position);
            return nullptr;
        }
    }
    return position;
}

void CMainTree::PlaceAt(ServerTree& tree, const uint8_t* record, uint64_t kind, CTreeItem* position)
{
    // A node shows once below a position, however often it is placed there (a device
    // made for its services, a zone placed for its nodes).
    CTreeItem* placed =
        IsPlacedOnceKind(kind) ? ChildWithId(tree, position, tree.fields.UniqueId(record), kind) : nullptr;
    // A build places each row once, but for the zones its nodes place first.
    if (!placed && (!m_building || !m_zonesInProgress.empty() || IsZoneRecord(tree, record)))
        placed = ChildWithKey(tree, position, tree.fields.Number(record), record);
    if (placed)
        placed->m_own = true;
    else
        NewNodeItem(tree, position, kind, record, true);
}

// ---------------------------------------------------------------- administrative groups

void CMainTree::AddAdministrativeGroup(ServerTree& tree, const uint8_t* record)
{
    if (!tree.server->GetTable(tables::AdministrativeGroups::kId) ||
        !tree.server->GetTable(tables::HuntingGroupsDir::kId))
        return;
    const std::string number = tree.fields.Number(record);
    std::vector<std::string> path;
    if (!CheckGroupPath(tree, number, path))
        return;
    CTreeItem* item = InsertGroupChain(tree, NODE_KIND_GROUP, path);
    if (!item)
        return;
    tree.groupItems[number] = item;
    AddGroupMembers(tree, item, number);
}

bool CMainTree::CheckGroupPath(ServerTree& tree, const std::string& group, std::vector<std::string>& path)
{
    using G = tables::HuntingGroupsDir;
    CBaseData* dir = tree.server->GetTable(G::kId);
    RecordField type(dir, G::HuntingGroupType);
    std::string current = group;
    for (;;) {
        const uint8_t* row = tree.server->FindRecord(current.c_str(), G::kId);
        const uint32_t failure = !row ? 2006 : (type.Get(row) != kAdministrativeGroupType ? 2004 : 0);
        if (failure) {
            dbg_Message(DBG_MAINVIEW, 1, "%s\n", LoadResString(failure).c_str());
            return false;
        }
        path.push_back(current);
        const std::vector<std::string>& enclosing = GroupsOfMember(tree, current);
        if (enclosing.empty())
            return true;
        if (std::find(path.begin(), path.end(), enclosing.front()) != path.end()) {
            dbg_Message(DBG_MAINVIEW, 1, "%s\n", LoadResString(IDS_GROUP_PATH_LOOP).c_str());
            return false;
        }
        current = enclosing.front();
    }
}

CTreeItem* CMainTree::InsertGroupChain(ServerTree& tree, uint64_t kind, const std::vector<std::string>& path)
{
    CTreeItem* position = nullptr;
    if (kind == NODE_KIND_GROUP) {
        position = FindOrInsertFolder(tree.root, kGroupFolderKind);
    } else if (CTreeItem* items = FindFolder(tree.root, kSystemItemsFolderKind)) {
        position = FindOrInsertFolder(items, kBandwidthFolderKind);
    }
    if (!position)
        return nullptr;
    // From the outermost group inwards, each below the one enclosing it.
    for (auto number = path.rbegin(); number != path.rend(); ++number) {
        const bool innermost = number + 1 == path.rend();
        const uint8_t* record = NodeRecord(tree, *number);
        if (CTreeItem* item = ChildWithKey(tree, position, *number, record)) {
            item->m_own = item->m_own || innermost;
            position = item;
            continue;
        }
        if (!record) {
            PruneUpwards(position);
            return nullptr;
        }
        position = NewNodeItem(tree, position, kind, record, innermost);
    }
    return position;
}

void CMainTree::AddGroupMembers(ServerTree& tree, CTreeItem* groupItem, const std::string& group)
{
    for (const std::string& member : std::vector<std::string>(MembersOfGroup(tree, group))) {
        const uint8_t* record = NodeRecord(tree, member);
        CTreeItem* existing = ChildWithKey(tree, groupItem, member, record);
        if (!record || existing) {
            dbg_Message(DBG_MAINVIEW, 2,
                        "Garbage in the AdminWorkGroups Table or Second inserting(After Rrefresh command)\n");
            if (existing)
                existing->m_own = true;
            continue;
        }
        const uint64_t kind = NodeKind(tree, record, true);
        if (kind != 0 && !IsHiddenNode(tree, record, kind) && PassesViewFilter(tree, kind, member))
            NewNodeItem(tree, groupItem, kind, record, true);
    }
}

void CMainTree::AddMemberToGroups(ServerTree& tree, const uint8_t* record)
{
    const std::string key = tree.fields.Number(record);
    for (const std::string& group : std::vector<std::string>(GroupsOfMember(tree, key))) {
        auto it = tree.groupItems.find(group);
        if (it == tree.groupItems.end() || ChildWithKey(tree, it->second, key, record))
            continue;
        const uint64_t kind = NodeKind(tree, record, true);
        if (kind != 0 && !IsHiddenNode(tree, record, kind) && PassesViewFilter(tree, kind, key))
            NewNodeItem(tree, it->second, kind, record, true);
    }
}

// ---------------------------------------------------------------- bandwidth groups

void CMainTree::AddBandwidthGroup(ServerTree& tree, const uint8_t* record)
{
    if (!tree.server->GetTable(tables::BWGroup::kId) || !tree.nodes)
        return;
    // The group and the bandwidth groups enclosing it, innermost first.
    std::vector<std::string> path{tree.fields.Number(record)};
    for (const uint8_t* p = NodeById(tree, tree.fields.ParentId(record)); p && tree.fields.IsBandwidthGroup(p);
         p = NodeById(tree, tree.fields.ParentId(p))) {
        std::string number = tree.fields.Number(p);
        if (std::find(path.begin(), path.end(), number) != path.end() || path.size() > size_t(CKernelData::kMaxChain)) {
            dbg_Message(DBG_MAINVIEW, 2, "Bandwidth group %s is inside itself through its parents; it is not shown\n",
                        path.front().c_str());
            return;
        }
        path.push_back(std::move(number));
    }
    FindOrInsertFolder(tree.root, kSystemItemsFolderKind);
    CTreeItem* item = InsertGroupChain(tree, NODE_KIND_BANDWIDTH_GROUP, path);
    if (!item)
        return;
    const int32_t id = tree.fields.UniqueId(record);
    tree.bandwidthItems[id] = item;
    if (m_building)
        return; // its members join it as they are placed, or at the end of the build
    const auto& members = Links(tree).byBandwidth;
    auto it = members.find(id);
    for (const std::string& member : NumbersOf(tree, it == members.end() ? nullptr : &it->second))
        if (const uint8_t* row = NodeRecord(tree, member))
            AddToBandwidthGroupItem(tree, row);
}

void CMainTree::AddToBandwidthGroupItem(ServerTree& tree, const uint8_t* record)
{
    const bool isGroup = tree.fields.IsBandwidthGroup(record);
    const int32_t parentId = tree.fields.ParentId(record);
    const int32_t group = isGroup ? parentId : tree.fields.BWGroup(record);
    if (group == -1)
        return;
    auto target = tree.bandwidthItems.find(group);
    if (target == tree.bandwidthItems.end()) {
        if (m_lateMembers)
            m_lateMembers->emplace_back(group, record);
        return;
    }
    const std::string key = tree.fields.Number(record);
    if (CTreeItem* existing = ChildWithKey(tree, target->second, key, record)) {
        existing->m_own = true;
        return;
    }
    const uint64_t kind = NodeKind(tree, record, true);
    if (kind == 0 || IsHiddenNode(tree, record, kind) || !PassesViewFilter(tree, kind, key))
        return;
    // A service sits below its device here too; a parent that is no device (a zone, a
    // gatekeeper) is not shown inside a bandwidth group.
    CTreeItem* position = target->second;
    const uint8_t* parent = isGroup ? nullptr : NodeById(tree, parentId);
    const uint64_t parentKind = parent ? NodeKind(tree, parent, true) : 0;
    if (parent && IsParentDeviceKind(parentKind)) {
        CTreeItem* device = ChildWithId(tree, position, parentId);
        position = device ? device : NewNodeItem(tree, position, parentKind, parent, false);
    }
    if (CTreeItem* existing = ChildWithKey(tree, position, key, record))
        existing->m_own = true;
    else
        NewNodeItem(tree, position, kind, record, true);
}

// ---------------------------------------------------------------- login requests

void CMainTree::AddLoginRequests(ServerTree& tree)
{
    using S = tables::LoginStatus;
    CBaseData* rows = tree.server->GetTable(S::kId);
    RecordField status(rows, S::Status);
    for (uint32_t r = rows ? rows->GetRowCount() : 0; r-- > 0;)
        if (status.Get(rows->GetRow(r)) == kLoginWaiting)
            AddLoginRequestItem(tree, *rows, rows->GetRow(r));
}

std::unique_ptr<CLSTreeItemParam> CMainTree::LoginParamOf(ServerTree& tree, const CBaseData& table, const uint8_t* row)
{
    using S = tables::LoginStatus;
    auto param = std::make_unique<CLSTreeItemParam>();
    param->kind = NODE_KIND_LOGIN_REQUEST;
    param->server = tree.server;
    const uint64_t type = uint64_t(RecordField(&table, S::NodeTypeMask).Get(row));
    for (int i = 0; i < 8; ++i)
        param->loginKey[size_t(i)] = uint8_t(type >> (8 * i));
    const std::string name = RecordField(&table, S::LoginName).Get(row);
    const std::string mac = RecordField(&table, S::StrMACAddress).Get(row);
    std::memcpy(param->loginKey.data() + 8, name.data(), std::min<size_t>(name.size(), 32));
    std::memcpy(param->loginKey.data() + 41, mac.data(), std::min<size_t>(mac.size(), 64));
    param->loginAddress = RecordField(&table, S::StrIPAddress).Get(row);
    return param;
}

void CMainTree::AddLoginRequestItem(ServerTree& tree, const CBaseData& table, const uint8_t* row)
{
    std::unique_ptr<CLSTreeItemParam> param = LoginParamOf(tree, table, row);
    if (tree.logins.count(param->MatchKey()))
        return;
    CTreeItem* folder = FindOrInsertFolder(tree.root, kLoginFolderKind);
    NewItem(folder, std::move(param), tree.fields);
}

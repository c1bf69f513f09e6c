// How the tree follows the document's hints. A database message is heard twice: before
// its merge (hint 6), when the rows it replaces are noted, and after it (hint 7), when the
// tree takes the change. A node whose place may have changed is taken away with the
// nodes shown below it and placed again; a node whose place stays only changes what its
// items show. Nothing is rebuilt for a single change.
#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/PageFaulter.h"
#include "mainview/ItemDisplay.h"
#include "mainview/MainTree.h"
#include "mainview/MainTreeState.h"
#include "mainview/TreeStructure.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

using N = tables::NodeBase;

// The tables whose rows decide where nodes go or what they show.
constexpr int16_t kTreeTables[] = {
    N::kId,
    tables::AdministrativeGroups::kId,
    tables::HuntingGroupsDir::kId,
    tables::LoginStatus::kId,
    tables::BWGroup::kId,
    tables::RPXDeskTopUserData::kId,
    tables::RPXHWGeneral::kId,
    tables::AppUpgrade::kId,
    tables::ApplicationVersions::kId,
};

bool Concerns(const std::vector<int16_t>& tables)
{
    for (int16_t id : kTreeTables)
        if (std::find(tables.begin(), tables.end(), id) != tables.end())
            return true;
    return false;
}

// The Number a received NodeBase row had before the merge (its saved key).
std::string SavedNumber(const CBaseData& rows, uint32_t r)
{
    return KeyField(&rows, N::Number).Get(rows.GetKeyRow(r));
}

// Whether a node's place in the tree may differ after the change; otherwise only what its
// items show changes.
bool MovesNode(const NodeSnapshot& a, const NodeSnapshot& b)
{
    auto special = [](const std::string& description) {
        return description == "Template" || description == "Hidden MR HG";
    };
    return a.type != b.type || a.uniqueId != b.uniqueId || a.parentId != b.parentId || a.bwGroup != b.bwGroup ||
           a.mac != b.mac || a.buildNumber != b.buildNumber ||
           (a.description != b.description && (special(a.description) || special(b.description))) ||
           (a.address != b.address && (a.address == "0.0.0.0" || b.address == "0.0.0.0"));
}

} // namespace

// ---------------------------------------------------------------- hints

void CMainTree::OnInitialUpdate()
{
    Begin();
    ClearAll();
    for (CKernelData* server : m_doc.GetServers())
        AddServerItems(server);
    Commit();
}

void CMainTree::OnUpdate(CDocView*, const DocHint& hint)
{
    if (hint.code < HINT_SERVER_ADDED || hint.code > HINT_STATUS_MESSAGE)
        return;
    Begin();
    ServerTree* tree = hint.server ? TreeOf(hint.server) : nullptr;
    if (tree && tree->pending) {
        // A message heard before its merge is through by any later hint of its server; a
        // second message means its received rows are gone, and the server is built again.
        if (hint.code == HINT_DB_RECEIVED) {
            tree->pending.reset();
            RebuildServer(*tree);
        } else {
            ApplyPending(*tree);
        }
    }
    switch (hint.code) {
    case HINT_SERVER_ADDED:
        if (hint.server && !tree)
            AddServerItems(hint.server);
        break;
    case HINT_SERVER_REMOVED:
        if (tree)
            ServerRemoved(hint.server);
        break;
    case HINT_CONNECTED:
    case HINT_DISCONNECTED:
        if (!tree)
            break;
        if (hint.code == HINT_DISCONNECTED) {
            DeleteServerItems(*tree);
            tree->DropIndexes();
        }
        {
            const CAdminKernelConnection* link = hint.server->GetConnection();
            const bool disabled = !(link && link->IsConnected());
            if (tree->root->m_disabled != disabled) {
                tree->root->m_disabled = disabled;
                MarkChanged(tree->root);
            }
        }
        UpdateRootTexts(*tree, false);
        break;
    case HINT_LOGIN_RESULT:
        if (tree)
            UpdateRootTexts(*tree, false);
        break;
    case HINT_DB_RECEIVED:
        if (tree)
            OnDatabaseReceived(*tree, DescribeMerge(hint));
        break;
    case HINT_DB_APPLIED:
        break; // the pending change was taken above
    case HINT_REFRESH:
        if (!tree)
            break;
        m_remembered = std::make_unique<SelectionInfo>();
        if (m_listener)
            for (CTreeItem* item : m_listener->GetSelectedItems())
                if (item && !item->m_dead)
                    m_remembered->Add(item->GetKind(), item->GetKey(), item->GetServer());
        DeleteServerItems(*tree);
        tree->DropIndexes();
        tree->refreshing = true;
        break;
    case HINT_DATA_CHANGED:
        if (tree)
            UpdateRootTexts(*tree, true);
        break;
    case HINT_NODE_STATUS:
    case HINT_STATUS_MESSAGE:
        if (!tree)
            break;
        tree->Resolve();
        ApplyFilterResults(*tree, hint.code);
        UpdateNodeStatusItems(*tree, hint.code == HINT_STATUS_MESSAGE);
        UpdateStateText(tree->root);
        break;
    case HINT_VIEW_FILTER:
        ClearAll();
        for (CKernelData* server : m_doc.GetServers())
            AddServerItems(server);
        break;
    default: break;
    }
    Commit();
}

void CMainTree::ServerRemoved(CKernelData* server)
{
    ServerTree* tree = TreeOf(server);
    if (tree->root)
        RemoveSubtree(tree->root);
    m_servers.erase(std::find_if(m_servers.begin(), m_servers.end(), [&](const auto& t) { return t.get() == tree; }));
    if (m_copiedServer == server)
        m_copiedServer = nullptr;
}

void CMainTree::RebuildServer(ServerTree& tree)
{
    DeleteServerItems(tree);
    AddServerTables(tree);
    UpdateRootTexts(tree, false);
}

// ---------------------------------------------------------------- database messages

void CMainTree::OnDatabaseReceived(ServerTree& tree, const MergeChange& change)
{
    if (!change.valid || !Concerns(change.tables))
        return;
    auto pending = std::make_unique<PendingChange>();
    pending->action = change.action;
    pending->tables = change.tables;
    tree.Resolve();
    // The server's load comes as an add-new into a cache without nodes.
    pending->load = change.action == DB_ADDNEW && (!tree.nodes || tree.nodes->GetRowCount() == 0 || tree.refreshing);
    const CBaseData* rows = change.Rows(N::kId);
    if (pending->load && rows)
        WarmItemRoom(rows->GetRowCount());
    const bool replaces = change.action == DB_UPDATE || change.action == DB_ADDNEW || change.action == DB_DELETE;
    if (rows && !pending->load && replaces) {
        for (uint32_t r = 0; r < rows->GetRowCount(); ++r) {
            const std::string saved = SavedNumber(*rows, r);
            if (const uint8_t* old = NodeRecord(tree, saved)) {
                pending->oldNodes.emplace(saved, NodeSnapshot::Of(tree.fields, old));
                for (const std::string& member : MembersOfGroup(tree, saved))
                    pending->innerGroups.push_back(member);
            }
        }
    }
    tree.pending = std::move(pending);
}

void CMainTree::WarmItemRoom(size_t items)
{
    // The server merges the load before the tree hears of it again: by then the pages of
    // the items' room have faulted in on other threads instead of in the build.
    constexpr size_t kWorthThreads = size_t(2) << 20;
    m_warming.reset();
    const std::span<std::byte> fresh = m_pool.Reserve(items);
    m_warming = std::make_unique<PageFaulter>(reinterpret_cast<uint8_t*>(fresh.data()), fresh.size(), kWorthThreads);
}

void CMainTree::ApplyPending(ServerTree& tree)
{
    std::unique_ptr<PendingChange> change = std::move(tree.pending);
    if (!tree.server->GetCache())
        return;
    tree.applying = change.get();
    const struct Applied {
        ServerTree& tree;
        ~Applied() { tree.applying = nullptr; }
    } applied{tree};
    tree.Resolve();
    const int16_t action = change->action;
    if (action == DB_DESTROY || action == DB_REFRESH) {
        // Whole tables went or came again.
        RebuildServer(tree);
        return;
    }
    if (change->load && action == DB_ADDNEW) {
        tree.refreshing = false;
        DeleteServerItems(tree);
        tree.DropIndexes();
        if (tree.nodes)
            AddAllNodes(tree);
        if (tree.server->GetTable(tables::LoginStatus::kId))
            AddLoginRequests(tree);
        UpdateRootTexts(tree, false);
        return;
    }
    ApplyNodeChanges(tree, *change);
    ApplyGroupChanges(tree, *change);
    ApplyLoginChanges(tree, *change);
    ApplyOtherChanges(tree, *change);
    auto has = [&](int16_t id) { return std::find(change->tables.begin(), change->tables.end(), id) != change->tables.end(); };
    if ((has(N::kId) && action == DB_UPDATE) || has(tables::AppUpgrade::kId) || has(tables::ApplicationVersions::kId))
        ApplyFilterResults(tree, HINT_DB_APPLIED);
}

void CMainTree::ApplyNodeChanges(ServerTree& tree, PendingChange& change)
{
    const CBaseData* rows = tree.server->GetReceivedSet().GetTable(N::kId);
    if (!rows || !tree.nodes)
        return;
    RecordField number(rows, N::Number);
    std::vector<std::string> moved;
    std::vector<int32_t> ids;
    for (uint32_t r = 0; r < rows->GetRowCount(); ++r) {
        const std::string saved = SavedNumber(*rows, r);
        auto old = change.oldNodes.find(saved);
        const std::string now = number.Get(rows->GetRow(r));
        const uint8_t* record = change.action == DB_DELETE ? nullptr : NodeRecord(tree, now);
        if (tree.links.valid) {
            if (old != change.oldNodes.end())
                tree.links.Remove(old->second.uniqueId, old->second.parentId, old->second.bwGroup, old->second.mac);
            if (record)
                tree.links.Add(tree.fields.UniqueId(record), tree.fields.ParentId(record), tree.fields.BWGroup(record),
                               tree.fields.mac.Get(record));
        }
        if (change.action == DB_DELETE) {
            // Memberships of the node went with it; nodes below it follow.
            tree.groupsValid = false;
            moved.push_back(saved);
            if (old != change.oldNodes.end())
                ids.push_back(old->second.uniqueId);
            continue;
        }
        if (old == change.oldNodes.end()) {
            if (change.action == DB_UPDATE) {
                dbg_Message(DBG_MAINVIEW, 2, "Error finding node old record for updated one. Key is %s\n",
                            saved.c_str());
                continue;
            }
            if (record)
                moved.push_back(now);
            continue;
        }
        if (!record)
            continue;
        if (saved != now)
            tree.groupsValid = false; // memberships may follow the Number
        const NodeSnapshot snapshot = NodeSnapshot::Of(tree.fields, record);
        if (MovesNode(old->second, snapshot)) {
            moved.push_back(now);
            if (saved != now)
                moved.push_back(saved);
            ids.push_back(old->second.uniqueId);
            continue;
        }
        if (saved != now && !Renumber(tree, saved, record)) {
            moved.push_back(now);
            moved.push_back(saved);
        } else {
            // What the second column reads: the Number, the address, a group's name.
            const bool address = saved != now || old->second.address != snapshot.address ||
                                 old->second.description != snapshot.description;
            UpdateNodeInPlace(tree, now, record, address);
        }
    }
    moved.insert(moved.end(), change.innerGroups.begin(), change.innerGroups.end());
    ReplaceNodes(tree, std::move(moved), ids);
}

bool CMainTree::Renumber(ServerTree& tree, const std::string& saved, const uint8_t* record)
{
    // Groups and hunting groups are found by their Number in the groups directory: they
    // are placed again. Other nodes keep their items, which take the new key.
    const uint64_t kind = NodeKind(tree, record, true);
    if (kind == NODE_KIND_GROUP || kind == NODE_KIND_HUNTING_GROUP || kind == NODE_KIND_BANDWIDTH_GROUP)
        return false;
    const std::string now = tree.fields.Number(record);
    for (CTreeItem* item : ItemsOfKey(tree, saved))
        SetKey(item, now);
    // Its places as a group member follow the memberships the new Number has.
    const std::vector<std::string>& groups = GroupsOfMember(tree, now);
    for (CTreeItem* item : ItemsOfKey(tree, now)) {
        const CTreeItem* parent = item->m_parent;
        auto holder = tree.groupItems.find(parent->GetKey());
        if (holder != tree.groupItems.end() && holder->second == parent &&
            std::find(groups.begin(), groups.end(), parent->GetKey()) == groups.end())
            DeleteTreeItem(item);
    }
    AddMemberToGroups(tree, record);
    return true;
}

void CMainTree::UpdateNodeInPlace(ServerTree& tree, const std::string& key, const uint8_t* record,
                                  bool addressChanged)
{
    for (CTreeItem* item : ItemsOfKey(tree, key))
        RefreshItem(item, record, tree.fields, addressChanged);
}

void CMainTree::ReplaceNodes(ServerTree& tree, std::vector<std::string> keys, const std::vector<int32_t>& ids)
{
    if (keys.empty())
        return;
    // The nodes to place again: those given, every node shown below one of their items,
    // and the nodes whose parent device or zone they are.
    std::vector<std::string> affected;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& key) {
        if (!key.empty() && seen.insert(key).second)
            affected.push_back(key);
    };
    for (const std::string& key : keys)
        add(key);
    const auto& children = Links(tree).byParent;
    auto childrenOf = [&](int32_t id) {
        auto it = id >= 0 ? children.find(id) : children.end();
        return NumbersOf(tree, it == children.end() ? nullptr : &it->second);
    };
    for (int32_t id : ids)
        for (const std::string& child : childrenOf(id))
            add(child);
    std::vector<const CTreeItem*> stack;
    for (size_t i = 0; i < affected.size(); ++i) {
        const std::string key = affected[i];
        for (const CTreeItem* item : ItemsOfKey(tree, key))
            for (stack.assign(item->m_children.begin(), item->m_children.end()); !stack.empty();) {
                const CTreeItem* below = stack.back();
                stack.pop_back();
                add(below->GetKey());
                stack.insert(stack.end(), below->m_children.begin(), below->m_children.end());
            }
        // Groups listed as its members follow it, shown or not: their path passes it.
        for (const std::string& member : std::vector<std::string>(MembersOfGroup(tree, key)))
            if (const uint8_t* inner = NodeRecord(tree, member); inner && NodeKind(tree, inner, true) == NODE_KIND_GROUP)
                add(member);
        // Nodes whose parent it is (or was) may sit in its zone, or below it as their device.
        for (int32_t id : tree.ItemIdsOfKey(key))
            for (const std::string& child : childrenOf(id))
                add(child);
    }
    // A selected node stays selected in its new place, as a refresh keeps the selection.
    if (m_listener)
        for (CTreeItem* item : m_listener->GetSelectedItems())
            if (item && !item->m_dead && item->GetServer() == tree.server && seen.count(item->GetKey()))
                m_reselect.emplace_back(item->GetKey(), item->GetServer());
    for (const std::string& key : affected)
        // One at a time: an item's removal may take others of the key with it.
        for (ItemList items; !(items = ItemsOfKey(tree, key)).empty();)
            DeleteTreeItem(items.front());
    // Placed in table order, as a build places them.
    std::vector<std::pair<int64_t, std::string>> rows;
    for (const std::string& key : affected)
        if (int64_t row = NodeRow(tree, key); row >= 0)
            rows.emplace_back(row, key);
    std::sort(rows.begin(), rows.end());
    for (const auto& [row, key] : rows) {
        const uint8_t* record = tree.nodes->GetRow(uint32_t(row));
        AddNodeRecord(tree, record);
        AddMemberToGroups(tree, record);
    }
}

void CMainTree::ApplyGroupChanges(ServerTree& tree, PendingChange& change)
{
    using A = tables::AdministrativeGroups;
    using G = tables::HuntingGroupsDir;
    const CDataSet& received = tree.server->GetReceivedSet();
    std::vector<std::string> moved;
    if (const CBaseData* rows = received.GetTable(A::kId)) {
        tree.groupsValid = false;
        KeyField savedGroup(rows, A::AdministrativeGroupNumber);
        KeyField savedMember(rows, A::MemberNumber);
        RecordField group(rows, A::AdministrativeGroupNumber);
        RecordField member(rows, A::MemberNumber);
        std::vector<std::string> groups;
        auto isGroup = [&](const std::string& key) {
            const uint8_t* record = NodeRecord(tree, key);
            return record && NodeKind(tree, record, true) == NODE_KIND_GROUP;
        };
        for (uint32_t r = 0; r < rows->GetRowCount(); ++r) {
            // What the row was (gone for a delete or an update) and what it is now.
            if (change.action == DB_DELETE || change.action == DB_UPDATE) {
                const std::string g = savedGroup.Get(rows->GetKeyRow(r));
                const std::string m = savedMember.Get(rows->GetKeyRow(r));
                if (isGroup(m)) {
                    moved.push_back(m);
                } else if (auto it = tree.groupItems.find(g); it != tree.groupItems.end()) {
                    if (CTreeItem* item = ChildWithKey(tree, it->second, m))
                        DeleteTreeItem(item);
                }
            }
            if (change.action == DB_ADDNEW || change.action == DB_UPDATE) {
                const std::string m = member.Get(rows->GetRow(r));
                if (isGroup(m))
                    moved.push_back(m);
                groups.push_back(group.Get(rows->GetRow(r)));
            }
        }
        ReplaceNodes(tree, std::move(moved));
        moved.clear();
        std::unordered_set<std::string> placed;
        for (const std::string& g : groups)
            if (placed.insert(g).second)
                if (const uint8_t* record = NodeRecord(tree, g); record && NodeKind(tree, record, true) == NODE_KIND_GROUP)
                    AddAdministrativeGroup(tree, record);
    }
    if (const CBaseData* rows = received.GetTable(G::kId)) {
        // Which hunting groups are hidden, and which groups have a valid path.
        KeyField saved(rows, G::HuntingGroupNumber);
        RecordField now(rows, G::HuntingGroupNumber);
        for (uint32_t r = 0; r < rows->GetRowCount(); ++r) {
            moved.push_back(saved.Get(rows->GetKeyRow(r)));
            moved.push_back(now.Get(rows->GetRow(r)));
        }
        ReplaceNodes(tree, std::move(moved));
    }
}

void CMainTree::ApplyLoginChanges(ServerTree& tree, PendingChange& change)
{
    using S = tables::LoginStatus;
    const CBaseData* rows = tree.server->GetReceivedSet().GetTable(S::kId);
    if (!rows || !tree.server->GetTable(S::kId))
        return;
    RecordField status(rows, S::Status);
    KeyField savedType(rows, S::NodeTypeMask);
    KeyField savedName(rows, S::LoginName);
    KeyField savedMac(rows, S::StrMACAddress);
    for (uint32_t r = rows->GetRowCount(); r-- > 0;) {
        // The item is found by the row's key before the change.
        CLSTreeItemParam before;
        const uint8_t* key = rows->GetKeyRow(r);
        const uint64_t type = uint64_t(savedType.Get(key));
        for (int i = 0; i < 8; ++i)
            before.loginKey[size_t(i)] = uint8_t(type >> (8 * i));
        const std::string name = savedName.Get(key), mac = savedMac.Get(key);
        std::memcpy(before.loginKey.data() + 8, name.data(), std::min<size_t>(name.size(), 32));
        std::memcpy(before.loginKey.data() + 41, mac.data(), std::min<size_t>(mac.size(), 64));
        auto found = tree.logins.find(before.MatchKey());
        CTreeItem* item = found == tree.logins.end() ? nullptr : found->second;
        const bool waiting = change.action != DB_DELETE && status.Get(rows->GetRow(r)) == 2;
        if (item && !waiting) {
            DeleteTreeItem(item);
        } else if (item) {
            // The request changed: the item takes the new key, name, address and picture.
            std::unique_ptr<CLSTreeItemParam> now = LoginParamOf(tree, *rows, rows->GetRow(r));
            CLSTreeItemParam* param = item->m_login.get();
            tree.logins.erase(found);
            Reorder(item, [&] { param->loginKey = now->loginKey; });
            tree.logins[param->MatchKey()] = item;
            param->loginAddress = now->loginAddress;
            const uint64_t kind = NodeTypeMaskToKindMask(MaskLow(param->KeyType()), MaskHigh(param->KeyType()), nullptr);
            SetImages(item, GetNodeImageIndex(MaskLow(kind), MaskHigh(kind)), item->m_stateImage, item->m_overlay);
            SetText(item, ComputeItemText(*param, nullptr));
            MarkChanged(item); // its address too
        } else if (waiting) {
            AddLoginRequestItem(tree, *rows, rows->GetRow(r));
        }
    }
}

void CMainTree::ApplyOtherChanges(ServerTree& tree, PendingChange&)
{
    const CDataSet& received = tree.server->GetReceivedSet();
    if (const CBaseData* rows = received.GetTable(tables::BWGroup::kId)) {
        // The usage a bandwidth group shows; a group without its row shows none.
        RecordField number(rows, tables::BWGroup::Number);
        for (uint32_t r = 0; r < rows->GetRowCount(); ++r)
            for (CTreeItem* item : ItemsOfKey(tree, number.Get(rows->GetRow(r))))
                if (item->GetKind() == NODE_KIND_BANDWIDTH_GROUP)
                    UpdateStateText(item);
    }
    if (const CBaseData* rows = received.GetTable(tables::RPXDeskTopUserData::kId)) {
        // The desktop user's names are part of the item text.
        RecordField number(rows, tables::RPXDeskTopUserData::Number);
        KeyField saved(rows, tables::RPXDeskTopUserData::Number);
        for (uint32_t r = 0; r < rows->GetRowCount(); ++r)
            for (const std::string& key : {saved.Get(rows->GetKeyRow(r)), number.Get(rows->GetRow(r))})
                if (const uint8_t* record = NodeRecord(tree, key))
                    UpdateNodeInPlace(tree, key, record, false);
    }
    if (const CBaseData* rows = received.GetTable(tables::RPXHWGeneral::kId)) {
        // A board type makes a node of another kind (a template another picture): it moves.
        RecordField id(rows, tables::RPXHWGeneral::HWUniqueID);
        KeyField saved(rows, tables::RPXHWGeneral::HWUniqueID);
        std::vector<std::string> moved;
        const auto& byMac = Links(tree).byMac;
        for (uint32_t r = 0; r < rows->GetRowCount(); ++r)
            for (const std::string& mac : {saved.Get(rows->GetKeyRow(r)), id.Get(rows->GetRow(r))}) {
                auto nodes = byMac.find(NodeLinks::MacKey(mac));
                for (const std::string& key : NumbersOf(tree, nodes == byMac.end() ? nullptr : &nodes->second))
                    moved.push_back(key);
            }
        ReplaceNodes(tree, std::move(moved));
    }
    if (received.GetTable(tables::AppUpgrade::kId) || received.GetTable(tables::ApplicationVersions::kId))
        RefreshOutdatedMarks(tree);
}

// ---------------------------------------------------------------- filters and status

void CMainTree::ApplyFilterResults(ServerTree& tree, int hint)
{
    std::vector<FILTER_RESULT> results;
    m_doc.FilterCollect(tree.server, results, hint);
    if (hint == HINT_NODE_STATUS || hint == HINT_STATUS_MESSAGE) {
        // The node whose status changed is asked again: a filter reports only the
        // transitions it watches (a call that ends), not every way a node leaves it (a
        // logout that drops its calls).
        const std::string& key = tree.server->GetLastStatusNode();
        if (const uint8_t* record = NodeRecord(tree, key))
            results.push_back({key, PassesViewFilter(tree, NodeKind(tree, record, true), key) ? FILTER_RESULT::kEnters
                                                                                                 : FILTER_RESULT::kLeaves});
    }
    std::vector<std::string> moved;
    for (const FILTER_RESULT& result : results) {
        bool own = false;
        for (const CTreeItem* item : ItemsOfKey(tree, result.key))
            own = own || item->m_own;
        const uint8_t* record = NodeRecord(tree, result.key);
        const uint64_t kind = record ? NodeKind(tree, record, true) : 0;
        // Groups stay whatever the filter, their places as members do not: placed again.
        const bool group = kind == NODE_KIND_GROUP || kind == NODE_KIND_BANDWIDTH_GROUP;
        if (group || (result.change == FILTER_RESULT::kEnters && !own && record) ||
            (result.change == FILTER_RESULT::kLeaves && own))
            moved.push_back(result.key);
    }
    ReplaceNodes(tree, std::move(moved));
}

void CMainTree::RefreshOutdatedMarks(ServerTree& tree)
{
    CViewFilterBase* outdated = m_doc.GetViewFilter(VIEW_FILTER_OUTDATED);
    if (!outdated)
        return;
    std::vector<FILTER_RESULT> results;
    outdated->CollectChanges(tree.server, results, HINT_DB_APPLIED);
    for (const FILTER_RESULT& result : results) {
        const bool mark = result.change == FILTER_RESULT::kEnters;
        for (CTreeItem* item : ItemsOfKey(tree, result.key)) {
            item->m_outdated = mark;
            SetImages(item, item->m_image, mark ? 3 : ComputeItemStatus(item->GetParam()).stateImage, item->m_overlay);
        }
    }
}

void CMainTree::UpdateNodeStatusItems(ServerTree& tree, bool partial)
{
    for (CTreeItem* item : ItemsOfKey(tree, tree.server->GetLastStatusNode()))
        UpdateItemStatus(item, partial);
}

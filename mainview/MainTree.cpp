// The tree model's items: making, ordering, indexing and removing them, the deltas the
// listener hears after each update, the selection and the copied items.
#include "mainview/MainTree.h"

#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/PageFaulter.h"
#include "mainview/ItemDisplay.h"
#include "mainview/MainTreeState.h"
#include "mainview/MainViewOptions.h"
#include "mainview/TreeStructure.h"
#include "sheet/NodeNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace {

// Text comparison without regard to case, Windows-1252 letters included.
struct FoldTable {
    unsigned char map[256];
    constexpr FoldTable() : map()
    {
        for (int c = 0; c < 256; ++c)
            map[c] = static_cast<unsigned char>(c);
        for (int c = 'A'; c <= 'Z'; ++c)
            map[c] = static_cast<unsigned char>(c + 32);
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7)
                map[c] = static_cast<unsigned char>(c + 32);
        map[0x8A] = 0x9A;
        map[0x8C] = 0x9C;
        map[0x8E] = 0x9E;
        map[0x9F] = 0xFF;
    }
};
constexpr FoldTable kFold;

int CompareNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    const auto* x = reinterpret_cast<const unsigned char*>(a.data());
    const auto* y = reinterpret_cast<const unsigned char*>(b.data());
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i] && kFold.map[x[i]] != kFold.map[y[i]])
            return kFold.map[x[i]] < kFold.map[y[i]] ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The hash an item keeps of its "Connection State" (FNV-1a): two texts that hash alike
// would leave a changed row unpainted until it is drawn again, once in four billion changes.
uint32_t StateHash(std::string_view text)
{
    uint32_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash;
}

std::string TextOfKey(const uint8_t* p, size_t size)
{
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), size));
}

} // namespace

// ---------------------------------------------------------------- items

uint64_t CLSTreeItemParam::KeyType() const
{
    uint64_t type = 0;
    for (int i = 7; i >= 0; --i)
        type = (type << 8) | loginKey[size_t(i)];
    return type;
}

std::string CLSTreeItemParam::KeyLoginName() const
{
    return TextOfKey(loginKey.data() + 8, 32);
}

std::string CLSTreeItemParam::KeyMACAddress() const
{
    return TextOfKey(loginKey.data() + 41, 64);
}

std::string CLSTreeItemParam::MatchKey() const
{
    return std::string(reinterpret_cast<const char*>(loginKey.data()), 8) + KeyLoginName() + '\0' + KeyMACAddress();
}

bool TreeItemOrder::operator()(const CTreeItem* a, const CTreeItem* b) const
{
    if (a->m_sortsAsParent != b->m_sortsAsParent)
        return a->m_sortsAsParent;
    if (int c = CompareNoCase(a->m_text, b->m_text))
        return c < 0;
    if (a->m_text != b->m_text)
        return a->m_text < b->m_text;
    const CTreeItemParam& x = a->Param();
    const CTreeItemParam& y = b->Param();
    if (x.kind != y.kind)
        return x.kind < y.kind;
    if (x.key != y.key)
        return x.key < y.key;
    if (x.uniqueId != y.uniqueId)
        return x.uniqueId < y.uniqueId;
    const auto* lx = dynamic_cast<const CLSTreeItemParam*>(&x);
    const auto* ly = dynamic_cast<const CLSTreeItemParam*>(&y);
    if (lx && ly && lx->loginKey != ly->loginKey)
        return lx->loginKey < ly->loginKey;
    // Items that show the same in every respect: any fixed order serves.
    return a < b;
}

bool CTreeItem::IsFolder() const
{
    return IsFolderKind(Param().kind);
}

bool CTreeItem::IsServerRoot() const
{
    return Param().kind == NODE_KIND_SERVER && !m_parent;
}

bool CTreeItem::IsDisabled() const
{
    const CTreeItem* top = this;
    while (top->m_parent)
        top = top->m_parent;
    return top->m_disabled;
}

// ---------------------------------------------------------------- model

size_t CMainTree::FolderKeyHash::operator()(const FolderKey& k) const
{
    return std::hash<const void*>()(k.parent) ^ std::hash<uint64_t>()(k.kind * 0x9E3779B97F4A7C15ull);
}

NodeSnapshot NodeSnapshot::Of(const TreeNodeFields& f, const uint8_t* row)
{
    NodeSnapshot s;
    s.number = f.Number(row);
    s.description = f.Description(row);
    s.address = f.Address(row);
    s.type = f.Type(row);
    s.uniqueId = f.UniqueId(row);
    s.parentId = f.ParentId(row);
    s.bwGroup = f.BWGroup(row);
    s.mac = f.mac.Get(row);
    s.buildNumber = f.buildNumber.Get(row);
    s.appVersion = f.appVersion.Get(row);
    s.rpxVersion = f.rpxVersion.Get(row);
    return s;
}

void CMainTree::ServerTree::Resolve()
{
    // The fields are found again only when the node table is another or has another layout.
    CBaseData* table = server->GetTable(tables::NodeBase::kId);
    if (table != nodes || !table || table->GetRowLength() != resolvedRowLength) {
        fields = TreeNodeFields(server);
        nodes = fields.table;
        resolvedRowLength = nodes ? nodes->GetRowLength() : 0;
    }
    CBaseData* upgrades = server->GetTable(tables::AppUpgrade::kId);
    hasUpgrades = upgrades && upgrades->GetRowCount() > 0;
    outdated = hasUpgrades ? OutdatedNodes(*server) : OutdatedNodes();
    hardware = server->GetTable(tables::RPXHWGeneral::kId);
    hasHardware = hardware && hardware->GetRowCount() > 0;
    boardType = FieldReader<tables::RPXHWGeneral::BoardType>(hardware, tables::RPXHWGeneral::BoardType);
    users = server->GetTable(tables::RPXDeskTopUserData::kId);
    fields.desktopUsers = users && users->GetRowCount() > 0;
    firstName = FieldReader<tables::RPXDeskTopUserData::FirstName>(users, tables::RPXDeskTopUserData::FirstName);
    lastName = FieldReader<tables::RPXDeskTopUserData::LastName>(users, tables::RPXDeskTopUserData::LastName);
}

CMainTree::CMainTree(CAdminDoc& doc) : m_doc(doc)
{
}

CMainTree::~CMainTree()
{
    // The indexes go with the tree: the items are only freed, none is taken out of them.
    m_graveyard.insert(m_graveyard.end(), m_roots.begin(), m_roots.end());
    m_roots.clear();
    FreeGraveyard();
}

template <class Visit>
void CMainTree::ForSubtree(CTreeItem* top, Visit&& visit)
{
    // Without recursion: a deep chain of items must not exhaust the stack. An item's
    // children are taken before it is visited, so a visit may free it.
    std::vector<CTreeItem*> stack{top};
    while (!stack.empty()) {
        CTreeItem* c = stack.back();
        stack.pop_back();
        stack.insert(stack.end(), c->m_children.begin(), c->m_children.end());
        if (c->m_pending)
            stack.insert(stack.end(), c->m_pending->begin(), c->m_pending->end());
        visit(c);
    }
}

void CMainTree::FreeGraveyard()
{
    for (CTreeItem* item : m_graveyard)
        ForSubtree(item, [this](CTreeItem* c) { m_pool.Delete(c); });
    m_graveyard.clear();
}

CMainTree::ServerTree* CMainTree::TreeOf(const CKernelData* server) const
{
    for (const auto& tree : m_servers)
        if (tree->server == server)
            return tree.get();
    return nullptr;
}

CTreeItem* CMainTree::FindServerRootItem(const CKernelData* server) const
{
    const ServerTree* tree = TreeOf(server);
    return tree ? tree->root : nullptr;
}

bool CMainTree::IsContainer(const CTreeItem* item) const
{
    if (!item)
        return false;
    // A server's root holds items while its link runs or tries to; a server that is not
    // connected has nothing to open.
    if (!item->m_parent && !item->HasChildren()) {
        const CKernelData* server = item->GetServer();
        const CAdminKernelConnection* link = server ? server->GetConnection() : nullptr;
        return link && link->IsStarted();
    }
    return item->HasChildren() || !item->m_parent || item->IsFolder() || CanHoldItems(item->GetKind());
}

std::vector<CTreeItem*> CMainTree::FindItemsOfKey(const CKernelData* server, const std::string& key) const
{
    const ServerTree* tree = TreeOf(server);
    if (!tree)
        return {};
    return ItemsOfKey(*tree, key);
}

bool CMainTree::ServerTree::Resolved() const
{
    return nodes && server->GetTable(tables::NodeBase::kId) == nodes && nodes->GetRowLength() == resolvedRowLength;
}

IdSet CMainTree::ServerTree::ItemIdsOfKey(const std::string& key, const uint8_t* record) const
{
    IdSet ids;
    if (key.empty())
        return ids;
    if (!record && Resolved())
        record = NodeRecord(*this, key);
    if (record)
        ids.Add(fields.UniqueId(record));
    for (const PendingChange* change : {static_cast<const PendingChange*>(pending.get()), applying})
        if (change)
            if (auto old = change->oldNodes.find(key); old != change->oldNodes.end())
                ids.Add(old->second.uniqueId);
    return ids;
}

CMainTree::ItemList CMainTree::ItemsOfKey(const ServerTree& tree, const std::string& key) const
{
    ItemList items;
    for (int32_t id : tree.ItemIdsOfKey(key))
        for (CTreeItem* item : tree.byId.Find(id))
            if (item->GetKey() == key)
                items.push_back(item);
    return items;
}

bool CMainTree::IsBelow(const CTreeItem* item, const CTreeItem* ancestor)
{
    for (const CTreeItem* p = item; p; p = p->m_parent)
        if (p == ancestor)
            return true;
    return false;
}

CTreeItem* CMainTree::ChildWithKey(const ServerTree& tree, const CTreeItem* parent, const std::string& key,
                                   const uint8_t* record) const
{
    for (int32_t id : tree.ItemIdsOfKey(key, record))
        for (CTreeItem* item : tree.byId.Find(id))
            if (item->m_parent == parent && item->GetKey() == key)
                return item;
    return nullptr;
}

CTreeItem* CMainTree::ChildWithId(const ServerTree& tree, const CTreeItem* parent, int32_t uniqueId,
                                  uint64_t kind) const
{
    // No node is known by the UniqueID -1, though items of such rows are indexed under it.
    if (uniqueId == -1)
        return nullptr;
    for (CTreeItem* item : tree.byId.Find(uniqueId))
        if (item->m_parent == parent && (kind == 0 || item->GetKind() == kind))
            return item;
    return nullptr;
}

CTreeItem* CMainTree::FindFolder(const CTreeItem* parent, uint64_t kind) const
{
    auto it = m_folders.find({parent, kind});
    return it == m_folders.end() ? nullptr : it->second;
}

CTreeItem* CMainTree::FindOrInsertFolder(CTreeItem* parent, uint64_t kind)
{
    if (CTreeItem* folder = FindFolder(parent, kind))
        return folder;
    CTreeItemParam param;
    param.kind = kind;
    param.server = parent->GetServer();
    return NewItem(parent, std::move(param), nullptr, TreeNodeFields(), true);
}

CTreeItem* CMainTree::NewItem(CTreeItem* parent, CTreeItemParam&& param, const uint8_t* record,
                              const TreeNodeFields& fields, bool own)
{
    CTreeItem* item = m_pool.New();
    item->m_data = std::move(param);
    return PlaceItem(item, parent, record, fields, own);
}

CTreeItem* CMainTree::NewItem(CTreeItem* parent, std::unique_ptr<CLSTreeItemParam> login, const TreeNodeFields& fields)
{
    CTreeItem* item = m_pool.New();
    item->m_login = std::move(login);
    return PlaceItem(item, parent, nullptr, fields, true);
}

CTreeItem* CMainTree::PlaceItem(CTreeItem* item, CTreeItem* parent, const uint8_t* record, const TreeNodeFields& fields,
                                bool own)
{
    item->m_own = own;
    item->m_born = m_update;
    CTreeItemParam& p = item->Param();
    ServerTree* tree = TreeOf(p.server);
    KindFacts& facts = KindFactsOf(p.kind); // kept by the map where it is while the tree lives
    if (p.kind == NODE_KIND_TEMPLATE && record && tree) {
        const uint64_t modelKind = NodeKind(*tree, record, false);
        item->m_image = GetNodeImageIndex(MaskLow(modelKind), MaskHigh(modelKind));
    } else if (const auto* login =
                   p.kind == NODE_KIND_LOGIN_REQUEST ? dynamic_cast<const CLSTreeItemParam*>(&p) : nullptr) {
        const uint64_t type = login->KeyType();
        const uint64_t kind = NodeTypeMaskToKindMask(MaskLow(type), MaskHigh(type), nullptr);
        item->m_image = GetNodeImageIndex(MaskLow(kind), MaskHigh(kind));
    } else {
        item->m_image = facts.image;
    }
    if (record && fields.table && (facts.description || (facts.userNamed && !fields.desktopUsers)))
        item->m_text.assign(fields.description.View(record)); // as ComputeItemText, without its look-ups of the kind
    else if (record && tree && &fields == &tree->fields && facts.userNamed)
        item->m_text = UserNamedText(*tree, record);
    else
        item->m_text = ComputeItemText(p, record, &fields);
    CNodeStatus* nodeStatus = ItemNodeStatus(p);
    const ItemStatus status = ComputeItemStatus(p, nodeStatus);
    item->m_stateImage = status.stateImage;
    item->m_overlay = status.overlay;
    if (!nodeStatus && p.server && IsMonitoredKind(p.kind) && !IsFolderKind(p.kind) &&
        p.kind != NODE_KIND_BANDWIDTH_GROUP && p.kind != NODE_KIND_SERVER) {
        // A node without status shows the text of its kind: made once per kind.
        if (!facts.stateHashWithoutStatus)
            facts.stateHashWithoutStatus = StateHash(ComputeStateText(p, nullptr).value_or(std::string()));
        p.stateHash = *facts.stateHashWithoutStatus;
    } else {
        p.stateHash = StateHash(ComputeStateText(p, nodeStatus).value_or(std::string()));
    }
    p.lineStates = ComputeLineStates(p, nodeStatus);
    if (!IsFolderKind(p.kind) && record && tree && tree->hasUpgrades && tree->outdated.Is(record)) {
        item->m_outdated = true;
        item->m_stateImage = 3;
    }

    ++m_itemCount;
    // After a clear the listener reads the tree again: additions are not told one by one.
    if (!m_cleared)
        m_added.push_back(item);
    if (parent) {
        AttachChild(parent, item);
    } else {
        m_roots.push_back(item);
    }
    if (tree) {
        if (!p.key.empty()) {
            tree->byId.Add(item);
            item->m_indexed = true;
        }
        if (p.kind == NODE_KIND_LOGIN_REQUEST)
            if (const auto* login = dynamic_cast<const CLSTreeItemParam*>(&p))
                tree->logins[login->MatchKey()] = item;
    }
    if (IsFolderKind(p.kind) && parent)
        m_folders[{parent, p.kind}] = item;
    // A node is selected again once, in the first place it gets (its own, before the groups
    // that list it).
    if (m_remembered && m_remembered->Find(MaskLow(p.kind), MaskHigh(p.kind), p.key, p.server) >= 0) {
        if (std::find(m_restoredNodes.begin(), m_restoredNodes.end(), std::make_pair(p.key, p.server)) ==
            m_restoredNodes.end()) {
            m_restore.push_back(item);
            m_restoredNodes.emplace_back(p.key, p.server);
        }
    } else if (!m_reselect.empty() && !p.key.empty()) {
        auto again = std::find(m_reselect.begin(), m_reselect.end(), std::make_pair(p.key, p.server));
        if (again != m_reselect.end()) {
            m_restore.push_back(item);
            m_reselect.erase(again);
        }
    }
    // Items come in runs of one kind: a kind's sound is looked up once per run.
    if (m_options && p.kind != m_soundKind) {
        m_soundKind = p.kind;
        const std::string& sound = m_options->GetStyleInUse(p.kind).soundFile;
        if (!sound.empty() && std::find(m_sounds.begin(), m_sounds.end(), sound) == m_sounds.end())
            m_sounds.push_back(sound);
    }
    return item;
}

CMainTree::KindFacts& CMainTree::KindFactsOf(uint64_t kind)
{
    // Siblings come in runs of one kind: the last kind asked is asked again most often.
    if (m_lastFacts && m_lastFactsKind == kind)
        return *m_lastFacts;
    auto it = m_kindFacts.find(kind);
    if (it == m_kindFacts.end())
        it = m_kindFacts
                 .emplace(kind, KindFacts{GetNodeImageIndex(MaskLow(kind), MaskHigh(kind)),
                                          DisplayNameIsDescription(kind),
                                          DisplayNameIsUserNamed(kind),
                                          {}})
                 .first;
    m_lastFactsKind = kind;
    m_lastFacts = &it->second; // the map keeps its entries where they are
    return it->second;
}

void CMainTree::AttachChild(CTreeItem* parent, CTreeItem* child)
{
    child->m_parent = parent;
    const bool first = !parent->HasChildren();
    if (m_building) {
        // A build sorts each parent's children once, when it is through.
        if (!parent->m_pending) {
            parent->m_pending = std::make_unique<std::vector<CTreeItem*>>();
            m_pendingParents.push_back(parent);
        }
        parent->m_pending->push_back(child);
        child->m_inPending = true;
    } else {
        parent->m_children.Insert(child);
    }
    // An item with children sorts before those without: it moves up.
    if (first && !parent->m_sortsAsParent)
        Reorder(
            parent, [parent] { parent->m_sortsAsParent = true; }, false);
}

void CMainTree::DetachChild(CTreeItem* child)
{
    CTreeItem* parent = child->m_parent;
    if (!parent) {
        m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), child), m_roots.end());
        return;
    }
    if (child->m_inPending) {
        auto& pending = *parent->m_pending;
        pending.erase(std::find(pending.begin(), pending.end(), child));
        child->m_inPending = false;
    } else {
        parent->m_children.Erase(child);
    }
    child->m_parent = nullptr;
    if (!parent->HasChildren() && parent->m_sortsAsParent && !parent->m_dead)
        Reorder(
            parent, [parent] { parent->m_sortsAsParent = false; }, false);
}

namespace {

// A sibling's place in a sort of texts: 8 folded bytes of its text (big-endian,
// NUL-padded) and the item.
struct SortEntry {
    uint64_t word;
    CTreeItem* item;
};

// By word: least significant byte first, one counting pass per byte in which the words
// differ (texts that differ in few places cost few passes).
void SortByWord(std::vector<SortEntry>& items, std::vector<SortEntry>& buffer)
{
    if (items.size() < 64) {
        std::sort(items.begin(), items.end(), [](const SortEntry& a, const SortEntry& b) { return a.word < b.word; });
        return;
    }
    uint64_t differing = 0;
    for (const SortEntry& e : items)
        differing |= e.word ^ items.front().word;
    buffer.resize(items.size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((differing >> shift) & 0xFF) == 0)
            continue;
        size_t start[256] = {};
        for (const SortEntry& e : items)
            ++start[(e.word >> shift) & 0xFF];
        size_t at = 0;
        for (size_t& s : start)
            at += std::exchange(s, at);
        for (const SortEntry& e : items)
            buffer[start[(e.word >> shift) & 0xFF]++] = e;
        items.swap(buffer);
    }
}

// Puts siblings of one part (all with children, or all without) in display order, their
// texts being equal without regard to case in the first `offset` bytes. Past the start
// all of them share, the next 8 folded bytes of each text are sorted alone; a run of
// texts equal there is sorted the same way from 8 bytes further on while the texts go
// on, and by the whole order once they end.
void SortByText(std::vector<CTreeItem*>::iterator from, std::vector<CTreeItem*>::iterator to, size_t offset,
                std::vector<SortEntry>& scratch)
{
    const TreeItemOrder less;
    if (to - from < 16) {
        std::sort(from, to, less);
        return;
    }
    size_t shared = (*from)->GetText().size();
    const auto* first = reinterpret_cast<const unsigned char*>((*from)->GetText().data());
    for (auto it = from + 1; it != to && shared > offset; ++it) {
        const std::string& text = (*it)->GetText();
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        size_t i = offset;
        const size_t n = std::min(shared, text.size());
        while (i < n && kFold.map[bytes[i]] == kFold.map[first[i]])
            ++i;
        shared = i;
    }
    shared = std::max(shared, offset);
    std::vector<SortEntry> entries;
    entries.reserve(size_t(to - from));
    for (auto it = from; it != to; ++it) {
        const std::string& text = (*it)->GetText();
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        uint64_t word = 0;
        for (size_t i = shared; i < shared + 8; ++i)
            word = (word << 8) | (i < text.size() ? kFold.map[bytes[i]] : 0);
        entries.push_back({word, *it});
    }
    SortByWord(entries, scratch);
    auto out = from;
    for (size_t i = 0; i < entries.size();) {
        size_t j = i + 1;
        while (j < entries.size() && entries[j].word == entries[i].word)
            ++j;
        const auto runStart = out;
        for (size_t k = i; k < j; ++k)
            *out++ = entries[k].item;
        // Texts equal in these bytes: when the first goes on past them, so do all the
        // others (a text that ended would hold a NUL there).
        if (j - i > 1) {
            if (entries[i].item->GetText().size() >= shared + 8)
                SortByText(runStart, out, shared + 8, scratch);
            else
                std::sort(runStart, out, less);
        }
        i = j;
    }
}

} // namespace

void CMainTree::SortInPending()
{
    // Sorting a folder of 100,000 items compares their texts 1.7 million times. Siblings
    // mostly share the start of their texts ("Desktop 1", "Desktop 2"...) and differ in a
    // few bytes after it: those are sorted by counting passes, and only texts equal in
    // every byte are compared whole.
    std::vector<SortEntry> scratch;
    for (CTreeItem* parent : m_pendingParents) {
        if (!parent->m_pending)
            continue;
        std::vector<CTreeItem*> children = std::move(*parent->m_pending);
        parent->m_pending.reset();
        // In the order they were placed, which is the order of their slots: in display
        // order every item of a large folder would be a cache miss.
        for (CTreeItem* child : children)
            child->m_inPending = false;
        // Items with children come first: each part is sorted on its own.
        auto isParent = [](const CTreeItem* c) { return c->m_sortsAsParent; };
        const auto parents = std::none_of(children.begin(), children.end(), isParent)
                                 ? children.begin()
                                 : std::stable_partition(children.begin(), children.end(), isParent);
        for (auto [from, to] : {std::pair(children.begin(), parents), std::pair(parents, children.end())})
            if (to - from > 1)
                SortByText(from, to, 0, scratch);
        parent->m_children.Add(std::move(children));
    }
    m_pendingParents.clear();
}

void CMainTree::Unindex(CTreeItem* item)
{
    CTreeItemParam& p = item->Param();
    if (ServerTree* tree = TreeOf(p.server)) {
        if (item->m_indexed)
            tree->byId.Remove(item);
        if (const auto* login =
                p.kind == NODE_KIND_LOGIN_REQUEST ? dynamic_cast<const CLSTreeItemParam*>(&p) : nullptr) {
            auto it = tree->logins.find(login->MatchKey());
            if (it != tree->logins.end() && it->second == item)
                tree->logins.erase(it);
        }
        if (tree->root == item)
            tree->root = nullptr;
        if (p.kind == NODE_KIND_GROUP) {
            auto it = tree->groupItems.find(p.key);
            if (it != tree->groupItems.end() && it->second == item)
                tree->groupItems.erase(it);
        } else if (p.kind == NODE_KIND_BANDWIDTH_GROUP) {
            auto it = tree->bandwidthItems.find(p.uniqueId);
            if (it != tree->bandwidthItems.end() && it->second == item)
                tree->bandwidthItems.erase(it);
        }
    }
    if (IsFolderKind(p.kind) && item->m_parent) {
        auto it = m_folders.find({item->m_parent, p.kind});
        if (it != m_folders.end() && it->second == item)
            m_folders.erase(it);
    }
}

void CMainTree::RemoveSubtree(CTreeItem* item)
{
    // Every item is unindexed while its parent is still known: the item leaves its
    // parent only after the walk.
    ForSubtree(item, [this](CTreeItem* c) {
        Unindex(c);
        c->m_dead = true;
        --m_itemCount;
    });
    CTreeItem* parent = item->m_parent;
    DetachChild(item);
    if (!IsNew(item))
        m_removed.emplace_back(parent, item);
    m_graveyard.emplace_back(item);
}

void CMainTree::MarkSubtreeDead(CTreeItem* item)
{
    ForSubtree(item, [this](CTreeItem* c) {
        c->m_dead = true;
        --m_itemCount;
    });
}

void CMainTree::DeleteServerItems(ServerTree& tree)
{
    CTreeItem* root = tree.root;
    if (!root)
        return;
    // Every item of the server but its root goes: its indexes are emptied whole, not item
    // by item. The listener hears of the root's children, in their order, as it would
    // of each one taken away.
    const std::vector<CTreeItem*> children(root->m_children.begin(), root->m_children.end());
    for (CTreeItem* child : children)
        MarkSubtreeDead(child);
    tree.byId.Clear();
    tree.logins.clear();
    tree.groupItems.clear();
    tree.bandwidthItems.clear();
    std::erase_if(m_folders, [](const auto& entry) { return entry.second->m_dead; });
    for (CTreeItem* child : children) {
        DetachChild(child);
        if (!IsNew(child))
            m_removed.emplace_back(root, child);
        m_graveyard.emplace_back(child);
    }
}

void CMainTree::PruneUpwards(CTreeItem* item)
{
    while (item && item->m_parent && !item->HasChildren() && (item->IsFolder() || !item->m_own)) {
        CTreeItem* parent = item->m_parent;
        RemoveSubtree(item);
        item = parent;
    }
}

void CMainTree::DeleteTreeItem(CTreeItem* item)
{
    if (!item || item->m_dead)
        return;
    CTreeItem* parent = item->m_parent;
    RemoveSubtree(item);
    PruneUpwards(parent);
}

void CMainTree::MarkChanged(CTreeItem* item)
{
    if (IsNew(item) || item->m_changed)
        return;
    item->m_changed = true;
    m_touched.push_back(item);
}

void CMainTree::Reorder(CTreeItem* item, const std::function<void()>& change, bool changed)
{
    CTreeItem* parent = item->m_parent;
    if (changed)
        MarkChanged(item);
    if (!parent || item->m_inPending) {
        change();
        return;
    }
    // The item leaves its siblings while what orders it changes, and is reported moved
    // when its neighbours are others afterwards.
    const auto was = parent->m_children.Neighbours(item);
    parent->m_children.Erase(item);
    change();
    parent->m_children.Insert(item);
    const auto now = parent->m_children.Neighbours(item);
    if (was != now && !IsNew(item) && !item->m_moved) {
        item->m_moved = true;
        m_touched.push_back(item);
    }
}

void CMainTree::SetText(CTreeItem* item, std::string text)
{
    if (item->m_text != text)
        Reorder(item, [&] { item->m_text = std::move(text); });
}

void CMainTree::SetStateText(CTreeItem* item, const std::string& text)
{
    const uint32_t hash = StateHash(text);
    if (item->Param().stateHash != hash) {
        item->Param().stateHash = hash;
        MarkChanged(item);
    }
}

void CMainTree::SetImages(CTreeItem* item, int image, uint8_t stateImage, uint8_t overlay)
{
    if (item->m_image != image || item->m_stateImage != stateImage || item->m_overlay != overlay) {
        item->m_image = image;
        item->m_stateImage = stateImage;
        item->m_overlay = overlay;
        MarkChanged(item);
    }
}

void CMainTree::SetLineStates(CTreeItem* item, uint16_t states)
{
    if (item->Param().lineStates != states) {
        item->Param().lineStates = states;
        MarkChanged(item);
    }
}

void CMainTree::SetKey(CTreeItem* item, const std::string& key)
{
    CTreeItemParam& p = item->Param();
    if (p.key == key)
        return;
    if (ServerTree* tree = TreeOf(p.server)) {
        auto group = tree->groupItems.find(p.key);
        if (group != tree->groupItems.end() && group->second == item) {
            tree->groupItems.erase(group);
            tree->groupItems[key] = item;
        }
    }
    // The key breaks ties of the order.
    Reorder(item, [&] { p.key = key; });
}

void CMainTree::RefreshItem(CTreeItem* item, const uint8_t* record, const TreeNodeFields& fields, bool addressChanged)
{
    SetText(item, ComputeItemText(item->Param(), record, &fields));
    if (addressChanged && !ShowsNoAddress(item->GetKind()))
        MarkChanged(item);
}

std::string CMainTree::GetColumnText(const CTreeItem* item, int column) const
{
    switch (column) {
    case 0: return item->m_text;
    case 1: return AddressText(*item);
    case 2: return StateText(*item);
    default: return {};
    }
}

std::string CMainTree::AddressText(const CTreeItem& item) const
{
    const CTreeItemParam& p = item.Param();
    if (ShowsNoAddress(p.kind))
        return {};
    const ServerTree* tree = TreeOf(p.server);
    if (!tree)
        return {};
    if (p.kind == NODE_KIND_SERVER || p.kind == NODE_KIND_LOGIN_REQUEST)
        return ComputeAddressText(p, nullptr, tree->fields).value_or(std::string());
    // Between a new node table and the hint that finds its fields the row is not read (the
    // item goes or is shown again then).
    const uint8_t* record = tree->Resolved() && !p.key.empty() ? NodeRecord(*tree, p.key) : nullptr;
    return record ? ComputeAddressText(p, record, tree->fields).value_or(std::string()) : std::string();
}

std::string CMainTree::StateText(const CTreeItem& item)
{
    return ComputeStateText(item.Param()).value_or(std::string());
}

void CMainTree::UpdateStateText(CTreeItem* item)
{
    SetStateText(item, StateText(*item));
}

void CMainTree::UpdateItemStatus(CTreeItem* item, bool partial)
{
    const CTreeItemParam& p = item->Param();
    if (!IsMonitoredKind(p.kind) || IsFolderKind(p.kind))
        return;
    CNodeStatus* nodeStatus = ItemNodeStatus(p);
    const ItemStatus status = ComputeItemStatus(p, nodeStatus);
    // The outdated mark stays until the node is up to date, whatever its status says.
    const uint8_t stateImage = item->m_outdated ? 3 : status.stateImage;
    if (partial) {
        SetLineStates(item, ComputeLineStates(p, nodeStatus));
        // The line indicator follows the status reports that announce the line states.
        SetImages(item, item->m_image, stateImage, item->m_overlay);
        return;
    }
    SetImages(item, item->m_image, stateImage, status.overlay);
    UpdateStateText(item);
}

// ---------------------------------------------------------------- updates and deltas

void CMainTree::Begin()
{
    ++m_depth;
}

void CMainTree::Commit()
{
    if (--m_depth > 0)
        return;
    // Items of the last Copy that went are dropped from it, folders and holders included.
    if (std::any_of(m_copied.begin(), m_copied.end(), [](const CTreeItem* i) { return i->m_dead; }))
        m_copied.erase(std::remove_if(m_copied.begin(), m_copied.end(), [](const CTreeItem* i) { return i->m_dead; }),
                       m_copied.end());

    if (m_listener && m_cleared) {
        m_listener->Cleared();
    } else if (m_listener) {
        // Removed, in the order they went, by parent.
        // Runs of items with one parent, each run in one call.
        using Pair = std::pair<CTreeItem*, CTreeItem*>; // parent, item
        auto runs = [](const std::vector<Pair>& list, auto emit) {
            for (size_t i = 0; i < list.size();) {
                std::vector<CTreeItem*> items;
                size_t j = i;
                for (; j < list.size() && list[j].first == list[i].first; ++j)
                    items.push_back(list[j].second);
                emit(list[i].first, items);
                i = j;
            }
        };
        auto byParent = [](std::vector<Pair>& list) {
            std::stable_sort(list.begin(), list.end(), [](const Pair& a, const Pair& b) { return a.first < b.first; });
        };
        // Removed, in the order they went (an item before the folder it emptied).
        runs(m_removed, [this](CTreeItem* parent, const auto& items) { m_listener->ItemsRemoved(parent, items); });
        // Added: the new items whose parent is older, each with its subtree.
        std::vector<Pair> added;
        for (CTreeItem* item : m_added)
            if (!item->m_dead && (!item->m_parent || !IsNew(item->m_parent)))
                added.emplace_back(item->m_parent, item);
        byParent(added);
        runs(added, [this](CTreeItem* parent, const auto& items) { m_listener->ItemsAdded(parent, items); });
        std::vector<Pair> moved;
        std::vector<CTreeItem*> changed;
        std::unordered_set<const CTreeItem*> seenMoved, seenChanged;
        for (CTreeItem* item : m_touched) {
            if (item->m_dead || IsNew(item))
                continue;
            if (item->m_moved && seenMoved.insert(item).second)
                moved.emplace_back(item->m_parent, item);
            if (item->m_changed && seenChanged.insert(item).second)
                changed.push_back(item);
        }
        byParent(moved);
        runs(moved, [this](CTreeItem* parent, const auto& items) { m_listener->ItemsMoved(parent, items); });
        if (!changed.empty())
            m_listener->ItemsChanged(changed);
        for (CTreeItem* item : m_restore)
            if (!item->m_dead)
                m_listener->SelectRestoredItem(item);
        for (const std::string& sound : m_sounds)
            m_listener->PlaySound(sound);
    }
    if (++m_update == 0)
        RestartUpdateCount();
    for (CTreeItem* item : m_touched)
        item->m_changed = item->m_moved = false;
    m_added.clear();
    m_removed.clear();
    m_touched.clear();
    m_restore.clear();
    m_restoredNodes.clear();
    m_reselect.clear();
    m_sounds.clear();
    m_soundKind = 0;
    m_cleared = false;
    FreeGraveyard();
}

void CMainTree::RestartUpdateCount()
{
    // Once in four billion updates: every item is older than the next update.
    std::vector<CTreeItem*> stack(m_roots.begin(), m_roots.end());
    while (!stack.empty()) {
        CTreeItem* item = stack.back();
        stack.pop_back();
        item->m_born = 0;
        stack.insert(stack.end(), item->m_children.begin(), item->m_children.end());
    }
    m_update = 1;
}

void CMainTree::ClearAll()
{
    // Everything goes: the indexes are dropped whole rather than emptied item by item.
    for (CTreeItem* root : m_roots) {
        MarkSubtreeDead(root);
        if (!IsNew(root))
            m_removed.emplace_back(nullptr, root);
        m_graveyard.emplace_back(root);
    }
    m_roots.clear();
    m_servers.clear();
    m_folders.clear();
    m_cleared = true;
}

// ---------------------------------------------------------------- selection and copies

void CMainTree::GetSelection(const std::vector<CTreeItem*>& selected, SelectionInfo& out, bool expand, bool allChildren,
                             int* membership) const
{
    if (membership) {
        int sign = 2; // nothing yet
        const CKernelData* first = selected.empty() ? nullptr : selected.front()->GetServer();
        for (const CTreeItem* item : selected) {
            if (!item->m_parent || item->GetServer() != first) {
                sign = 0;
                break;
            }
            const int here = (item->m_parent->GetKind() & MakeMask(0x40, 0)) ? -1 : 1;
            sign = sign == 2 ? here : (sign == here ? sign : 0);
        }
        *membership = sign == 2 ? 0 : sign;
    }
    // What the selection holds already, so that each item is added once.
    struct Seen {
        bool operator()(const SelectionInfo::Item& a, const SelectionInfo::Item& b) const
        {
            return a.kind == b.kind && a.server == b.server && a.key == b.key;
        }
    };
    struct SeenHash {
        size_t operator()(const SelectionInfo::Item& i) const
        {
            return std::hash<std::string>()(i.key) ^ std::hash<uint64_t>()(i.kind) ^ std::hash<const void*>()(i.server);
        }
    };
    std::unordered_set<SelectionInfo::Item, SeenHash, Seen> seen(out.GetItems().begin(), out.GetItems().end());
    auto add = [&](const CTreeItem* item) {
        SelectionInfo::Item entry{item->GetKind(), item->GetKey(), item->GetServer()};
        if (seen.insert(entry).second)
            out.Add(entry.kind, entry.key, entry.server);
    };
    std::vector<const CTreeItem*> stack;
    for (const CTreeItem* item : selected) {
        if (!expand) {
            add(item);
            continue;
        }
        stack.assign(1, item);
        while (!stack.empty()) {
            const CTreeItem* at = stack.back();
            stack.pop_back();
            if (at->HasChildren() && (allChildren || at->IsFolder())) {
                // Children in display order: pushed from the last.
                for (auto it = at->m_children.rbegin(); it != at->m_children.rend(); ++it)
                    stack.push_back(*it);
            }
            if (IsMonitoredKind(at->GetKind()) && !at->IsFolder())
                add(at);
        }
    }
}

void CMainTree::SetCopiedItems(const std::vector<CTreeItem*>& items, CKernelData* server)
{
    for (CTreeItem* item : m_copied)
        item->m_copied = false;
    m_copied.clear();
    for (CTreeItem* item : items)
        if (item && !item->m_dead) {
            item->m_copied = true;
            m_copied.push_back(item);
        }
    m_copiedServer = server;
}

// ---------------------------------------------------------------- dump

std::string CMainTree::Dump() const
{
    std::string out;
    std::vector<std::pair<const CTreeItem*, int>> stack;
    for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it)
        stack.emplace_back(*it, 0);
    char line[128];
    while (!stack.empty()) {
        auto [item, depth] = stack.back();
        stack.pop_back();
        const CTreeItemParam& p = item->Param();
        std::snprintf(line, sizeof line, "%08X%08X|", unsigned(MaskHigh(p.kind)), unsigned(MaskLow(p.kind)));
        out.append(size_t(depth) * 2, ' ');
        out += line;
        out.append(item->m_text).append("|").append(p.key).append("|").append(AddressText(*item)).append("|");
        out.append(StateText(*item)).append("|");
        std::snprintf(line, sizeof line, "%d|%d|%d|%d|%d|%d\n", item->m_image, item->m_stateImage, item->m_overlay,
                      p.lineStates, p.uniqueId, item->IsDisabled() ? 1 : 0);
        out += line;
        for (auto it = item->m_children.rbegin(); it != item->m_children.rend(); ++it)
            stack.emplace_back(*it, depth + 1);
    }
    return out;
}

// The tree model's state per server, shared by its source files (not for other users).
#pragma once

#include "document/ViewFilters.h"
#include "infra/HashSlots.h"
#include "mainview/MainTree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// The items of one key (a node's UniqueID): a table of slots by hash (HashSlots) holds
// the first item of each key; the key's other items hang on it, chained through the
// items themselves. Most nodes show once or twice, so a chain is short; a build makes no
// allocation per item. The table reads an item's key while the item is in it: an item is
// taken out before its key changes.
template <class Traits>
class ItemIndex {
public:
    using Key = typename Traits::Key;

    // The items of one key, in the order they were added.
    class Chain {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = CTreeItem*;
            using difference_type = std::ptrdiff_t;
            using pointer = CTreeItem* const*;
            using reference = CTreeItem* const&;
            explicit iterator(CTreeItem* item = nullptr) : m_item(item) {}
            CTreeItem* operator*() const { return m_item; }
            iterator& operator++()
            {
                m_item = Traits::Next(m_item);
                return *this;
            }
            bool operator==(const iterator&) const = default;

        private:
            CTreeItem* m_item;
        };
        explicit Chain(CTreeItem* head = nullptr) : m_head(head) {}
        iterator begin() const { return iterator(m_head); }
        iterator end() const { return iterator(); }
        bool empty() const { return !m_head; }
        CTreeItem* front() const { return m_head; }
        operator std::vector<CTreeItem*>() const { return std::vector<CTreeItem*>(begin(), end()); }

    private:
        CTreeItem* m_head;
    };

    Chain Find(Key key) const
    {
        const uint64_t hash = Traits::Hash(key);
        return Chain(m_slots.Find(hash, [key](const CTreeItem* head) { return Traits::Matches(head, key); }));
    }
    // Starts loading the slot of a key that is about to be added, so that the work before
    // the addition hides the wait for memory.
    void Prefetch(Key key) const { m_slots.Prefetch(Traits::Hash(key)); }

    void Add(CTreeItem* item)
    {
        Traits::Next(item) = nullptr;
        Link(item, Traits::Hash(Traits::KeyOf(item)));
    }

    // Takes the item out, found by its key as it is now.
    void Remove(CTreeItem* item)
    {
        const Key key = Traits::KeyOf(item);
        const size_t i =
            m_slots.FindSlot(Traits::Hash(key), [key](const CTreeItem* head) { return Traits::Matches(head, key); });
        if (i == HashSlots<CTreeItem>::kNoSlot)
            return;
        for (CTreeItem** link = &m_slots.At(i); *link; link = &Traits::Next(*link))
            if (*link == item) {
                *link = Traits::Next(item);
                Traits::Next(item) = nullptr;
                break;
            }
        if (!m_slots.At(i))
            m_slots.EraseAt(i);
    }

    // Room for that many keys without growing.
    void Reserve(size_t keys) { m_slots.Reserve(keys); }
    // Forgets every item at once (they all go together).
    void Clear() { m_slots = HashSlots<CTreeItem>(); }
    size_t size() const { return m_slots.size(); }

private:
    // Puts an item (its next link null) under its key; the item is read only when its key
    // has items already.
    void Link(CTreeItem* item, uint64_t hash)
    {
        CTreeItem* head = m_slots.InsertOrFind(
            hash, item, [item](const CTreeItem* h) { return Traits::Matches(h, Traits::KeyOf(item)); });
        if (!head)
            return;
        CTreeItem** link = &Traits::Next(head);
        while (*link)
            link = &Traits::Next(*link);
        *link = item;
    }

    HashSlots<CTreeItem> m_slots;
};

// Items of nodes by their UniqueID, which also finds the items of a key: the node's row
// (or, while a change is applied, the row it replaced) gives the UniqueID, and the items
// under it are those of that key.
struct ItemIdTraits {
    using Key = int32_t;
    static Key KeyOf(const CTreeItem* item) { return item->GetUniqueId(); }
    // One hash per id: equal hashes are equal ids.
    static uint64_t Hash(Key id) { return uint64_t(uint32_t(id)) | (uint64_t(1) << 32); }
    static bool Matches(const CTreeItem*, Key) { return true; }
    static CTreeItem*& Next(CTreeItem* item) { return item->m_nextSameId; }
};

// A few UniqueIDs, each once.
class IdSet {
public:
    void Add(int32_t id)
    {
        if (std::find(begin(), end(), id) == end() && m_count < m_ids.size())
            m_ids[m_count++] = id;
    }
    const int32_t* begin() const { return m_ids.data(); }
    const int32_t* end() const { return m_ids.data() + m_count; }

private:
    std::array<int32_t, 3> m_ids{};
    size_t m_count = 0;
};

// A node's fields that decide where and how it shows, as they were before a merge.
struct NodeSnapshot {
    std::string number;
    std::string description;
    std::string address;
    uint64_t type = 0;
    int32_t uniqueId = -1;
    int32_t parentId = -1;
    int32_t bwGroup = -1;
    std::string mac;
    std::string buildNumber;
    int32_t appVersion = 0;
    int32_t rpxVersion = 0;

    static NodeSnapshot Of(const TreeNodeFields& fields, const uint8_t* row);
};

// Nodes (their UniqueIDs) by the fields that link them to other nodes: their parent,
// their bandwidth group and their MAC address (without regard to case, as hardware
// records are keyed). Built from the node table when first needed, then kept current
// from the rows each merge replaces, so a change costs its own rows.
struct NodeLinks {
    using Ids = std::unordered_set<int32_t>;
    bool valid = false;
    std::unordered_map<int32_t, Ids> byParent;
    std::unordered_map<int32_t, Ids> byBandwidth;
    std::unordered_map<std::string, Ids> byMac;

    void Add(int32_t id, int32_t parent, int32_t bandwidth, const std::string& mac);
    void Remove(int32_t id, int32_t parent, int32_t bandwidth, const std::string& mac);
    static std::string MacKey(const std::string& mac);
};

// A database message heard before its merge (hint 6), applied when the merge is through.
struct CMainTree::PendingChange {
    int16_t action = 0;
    std::vector<int16_t> tables;
    // The NodeBase rows the message replaces or deletes, by their saved Number.
    std::unordered_map<std::string, NodeSnapshot> oldNodes;
    // The members listed for the nodes the message changes, before it: groups inside a
    // group follow it when it goes or takes another Number.
    std::vector<std::string> innerGroups;
    // The message is the server's load: an add-new into a cache without nodes.
    bool load = false;
};

struct CMainTree::ServerTree {
    CKernelData* server = nullptr;
    CTreeItem* root = nullptr;
    std::string rootAddress; // the server's address as the root last showed it
    ItemIndex<ItemIdTraits> byId; // every item of a node (with a key)
    std::unordered_map<std::string, CTreeItem*> logins; // by CLSTreeItemParam::MatchKey
    std::unique_ptr<PendingChange> pending;
    // The change being applied (ApplyPending): its rows as they were still find their items.
    const PendingChange* applying = nullptr;
    // A refresh emptied the server's subtree: its next add-new is placed whole.
    bool refreshing = false;
    // The item that holds each administrative group's members (by Number) and each
    // bandwidth group's (by UniqueID).
    std::unordered_map<std::string, CTreeItem*> groupItems;
    std::unordered_map<int32_t, CTreeItem*> bandwidthItems;

    // The node table and its fields, resolved at the start of each build or hint.
    CBaseData* nodes = nullptr;
    uint32_t resolvedRowLength = 0;
    TreeNodeFields fields;
    bool hasUpgrades = false; // an AppUpgrade row may mark nodes outdated
    OutdatedNodes outdated;
    bool hasHardware = false; // hardware records may refine kinds
    // The tables a node's kind and text read, found with the node table rather than once
    // per node (null: not held).
    CBaseData* hardware = nullptr; // by MAC address
    CBaseData* users = nullptr;    // desktop users, by Number
    FieldReader<tables::RPXHWGeneral::BoardType> boardType;
    FieldReader<tables::RPXDeskTopUserData::FirstName> firstName;
    FieldReader<tables::RPXDeskTopUserData::LastName> lastName;

    // Group memberships (AdministrativeGroups) in table order, as the group paths read
    // them; built when first needed, dropped when the table changes.
    bool groupsValid = false;
    std::unordered_map<std::string, std::vector<std::string>> groupMembers;
    std::unordered_map<std::string, std::vector<std::string>> memberGroups;
    NodeLinks links;

    void Resolve();
    // The fields serve the node table they were found for: between a new table and the
    // hint that finds them again, no row is read through them.
    bool Resolved() const;
    // The UniqueIDs under which a key's items are indexed: its row's now and, while a
    // change is heard or applied, the one the row had before it (a node deleted,
    // renumbered or given another UniqueID keeps its items until the change places it
    // again). record: the key's row, when the caller has it.
    IdSet ItemIdsOfKey(const std::string& key, const uint8_t* record = nullptr) const;
    void DropIndexes()
    {
        groupsValid = false;
        links.valid = false;
    }
};

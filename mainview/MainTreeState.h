// The tree model's state per server, shared by its source files (not for other users).
#pragma once

#include "mainview/MainTree.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The items of one key or UniqueID: most nodes show once or twice, so two are kept in
// place and more in a vector.
class ItemSet {
public:
    CTreeItem* const* begin() const { return m_more.empty() ? m_inline : m_more.data(); }
    CTreeItem* const* end() const { return begin() + size(); }
    size_t size() const { return m_more.empty() ? m_count : m_more.size(); }
    bool empty() const { return size() == 0; }
    CTreeItem* back() const { return *(end() - 1); }
    void push_back(CTreeItem* item)
    {
        if (m_more.empty() && m_count < 2) {
            m_inline[m_count++] = item;
            return;
        }
        if (m_more.empty())
            m_more.assign(m_inline, m_inline + m_count);
        m_more.push_back(item);
    }
    void Remove(CTreeItem* item)
    {
        if (!m_more.empty()) {
            m_more.erase(std::remove(m_more.begin(), m_more.end(), item), m_more.end());
            if (m_more.size() <= 2) {
                m_count = uint32_t(m_more.size());
                std::copy(m_more.begin(), m_more.end(), m_inline);
                m_more.clear();
                m_more.shrink_to_fit();
            }
            return;
        }
        for (uint32_t i = 0; i < m_count; ++i)
            if (m_inline[i] == item) {
                m_inline[i] = m_inline[--m_count];
                return;
            }
    }
    operator std::vector<CTreeItem*>() const { return std::vector<CTreeItem*>(begin(), end()); }

private:
    CTreeItem* m_inline[2] = {};
    uint32_t m_count = 0;
    std::vector<CTreeItem*> m_more;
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
    std::unordered_map<std::string, ItemSet> byKey;
    std::unordered_map<int32_t, ItemSet> byId;
    std::unordered_map<std::string, CTreeItem*> logins; // by CLSTreeItemParam::MatchKey
    std::unique_ptr<PendingChange> pending;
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
    bool hasUpgrades = false;  // an AppUpgrade row may mark nodes outdated
    bool hasHardware = false;  // hardware records may refine kinds

    // Group memberships (AdministrativeGroups) in table order, as the group paths read
    // them; built when first needed, dropped when the table changes.
    bool groupsValid = false;
    std::unordered_map<std::string, std::vector<std::string>> groupMembers;
    std::unordered_map<std::string, std::vector<std::string>> memberGroups;
    NodeLinks links;

    void Resolve();
    void DropIndexes()
    {
        groupsValid = false;
        links.valid = false;
    }
};

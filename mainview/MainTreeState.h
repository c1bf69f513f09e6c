// The tree model's state per server, shared by its source files (not for other users).
#pragma once

#include "mainview/MainTree.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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

// A database message heard before its merge (hint 6), applied when the merge is through.
struct CMainTree::PendingChange {
    int16_t action = 0;
    std::vector<int16_t> tables;
    // The NodeBase rows the message replaces, by their saved Number.
    std::unordered_map<std::string, NodeSnapshot> oldNodes;
    // The message came while the server showed no node: it is the server's load.
    bool load = false;
};

struct CMainTree::ServerTree {
    CKernelData* server = nullptr;
    CTreeItem* root = nullptr;
    std::unordered_map<std::string, ItemList> byKey;
    std::unordered_map<int32_t, ItemList> byId;
    std::unordered_map<std::string, CTreeItem*> logins; // by CLSTreeItemParam::MatchKey
    std::unique_ptr<PendingChange> pending;
    // The item that holds each administrative group's members (by Number) and each
    // bandwidth group's (by UniqueID).
    std::unordered_map<std::string, CTreeItem*> groupItems;
    std::unordered_map<int32_t, CTreeItem*> bandwidthItems;

    // The node table and its fields, resolved at the start of each build or hint.
    CBaseData* nodes = nullptr;
    TreeNodeFields fields;
    bool hasUpgrades = false;  // an AppUpgrade row may mark nodes outdated
    bool hasHardware = false;  // hardware records may refine kinds

    // Group memberships (AdministrativeGroups) and bandwidth-group members, in table
    // order; built when first needed, dropped when their tables change.
    bool groupsValid = false;
    std::unordered_map<std::string, std::vector<std::string>> groupMembers;
    std::unordered_map<std::string, std::vector<std::string>> memberGroups;
    bool bandwidthValid = false;
    std::unordered_map<int32_t, std::vector<std::string>> bandwidthMembers;
    // The nodes below each node by ParentUniqueID, built when first needed.
    bool childrenValid = false;
    std::unordered_map<int32_t, std::vector<std::string>> childrenOf;

    void Resolve();
    void DropIndexes()
    {
        groupsValid = false;
        bandwidthValid = false;
        childrenValid = false;
    }
};

// CMainTree: the headless model of the main view, the tree of the managed network built
// from every server's cache. One root per server of the document, in the document's
// order; below it folders, nodes, groups with their members, bandwidth groups, zones
// laid out as servers of their own, and login requests.
//
// It follows the document's update hints (it is a CDocView): a single pushed change
// touches only the items it concerns, and after every hint the listener hears what
// changed as deltas, so a virtual view mirrors the model without copying it. Items are
// always in display order (TreeItemOrder); a view reads them through the accessors.
//
// Files: MainTree.cpp (items, indexes, deltas, selection, copied items), TreePlacement.cpp
// (where nodes go: structure chains, zones, parent devices, groups, bandwidth groups,
// login requests), TreeUpdates.cpp (the hints), ItemDisplay.cpp (what an item shows).
#pragma once

#include "document/DocHint.h"
#include "mainview/MergeChange.h"
#include "mainview/TreeItem.h"
#include "mainview/TreeItemPool.h"
#include "mainview/TreeNodeFields.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CAdminDoc;
class CKernelData;
class CMainViewOptions;
class SelectionInfo;
struct NodeLinks;
class CBaseData;
class PageFaulter;
struct TreeStructureRow;

class CMainTree : public CDocView {
public:
    explicit CMainTree(CAdminDoc& doc);
    ~CMainTree() override;
    CMainTree(const CMainTree&) = delete;
    CMainTree& operator=(const CMainTree&) = delete;

    void SetListener(CMainTreeListener* listener) { m_listener = listener; }
    // The styles whose sounds inserted items play (none: no sounds).
    void SetOptions(const CMainViewOptions* options)
    {
        m_options = options;
        m_soundKind = 0;
    }

    // ---- building and following the document
    // Empties the tree and builds every server's subtree.
    void OnInitialUpdate();
    void OnUpdate(CDocView* sender, const DocHint& hint) override;

    // ---- reading the tree
    const std::vector<CTreeItem*>& GetRoots() const { return m_roots; }
    CTreeItem* FindServerRootItem(const CKernelData* server) const;
    // Server roots and folders always hold items; so may zones, parent devices, groups and
    // bandwidth groups; any item does while it has children.
    bool IsContainer(const CTreeItem* item) const;
    // The items of a node of a server (its key is the node's Number), in no order.
    std::vector<CTreeItem*> FindItemsOfKey(const CKernelData* server, const std::string& key) const;
    size_t GetItemCount() const { return m_itemCount; }
    // Column 0 is the item text, 1 "Number/Address", 2 "Connection State". The second is
    // read from the node's row as it is asked for: only the rows shown pay for it.
    std::string GetColumnText(const CTreeItem* item, int column) const;

    // ---- selection
    // Appends the given selected items (in selection order) to a selection. expand:
    // folders, and with allChildren every item with children, stand for what they
    // hold, and only monitored nodes are added for them. membership (when asked): -1
    // when every item sits below a group or the groups folder, 1 when none does, 0 when
    // mixed, for an item without parent or for items of several servers.
    void GetSelection(const std::vector<CTreeItem*>& selected, SelectionInfo& out, bool expand, bool allChildren,
                      int* membership = nullptr) const;

    // ---- the items of the last Copy
    void SetCopiedItems(const std::vector<CTreeItem*>& items, CKernelData* server);
    const std::vector<CTreeItem*>& GetCopiedItems() const { return m_copied; }
    CKernelData* GetCopiedServer() const { return m_copiedServer; }

    // ---- for tests and benchmarks
    // The tree as text, one item a line, indented by depth: what every column and image shows.
    std::string Dump() const;

private:
    struct ServerTree;
    struct PendingChange;
    struct FolderKey {
        const CTreeItem* parent;
        uint64_t kind;
        bool operator==(const FolderKey&) const = default;
    };
    struct FolderKeyHash {
        size_t operator()(const FolderKey& k) const;
    };
    using ItemList = std::vector<CTreeItem*>;

    // ---- items (MainTree.cpp)
    CTreeItem* NewItem(CTreeItem* parent, CTreeItemParam&& param, const uint8_t* record, const TreeNodeFields& fields,
                       bool own);
    CTreeItem* NewItem(CTreeItem* parent, std::unique_ptr<CLSTreeItemParam> login, const TreeNodeFields& fields);
    // Computes what a new item shows, places it below its parent and indexes it.
    CTreeItem* PlaceItem(CTreeItem* item, CTreeItem* parent, const uint8_t* record, const TreeNodeFields& fields,
                         bool own);
    // Removes the item with its subtree; empty folders and holders above it go too.
    void DeleteTreeItem(CTreeItem* item);
    // Takes away everything below a server's root at once (a reload, a refresh, a lost link).
    void DeleteServerItems(ServerTree& tree);
    void RemoveSubtree(CTreeItem* item);
    // Marks the item and all below it taken away, leaving the indexes to the caller.
    void MarkSubtreeDead(CTreeItem* item);
    // Visits an item and all below it, pending children too, parents before children.
    template <class Visit>
    static void ForSubtree(CTreeItem* top, Visit&& visit);
    void Unindex(CTreeItem* item);
    void PruneUpwards(CTreeItem* item);
    void AttachChild(CTreeItem* parent, CTreeItem* child);
    void DetachChild(CTreeItem* child);
    // Sets what an item shows; a changed text moves it among its siblings.
    void SetText(CTreeItem* item, std::string text);
    void SetStateText(CTreeItem* item, const std::string& text);
    void SetImages(CTreeItem* item, int image, uint8_t stateImage, uint8_t overlay);
    void SetLineStates(CTreeItem* item, uint16_t states);
    void SetKey(CTreeItem* item, const std::string& key);
    // Changes what orders an item among its siblings; it moves to its new place, and is
    // reported changed when what it shows changed.
    void Reorder(CTreeItem* item, const std::function<void()>& change, bool changed = true);
    // The children a build placed go into their parents' order.
    void SortInPending();
    void MarkChanged(CTreeItem* item);
    // What an item shows by its kind alone, found once per kind.
    struct KindFacts {
        int image;        // node image list index
        bool description; // shows its record's Description
        bool userNamed;   // shows a desktop user's name, or its Description without such users
        // The "Connection State" of a node without status, hashed (the strings do not
        // change while the program runs): found when first needed.
        std::optional<uint32_t> stateHashWithoutStatus;
    };
    KindFacts& KindFactsOf(uint64_t kind);
    // addressChanged: what the second column reads of the row changed (it keeps no text).
    void RefreshItem(CTreeItem* item, const uint8_t* record, const TreeNodeFields& fields, bool addressChanged);
    std::string AddressText(const CTreeItem& item) const;
    static std::string StateText(const CTreeItem& item);
    void UpdateItemStatus(CTreeItem* item, bool partial);
    void UpdateStateText(CTreeItem* item);
    ServerTree* TreeOf(const CKernelData* server) const;
    CTreeItem* FindFolder(const CTreeItem* parent, uint64_t kind) const;
    CTreeItem* FindOrInsertFolder(CTreeItem* parent, uint64_t kind);
    // The items of a node's key, found by the UniqueIDs it has or had (ItemIdsOfKey).
    ItemList ItemsOfKey(const ServerTree& tree, const std::string& key) const;
    // record: the node of that key, when the caller has it.
    CTreeItem* ChildWithKey(const ServerTree& tree, const CTreeItem* parent, const std::string& key,
                            const uint8_t* record = nullptr) const;
    // A child of that UniqueID (and kind, unless 0).
    CTreeItem* ChildWithId(const ServerTree& tree, const CTreeItem* parent, int32_t uniqueId, uint64_t kind = 0) const;
    static bool IsBelow(const CTreeItem* item, const CTreeItem* ancestor);
    void Begin();
    void Commit();
    bool IsNew(const CTreeItem* item) const { return item->m_born == m_update; }
    void RestartUpdateCount();
    void ClearAll();

    // ---- placement (TreePlacement.cpp)
    void AddServerItems(CKernelData* server);
    void AddServerTables(ServerTree& tree);
    void AddAllNodes(ServerTree& tree);
    void AddNodeRecord(ServerTree& tree, const uint8_t* record);
    // Places a node by the structure table's rows of its kind.
    void PlaceByStructure(ServerTree& tree, const uint8_t* record, uint64_t kind);
    // The item a row of the structure table puts the node below, made as needed (null:
    // none, and what was made for it is taken away again).
    CTreeItem* StructuralPosition(ServerTree& tree, const uint8_t* record, uint64_t kind, const TreeStructureRow& row,
                                  CTreeItem* root);
    void PlaceAt(ServerTree& tree, const uint8_t* record, uint64_t kind, CTreeItem* position);
    CTreeItem* ZoneItemFor(ServerTree& tree, const uint8_t* record, bool& placeable);
    CTreeItem* NewNodeItem(ServerTree& tree, CTreeItem* parent, uint64_t kind, const uint8_t* record, bool own);
    void AddAdministrativeGroup(ServerTree& tree, const uint8_t* record);
    bool CheckGroupPath(ServerTree& tree, const std::string& group, std::vector<std::string>& path);
    CTreeItem* InsertGroupChain(ServerTree& tree, uint64_t kind, const std::vector<std::string>& path);
    void AddGroupMembers(ServerTree& tree, CTreeItem* groupItem, const std::string& group);
    void AddMemberToGroups(ServerTree& tree, const uint8_t* record);
    void AddBandwidthGroup(ServerTree& tree, const uint8_t* record);
    void AddToBandwidthGroupItem(ServerTree& tree, const uint8_t* record);
    void AddLoginRequests(ServerTree& tree);
    void AddLoginRequestItem(ServerTree& tree, const CBaseData& table, const uint8_t* row);
    std::unique_ptr<CLSTreeItemParam> LoginParamOf(ServerTree& tree, const CBaseData& table, const uint8_t* row);
    void UpdateRootTexts(ServerTree& tree, bool address);
    bool PassesViewFilter(ServerTree& tree, uint64_t kind, const std::string& key);
    bool PassesViewFilter(ServerTree& tree, uint64_t kind, const uint8_t* record);
    bool IsHiddenNode(ServerTree& tree, const uint8_t* record, uint64_t kind);
    bool IsZoneRecord(ServerTree& tree, const uint8_t* record);
    // The text of a node of a user-named kind while the server holds desktop users.
    static std::string UserNamedText(const ServerTree& tree, const uint8_t* record);
    uint64_t NodeKind(ServerTree& tree, const uint8_t* record, bool templates);
    static const uint8_t* NodeRecord(const ServerTree& tree, const std::string& key);
    static int64_t NodeRow(const ServerTree& tree, const std::string& key);
    const uint8_t* NodeById(ServerTree& tree, int32_t uniqueId);
    const uint8_t* ZoneNodeOf(ServerTree& tree, const uint8_t* record);
    const std::vector<std::string>& GroupsOfMember(ServerTree& tree, const std::string& member);
    const std::vector<std::string>& MembersOfGroup(ServerTree& tree, const std::string& group);
    NodeLinks& Links(ServerTree& tree);
    // The Numbers of nodes given by UniqueID (null: none).
    std::vector<std::string> NumbersOf(ServerTree& tree, const std::unordered_set<int32_t>* ids);

    // ---- updates (TreeUpdates.cpp)
    void OnDatabaseReceived(ServerTree& tree, const MergeChange& change);
    // Room for a load's items, its pages faulting in on other threads from now on.
    void WarmItemRoom(size_t items);
    void ApplyPending(ServerTree& tree);
    void ApplyNodeChanges(ServerTree& tree, PendingChange& change);
    void ApplyGroupChanges(ServerTree& tree, PendingChange& change);
    void ApplyLoginChanges(ServerTree& tree, PendingChange& change);
    void ApplyOtherChanges(ServerTree& tree, PendingChange& change);
    // Takes every item of the nodes away and places them again, with every node whose
    // items sat below theirs.
    // ids: UniqueIDs the nodes had, whose nodes below follow them.
    void ReplaceNodes(ServerTree& tree, std::vector<std::string> keys, const std::vector<int32_t>& ids = {});
    void UpdateNodeInPlace(ServerTree& tree, const std::string& key, const uint8_t* record, bool addressChanged);
    // A node's new Number: false when it is to be placed again.
    bool Renumber(ServerTree& tree, const std::string& saved, const uint8_t* record);
    void ApplyFilterResults(ServerTree& tree, int hint);
    void RefreshOutdatedMarks(ServerTree& tree);
    void UpdateNodeStatusItems(ServerTree& tree, bool partial);
    void RebuildServer(ServerTree& tree);
    void ServerRemoved(CKernelData* server);
    // Frees the items taken away, with their subtrees.
    void FreeGraveyard();

    CAdminDoc& m_doc;
    // First of the members: its items are freed before it goes.
    CTreeItemPool m_pool;
    CMainTreeListener* m_listener = nullptr;
    const CMainViewOptions* m_options = nullptr;
    std::vector<CTreeItem*> m_roots;
    std::vector<std::unique_ptr<ServerTree>> m_servers;
    std::unordered_map<FolderKey, CTreeItem*, FolderKeyHash> m_folders;
    std::unordered_map<uint64_t, KindFacts> m_kindFacts;
    uint64_t m_lastFactsKind = 0;
    KindFacts* m_lastFacts = nullptr;
    size_t m_itemCount = 0;

    std::vector<CTreeItem*> m_copied;
    CKernelData* m_copiedServer = nullptr;

    // The update under way: nesting depth, what it changed, the items it took away
    // (freed once the listener heard of them), sounds to play.
    int m_depth = 0;
    uint32_t m_update = 1; // counts the updates (the outermost Begin to Commit)
    bool m_cleared = false;
    std::vector<CTreeItem*> m_added;
    std::vector<std::pair<CTreeItem*, CTreeItem*>> m_removed; // parent, item
    std::vector<CTreeItem*> m_touched;                        // changed or moved
    std::vector<CTreeItem*> m_graveyard;                      // each with its subtree
    std::vector<CTreeItem*> m_restore;                        // items of the remembered selection that came back
    std::vector<std::string> m_sounds;
    uint64_t m_soundKind = 0; // the kind whose sound the update last looked up
    // Faults in the room a load's items will take, while the server merges the load; after
    // m_pool, so that it stops before the room goes.
    std::unique_ptr<PageFaulter> m_warming;
    // A server's nodes are being placed whole, in one walk over the rows; the members of
    // bandwidth groups placed later in it are noted, and join their groups at its end.
    bool m_building = false;
    std::vector<std::pair<int32_t, const uint8_t*>>* m_lateMembers = nullptr; // group, member
    // The places the build found for the nodes of each parent (ParentUniqueID) and kind.
    struct PlacesKey {
        int32_t parentId;
        uint64_t kind;
        bool operator==(const PlacesKey&) const = default;
    };
    struct PlacesKeyHash {
        size_t operator()(const PlacesKey& k) const
        {
            return std::hash<uint64_t>()(k.kind * 0x9E3779B97F4A7C15ull ^ uint32_t(k.parentId));
        }
    };
    using PlacesMemo = std::unordered_map<PlacesKey, std::vector<CTreeItem*>, PlacesKeyHash>;
    PlacesMemo* m_places = nullptr;
    std::vector<CTreeItem*> m_pendingParents;
    // Zones being placed, so that zones whose parents lead back to them stop.
    std::vector<int32_t> m_zonesInProgress;
    // The selection a refresh remembered: (kind, key, server) of each selected item.
    std::unique_ptr<SelectionInfo> m_remembered;
    // Selected nodes this update places again (their kind may change with them): the first
    // item each gets is selected again.
    std::vector<std::pair<std::string, CKernelData*>> m_reselect;
    // The nodes of the remembered selection this update selected again.
    std::vector<std::pair<std::string, CKernelData*>> m_restoredNodes;
};

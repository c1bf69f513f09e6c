// What a drop or a paste onto an item of the main view does to the database: members
// added to an administrative group (folders and parents becoming sub-groups as the user
// chooses), MCUs and gateways with their services imported into a neighbouring zone of
// another server, nodes pinned into a bandwidth group; and members removed from their
// groups. Nothing here touches the tree: every change goes to the server, and the tree
// follows what the server sends back.
//
// Numbers and names are compared without regard to case, as the kernel compares its keys.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAdminDoc;
class CDataSet;
class CKernelData;
class CTreeItem;

// The user's choice of how items go into a group ("Add Items to Group"): 0 keep the
// hierarchy, 1 the parents' children only, 2 the parents only, 3 parents and children
// without hierarchy; -1 Cancel. Asked only when folders or parents are among the items.
using GroupDroppingQuestion = std::function<int(bool folders, bool parents)>;

struct DropContext {
    CAdminDoc& doc;
    // Whether an item is selected in the view (a drop onto one of the dragged items).
    std::function<bool(const CTreeItem*)> isSelected;
    GroupDroppingQuestion askGroupDropping;
};

// By the target's kind: a group, a zone or a bandwidth group; false when nothing was sent.
bool DropOntoItem(DropContext& context, CTreeItem* target, const std::vector<CTreeItem*>& items);
bool DropOntoGroup(DropContext& context, CTreeItem* target, const std::vector<CTreeItem*>& items);
bool DropOntoZone(DropContext& context, CTreeItem* target, const std::vector<CTreeItem*>& items);
bool DropOntoBandwidthGroup(DropContext& context, CTreeItem* target, const std::vector<CTreeItem*>& items);

// Pins each node (by Number, in order) into the bandwidth group of that UniqueID (-1:
// back to the default group): one update per node. False when one failed (the rest are
// still sent).
bool PinIntoBandwidthGroup(CKernelData& server, int32_t groupId, const std::vector<std::string>& numbers);

// The UniqueID of the i-th bandwidth group of the server in table order; false when none.
bool BandwidthGroupId(CKernelData& server, uint32_t index, int32_t& id);

// Takes each selected member out of the group shown as its parent, in one delete of the
// memberships; selected groups are deleted as nodes (through the node lifecycle).
void RemoveGroupNode(CAdminDoc& doc, const std::vector<CTreeItem*>& selected);

// A member of the group: in group mode an administrative group of that Description (the
// server's cache and the groups of the prepared set), else the membership of that member
// key (the cache and the prepared set's memberships). number gets the member's Number.
bool FindSubGroupByName(const std::string& group, const std::string& nameOrKey, CKernelData& server,
                        const CDataSet& prepared, std::string& number, bool groupMode);

// What an item of the main view shows, computed from its server's cache and node
// status: the item text, the "Number/Address" and "Connection State" texts, the state
// and overlay images and the line states. Functions of the data only; the tree model
// stores the first column and the images in its items, and reads the second and third
// columns when they are shown.
#pragma once

#include "mainview/TreeItem.h"
#include "mainview/TreeNodeFields.h"

#include <cstdint>
#include <optional>
#include <string>

class CKernelData;
class CNodeStatus;

// Column 0: the display name of the item's kind and record; a login request shows its
// login name or "N/A".
// fields: the server's node fields when at hand (they spare a lookup of the table).
std::string ComputeItemText(const CTreeItemParam& item, const uint8_t* record, const TreeNodeFields* fields = nullptr);
// Whether the kind shows nothing in the second column (a folder, a combined kind).
bool ShowsNoAddress(uint64_t kind);
// Column 1, or nothing when the kind shows no address.
std::optional<std::string> ComputeAddressText(const CTreeItemParam& item, const uint8_t* record,
                                              const TreeNodeFields& fields);
// Column 2, or nothing when the item shows no state.
std::optional<std::string> ComputeStateText(const CTreeItemParam& item);

struct ItemStatus {
    uint8_t stateImage = 0; // 1: the line indicator
    uint8_t overlay = 0;    // 1: not logged in
};
// The images of a monitored, non-folder item from its node status.
ItemStatus ComputeItemStatus(const CTreeItemParam& item);
// The line states after a status message: lines whose state is known take it, the
// others keep theirs.
uint16_t ComputeLineStates(const CTreeItemParam& item);

// The same, from the item's node status looked up once for all three (ItemNodeStatus).
CNodeStatus* ItemNodeStatus(const CTreeItemParam& item);
std::optional<std::string> ComputeStateText(const CTreeItemParam& item, const CNodeStatus* status);
ItemStatus ComputeItemStatus(const CTreeItemParam& item, const CNodeStatus* status);
uint16_t ComputeLineStates(const CTreeItemParam& item, CNodeStatus* status);

// The node status of a key; an empty status when the node has none (nothing is made).
const CNodeStatus& StatusOrEmpty(CKernelData& server, const std::string& key);

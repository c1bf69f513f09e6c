// The administrator's own tabs of the Node Status window, as the server keeps them: a
// "DistributionTabs" row per tab and a "DistributionGroups" row per node on a tab, both
// under the administrator's own "ParentNumber" (kernel/data/SheetOwner.h). The call
// dialogs and the document's "Show in Node Status View" put nodes on a tab through here;
// the window itself reads the same rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CKernelData;

// Permission and mask of a node put on a tab: everything shown.
inline constexpr int64_t kNodeStatusMemberBits = 0x01FF878787878787;
// Tab names are stored with at most this many characters.
inline constexpr size_t kMaxTabName = 32;

struct NodeStatusTab {
    int16_t index = 0;   // of the tab found, or of the one to create
    bool exists = false;
};

// The administrator's tab whose name equals the first 32 characters of the name (the
// last such row), or the index a new tab gets: one more than the highest, 0 for the first.
NodeStatusTab FindNodeStatusTab(CKernelData& server, const std::string& tabName);
// The names of the administrator's tabs, from the last row to the first.
std::vector<std::string> GetNodeStatusTabNames(CKernelData& server);

// Puts the nodes on the tab of that name: the tab is added when it does not exist, then
// the nodes not yet on it (empty keys and repeats left out) as one addition. Rejections
// are shown with string 1579. False when the tab was to be added and that failed; with
// stopWhenTabFails the nodes are then not sent.
bool PutNodesOnNodeStatusTab(CKernelData& server, const std::string& tabName, const std::vector<std::string>& nodes,
                             bool stopWhenTabFails);

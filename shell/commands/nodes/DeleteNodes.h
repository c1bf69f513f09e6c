// Deleting nodes: the selected nodes with the services below their devices and their
// machines' hardware records, after the questions the user must answer, in one delete
// message. Non-Registered Devices are freed (their address cleared, their calls ended)
// rather than deleted. Cancel in any question sends nothing.
#pragma once

#include <cstdint>
#include <string>

class CAdminDoc;
class CBaseData;
class CNodeStatus;
class SelectionInfo;

namespace nodes {

// Appends to out every node below the parent (its UniqueID), at any depth, parents
// before their children. Each node is taken once, so parent links that form a cycle end.
void CollectChildNodes(int32_t parentId, CBaseData& out, const CBaseData& nodes);

bool CanDeleteNodes(const SelectionInfo* selection);
void DeleteNodes(CAdminDoc& doc, const SelectionInfo* selection);

// A node's status entry shows calls (null: none).
bool HasCalls(const CNodeStatus* status);

// The built-in groups of the kernel, which no command deletes or renumbers.
bool IsBuiltInGroup(const std::string& description, bool attendantIncluded);

} // namespace nodes

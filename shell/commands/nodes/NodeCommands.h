// The node commands by command id: creating, deleting, renumbering and importing nodes,
// each with its update check and its action on the view's selection.
#pragma once

#include <cstdint>
#include <span>

class CAdminDoc;
class SelectionInfo;

namespace nodes {

struct NodeCommand {
    uint32_t id;
    bool (*can)(CAdminDoc& doc, const SelectionInfo& selection);
    void (*run)(CAdminDoc& doc, const SelectionInfo& selection);
};

std::span<const NodeCommand> NodeCommandTable();
const NodeCommand* FindNodeCommand(uint32_t id);
// Runs the command when its check allows; false when it did nothing (no such command,
// or the check failed: the selection may have changed since the menu was shown).
bool RunNodeCommand(CAdminDoc& doc, const SelectionInfo& selection, uint32_t id);

} // namespace nodes

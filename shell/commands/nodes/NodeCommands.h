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

// The views find them through the command registry, where the application puts them.
std::span<const NodeCommand> NodeCommandTable();

} // namespace nodes

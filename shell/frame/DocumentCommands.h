// The document's server commands on the main frame's menus and toolbars: for each command
// id the document's update check and the document function it runs, both on the selection
// of the active view. The frame routes a command to the active view first; what the view
// does not answer for itself it asks of the command registry, where these rows join the
// document's web and view commands.
#pragma once

#include <cstdint>
#include <span>

class CAdminDoc;
class SelectionInfo;

struct DocumentCommand {
    uint32_t id;
    // Null: always enabled (the commands of the document's own message map).
    bool (*can)(CAdminDoc& doc, const SelectionInfo& selection);
    void (*run)(CAdminDoc& doc, const SelectionInfo& selection);
};

std::span<const DocumentCommand> DocumentCommandTable();

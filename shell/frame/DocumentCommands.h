// The document's commands on the main frame's menus and toolbars, its web commands among
// them: for each command id the document's update check and the document function it
// runs, both on the selection of the active view. The frame routes a command to the
// active view first; what the view does not answer for itself comes here, and a command
// that is in neither is disabled.
#pragma once

#include "shell/frame/FrameCommands.h"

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
const DocumentCommand* FindDocumentCommand(uint32_t id);

// The command's state on the selection; false when the document has no such command.
bool UpdateDocumentCommand(CAdminDoc& doc, const SelectionInfo& selection, uint32_t id, CommandState& state);
// Runs it when its check allows; false when it did nothing. The check is asked again
// here: the selection may have changed since the menu or button was last updated.
bool RunDocumentCommand(CAdminDoc& doc, const SelectionInfo& selection, uint32_t id);

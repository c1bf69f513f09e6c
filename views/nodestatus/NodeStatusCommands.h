// The commands of a node-status sheet as one table: for each id, whether its selection
// holds the calls and lines of the selected rows, and the sheet's own enabling rule on
// top of the document's. The document's operation and check are the ones the command
// registry gives for the id (the same as the main view's); an id whose operation the
// console does not have is disabled.
#pragma once

#include <cstdint>
#include <span>

class CAdminDoc;
class SelectionInfo;

enum class NodeStatusRule : uint8_t {
    Document,   // the document's check
    Never,      // always disabled on a sheet
    ExactlyOne, // exactly one item, then the document's check
    NodeEvents, // exactly one item whose node is no template, then the document's check
    WebPages,   // exactly one Brisa, Zephra or Zone item, else the document's check
};

struct NodeStatusCommand {
    uint32_t id;
    bool withCalls;
    NodeStatusRule rule;
};

std::span<const NodeStatusCommand> NodeStatusCommandTable();
const NodeStatusCommand* FindNodeStatusCommand(uint32_t id);
// Whether the console has the document operation of the id.
bool HasDocumentOperation(uint32_t id);
bool CanRunNodeStatusCommand(CAdminDoc& doc, const NodeStatusCommand& command, const SelectionInfo& selection);
// Runs the command when its check passes; false when it did nothing.
bool RunNodeStatusCommand(CAdminDoc& doc, const NodeStatusCommand& command, const SelectionInfo& selection);

// The document's commands on calls, each with its update check of the same name with
// the prefix Can: end the calls of the selected nodes, start a point-to-point or an ISDN
// call between the selected parties, test the routing rules from a selected caller, and
// put the selected nodes on a new tab of the Node Status window. The views (the main
// view's menus and tool bar, the node-status view, the table views) build the selection
// and call these; every command repeats its check before it acts. CallCommandTable lists
// them by command id for the command registry, which the views ask.
//
// The two windows the commands open are reached through CallCommandServices, whose
// default has neither (the running console installs the Node Status window's):
//  - ShowNodeStatusTab opens or activates the Node Status window and selects the tab of
//    a name; without a window the nodes still go on the tab in the server's data.
//  - SEAM (dialing simulator): RunDialingSimulator; until it exists the command is off.
#pragma once

#include "kernel/tables/NodeKind.h"

#include <cstdint>
#include <span>
#include <string>

class CAdminDoc;
class CAdminWorkspaceManager;
class CKernelData;
class SelectionInfo;

// A call shown by the node-status view: its key is the node's key, a tab and the call id.
inline constexpr uint64_t NODE_KIND_CALL_ITEM = MakeMask(0x8000000, 0);
// Kinds the hang-up takes even when they hold no call themselves (the server root,
// groups, MCUs, gateways, call items, bridges, folders...).
inline constexpr uint64_t kCallHoldingKinds = MakeMask(0x89005449, 0x81468601);

class CallCommandServices {
public:
    virtual ~CallCommandServices() = default;
    // The workspace whose value map keeps the call dialogs' choices (null: none kept).
    virtual CAdminWorkspaceManager* GetWorkspaceManager() { return nullptr; }
    // Opens or activates the document's Node Status window and selects the tab of that
    // name; false when there is no such window.
    virtual bool ShowNodeStatusTab(CAdminDoc& doc, const std::string& tabName);
    // SEAM (dialing simulator): whether there is one, and running it modally for the
    // server's routing rules from the calling node.
    virtual bool HasDialingSimulator() const { return false; }
    virtual void RunDialingSimulator(CAdminDoc& doc, CKernelData& server, const std::string& callingNode);
};
// The services the commands use from now on; null: the default, which has no windows.
void SetCallCommandServices(CallCommandServices* services);
CallCommandServices& GetCallCommandServices();

bool CanHangUpCalls(const SelectionInfo* selection);
// One hang-up request to the first item's server; with confirm the user is asked first.
void HangUpCalls(CAdminDoc& doc, const SelectionInfo* selection, bool confirm);
bool CanInitiateCall(const SelectionInfo* selection);
void InitiateCall(CAdminDoc& doc, const SelectionInfo* selection);
bool CanInitiateIsdnCall(const SelectionInfo* selection);
void InitiateIsdnCall(CAdminDoc& doc, const SelectionInfo* selection);
bool CanRunLcrSimulator(const SelectionInfo* selection);
void RunLcrSimulator(CAdminDoc& doc, const SelectionInfo* selection);
// Puts the selected nodes on a new tab named after the current time (no check of its
// own: the caller's), then shows that tab.
void ShowInNodeStatus(CAdminDoc& doc, const SelectionInfo* selection);
void ShowNodeInNodeStatus(CAdminDoc& doc, const std::string& tabName);

// A row of the call commands: its id, its check (null: the caller's own) and its action.
struct CallCommand {
    uint32_t id;
    bool (*can)(const SelectionInfo* selection);
    void (*run)(CAdminDoc& doc, const SelectionInfo* selection);
};
std::span<const CallCommand> CallCommandTable();
const CallCommand* FindCallCommand(uint32_t id);

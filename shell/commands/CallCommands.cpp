/*
 * Checks selections of nodes and turns them into call actions: a hang-up request to a server, a
 * modal call dialog, a run of the dialing simulator or a Node Status tab. The checks look at
 * rights, kinds and call state; the starting and routing commands repeat theirs in full before
 * acting, while the hang-up repeats just the rights part. Windows are reached through one global
 * services pointer with a default object behind it. A confirmed call dialog and the show command
 * both end in ShowNodeInNodeStatus, which hands a tab name to those services.
 */
#include "shell/commands/CallCommands.h"

#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/RemoteCall.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/RecordFields.h"
#include "mainview/calls/ISDNCallParties.h"
#include "mainview/calls/InitiateISDNCallDlg.h"
#include "mainview/calls/InitiateP2PCallDlg.h"
#include "mainview/calls/NodeStatusTabs.h"
#include "res/StringTable.h"
#include "shell/workspace/AdminWorkspaceManager.h"
#include "ui/AdminMessageBox.h"

#include <charconv>

namespace {

constexpr uint32_t kHangUpHelp = 128;
constexpr uint32_t kLevelMonitor = 1;
// Ending calls takes admin level 3 on the server, whereas the checks for starting calls and for
// the routing test hand CheckSelection level 1.
constexpr uint32_t kLevelChange = 3;
constexpr uint64_t kIsdnUnitKinds = NODE_KIND_BRISA | NODE_KIND_TESSIN | NODE_KIND_CORSA;
constexpr uint64_t kLcrCallerKinds = MakeMask(0x361E8210, 0x00987208);
constexpr uint64_t kNonDialableTypes = MakeMask(0xC0048881, 0x0036559E);
constexpr uint32_t kLoggedIn = 0x40000;
constexpr uint32_t kMulticastKnown = 0x8000;
constexpr uint32_t kMulticastOther = 0x20000;

CallCommandServices g_defaultServices;
// Not owned: whoever sets it keeps the object alive until another pointer or null replaces it.
CallCommandServices* g_services = nullptr;

CKernelData* FirstServer(const SelectionInfo* selection)
{
    // Null for no selection, an empty one or a first item without a server, so callers cover the
    // three cases with one test.
    return selection && !selection->IsEmpty() ? selection->GetItem(0).server : nullptr;
}

size_t CallCount(const CNodeStatus* status)
{
    return status ? status->GetPbxCalls().size() + status->GetEndpointCalls().size() : 0;
}

// The call id of a call item's key ("node<TAB>id"): the node and the id; false when the
// key holds no tab or no decimal number after its last tab.
bool SplitCallItem(const std::string& key, std::string& node, int32_t& callId)
{
    const size_t tab = key.rfind('\t');
    if (tab == std::string::npos)
        return false;
    // A key of unit7, a tab and 17 gives node unit7 and call 17. The outputs may already be
    // changed when the result is false, so they count only on true.
    node = key.substr(0, tab);
    const char* first = key.data() + tab + 1;
    const char* last = key.data() + key.size();
    const auto [end, error] = std::from_chars(first, last, callId);
    // The number must fill the rest of the key and fit 32 bits: "17x" stops before the end and
    // 3000000000 is out of range, so both are refused.
    return error == std::errc() && end == last && first != last;
}

// The selection with the keys of parties that cannot be called emptied (in place, so the
// dialog still sees two items where there were two).
SelectionInfo CallableParties(const SelectionInfo& selection)
{
    // A copy, so the caller's selection keeps its keys.
    std::vector<SelectionInfo::Item> items = selection.GetItems();
    for (size_t i = items.size(); i-- > 0;) {
        SelectionInfo::Item& item = items[i];
        CBaseData* nodes = item.server ? item.server->GetTable(tables::NodeBase::kId) : nullptr;
        const uint8_t* node = nodes ? item.server->FindRecord(item.key.c_str(), tables::NodeBase::kId) : nullptr;
        // A party needs a node record, no type bit from the non-dialable mask and a description
        // other than "Template"; a missing server or table leaves the record null and so fails as
        // well.
        const bool callable = node &&
                              !(uint64_t(RecordField(nodes, tables::NodeBase::NodeTypeMask).Get(node)) & kNonDialableTypes) &&
                              RecordField(nodes, tables::NodeBase::Description).Get(node) != "Template";
        if (!callable)
            item.key.clear();
    }
    SelectionInfo out;
    for (const SelectionInfo::Item& item : items)
        out.Add(item.kind, item.key, item.server);
    return out;
}

template <class Dialog> void RunCallDialog(CAdminDoc& doc, const SelectionInfo& selection)
{
    Dialog dialog(CallableParties(selection));
    dialog.SetWorkspace(GetCallCommandServices().GetWorkspaceManager());
    // The tab name is read from the dialog after it closes; a cancelled dialog, or one confirmed
    // without the option, shows no tab.
    if (dialog.DoModal() == IDOK && dialog.GetShowInNodeStatus())
        ShowNodeInNodeStatus(doc, dialog.GetTabName());
}

} // namespace

// ---------------------------------------------------------------- services

bool CallCommandServices::ShowNodeStatusTab(CAdminDoc&, const std::string& tabName)
{
    dbg_Message(DBG_MAIN, 3, "No Node Status window to show the tab %s in\n", tabName.c_str());
    return false;
}

void CallCommandServices::RunDialingSimulator(CAdminDoc&, CKernelData&, const std::string& callingNode)
{
    dbg_Message(DBG_MAIN, 3, "No dialing simulator to run for %s\n", callingNode.c_str());
}

void SetCallCommandServices(CallCommandServices* services)
{
    g_services = services;
}

CallCommandServices& GetCallCommandServices()
{
    return g_services ? *g_services : g_defaultServices;
}

// ---------------------------------------------------------------- hang-up

bool CanHangUpCalls(const SelectionInfo* selection)
{
    CKernelData* first = FirstServer(selection);
    if (!first)
        return false;
    for (const SelectionInfo::Item& item : selection->GetItems()) {
        // The request goes to one server, so a selection that spans two servers is refused as a
        // whole.
        if (!item.server || item.server != first || item.server->GetAdminLevel() < kLevelChange)
            return false;
        // Kinds outside the mask must have at least one PBX or endpoint call of their own; a node
        // without a status counts as having none.
        if (!(item.kind & kCallHoldingKinds) && CallCount(item.server->GetNodeStatus(item.key)) == 0)
            return false;
    }
    return true;
}

void HangUpCalls(CAdminDoc&, const SelectionInfo* selection, bool confirm)
{
    // The callers have checked their own selections (a folder's members, devices being freed):
    // a member without a call must not keep the others' calls up, so only the right to end
    // calls on the first item's server is checked again here.
    CKernelData* first = FirstServer(selection);
    if (!first || first->GetAdminLevel() < kLevelChange)
        return;
    bool system = false;
    // One server item anywhere in the selection is enough for the system-wide wording of the
    // question.
    for (const SelectionInfo::Item& item : selection->GetItems())
        system = system || (item.kind & NODE_KIND_SERVER) != 0;
    if (confirm && AfxMessageBox(LoadResString(system ? IDS_HANG_UP_SYSTEM : IDS_HANG_UP_SELECTION),
                                 MB_YESNO | MB_ICONQUESTION | MB_HELP, kHangUpHelp) != IDYES)
        return;

    CKernelData& server = *first;
    CRemoteCallOnHook request;
    if (CBaseData* nodes = server.GetTable(tables::NodeBase::kId)) {
        RecordField uniqueId(nodes, tables::NodeBase::UniqueID);
        for (const SelectionInfo::Item& item : selection->GetItems()) {
            // Unique ids are looked up in the first server's node table, so items of other servers
            // have no place in this request.
            if (item.server != first)
                continue;
            if (item.kind & NODE_KIND_SERVER) {
                // This entry covers all nodes and all calls of the server, so the items after it
                // need not be looked at.
                request.AddCall(CRemoteCallOnHook::kAll, CRemoteCallOnHook::kAll);
                break;
            }
            std::string node = item.key;
            // Stays at "all" for an ordinary node, which ends all its calls; a call item replaces
            // it with its own id, so that just that call ends.
            int32_t callId = CRemoteCallOnHook::kAll;
            if ((item.kind & NODE_KIND_CALL_ITEM) && !SplitCallItem(item.key, node, callId)) {
                dbg_Message(DBG_RCI, 2, "HangUpCalls: a call item without a call id is left out\n");
                continue;
            }
            // The request names nodes by unique id rather than by key, so a node whose record is
            // no longer in the table is left out.
            if (const uint8_t* record = server.FindRecord(node.c_str(), tables::NodeBase::kId))
                request.AddCall(uniqueId.Get(record), callId);
        }
    }
    // The session id has to be in place before Build makes the message from the request.
    request.SetRequestId(server.GetSessionId());
    std::vector<uint8_t>* message = request.Build();
    if (message && server.GetConnection())
        server.GetConnection()->Send(*message);
}

// ---------------------------------------------------------------- starting calls

bool CanInitiateCall(const SelectionInfo* selection)
{
    return selection && selection->GetCount() <= 2 &&
           CheckSelection(selection, 0, 0, false, false, kLevelMonitor, true);
}

void InitiateCall(CAdminDoc& doc, const SelectionInfo* selection)
{
    // The selection may have changed since the menu or button was updated, so the check runs again
    // here.
    if (CanInitiateCall(selection))
        RunCallDialog<CInitiateP2PCallDlg>(doc, *selection);
}

bool CanInitiateIsdnCall(const SelectionInfo* selection)
{
    if (!selection || selection->GetCount() > 2 ||
        !CheckSelection(selection, MaskLow(kIsdnUnitKinds), MaskHigh(kIsdnUnitKinds), false, true, kLevelMonitor,
                        true))
        return false;
    CISDNCallParties parties(*selection);
    // Both counts must agree: one party that is not enabled turns the command off for the whole
    // selection.
    if (size_t(parties.GetEnabledCount()) != parties.GetPartyCount())
        return false;
    for (const SelectionInfo::Item& item : selection->GetItems()) {
        const CNodeStatus* status = item.server->GetNodeStatus(item.key);
        const uint32_t flags = status ? status->GetStateHigh() : 0;
        // Each unit must be logged in, hold no call and not have the known bit without the other
        // bit: 0x40000 and 0x68000 pass, 0x48000 does not. A missing status reads as 0 and fails
        // the login test.
        if (!(flags & kLoggedIn) || CallCount(status) != 0 ||
            ((flags & kMulticastKnown) && !(flags & kMulticastOther)))
            return false;
    }
    return true;
}

void InitiateIsdnCall(CAdminDoc& doc, const SelectionInfo* selection)
{
    if (CanInitiateIsdnCall(selection))
        RunCallDialog<CInitiateISDNCallDlg>(doc, *selection);
}

// ---------------------------------------------------------------- routing test

bool CanRunLcrSimulator(const SelectionInfo* selection)
{
    // The default services report no simulator, which keeps this command off until others that
    // have one are installed.
    return selection && selection->GetCount() <= 1 && GetCallCommandServices().HasDialingSimulator() &&
           CheckSelection(selection, MaskLow(kLcrCallerKinds), MaskHigh(kLcrCallerKinds), false, true, kLevelMonitor,
                          true);
}

void RunLcrSimulator(CAdminDoc& doc, const SelectionInfo* selection)
{
    if (!CanRunLcrSimulator(selection))
        return;
    const SelectionInfo::Item& caller = selection->GetItem(0);
    GetCallCommandServices().RunDialingSimulator(doc, *caller.server, caller.key);
}

// ---------------------------------------------------------------- Node Status tabs

void ShowInNodeStatus(CAdminDoc& doc, const SelectionInfo* selection)
{
    CKernelData* server = FirstServer(selection);
    if (!server)
        return;
    // Cut once and used for both calls below, so the name that is shown matches the name the tab
    // was given.
    const std::string tabName = CurrentCallName().substr(0, kMaxTabName);
    std::vector<std::string> nodes;
    // Runs from the last item to the first: A, B, C are handed over as C, B, A.
    for (size_t i = selection->GetCount(); i-- > 0;)
        nodes.push_back(selection->GetItem(i).key);
    // The nodes go on the tab before it is shown, so they are in the server's data even when no
    // window can be opened.
    PutNodesOnNodeStatusTab(*server, tabName, nodes, false);
    ShowNodeInNodeStatus(doc, tabName);
}

void ShowNodeInNodeStatus(CAdminDoc& doc, const std::string& tabName)
{
    GetCallCommandServices().ShowNodeStatusTab(doc, tabName);
}

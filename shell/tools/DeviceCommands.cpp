/*
 * Carries out device commands on the selected items: ping, tool programs, telnet, reboot and
 * software updates. Commands that need an address read it from the node's record in the server's
 * tables; the tools and telnet then start through DeviceTools, whose StartResult decides whether
 * the user sees a message. Reboots take another path, as one message per unit over the server's
 * connection. A table at the end pairs each command id with its check and its action, and an
 * action whose check fails returns without a word.
 */
#include "shell/tools/DeviceCommands.h"

#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/NodeCommand.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "mainview/calls/Ping.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "sheet/DocumentSheets.h"
#include "sheet/PageRegistry.h"
#include "shell/tools/DeviceTools.h"
#include "shell/tools/LaunchApp.h"
#include "shell/web/WebCommands.h"
#include "ui/AdminMessageBox.h"

namespace tools {

namespace {

constexpr uint32_t kLoggedIn = 0x40000;
constexpr uint8_t kLevelChange = 3;
// One set of kinds; CanRebootEndpoints splits it with MaskLow and MaskHigh for CheckSelection.
constexpr uint64_t kRebootKinds = NODE_KIND_BRISA | NODE_KIND_ZEPHRA | NODE_KIND_CORSA;
// Endpoints whose software the server updates (0x907000 in the high word).
constexpr uint64_t kUpdatingEndpointKinds =
    NODE_KIND_KIVO | NODE_KIND_KIVO_PALO | NODE_KIND_SOFTWARE_ONLY | NODE_KIND_CORSA | NODE_KIND_KIVO_HD;

bool IsLoggedIn(const SelectionInfo::Item& item)
{
    const CNodeStatus* status = item.server ? item.server->GetNodeStatus(item.key) : nullptr;
    return status && (status->GetStateHigh() & kLoggedIn);
}

// The selected node's address; empty when its record is missing.
std::string AddressOf(const SelectionInfo::Item& item, bool& found)
{
    CBaseData* nodes = item.server ? item.server->GetTable(tables::NodeBase::kId) : nullptr;
    const uint8_t* node = nodes ? item.server->FindRecord(item.key.c_str(), tables::NodeBase::kId) : nullptr;
    found = node != nullptr;
    return node ? RecordField(nodes, tables::NodeBase::StrIPAddress).Get(node) : std::string();
}

// Only a missing program and a bad address bring up a message; a blank address (NoAddress) ends
// quietly, like a failed start. Telnet passes no tool, as it has no missing-program message of its
// own.
void ShowStartFailure(StartResult result, DeviceTool* tool, const std::string& error)
{
    if (result == StartResult::Missing && tool)
        AfxMessageBox(ToolOf(*tool).missingMessage, MB_OK | MB_ICONEXCLAMATION);
    else if (result == StartResult::BadAddress)
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    // A program that does not start is only traced, as a tool's own failures are its own.
}

// The order matters: rights, call, installed program and node record are all tested before remote
// access is switched on, so the unit is not changed for an upgrade that could not begin.
void RunTool(DeviceTool tool, const SelectionInfo* selection)
{
    const bool brisa = tool == DeviceTool::BrisaUpgrade;
    if (!(brisa ? CanRunBrisaUpgrade(selection) : CanRunUnitTool(selection)))
        return;
    // Only the two upgrades are refused during a call; the data and QDX utilities start
    // regardless.
    if ((brisa || tool == DeviceTool::HdUpgrade) && IsUnitInCall(selection)) {
        AfxMessageBox(IDS_UPGRADE_IN_CALL, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // StartDeviceTool looks the program up again, but finding out here spares the user the
    // remote-access question when the tool is not installed.
    if (FindToolProgram(tool).empty()) {
        ShowStartFailure(StartResult::Missing, &tool, {});
        return;
    }
    // found tells a missing record, which ends the command here, from a record whose address is
    // empty, which goes on to StartDeviceTool.
    bool found = false;
    const std::string address = AddressOf(selection->GetItem(0), found);
    if (!found)
        return;
    // The upgrade reaches the unit through its remote access.
    if (brisa && !web::EnableRemoteAccess(selection, IDS_UPGRADE_REMOTE_ACCESS))
        return;
    std::string error;
    ShowStartFailure(StartDeviceTool(tool, address, &error), &tool, error);
}

} // namespace

// Only the count is tested, so the command can be enabled for an item without a node record;
// OneNodeAddress turns that one away when it runs.
bool CanPingOrLaunch(const SelectionInfo* selection)
{
    return selection && selection->GetCount() == 1;
}

namespace {

// The checked address of the one selected node; false when the command does not apply,
// the node has no record, or its address is not dotted IPv4 (the user is told).
bool OneNodeAddress(const SelectionInfo* selection, std::string& address)
{
    bool found = false;
    if (CanPingOrLaunch(selection))
        address = AddressOf(selection->GetItem(0), found);
    if (!found)
        return false;
    std::string error;
    if (CheckDeviceAddress(address, address, &error))
        return true;
    AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

} // namespace

void PingNode(CAdminDoc&, const SelectionInfo* selection)
{
    std::string address;
    if (!OneNodeAddress(selection, address))
        return;
    PingReply reply;
    if (CPing::Ping(address.c_str(), reply)) {
        AfxMessageBox(LoadResString(IDS_PING_ANSWERED) + address, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Where the system allows no ping at all, the device is not to blame: say so.
    std::string text = LoadResString(IDS_PING_FAILED) + address;
    if (CPing::GetLastError() == CPing::kErrorNoIcmp)
        text += "\n\n" + CPing::GetLastErrorText();
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// The dialog opens only with an address that passed the check; OneNodeAddress has already told the
// user about a malformed one.
void LaunchApplication(CAdminDoc&, const SelectionInfo* selection)
{
    std::string address;
    if (!OneNodeAddress(selection, address))
        return;
    CLaunchApp dialog(address);
    dialog.DoModal();
}

// One unit in a call is enough. Logged-out units are skipped whatever their record says, and a
// unit without a hardware record counts as not in a call, unless it is a Corsa, which needs no
// record. Example: a logged-out unit, one with InConversation 0 and one with 1 give true at the
// third.
bool IsUnitInCall(const SelectionInfo* selection)
{
    if (!selection)
        return false;
    for (const SelectionInfo::Item& item : selection->GetItems()) {
        if (!IsLoggedIn(item))
            continue;
        if (item.kind == NODE_KIND_CORSA)
            return true;
        CBaseData* general = item.server->GetTable(tables::BrisaGeneral::kId);
        const uint8_t* record =
            general ? item.server->FindHardwareRecord(item.key.c_str(), tables::BrisaGeneral::kId) : nullptr;
        if (record && RecordField(general, tables::BrisaGeneral::InConversation).Get(record) != 0)
            return true;
    }
    return false;
}

// The kind goes in through the low mask with 0 for the high one; CanRunUnitTool does the reverse
// for its kind.
bool CanRunBrisaUpgrade(const SelectionInfo* selection)
{
    return selection && selection->GetCount() == 1 &&
           CheckSelection(selection, MaskLow(NODE_KIND_BRISA), 0, false, true, kLevelChange, true);
}

void RunBrisaUpgradeUtility(CAdminDoc&, const SelectionInfo* selection)
{
    RunTool(DeviceTool::BrisaUpgrade, selection);
}

// The HD upgrade, data, QDX and telnet commands share this check, so they are enabled and disabled
// together.
bool CanRunUnitTool(const SelectionInfo* selection)
{
    return selection && selection->GetCount() == 1 &&
           CheckSelection(selection, 0, MaskHigh(NODE_KIND_ZEPHRA), false, true, kLevelChange, true);
}

void RunHdUpgradeUtility(CAdminDoc&, const SelectionInfo* selection)
{
    RunTool(DeviceTool::HdUpgrade, selection);
}

void RunDataUtility(CAdminDoc&, const SelectionInfo* selection)
{
    RunTool(DeviceTool::DataUtility, selection);
}

void RunQdxUtility(CAdminDoc&, const SelectionInfo* selection)
{
    RunTool(DeviceTool::QdxUtility, selection);
}

// Does not go through RunTool: there is no installed program to look up, and a unit in a call is
// not refused.
void RunTelnet(CAdminDoc&, const SelectionInfo* selection)
{
    if (!CanRunUnitTool(selection))
        return;
    bool found = false;
    const std::string address = AddressOf(selection->GetItem(0), found);
    if (!found)
        return;
    std::string error;
    ShowStartFailure(StartTelnet(address, &error), nullptr, error);
}

// Every unit must be logged in, whereas IsUnitInCall needs only one. The empty selection is
// refused first because the loop would let it through.
bool CanRebootEndpoints(const SelectionInfo* selection)
{
    if (!selection || selection->IsEmpty())
        return false;
    for (const SelectionInfo::Item& item : selection->GetItems())
        if (!IsLoggedIn(item))
            return false;
    return CheckSelection(selection, MaskLow(kRebootKinds), MaskHigh(kRebootKinds), false, true, kLevelChange, true);
}

void RebootEndpoints(CAdminDoc&, const SelectionInfo* selection)
{
    if (!CanRebootEndpoints(selection))
        return;
    std::string question = LoadResString(IDS_REBOOT_QUESTION);
    // One unit in a call adds the warning line for the whole selection; a No then stops the reboot
    // of all units, not just that one.
    if (IsUnitInCall(selection)) {
        question += '\n';
        question += LoadResString(IDS_REBOOT_ENDS_CALLS);
    }
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (const SelectionInfo::Item& item : selection->GetItems()) {
        // CanRebootEndpoints accepted the item as logged in, which requires a server.
        CKernelData& server = *item.server;
        CBaseData* nodes = server.GetTable(tables::NodeBase::kId);
        const uint8_t* node = nodes ? server.FindRecord(item.key.c_str(), tables::NodeBase::kId) : nullptr;
        // A unit without a node record is passed over, and the rest still get their command.
        if (!node)
            continue;
        // Built anew for each unit, since the message carries that unit's UniqueID and its
        // server's session id.
        CNodeCommand command(CNodeCommand::kReboot);
        std::vector<uint8_t>* message =
            command.Build(server.GetSessionId(), RecordField(nodes, tables::NodeBase::UniqueID).Get(node));
        // No reply is awaited and a failed send is not reported: the unit's status shows it.
        if (message && server.GetConnection())
            server.GetConnection()->Send(*message);
    }
}

// Unlike the neighbouring checks of single units this tests no count, so several items may pass.
// Without a wizard the selection is not looked at.
bool CanRunSoftwareUpdateWizard(const SelectionInfo* selection)
{
    return GetSoftwareUpdateWizard().Available() && CheckSelection(selection, 0, 0, false, true, kLevelChange, true);
}

void RunSoftwareUpdateWizard(CAdminDoc&, const SelectionInfo* selection)
{
    // The first item's server stands for the whole selection, as the check accepts items of one
    // server only.
    if (CanRunSoftwareUpdateWizard(selection) && selection->GetItem(0).server)
        GetSoftwareUpdateWizard().Run("", *selection->GetItem(0).server, 0);
}

bool CanUpdateEndpointSoftware(const SelectionInfo* selection)
{
    return selection && selection->GetCount() == 1 &&
           CheckSelection(selection, 0, MaskHigh(kUpdatingEndpointKinds), true, true, kLevelChange, true);
}

void UpdateEndpointSoftware(CAdminDoc& doc, const SelectionInfo* selection)
{
    if (!CanUpdateEndpointSoftware(selection))
        return;
    // The sheet takes a pointer it may write through, so it gets a copy and the caller's selection
    // stays as it was.
    SelectionInfo endpoint = *selection;
    CDocumentSheets(doc).ShowModalProperties(&endpoint, PAGE_CATEGORY_SOFTWARE_UPDATE, nullptr, true);
}

namespace {
// The tool ids 33083, 33146, 33150 and 33152 also stand in kTools in DeviceTools.cpp; a change to
// one has to be made in both places.
const DeviceCommand kCommands[] = {
    {ID_PING_NODE, &CanPingOrLaunch, &PingNode},
    {ID_LAUNCH_APPLICATION, &CanPingOrLaunch, &LaunchApplication},
    {33083, &CanRunBrisaUpgrade, &RunBrisaUpgradeUtility},
    {33146, &CanRunUnitTool, &RunHdUpgradeUtility},
    {33150, &CanRunUnitTool, &RunDataUtility},
    {33152, &CanRunUnitTool, &RunQdxUtility},
    {33153, &CanRunUnitTool, &RunTelnet},
    {33121, &CanRebootEndpoints, &RebootEndpoints},
    {33123, &CanRunSoftwareUpdateWizard, &RunSoftwareUpdateWizard},
    {ID_UPDATE_ENDPOINT_SOFTWARE, &CanUpdateEndpointSoftware, &UpdateEndpointSoftware},
};
} // namespace

std::span<const DeviceCommand> DeviceCommandTable()
{
    return kCommands;
}

// Gives a pointer into the static table, valid for the whole run and not to be freed, or null for
// an id that is not listed.
const DeviceCommand* FindDeviceCommand(uint32_t id)
{
    for (const DeviceCommand& c : kCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

} // namespace tools

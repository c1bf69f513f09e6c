// The document's commands on devices outside the property sheets: the maker's tool
// programs and telnet on a selected unit, rebooting units through the server, the
// software-update wizard and the update of one endpoint's software. Each has its update
// check (Can...), which it repeats before acting. DeviceCommandTable lists them by command
// id for the command registry, which the views ask with their selection.
#pragma once

#include <cstdint>
#include <span>

class CAdminDoc;
class SelectionInfo;

namespace tools {

// Some selected unit is logged in and in a call (a unit of the kind that is always in
// one when logged in, or one whose hardware record says so).
bool IsUnitInCall(const SelectionInfo* selection);

// One Brisa unit, changing rights, one server.
bool CanRunBrisaUpgrade(const SelectionInfo* selection);
// Refused while the unit is in a call; switches its remote access on (asked) first.
void RunBrisaUpgradeUtility(CAdminDoc& doc, const SelectionInfo* selection);

bool CanRunUnitTool(const SelectionInfo* selection); // one HD unit, changing rights, one server
void RunHdUpgradeUtility(CAdminDoc& doc, const SelectionInfo* selection);
void RunDataUtility(CAdminDoc& doc, const SelectionInfo* selection);
void RunQdxUtility(CAdminDoc& doc, const SelectionInfo* selection);
void RunTelnet(CAdminDoc& doc, const SelectionInfo* selection);

// One item (a node of any kind; a server root or folder has no address and does nothing).
bool CanPingOrLaunch(const SelectionInfo* selection);
// One echo to the node's address, waiting on this thread (at most 10 s); the answer is
// shown with the address.
void PingNode(CAdminDoc& doc, const SelectionInfo* selection);
// The Launch Application dialog on the node's address (CLaunchApp).
void LaunchApplication(CAdminDoc& doc, const SelectionInfo* selection);

// Every selected unit is logged in; units that can be rebooted, changing rights, one server.
bool CanRebootEndpoints(const SelectionInfo* selection);
// Asks first (with a warning when a unit is in a call), then one reboot command per unit.
void RebootEndpoints(CAdminDoc& doc, const SelectionInfo* selection);

// Changing rights on one server, no folders, and the wizard is there.
bool CanRunSoftwareUpdateWizard(const SelectionInfo* selection);
void RunSoftwareUpdateWizard(CAdminDoc& doc, const SelectionInfo* selection);

// One endpoint of the kinds that take their software from the server (a template counts
// as the kind of its template record), changing rights.
bool CanUpdateEndpointSoftware(const SelectionInfo* selection);
// The endpoint's modal sheet on its software-update pages, run as a wizard.
void UpdateEndpointSoftware(CAdminDoc& doc, const SelectionInfo* selection);

struct DeviceCommand {
    uint32_t id;
    bool (*can)(const SelectionInfo* selection);
    void (*run)(CAdminDoc& doc, const SelectionInfo* selection);
};
std::span<const DeviceCommand> DeviceCommandTable();
const DeviceCommand* FindDeviceCommand(uint32_t id);

} // namespace tools

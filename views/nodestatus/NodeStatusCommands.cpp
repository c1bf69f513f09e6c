#include "views/nodestatus/NodeStatusCommands.h"

#include "document/AdminDoc.h"
#include "document/CommandRegistry.h"
#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableClasses.h"
#include "res/CommandIds.h"
#include "sheet/DocumentSheets.h"

namespace {

using R = NodeStatusRule;

const NodeStatusCommand kCommands[] = {
    {32790, false, R::Document},   // Connect
    {32789, false, R::Document},   // Disconnect
    {32791, true, R::Document},    // Refresh
    {32793, false, R::Document},   // Remove
    {33022, false, R::Never},      // Backup OVX Database
    {33123, false, R::Document},   // Update Software
    {33126, false, R::Document},   // PBX view
    {32844, false, R::Document},   // Login Status
    {32845, false, R::Document},   // Event Log
    {33069, false, R::Document},   // LDAP Servers
    {32792, false, R::Document},   // Item Properties
    {32798, false, R::Document},   // Delete
    {32811, false, R::Document},   // Change Numbers
    {32807, false, R::Document},   // New Administrator
    {32799, false, R::Document},   // New Group
    {32804, false, R::Document},   // New Hunting Group
    {33062, false, R::Document},   // New Gateway Service Hunting Group
    {33080, false, R::Document},   // New MCU Permission Group
    {33134, false, R::Document},   // New Ad-Hoc Permission Group
    {33081, false, R::Document},   // New Zone
    {33084, false, R::Document},   // New Short Dial
    {33088, false, R::Document},   // New Permanent Non-Registered Device
    {33048, false, R::Document},   // Add MCU
    {33049, false, R::Document},   // Add Gateway
    {33130, false, R::Document},   // New Rurare Gateway
    {33050, false, R::Document},   // Add End Point
    {33051, false, R::Document},   // New Desktop
    {33066, false, R::Document},   // New Brisa
    {33142, false, R::Document},   // New Zephra
    {33145, false, R::Document},   // New Corsa
    {33132, false, R::Document},   // New Kivo HD
    {33091, false, R::Document},   // New Rurare Meeting Room
    {33094, false, R::Document},   // New PBX Phone
    {33044, false, R::ExactlyOne}, // New Service
    {33043, false, R::ExactlyOne}, // New Gateway Service
    {33074, false, R::WebPages},   // Web Management
    {33077, false, R::WebPages},   // Open Web Browser
    {33139, false, R::ExactlyOne}, // Ping
    {33141, false, R::ExactlyOne}, // Launch Application
    {33087, false, R::NodeEvents}, // View Events
    {33082, true, R::Document},    // Hang all calls
    {33085, false, R::Document},   // Initiate Point-to-Point Call
    {33095, false, R::Document},   // Initiate ISDN Call
    {33125, false, R::Document},   // Test least cost routing rules
    {33121, false, R::Document},   // Reboot
    {33133, false, R::ExactlyOne}, // Update Software of a unit
    {33083, false, R::ExactlyOne}, // Upgrade Software (Brisa)
    {33146, false, R::ExactlyOne}, // Upgrade Software (Zephra)
    {33150, false, R::ExactlyOne}, // Data Utility
    {33152, false, R::ExactlyOne}, // QDX Utility
    {33153, false, R::ExactlyOne}, // Telnet
};

bool CanShowProperties(const CommandContext& c, uint32_t)
{
    return CAdminDoc::HasSelection(&c.selection);
}

// The sheet of the selection on its default category, once the open sheet's pending
// changes are settled.
void ShowProperties(const CommandContext& c, uint32_t)
{
    if (!CDocumentSheets(c.doc).QueryApplyPendingChanges())
        return;
    SelectionInfo selection = c.selection;
    CDocumentSheets(c.doc).ShowProperties(&selection, true, 21, nullptr, true);
}

// The sheet's own way to show properties; every other id is the console's tables'.
const CommandRow kShowProperties{ID_DISPLAY_PROPERTIES, ID_DISPLAY_PROPERTIES, CommandReach::Selection,
                                 &CanShowProperties, &ShowProperties};

const CommandRow* FindOperation(uint32_t id)
{
    return kShowProperties.Carries(id) ? &kShowProperties : GetCommandRegistry().Find(id);
}

bool DocumentAllows(CAdminDoc& doc, uint32_t id, const SelectionInfo& s)
{
    const CommandRow* op = FindOperation(id);
    return op && op->Allows({doc, s}, id);
}

bool IsWebUnit(const SelectionInfo& s)
{
    if (s.GetCount() != 1)
        return false;
    const uint64_t kind = s.GetItem(0).kind;
    return (MaskLow(kind) & 0x8000) || (MaskHigh(kind) & 0x80000) || kind == MakeMask(0x4000000, 0);
}

bool IsTemplateNode(const SelectionInfo::Item& item)
{
    if (!item.server)
        return true;
    const uint8_t* record = item.server->FindRecord(item.key.c_str(), tables::NodeBase::kId);
    if (!record)
        return true;
    return RecordField(item.server->GetTable(tables::NodeBase::kId), tables::NodeBase::Description).Get(record) ==
           "Template";
}

} // namespace

std::span<const NodeStatusCommand> NodeStatusCommandTable()
{
    return kCommands;
}

const NodeStatusCommand* FindNodeStatusCommand(uint32_t id)
{
    for (const NodeStatusCommand& c : kCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

bool HasDocumentOperation(uint32_t id)
{
    return FindOperation(id) != nullptr;
}

bool CanRunNodeStatusCommand(CAdminDoc& doc, const NodeStatusCommand& command, const SelectionInfo& s)
{
    switch (command.rule) {
    case R::Never:
        return false;
    case R::ExactlyOne:
        return s.GetCount() == 1 && DocumentAllows(doc, command.id, s);
    case R::NodeEvents:
        return s.GetCount() == 1 && !IsTemplateNode(s.GetItem(0)) && DocumentAllows(doc, command.id, s);
    case R::WebPages:
        return (IsWebUnit(s) && HasDocumentOperation(command.id)) || DocumentAllows(doc, command.id, s);
    case R::Document:
        return DocumentAllows(doc, command.id, s);
    }
    return false;
}

bool RunNodeStatusCommand(CAdminDoc& doc, const NodeStatusCommand& command, const SelectionInfo& s)
{
    if (!CanRunNodeStatusCommand(doc, command, s))
        return false;
    const CommandRow* op = FindOperation(command.id);
    if (!op || !op->run)
        return false;
    op->run({doc, s}, command.id);
    return true;
}

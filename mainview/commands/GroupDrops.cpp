/*
 * Carries out drops onto groups, zones and bandwidth groups, and takes items out of groups again.
 * DropOntoItem picks the handler by the target's kind. The handlers fill data sets laid out like
 * the server's cached tables and send them with SendDBMessage, so a change is a message to the
 * server and not an edit of the cached rows. A group drop collects everything into two sets before
 * it sends, while zone drops and pinning send node by node and may succeed in part.
 */
#include "mainview/commands/GroupDrops.h"

#include "document/AdminDoc.h"
#include "document/NodeLifecycle.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableClasses.h"
#include "mainview/TreeItem.h"
#include "res/StringTable.h"
#include "sheet/NodeNames.h"
#include "ui/AdminMessageBox.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <unordered_set>

namespace {

using N = tables::NodeBase;
using A = tables::AdministrativeGroups;

constexpr uint64_t kAdministrativeGroupType = MakeMask(0x40000, 0);
constexpr uint64_t kBandwidthGroupType = MakeMask(0, 0x200000);
constexpr uint64_t kZoneDevices = NODE_KIND_MCU | NODE_KIND_GATEWAY | NODE_KIND_RURARE_GATEWAY;
constexpr int16_t kCreateNew = DB_CREATENEW, kAddNew = DB_ADDNEW, kUpdate = DB_UPDATE, kDelete = DB_DELETE;
constexpr size_t kTextField = 32;

std::string Cut(std::string text)
{
    if (text.size() > kTextField)
        text.resize(kTextField);
    return text;
}

// The size counts the terminating null, which is stored with the text.
bool SetText(CBaseData& table, const char* field, const std::string& text)
{
    return table.SetField(field, text.c_str(), text.size() + 1);
}

bool SetInt(CBaseData& table, const char* field, int32_t value)
{
    return table.SetField(field, &value, sizeof value);
}

bool SetByte(CBaseData& table, const char* field, uint8_t value)
{
    return table.SetField(field, &value, sizeof value);
}

// The table of that id in the set, made with the cache's layout when missing.
CBaseData* TableIn(CDataSet& set, CKernelData& server, int16_t id)
{
    // A table enters the set only when a row is about to be added, so DropOntoGroup and
    // RemoveGroupNode can take GetTableCount() > 0 to mean that there is something to send. Null
    // when the server has no such table cached.
    if (CBaseData* t = set.GetTable(id))
        return t;
    CBaseData* cached = server.GetTable(id);
    return cached ? set.AddTableSchema(*cached) : nullptr;
}

bool AddMembership(CDataSet& set, CKernelData& server, const std::string& group, const std::string& member)
{
    // The row is the pair of group and member numbers. It serves for adding and for deleting
    // alike; the action given to SendDBMessage decides. SaveKeys is called last, once both numbers
    // are in the row.
    CBaseData* rows = TableIn(set, server, A::kId);
    if (!rows || !rows->AddRow())
        return false;
    SetText(*rows, A::AdministrativeGroupNumber.name, group);
    SetText(*rows, A::MemberNumber.name, member);
    rows->SaveKeys();
    return true;
}

// Visits each transferred item once and, where descend says, its descendants in pre-order.
class ItemWalk {
public:
    // Only a reference to the vector is kept, so it must outlive the walk.
    explicit ItemWalk(const std::vector<CTreeItem*>& items) : m_items(items) {}
    // enter: the item (return false to stop); descend: into its children; leave: after them.
    bool Run(const std::function<bool(CTreeItem*)>& enter, const std::function<bool(CTreeItem*)>& descend,
             const std::function<void(CTreeItem*)>& leave = nullptr)
    {
        std::unordered_set<const CTreeItem*> transferred(m_items.begin(), m_items.end()), seen;
        std::function<bool(CTreeItem*)> visit = [&](CTreeItem* item) {
            // Only transferred items are remembered. If a folder and its child are both selected,
            // the child is visited under the folder and skipped when its own turn comes, or the
            // other way round if it stands first in the list. A skipped item gets neither enter
            // nor leave.
            if (transferred.count(item) && !seen.insert(item).second)
                return true;
            if (!enter(item))
                return false;
            if (item->HasChildren() && descend(item))
                for (CTreeItem* child : item->GetChildren())
                    if (!visit(child))
                        return false;
            // Runs for an item whose children were not entered too, but not once enter has stopped
            // the walk.
            if (leave)
                leave(item);
            return true;
        };
        for (CTreeItem* item : m_items)
            if (!visit(item))
                return false;
        return true;
    }

private:
    const std::vector<CTreeItem*>& m_items;
};

// A folder stands for what it holds, folders among that for theirs.
void ExpandFolders(const std::vector<CTreeItem*>& items, std::vector<CTreeItem*>& out)
{
    // The output keeps the order of first appearance. An item reached through two folders, or both
    // directly and through its folder, comes out once; an empty folder adds nothing.
    std::unordered_set<const CTreeItem*> seen;
    std::function<void(CTreeItem*)> add = [&](CTreeItem* item) {
        if (item->IsFolder()) {
            for (CTreeItem* child : item->GetChildren())
                add(child);
        } else if (seen.insert(item).second) {
            out.push_back(item);
        }
    };
    for (CTreeItem* item : items)
        add(item);
}

// The number a template proposal gets when count groups were prepared before it.
std::string RaiseNumber(const std::string& proposal, int count)
{
    // Keeps the text before the first digit and raises the number that follows: "Group12" with
    // count 3 gives "Group15", and with count 0 stays "Group12". A proposal without digits counts
    // as 0, so "Group" with count 1 gives "Group1".
    size_t digit = 0;
    while (digit < proposal.size() && !std::isdigit(static_cast<unsigned char>(proposal[digit])))
        ++digit;
    const long value = digit < proposal.size() ? std::strtol(proposal.c_str() + digit, nullptr, 10) : 0;
    return Cut(proposal.substr(0, digit) + std::to_string(value + count));
}

} // namespace

// Looks among the members of a group. With groupMode, nameOrKey is a description and the member
// must be an administrative group; without it, nameOrKey is the member's number itself. The number
// found goes into the output parameter, which keeps its value when nothing matches.
bool FindSubGroupByName(const std::string& group, const std::string& nameOrKey, CKernelData& server,
                        const CDataSet& prepared, std::string& number, bool groupMode)
{
    CBaseData* cachedNodes = server.GetTable(N::kId);
    const CBaseData* preparedNodes = prepared.GetTable(N::kId);
    auto isNamedGroup = [&](const std::string& key) {
        // The record and the table it came from are chosen together, because the fields below must
        // be read with the layout of that table. The prepared rows are tried only when the
        // server's cache has no such node.
        const uint8_t* record = server.FindRecord(key.c_str(), N::kId);
        const CBaseData* from = record ? cachedNodes : nullptr;
        if (!record && preparedNodes) {
            RecordField num(preparedNodes, N::Number);
            for (uint32_t r = 0; r < preparedNodes->GetRowCount() && !record; ++r)
                if (TextEqualsNoCase(num.Get(preparedNodes->GetRow(r)), key)) {
                    record = preparedNodes->GetRow(r);
                    from = preparedNodes;
                }
        }
        // The whole type mask has to equal the group type; sharing a bit with it is not enough.
        return record && uint64_t(RecordField(from, N::NodeTypeMask).Get(record)) == kAdministrativeGroupType &&
               TextEqualsNoCase(RecordField(from, N::Description).Get(record), nameOrKey);
    };
    // Prepared memberships are searched as well as cached ones, so a group set up earlier in the
    // same drop is found again: two dropped folders called "Lab" share one new subgroup.
    const CBaseData* sources[] = {prepared.GetTable(A::kId), server.GetTable(A::kId)};
    for (const CBaseData* rows : sources) {
        if (!rows)
            continue;
        RecordField groupField(rows, A::AdministrativeGroupNumber);
        RecordField memberField(rows, A::MemberNumber);
        for (uint32_t r = 0; r < rows->GetRowCount(); ++r) {
            const uint8_t* row = rows->GetRow(r);
            if (!TextEqualsNoCase(groupField.Get(row), group))
                continue;
            const std::string member = memberField.Get(row);
            if (groupMode ? isNamedGroup(member) : TextEqualsNoCase(member, nameOrKey)) {
                number = member;
                return true;
            }
        }
    }
    return false;
}

bool DropOntoItem(DropContext& context, CTreeItem* target, const std::vector<CTreeItem*>& items)
{
    if (!target || items.empty())
        return false;
    switch (target->GetKind()) {
    case NODE_KIND_GROUP: return DropOntoGroup(context, target, items);
    case NODE_KIND_ZONE: return DropOntoZone(context, target, items);
    case NODE_KIND_BANDWIDTH_GROUP: return DropOntoBandwidthGroup(context, target, items);
    default: return false;
    }
}

// Walks the items twice: first to refuse a group dropped into itself and to learn whether the user
// must be asked, then to fill the sets. True means that something was sent; a drop whose items are
// all members already sends nothing and returns false.
bool DropOntoGroup(DropContext& context, CTreeItem* target, const std::vector<CTreeItem*>& items)
{
    CKernelData* server = target->GetServer();
    if (!server || !server->GetCache())
        return false;
    const std::string& g = target->GetKey();

    // The check: the group may not go into itself or below itself. It walks everything,
    // so no subfolder escapes it, and notes folders and parents among the items.
    bool folders = false, parents = false;
    uint32_t refusal = 0;
    ItemWalk walk(items);
    walk.Run(
        [&](CTreeItem* item) {
            if (!item->GetKey().empty() && TextEqualsNoCase(item->GetKey(), g)) {
                // The text depends on whether the offending item was itself selected or lies below
                // a selected one. Without the isSelected callback, the subfolder text is used.
                refusal = context.isSelected && context.isSelected(item) ? IDS_SAME_FOLDER : IDS_SUBFOLDER;
                return false;
            }
            if (item->IsFolder())
                folders = true;
            else if (item->HasChildren() && item->GetKind() != NODE_KIND_GROUP)
                parents = true;
            return true;
        },
        [](CTreeItem*) { return true; });
    if (refusal) {
        AfxMessageBox(refusal, MB_OK | MB_ICONERROR);
        return false;
    }
    bool makeSubGroups = false, descend = false;
    if (folders || parents) {
        // A missing callback counts like a cancelled question, and the drop ends with nothing
        // sent.
        const int choice = context.askGroupDropping ? context.askGroupDropping(folders, parents) : -1;
        if (choice < 0)
            return false;
        // Choice 0 makes subgroups and goes into parents, 2 only makes subgroups, 3 only goes into
        // parents, and 1 does neither. When the items hold no folders or parents, nobody is asked
        // and both flags stay false.
        makeSubGroups = choice == 0 || choice == 2;
        descend = choice == 0 || choice == 3;
    }

    // New group nodes with their own memberships go into create, memberships of existing nodes
    // into add. They are kept apart because they are sent with different actions and in a fixed
    // order.
    CDataSet create, add;
    // A stack whose last entry is the group that receives the item being visited; it begins with
    // the target and is never empty. Each further entry has its item in pushedBy, so groups is
    // always one longer.
    std::vector<std::string> groups{g};
    std::vector<CTreeItem*> pushedBy;
    int prepared = 0;
    bool failed = false;
    walk.Run(
        [&](CTreeItem* item) {
            const bool folder = item->IsFolder();
            const bool group = item->GetKind() == NODE_KIND_GROUP;
            const bool parent = item->HasChildren() && !folder && !group;
            // A group among the items becomes a subgroup whatever the user chose, folders and
            // parents only with makeSubGroups. A folder that gets no subgroup is still walked
            // through, so its contents land in the group on top of the stack.
            if (((folder || parent) && makeSubGroups) || group) {
                const std::string name = item->GetText();
                std::string number;
                if (!FindSubGroupByName(groups.back(), name, *server, create, number, true)) {
                    CBaseData* nodes = TableIn(create, *server, N::kId);
                    const uint8_t* tmpl = server->GetTemplateNode(MaskLow(kAdministrativeGroupType), 0);
                    std::string proposal;
                    if (!nodes || !tmpl || !server->GetDefaultNodeNumber(MaskLow(kAdministrativeGroupType), 0, proposal, false)) {
                        dbg_Message(DBG_DBOUT, 1, "Failed to create AWG nodes in server database\n");
                        failed = true;
                        return false;
                    }
                    // The proposal is asked of the server, and that call is not given the groups
                    // already waiting in create. The count of prepared groups is therefore added,
                    // so that two new groups in one drop get different numbers: "Group12", then
                    // "Group13" for the same proposal.
                    number = RaiseNumber(proposal, prepared++);
                    nodes->AddRow(tmpl);
                    SetText(*nodes, N::Number.name, number);
                    SetText(*nodes, N::Description.name, Cut(name));
                    // The row starts as a copy of the template, so the template's own id must not
                    // go out with it.
                    SetInt(*nodes, N::UniqueID.name, 0);
                    nodes->SaveKeys();
                    AddMembership(create, *server, groups.back(), number);
                }
                if (item->HasChildren() && (descend || folder)) {
                    groups.push_back(number);
                    pushedBy.push_back(item);
                }
            } else if (!folder) {
                std::string number;
                // A member the group already has, on the server or in this drop, is not added a
                // second time.
                if (!FindSubGroupByName(groups.back(), item->GetKey(), *server, add, number, false))
                    AddMembership(add, *server, groups.back(), item->GetKey());
            }
            return true;
        },
        [&](CTreeItem* item) { return descend || item->IsFolder() || item->GetKind() == NODE_KIND_GROUP; },
        [&](CTreeItem* item) {
            // Leave runs for items that pushed nothing as well, so only the item that opened the
            // top group may close it.
            if (!pushedBy.empty() && pushedBy.back() == item) {
                pushedBy.pop_back();
                groups.pop_back();
            }
        });
    // Nothing has been sent up to here, so a failed preparation leaves the server as it was.
    if (failed)
        return false;
    // This set goes first because memberships in add may name groups that exist only once it has
    // been carried out. If it fails, add is not sent.
    if (create.GetTableCount() > 0 && !server->SendDBMessage(create, kCreateNew, IDS_CREATE_FAILED)) {
        dbg_Message(DBG_DBOUT, 1, "Failed to create AWG nodes in server database\n");
        return false;
    }
    if (add.GetTableCount() > 0 && !server->SendDBMessage(add, kAddNew, IDS_CREATE_FAILED)) {
        dbg_Message(DBG_DBOUT, 1, "Failed to create AWG nodes in server database\n");
        return false;
    }
    return create.GetTableCount() > 0 || add.GetTableCount() > 0;
}

// Pins the dropped devices and their direct children to the target group. Items without a key or
// without a record on their own server are left out, and the result is false when none remain.
bool DropOntoBandwidthGroup(DropContext&, CTreeItem* target, const std::vector<CTreeItem*>& items)
{
    CKernelData* server = target->GetServer();
    if (!server)
        return false;
    std::vector<CTreeItem*> devices;
    ExpandFolders(items, devices);
    std::vector<std::string> numbers;
    for (CTreeItem* item : devices) {
        CKernelData* from = item->GetServer();
        if (!from || item->GetKey().empty() || !from->FindRecord(item->GetKey().c_str(), N::kId))
            continue;
        numbers.push_back(item->GetKey());
        // A bandwidth group is moved as one node; its members are not pinned one by one.
        if (item->GetKind() != NODE_KIND_BANDWIDTH_GROUP)
            for (CTreeItem* child : item->GetChildren())
                if (!child->GetKey().empty())
                    numbers.push_back(child->GetKey());
    }
    return !numbers.empty() && PinIntoBandwidthGroup(*server, target->GetUniqueId(), numbers);
}

// Sends one message for each number, so a failure does not hold up the rest but makes the result
// false. Numbers this server does not know are skipped and do not count as failures. A groupId of
// -1 releases the nodes.
bool PinIntoBandwidthGroup(CKernelData& server, int32_t groupId, const std::vector<std::string>& numbers)
{
    bool ok = true;
    for (const std::string& number : numbers) {
        const uint8_t* record = server.FindRecord(number.c_str(), N::kId);
        CBaseData* cached = server.GetTable(N::kId);
        if (!record || !cached)
            continue;
        CDataSet set;
        CBaseData* rows = set.AddTableSchema(*cached);
        // The message starts from the full cached record, so the fields not set below go out with
        // the values they had.
        rows->AddRow(record);
        SetByte(*rows, N::StaticallyFixedToBWGroup.name, groupId != -1 ? 1 : 0);
        SetInt(*rows, N::BWGroup.name, -1);
        // A bandwidth group hangs below another by ParentUniqueID, other nodes refer to theirs by
        // BWGroup. With groupId 7, a gateway gets BWGroup 7, while a bandwidth group gets
        // ParentUniqueID 7 and keeps the -1 just written to BWGroup.
        if (uint64_t(RecordField(cached, N::NodeTypeMask).Get(record)) & kBandwidthGroupType)
            SetInt(*rows, N::ParentUniqueID.name, groupId);
        else
            SetInt(*rows, N::BWGroup.name, groupId);
        if (!server.SendDBMessage(set, kUpdate, IDS_UPDATE_FAILED)) {
            dbg_Message(DBG_DBOUT, 1, "Failed to pin node %s into its bandwidth group\n", number.c_str());
            ok = false;
        }
    }
    return ok;
}

bool BandwidthGroupId(CKernelData& server, uint32_t index, int32_t& id)
{
    CBaseData* nodes = server.GetTable(N::kId);
    if (!nodes)
        return false;
    RecordField type(nodes, N::NodeTypeMask);
    RecordField unique(nodes, N::UniqueID);
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        if (uint64_t(type.Get(nodes->GetRow(r))) != kBandwidthGroupType)
            continue;
        // The index counts bandwidth groups only, in table order from 0. In the rows gateway,
        // group A, MCU, group B, index 0 gives A and index 1 gives B. Past the last group the
        // result is false and id keeps its value.
        if (index-- == 0) {
            id = int32_t(unique.Get(nodes->GetRow(r)));
            return true;
        }
    }
    return false;
}

namespace {

// The Alias of a node's "H323" row on a server; empty without one.
std::string H323Alias(CKernelData& server, const std::string& number)
{
    const uint8_t* row = server.FindRecord(number.c_str(), tables::H323::kId);
    return row ? RecordField(server.GetTable(tables::H323::kId), tables::H323::Alias).Get(row) : std::string();
}

// Nothing is sent when the records cannot be collected. The callers pass an empty existing number
// to create a node, and the number of the node to overwrite to update one.
bool SendCopy(CAdminDoc& doc, CKernelData& from, const std::string& key, CKernelData& to, const std::string& parent,
              const std::string& existing, int16_t action, uint32_t error)
{
    CDataSet set;
    return GetNodeLifecycle().CopyNodeRecords(doc, from, key, to, parent, existing, set) &&
           to.SendDBMessage(set, action, error);
}

} // namespace

// Copies devices from their own servers into the zone, updating those the zone already holds. True
// as soon as one device got through; failures with its services are logged but do not change the
// result.
bool DropOntoZone(DropContext& context, CTreeItem* target, const std::vector<CTreeItem*>& items)
{
    CKernelData* to = target->GetServer();
    if (!to || !to->GetCache())
        return false;
    CBaseData* toNodes = to->GetTable(N::kId);
    const uint8_t* zone = to->FindRecord(target->GetKey().c_str(), N::kId);
    if (!toNodes || !zone)
        return false;
    // These fields read rows of the target's table only. Rows of the source server are read
    // through fromNodes below, since a field goes with the layout of its own table.
    RecordField number(toNodes, N::Number), address(toNodes, N::StrIPAddress);
    RecordField type(toNodes, N::NodeTypeMask);
    RecordField unique(toNodes, N::UniqueID), parentId(toNodes, N::ParentUniqueID);
    const std::string zoneNumber = number.Get(zone);
    std::vector<CTreeItem*> devices;
    ExpandFolders(items, devices);
    int override = 0; // asked once: 1 yes, -1 no
    bool any = false;
    for (CTreeItem* device : devices) {
        CKernelData* from = device->GetServer();
        // Kinds other than MCU and gateway are passed over silently, so a mixed selection still
        // delivers its devices.
        if (!from || !(device->GetKind() & kZoneDevices))
            continue;
        const uint8_t* record = from->FindRecord(device->GetKey().c_str(), N::kId);
        if (!record)
            continue;
        CBaseData* fromNodes = from->GetTable(N::kId);
        const std::string ip = RecordField(fromNodes, N::StrIPAddress).Get(record);
        const int64_t kind = RecordField(fromNodes, N::NodeTypeMask).Get(record);
        const uint8_t* present = nullptr;
        // A device counts as present when address, whole type mask and zone agree. The same device
        // in another zone does not count, and a new node is then created in this one.
        for (uint32_t r = 0; r < toNodes->GetRowCount() && !present; ++r) {
            const uint8_t* c = toNodes->GetRow(r);
            if (address.Get(c) == ip && type.Get(c) == kind && to->GetZoneNode(c) == zone)
                present = c;
        }
        if (present) {
            const std::string existing = number.Get(present);
            // The question names the first device found present, but the answer holds for the
            // whole drop. A "no" leaves out only devices that are present; new ones are still
            // created.
            if (override == 0) {
                char text[512];
                std::string kindName;
                // The 64-bit type mask goes in as two halves, the low 32 bits first.
                GetNodeTypeNameForMask(uint32_t(uint64_t(kind)), uint32_t(uint64_t(kind) >> 32), &kindName, from);
                std::snprintf(text, sizeof text, LoadResString(IDS_OVERRIDE_DEVICE).c_str(), kindName.c_str(),
                              ip.c_str(), RecordField(toNodes, N::Description).Get(zone).c_str());
                override = AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : -1;
            }
            if (override < 0)
                continue;
            if (!SendCopy(context.doc, *from, device->GetKey(), *to, zoneNumber, existing, kUpdate, IDS_UPDATE_FAILED)) {
                dbg_Message(DBG_DBOUT, 1, "Failed to update GW/MCU nodes in server database\n");
                continue;
            }
            any = true;
            // The device's services on the target, by the alias they answer to.
            const uint8_t* updated = to->FindRecord(existing.c_str(), N::kId);
            // Services point to their device by ParentUniqueID. If the device's record is not
            // found, the id is -1, no services are collected, and the device's children are then
            // created as new nodes.
            const int32_t id = updated ? int32_t(unique.Get(updated)) : -1;
            std::vector<std::pair<std::string, std::string>> services; // alias, Number
            for (uint32_t r = 0; r < toNodes->GetRowCount(); ++r)
                if (id != -1 && parentId.Get(toNodes->GetRow(r)) == id) {
                    const std::string n = number.Get(toNodes->GetRow(r));
                    services.emplace_back(H323Alias(*to, n), n);
                }
            // Brings the target's services into line with the source. With aliases A and B on the
            // target and B and C on the source, B is updated, C is created, and A remains in the
            // list and is deleted below.
            for (CTreeItem* child : device->GetChildren()) {
                const std::string alias = H323Alias(*from, child->GetKey());
                auto it = std::find_if(services.begin(), services.end(), [&](const auto& s) {
                    // A child without an alias matches nothing, not even a service that has none
                    // either, and is created as new.
                    return !alias.empty() && TextEqualsNoCase(s.first, alias);
                });
                const bool ok = it != services.end()
                                    ? SendCopy(context.doc, *from, child->GetKey(), *to, existing, it->second, kUpdate,
                                               IDS_UPDATE_FAILED)
                                    : SendCopy(context.doc, *from, child->GetKey(), *to, existing, std::string(),
                                               kCreateNew, IDS_CREATE_FAILED);
                if (!ok)
                    dbg_Message(DBG_DBOUT, 1, "Failed to create/update GW/MCU Service nodes in server database\n");
                // Taken out even if the update failed; otherwise the service would count as
                // surplus and be deleted.
                if (it != services.end())
                    services.erase(it);
            }
            if (!services.empty()) {
                CDataSet gone;
                // The rows to delete are full copies of the cached records, gathered into one
                // message for all surplus services.
                CBaseData* rows = gone.AddTableSchema(*toNodes);
                for (const auto& s : services)
                    if (const uint8_t* row = to->FindRecord(s.second.c_str(), N::kId))
                        rows->AddRow(row);
                if (!to->SendDBMessage(gone, kDelete, IDS_DELETE_FAILED))
                    dbg_Message(DBG_DBOUT, 1, "Failed to delete GW/MCU Service nodes in server database\n");
            }
            continue;
        }
        if (!SendCopy(context.doc, *from, device->GetKey(), *to, zoneNumber, std::string(), kCreateNew,
                      IDS_CREATE_FAILED)) {
            dbg_Message(DBG_DBOUT, 1, "Failed to create GW/MCU nodes in server database\n");
            continue;
        }
        any = true;
        std::string created;
        // SendCopy does not report the number of the new node, yet the services need it as their
        // parent, so the node is looked up by its address. If that finds nothing, the device stays
        // without its services.
        if (!device->HasChildren() || !to->FindNodeForDialString(ip, created))
            continue;
        for (CTreeItem* child : device->GetChildren())
            if (!SendCopy(context.doc, *from, child->GetKey(), *to, created, std::string(), kCreateNew,
                          IDS_CREATE_FAILED))
                dbg_Message(DBG_DBOUT, 1, "Failed to create GW/MCU Service nodes in server database\n");
    }
    return any;
}

// Takes the selected items out of the groups they are shown in. An ordinary item loses only its
// membership and its node remains, whereas a selected group is itself deleted. The first item's
// server receives the membership message.
void RemoveGroupNode(CAdminDoc& doc, const std::vector<CTreeItem*>& selected)
{
    if (selected.empty() || !selected.front()->GetServer())
        return;
    CKernelData& server = *selected.front()->GetServer();
    CDataSet memberships;
    SelectionInfo groups;
    for (CTreeItem* item : selected) {
        const CTreeItem* parent = item->GetParent();
        // Items that do not sit directly in a group are ignored, since they have no membership to
        // remove.
        if (!parent || !(MaskLow(parent->GetKind()) & MaskLow(NODE_KIND_GROUP)))
            continue;
        if (item->GetKind() == NODE_KIND_GROUP) {
            groups.Add(item->GetKind(), item->GetKey(), item->GetServer());
            continue;
        }
        // A membership only exists on the group's own server.
        if (item->GetServer() == &server)
            AddMembership(memberships, server, parent->GetKey(), item->GetKey());
    }
    // Memberships go first; if the server refuses them, the method leaves before any group is
    // deleted.
    if (memberships.GetTableCount() > 0 && !server.SendDBMessage(memberships, kDelete, IDS_DELETE_NODES_FAILED)) {
        dbg_Message(DBG_DBOUT, 1, "Failed to delete AWG nodes from server database\n");
        return;
    }
    if (!groups.IsEmpty())
        GetNodeLifecycle().DeleteNodes(doc, &groups);
}

/*
 * Binds each node command id to a pair of functions, one that tells whether the command is
 * possible for the selection and one that carries it out. The functions are thin adapters with one
 * common signature, so that plain function pointers fit the table; where commands differ only in
 * the node type, a template makes one function per type. NodeCommandTable hands the finished table
 * to its callers, and the actual work is done by the node functions called here.
 */
#include "shell/commands/nodes/NodeCommands.h"

#include "document/SelectionInfo.h"
#include "kernel/tables/NodeKind.h"
#include "res/CommandIds.h"
#include "shell/commands/nodes/ChangeNumbers.h"
#include "shell/commands/nodes/DeleteNodes.h"
#include "shell/commands/nodes/NodeCreation.h"
#include "shell/commands/nodes/UsersImport.h"

namespace nodes {

namespace {

// The key of the first selected item when it stands for a node (not a folder or server).
std::string FirstNodeKey(const SelectionInfo& s)
{
    // The result is empty for an empty selection, a folder or a server, so callers need no check
    // of their own. Further selected items are ignored.
    if (s.IsEmpty() || (s.GetItem(0).kind & (NODE_KIND_FOLDER | NODE_KIND_SERVER)))
        return {};
    return s.GetItem(0).key;
}

// The type is a template argument because a table entry is a bare function pointer, with no room
// for a value of its own.
template <uint64_t Type> bool CanNew(CAdminDoc&, const SelectionInfo& s)
{
    return CanNewNode(Type, &s);
}
template <uint64_t Type> void RunNew(CAdminDoc& doc, const SelectionInfo& s)
{
    NewNode(doc, Type, &s);
}
// The check and RunService derive the parent key in the same way, so what is allowed and what is
// then made refer to the same parent.
template <uint64_t Type> bool CanService(CAdminDoc&, const SelectionInfo& s)
{
    return CanNewService(Type, FirstNodeKey(s), &s);
}
template <uint64_t Type> void RunService(CAdminDoc& doc, const SelectionInfo& s)
{
    NewService(doc, Type, FirstNodeKey(s), &s);
}

// An empty selection is turned down first, then a single zone, and only then are kinds and access
// level checked.
bool CanGroup(CAdminDoc&, const SelectionInfo& s)
{
    return !s.IsEmpty() && !IsSingleZone(&s) &&
           CheckSelection(&s, MaskLow(kAllButZoneKinds), MaskHigh(kAllButZoneKinds), false, false, kChangeLevel, true);
}
void RunGroup(CAdminDoc& doc, const SelectionInfo& s)
{
    NewGroup(doc, &s, FirstNodeKey(s));
}
void RunAdministrativeGroup(CAdminDoc& doc, const SelectionInfo& s)
{
    // Made under the group it was asked for on.
    const std::string parent = !s.IsEmpty() && s.GetItem(0).kind == NODE_KIND_GROUP ? s.GetItem(0).key : std::string();
    // Only a first item whose kind is exactly NODE_KIND_GROUP becomes the parent. For anything
    // else a null pointer is passed, which stands for no parent.
    NewAdministrativeGroup(doc, parent.empty() ? nullptr : &parent, &s);
}
bool CanDelete(CAdminDoc&, const SelectionInfo& s)
{
    return CanDeleteNodes(&s);
}
void RunDelete(CAdminDoc& doc, const SelectionInfo& s)
{
    DeleteNodes(doc, &s);
}
bool CanRenumber(CAdminDoc&, const SelectionInfo& s)
{
    return CanChangeNumbers(&s);
}
void RunRenumber(CAdminDoc& doc, const SelectionInfo& s)
{
    ChangeNumbers(doc, &s);
}
// Unlike CanGroup, this has no tests of its own for an empty selection or a single zone;
// CheckSelection alone decides.
bool CanImport(CAdminDoc&, const SelectionInfo& s)
{
    return CheckSelection(&s, 0, 0, false, false, kChangeLevel, true);
}
void RunImport(CAdminDoc& doc, const SelectionInfo& s)
{
    ImportUsers(doc, &s);
}

// Both templates in a row must name the same type. A mismatch would still compile, but the command
// would be enabled for one type and create another. Groups and administrative groups have run
// functions of their own because they pass a parent key.
const NodeCommand kCommands[] = {
    {ID_DELETE_NODES, &CanDelete, &RunDelete},
    {ID_CHANGE_NUMBERS, &CanRenumber, &RunRenumber},
    {ID_NEW_BW_GROUP, &CanGroup, &RunGroup},
    {ID_NEW_ADMINISTRATIVE_GROUP, &CanNew<TYPE_ADMINISTRATIVE_GROUP>, &RunAdministrativeGroup},
    {ID_NEW_ADMINISTRATOR, &CanNew<TYPE_ADMINISTRATOR>, &RunNew<TYPE_ADMINISTRATOR>},
    {ID_NEW_HUNTING_GROUP, &CanNew<TYPE_HUNTING_GROUP>, &RunNew<TYPE_HUNTING_GROUP>},
    {ID_NEW_GW_SERVICE_HUNTING_GROUP, &CanNew<TYPE_GW_SERVICE_HUNTING_GROUP>, &RunNew<TYPE_GW_SERVICE_HUNTING_GROUP>},
    {ID_NEW_MCU_PERMISSION_GROUP, &CanNew<TYPE_MCU_PERMISSION_GROUP>, &RunNew<TYPE_MCU_PERMISSION_GROUP>},
    {ID_NEW_ADHOC_PERMISSION_GROUP, &CanNew<TYPE_ADHOC_PERMISSION_GROUP>, &RunNew<TYPE_ADHOC_PERMISSION_GROUP>},
    {ID_NEW_ZONE, &CanNew<TYPE_ZONE>, &RunNew<TYPE_ZONE>},
    {ID_NEW_SHORT_DIAL, &CanNew<TYPE_SHORT_DIAL>, &RunNew<TYPE_SHORT_DIAL>},
    {ID_NEW_PERMANENT_DEVICE, &CanNew<TYPE_PERMANENT_NON_REGISTERED>, &RunNew<TYPE_PERMANENT_NON_REGISTERED>},
    {ID_NEW_RURARE_GATEWAY, &CanNew<TYPE_RURARE_GATEWAY>, &RunNew<TYPE_RURARE_GATEWAY>},
    {ID_NEW_GATEWAY_SERVICE, &CanService<TYPE_GATEWAY_SERVICE>, &RunService<TYPE_GATEWAY_SERVICE>},
    {ID_NEW_MCU_SERVICE, &CanService<TYPE_MCU_SERVICE>, &RunService<TYPE_MCU_SERVICE>},
    {ID_IMPORT_USERS, &CanImport, &RunImport},
};

} // namespace

// The span points into the constant array above, which lasts as long as the program, so callers
// may keep it.
std::span<const NodeCommand> NodeCommandTable()
{
    return kCommands;
}

} // namespace nodes

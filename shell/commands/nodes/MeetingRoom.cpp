/*
 * Creates a meeting room together with the hidden hunting group it depends on, as a sequence of
 * separate server requests with a manual way back. NewMeetingRoom first has the group created,
 * then makes the room's records from the template, links them to the group's number and runs the
 * wizard. If the room fails after that, the group is deleted again. The small table helpers fill
 * record sets whose schemas come from the server's cached tables.
 */
#include "shell/commands/nodes/MeetingRoom.h"

#include "document/SelectionInfo.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "shell/commands/nodes/NodeCreation.h"

#include <vector>

namespace nodes {

namespace {

using N = tables::NodeBase;
using R = tables::RurazoVevudezUdaz;
using G = tables::HuntingGroups;
using D = tables::HuntingGroupsDir;

constexpr int8_t kHiddenGroupType = 7;
constexpr int8_t kHiddenGroupRule = 3;
constexpr const char* kHiddenGroupDescription = "Hidden MR HG";

// The new row is made the current one before the keys are saved; without the move, the table would
// still stand on whatever row it was on before.
void AddKeyed(CBaseData& table, const uint8_t* record)
{
    table.AddRow(record, nullptr);
    table.Move(table.GetRowCount() - 1);
    table.SaveKeys(true);
}

// The set's table of the cached table's schema, added empty when the set has none.
CBaseData* TableOf(CDataSet& set, CKernelData& server, int16_t id)
{
    // Null only when neither the set nor the server's cache has the table.
    if (CBaseData* table = set.GetTable(id))
        return table;
    const CBaseData* cached = server.GetTable(id);
    return cached ? set.AddTableSchema(*cached) : nullptr;
}

// The set's one record of a per-node table, made for the number when the template had none.
uint8_t* RecordOf(CDataSet& set, CKernelData& server, int16_t id, const std::string& number)
{
    CBaseData* table = TableOf(set, server, id);
    if (!table)
        return nullptr;
    if (table->GetRowCount() == 0) {
        std::vector<uint8_t> row(table->GetRowLength(), 0);
        // A blank record is all zeros except for its first field, which takes the number as the
        // key. The length passed includes the closing zero, so "700" is written as 4 bytes.
        table->AddRow(row.data(), nullptr);
        table->Move(0);
        table->SetFieldByIndex(0, number.c_str(), number.size() + 1);
        table->SaveKeys(true);
    }
    return table->GetRow(0);
}

// The members of the hunting group of the meeting-room template, for the new group.
void AddTemplateMembers(CKernelData& server, const std::string& number)
{
    const char* templateName = GetNodeTypeName(MaskLow(TYPE_MEETING_ROOM), MaskHigh(TYPE_MEETING_ROOM));
    // The template room is stored under the name of its type instead of a number, and its record
    // leads to the group whose members are to be copied.
    const uint8_t* link = templateName ? server.FindRecord(templateName, R::kId) : nullptr;
    const CBaseData* members = server.GetTable(G::kId);
    if (!link || !members)
        return;
    const std::string templateGroup = RecordField(server.GetTable(R::kId), R::HuntingGroup).Get(link);
    CDataSet set;
    CBaseData* copies = set.AddTableSchema(*members);
    const RecordField group(members, G::HuntingGroupNumber);
    for (uint32_t r = 0; r < members->GetRowCount(); ++r) {
        // The test for an empty group matters: without it, a template that names no group would
        // match every member row whose group is empty too.
        if (templateGroup.empty() || group.Get(members->GetRow(r)) != templateGroup)
            continue;
        // The row is copied and only its group number replaced, so the template's members stay as
        // they are. With template group 900 and new group 701, the members 900/a and 900/b are
        // added as 701/a and 701/b.
        std::vector<uint8_t> row(members->GetRow(r), members->GetRow(r) + members->GetRowLength());
        group.Set(row.data(), number);
        AddKeyed(*copies, row.data());
    }
    // The members are new records of the table: they are added, not updated.
    if (copies->GetRowCount() > 0 && !server.SendDBMessage(set, DB_ADDNEW, 1029))
        dbg_Message(DBG_DBOUT, 1, "Failed to add hunting group members to new group %s\n", number.c_str());
}

} // namespace

bool CanNewMeetingRoom(const SelectionInfo* selection)
{
    // The tests for null and empty come first, and a single selected zone is refused before the
    // general check of kinds and access level.
    if (!selection || selection->IsEmpty() || IsSingleZone(selection))
        return false;
    return CheckSelection(selection, MaskLow(kAllButZoneKinds), MaskHigh(kAllButZoneKinds), false, false, kChangeLevel,
                          true);
}

// Nothing reaches the server before CreateNodes, so the earlier failures leave nothing to undo.
// Any number the caller passes in is cleared first and replaced by the new group's.
bool CreateMeetingRoomGroup(CKernelData& server, std::string& number)
{
    CDataSet set;
    number.clear();
    if (!CreateNodeOrSay(server, TYPE_HUNTING_GROUP, set, &number, -1, true))
        return false;
    uint8_t* dir = RecordOf(set, server, D::kId, number);
    if (!dir)
        return false;
    RecordField(set.GetTable(D::kId), D::HuntingGroupType).Set(dir, kHiddenGroupType);
    RecordField(set.GetTable(D::kId), D::HuntingRule).Set(dir, kHiddenGroupRule);
    CBaseData* nodes = set.GetTable(N::kId);
    RecordField(nodes, N::Description).Set(nodes->GetRow(0), kHiddenGroupDescription);
    // Member rows that came with the group's template are dropped here. The right ones, those of
    // the room template's group, are sent on their own once the group exists.
    set.DeleteTable(G::kId);
    if (!server.CreateNodes(set))
        return false;
    // Trouble with the members is only logged: the group counts as created even if it has none.
    AddTemplateMembers(server, number);
    return true;
}

// Works from the server's cached node table: a group not found there is logged and no delete is
// sent. The message holds just the node's own record.
void DeleteMeetingRoomGroup(CKernelData& server, const std::string& number)
{
    const uint8_t* node = server.FindRecord(number.c_str(), N::kId);
    if (!node) {
        dbg_Message(DBG_DBOUT, 1, "Delete_Accord_MR_HG - Nodes to delete (%s) doesn't exist\n", number.c_str());
        return;
    }
    CDataSet set;
    AddKeyed(*set.AddTableSchema(*server.GetTable(N::kId)), node);
    server.SendDBMessage(set, DB_DELETE, 1029);
}

// The group has to come first because the room's record stores its number. A failure before the
// group exists returns at once; from then on each failure has to pass through the clean-up at the
// end.
bool NewMeetingRoom(CAdminDoc& doc, const SelectionInfo* selection)
{
    if (!CanNewMeetingRoom(selection) || !selection->GetItem(0).server)
        return false;
    CKernelData& server = *selection->GetItem(0).server;
    std::string group;
    if (!CreateMeetingRoomGroup(server, group))
        return false;
    CDataSet set;
    bool created = CreateNodeOrSay(server, TYPE_MEETING_ROOM, set, nullptr, SelectedZoneId(selection), false);
    if (created) {
        // No number was asked for when the room was made, so the one it got is read from its
        // records.
        const std::string room = NewRecordNumber(set);
        if (uint8_t* link = RecordOf(set, server, R::kId, room))
            RecordField(set.GetTable(R::kId), R::HuntingGroup).Set(link, group);
        created = RunNewNodeWizard(doc, server, set, NewRecordKind(server, set), false);
    }
    // Covers both a room that could not be made from its template and a wizard that was cancelled
    // or refused. Without this, a group that no room uses would stay on the server.
    if (!created) {
        dbg_Message(DBG_DBOUT, 3, "Meeting Room not added, Deleting Hunting Group %s\n", group.c_str());
        DeleteMeetingRoomGroup(server, group);
    }
    return created;
}

} // namespace nodes

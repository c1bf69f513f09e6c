/*
 * Derives selections and record sets from existing ones for the document's commands. The functions
 * that collect servers, group members or related records append to a target supplied by the caller
 * and look at what it already holds to leave out duplicates, so the result depends on its content
 * beforehand. CopyRelatedRecords only starts the recursion, with an empty list of the relations
 * followed so far.
 */
#include "document/SharedCommands.h"

#include "document/SelectionInfo.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"

#include <algorithm>
#include <utility>

namespace {

// The NodeTypeMask of an administrative group.
constexpr uint64_t kAdministrativeGroupType = 0x40000;

} // namespace

void CollectServers(const SelectionInfo& source, SelectionInfo& target)
{
    for (const SelectionInfo::Item& item : source.GetItems()) {
        if (!item.server)
            continue;
        const auto& have = target.GetItems();
        // The target is searched afresh for each item, so servers added earlier in this loop count
        // too: items on servers A, B, A add A and B.
        if (std::none_of(have.begin(), have.end(), [&](const SelectionInfo::Item& t) { return t.server == item.server; }))
            target.Add(0, 0, std::string(), item.server);
    }
}

int FindServerIndex(const std::vector<CKernelData*>& servers, const CKernelData* server, int start)
{
    // A negative start counts as 0 and one past the end finds nothing. Passing the last result
    // plus one finds the next equal entry.
    for (size_t i = size_t(std::max(start, 0)); i < servers.size(); ++i)
        if (servers[i] == server)
            return int(i);
    return -1;
}

namespace {

using Passed = std::vector<std::pair<int32_t, std::string>>;

void CopyRelated(int32_t tableId, const std::string& field, const std::string& oldValue, const std::string& newValue,
                 const CDataSet& source, CDataSet& target, Passed& passed)
{
    // The kernel's relations may lead back to where they started; following them again
    // would copy nothing new and never end.
    if (std::find(passed.begin(), passed.end(), std::make_pair(tableId, field)) != passed.end()) {
        dbg_Message(DBG_DBOUT, 2, "CopyRelatedRecords: the relations of table %d field %s form a cycle\n",
                    int(tableId), field.c_str());
        return;
    }
    // Entered before the loop, so that a relation leading straight back here is caught. Entries
    // are never taken out again: a table and field reached by two separate paths is followed only
    // the first time.
    passed.emplace_back(tableId, field);
    for (const TABLE_RELATION& rel : source.GetRelations()) {
        if (rel.SourceTableId != tableId || rel.SourceField != field || rel.TargetTableId == tables::Groups::kId)
            continue;
        CBaseData* related = source.GetTable(int16_t(rel.TargetTableId));
        if (!related)
            continue;
        // The new value is written into this separate table, so the source keeps the old one, by
        // which the deeper levels still search.
        CBaseData copy;
        copy.CopySchema(*related);
        related->FilterRowsString(copy, rel.TargetField.c_str(), oldValue.c_str(), false);
        // Without referring rows the chain ends here, and relations leading on from this table are
        // not followed by this path.
        if (copy.GetRowCount() == 0)
            continue;
        for (uint32_t r = 0; r < copy.GetRowCount(); ++r) {
            copy.Move(r);
            // The length includes the terminating zero. The field and the saved key both take the
            // new value, so that the two agree.
            copy.SetField(rel.TargetField.c_str(), newValue.c_str(), newValue.size() + 1);
            copy.SetSavedKey(rel.TargetField.c_str(), newValue.c_str(), newValue.size() + 1);
        }
        if (!target.GetTable(copy.GetTypeId()))
            target.AddTableCopy(copy);
        // The descent goes on even if the table was already in target. It searches by the same old
        // value: when 100 becomes 200, the next table is again filtered for 100.
        CopyRelated(rel.TargetTableId, rel.TargetField, oldValue, newValue, source, target, passed);
    }
}

} // namespace

void CopyRelatedRecords(int16_t tableId, const std::string& field, const std::string& oldValue,
                        const std::string& newValue, const CDataSet& source, CDataSet& target)
{
    Passed passed;
    CopyRelated(tableId, field, oldValue, newValue, source, target, passed);
}

void AddGroupMembers(const SelectionInfo& selection, SelectionInfo& target)
{
    using G = tables::AdministrativeGroups;
    if (selection.IsEmpty() || !selection.GetItem(0).server)
        return;
    CKernelData& server = *selection.GetItem(0).server;
    CBaseData* groups = server.GetTable(G::kId);
    if (!groups)
        return;
    RecordField groupNumber(groups, G::AdministrativeGroupNumber);
    RecordField member(groups, G::MemberNumber);
    auto inTarget = [&](const std::string& key) {
        const auto& items = target.GetItems();
        return std::any_of(items.begin(), items.end(), [&](const SelectionInfo::Item& t) { return TextEqualsNoCase(t.key, key); });
    };
    for (const SelectionInfo::Item& item : selection.GetItems()) {
        // The kind must be equal, not just share a bit, so a group kind combined with other bits
        // is passed over.
        if (item.kind != NODE_KIND_GROUP)
            continue;
        // A group has one row per member: group 500 with members 101 and 102 takes two rows, so
        // the scan cannot stop at the first match.
        for (uint32_t r = 0; r < groups->GetRowCount(); ++r) {
            const uint8_t* row = groups->GetRow(r);
            if (!TextEqualsNoCase(groupNumber.Get(row), item.key))
                continue;
            std::string key = member.Get(row);
            const uint8_t* node = server.FindRecord(key.c_str(), tables::NodeBase::kId);
            // The null test must precede the type test, which reads the record. A nested group is
            // left out and its own members are not expanded. A member of two selected groups is
            // added once, because inTarget sees the earlier addition.
            if (!node || NodeTypeOfRecord(node) == kAdministrativeGroupType || inTarget(key))
                continue;
            target.Add(GetNodeKindMask(node, server.GetCache()), key, &server);
        }
    }
}

std::string PrivateClipboardFormatName(int processId, uint32_t documentNumber)
{
    // The underscore keeps the number pairs apart: process 12 with document 3 ends in 12_3,
    // process 1 with document 23 in 1_23.
    return "KQ_CORVANE_DOC" + std::to_string(processId) + "_" + std::to_string(documentNumber);
}

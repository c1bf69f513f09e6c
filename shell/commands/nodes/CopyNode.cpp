/*
 * Builds, but does not send, the records that make a copy of a node on a target server. The number
 * and id are settled first, then the source's node row and related records go into the set under
 * that number. A second, temporary set holds what the target has for the node, or what its
 * template gives, and the target-specific parts of the copy are replaced from it.
 */
#include "shell/commands/nodes/CopyNode.h"

#include "document/SharedCommands.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "shell/commands/nodes/NodeCreation.h"

#include <vector>

namespace nodes {

namespace {

using N = tables::NodeBase;

// The target's own records of the node: its existing ones, or those its template gives.
void ReferenceRecords(CKernelData& to, const std::string* existing, uint64_t type, const std::string& number,
                      CDataSet& reference)
{
    // Without an existing node the template is run with the number already chosen. If the record
    // or the cache is missing, the reference stays empty and TakeTable then simply removes its
    // tables from the copy.
    if (!existing) {
        std::string proposed = number;
        CreateNodeFromTemplate(to, type, reference, &proposed, -1, false);
        return;
    }
    const uint8_t* node = to.FindRecord(existing->c_str(), N::kId);
    CDataSet* cache = to.GetCache();
    if (!node || !cache)
        return;
    CBaseData* nodes = reference.AddTableSchema(*to.GetTable(N::kId));
    nodes->AddRow(node, nullptr);
    nodes->Move(0);
    nodes->SaveKeys(true);
    CopyRelatedRecords(N::kId, N::Number.name, *existing, *existing, *cache, reference);
}

// The set's table of that id replaced by the reference's (or left out when the
// reference has none).
void TakeTable(CDataSet& set, const CDataSet& reference, int16_t id)
{
    set.DeleteTable(id);
    if (const CBaseData* table = reference.GetTable(id); table && table->GetRowCount() > 0)
        set.AddTableCopy(*table);
}

} // namespace

// Every failing return comes before the set is first touched, so false leaves the caller's set as
// it was.
bool CopyNodeRecords(CKernelData& from, const std::string& key, CKernelData& to, const std::string& parentKey,
                     CDataSet& set, bool setParent, const std::string* existing)
{
    const uint8_t* source = from.FindRecord(key.c_str(), N::kId);
    const uint8_t* parent = to.FindRecord(parentKey.c_str(), N::kId);
    CBaseData* fromNodes = from.GetTable(N::kId);
    CBaseData* toNodes = to.GetTable(N::kId);
    CDataSet* fromCache = from.GetCache();
    if (!source || !fromNodes || !toNodes || !fromCache || (setParent && !parent))
        return false;
    const uint64_t type = NodeTypeOfRecord(source);

    std::string number;
    int32_t id = -1;
    if (existing && !existing->empty()) {
        const uint8_t* target = to.FindRecord(existing->c_str(), N::kId);
        if (!target)
            return false;
        number = RecordField(toNodes, N::Number).Get(target);
        id = RecordField(toNodes, N::UniqueID).Get(target);
    } else {
        // An empty string counts as no existing node; clearing the pointer makes ReferenceRecords
        // take the template branch as well.
        existing = nullptr;
        if (to.CheckE164Alias(key, {}, false))
            number = key;
        else if (!to.GetDefaultNodeNumber(MaskLow(type), MaskHigh(type), number, false) || number.empty())
            return false;
    }

    // The bytes come from the source server, so the fields are written through its table's layout.
    // The source's id must not survive: children name their parent by UniqueID, and a copy on the
    // same server would share it.
    std::vector<uint8_t> row(source, source + fromNodes->GetRowLength());
    RecordField(fromNodes, N::Number).Set(row.data(), number);
    RecordField(fromNodes, N::UniqueID).Set(row.data(), id);
    // Without setParent the source's parent id stays in the row.
    if (setParent)
        RecordField(fromNodes, N::ParentUniqueID).Set(row.data(), RecordField(toNodes, N::UniqueID).Get(parent));
    CBaseData* nodes = set.GetTable(N::kId);
    if (!nodes)
        nodes = set.AddTableSchema(*toNodes);
    nodes->AddRow(row.data(), nullptr);
    // The caller's set may already hold node rows, so the new last row is made current before its
    // keys are saved.
    nodes->Move(nodes->GetRowCount() - 1);
    nodes->SaveKeys(true);
    CopyRelatedRecords(N::kId, N::Number.name, key, number, *fromCache, set);

    set.PurgeEmptyTables();
    // Hunting group records copied along with the node are dropped, whatever the target holds.
    set.DeleteTable(tables::HuntingGroups::kId);
    // Without a template of the type on the target, the target has no records of its own
    // to keep: the copy then carries none of them.
    CDataSet reference;
    ReferenceRecords(to, existing, type, number, reference);
    TakeTable(set, reference, tables::H323EndPoint::kId);
    TakeTable(set, reference, tables::LDAPEntries::kId);
    using P = tables::H323PhysicalDevice;
    // Here only one field is taken over; the rest of the device record stays the source's. When
    // either side has no device row, nothing changes.
    CBaseData* device = set.GetTable(P::kId);
    const CBaseData* referenceDevice = reference.GetTable(P::kId);
    if (device && device->GetRowCount() > 0 && referenceDevice && referenceDevice->GetRowCount() > 0)
        RecordField(device, P::AutomaticallyAddServicesToGroup)
            .Set(device->GetRow(0), RecordField(referenceDevice, P::AutomaticallyAddServicesToGroup)
                                        .Get(referenceDevice->GetRow(0)));
    return true;
}

} // namespace nodes

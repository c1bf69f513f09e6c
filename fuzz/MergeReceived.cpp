// Fuzz target of the merge path: any input, taken as a received database message, is
// merged into a populated cache and, as a session's initial load, into an empty one;
// afterwards every cached row is found by its saved key and by its UniqueID through the
// cache's indexes exactly where a scan of the table finds it, and nothing crashes.
#include "kernel/data/KernelData.h"
#include "kernel/tables/TableCatalogue.h"
#include "kernel/tables/TableFactory.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int16_t kNodeBase = tables::NodeBase::kId;
constexpr int16_t kH323 = tables::H323::kId;

// A plain table (as the cache keeps them) of a catalogue table's layout.
std::unique_ptr<CBaseData> MakeTable(int16_t id)
{
    auto t = std::make_unique<CBaseData>();
    t->CopySchema(*CreateTable(id));
    return t;
}

void Put(CBaseData& t, std::vector<uint8_t>& row, const char* field, const void* value, size_t size)
{
    const int f = t.GetFieldIndex(field);
    std::memcpy(row.data() + t.GetFieldOffset(f), value, size);
}

// Eight nodes "100".."107" (UniqueID 1..8, parent 1) with an H323 row each, and maybe
// the relation that carries a node's new Number to its H323 row (a cascade makes the
// indexes start again; without one they follow each row).
CDataSet Populated(bool relations)
{
    auto nodes = MakeTable(kNodeBase);
    auto h323 = MakeTable(kH323);
    for (int i = 0; i < 8; ++i) {
        const std::string number = std::to_string(100 + i);
        const int32_t id = i + 1, parent = 1;
        std::vector<uint8_t> node(nodes->GetRowLength(), 0);
        Put(*nodes, node, "Number", number.c_str(), number.size());
        Put(*nodes, node, "UniqueID", &id, 4);
        Put(*nodes, node, "ParentUniqueID", &parent, 4);
        nodes->AddRow(node.data());
        std::vector<uint8_t> alias(h323->GetRowLength(), 0);
        Put(*h323, alias, "Number", number.c_str(), number.size());
        h323->AddRow(alias.data());
    }
    CDataSet set;
    set.SetAction(DB_ADDNEW);
    set.AddTable(std::move(nodes));
    set.AddTable(std::move(h323));
    TABLE_RELATION rel;
    rel.SourceTableId = kNodeBase;
    rel.SourceField = "Number";
    rel.TargetTableId = kH323;
    rel.TargetField = "Number";
    rel.ByKey = 1;
    if (relations)
        set.SetRelations({rel});
    return set;
}

int64_t ScanByUniqueId(const CBaseData& t, int32_t id)
{
    for (uint32_t r = t.GetRowCount(); r-- > 0;) {
        int32_t other = 0;
        if (ReadUniqueId(t, t.GetRow(r), other) && other == id)
            return r;
    }
    return -1;
}

// Every row of every cached table, looked up through the indexes and by a scan.
void CheckIndexes(CKernelData& kd)
{
    CDataSet* cache = kd.GetCache();
    if (!cache)
        return;
    for (cache->MoveFirstTable(); !cache->IsEndOfTables(); cache->MoveNextTable()) {
        CBaseData& t = *cache->GetCurrentTable();
        for (uint32_t r = 0; r < t.GetRowCount(); ++r) {
            if (t.GetKeyRowLength() > 0 &&
                kd.GetIndex().FindByKey(t, t.GetKeyRow(r)) != t.FindRowIndexByKey(t.GetKeyRow(r)))
                __builtin_trap();
            int32_t id = 0;
            if (ReadUniqueId(t, t.GetRow(r), id) && kd.GetIndex().FindByUniqueId(t, id) != ScanByUniqueId(t, id))
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::shared_ptr<const CReceivedMsg> message = CReceivedMsg::Copy(data, size);
    if (!message)
        return 0;

    for (bool relations : {true, false}) {
        CKernelData populated;
        populated.InitDatabase();
        populated.MergeSet(Populated(relations), 0);
        CheckIndexes(populated); // the lookups of the load, before anything else asks
        populated.OnDatabaseMessage(*message);
        CheckIndexes(populated);
        // A second time: the same rows again, over what the first merge left.
        populated.OnDatabaseMessage(*message);
        CheckIndexes(populated);
    }

    CKernelData loading;
    loading.InitDatabase();
    loading.SetSessionId(message->Header().lRemoteUniqueID);
    loading.SetInitialLoadPending(true);
    loading.OnDatabaseMessage(*message);
    CheckIndexes(loading);
    return 0;
}

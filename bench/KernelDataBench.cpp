// What a server's cache costs at the size of a large network (100,000 nodes): merging
// a pushed update of 1,000 node rows (with the key index ready, as after a load, and
// cold, as after a refresh rewrote the table), against a plain copy of those rows, and
// looking records up by key and by parent as the tree and the pages do for every node.
#include "kernel/data/KernelData.h"
#include "kernel/tables/TableCatalogue.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kNodes = 100000;
constexpr uint32_t kChanged = 1000;

std::unique_ptr<CBaseData> NodeTable()
{
    const CatalogueTable* entry = FindCatalogueTable(tables::NodeBase::kId);
    auto t = std::make_unique<CBaseData>();
    t->SetTypeId(tables::NodeBase::kId);
    t->SetName(entry->name);
    for (const CatalogueField& f : entry->fields)
        t->AddField(f.name, f.size, int32_t(f.type), f.IsKey());
    return t;
}

void Put(CBaseData& t, std::vector<uint8_t>& row, const char* field, const void* value, size_t size)
{
    int f = t.GetFieldIndex(field);
    std::memcpy(row.data() + t.GetFieldOffset(f), value, size);
}

std::string NumberOf(uint32_t i)
{
    char text[16];
    std::snprintf(text, sizeof text, "N%u", unsigned(i));
    return text;
}

// Node i: number "N<i>", UniqueID i + 1, parent (i / 10) + 1 (a tree ten wide).
std::vector<uint8_t> NodeRow(CBaseData& t, uint32_t i, const char* description)
{
    std::vector<uint8_t> row(t.GetRowLength(), 0);
    std::string number = NumberOf(i);
    Put(t, row, "Number", number.c_str(), number.size());
    Put(t, row, "Description", description, std::strlen(description));
    int32_t id = int32_t(i + 1), parent = i == 0 ? -1 : int32_t(i / 10 + 1);
    uint64_t type = 0x200;
    Put(t, row, "UniqueID", &id, 4);
    Put(t, row, "ParentUniqueID", &parent, 4);
    Put(t, row, "NodeTypeMask", &type, 8);
    return row;
}

// One server with the whole network loaded, shared by the benchmarks.
struct Network {
    Network()
    {
        auto nodes = NodeTable();
        nodes->ReserveRowBytes(size_t(kNodes) * nodes->GetRowLength(), size_t(kNodes) * nodes->GetKeyRowLength());
        for (uint32_t i = 0; i < kNodes; ++i)
            nodes->AddRow(NodeRow(*nodes, i, "node").data(), nullptr);
        kd.InitDatabase();
        CDataSet load;
        load.SetAction(DB_ADDNEW);
        load.AddTable(std::move(nodes));
        kd.MergeSet(std::move(load), 0);

        // The update: 1,000 rows spread over the table, each with a new Description.
        auto changed = NodeTable();
        std::mt19937 pick(7);
        for (uint32_t k = 0; k < kChanged; ++k)
            changed->AddRow(NodeRow(*changed, pick() % kNodes, "changed").data(), nullptr);
        update.SetAction(DB_UPDATE);
        update.AddTable(std::move(changed));

        for (uint32_t i = 0; i < kNodes; ++i)
            numbers.push_back(NumberOf((i * 7919u) % kNodes));
    }
    CKernelData kd;
    CDataSet update;
    std::vector<std::string> numbers;
};

Network& Shared()
{
    static Network network;
    return network;
}

// Argument 1: the index is cold, and the merge builds it first.
void BM_MergeUpdate1000Rows(benchmark::State& state)
{
    Network& n = Shared();
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        CDataSet update = n.update;
        if (cold)
            n.kd.GetIndex().InvalidateAll();
        state.ResumeTiming();
        n.kd.MergeSet(std::move(update), 0);
    }
    state.SetItemsProcessed(state.iterations() * kChanged);
}
BENCHMARK(BM_MergeUpdate1000Rows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The floor the merge is measured against: copying the changed rows into place.
void BM_MemcpyOf1000Rows(benchmark::State& state)
{
    Network& n = Shared();
    CBaseData* cached = n.kd.GetTable(tables::NodeBase::kId);
    const CBaseData* changed = n.update.GetTable(tables::NodeBase::kId);
    uint32_t length = cached->GetRowLength();
    std::mt19937 pick(7);
    std::vector<uint32_t> at;
    for (uint32_t k = 0; k < kChanged; ++k)
        at.push_back(pick() % kNodes);
    for (auto _ : state) {
        for (uint32_t k = 0; k < kChanged; ++k)
            std::memcpy(cached->GetRow(at[k]), changed->GetRow(k), length);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kChanged);
}
BENCHMARK(BM_MemcpyOf1000Rows)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_FindRecordByKey100k(benchmark::State& state)
{
    Network& n = Shared();
    for (auto _ : state) {
        for (const std::string& number : n.numbers)
            benchmark::DoNotOptimize(n.kd.FindRecord(number.c_str(), tables::NodeBase::kId));
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_FindRecordByKey100k)->Unit(benchmark::kMillisecond);

void BM_GetParentNode100k(benchmark::State& state)
{
    Network& n = Shared();
    CBaseData* nodes = n.kd.GetTable(tables::NodeBase::kId);
    for (auto _ : state) {
        for (uint32_t r = 0; r < kNodes; ++r)
            benchmark::DoNotOptimize(n.kd.GetParentNode(nodes->GetRow(r)));
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_GetParentNode100k)->Unit(benchmark::kMillisecond);

// For scale: the table's own search walks the rows, so a few lookups suffice.
void BM_TableScanByKey100(benchmark::State& state)
{
    Network& n = Shared();
    CBaseData* nodes = n.kd.GetTable(tables::NodeBase::kId);
    std::vector<uint8_t> key(nodes->GetKeyRowLength(), 0);
    for (auto _ : state) {
        for (uint32_t k = 0; k < 100; ++k) {
            std::memset(key.data(), 0, key.size());
            const std::string& number = n.numbers[k];
            std::memcpy(key.data(), number.data(), number.size());
            benchmark::DoNotOptimize(nodes->FindRowIndexByKey(key.data()));
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TableScanByKey100)->Unit(benchmark::kMillisecond);

} // namespace

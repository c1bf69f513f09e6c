// What applying a view filter to a whole large network costs (the main view asks the
// current filter about every node when the user picks one): each filter over the
// 100,000-node demo network, against a floor of one record lookup per node.
#include "LoadNetwork.h"

#include "document/SelectionInfo.h"
#include "document/ViewFilters.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"

#include <benchmark/benchmark.h>

namespace {

struct Network {
    CKernelData server;
    std::vector<std::pair<uint64_t, std::string>> nodes; // kind and key of every node
};

Network& Loaded()
{
    static Network* network = [] {
        auto* n = new Network;
        CSimDatabase db;
        db.BuildDemo(kLoadNodes);
        const std::vector<uint8_t>& load = db.LoadMessage();
        n->server.SetUserName("admin");
        n->server.InitDatabase();
        CDataSet set;
        set.ParseMessage(load.data(), load.size());
        n->server.MergeSet(std::move(set), 0);
        CBaseData* table = n->server.GetTable(tables::NodeBase::kId);
        RecordField number(table, tables::NodeBase::Number);
        for (uint32_t r = 0; r < table->GetRowCount(); ++r) {
            const uint8_t* row = table->GetRow(r);
            n->nodes.emplace_back(GetNodeKindMask(row, n->server.GetCache()), number.Get(row));
        }
        return n;
    }();
    return *network;
}

// The floor: the node record of every item, as any filter that reads records looks it up.
void BM_LookupEveryNode(benchmark::State& state)
{
    Network& n = Loaded();
    for (auto _ : state)
        for (const auto& [kind, key] : n.nodes)
            benchmark::DoNotOptimize(n.server.FindRecord(key.c_str(), tables::NodeBase::kId));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n.nodes.size()));
}
BENCHMARK(BM_LookupEveryNode)->Unit(benchmark::kMillisecond);

void BM_FilterEveryNode(benchmark::State& state)
{
    Network& n = Loaded();
    ViewFilterMap filters = CreateViewFilters();
    CViewFilterBase& filter = *filters.at(uint32_t(state.range(0)));
    size_t passed = 0;
    for (auto _ : state) {
        passed = 0;
        for (const auto& [kind, key] : n.nodes) {
            SelectionInfo item;
            item.Add(kind, key, &n.server);
            passed += filter.Match(item);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n.nodes.size()));
    state.counters["passed"] = double(passed);
}
BENCHMARK(BM_FilterEveryNode)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

} // namespace

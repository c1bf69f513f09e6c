// What the Node Status window's model costs under a stream of node status pushes on a
// large network (100,000 endpoints, a sheet of 10,000 of them): 10,000 messages 24 (log
// in, a PBX call, its bandwidth, its end, over 2,500 members) applied as the document
// does, with no window open and with the window's model attached to a sheet whose grid
// only counts what it is asked to redraw. The model must stay within twice the cost of
// applying the pushes alone: a push redraws the cells it touches, never the sheet.
#include "NodeStatusNetwork.h"
#include "document/AdminDoc.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/status/TelState.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/TableClasses.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"
#include "views/nodestatus/CoolTabWnd.h"
#include "views/nodestatus/NodeStatusView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nsvbench;
constexpr int kPushes = 10000;

struct CountingGrid : NodeStatusGrid {
    uint64_t cells = 0, full = 0;
    void RedrawCells(int32_t, const std::vector<int>& columns) override { cells += columns.size(); }
    void RedrawGrid() override { ++full; }
    void ColumnShown(int, bool) override {}
    void RowsRemoved(int32_t, int32_t) override {}
};

struct Network {
    CSimDatabase db;
    CAdminDoc doc;
    CKernelData* server = nullptr;
    std::vector<std::vector<uint8_t>> pushes;
};

Network& Loaded()
{
    static std::unique_ptr<Network> n;
    if (n)
        return *n;
    n = std::make_unique<Network>();
    n->db.BuildDemo(kEndpoints);
    AddWatchSheet(n->db);
    const std::vector<uint8_t>& load = n->db.LoadMessage();
    n->server = n->doc.AddServer(std::make_unique<CKernelData>());
    n->server->SetUserName("admin");
    n->server->InitDatabase();
    CDataSet set;
    set.ParseMessage(load.data(), load.size());
    n->server->MergeSet(std::move(set), 0);

    // Whole cycles, so every run starts where the last one ended.
    n->pushes = MakePushes(kPushes);
    return *n;
}

void Apply(Network& n)
{
    for (const std::vector<uint8_t>& m : n.pushes) {
        n.server->UpdateNodeStatus(m.data(), m.size(), true);
        n.doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_NODE_STATUS, n.server));
    }
}

// Arg 0: no Node Status window; 1: the window's model with the sheet of 10,000 members.
void BM_NodeStatusPushes(benchmark::State& state)
{
    Network& n = Loaded();
    std::unique_ptr<CCoolTabWnd> window;
    CountingGrid grid;
    if (state.range(0)) {
        window = std::make_unique<CCoolTabWnd>(n.doc);
        window->Create({});
        CNodeStatusView* sheet = window->GetView(window->FindTab("Watch"));
        sheet->SetGrid(&grid);
        state.counters["rows"] = double(sheet->GetRowCount());
    }
    Apply(n); // warm: every node has its status record
    grid = {};
    for (auto _ : state)
        Apply(n);
    state.counters["cells/push"] = double(grid.cells) / double(state.iterations() * kPushes);
    state.counters["full/push"] = double(grid.full) / double(state.iterations() * kPushes);
    state.SetItemsProcessed(int64_t(state.iterations()) * kPushes);
}
BENCHMARK(BM_NodeStatusPushes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

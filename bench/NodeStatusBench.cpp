// What the Node Status window's model costs under a stream of node status pushes on a
// large network (100,000 endpoints, a sheet of 10,000 of them): 10,000 messages 24 (log
// in, a PBX call, its bandwidth, its end, over 2,500 members) applied as the document
// does, with no window open and with the window's model attached to a sheet whose grid
// only counts what it is asked to redraw. The model must stay within twice the cost of
// applying the pushes alone: a push redraws the cells it touches, never the sheet.
#include "kernel/data/KernelData.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/status/TelState.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/TableClasses.h"
#include "shell/document/AdminDoc.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"
#include "views/nodestatus/CoolTabWnd.h"
#include "views/nodestatus/NodeStatusView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEndpoints = 100000;
constexpr int kMembers = 10000;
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

std::string Member(int k)
{
    return std::to_string(10000 + 10 * k);
}

Network& Loaded()
{
    static std::unique_ptr<Network> n;
    if (n)
        return *n;
    n = std::make_unique<Network>();
    n->db.BuildDemo(kEndpoints);
    CBaseData* tabs = n->db.Tables().GetTable(tables::DistributionTabs::kId);
    std::vector<uint8_t> tab(tabs->GetRowLength(), 0);
    simrow::PutText(tab.data(), tables::DistributionTabs::ParentNumber, "admin");
    simrow::PutText(tab.data(), tables::DistributionTabs::Name, "Watch");
    tabs->AddRow(tab.data());
    CBaseData* groups = n->db.Tables().GetTable(tables::DistributionGroups::kId);
    for (int k = 0; k < kMembers; ++k) {
        std::vector<uint8_t> row(groups->GetRowLength(), 0);
        simrow::PutText(row.data(), tables::DistributionGroups::ParentNumber, "admin");
        simrow::PutText(row.data(), tables::DistributionGroups::MemberNumber, Member(k));
        groups->AddRow(row.data());
    }
    const std::vector<uint8_t>& load = n->db.LoadMessage();
    n->server = n->doc.AddServer(std::make_unique<CKernelData>());
    n->server->SetUserName("admin");
    n->server->InitDatabase();
    CDataSet set;
    set.ParseMessage(load.data(), load.size());
    n->server->MergeSet(std::move(set), 0);

    // Whole cycles, so every run starts where the last one ended.
    for (int i = 0; i < kPushes; ++i) {
        NodeStatusValues v;
        const int k = (i / 4) % (kMembers / 4);
        v.node = Member(k);
        v.callId = 500000 + k;
        switch (i % 4) {
        case 0: v.stateHigh = TEL_NODE_CONNECT_STATE; v.stateLow = TEL_ONHOOK_STATE; v.callId = 0; break;
        case 1: v.stateHigh = TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL; v.valueLow = TEL_STATE_TALKING; v.text = "2001"; break;
        case 2: v.valueLow = TEL_SET_BW_EVENT; v.text = "384"; break;
        default: v.stateHigh = TEL_NODE_CONNECT_STATE | TEL_DESTROY_CALL; break;
        }
        n->pushes.push_back(BuildNodeStatusMessage(v));
    }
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

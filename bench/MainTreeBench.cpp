// What the main view's tree costs on a large network (the simulated kernel's demo network
// with 10,000 and 100,000 endpoints): building it whole, against one walk over the
// cached node rows reading the fields it shows (and at 300,000, whose cost per item must
// stay that of 100,000, beside the walk's own cost per row there), and freeing it again; and a pushed
// single-node change, one by one, with the tree and without it (the merge alone), whose difference is the tree's
// share. A change must cost the items it touches: the same at 10,000 and 100,000 nodes.
#include "document/AdminDoc.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/BodyCodec.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RowStorage.h"
#include "mainview/MainTree.h"
#include "mainview/TreeNodeFields.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <time.h>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using N = tables::NodeBase;
constexpr int kChanges = 1000;

// A document with one server holding the demo network, and two sets of pushed changes
// that undo each other: renames, new addresses, and moves into and out of a bandwidth
// group, each of one node.
struct Network {
    CSimDatabase db;
    CAdminDoc doc;
    CKernelData* server = nullptr;
    std::vector<std::vector<uint8_t>> changes[2];
};

// A message merged as the server's link delivers one, the document hearing 6, 9 after an
// add-new, and 7; for both forms of the server's merge entry (one call that tells its
// owner, or a parse and a merge whose hints are sent here).
template <class Server> void MergeMessage(Server& server, CAdminDoc& doc, const std::vector<uint8_t>& message)
{
    if constexpr (requires(CDataSet set) { server.MergeSet(std::move(set), 0); }) {
        server.SetOwner(&doc);
        CDataSet set;
        set.ParseMessage(message.data(), message.size());
        server.MergeSet(std::move(set), 0);
    } else {
        server.ParseDatabaseMessage(message.data(), message.size());
        doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_DB_RECEIVED, &server));
        const int16_t action = server.GetReceivedSet().GetAction();
        server.MergeReceivedSet(&doc, 0);
        if (action == DB_ADDNEW)
            doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_DATA_CHANGED, &server));
    }
    // The benchmark's server has no link, whose being up lets the merge be announced.
    doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_DB_APPLIED, &server));
}

Network& Loaded(int endpoints)
{
    static std::map<int, std::unique_ptr<Network>> networks;
    std::unique_ptr<Network>& n = networks[endpoints];
    if (n)
        return *n;
    n = std::make_unique<Network>();
    n->db.BuildDemo(endpoints);
    // As the server the console meets: some nodes have an upgrade to run.
    n->db.AddSoftwareUpdateDemo();
    const std::vector<uint8_t>& load = n->db.LoadMessage();
    n->server = n->doc.AddServer(std::make_unique<CKernelData>());
    n->server->SetUserName("admin");
    n->server->InitDatabase();
    MergeMessage(*n->server, n->doc, load);

    CBaseData* nodes = n->db.Tables().GetTable(N::kId);
    int32_t bandwidth = -1;
    std::vector<uint32_t> endpointsRows;
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        const std::string number = simrow::GetText(nodes->GetRow(r), N::Number);
        if (number == "520")
            bandwidth = int32_t(simrow::GetInt(nodes->GetRow(r), N::UniqueID));
        if (number.size() == 5 && number[0] == '1')
            endpointsRows.push_back(r);
    }
    std::mt19937 random(7);
    for (int i = 0; i < kChanges; ++i) {
        const uint32_t r = endpointsRows[random() % endpointsRows.size()];
        for (int set = 0; set < 2; ++set) {
            std::vector<uint8_t> row(nodes->GetRow(r), nodes->GetRow(r) + N::kRowBytes);
            switch (i % 5) {
            case 0: case 1:
                simrow::PutText(row.data(), N::Description, (set ? "Renamed " : "Desk ") + std::to_string(i));
                break;
            case 2: case 3:
                simrow::PutText(row.data(), N::StrIPAddress, "127.5." + std::to_string(set) + "." + std::to_string(i % 250));
                break;
            default: simrow::PutInt(row.data(), N::BWGroup, set ? -1 : bandwidth); break;
            }
            CDataSet message;
            message.AddTableSchema(*nodes)->AddRow(row.data(), nodes->GetKeyRow(r));
            n->changes[set].push_back(*message.BuildMessage(DB_UPDATE, true, true));
        }
    }
    return *n;
}

void Push(Network& n, const std::vector<uint8_t>& message)
{
    MergeMessage(*n.server, n.doc, message);
}

// The floor: one walk over the cached node rows, reading what the tree shows of a node
// and what places it (number, name, address, type and kind, ids of itself, its parent and
// its bandwidth group).
size_t WalkRows(const TreeNodeFields& fields)
{
    size_t bytes = 0;
    for (uint32_t r = 0; r < fields.table->GetRowCount(); ++r) {
        const uint8_t* row = fields.table->GetRow(r);
        const uint64_t type = fields.Type(row);
        bytes += fields.Number(row).size() + fields.Description(row).size() + fields.Address(row).size();
        bytes += NodeTypeMaskToKindMask(MaskLow(type), MaskHigh(type), row) + uint32_t(fields.UniqueId(row)) +
                 uint32_t(fields.ParentId(row)) + uint32_t(fields.BWGroup(row));
    }
    return bytes;
}

void BM_BuildTree(benchmark::State& state)
{
    Network& n = Loaded(int(state.range(0)));
    size_t items = 0, bytes = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto tree = std::make_unique<CMainTree>(n.doc);
        tree->OnInitialUpdate();
        items = tree->GetItemCount();
        state.PauseTiming();
        bytes = mallinfo2().uordblks - before;
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = double(items);
    // What the tree holds on the heap, per item.
    state.counters["bytes_per_item"] = items ? double(bytes) / double(items) : 0.0;
}
BENCHMARK(BM_BuildTree)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5);

// How a cost per item grows with the network: sizes measured one after the other (in
// separate benchmarks, minutes apart in a whole run) meet different loads of a shared
// machine, and their ratio reads the load as much as the code. Here each repetition runs
// both sizes once to warm up (rows, heap blocks, the tree's slab), then kRounds rounds of
// one run of each in turn, so that whatever else the machine does weighs on both alike.
// A run is timed by the processor time of its thread, which leaves out the time others'
// processes held the processor, and by the clock. Arguments: the size measured, the size
// it is measured against. Counters: the ratio of their costs per unit (item or row), the
// median of the rounds' ratios (PerUnitRatio) and that of the fastest run of each size
// (PerUnitRatioFastest); and min, median and max of each size's runs in milliseconds, by
// processor time and by the clock.
constexpr int kRounds = 15;
constexpr int kSettleSeconds = 5;

struct Timing {
    double wall = 0, cpu = 0; // seconds
    size_t units = 0;
};

class RunTimer {
public:
    RunTimer() : m_wall(std::chrono::steady_clock::now()), m_cpu(ThreadSeconds()) {}
    Timing Stop(size_t units) const
    {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count(),
                ThreadSeconds() - m_cpu, units};
    }

private:
    static double ThreadSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    std::chrono::steady_clock::time_point m_wall;
    double m_cpu;
};

using TimedRun = Timing (*)(Network&);

// Two runs measured in turn as above: runs[0] on a network of sizes[0] against runs[1] on
// one of sizes[1]; labels name each side's counters.
void CostsInTurn(benchmark::State& state, const int (&sizes)[2], const TimedRun (&runs)[2],
                 const std::string (&labels)[2])
{
    Network* networks[2] = {&Loaded(sizes[0]), &Loaded(sizes[1])};
    std::vector<double> wall[2], cpu[2];
    double units[2] = {};
    // Just after a large network's load (1.5 GB of rows at 300k) the system is still busy
    // with its memory, and for some seconds a run may take up to four times as long:
    // the first repetition of a pair runs both in turn for a while before it counts.
    static std::set<std::tuple<int, int, TimedRun, TimedRun>> settled;
    if (settled.insert({sizes[0], sizes[1], runs[0], runs[1]}).second)
        for (const auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < std::chrono::seconds(kSettleSeconds);)
            runs[0](*networks[0]), runs[1](*networks[1]);
    for (auto _ : state) {
        double seconds = 0;
        for (int round = 0; round <= kRounds; ++round)
            for (int i = 0; i < 2; ++i) {
                // Alternate which side goes first, so neither always follows the other.
                const int which = (round + i) % 2;
                const Timing t = runs[which](*networks[which]);
                units[which] = double(t.units);
                if (round == 0)
                    continue; // warm-up
                wall[which].push_back(t.wall * 1e3);
                cpu[which].push_back(t.cpu * 1e3);
                seconds += t.wall;
            }
        state.SetIterationTime(seconds);
    }
    if (wall[0].empty() || units[0] <= 0 || units[1] <= 0)
        return;
    // Each round's two runs met the same load: the median of the rounds' ratios, per run
    // and per unit.
    std::vector<double> perRun, perUnit;
    for (size_t k = 0; k < cpu[0].size(); ++k) {
        perRun.push_back(cpu[0][k] / cpu[1][k]);
        perUnit.push_back((cpu[0][k] / units[0]) / (cpu[1][k] / units[1]));
    }
    std::sort(perRun.begin(), perRun.end());
    std::sort(perUnit.begin(), perUnit.end());
    state.counters["RunRatio"] = perRun[perRun.size() / 2];
    state.counters["PerUnitRatio"] = perUnit[perUnit.size() / 2];
    for (int i = 0; i < 2; ++i) {
        std::sort(wall[i].begin(), wall[i].end());
        std::sort(cpu[i].begin(), cpu[i].end());
    }
    state.counters["PerUnitRatioFastest"] = (cpu[0].front() / units[0]) / (cpu[1].front() / units[1]);
    for (int i = 0; i < 2; ++i)
        for (const auto& [by, ms] : {std::pair("_cpu_ms_", &cpu[i]), std::pair("_ms_", &wall[i])}) {
            const std::string name = labels[i] + by;
            state.counters[name + "min"] = ms->front();
            state.counters[name + "median"] = (*ms)[ms->size() / 2];
            state.counters[name + "max"] = ms->back();
        }
}

// One run on two sizes of network: how its cost per unit grows.
void CostPerUnitGrowth(benchmark::State& state, TimedRun run)
{
    const int sizes[2] = {int(state.range(0)), int(state.range(1))};
    const std::string labels[2] = {std::to_string(sizes[0] / 1000) + "k", std::to_string(sizes[1] / 1000) + "k"};
    CostsInTurn(state, sizes, {run, run}, labels);
}

// A build (not the tree's teardown) and its item count.
Timing TimedBuild(Network& n)
{
    auto tree = std::make_unique<CMainTree>(n.doc);
    const RunTimer timer;
    tree->OnInitialUpdate();
    return timer.Stop(tree->GetItemCount());
}

// A walk and its row count.
Timing TimedWalk(Network& n)
{
    const TreeNodeFields fields(n.server);
    const RunTimer timer;
    benchmark::DoNotOptimize(WalkRows(fields));
    return timer.Stop(fields.table->GetRowCount());
}

void BM_BuildTreeGrowth(benchmark::State& state)
{
    // A tree's items fill one block, which goes back to the row storage when the tree goes.
    // A block kept there from a larger network freed earlier in the run (a load of another
    // benchmark) is handed to no smaller one, yet keeps the one freed by a 300k tree from
    // being kept: then every 300k build faults in fresh pages while a 100k one reuses the
    // heap's, and the ratio reads which benchmarks ran before. Dropped, the first builds
    // leave each size the room its next build reuses.
    row_storage::DropKept();
    CostPerUnitGrowth(state, TimedBuild);
}
BENCHMARK(BM_BuildTreeGrowth)
    ->Args({300000, 100000})
    ->Args({10000, 100000})
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_WalkCachedRowsGrowth(benchmark::State& state)
{
    CostPerUnitGrowth(state, TimedWalk);
}
BENCHMARK(BM_WalkCachedRowsGrowth)
    ->Args({300000, 100000})
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A build against the walk over the rows it reads, on one network, measured in turn as
// the growth rows are: two benchmarks timed minutes apart read the machine's load.
void BM_BuildTreeVsWalk(benchmark::State& state)
{
    row_storage::DropKept();
    const int size = int(state.range(0));
    CostsInTurn(state, {size, size}, {TimedBuild, TimedWalk}, {"build", "walk"});
}
BENCHMARK(BM_BuildTreeVsWalk)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A built tree freed whole, as a change of the view filter or a refresh pays it before
// it builds again; against a build, it should cost a small part of one.
void BM_TreeTeardown(benchmark::State& state)
{
    Network& n = Loaded(int(state.range(0)));
    size_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<CMainTree>(n.doc);
        tree->OnInitialUpdate();
        items = tree->GetItemCount();
        state.ResumeTiming();
        tree.reset();
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_TreeTeardown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 1,000 pushed changes, one by one; the time is per change.
void PushChanges(benchmark::State& state, bool withTree)
{
    Network& n = Loaded(int(state.range(0)));
    std::unique_ptr<CMainTree> tree;
    if (withTree) {
        tree = std::make_unique<CMainTree>(n.doc);
        tree->OnInitialUpdate();
        n.doc.AddView(tree.get());
    }
    // The first change that moves a node builds the index of the nodes' links once (see
    // BM_FirstMoveAfterBuild); the changes are measured after it.
    if (tree)
        for (int i = 4; i < kChanges; i += 5)
            Push(n, n.changes[0][size_t(i)]), Push(n, n.changes[1][size_t(i)]);
    int set = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::vector<uint8_t>& message : n.changes[set])
            Push(n, message);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        set ^= 1;
    }
    if (tree)
        n.doc.RemoveView(tree.get());
    state.counters["per_change_us"] = seconds * 1e6 / (double(state.iterations()) * kChanges);
}

void BM_PushedChangeMergeOnly(benchmark::State& state)
{
    PushChanges(state, false);
}
// In microseconds, the unit of the row copy it is read against (1,000 of each per run).
BENCHMARK(BM_PushedChangeMergeOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(3);

void BM_PushedChangeWithTree(benchmark::State& state)
{
    PushChanges(state, true);
}
BENCHMARK(BM_PushedChangeWithTree)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// What no merge of a pushed change can go below: the kernel sends each change with its
// body compressed (the row and its table's field descriptors, about 8.7 KB plain for a
// node), and the body must be expanded before anything of it is read. The same 1,000
// changes, their bodies expanded into one buffer; the time is per change.
void BM_PushedChangeBodyExpand(benchmark::State& state)
{
    Network& n = Loaded(int(state.range(0)));
    std::vector<uint8_t> plain;
    for (auto _ : state) {
        for (const std::vector<uint8_t>& message : n.changes[0]) {
            DB_MSG_HEADER h;
            ByteReader in(message.data(), message.size());
            if (!h.Decode(in) || h.msg.lOriginUnCompressedSize < int32_t(DB_MSG_HEADER::kSize)) {
                state.SkipWithError("not a compressed database message");
                return;
            }
            plain.resize(size_t(h.msg.lOriginUnCompressedSize) - DB_MSG_HEADER::kSize);
            if (!DecompressBody(message.data() + DB_MSG_HEADER::kSize, message.size() - DB_MSG_HEADER::kSize,
                                plain.data(), plain.size())) {
                state.SkipWithError("a change did not expand");
                return;
            }
            benchmark::DoNotOptimize(plain.data());
        }
    }
}
// In microseconds for 1,000, as the row copy it is read against.
BENCHMARK(BM_PushedChangeBodyExpand)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// The first change after a build that moves a node (into a bandwidth group): it builds the
// index of nodes by parent, bandwidth group and MAC address that moves read.
void BM_FirstMoveAfterBuild(benchmark::State& state)
{
    Network& n = Loaded(int(state.range(0)));
    int set = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<CMainTree>(n.doc);
        tree->OnInitialUpdate();
        n.doc.AddView(tree.get());
        state.ResumeTiming();
        Push(n, n.changes[set][4]);
        state.PauseTiming();
        n.doc.RemoveView(tree.get());
        tree.reset();
        set ^= 1;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstMoveAfterBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

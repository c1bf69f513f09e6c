// The main view opened on a large network (the simulated kernel's demo network with
// 10,000 and 100,000 endpoints) under a display: building the tree alone, against making
// the view (which builds its own tree), showing it and painting it. The widget reads only
// the rows it shows, so the view costs little more than its tree. Then 1,000 pushed
// single-node changes with the view open on the endpoints. And the first expansion of the
// largest folder (12,500 children at 100,000 endpoints, 37,500 at 300,000) until the
// widget is idle again: per row, it should cost the same at both sizes.
#include "document/AdminDoc.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "mainview/wx/MainView.h"
#include "mainview/wx/MainViewModel.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <chrono>
#include <map>
#include <memory>

namespace {

using N = tables::NodeBase;

// Keeps the document alive between the views the benchmark makes and drops.
class KeepView : public CWxAdminView {
public:
    void OnDraw(wxDC*) override {}
};

struct ViewNetwork {
    CSimDatabase db;
    CWxAdminDocument* doc = nullptr;
    CKernelData* server = nullptr;
    wxFrame* frame = nullptr;
    std::vector<std::vector<uint8_t>> renames[2];
};

// A message merged as the server's link delivers one (the server tells the document
// before and after its merge); the benchmark's server has no link, so the merge is
// announced here.
void Merge(ViewNetwork& n, const std::vector<uint8_t>& message)
{
    CAdminDoc& core = n.doc->GetCore();
    n.server->SetOwner(&core);
    CDataSet set;
    set.ParseMessage(message.data(), message.size());
    n.server->MergeSet(std::move(set), 0);
    core.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_DB_APPLIED, n.server));
}

ViewNetwork& Loaded(int endpoints)
{
    static std::map<int, std::unique_ptr<ViewNetwork>> networks;
    std::unique_ptr<ViewNetwork>& n = networks[endpoints];
    if (n)
        return *n;
    n = std::make_unique<ViewNetwork>();
    n->db.BuildDemo(endpoints);
    n->doc = new CWxAdminDocument;
    (new KeepView)->SetDocument(n->doc);
    n->server = n->doc->GetCore().AddServer(std::make_unique<CKernelData>());
    n->server->SetUserName("admin");
    n->server->InitDatabase();
    Merge(*n, n->db.LoadMessage());
    n->frame = new wxFrame(nullptr, wxID_ANY, "main view", wxDefaultPosition, wxSize(900, 700));
    n->frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    n->frame->Show();

    CBaseData* nodes = n->db.Tables().GetTable(N::kId);
    for (uint32_t r = 0, made = 0; r < nodes->GetRowCount() && made < 1000; ++r) {
        if (simrow::GetText(nodes->GetRow(r), N::Number).size() != 5)
            continue;
        for (int set = 0; set < 2; ++set) {
            std::vector<uint8_t> row(nodes->GetRow(r), nodes->GetRow(r) + N::kRowBytes);
            simrow::PutText(row.data(), N::StrIPAddress,
                            "127.6." + std::to_string(set) + "." + std::to_string(made % 250));
            CDataSet message;
            message.AddTableSchema(*nodes)->AddRow(row.data(), nodes->GetKeyRow(r));
            n->renames[set].push_back(*message.BuildMessage(DB_UPDATE, true, true));
        }
        ++made;
    }
    return *n;
}

CMainView* Open(ViewNetwork& n)
{
    CMainView* view = CreateMainView(*n.doc, n.frame);
    n.frame->GetSizer()->Add(view->GetControl(), 1, wxEXPAND);
    n.frame->Layout();
    n.frame->Update(); // paints the rows shown
    wxTheApp->ProcessPendingEvents();
    return view;
}

void Close(ViewNetwork& n, CMainView* view)
{
    n.frame->GetSizer()->Clear();
    delete view;
}

void BM_TreeBuild(benchmark::State& state)
{
    ViewNetwork& n = Loaded(int(state.range(0)));
    for (auto _ : state) {
        auto tree = std::make_unique<CMainTree>(n.doc->GetCore());
        tree->OnInitialUpdate();
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MainViewOpen(benchmark::State& state)
{
    ViewNetwork& n = Loaded(int(state.range(0)));
    for (auto _ : state) {
        CMainView* view = Open(n);
        state.PauseTiming();
        state.counters["rows_read"] = double(view->GetModel().GetBuiltCount());
        Close(n, view);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainViewOpen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Pushed changes with the view open down to the endpoints' folder; the time is per change.
void BM_MainViewPushedChange(benchmark::State& state)
{
    ViewNetwork& n = Loaded(int(state.range(0)));
    CMainView* view = Open(n);
    auto items = view->GetTree().FindItemsOfKey(n.server, "10001");
    if (!items.empty())
        view->GetControl()->EnsureVisible(CMainViewModel::WxItem(items.front()));
    int set = 0;
    for (auto _ : state) {
        for (const std::vector<uint8_t>& message : n.renames[set])
            Merge(n, message);
        n.frame->Update();
        set ^= 1;
    }
    state.counters["per_change_us"] = benchmark::Counter(double(state.iterations()) * double(n.renames[0].size()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Close(n, view);
}
BENCHMARK(BM_MainViewPushedChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The item with the most children (a kind's folder under a zone on the demo network).
CTreeItem* LargestFolder(CMainTree& tree)
{
    CTreeItem* largest = nullptr;
    std::vector<CTreeItem*> open(tree.GetRoots().begin(), tree.GetRoots().end());
    while (!open.empty()) {
        CTreeItem* item = open.back();
        open.pop_back();
        if (!largest || item->GetChildren().size() > largest->GetChildren().size())
            largest = item;
        // Endpoints hold only their own few items: folders sit above them.
        if (item->GetChildren().size() < 1000)
            for (CTreeItem* child : item->GetChildren())
                open.push_back(child);
    }
    return largest;
}

void BM_ExpandLargeFolder(benchmark::State& state)
{
    ViewNetwork& n = Loaded(int(state.range(0)));
    double rows = 0, seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CMainView* view = Open(n);
        CTreeItem* folder = LargestFolder(view->GetTree());
        for (CTreeItem* p = folder->GetParent(); p; p = p->GetParent())
            view->GetControl()->Expand(CMainViewModel::WxItem(p));
        wxTheApp->Yield(true);
        rows = double(folder->GetChildren().size());
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        view->GetControl()->Expand(CMainViewModel::WxItem(folder));
        n.frame->Update();
        wxTheApp->Yield(true); // the widget measures the new rows while idle
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        Close(n, view);
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
    state.counters["children"] = rows;
    state.counters["seconds"] = seconds / double(state.iterations());
    state.counters["rows_per_us"] = benchmark::Counter(rows * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExpandLargeFolder)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Repetitions(3);

} // namespace

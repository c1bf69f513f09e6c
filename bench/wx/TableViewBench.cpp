// A table view over 100,000 records of one server, logged in to the simulated kernel:
// one walk over the rows (every record's text of one column, the least a widget filled
// by copying would cost), opening the shown view, scrolling a page, one change pushed by
// the kernel, and one cell edited and stored. The view reads its rows virtually, so
// opening stays near one walk and a change redraws one row (counters: full redraws and
// requests per step). Run under a display (make bench runs it in Xvfb).
#include "document/AdminDoc.h"
#include "infra/UiExecutor.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/tables/DataSet.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "views/grid/wx/WxGridView.h"
#include "views/tables/LDAPServersView.h"
#include "views/tables/MitelPBXView.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 100000;

// The kernel with 100,000 PBX records and one console logged in to it, made once.
struct Network {
    Network()
    {
        kernel.WithDatabase([](CSimDatabase& db) {
            using P = tables::MitelPBX;
            CBaseData* table = db.Tables().GetTable(P::kId);
            std::vector<uint8_t> row(P::kRowBytes, 0);
            for (int i = 0; i < kRows; ++i) {
                const std::string address = "10." + std::to_string(i / 65536) + "." + std::to_string((i / 256) % 256) +
                                            "." + std::to_string(i % 256);
                simrow::PutText(row.data(), P::IPAddress, address);
                simrow::PutText(row.data(), P::Name, "PBX " + std::to_string(i));
                simrow::PutInt(row.data(), P::Port, 3998);
                simrow::PutInt(row.data(), P::OpenRetry, 30);
                table->AddRow(row.data());
            }
        });
        if (!kernel.Start("127.0.0.2", 0))
            std::abort();
        doc.SetLinkServices({nullptr, &ui});
        server = doc.AddServer(std::make_unique<CKernelData>());
        KernelLoginResults login{"127.0.0.2", kernel.Port(), "admin", {}, false};
        login.password.SetPlainText("admin");
        server->TakeLoginResults(login);
        if (!doc.StartServerLink(*server) || !Pump([&] {
                CBaseData* t = server->GetCache() ? server->GetTable(tables::MitelPBX::kId) : nullptr;
                return t && !server->IsInitialLoadPending() && t->GetRowCount() >= uint32_t(kRows);
            }))
            std::abort();
    }
    bool Pump(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            ui.Pump();
            wxTheApp->ProcessPendingEvents();
            if (std::chrono::steady_clock::now() > end)
                return false;
        }
        return true;
    }

    SimKernel kernel{0};
    ManualExecutor ui;
    CAdminDoc doc;
    CKernelData* server = nullptr;
};

Network& Net()
{
    static Network network;
    return network;
}

// A shown window with a view of the server (the PBX view: 100,000 rows).
template <class View = CMitelPBXView> struct Shown {
    Shown()
    {
        view.OnInitialUpdate(&Net().doc, Net().server);
        frame = new wxFrame(nullptr, wxID_ANY, "PBX", wxDefaultPosition, wxSize(900, 700));
        grid = new WxGridView(frame, view);
        frame->Show();
        frame->Update();
    }
    ~Shown()
    {
        grid->Detach();
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    View view;
    wxFrame* frame = nullptr;
    WxGridView* grid = nullptr;
};

void BM_TableWalk100k(benchmark::State& state)
{
    CMitelPBXView view;
    view.OnInitialUpdate(&Net().doc, Net().server);
    for (auto _ : state) {
        size_t bytes = 0;
        for (int32_t r = 1; r <= view.GetRecordRowCount(); ++r)
            bytes += view.GetCellText(r, 1).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = view.GetRecordRowCount();
}
BENCHMARK(BM_TableWalk100k)->Unit(benchmark::kMillisecond);

// Opening a shown window costs the same fixed toolkit work at any size: the window of a
// three-row table of the same server is the baseline the 100,000 rows add to.
template <class View> void BM_TableViewOpenShown(benchmark::State& state)
{
    for (auto _ : state) {
        auto shown = std::make_unique<Shown<View>>();
        state.PauseTiming();
        state.counters["rows"] = shown->view.GetRowCount();
        shown.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_TEMPLATE(BM_TableViewOpenShown, CLDAPServersView)
    ->Name("BM_TableViewOpenShown3")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_TEMPLATE(BM_TableViewOpenShown, CMitelPBXView)
    ->Name("BM_TableViewOpenShown100k")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_TableViewScrollPage100k(benchmark::State& state)
{
    Shown<> shown;
    int y = 0;
    int step = 0;
    shown.grid->GetScrollPixelsPerUnit(nullptr, &step);
    const int page = shown.grid->GetGridWindow()->GetClientSize().y / std::max(1, step);
    for (auto _ : state) {
        y += page;
        shown.grid->Scroll(0, y);
        shown.frame->Update();
    }
}
BENCHMARK(BM_TableViewScrollPage100k)->Unit(benchmark::kMicrosecond);

void BM_TableViewPushedChange100k(benchmark::State& state)
{
    Shown<> shown;
    Network& net = Net();
    CBaseData* cached = net.server->GetTable(tables::MitelPBX::kId);
    const int fullBefore = shown.grid->FullRedraws();
    int port = 4000;
    for (auto _ : state) {
        const uint32_t index = uint32_t(kRows / 2);
        CDataSet change;
        CBaseData* out = change.AddTableSchema(*cached);
        out->AddRow(cached->GetRow(index), cached->GetKeyRow(index));
        simrow::PutInt(out->GetRow(0), tables::MitelPBX::Port, ++port);
        const int redraws = shown.grid->RowRedraws();
        if (!net.kernel.ApplyChange(change, DB_UPDATE) || !net.Pump([&] { return shown.grid->RowRedraws() > redraws; }))
            std::abort();
        shown.frame->Update();
    }
    state.counters["full_redraws"] = shown.grid->FullRedraws() - fullBefore;
}
BENCHMARK(BM_TableViewPushedChange100k)->Unit(benchmark::kMicrosecond);

void BM_TableViewEditOneCell100k(benchmark::State& state)
{
    Shown<> shown;
    Network& net = Net();
    const int32_t row = 3, col = shown.view.GetColumnIndex(4);
    const size_t sentBefore = net.kernel.ReceivedCount(MSG_DB);
    const int fullBefore = shown.grid->FullRedraws();
    int port = 5000;
    int64_t steps = 0;
    for (auto _ : state) {
        if (!shown.view.StoreCell(row, col, std::to_string(++port)) || !shown.view.Update())
            std::abort();
        shown.frame->Update();
        ++steps;
    }
    state.counters["requests_per_edit"] = double(net.kernel.ReceivedCount(MSG_DB) - sentBefore) / double(steps);
    state.counters["full_redraws"] = shown.grid->FullRedraws() - fullBefore;
}
BENCHMARK(BM_TableViewEditOneCell100k)->Unit(benchmark::kMicrosecond);

} // namespace

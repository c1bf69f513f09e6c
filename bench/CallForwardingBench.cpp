// Filling the Call Forwarding page's three destination lists over simkernel networks of
// 100 and 10,000 endpoints: a whole load of the page (every dialable node named in each
// of the three combos). The counter ns_per_node should stay within twice its value at
// 100 nodes at 10,000: the lists are built once per load and go into the sorted combos
// in their own order. Run with --benchmark_filter=CallForwarding.
#include "document/AdminDoc.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/NodeKind.h"
#include "pages/node/CallRedirectionPage.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PropertyPageSet.h"
#include "simkernel/SimKernel.h"
#include "ui/ListControls.h"
#include "ui/ScriptedDialogHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

// Runs the console's link work until done holds; false after ten seconds without it.
template <class Done> bool PumpUntil(ManualExecutor& ui, Done&& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (ui.Pump() == 0)
            std::this_thread::yield();
    }
    return true;
}

void BM_CallForwardingFill(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    SimKernel kernel(nodes);
    ManualExecutor ui;
    ScriptedDialogHost host;
    ScopedDialogHost scope(&host);
    CAdminDoc doc;
    if (!kernel.Start("127.0.0.2", 0)) {
        state.SkipWithError("simkernel did not start");
        return;
    }
    doc.SetLinkServices({nullptr, &ui});
    CKernelData* server = doc.AddServer(std::make_unique<CKernelData>());
    KernelLoginResults login{"127.0.0.2", kernel.Port(), "admin", {}, false};
    login.password.SetPlainText("admin");
    server->TakeLoginResults(login);
    if (!doc.StartServerLink(*server) || !PumpUntil(ui, [&] {
            return server->GetCache() && !server->IsInitialLoadPending() && server->GetTable(tables::NodeBase::kId) &&
                   server->GetSystemRecord() && server->GetLoginAdminRecord();
        })) {
        state.SkipWithError("no login");
        return;
    }
    SelectionInfo selection;
    selection.Add(NODE_KIND_DESKTOP, "10001", server);
    CPropertyPageSet pages;
    pages.Add({PAGE_CATEGORY_NONE, {&CCallRedirectionPage::kClass}});
    auto made = std::make_unique<CMultiPropertySheet>(&doc);
    CMultiPropertySheet* sheet = made.get();
    doc.SetPropertySheet(std::move(made));
    sheet->Fill(&selection, &pages, PAGE_CATEGORY_NONE, false);
    if (!sheet->Create()) {
        state.SkipWithError("no sheet");
        return;
    }
    sheet->SetActivePage(0);
    auto* page = dynamic_cast<CCallRedirectionPage*>(sheet->GetItemPage(0));
    if (!page) {
        state.SkipWithError("no page");
        return;
    }
    for (auto _ : state) {
        page->LoadData();
        benchmark::DoNotOptimize(page->GetDlgItemAs<CComboBox>(2031)->GetCount());
    }
    state.counters["ns_per_node"] = benchmark::Counter(double(nodes) * 1e-9,
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    doc.DestroyPropertySheet();
}
BENCHMARK(BM_CallForwardingFill)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

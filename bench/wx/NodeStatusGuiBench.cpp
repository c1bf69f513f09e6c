// The Node Status window open under a display on a sheet of 10,000 nodes of a 100,000-node
// network while node status pushes arrive at 10,000 a second (ten every millisecond, as
// the document applies them): the UI thread must stay responsive. Reported: the longest
// gap between two idle events, and the pushes applied, over one second of pushing.
#include "../NodeStatusNetwork.h"
#include "document/AdminDoc.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/status/TelState.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/TableClasses.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"
#include "views/nodestatus/wx/WxNodeStatusPanel.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <chrono>
#include <memory>

namespace {

using namespace nsvbench;

void BM_NodeStatusWindowUnderPushes(benchmark::State& state)
{
    CSimDatabase db;
    db.BuildDemo(kEndpoints);
    AddWatchSheet(db);
    CAdminDoc doc;
    CKernelData* server = doc.AddServer(std::make_unique<CKernelData>());
    server->SetUserName("admin");
    server->InitDatabase();
    CDataSet set;
    set.ParseMessage(db.LoadMessage().data(), db.LoadMessage().size());
    server->MergeSet(std::move(set), 0);

    const std::vector<std::vector<uint8_t>> pushes = MakePushes(4 * kMembers);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Node Status", wxDefaultPosition, wxSize(1000, 700));
    auto* panel = new WxNodeStatusPanel(frame, doc);
    frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    frame->GetSizer()->Add(panel, 1, wxEXPAND);
    frame->Show();
    panel->Tabs().ActivateTab(panel->Tabs().FindTab("Watch"));
    wxTheApp->Yield(true);

    using Clock = std::chrono::steady_clock;
    double longest = 0;
    size_t applied = 0;
    for (auto _ : state) {
        Clock::time_point lastIdle = Clock::now();
        longest = 0;
        applied = 0;
        auto onIdle = [&](wxIdleEvent& e) {
            const Clock::time_point now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - lastIdle).count());
            lastIdle = now;
            e.Skip();
        };
        wxTheApp->Bind(wxEVT_IDLE, onIdle);
        const Clock::time_point start = Clock::now();
        // The link delivers what arrived since the last turn of the loop, 10 a millisecond.
        while (Clock::now() - start < std::chrono::seconds(1)) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const size_t due = size_t(ms * 10);
            while (applied < due) {
                const std::vector<uint8_t>& m = pushes[applied % pushes.size()];
                server->UpdateNodeStatus(m.data(), m.size(), true);
                doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_NODE_STATUS, server));
                ++applied;
            }
            wxTheApp->Yield(true);
            wxTheApp->ProcessIdle();
        }
        wxTheApp->Unbind(wxEVT_IDLE, onIdle);
    }
    state.counters["longest idle gap ms"] = longest;
    state.counters["pushes"] = double(applied);
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_NodeStatusWindowUnderPushes)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The simulated kernel's event log under a large log: one page of the newest events,
// and one page deep in the log (the oldest events, found through the paging condition
// by time and record number). A page should cost the same at 10,000 and at 1,000,000
// events. Run with --benchmark_filter=EventLog.
#include "document/archive/TraceLogFilter.h"
#include "kernel/tables/BaseData.h"
#include "kernel/tables/TableCatalogue.h"
#include "kernel/tables/TableFactory.h"
#include "simkernel/EventStore.h"
#include "views/eventlog/EventLogPaging.h"
#include "views/eventlog/TraceLogQuery.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int32_t kFirstSecond = 1780000000;

// A log of n events, four to a second.
CEventStore& Log(int64_t n)
{
    static std::map<int64_t, std::unique_ptr<CEventStore>> logs;
    auto& log = logs[n];
    if (!log) {
        log = std::make_unique<CEventStore>();
        std::vector<SimEvent> events(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i) {
            events[size_t(i)].time = kFirstSecond + int32_t(i / 4);
            events[size_t(i)].info = "event";
        }
        log->Add(events);
    }
    return *log;
}

void RunPage(benchmark::State& state, bool deep)
{
    CEventStore& log = Log(state.range(0));
    CTraceLogFilterArr filters;
    CEventLogPaging paging;
    if (deep) {
        // As if the page before showed the second-oldest second.
        TraceLogRow shown;
        shown.time = kFirstSecond + 1;
        shown.traceIndex = 5;
        paging.OnAnswer({shown});
    }
    const std::string text = BuildQuery(filters, paging, std::time(nullptr)).text;
    for (auto _ : state) {
        auto rows = CreateTable(tables::TraceLog::kId);
        std::string error;
        if (!log.Query(text, *rows, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(rows->GetRowCount());
    }
}

void BM_EventLogNewestPage(benchmark::State& state)
{
    RunPage(state, false);
}
void BM_EventLogOldestPage(benchmark::State& state)
{
    RunPage(state, true);
}
BENCHMARK(BM_EventLogNewestPage)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventLogOldestPage)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

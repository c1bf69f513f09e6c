// Start-up of the simulated server for a large network. The console's initial load of
// that network, and its floor, are measured in ConnectionLoadBench.cpp.
// Run with --benchmark_filter=SimKernel.
#include "LoadNetwork.h"

#include <benchmark/benchmark.h>

namespace {

// Start-up of a large server: the demo network and its first load message.
void BM_SimKernelStartUp(benchmark::State& state)
{
    for (auto _ : state) {
        CSimDatabase db;
        db.BuildDemo(kLoadNodes);
        benchmark::DoNotOptimize(db.LoadMessage().size());
    }
}
BENCHMARK(BM_SimKernelStartUp)->Unit(benchmark::kMillisecond)->Iterations(1);

// A server started with node status churn (simkernel --churn-rate): the churn picks its
// endpoints' rows once, so a node costs the same at 100,000 and at 300,000 nodes.
void BM_SimKernelStartWithChurn(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    for (auto _ : state) {
        SimKernel kernel{nodes};
        kernel.Start("127.0.0.2", 0);
        kernel.StartStatusChurn(10);
        state.PauseTiming();
        kernel.Stop();
        state.ResumeTiming();
    }
    state.counters["ns/node"] =
        benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SimKernelStartWithChurn)
    ->Arg(kLoadNodes)
    ->Arg(kLargeLoadNodes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

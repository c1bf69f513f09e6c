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

} // namespace

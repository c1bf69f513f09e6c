// Baseline every other benchmark is read against: a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

static void BM_Memcpy1MiB(benchmark::State& state)
{
    std::vector<char> src(1 << 20, 'x'), dst(1 << 20);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_Memcpy1MiB);

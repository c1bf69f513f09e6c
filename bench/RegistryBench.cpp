// What a registry read and a registry change cost: a read checks the file and uses the
// cached tree; a change locks, rewrites and fsyncs the whole hive.
#include "platform/Registry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A hive in a fresh temp folder with `values` DWORD values under SOFTWARE\TARN\Bench.
class BenchHive {
public:
    explicit BenchHive(int values)
    {
        std::string templ = std::filesystem::temp_directory_path().string() + "/corvane-bench-XXXXXX";
        m_dir = mkdtemp(templ.data()) ? templ : std::string();
        setenv("TARN_REGISTRY", m_dir.c_str(), 1);
        platform::RegistryKey::Create(platform::Hive::LocalMachine, "SOFTWARE\\TARN\\Bench",
                                      platform::RegAccess::ReadWrite, key);
        for (int i = 0; i < values; ++i)
            key.SetDword("Value" + std::to_string(i), static_cast<uint32_t>(i));
    }
    ~BenchHive()
    {
        key.Close();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    platform::RegistryKey key;

private:
    std::string m_dir;
};

void BM_RegistryQueryDword(benchmark::State& state)
{
    BenchHive hive(static_cast<int>(state.range(0)));
    uint32_t value = 0;
    for (auto _ : state) {
        hive.key.QueryDword("Value0", value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_RegistryQueryDword)->Arg(10)->Arg(1000);

void BM_RegistryOpenQueryClose(benchmark::State& state)
{
    BenchHive hive(10);
    uint32_t value = 0;
    for (auto _ : state) {
        platform::RegistryKey key;
        platform::RegistryKey::Open(platform::Hive::LocalMachine, "SOFTWARE\\TARN\\Bench", platform::RegAccess::Read,
                                    key);
        key.QueryDword("Value5", value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_RegistryOpenQueryClose);

void BM_RegistrySetDword(benchmark::State& state)
{
    BenchHive hive(static_cast<int>(state.range(0)));
    uint32_t n = 0;
    for (auto _ : state)
        hive.key.SetDword("Value0", ++n);
}
BENCHMARK(BM_RegistrySetDword)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

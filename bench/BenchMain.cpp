// The benchmarks' main: runs them as usual, then reads each path against its floor
// measured in the same run, as the ratio of their times (or a counter against its goal),
// min / median / max over the repetitions of both.
#include "LoadNetwork.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Row {
    const char* what;
    const char* path;  // benchmark and arguments (what the reported name adds is ignored)
    const char* floor; // the same; null: path's counter against the goal
    const char* counter;
    double goal;
};

// clang-format off
const Row kRows[] = {
    {"login to loaded, 100k nodes, vs loopback + LZO (warm)",
     "BM_ConnectionLoadLoginThroughKernelData/100000/0",
     "BM_ConnectionLoadFloor/100000/0", nullptr, 1.5},
    {"cache heap after a 100k load, vs raw row bytes",
     "BM_ConnectionLoadLoginThroughKernelData/100000/0", nullptr, "HeapPerRawRows", 1.15},
    {"first login on a freshly started server, vs a later login",
     "BM_ConnectionLoadLoginThroughKernelData/100000/1",
     "BM_ConnectionLoadLoginThroughKernelData/100000/0", nullptr, 1.5},
    {"merge of 1,000 rows, cold index, vs memcpy of the rows",
     "BM_MergeUpdate1000Rows/1", "BM_MemcpyOf1000Rows", nullptr, 20},
    {"compress a 4 MiB message body, vs raw lzo1x_1_compress",
     "BM_CompressBody/4194304", "BM_RawLzoCompress/4194304", nullptr, 1.05},
};
// clang-format on

// Every repetition's time (and counters) of every benchmark, by name.
class RatioReporter : public benchmark::ConsoleReporter {
    struct Sample {
        double time;
        std::map<std::string, double> counters;
    };

public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            Sample s{run.GetAdjustedRealTime(), {}};
            for (const auto& [name, counter] : run.counters)
                s.counters[name] = counter.value;
            m_samples[run.benchmark_name()].push_back(s);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The samples of a benchmark, whatever its name carries after it (repetitions).
    const std::vector<Sample>* Find(const std::string& name) const
    {
        for (const auto& [key, samples] : m_samples)
            if (key.compare(0, name.size(), name) == 0 && (key.size() == name.size() || key[name.size()] == '/'))
                return &samples;
        return nullptr;
    }

    void PrintRatios() const
    {
        std::printf("\n%-62s %8s %8s %8s %6s\n", "path / floor", "min", "median", "max", "goal");
        for (const Row& row : kRows) {
            std::vector<double> ratios;
            const std::vector<Sample>* path = Find(row.path);
            if (path) {
                if (row.floor) {
                    if (const std::vector<Sample>* floor = Find(row.floor))
                        for (const Sample& p : *path)
                            for (const Sample& f : *floor)
                                if (f.time > 0)
                                    ratios.push_back(p.time / f.time);
                } else {
                    for (const Sample& p : *path) {
                        auto c = p.counters.find(row.counter);
                        if (c != p.counters.end())
                            ratios.push_back(c->second);
                    }
                }
            }
            if (ratios.empty()) {
                std::printf("%-62s %8s\n", row.what, "not run");
                continue;
            }
            std::sort(ratios.begin(), ratios.end());
            std::printf("%-62s %8.2f %8.2f %8.2f %6.2f%s\n", row.what, ratios.front(), ratios[ratios.size() / 2],
                        ratios.back(), row.goal, ratios[ratios.size() / 2] <= row.goal ? "" : "  over");
        }
    }

private:
    std::map<std::string, std::vector<Sample>> m_samples;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kServeArgument) == 0)
        return ServeForBenchmark(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

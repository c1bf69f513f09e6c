/*
 * Collects the timings of a benchmark run while the usual console output goes on, then prints a
 * table comparing paths with their floors. The library hands finished runs to the reporter, which
 * files their samples by benchmark name. Once all benchmarks have run, each table row looks its
 * samples up by name, turns them into ratios or counter values, and is printed with their spread.
 * Printing must therefore follow the run, on the same reporter object.
 */
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Every repetition's time (and counters) of every benchmark, by name.
class RatioReporter : public benchmark::ConsoleReporter {
    struct Sample {
        double time;
        std::map<std::string, double> counters;
    };

public:
    // Colours only on a terminal: a run's output is often kept in a file.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Aggregates such as mean or stddev arrive here too under repetitions; counted as
            // samples they would distort the spread.
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            // The time is per iteration in the benchmark's own unit, so a path and its floor must
            // be registered with the same unit.
            Sample s{run.GetAdjustedRealTime(), {}};
            for (const auto& [name, counter] : run.counters)
                s.counters[name] = counter.value;
            m_samples[run.benchmark_name()].push_back(s);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios(std::span<const RatioRow> rows) const
    {
        std::printf("\n%-72s %8s %8s %8s %6s\n", "path / floor", "min", "median", "max", "goal");
        for (const RatioRow& row : rows) {
            std::vector<double> ratios = Ratios(row);
            if (ratios.empty()) {
                std::printf("%-72s %8s\n", row.what, "not run");
                continue;
            }
            std::sort(ratios.begin(), ratios.end());
            // With an even count this is the upper of the two middle values: of 4 ratios, the
            // third smallest.
            const double median = ratios[ratios.size() / 2];
            if (row.goal <= 0) {
                std::printf("%-72s %8.2f %8.2f %8.2f %6s\n", row.what, ratios.front(), median, ratios.back(), "-");
                continue;
            }
            // Only the median decides "over"; the maximum may exceed the goal.
            std::printf("%-72s %8.2f %8.2f %8.2f %6.2f%s\n", row.what, ratios.front(), median, ratios.back(), row.goal,
                        median <= row.goal ? "" : "  over");
        }
    }

private:
    // The samples of a benchmark, whatever its name carries after it (repetitions).
    const std::vector<Sample>* Find(const std::string& name) const
    {
        // The name must end there or go on with '/', so "BM_X/10" finds "BM_X/10/repeats:3" but
        // not "BM_X/1000". The first match in name order wins.
        for (const auto& [key, samples] : m_samples)
            if (key.compare(0, name.size(), name) == 0 && (key.size() == name.size() || key[name.size()] == '/'))
                return &samples;
        return nullptr;
    }

    // A sample's time, per unit of the row's counter when it names one; 0 when it has none.
    static double Cost(const RatioRow& row, const Sample& s)
    {
        if (!row.counter)
            return s.time;
        const auto c = s.counters.find(row.counter);
        return c != s.counters.end() && c->second > 0 ? s.time / c->second : 0;
    }

    std::vector<double> Ratios(const RatioRow& row) const
    {
        std::vector<double> ratios;
        const std::vector<Sample>* path = Find(row.path);
        if (!path)
            return ratios;
        // Without a floor the row must name a counter, since a null one cannot become a map key.
        if (!row.floor) {
            for (const Sample& p : *path) {
                const auto c = p.counters.find(row.counter);
                if (c != p.counters.end())
                    ratios.push_back(c->second);
            }
            return ratios;
        }
        const std::vector<Sample>* floor = Find(row.floor);
        if (!floor)
            return ratios;
        // Every path sample meets every floor sample, so 3 repetitions of each give 9 ratios. Zero
        // costs are left out, which also avoids dividing by zero.
        for (const Sample& p : *path)
            for (const Sample& f : *floor)
                if (Cost(row, f) > 0 && Cost(row, p) > 0)
                    ratios.push_back(Cost(row, p) / Cost(row, f));
        return ratios;
    }

    std::map<std::string, std::vector<Sample>> m_samples;
};

} // namespace

int RunBenchmarksWithRatios(int argc, char** argv, std::span<const RatioRow> rows)
{
    // Takes the library's own flags out of argv, so whatever remains is unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(rows);
    benchmark::Shutdown();
    return 0;
}

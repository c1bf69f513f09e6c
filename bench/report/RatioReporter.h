// The benchmark programs' main: runs the benchmarks as usual, then reads each path of a
// table against its floor measured in the same run, as the ratio of their times (or a
// counter against its goal), min / median / max over the repetitions of both.
#pragma once

#include <span>

struct RatioRow {
    const char* what;
    const char* path;    // benchmark and arguments (what the reported name adds is ignored)
    const char* floor;   // the same; null: the path's counter against the goal
    const char* counter; // with a floor: each time is divided by this counter of its own run
                         // (a cost per item when path and floor differ in size); without: the value read
    double goal;         // 0: shown beside the others, with no goal
};

// Runs the benchmarks the command line selects and prints the table of rows after them.
// A row whose benchmarks did not run reads "not run".
int RunBenchmarksWithRatios(int argc, char** argv, std::span<const RatioRow> rows);

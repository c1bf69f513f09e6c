// The benchmarks' main: runs them, then reads each path against its floor measured in the
// same run (bench/report).
#include "LoadNetwork.h"
#include "platform/HeapSetup.h"
#include "report/RatioReporter.h"

#include <cstdlib>
#include <cstring>

namespace {

// clang-format off
const RatioRow kRows[] = {
    {"login to loaded, 100k nodes, vs loopback + own decoder (warm)",
     "BM_ConnectionLoadLoginThroughKernelData/100000/0",
     "BM_ConnectionLoadFloor/100000/0", nullptr, 1.3},
    // The console writes its load into the row storage a freed load left, whose pages were
    // given back to the system meanwhile: the same floor decoded into that storage.
    {"login to loaded, 100k nodes, vs loopback + own decoder into given-back row storage (shown)",
     "BM_ConnectionLoadLoginThroughKernelData/100000/0",
     "BM_ConnectionLoadFloor/100000/1", nullptr, 0},
    {"login to loaded, 100k nodes, vs a copy of the plain bytes (shown)",
     "BM_ConnectionLoadLoginThroughKernelData/100000/0",
     "BM_PlainBytesCopy/100000", nullptr, 0},
    {"cache heap after a 100k load, vs raw row bytes",
     "BM_ConnectionLoadLoginThroughKernelData/100000/0", nullptr, "HeapPerRawRows", 1.15},
    {"cache and tree heap after a 100k load, vs raw row bytes",
     "BM_ConnectionLoadLoginThroughKernelData/100000/0", nullptr, "HeapWithTreePerRawRows", 1.15},
    {"first login on a freshly started simkernel, vs a later login",
     "BM_ConnectionLoadLoginThroughKernelData/100000/1",
     "BM_ConnectionLoadLoginThroughKernelData/100000/0", nullptr, 1.5},
    {"merge of 1,000 rows, cold index, vs memcpy of the rows",
     "BM_MergeUpdate1000Rows/1", "BM_MemcpyOf1000Rows", nullptr, 20},
    // Both run 1,000 of each in microseconds: a pushed one-node change against a copy of a row.
    {"merge of a pushed single-node change, 100k nodes, vs a row copy",
     "BM_PushedChangeMergeOnly/100000", "BM_MemcpyOf1000Rows", nullptr, 5},
    {"the same with the tree following it, vs a row copy (shown)",
     "BM_PushedChangeWithTree/100000", "BM_MemcpyOf1000Rows", nullptr, 0},
    // The part of a change the wire format makes every merge pay: its body expanded.
    {"expanding a pushed change's compressed body alone, vs a row copy (shown)",
     "BM_PushedChangeBodyExpand/100000", "BM_MemcpyOf1000Rows", nullptr, 0},
    // At 10k the walk's rows stay in the processor's cache and the floor drops to a third
    // of its cost per row at 100k, while a build costs the same per item at both: a small
    // network is held to the large one's cost per item. Each row's two sizes are built in
    // turn in one benchmark, so that the machine's load weighs on both alike; a row reads
    // the median of the ratios of runs made one after the other, by the processor time of
    // the building thread, which others' processes do not take.
    {"tree build per item, 10k nodes, vs per item at 100k",
     "BM_BuildTreeGrowth/10000/100000", nullptr, "PerUnitRatio", 1.25},
    {"tree build per item, 300k nodes, vs per item at 100k",
     "BM_BuildTreeGrowth/300000/100000", nullptr, "PerUnitRatio", 1.2},
    {"the same, fastest run of each size (shown)",
     "BM_BuildTreeGrowth/300000/100000", nullptr, "PerUnitRatioFastest", 0},
    // The walk a build makes over the rows (some 5 KB each, 1.5 GB at 300k) costs more per
    // row at 300k on its own: shown beside the build's row, whose growth it bounds.
    {"walk over the cached rows per row, 300k nodes, vs per row at 100k (shown)",
     "BM_WalkCachedRowsGrowth/300000/100000", nullptr, "PerUnitRatio", 0},
    {"tree build, 100k nodes, vs one walk over the cached rows",
     "BM_BuildTreeVsWalk/100000", nullptr, "RunRatio", 3},
    {"tree teardown, 10k nodes, vs a build",
     "BM_TreeTeardown/10000", "BM_BuildTree/10000", nullptr, 0.3},
    {"tree teardown, 100k nodes, vs a build",
     "BM_TreeTeardown/100000", "BM_BuildTree/100000", nullptr, 0.3},
    // The call the compression wraps: a guard that the wrapping adds nothing, not a result.
    {"compress a 4 MiB message body, vs raw lzo1x_1_compress (guard)",
     "BM_CompressBody/4194304", "BM_RawLzoCompress/4194304", nullptr, 1.05},
    {"corvane DOC start to tree populated, 100k, vs loopback + own decoder",
     "BM_ConsoleStartToTree/100000", "BM_ConnectionLoadFloor/100000/0", nullptr, 3},
    {"corvane DOC start to main window shown, seconds",
     "BM_ConsoleStartToTree/100000", nullptr, "ShownSeconds", 0.3},
    {"console peak memory after a 100k load, vs raw row bytes",
     "BM_ConsoleStartToTree/100000", nullptr, "PeakPerRawRows", 1.2},
};
// clang-format on

} // namespace

int main(int argc, char** argv)
{
    // The paths measured here run in the console, under its heap settings.
    platform::SetUpHeap();
    return RunBenchmarksWithRatios(argc, argv, kRows);
}

#include "platform/HeapSetup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace {

struct Area {
    uintptr_t from, to;
    bool huge;  // advised to come in huge pages
    size_t rss; // kB resident
};

// The process's mappings that overlap [from, to), as the system reports them.
std::vector<Area> AreasIn(uintptr_t from, uintptr_t to)
{
    std::vector<Area> areas;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Area* current = nullptr;
    while (std::getline(smaps, line)) {
        uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (line.find(':') > line.find(' ') && (head >> std::hex >> start >> dash >> end) && dash == '-') {
            current = start < to && end > from ? &areas.emplace_back(Area{start, end, false, 0}) : nullptr;
        } else if (current && line.rfind("Rss:", 0) == 0) {
            current->rss = std::stoul(line.substr(4));
        } else if (current && line.rfind("VmFlags:", 0) == 0) {
            current->huge = (line + " ").find(" hg ") != std::string::npos;
        }
    }
    return areas;
}

// Only the whole huge pages inside a block are advised, and nothing of it is touched: the
// block's edges may be shared with other blocks' bytes.
TEST(HeapSetup, OnlyTheWholeHugePagesInsideABlockAreAdvised)
{
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "this system has no huge pages to ask for";
    constexpr size_t kHuge = platform::kHugePageBytes, kPage = 4096;
    const size_t mapped = 6 * kHuge;
    // Fenced by a page nobody may touch at each end, so that the system does not report
    // it as one with a neighbouring mapping.
    void* map = mmap(nullptr, mapped + 2 * kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, map);
    const auto base = reinterpret_cast<uintptr_t>(map) + kPage;
    ASSERT_EQ(0, mprotect(reinterpret_cast<void*>(base), mapped, PROT_READ | PROT_WRITE));
    const uintptr_t aligned = (base + kHuge - 1) & ~(kHuge - 1);

    // A block from a page past a huge page's start to a page short of the fourth one's
    // end holds two whole huge pages; one shorter than a huge page holds none.
    const uintptr_t block = aligned + kPage;
    platform::AdviseHugePages(reinterpret_cast<void*>(block), 4 * kHuge - 2 * kPage);
    platform::AdviseHugePages(reinterpret_cast<void*>(aligned + 4 * kHuge + kPage), kHuge - kPage);
    platform::AdviseHugePages(nullptr, 4 * kHuge);

    size_t advised = 0;
    for (const Area& area : AreasIn(base, base + mapped)) {
        EXPECT_EQ(0u, area.rss);
        if (!area.huge)
            continue;
        EXPECT_EQ(aligned + kHuge, area.from);
        EXPECT_EQ(aligned + 3 * kHuge, area.to);
        advised += area.to - area.from;
    }
    EXPECT_EQ(2 * kHuge, advised);
    munmap(map, mapped + 2 * kPage);
}

} // namespace

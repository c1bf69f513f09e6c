#include "platform/HeapSetup.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {
namespace {

// The heap's end moves by one block taken in whole from it; the block's inside is
// advised and given back, and lies at the heap's end for what comes next. Less than the
// trim threshold, so freeing it gives nothing back to the system.
void ReserveHugeHeap(size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer's allocator maps the block elsewhere and marks all of it when it is
    // freed: 15 MiB written for nothing at every start.
    (void)bytes;
#else
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    constexpr int kDefaultMapMax = 65536;
    mallopt(M_MMAP_MAX, 0); // this one block from the heap, however large
    void* block = std::malloc(bytes);
    mallopt(M_MMAP_MAX, kDefaultMapMax);
    if (!block)
        return;
    const auto first = reinterpret_cast<uintptr_t>(block);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    // It ends in what the heap grew by (it may start in the free end the heap had). A
    // heap that could not grow there maps it elsewhere: then nothing is advised.
    if (before != uintptr_t(-1) && after != uintptr_t(-1) && first + bytes > before && first + bytes <= after)
        AdviseHugePages(block, bytes);
    std::free(block);
#endif
}

} // namespace

void AdviseHugePages(const void* block, size_t bytes)
{
    const auto first = reinterpret_cast<uintptr_t>(block);
    const uintptr_t from = (first + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const uintptr_t to = (first + bytes) & ~(kHugePageBytes - 1);
    if (block && to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void SetUpHeap()
{
    constexpr int kMapThreshold = 32 << 20; // the largest the allocator takes
    constexpr int kTrimThreshold = 128 << 20;
    constexpr size_t kReserve = size_t(120) << 20;
    static_assert(kReserve < size_t(kTrimThreshold));
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    ReserveHugeHeap(kReserve);
}

} // namespace platform

#include "kernel/tables/RowStorage.h"

#include "platform/HeapSetup.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace row_storage {
namespace {

struct Kept {
    std::mutex lock;
    void* block = nullptr;
    size_t bytes = 0; // usable
};

Kept& TheKept()
{
    static Kept* kept = new Kept; // outlives every table freed at exit
    return *kept;
}

} // namespace

void* AllocateLarge(size_t n, bool* reused)
{
    if (reused)
        *reused = false;
    Kept& kept = TheKept();
    void* stale = nullptr;
    {
        std::lock_guard<std::mutex> guard(kept.lock);
        // A block much larger than asked would keep its tail's pages for nothing.
        if (kept.block && kept.bytes >= n && kept.bytes - n <= n / 2) {
            kept.bytes = 0;
            if (reused)
                *reused = true;
            return std::exchange(kept.block, nullptr);
        }
        // A load that outgrew it: its pages go before the new ones come.
        if (kept.bytes < n) {
            stale = std::exchange(kept.block, nullptr);
            kept.bytes = 0;
        }
    }
    std::free(stale);
    // Room for a network a little larger: never touched unless written.
    const size_t wanted = n + n / 64;
    const size_t rounded = (wanted + platform::kHugePageBytes - 1) & ~(platform::kHugePageBytes - 1);
    void* p = std::aligned_alloc(platform::kHugePageBytes, rounded);
    if (!p)
        throw std::bad_alloc();
    platform::AdviseHugePages(p, rounded); // advice only: without it the buffer works the same
    return p;
}

void Free(void* p)
{
    if (!p)
        return;
    const size_t bytes = malloc_usable_size(p);
    if (bytes < kKeptMin) {
        std::free(p);
        return;
    }
    GiveBack(p, static_cast<const char*>(p) + bytes, MADV_FREE);
    Kept& kept = TheKept();
    void* drop = p;
    {
        std::lock_guard<std::mutex> guard(kept.lock);
        // The larger of the two serves the next load.
        if (bytes >= kept.bytes) {
            drop = std::exchange(kept.block, p);
            kept.bytes = bytes;
        }
    }
    std::free(drop);
}

void* Allocate(size_t n, bool* reused)
{
    if (n >= kLarge)
        return AllocateLarge(n, reused);
    if (reused)
        *reused = false;
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void GiveBack(const void* first, const void* last, int advice)
{
    static const uintptr_t page = [] {
        const long size = sysconf(_SC_PAGESIZE);
        return size > 0 ? uintptr_t(size) : uintptr_t(4096);
    }();
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(first) + page - 1) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(last) & ~(page - 1);
    if (begin < end)
        madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}

size_t KeptBytes()
{
    Kept& kept = TheKept();
    std::lock_guard<std::mutex> guard(kept.lock);
    return kept.bytes;
}

void DropKept()
{
    Kept& kept = TheKept();
    void* drop = nullptr;
    {
        std::lock_guard<std::mutex> guard(kept.lock);
        drop = std::exchange(kept.block, nullptr);
        kept.bytes = 0;
    }
    std::free(drop);
}

} // namespace row_storage

// Faults in the pages of a large fresh buffer on other threads while this one fills it
// (a decompression target of hundreds of megabytes, the items of a large tree): the
// kernel's zeroing of new pages then runs beside the writer instead of inside its page
// faults, which otherwise costs about as much as the decompression itself. One thread
// keeps ahead of the writer while the pages are ones the system has just had back; pages
// it has had for longer (on a virtual machine, ones the host must back again) fault in
// several times slower, so a few threads take the chunks in turn, in the writer's order.
// MADV_POPULATE_WRITE never changes a page that is already present, so the threads may
// meet anywhere in the buffer. Where the kernel lacks it, or no thread can be started,
// the buffer fills as before.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

class PageFaulter {
public:
    static constexpr size_t kMinBytes = size_t(16) << 20;
    static constexpr size_t kChunk = size_t(8) << 20; // how often a stop request is seen
    static constexpr unsigned kMaxThreads = 4;

    // minBytes: below it the threads cost more than the writer's faults; lower where the
    // writer comes later and the buffer has the time between to fault in.
    PageFaulter(uint8_t* data, size_t n, size_t minBytes = kMinBytes)
    {
#ifdef MADV_POPULATE_WRITE
        if (!data || n < minBytes)
            return;
        // The writer keeps a processor of its own.
        const unsigned processors = std::thread::hardware_concurrency();
        const unsigned threads = std::clamp(processors > 1 ? processors - 1 : 1u, 1u, kMaxThreads);
        try {
            for (unsigned i = 0; i < threads; ++i)
                m_threads[i] = std::thread([this, data, n] { Run(data, n); });
        } catch (...) {
            // The threads that started fault the pages in; without any, the writer does.
        }
#else
        (void)data;
        (void)n;
        (void)minBytes;
#endif
    }
    ~PageFaulter()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            if (thread.joinable())
                thread.join();
    }
    PageFaulter(const PageFaulter&) = delete;
    PageFaulter& operator=(const PageFaulter&) = delete;

private:
    void Run(uint8_t* data, size_t n)
    {
#ifdef MADV_POPULATE_WRITE
        // Whole pages inside the buffer only.
        const long pageSize = sysconf(_SC_PAGESIZE);
        const uintptr_t page = pageSize > 0 ? uintptr_t(pageSize) : 4096;
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + n) & ~(page - 1);
        for (;;) {
            const uintptr_t at = begin + m_taken.fetch_add(kChunk, std::memory_order_relaxed);
            if (at >= end || m_stop.load(std::memory_order_relaxed))
                return;
            if (madvise(reinterpret_cast<void*>(at), std::min<uintptr_t>(kChunk, end - at), MADV_POPULATE_WRITE) != 0)
                return;
        }
#else
        (void)data;
        (void)n;
#endif
    }

    std::atomic<bool> m_stop{false};
    std::atomic<uintptr_t> m_taken{0}; // bytes of chunks handed out, from the first whole page
    std::thread m_threads[kMaxThreads];
};

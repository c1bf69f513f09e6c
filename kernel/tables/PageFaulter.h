// Faults in the pages of a large fresh buffer on a second thread while this one fills
// it (a decompression target of hundreds of megabytes): the kernel's zeroing of new
// pages then runs beside the writer instead of inside its page faults, which otherwise
// costs about as much as the decompression itself. MADV_POPULATE_WRITE never changes a
// page that is already present, so the two threads may meet anywhere in the buffer.
// Where the kernel lacks it, or no thread can be started, the buffer fills as before.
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
    static constexpr size_t kMinBytes = size_t(32) << 20;
    static constexpr size_t kChunk = size_t(8) << 20; // how often a stop request is seen

    PageFaulter(uint8_t* data, size_t n)
    {
#ifdef MADV_POPULATE_WRITE
        if (!data || n < kMinBytes)
            return;
        try {
            m_thread = std::thread([this, data, n] { Run(data, n); });
        } catch (...) {
            // Without the thread the writer faults its pages in itself.
        }
#else
        (void)data;
        (void)n;
#endif
    }
    ~PageFaulter()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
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
        for (uintptr_t at = begin; at < end && !m_stop.load(std::memory_order_relaxed); at += kChunk)
            if (madvise(reinterpret_cast<void*>(at), std::min<uintptr_t>(kChunk, end - at), MADV_POPULATE_WRITE) != 0)
                return;
#else
        (void)data;
        (void)n;
#endif
    }

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

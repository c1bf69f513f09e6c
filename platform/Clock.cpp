/*
 * Thin wrappers over Linux calls that cut their results to 32 bits.
 */
#include "platform/Clock.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace platform {

uint32_t GetTickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Computed in 64 bits and cut afterwards, so 4294967296 ms gives 0 and the count wraps
    // cleanly.
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

uint32_t GetCurrentProcessId()
{
    return static_cast<uint32_t>(::getpid());
}

uint32_t GetCurrentThreadId()
{
    return static_cast<uint32_t>(::syscall(SYS_gettid));
}

} // namespace platform

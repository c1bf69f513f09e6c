// The clock and the ids the trace lines and timers use, with the Win32 meanings:
// milliseconds since an arbitrary start that wrap after 49.7 days, 32-bit ids.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of CLOCK_MONOTONIC (never goes back when the wall clock is set).
uint32_t GetTickCount();
uint32_t GetCurrentProcessId();
uint32_t GetCurrentThreadId();

} // namespace platform

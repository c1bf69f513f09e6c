// Waiting in tests: for a condition, with a deadline, never for a fixed time.
#pragma once

#include "infra/UiExecutor.h"

#include <chrono>
#include <thread>

namespace corvane::test {

// Checks the condition every few milliseconds until it holds or the limit has passed;
// returns the last check, so a condition that comes true at the deadline still counts.
template <class Cond>
bool WaitUntil(Cond&& cond, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The same, running the UI executor's queued tasks before each check: the UI thread of a
// headless test.
template <class Cond>
bool PumpUntil(ManualExecutor& ui, Cond&& cond, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    return WaitUntil(
        [&] {
            ui.Pump();
            return static_cast<bool>(cond());
        },
        limit);
}

} // namespace corvane::test

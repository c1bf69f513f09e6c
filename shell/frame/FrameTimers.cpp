/*
 * Timers sit in a map by id against a clock that Advance alone moves, and each callback runs with
 * that clock at its due time.
 */
#include "shell/frame/FrameTimers.h"

#include <algorithm>

bool ManualTimerHost::SetTimer(uint32_t id, uint32_t ms, std::function<void()> fn)
{
    if (failNextSet) {
        failNextSet = false;
        return false;
    }
    // At least 1: Advance adds the period after each run, so a period of 0 would keep its loop
    // from ending.
    const uint32_t period = std::max<uint32_t>(ms, 1);
    m_timers[id] = Timer{period, m_now + period, std::move(fn)};
    return true;
}

void ManualTimerHost::KillTimer(uint32_t id)
{
    m_timers.erase(id);
}

uint32_t ManualTimerHost::Period(uint32_t id) const
{
    auto it = m_timers.find(id);
    return it == m_timers.end() ? 0 : it->second.period;
}

void ManualTimerHost::Advance(uint64_t ms)
{
    const uint64_t end = m_now + ms;
    for (;;) {
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_timers.end())
            break;
        m_now = next->second.due;
        // Moved on before the call, because the callback may erase this entry. With period 10,
        // Advance(25) from 0 runs it at 10 and 20.
        next->second.due += next->second.period;
        // The callback may set or kill any timer, this one too; run a copy.
        std::function<void()> fn = next->second.fn;
        fn();
    }
    m_now = end;
}

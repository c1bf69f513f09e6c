#include "ui/UiServices.h"

#include "ui/Wnd.h"

#include <algorithm>

namespace {
UiServices* g_services = nullptr;
}

HeadlessUiServices& GetHeadlessUiServices()
{
    static HeadlessUiServices headless;
    return headless;
}

UiServices& GetUiServices()
{
    return g_services ? *g_services : GetHeadlessUiServices();
}

void SetUiServices(UiServices* services)
{
    g_services = services;
}

void MessageBeep(uint32_t type)
{
    GetUiServices().Beep(type);
}

uint32_t HeadlessUiServices::StartTimer(uint32_t elapseMs, std::function<void()> fire)
{
    if (failNextTimer) {
        failNextTimer = false;
        return 0;
    }
    const uint32_t token = m_nextToken++;
    m_timers[token] = Timer{elapseMs == 0 ? 1 : elapseMs, m_now + (elapseMs == 0 ? 1 : elapseMs), std::move(fire)};
    return token;
}

void HeadlessUiServices::AdvanceClock(uint32_t ms)
{
    const uint64_t until = m_now + ms;
    for (;;) {
        // The timer due first; a fired timer may stop or start others.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= until && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_timers.end())
            break;
        m_now = next->second.due;
        next->second.due += next->second.elapse;
        std::function<void()> fire = next->second.fire; // the timer may stop itself
        fire();
    }
    // A timer's work may have moved the clock itself (a nested wait); time never goes back.
    m_now = std::max(m_now, until);
}

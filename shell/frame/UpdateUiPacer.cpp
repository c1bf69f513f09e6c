/*
 * Tells the event loop whether this turn runs the rules, or how long it may wait.
 */
#include "shell/frame/UpdateUiPacer.h"

bool CUpdateUiPacer::Due(Clock::time_point now, std::chrono::milliseconds& wait)
{
    const auto since = now - m_last;
    if (m_input || !m_ran || since >= m_interval || since < Clock::duration::zero()) {
        m_input = false;
        m_ran = true;
        m_last = now;
        wait = std::chrono::milliseconds::zero();
        return true;
    }
    // Rounded up: 0.4 ms left gives 1, not 0.
    wait = std::chrono::ceil<std::chrono::milliseconds>(m_interval - since);
    return false;
}

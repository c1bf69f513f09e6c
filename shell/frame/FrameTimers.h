// Timers by id, as a window sets them: the main frame's idle timer, the countdown of
// the idle dialog. The program runs them on the toolkit's timers; ManualTimerHost runs
// them on a clock that moves only when told, so tests wait for nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

class ITimerHost {
public:
    virtual ~ITimerHost() = default;
    // Starts the timer (again, replacing an earlier one of the id): fn runs every ms
    // milliseconds on the UI thread until the timer is killed. False when it cannot be set.
    virtual bool SetTimer(uint32_t id, uint32_t ms, std::function<void()> fn) = 0;
    virtual void KillTimer(uint32_t id) = 0;
};

class ManualTimerHost : public ITimerHost {
public:
    bool SetTimer(uint32_t id, uint32_t ms, std::function<void()> fn) override;
    void KillTimer(uint32_t id) override;

    // Moves the clock on, running each timer as it falls due, in time order (a timer
    // set or killed by a callback counts from then on).
    void Advance(uint64_t ms);
    uint64_t Now() const { return m_now; }
    bool IsSet(uint32_t id) const { return m_timers.count(id) != 0; }
    // The period of a set timer, 0 when it is not set.
    uint32_t Period(uint32_t id) const;
    // The next SetTimer fails (as a system out of timers would).
    bool failNextSet = false;

private:
    struct Timer {
        uint32_t period;
        uint64_t due;
        std::function<void()> fn;
    };
    std::map<uint32_t, Timer> m_timers;
    uint64_t m_now = 0;
};

// When the windows' enabling rules (the update-UI pass over the tool bars, the frame and
// every open window) run. Each pass asks every command's rule, which costs as much as the
// rest of a quiet turn of the event loop; a server pushing node states wakes the loop
// twenty times a second. So the rules run at once on the turn after anything the user did
// (a key, a click, a menu, the focus moving), and otherwise at most once an interval:
// what the server changes shows within that interval.
#pragma once

#include <chrono>

class CUpdateUiPacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{250};

    explicit CUpdateUiPacer(std::chrono::milliseconds interval = kInterval) : m_interval(interval) {}

    // Something the user did: the next turn runs the rules.
    void OnUserInput() { m_input = true; }
    // At the start of a turn of the event loop: true when the rules run on it (and they
    // are counted as run). When false, wait is how long until they are due.
    bool Due(Clock::time_point now, std::chrono::milliseconds& wait);

private:
    std::chrono::milliseconds m_interval;
    bool m_input = true;
    bool m_ran = false;
    Clock::time_point m_last{};
};

// The limits that keep hostile or broken clients from taking the simulated kernel
// down, and what they keep per link and per source address. Every limit is a setting
// of the program (its usage text lists them, with their defaults); tests set small values.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

using SimClock = std::chrono::steady_clock;

struct SimLimits {
    // Links served at once. A link past it takes the place of the oldest link that has
    // not logged in, or is closed at once when every link has logged in.
    size_t maxLinks = 256;
    // A link that has not logged in this long after it came (or after it stopped being
    // logged in) is closed.
    std::chrono::milliseconds loginTimeout{30000};
    // A link whose message stops coming halfway for this long is closed.
    std::chrono::milliseconds stallTimeout{60000};
    // A console that lets more than this wait to be sent to it is dropped (it reconnects
    // and loads again). One message is always queued, whatever its size.
    size_t maxQueuedBytes = size_t(64) << 20;
    // Message bytes held at once for all links that have not logged in; the link whose
    // message goes past it is closed.
    size_t maxUnloggedReceiveBytes = size_t(16) << 20;
    // After a failed login the link's next message, and any message of a link from the
    // same address that has not logged in, waits this long; the wait doubles with each
    // further failure up to the maximum.
    std::chrono::milliseconds loginFailDelay{250};
    std::chrono::milliseconds loginFailDelayMax{8000};
};

// The limits as command-line options ("--max-links N" ...). Returns 1 when name is one
// of them and value was taken, 0 when name is not one of them, -1 for a bad value.
int ParseLimitOption(const std::string& name, const char* value, SimLimits& limits);
// The usage lines of those options, with their defaults.
std::string LimitOptionsUsage();

// The wait after a number of failed logins (0 for none).
SimClock::duration LoginFailDelay(int failures, const SimLimits& limits);

// What the limits watch on one link.
struct LinkGuard {
    SimClock::time_point unloggedSince; // when it came, or last stopped being logged in
    SimClock::time_point lastBytes;     // when bytes last came (or a wait ended)
    SimClock::time_point readAfter{};   // its next message waits until then
    int failures = 0;                   // failed logins on this link
};

// Failed logins per source address, so that a new link does not escape the wait. An
// address is forgotten after a quiet while; at most a bounded number are kept.
class LoginThrottle {
public:
    static constexpr size_t kMaxAddresses = 4096;
    static constexpr std::chrono::minutes kForgetAfter{10};

    // Counts a failure from address; its links wait until the time returned.
    SimClock::time_point Failed(const std::string& address, SimClock::time_point now, const SimLimits& limits);
    // When links of address that have not logged in may be read again.
    SimClock::time_point ReadAfter(const std::string& address) const;
    size_t Size() const { return m_addresses.size(); }

private:
    struct Entry {
        int failures = 0;
        SimClock::time_point last;
        SimClock::time_point readAfter;
    };
    void Prune(SimClock::time_point now);

    std::unordered_map<std::string, Entry> m_addresses;
};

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
    // A failed login is answered this late, and its link's next message waits as long;
    // the wait doubles with each further failure of the link or of its address (so a new
    // link per guess gains nothing) up to the maximum. Links of the address that do not
    // fail never wait: a console with the right password logs in at once.
    std::chrono::milliseconds loginFailDelay{250};
    std::chrono::milliseconds loginFailDelayMax{8000};
};

// No wait after failed logins is longer than this, whatever the options say: a console
// gives up on a login reply after its ack time-out (15 s by default) and tries again,
// so a longer wait would only make it reconnect and count as one more failure.
inline constexpr std::chrono::milliseconds kLongestLoginFailDelay{10000};

// The limits as command-line options ("--max-links N" ...). Returns 1 when name is one
// of them and value was taken, 0 when name is not one of them, -1 for a bad value.
int ParseLimitOption(const std::string& name, const char* value, SimLimits& limits);
// The usage lines of those options, with their defaults.
std::string LimitOptionsUsage();

// The wait after a number of failed logins (0 for none), never above kLongestLoginFailDelay.
SimClock::duration LoginFailDelay(int failures, const SimLimits& limits);

// What the limits watch on one link.
struct LinkGuard {
    SimClock::time_point unloggedSince; // when it came, or last stopped being logged in
    SimClock::time_point lastBytes;     // when bytes last came (or a wait ended)
    SimClock::time_point readAfter{};   // its next message waits until then
    int failures = 0;                   // failed logins on this link
    int32_t refusal = 0;                // a login refusal that goes out once the wait ends (0 none)
};

// Failed logins per source address, so that the wait of a failing link grows with the
// guesses made from its address on any link. An address is forgotten after a quiet
// while; at most a bounded number are kept.
class LoginThrottle {
public:
    static constexpr size_t kMaxAddresses = 4096;
    static constexpr std::chrono::minutes kForgetAfter{10};

    // Counts a failure from address; returns the failures of the address so far, this one included.
    int Failed(const std::string& address, SimClock::time_point now);
    size_t Size() const { return m_addresses.size(); }

private:
    struct Entry {
        int failures = 0;
        SimClock::time_point last;
    };
    void Prune(SimClock::time_point now);

    std::unordered_map<std::string, Entry> m_addresses;
};

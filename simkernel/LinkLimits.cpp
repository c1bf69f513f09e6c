/*
 * Turns command-line options into the fields of SimLimits and works out how long a failed login
 * has to wait. One table of options drives the parsing, the usage text and the defaults shown in
 * it, so a new row there reaches all three. LoginThrottle keeps a failure count per address, a
 * number of the kind LoginFailDelay turns into a wait.
 */
#include "simkernel/LinkLimits.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <variant>

namespace {

using Milliseconds = std::chrono::milliseconds;

// The bounds least and most apply to the number as typed, before scale is applied. At the default
// most, a size in KIB comes to 2^31 * 1024 = 2^41 bytes, which still fits 64 bits.
struct LimitOption {
    const char* name;
    const char* unit; // as the usage text shows it
    std::variant<size_t SimLimits::*, Milliseconds SimLimits::*> field;
    uint64_t scale;   // bytes per unit of a size
    uint64_t least;
    const char* what;
    uint64_t most = uint64_t(1) << 31;
};

constexpr uint64_t kLongestDelayMs = uint64_t(kLongestLoginFailDelay.count());

const LimitOption kOptions[] = {
    {"--max-links", "N", &SimLimits::maxLinks, 1, 1, "links served at once"},
    {"--login-timeout", "MS", &SimLimits::loginTimeout, 1, 1, "a link that has not logged in by then is closed"},
    {"--stall-timeout", "MS", &SimLimits::stallTimeout, 1, 1, "a link whose message stops halfway that long is closed"},
    {"--max-queued", "KIB", &SimLimits::maxQueuedBytes, 1024, 1,
     "a console that lets more wait to be sent to it is dropped"},
    {"--max-unlogged-receive", "KIB", &SimLimits::maxUnloggedReceiveBytes, 1024, 1,
     "message bytes held in all for links that have not logged in"},
    {"--login-fail-delay", "MS", &SimLimits::loginFailDelay, 1, 0,
     "a failed login's answer waits; doubles per failure of the link or its address", kLongestDelayMs},
    {"--login-fail-delay-max", "MS", &SimLimits::loginFailDelayMax, 1, 0, "longest wait after failed logins",
     kLongestDelayMs},
};

// Undoes the scaling of Set: the default maxQueuedBytes of 64 << 20 is shown as 65536 KIB.
uint64_t Get(const LimitOption& o, const SimLimits& limits)
{
    if (auto* size = std::get_if<size_t SimLimits::*>(&o.field))
        return uint64_t(limits.**size) / o.scale;
    return uint64_t((limits.*std::get<Milliseconds SimLimits::*>(o.field)).count());
}

void Set(const LimitOption& o, SimLimits& limits, uint64_t value)
{
    if (auto* size = std::get_if<size_t SimLimits::*>(&o.field))
        limits.**size = size_t(value * o.scale);
    else
        limits.*std::get<Milliseconds SimLimits::*>(o.field) = Milliseconds(int64_t(value));
}

} // namespace

int ParseLimitOption(const std::string& name, const char* value, SimLimits& limits)
{
    const auto o = std::find_if(std::begin(kOptions), std::end(kOptions), [&](const LimitOption& option) {
        return name == option.name;
    });
    if (o == std::end(kOptions))
        return 0;
    // The first character must be a digit because strtoull itself would accept leading blanks and
    // a sign, and turn "-1" into a huge number.
    if (!value || *value < '0' || *value > '9')
        return -1;
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(value, &end, 10);
    // An overflow shows in errno, and text after the digits, as in "10s", leaves end short of the
    // terminator.
    if (errno != 0 || *end != '\0' || n < o->least || n > o->most)
        return -1;
    Set(*o, limits, n);
    return 1;
}

std::string LimitOptionsUsage()
{
    const SimLimits defaults;
    std::string out;
    for (const LimitOption& o : kOptions) {
        std::string left = std::string("  ") + o.name + " " + o.unit;
        // The texts start at column 30, or one blank after a longer option.
        left.resize(std::max<size_t>(left.size() + 1, 30), ' ');
        out += left + o.what + " (default " + std::to_string(Get(o, defaults)) +
               (o.most == kLongestDelayMs ? ", at most " + std::to_string(o.most) : std::string()) + ")\n";
    }
    return out;
}

SimClock::duration LoginFailDelay(int failures, const SimLimits& limits)
{
    if (failures <= 0)
        return SimClock::duration::zero();
    // The cap is applied again here because a SimLimits filled in without the options may hold a
    // longer maximum.
    const SimClock::duration longest =
        std::min<SimClock::duration>(limits.loginFailDelayMax, kLongestLoginFailDelay);
    SimClock::duration delay = limits.loginFailDelay;
    // With the defaults, failures 1, 2 and 3 wait 250, 500 and 1000 ms, and the sixth reaches
    // 8000. Stopping at longest keeps the doubling from overflowing; the bound of 40 ends the loop
    // when the delay is 0 and never grows.
    for (int i = 1; i < failures && i < 40 && delay < longest; ++i)
        delay *= 2;
    return std::min(delay, longest);
}

int LoginThrottle::Failed(const std::string& address, SimClock::time_point now)
{
    // Only an address not yet held needs room, so a known one never pushes another out.
    if (m_addresses.size() >= kMaxAddresses && !m_addresses.count(address))
        Prune(now);
    Entry& e = m_addresses[address];
    // After the quiet time the count starts over, so this failure counts as the first.
    if (e.failures > 0 && now - e.last > kForgetAfter)
        e.failures = 0;
    ++e.failures;
    e.last = now;
    return e.failures;
}

// Forgets the quiet addresses; when none is, the one quiet longest.
void LoginThrottle::Prune(SimClock::time_point now)
{
    std::erase_if(m_addresses, [&](const auto& e) { return now - e.second.last > kForgetAfter; });
    if (m_addresses.size() < kMaxAddresses)
        return;
    // The map is full here, so there is an oldest entry to erase, and one free place is enough for
    // the caller.
    auto oldest = std::min_element(m_addresses.begin(), m_addresses.end(),
                                   [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
    m_addresses.erase(oldest);
}

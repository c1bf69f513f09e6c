// The simulated kernel's limits on its links: how many it serves, how long a link may
// stay without logging in or halfway through a message, how far a console may fall
// behind, what links that have not logged in may make it hold, the wait after failed
// logins, and the bounded copies of received messages that tests ask for.
#include "simkernel/SimConsole.h"

#include "infra/MsgHeader.h"
#include "infra/Trace.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::chrono::milliseconds kFirstAcceptPause{50};
constexpr std::chrono::milliseconds kLongestAcceptPause{1000};

// Drops the oldest kept messages until the count and the byte total are within bounds.
void Trim(std::deque<SimRecord>& kept, size_t& keptBytes, size_t maxMessages, size_t maxBytes)
{
    while (!kept.empty() && (kept.size() > maxMessages || keptBytes > maxBytes)) {
        keptBytes -= kept.front().bytes.size();
        kept.pop_front();
    }
}

} // namespace

void SimKernel::SetLimits(const SimLimits& limits)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_limits = limits;
    Wake();
}

SimLimits SimKernel::Limits() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_limits;
}

// Marks the links whose time is up for closing and decides which are not read this
// turn; returns when the next of those times comes.
SimClock::time_point SimKernel::GuardLinks(SimClock::time_point now)
{
    SimClock::time_point next = SimClock::time_point::max();
    for (auto& c : m_consoles) {
        if (!c->socket->IsValid() || c->closeNow)
            continue;
        LinkGuard& g = c->guard;
        if (c->loggedIn)
            g.unloggedSince = now;
        const SimClock::time_point readAfter = g.readAfter;
        c->held = now < readAfter;
        if (!c->held && g.refusal != 0)
            SendReply(*c, std::exchange(g.refusal, 0), 0, 0, "");
        const char* why = nullptr;
        if (!c->loggedIn) {
            const SimClock::time_point end = g.unloggedSince + m_limits.loginTimeout;
            if (now >= end)
                why = "did not log in in time";
            next = std::min(next, end);
        }
        if (c->held) {
            g.lastBytes = now; // a message it could not send while it waits has not stalled
            next = std::min(next, readAfter);
        } else if (c->socket->IsReceivingMessage()) {
            const SimClock::time_point end = g.lastBytes + m_limits.stallTimeout;
            if (now >= end)
                why = why ? why : "stopped halfway through a message";
            next = std::min(next, end);
        }
        if (why) {
            dbg_Message(DBG_NETWORK, 2, "simkernel: console %d %s; link closed\n", c->id, why);
            if (m_journal.IsOpen())
                m_journal.Write("console " + std::to_string(c->id) + " link closed: " + why);
            c->closeNow = true;
        }
    }
    return next;
}

// Room for one more link: true when there is room, or when the oldest link that has not
// logged in gives up its place; false when every link is logged in.
bool SimKernel::AdmitLink()
{
    size_t open = 0;
    Console* oldest = nullptr;
    for (auto& c : m_consoles) {
        if (!c->socket->IsValid() || c->closeNow)
            continue;
        ++open;
        if (!c->loggedIn && (!oldest || c->guard.unloggedSince < oldest->guard.unloggedSince))
            oldest = c.get();
    }
    if (open < m_limits.maxLinks)
        return true;
    if (!oldest) {
        dbg_Message(DBG_NETWORK, 2, "simkernel: %zu links, all logged in; a new link is refused\n", open);
        return false;
    }
    dbg_Message(DBG_NETWORK, 2, "simkernel: %zu links; console %d, not logged in, closed for a new one\n", open,
                oldest->id);
    oldest->closeNow = true;
    return true;
}

void SimKernel::AcceptFailed(int error)
{
    m_acceptBackoff = std::clamp<SimClock::duration>(m_acceptBackoff * 2, kFirstAcceptPause, kLongestAcceptPause);
    m_acceptPausedUntil = SimClock::now() + m_acceptBackoff;
    dbg_Message(DBG_NETWORK, 1, "simkernel: cannot take a new link (errno %d); trying again in %d ms\n", error,
                int(std::chrono::duration_cast<std::chrono::milliseconds>(m_acceptBackoff).count()));
}

size_t SimKernel::UnloggedReceiveBytes() const
{
    size_t held = 0;
    for (const auto& c : m_consoles)
        if (c->socket->IsValid() && !c->closeNow && !c->loggedIn)
            held += c->socket->GetReceiveBufferBytes();
    return held;
}

// Reads a link and keeps unloggedHeld, the bytes held for links not logged in, within
// its bound: the link whose message went past it is closed.
void SimKernel::ReadLink(Console& c, size_t& unloggedHeld)
{
    const size_t before = c.loggedIn ? 0 : c.socket->GetReceiveBufferBytes();
    c.guard.lastBytes = SimClock::now();
    c.queried = false;
    ReadConsole(c);
    const bool open = c.socket->IsValid() && !c.closeNow;
    const size_t after = open && !c.loggedIn ? c.socket->GetReceiveBufferBytes() : 0;
    unloggedHeld = unloggedHeld - before + after;
    if (after > 0 && unloggedHeld > m_limits.maxUnloggedReceiveBytes) {
        dbg_Message(DBG_NETWORK, 2, "simkernel: console %d, not logged in, sends more than is held for it; "
                    "link closed\n", c.id);
        c.closeNow = true;
        unloggedHeld -= after;
    }
}

// A wrong name or password: the answer, and the link's next message, wait as long as the
// failures of the link or of its address (whichever are more) say. Only failing links
// wait: another link of the address with the right password is answered at once, so a
// guesser cannot lock a console out.
void SimKernel::RefuseLogin(Console& c, int32_t result)
{
    const SimClock::time_point now = SimClock::now();
    const int failures = std::max(++c.guard.failures, m_throttle.Failed(c.peer, now));
    c.loginResult = result;
    c.guard.readAfter = now + LoginFailDelay(failures, m_limits);
    c.held = c.guard.readAfter > now;
    if (c.held)
        c.guard.refusal = result;
    else
        SendReply(c, result, 0, 0, "");
}

bool SimKernel::FallenBehind(Console& c, size_t more)
{
    const size_t queued = c.socket->GetSendQueueBytes();
    if (queued == 0 || queued + more <= m_limits.maxQueuedBytes)
        return false;
    dbg_Message(DBG_NETWORK, 2, "simkernel: console %d does not read (%zu bytes wait for it); link dropped\n", c.id,
                queued);
    c.closeNow = true;
    Wake();
    return true;
}

void SimKernel::Keep(const Console& c, const uint8_t* message, int32_t length)
{
    MSG_HEADER h;
    if (m_keepMessages == 0 || size_t(length) > m_keepBytes || !DecodeMsgHeader(message, size_t(length), h))
        return;
    m_kept.push_back({c.id, h.msg_id, h.code, h.MoreInfo, h.AckNumber, {message, message + length}});
    m_keptBytes += size_t(length);
    Trim(m_kept, m_keptBytes, m_keepMessages, m_keepBytes);
}

void SimKernel::KeepReceived(size_t maxMessages, size_t maxBytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_keepMessages = maxMessages;
    m_keepBytes = maxBytes;
    Trim(m_kept, m_keptBytes, m_keepMessages, m_keepBytes);
}

size_t SimKernel::HeldBytes() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    size_t held = m_keptBytes;
    for (const auto& c : m_consoles)
        held += c->socket->GetReceiveBufferBytes() + c->socket->GetSendQueueBytes();
    return held;
}

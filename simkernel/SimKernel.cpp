/*
 * Simulates the kernel's side of the console link over TCP, for tests and demos. One background
 * thread polls the listening socket, an eventfd and each console's link; requests go from
 * ReadConsole through Handle to a handler, which answers, and an accepted database change is
 * pushed to the logged-in consoles before its requester gets the acknowledgement. The public
 * methods run on other threads and share the consoles, database and counters with the loop under
 * m_lock, which the loop releases while it polls. Methods ending in Locked expect the lock to be
 * held, and Wake brings the loop round after a change from outside.
 */
#include "simkernel/SimKernel.h"

#include "infra/EncryptedString.h"
#include "infra/KQSocket.h"
#include "infra/MsgHeader.h"
#include "infra/Trace.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/status/TelState.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimConsole.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_set>

namespace {

// Both offsets point into the finished load message, where HandleSession writes the console's
// session over the values built in.
constexpr size_t kCodeOffset = 1;
constexpr size_t kRemoteUniqueIdOffset = 17;
// 17 + 4 = 21 bytes, so the copied head ends right after the second patched field and the rest can
// be shared.
constexpr size_t kLoadHeadBytes = kRemoteUniqueIdOffset + 4; // the fields patched per console
// Messages taken from one link per wake-up, so that one busy console cannot starve the others.
constexpr int kMessagesPerWake = 64;
// Links taken per wake-up, so that a flood of connects cannot starve the links there are.
constexpr int kAcceptsPerWake = 64;
// Longest message a console may send: a peer must not make the server allocate at will.
constexpr int32_t kMaxRequestLength = 64 * 1024 * 1024;
// HandleSession sends this text when the database hands it an empty load message.
constexpr const char* kDatabaseTooLarge =
    "The database is too large to be sent in one message (its length is limited to 2 GB).";

// Overwrites four bytes in place and leaves the length alone, so offset + 4 must lie within the
// message. For the load head, 17 + 4 = 21 just fits.
void Patch32(std::vector<uint8_t>& message, size_t offset, int32_t value)
{
    ByteWriter(message).PatchU32(offset, uint32_t(value));
}

} // namespace

// Only the data is made here; no socket or thread exists until Start.
SimKernel::SimKernel(int endpoints)
{
    m_db.BuildDemo(endpoints);
}

// The loop's thread uses the members, so it is joined before any of them goes. The state file is
// closed after that, and its error text is dropped because a destructor has nobody to return it
// to.
SimKernel::~SimKernel()
{
    Stop();
    std::string ignored;
    CloseStateFile(ignored);
}

// ---------------------------------------------------------------- start and stop

bool SimKernel::Start(const std::string& address, uint16_t port)
{
    // Stop clears this flag, not the end of the loop, so a second Start needs a Stop in between
    // even if the loop has ended by itself.
    if (m_running.load())
        return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
        dbg_Message(DBG_NETWORK, 1, "simkernel: not an IPv4 address: %s\n", address.c_str());
        return false;
    }
    // Non-blocking, because AcceptAll goes on accepting until the call reports that nobody is
    // waiting; a blocking accept would hang the loop there, with the lock held.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int one = 1;
    // Lets a restarted kernel bind its port again while connections of the earlier run still
    // linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    socklen_t length = sizeof sa;
    // getsockname reads the bound address back into sa. With port 0 the system picks a free port,
    // and m_port below gets the real number instead of 0.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 128) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &length) != 0) {
        dbg_Message(DBG_NETWORK, 1, "simkernel: cannot listen on %s:%u (errno %d)\n", address.c_str(), unsigned(port),
                    errno);
        ::close(fd);
        return false;
    }
    // Gives poll something to wake on when another thread changes state; without it a loop waiting
    // with no timeout would not notice.
    const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) {
        ::close(fd);
        return false;
    }
    {
        // The load message is built with the network, not when the first console asks for
        // it: a first login costs what any later one does.
        std::lock_guard<std::mutex> lock(m_lock);
        m_db.LoadMessage();
    }
    // The descriptors and flags are set before the thread starts, since Loop reads them at once.
    // m_stop in particular may still be true from an earlier Stop and would end the new loop
    // before its first turn.
    m_listen = fd;
    m_wake = wake;
    m_port = ntohs(sa.sin_port);
    m_stop = false;
    m_running = true;
    m_thread = std::thread(&SimKernel::Loop, this);
    dbg_Message(DBG_NETWORK, 3, "simkernel: listening on %s:%u\n", address.c_str(), unsigned(m_port.load()));
    return true;
}

// The order matters: raise the flag, wake the poll, join, and only then close the descriptors the
// loop was polling. The caller must not hold m_lock, which the loop takes on its way out, and must
// not be on the loop's own thread, which cannot join itself.
void SimKernel::Stop()
{
    if (!m_running.load())
        return;
    m_stop = true;
    Wake();
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listen);
    ::close(m_wake);
    // With m_wake at -1 a later Wake does nothing, instead of writing to a descriptor number that
    // may by then belong to something else.
    m_listen = m_wake = -1;
    m_running = false;
    // Releases threads in WaitUntil, so they test their condition again now rather than at their
    // next short timeout.
    m_changed.notify_all();
}

// Adds one to the eventfd's counter. Several wakes before the loop reads it merge into a single
// turn, and EAGAIN means the counter is full, in which case poll returns anyway.
void SimKernel::Wake()
{
    const uint64_t one = 1;
    if (m_wake >= 0 && ::write(m_wake, &one, sizeof one) < 0 && errno != EAGAIN)
        dbg_Message(DBG_NETWORK, 1, "simkernel: wake-up failed (errno %d)\n", errno);
}

// ---------------------------------------------------------------- the loop

void SimKernel::Loop()
{
    // Each turn has three parts: under the lock, close finished links and build the poll set;
    // without it, poll; under it again, serve what poll reported. Other threads get at the state
    // mainly during the poll, so whatever they change that affects the poll set or the timeout
    // needs a Wake.
    std::vector<pollfd> fds;
    std::vector<Console*> polled;
    while (!m_stop.load()) {
        int timeout = -1;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const SimClock::time_point now = SimClock::now();
            // next gathers the earliest moment at which the loop must act without any socket
            // event. time_point::max() stands for no such moment and leaves the timeout at -1,
            // which waits without limit.
            SimClock::time_point next = GuardLinks(now);
            for (auto& c : m_consoles) {
                // Handlers mostly just mark a link, and the closing is done here. A
                // closeAfterFlush link stays until its send queue is empty, so that what was
                // queued still goes out.
                if (m_disconnectAll || c->closeNow || !c->socket->IsValid() ||
                    (c->closeAfterFlush && c->socket->GetSendQueueSize() == 0))
                    CloseConsole(*c);
            }
            m_disconnectAll = false;
            // Consoles leave the list only before the poll set is built, so the raw pointers
            // collected in polled stay valid for the whole turn. The list owns them through
            // unique_ptr, so links added by AcceptAll do not move them either.
            std::erase_if(m_consoles, [](const auto& c) { return !c->socket->IsValid(); });
            // After a failed accept (out of descriptors) the listening socket stays
            // readable: it is left out for a while instead of being polled in a spin.
            const bool acceptPaused = now < m_acceptPausedUntil;
            if (acceptPaused)
                next = std::min(next, m_acceptPausedUntil);
            // Slot 0 is the listening socket, slot 1 the eventfd, and console i sits in slot i +
            // 2. poll skips a negative descriptor, so a paused accept keeps its slot and the
            // numbering holds.
            fds.assign({{acceptPaused ? -1 : m_listen, POLLIN, 0}, {m_wake, POLLIN, 0}});
            polled.clear();
            for (auto& c : m_consoles) {
                // A held console is not polled for input; its data waits in the socket. POLLOUT is
                // asked for only while something is queued, because a socket with room is always
                // writable and poll would return at once on each turn.
                const short events = short((c->held ? 0 : POLLIN) | (c->socket->GetSendQueueSize() ? POLLOUT : 0));
                fds.push_back({c->socket->GetSocket(), events, 0});
                polled.push_back(c.get());
            }
            if (m_churnInterval.count() > 0)
                next = std::min(next, m_nextChurn);
            // Pushes the statuses that are due and may bring next forward. It runs before the
            // timeout is worked out for that reason.
            StatusChurnLocked(now, next);
            if (next != SimClock::time_point::max()) {
                // Rounded up: with 0.4 ms left, rounding down would give 0 and spin until the
                // moment came, while ceil gives 1. A moment already past comes out negative and is
                // clamped to 0.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
                timeout = int(std::clamp<int64_t>(left, 0, INT32_MAX));
            }
            // Tells WaitUntil's callers about what the previous turn handled and what this one
            // closed.
            m_changed.notify_all();
        }
        // An interrupted poll has no events to report, so the turn passes with nothing to read.
        // Any other error ends the loop and closes the links below.
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            break;
        std::lock_guard<std::mutex> lock(m_lock);
        // Reading sets the counter back to zero; left unread, it would make each following poll
        // return at once.
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            if (::read(m_wake, &count, sizeof count) < 0 && errno != EAGAIN)
                dbg_Message(DBG_NETWORK, 1, "simkernel: wake-up read failed (errno %d)\n", errno);
        }
        // Links accepted here are not in polled, so their first bytes are read in the next turn.
        if (fds[0].revents & POLLIN)
            AcceptAll();
        size_t unloggedHeld = UnloggedReceiveBytes();
        for (size_t i = 0; i < polled.size(); ++i) {
            Console& c = *polled[i];
            const short got = fds[i + 2].revents;
            // The link may have gone since the poll set was built: AcceptAll can close one to free
            // its descriptor, and a failed send while another console was served sets closeNow.
            if (!c.socket->IsValid() || c.closeNow)
                continue;
            // With no new bytes to add, this call only moves on what is already queued.
            if ((got & POLLOUT) && c.socket->GetSendQueueSize())
                c.socket->Send(nullptr, 0);
            if (c.held && (got & (POLLHUP | POLLERR)))
                c.closeNow = true; // not read while it waits, and broken: nothing to wait for
            else if (!c.held && (got & (POLLIN | POLLHUP | POLLERR)))
                ReadLink(c, unloggedHeld);
        }
        // The time is read afresh because serving the links may have taken long. The next step
        // counts from now, so a late turn is not made up for: at 100 ms, a delay of 350 ms yields
        // one step, not three.
        if (m_churnInterval.count() > 0 && std::chrono::steady_clock::now() >= m_nextChurn) {
            ChurnStepLocked();
            m_nextChurn = std::chrono::steady_clock::now() + m_churnInterval;
        }
    }
    // Links still open are closed through CloseConsole, so that their logouts reach the login
    // reporter before the list is emptied.
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& c : m_consoles)
        CloseConsole(*c);
    m_consoles.clear();
    m_changed.notify_all();
}

void SimKernel::AcceptAll()
{
    // An aborted or interrupted accept uses up one of the tries too. Whoever is still waiting
    // after the last try keeps the listening socket readable, so the next poll returns at once and
    // goes on with them.
    for (int i = 0; i < kAcceptsPerWake; ++i) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const int fd = ::accept4(m_listen, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == ECONNABORTED || errno == EINTR)
                continue;
            // Idle links holding every descriptor must not keep a real console out: the
            // oldest link not logged in is closed now, and the accept takes its descriptor.
            if (errno == EMFILE || errno == ENFILE) {
                Console* oldest = nullptr;
                // Looks for the earliest unloggedSince. Logged-in consoles are passed over, and so
                // are links already marked for closing.
                for (auto& c : m_consoles)
                    if (c->socket->IsValid() && !c->closeNow && !c->loggedIn &&
                        (!oldest || c->guard.unloggedSince < oldest->guard.unloggedSince))
                        oldest = c.get();
                if (oldest) {
                    dbg_Message(DBG_NETWORK, 2,
                                "simkernel: out of descriptors; console %d, not logged in, closed for a new link\n",
                                oldest->id);
                    // Closed at once rather than marked, because the retried accept needs the
                    // descriptor now. The Console object stays in the list until the next turn, so
                    // pointers to it in polled still hold.
                    CloseConsole(*oldest);
                    continue;
                }
            }
            // EAGAIN is the normal end, with nobody left waiting; other errors go to AcceptFailed.
            // Either way this wake-up's accepting is over.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                AcceptFailed(errno);
            return;
        }
        // An accept that works ends the run of failures, so the backoff starts again from zero.
        m_acceptBackoff = {};
        // No Console owns the descriptor yet, so a refused link has to be closed here by hand.
        if (!AdmitLink()) {
            ::close(fd);
            continue;
        }
        // Answers and pushes go out as separate small messages; see CKQSocket::Create.
        const int one = 1;
        (void)setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Console>();
        // Both times start at the connect, so a link that sends nothing at all still has an age to
        // be judged by.
        c->guard.unloggedSince = c->guard.lastBytes = SimClock::now();
        // Ids count upwards instead of being list positions, so journal lines keep naming the same
        // link after others have gone.
        c->id = m_nextConsole++;
        c->socket = std::make_unique<CKQSocket>(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, false);
        c->socket->SetSocket(fd);
        c->socket->SetDbgId(DBG_NETWORK);
        c->socket->SetMaxMessageLength(kMaxRequestLength);
        c->socket->AsyncSelect({}, 0, 0); // non-blocking; the loop polls it
        unsigned port = 0;
        c->socket->GetPeerName(c->peer, port);
        dbg_Message(DBG_NETWORK, 4, "simkernel: console %d connected from %s\n", c->id, c->peer.c_str());
        m_consoles.push_back(std::move(c));
    }
}

// Returns false when the link is to be closed and true when it stays. It stops at the first of: no
// further message, a link that failed, a console that must wait, or 64 messages taken.
bool SimKernel::ReadConsole(Console& c)
{
    for (int i = 0; i < kMessagesPerWake; ++i) {
        int32_t length = 0;
        std::unique_ptr<char[]> message(c.socket->Receive(&length));
        if (!message) {
            // No message with a length of -1 marks the link for closing; no message with any other
            // length just ends the reading for now.
            if (length == -1)
                c.closeNow = true;
            return !c.closeNow;
        }
        // The buffer belongs to this iteration and is freed at its end, so whatever is to outlive
        // the handling must be copied out of it.
        Handle(c, reinterpret_cast<const uint8_t*>(message.get()), length);
        if (c.closeNow || !c.socket->IsValid())
            return false;
        if (c.held || c.queried)
            return true; // a failed login, or an event-log query this turn: what follows waits
    }
    return true;
}

// Can be called again on a closed link: the socket test and the cleared login flag keep both the
// close and the logout report from happening twice. The object itself stays in m_consoles until
// the loop erases it.
void SimKernel::CloseConsole(Console& c)
{
    if (c.socket->IsValid()) {
        dbg_Message(DBG_NETWORK, 4, "simkernel: console %d link closed\n", c.id);
        c.socket->Close();
    }
    // A console whose login was taken over has already lost loggedIn, so no logout is reported for
    // it here.
    if (c.loggedIn && m_loginReporter)
        m_loginReporter("logout " + c.admin + " from " + c.peer);
    c.loggedIn = false;
}

// ---------------------------------------------------------------- messages

void SimKernel::Handle(Console& c, const uint8_t* message, int32_t length)
{
    // A message too short for a header, or with one that does not decode, is dropped without being
    // counted or journalled.
    MSG_HEADER h;
    if (length < MSG_HEADER_SIZE || !DecodeMsgHeader(message, size_t(length), h))
        return;
    ++m_counts[h.msg_id];
    // Both tests are needed. The session is the administrator's id, so a link whose login was
    // taken over still sends the matching code.
    const bool linked = c.loggedIn && h.code == c.session;
    std::string asked;
    // Described before it is handled, because an update's line shows old->new and the old values
    // are gone from the tables once the request has been applied.
    if (m_journal.IsOpen())
        asked = JournalRequest(h, message, length);
    // Stands for messages whose handler says nothing more exact; the handlers overwrite it with
    // their own outcome.
    m_outcome = linked ? "handled" : "ignored (not logged in)";

    switch (h.msg_id) {
    case MSG_REGISTER:
        HandleLogin(c, message, length);
        LogLogin(c, message, length);
        break;
    case MSG_SESSION: HandleSession(c, h.code); break;
    case MSG_DB:
        // Table requests go on even without a login, since HandleDbRequest checks that itself and
        // can answer with a refusal. An event query without one is not answered and keeps the
        // outcome "ignored (not logged in)".
        if (h.MoreInfo == DB_MOREINFO_TABLES)
            HandleDbRequest(c, message, length, h.AckNumber, h.code);
        else if (h.MoreInfo == DB_MOREINFO_EVENT_QUERY && c.loggedIn && h.code == c.session)
            AnswerEventQuery(c, message, length);
        break; // backup and other header-only requests are only recorded
    case MSG_REMOTE_CALL:
    case MSG_REMOTE_HANGUP:
    case MSG_NODE_COMMAND: HandleCallRequest(c, message, length, h.msg_id, h.code); break;
    case MSG_DIAL_TEST: AnswerDialTest(c, message, length, h.AckNumber, h.code); break;
    default: break; // keep-alive and the like: recorded
    }
    // linked was worked out before the login took effect, so a first login would read "ignored
    // (not logged in)" even when accepted. The result just sent is used instead.
    if (!asked.empty()) {
        if (h.msg_id == MSG_REGISTER)
            m_outcome =
                c.loginResult == REGISTER_OK ? "accepted" : "refused (result " + std::to_string(c.loginResult) + ")";
        m_journal.Write("console " + std::to_string(c.id) + " msg " + std::to_string(h.msg_id) + " " + asked + " => " +
                        m_outcome);
    }
    // Tested after the handling, so an accepted login is itself passed to Keep while a refused one
    // is not.
    if (c.loggedIn)
        Keep(c, message, length);
}

// Returns what was asked, without the console or the outcome, which Handle adds. An empty string
// means that no line is written.
std::string SimKernel::JournalRequest(const MSG_HEADER& h, const uint8_t* message, int32_t length) const
{
    switch (h.msg_id) {
    case MSG_REGISTER: return journal::Login(message, size_t(length));
    case MSG_SESSION: return "session";
    case MSG_DB:
        if (h.MoreInfo == DB_MOREINFO_TABLES)
            return journal::DbRequest(message, size_t(length), m_db.Tables());
        if (h.MoreInfo == DB_MOREINFO_EVENT_QUERY)
            return journal::EventQuery(message, size_t(length));
        return "database message MoreInfo " + std::to_string(h.MoreInfo);
    case MSG_REMOTE_CALL:
    case MSG_REMOTE_HANGUP:
    case MSG_DIAL_TEST:
    case MSG_NODE_COMMAND: return journal::CallRequest(h.msg_id, message, size_t(length));
    default: return std::string(); // keep-alives and the like would drown the rest
    }
}

bool SimKernel::OpenJournal(const std::string& path, std::string& error)
{
    // The loop tests and writes the journal under this lock. Requests handled before the journal
    // was opened are not added afterwards.
    std::lock_guard<std::mutex> lock(m_lock);
    return m_journal.Open(path, error);
}

// The reply carries the result in MoreInfo, the session in the code and the newer-version flag in
// the call id. The console addressed need not be the one that asked: a takeover uses this to tell
// the previous holder.
void SimKernel::SendReply(Console& to, int32_t result, int32_t session, int32_t newer, const std::string& loggedIp)
{
    // Remembered even if the reply cannot be built, because Handle takes the journal's outcome
    // from it.
    to.loginResult = result;
    CRegisterReplyMsg reply(CTARNRegisterMsg::kAdministratorNodeType, 0, session);
    reply.SetMoreInfo(result);
    reply.SetCode(session);
    reply.SetCallID(newer);
    reply.SetCurrentlyLoggedIP(loggedIp);
    if (const std::vector<uint8_t>* built = reply.Build(true, true))
        SendTo(to, *built);
}

// Checks run from the protocol version through name and password to who else is logged in, and the
// first that fails answers and returns. Nothing changes for other consoles until all of them have
// passed.
void SimKernel::HandleLogin(Console& c, const uint8_t* message, int32_t length)
{
    c.loggedIn = false; // a new login ends the link's earlier one, whatever its result
    CTARNRegisterMsg request;
    if (!request.Parse(message, size_t(length))) {
        SendReply(c, REGISTER_NO_REPLY, 0, 0, "");
        return;
    }
    std::string name, password;
    int32_t rpx = 0, appVersion = 0;
    bool force = false;
    request.GetLoginName(name);
    request.GetPassword(password);
    request.GetRPXVersion(rpx);
    request.GetAppVersion(appVersion);
    request.GetForce(force);

    SimAdmin admin;
    // Checked before the name and password, and answered through SendReply; only a wrong name or
    // password goes through RefuseLogin.
    if (rpx != m_acceptedRpx)
        return SendReply(c, REGISTER_VERSION_REFUSED, 0, 0, "");
    if (!m_db.FindAdmin(name, admin))
        return RefuseLogin(c, REGISTER_BAD_USER);
    // Passwords compare by what they unscramble to: two scramblings of one password differ.
    if (!CompareEncryptedStrings(admin.scrambledPassword.c_str(), password.c_str()))
        return RefuseLogin(c, REGISTER_BAD_PASSWORD);

    // Finds another link logged in as the same administrator. Case is ignored, so "Admin" and
    // "admin" count as one.
    Console* holder = nullptr;
    for (auto& other : m_consoles)
        if (other.get() != &c && other->loggedIn && strcasecmp(other->admin.c_str(), admin.name.c_str()) == 0)
            holder = other.get();
    // Without force the present holder keeps his session, and the newcomer is told the address he
    // is logged in from.
    if (holder && !force)
        return SendReply(c, REGISTER_LOGGED_ELSEWHERE, 0, 0, holder->peer);
    // From level 3 up an administrator may change data, and only one such account is let in at a
    // time. The holder is left out because he is about to be displaced. Force does not help
    // against a different account: with A in at level 3, B at level 3 is refused, while B at level
    // 2 gets in.
    if (admin.level >= 3)
        for (auto& other : m_consoles)
            if (other.get() != &c && other.get() != holder && other->loggedIn && other->level >= 3)
                return SendReply(c, REGISTER_WRITER_LOGGED_IN, 0, 0, other->peer);
    // The displaced console only loses its login; its link stays open and may log in again.
    if (holder) {
        SendReply(*holder, REGISTER_TAKEN_OVER, 0, 0, c.peer);
        holder->loggedIn = false;
    }
    c.loggedIn = true;
    c.guard.failures = 0;
    c.admin = admin.name;
    c.level = admin.level;
    // The session is the administrator's own id, so it is the same at each of his logins and does
    // not tell two links of his apart.
    c.session = admin.uniqueId;
    dbg_Message(DBG_NETWORK, 3, "simkernel: console %d logged in as %s, session %d\n", c.id, admin.name.c_str(),
                c.session);
    // The flag is 1 when the console's application is older than the latest: version 5 against 6
    // gives 1, and 6 against 6 gives 0.
    SendReply(c, REGISTER_OK, c.session, appVersion < m_latestAppVersion ? 1 : 0, "");
}

// Answers a session message with the whole database, then with the live state of nodes and
// proxies. A message without a login or with another session's code gets no answer.
void SimKernel::HandleSession(Console& c, int32_t code)
{
    if (!c.loggedIn || code != c.session) {
        dbg_Message(DBG_NETWORK, 2, "simkernel: session message of console %d ignored (not logged in)\n", c.id);
        return;
    }
    // Holding the pointer keeps these bytes alive while they are being sent, even if the database
    // drops this message for a newer one.
    const std::shared_ptr<const std::vector<uint8_t>> load = m_db.SharedLoadMessage();
    m_outcome = load->empty() ? "refused: too large" : "database sent";
    if (load->empty()) {
        // Silence would leave the console waiting for a load that never comes.
        SendTo(c, BuildDbErrorMessage(0, c.session, kDatabaseTooLarge));
        return;
    }
    // Only the head is this console's; the body, megabytes on a large network, is sent
    // from the one message every console gets.
    std::vector<uint8_t> head(load->begin(), load->begin() + std::min(load->size(), kLoadHeadBytes));
    // With a load of 1000 bytes, these patches touch a private copy of the first 21, and the 979
    // that follow are sent from the shared message.
    Patch32(head, kCodeOffset, c.session);
    Patch32(head, kRemoteUniqueIdOffset, c.session);
    SendTo(c, head, load, load->data() + head.size(), load->size() - head.size());
    // Comes after the load, so that the console knows the nodes by the time their statuses arrive.
    SendRegistrations(c);
}

// Decides whether an administrator below level 3 may send this request: an update of exactly one
// table with one row, the Admin row that is his.
bool SimKernel::IsOwnPasswordChange(const CDataSet& request, const std::string& admin) const
{
    using A = tables::Admin;
    const CBaseData* admins = request.GetTable(A::kId);
    SimAdmin stored;
    if (request.GetAction() != DB_UPDATE || request.GetTableCount() != 1 || !admins || admins->GetRowCount() != 1 ||
        !m_db.FindAdmin(admin, stored))
        return false;
    // His own row, under its own name, at the level he has.
    const uint8_t* row = admins->GetRow(0);
    // The key says which row is updated and the row says what it becomes, so both must bear his
    // name; otherwise he could address another row or rename his own. Keeping the stored level
    // stops a request that would lift him from 1 to 3. The row length is tested first, before
    // columns are read at their fixed places.
    const uint8_t* key = admins->GetKeyRow(0);
    return admins->GetRowLength() == A::kRowBytes && key && simrow::GetText(row, A::AdminName) == admin &&
           simrow::GetText(key, A::AdminName) == admin && simrow::GetInt(row, A::AdminLevel) == stored.level;
}

// The order is: an injected test fault, login, rights, readability, applying, pushing,
// acknowledging. Each refusal returns before anything has been applied.
void SimKernel::HandleDbRequest(Console& c, const uint8_t* message, int32_t length, uint8_t ack, int32_t code)
{
    // An ack number of 0 means that the sender awaits no answer, so the refusal then shows only in
    // the journal.
    auto refuse = [&](const std::string& text) {
        m_outcome = "refused: " + text;
        if (ack != 0)
            SendTo(c, BuildDbErrorMessage(ack, c.session, text));
    };
    // Only requests that await an answer count down. With m_faultAfter at 2, the first two are
    // handled as usual and the third meets the fault.
    if (ack != 0 && m_fault != Fault::None && m_faultAfter > 0) {
        --m_faultAfter;
    } else if (ack != 0 && m_fault != Fault::None) {
        // Cleared before it acts, so that each fault hits a single request.
        const Fault fault = m_fault;
        m_fault = Fault::None;
        // In each of these cases the request is not applied: swallowing leaves the console
        // waiting, dropping closes its link in the loop's next turn, and refusing sends the text
        // set by the test.
        switch (fault) {
        case Fault::Swallow: m_outcome = "swallowed"; return;
        case Fault::DropBeforeAnswer:
            m_outcome = "link dropped";
            c.closeNow = true;
            return;
        case Fault::Refuse: return refuse(m_faultText);
        case Fault::None: break;
        }
    }
    if (!c.loggedIn || code != c.session)
        return refuse("You are not logged in to this server.");
    CDataSet request;
    // Parsed before the rights are checked, because the password exception depends on what the
    // request holds. An unreadable request from a low level is therefore refused for the level,
    // not for being unreadable.
    const bool parsed = request.ParseMessage(message, size_t(length));
    // Below change rights an administrator may still change his own password.
    if (c.level < 3 && !(parsed && IsOwnPasswordChange(request, c.admin)))
        return refuse("Your administrator level does not allow changes.");
    if (!parsed)
        return refuse("The request could not be read.");
    SimChange change;
    std::string error;
    // Event records are the event log's; a request holding them holds nothing else.
    if (request.GetTable(tables::TraceLog::kId)) {
        // Both stores fill change in the same way, so the push below serves either. Only changes
        // to the database go to LogChange.
        if (!m_events.Apply(request, request.GetAction(), change, error))
            return refuse(error);
    } else if (!m_db.Apply(request, request.GetAction(), change, error)) {
        return refuse(error);
    } else {
        LogChange(c.admin, c.peer, c.session, change);
    }
    // Every console, the requester included, gets the change before the requester
    // gets the acceptance: its command sees its own change merged when it returns.
    PushChange(change);
    // A node made for a waiting login request grants it, and the consoles hear of it as
    // of any change of the kernel's own.
    SimChange granted;
    // change is the input, the rows just applied; granted receives what the kernel altered by
    // itself as a result.
    if (m_db.GrantLoginRequests(change, granted))
        PushChange(granted);
    m_outcome = "accepted";
    // Echoes the request's ack number, by which the console can match the answer to its request.
    if (ack != 0)
        SendTo(c, BuildHeaderMessage(MSG_DB_ACK, c.session, 0, ack));
}

// Tells the logged-in consoles of one change in up to three messages: replaced rows as deletes,
// their replacements as adds, then the change's own tables under its own action.
void SimKernel::PushChange(const SimChange& change)
{
    const auto push = [this](const CDataSet& set, int16_t action) {
        CDataSet& tables = const_cast<CDataSet&>(set);
        // Built once for all consoles. If it cannot be built, nobody gets this part.
        const std::vector<uint8_t>* built = tables.BuildMessage(action, true, true);
        if (!built)
            return;
        for (auto& c : m_consoles)
            if (c->loggedIn)
                SendTo(*c, *built);
    };
    // A replaced list: the rows that went, then the rows that came.
    const auto hasRows = [](const CDataSet& set) {
        CDataSet& tables = const_cast<CDataSet&>(set);
        for (tables.MoveFirstTable(); !tables.IsEndOfTables(); tables.MoveNextTable())
            if (tables.GetCurrentTable()->GetRowCount() > 0)
                return true;
        return false;
    };
    if (hasRows(change.replacedRows))
        push(change.replacedRows, DB_DELETE);
    if (hasRows(change.replacingRows))
        push(change.replacingRows, DB_ADDNEW);
    // The own tables are also sent when there was nothing else to send, so an accepted change
    // produces a push even if it holds no rows.
    if (change.tables.GetTableCount() > 0 || (!hasRows(change.replacedRows) && !hasRows(change.replacingRows)))
        push(change.tables, change.action);
}

void SimKernel::SendTo(Console& c, const std::vector<uint8_t>& message)
{
    SendTo(c, message, nullptr, nullptr, 0);
}

// Queues one message made of a head and an optional shared body, which keep holds alive. The
// message is silently dropped if the link is closed, closing or too far behind, or if the total
// does not fit the 32-bit length.
void SimKernel::SendTo(Console& c, const std::vector<uint8_t>& head, std::shared_ptr<const void> keep,
                       const uint8_t* body, size_t bodySize)
{
    const size_t total = head.size() + bodySize;
    if (!c.socket->IsValid() || c.closeNow || c.closeAfterFlush || FallenBehind(c, total) || total > INT32_MAX)
        return;
    // Serves DropLinkMidNextMessage once. Head and body are joined so that the cut falls in the
    // middle of the whole: of 101 bytes, 50 go out. closeAfterFlush then keeps later messages from
    // following the fragment, and the loop closes the link when it has left.
    if (m_dropMidMessage) {
        m_dropMidMessage = false;
        std::vector<uint8_t> whole(head);
        if (bodySize)
            whole.insert(whole.end(), body, body + bodySize);
        c.socket->Send(whole.data(), int(whole.size() / 2));
        c.closeAfterFlush = true;
        Wake();
        return;
    }
    if (bodySize)
        c.socket->SendWithSharedBody(head.data(), int(head.size()), std::move(keep),
                                     reinterpret_cast<const char*>(body), int(bodySize));
    else
        c.socket->Send(head.data(), int(head.size()));
    // The send itself may have closed the socket. The loop then still runs CloseConsole for this
    // link, which reports the logout.
    if (!c.socket->IsValid())
        c.closeNow = true;
    else if (c.socket->GetSendQueueSize())
        Wake(); // the loop must poll for room to send the rest
}

// ---------------------------------------------------------------- churn

bool SimKernel::TouchNode(int32_t uniqueId, bool connect, std::string& number)
{
    using N = tables::NodeBase;
    // Makes the change as a request to the database, like a console's update, so that it takes the
    // same path and reaches the consoles. Returns false if no node has this id or the database
    // refuses.
    CBaseData* nodes = m_db.Tables().GetTable(N::kId);
    for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r) {
        const uint8_t* row = nodes->GetRow(r);
        if (simrow::GetInt(row, N::UniqueID) != uniqueId)
            continue;
        // A registration or an unregistration: the node's connect or disconnect time moves.
        std::vector<uint8_t> changed(row, row + N::kRowBytes);
        // The edit is made on a copy; the held row changes only when Apply accepts the request.
        simrow::PutInt(changed.data(), connect ? N::LastConnectTime : N::LastDisconnectTime, int64_t(time(nullptr)));
        number = simrow::GetText(row, N::Number);
        CDataSet request;
        CBaseData* t = request.AddTableSchema(*nodes);
        // The row's present key goes along unchanged, so the update finds the same row.
        t->AddRow(changed.data(), nodes->GetKeyRow(r));
        SimChange change;
        std::string error;
        if (!m_db.Apply(request, DB_UPDATE, change, error))
            return false;
        PushChange(change);
        // Seen in the journal, so that a test can tell the network churned while it waited.
        if (m_journal.IsOpen())
            m_journal.Write("churn NodeBase[Number=\"" + number + "\"] " + (connect ? "registered" : "unregistered"));
        return true;
    }
    return false;
}

// Moves one random endpoint a single step: unregistered ones register, ones in a call hang up, and
// idle registered ones either start a call or unregister.
void SimKernel::ChurnStepLocked()
{
    const std::vector<int32_t>& ids = m_db.EndpointIds();
    if (ids.empty())
        return;
    // An xorshift generator: the same starting value gives the same run of numbers. The value must
    // not be zero, since shifting and xoring zero yields zero for good.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    const int32_t id = ids[m_random % ids.size()];
    auto found = m_registered.find(id);
    NodeStatusValues status;
    if (found == m_registered.end()) {
        std::string number;
        // If the node is gone or the update is refused, the step ends without a trace and the
        // endpoint stays unregistered.
        if (!TouchNode(id, true, number))
            return;
        m_registered[id].number = number;
        LogNodeEvent(id, 1, "Endpoint registered", "registered");
        status.node = number;
        status.stateHigh = TEL_NODE_CONNECT_STATE;
        status.stateLow = TEL_ONHOOK_STATE;
        PushNodeStatusLocked(status);
        return;
    }
    Registration& reg = found->second;
    status.node = reg.number;
    status.callType = 1; // an endpoint call
    if (reg.call != 0) {
        EndCallLocked(reg.call); // on every party of the call
    } else if (m_random & 0x100) {
        // Bit 8 of the random number decides for an idle endpoint: 0x1A3 has it set and starts a
        // call, 0x0A3 does not and unregisters.
        reg.call = m_nextCall++;
        reg.callType = status.callType;
        LogNodeEvent(id, 1, "Call started", "started a call");
        status.stateHigh = TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL;
        status.stateLow = TEL_STATE_TALKING;
        status.callId = reg.call;
        // An outside number, dialled through the external line "9".
        status.text = reg.party = "9020" + reg.number;
        // The dialled number is also kept in reg.party, so that SendRegistrations can show the
        // same call to a console that logs in later. For node 1001 it is "90201001".
        PushNodeStatusLocked(status);
        NodeStatusValues bandwidth = status;
        // The copy keeps node, call id and call type; the state words are zeroed so that this
        // message reports the bandwidth alone.
        bandwidth.stateHigh = bandwidth.stateLow = 0;
        bandwidth.valueLow = TEL_SET_BW_EVENT;
        bandwidth.text = "384";
        PushNodeStatusLocked(bandwidth);
        CDataSet sets;
        // The record set is turned into a message once and shared by the logged-in consoles; an
        // empty message is not sent.
        if (AddConversationRecord(sets, reg.call, 1, 1, 384, "G.722", "H.264")) {
            std::vector<uint8_t> message = BuildStatusMessage(reg.number, sets);
            if (!message.empty())
                for (auto& c : m_consoles)
                    if (c->loggedIn)
                        SendTo(*c, message);
        }
    } else {
        std::string number;
        TouchNode(id, false, number);
        LogNodeEvent(id, 2, "Endpoint unregistered", "unregistered");
        // From here reg refers to an erased entry. The status pushed next has its own copy of the
        // node's number, taken above.
        m_registered.erase(found);
        status.stateHigh = TEL_NODE_DISCONNECT_STATE;
        PushNodeStatusLocked(status);
    }
}

// Expects m_lock to be held. The message is built once and sent to each logged-in console; the
// others get this state from SendRegistrations when they ask for the database.
void SimKernel::PushNodeStatusLocked(const NodeStatusValues& values)
{
    const std::vector<uint8_t> message = BuildNodeStatusMessage(values);
    for (auto& c : m_consoles)
        if (c->loggedIn)
            SendTo(*c, message);
}

// Replays the present state as the statuses a console would have received had it been logged in
// all along.
void SimKernel::SendRegistrations(Console& c)
{
    for (const auto& [id, reg] : m_registered) {
        NodeStatusValues status;
        status.node = reg.number;
        // Registration and a running call are put into one status: an idle node shows as connected
        // and on hook, one in a call as connected with a call being created.
        status.stateHigh = TEL_NODE_CONNECT_STATE | (reg.call ? TEL_CREATE_NEW_CALL : 0);
        status.stateLow = reg.call ? TEL_STATE_TALKING : TEL_ONHOOK_STATE;
        status.callId = reg.call;
        status.callType = reg.callType;
        if (reg.call && reg.callType == 0)
            status.valueLow = TEL_STATE_TALKING; // a LAN call's own state
        if (reg.call)
            status.text = reg.party;
        SendTo(c, BuildNodeStatusMessage(status));
        if (reg.call && reg.bandwidthKbps > 0) {
            // The call's bandwidth, as the consoles logged in at its start were told.
            NodeStatusValues bandwidth;
            bandwidth.node = reg.number;
            bandwidth.callType = reg.callType;
            bandwidth.callId = reg.call;
            bandwidth.valueLow = TEL_SET_BW_EVENT;
            bandwidth.text = std::to_string(reg.bandwidthKbps);
            SendTo(c, BuildNodeStatusMessage(bandwidth));
        }
    }
    // Disconnected proxies are sent as well; any whose state was set once has an entry here.
    for (const auto& [number, connected] : m_proxyLinks) {
        NodeStatusValues status;
        status.node = number;
        status.stateHigh = connected ? TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE : TEL_NODE_DISCONNECT_STATE;
        SendTo(c, BuildNodeStatusMessage(status));
    }
}

// Does one step on the caller's thread, whether or not timed churn runs. The wake makes the loop
// take a turn, which notifies waiting threads.
void SimKernel::ChurnStep()
{
    std::lock_guard<std::mutex> lock(m_lock);
    ChurnStepLocked();
    Wake();
}

// The first step comes one interval from now, and an interval of zero turns churn off. The wake is
// needed because the loop may be in a poll whose timeout was set without churn.
void SimKernel::StartChurn(std::chrono::milliseconds interval)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_churnInterval = interval;
    m_nextChurn = std::chrono::steady_clock::now() + interval;
    Wake();
}

void SimKernel::StopChurn()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Needs no wake: at worst the loop wakes at the old time, sees the zero interval and does
    // nothing.
    m_churnInterval = std::chrono::milliseconds(0);
}

void SimKernel::StartStatusChurn(double perSecond)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Zero, negative and not-a-number rates all fail the comparison and become 0, which turns the
    // pushes off.
    m_statusRate = perSecond > 0 ? perSecond : 0;
    // Start time and count are reset together, because the number due is worked out from the one
    // and compared with the other.
    m_statusStart = SimClock::now();
    m_statusPushed = 0;
    // The node list is made at the first start and then kept along with each node's phase, so a
    // restart at another rate carries on where the nodes were.
    if (m_statusNodes.empty()) {
        using N = tables::NodeBase;
        const std::vector<int32_t>& ids = m_db.EndpointIds();
        // As a set, it takes one lookup per node row instead of a search through the id list for
        // each.
        const std::unordered_set<int32_t> endpoints(ids.begin(), ids.end());
        const CBaseData* nodes = m_db.Tables().GetTable(N::kId);
        for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r)
            if (endpoints.count(int32_t(simrow::GetInt(nodes->GetRow(r), N::UniqueID))))
                m_statusNodes.push_back(simrow::GetText(nodes->GetRow(r), N::Number));
        m_statusPhase.assign(m_statusNodes.size(), 0);
    }
    Wake();
}

uint64_t SimKernel::StatusPushCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_statusPushed;
}

// Pushes as many statuses as the elapsed time calls for, whatever the loop's turns were like. At
// 100 per second and 0.25 s, 25 are due; with 20 already pushed, 5 go out now.
void SimKernel::StatusChurnLocked(SimClock::time_point now, SimClock::time_point& next)
{
    if (m_statusRate <= 0 || m_statusNodes.empty())
        return;
    const double elapsed = std::chrono::duration<double>(now - m_statusStart).count();
    const uint64_t due = uint64_t(elapsed * m_statusRate);
    // A burst is bounded so the link's own work is never starved.
    for (int burst = 0; m_statusPushed < due && burst < 2000; ++burst) {
        // Takes the nodes in turn: with three of them the pushes go to 0, 1, 2, 0 and so on.
        const size_t i = size_t(m_statusPushed % m_statusNodes.size());
        // Derived from the node's position, so that a call's start, bandwidth and end carry the
        // same id; node 4 uses 100004.
        const int32_t call = int32_t(100000 + i);
        NodeStatusValues v;
        v.node = m_statusNodes[i];
        // The phases are 0 registered, 1 call started, 2 bandwidth set, and 3 call ended.
        switch (m_statusPhase[i]) {
        case 0:
            v.stateHigh = TEL_NODE_CONNECT_STATE;
            v.stateLow = TEL_ONHOOK_STATE;
            break;
        case 1:
            v.stateHigh = TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL;
            v.valueLow = TEL_STATE_TALKING;
            v.callId = call;
            v.text = "2001";
            break;
        case 2:
            v.valueLow = TEL_SET_BW_EVENT;
            v.callId = call;
            v.text = "384";
            break;
        default:
            v.stateHigh = TEL_NODE_CONNECT_STATE | TEL_DESTROY_CALL;
            v.callId = call;
            break;
        }
        // After 3 comes 1 and not 0, so a node registers once and then repeats its call: 0, 1, 2,
        // 3, 1, 2, 3.
        m_statusPhase[i] = uint8_t(m_statusPhase[i] == 3 ? 1 : m_statusPhase[i] + 1);
        PushNodeStatusLocked(v);
        ++m_statusPushed;
    }
    // The moment the next push falls due: after 25 at 100 per second that is 26 / 100 = 0.26 s
    // from the start. If the burst limit left some behind, this moment is already past and the
    // loop comes back without waiting.
    const auto at = m_statusStart + std::chrono::duration_cast<SimClock::duration>(
                                        std::chrono::duration<double>(double(m_statusPushed + 1) / m_statusRate));
    next = std::min(next, at);
}

// ---------------------------------------------------------------- test API

void SimKernel::SetAcceptedRPXVersion(int32_t version)
{
    // Compared at the next login; consoles already logged in stay.
    std::lock_guard<std::mutex> lock(m_lock);
    m_acceptedRpx = version;
}

void SimKernel::SetLatestAppVersion(int32_t version)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_latestAppVersion = version;
}

void SimKernel::SetAdmin(const std::string& name, const std::string& plainPassword, int level)
{
    // Edits the database without pushing anything. A console keeps the level it logged in with, so
    // a new level counts for its change rights from the next login on.
    std::lock_guard<std::mutex> lock(m_lock);
    m_db.SetAdmin(name, plainPassword, level);
}

// Returns 0 for a name the database does not have.
int32_t SimKernel::SessionIdOf(const std::string& admin) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    SimAdmin found;
    return m_db.FindAdmin(admin, found) ? found.uniqueId : 0;
}

// after is the number of acknowledged requests to let through first; 0 hits the next one. There is
// one slot for a fault, so a later call replaces one that has not struck yet.
void SimKernel::FailNextRequest(const std::string& text, int after)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_fault = Fault::Refuse;
    m_faultText = text;
    m_faultAfter = after;
}

void SimKernel::SwallowNextRequest()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_fault = Fault::Swallow;
    // Clears a count left by an earlier FailNextRequest, which would otherwise delay this fault.
    m_faultAfter = 0;
}

void SimKernel::DropLinkOnNextRequest()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_fault = Fault::DropBeforeAnswer;
    m_faultAfter = 0;
}

void SimKernel::DropLinkMidNextMessage()
{
    // Hits the next message to any console, be it an answer, a push or a database load.
    std::lock_guard<std::mutex> lock(m_lock);
    m_dropMidMessage = true;
}

void SimKernel::SetLoadLimit(uint64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_db.SetLoadLimit(bytes);
}

// Only raises a flag; the loop closes the links in its next turn, so they may still be listed when
// this returns.
void SimKernel::DisconnectAll()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_disconnectAll = true;
    Wake();
}

// Applies a change as the kernel's own, with no login or rights check, and pushes it. error may be
// null. It takes m_lock, so it must not be called from inside WithDatabase.
bool SimKernel::ApplyChange(const CDataSet& tables, int16_t action, std::string* error)
{
    std::lock_guard<std::mutex> lock(m_lock);
    SimChange change;
    std::string reason;
    if (!m_db.Apply(tables, action, change, reason)) {
        if (error)
            *error = reason;
        return false;
    }
    PushChange(change);
    Wake();
    return true;
}

void SimKernel::PushToConsoles(const std::vector<uint8_t>& message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& c : m_consoles)
        if (c->loggedIn)
            SendTo(*c, message);
    Wake();
}

void SimKernel::PushNodeStatus(const NodeStatusValues& values)
{
    std::lock_guard<std::mutex> lock(m_lock);
    PushNodeStatusLocked(values);
    Wake();
}

// Works in three separately locked steps: copy the relay's row, apply the edited copy, then record
// and push the link state. ApplyChange takes the lock itself, so it cannot run inside the
// WithDatabase callback.
bool SimKernel::SetProxyState(const std::string& number, bool connected, bool partnerConnected)
{
    using G = tables::GKRelay;
    CDataSet change;
    WithDatabase([&](CSimDatabase& db) {
        CBaseData* relays = db.Tables().GetTable(G::kId);
        for (uint32_t r = 0; relays && r < relays->GetRowCount(); ++r)
            if (simrow::GetText(relays->GetRow(r), G::Number) == number) {
                std::vector<uint8_t> row(relays->GetRow(r), relays->GetRow(r) + relays->GetRowLength());
                simrow::PutInt(row.data(), G::PartnerProxyConnectionStatus, partnerConnected ? 1 : 0);
                change.AddTableSchema(*relays)->AddRow(row.data(), relays->GetKeyRow(r));
            }
    });
    // A number that no relay has leaves change without the table; the call then fails with nothing
    // pushed or remembered.
    if (!change.GetTable(G::kId) || !ApplyChange(change, DB_UPDATE))
        return false;
    NodeStatusValues status;
    status.node = number;
    status.stateHigh = connected ? TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE : TEL_NODE_DISCONNECT_STATE;
    std::lock_guard<std::mutex> lock(m_lock);
    // Remembered for consoles that log in later; SendRegistrations replays it.
    m_proxyLinks[number] = connected;
    PushNodeStatusLocked(status);
    Wake();
    return true;
}

// False means that no message could be built. True does not say that any console was logged in to
// get it.
bool SimKernel::PushStatusMessage(const std::string& node, CDataSet& recordSets)
{
    const std::vector<uint8_t> message = BuildStatusMessage(node, recordSets);
    if (message.empty())
        return false;
    PushToConsoles(message);
    return true;
}

// Returns copies, so the caller can read them without the lock while the loop goes on; 0 asks for
// all kinds.
std::vector<SimRecord> SimKernel::Received(uint8_t msgId) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<SimRecord> out;
    for (const SimRecord& r : m_kept)
        if (msgId == 0 || r.msgId == msgId)
            out.push_back(r);
    return out;
}

// Counts each message with a readable header, logged in or not, so it can exceed what Received
// returns, which holds only messages that were kept.
size_t SimKernel::ReceivedCount(uint8_t msgId) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (msgId != 0)
        return m_counts[msgId];
    size_t n = 0;
    for (size_t count : m_counts)
        n += count;
    return n;
}

bool SimKernel::WaitForReceived(uint8_t msgId, size_t count, std::chrono::milliseconds timeout) const
{
    // Compares with the running total, so to await one more message, pass the present count plus
    // one.
    return WaitUntil([&] { return ReceivedCount(msgId) >= count; }, timeout);
}

std::vector<SimConsoleInfo> SimKernel::Consoles() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<SimConsoleInfo> out;
    // Links that are closed or marked for closing may still be in the list until the loop's next
    // turn, so they are left out here.
    for (const auto& c : m_consoles)
        if (c->socket->IsValid() && !c->closeNow)
            out.push_back({c->id, c->peer, c->loggedIn, c->admin, c->session});
    return out;
}

size_t SimKernel::LoggedInCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    size_t n = 0;
    for (const auto& c : m_consoles)
        n += c->loggedIn ? 1 : 0;
    return n;
}

bool SimKernel::WaitForLoggedIn(size_t count, std::chrono::milliseconds timeout) const
{
    return WaitUntil([&] { return LoggedInCount() >= count; }, timeout);
}

// Tests the condition first, so even a zero timeout checks it once. It must be called without
// m_lock, since the conditions used here take the lock.
bool SimKernel::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        // The condition takes the lock itself: wait for the loop's next turn without it held.
        std::unique_lock<std::mutex> lock(m_lock);
        // A notification between the test above and this wait would be missed. Waiting 20 ms at
        // most bounds the delay that causes, and the remaining time bounds it near the deadline.
        m_changed.wait_for(
            lock, std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(20)));
    }
}

std::vector<uint8_t> SimKernel::CurrentLoadMessage()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_db.LoadMessage();
}

// Runs the callback under m_lock, so it must not call methods of this class that take the lock.
// Nothing is pushed: consoles already loaded do not hear of the edits.
void SimKernel::WithDatabase(const std::function<void(CSimDatabase&)>& use)
{
    std::lock_guard<std::mutex> lock(m_lock);
    use(m_db);
    // The use may have edited the tables in place: the next login must see its edits.
    m_db.MarkChanged();
}

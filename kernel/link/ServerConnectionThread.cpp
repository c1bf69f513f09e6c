// The receive thread of a connection: connect and retry, wait with the keep-alive
// interval as time-out, read whole messages, and notice a lost link.
//
// The socket is non-blocking, and the thread waits in poll on the socket and on a
// wake-up descriptor that Stop signals, so neither a pending connect, nor the pause
// between retries, nor a message that stops halfway keeps Stop waiting. The wait ends
// early for an awaited answer's deadline (AwaitAnswer), which ends the link when it
// passes without the answer.
#include "kernel/link/ServerConnection.h"

#include "infra/MsgHeader.h"
#include "infra/Trace.h"
#include "kernel/link/ServerConnectionPrivate.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

void CServerConnection::CloseSocketLocked()
{
    CKQSocket* socket = m_socket;
    if (!socket)
        return;
    m_socket = nullptr;
    // The manager closes the handle, takes it out of its lists and frees the object,
    // which only it owns; the object's destruction removes its firewall rule.
    if (m_mgr)
        m_mgr->RemoveSocket(socket);
    else
        delete socket;
}

namespace {

// A send that breaks the link reports it here instead of closing the socket, which the
// receive thread may be reading: the link is shut down, and the receive thread (the
// only one that closes the socket) finds it lost.
bool ShutDownOnClose(uint32_t, uintptr_t handle, intptr_t eventAndError)
{
    if ((eventAndError & 0xFFFF) == FD_CLOSE)
        ::shutdown(int(handle), SHUT_RDWR);
    return true;
}

} // namespace

bool CServerConnection::RecreateSocketLocked()
{
    CloseSocketLocked();
    CKQSocket* socket = m_mgr ? m_mgr->AllocNewSocket(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, nullptr, false)
                              : new (std::nothrow) CKQSocket(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, false);
    if (!socket)
        return false;
    m_socket = socket;
    if (!m_mgr)
        socket->SetDbgId(DBG_NETWORK);
    socket->SetNotifyWindow(ShutDownOnClose, 0);
    if (socket->Create(0, 0, SOCK_STREAM, true) == INVALID_SOCKET) {
        CloseSocketLocked();
        return false;
    }
    unsigned long on = 1;
    if (!socket->IOCtl(FIONBIO, &on)) {
        CloseSocketLocked();
        return false;
    }
    socket->SetNonBlocking();
    return true;
}

void CServerConnection::DrainWake()
{
    uint64_t count;
    while (::read(m_wakeFd, &count, sizeof count) > 0) {
    }
}

bool CServerConnection::SleepOrStop(int ms)
{
    if (m_stop)
        return true;
    pollfd p{m_wakeFd, POLLIN, 0};
    int rc;
    do
        rc = ::poll(&p, 1, ms);
    while (rc < 0 && errno == EINTR && !m_stop);
    if (rc > 0)
        DrainWake();
    return m_stop;
}

// Waits for a non-blocking connect to finish: 0 or the Winsock code of its failure;
// -1 when the thread is told to stop.
int CServerConnection::AwaitConnect(int fd)
{
    for (;;) {
        pollfd p[2] = {{fd, POLLOUT, 0}, {m_wakeFd, POLLIN, 0}};
        const int rc = ::poll(p, 2, -1);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            return WsaGetLastError();
        if (p[1].revents) {
            DrainWake();
            if (m_stop)
                return -1;
        }
        if (p[0].revents) {
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                return WsaGetLastError();
            return error == 0 ? 0 : WsaErrorFromErrno(error);
        }
    }
}

bool CServerConnection::ConnectPhase()
{
    while (!m_stop) {
        int fd;
        {
            std::lock_guard<std::mutex> lock(m_sendLock);
            fd = m_socket && m_socket->IsValid() ? m_socket->GetSocket() : -1;
            if (fd < 0 && RecreateSocketLocked())
                fd = m_socket->GetSocket();
        }
        int error = WSAENOTSOCK;
        if (fd >= 0) {
            m_socket->Connect(m_address.c_str(), m_port);
            error = m_socket->GetLastError(); // 0, would-block (in progress) or the failure
            if (error == WSAEWOULDBLOCK)
                error = AwaitConnect(fd);
            if (error == 0)
                return true;
            if (error == -1)
                return false;
            dbg_Message(DBG_NETWORK, 5, "CServerConnection: connect to %s port %u failed %d\n", m_address.c_str(),
                        unsigned(m_port), error);
            // The state of a socket after a failed connect is unspecified here (unlike
            // Winsock): every retry gets a fresh one.
            std::lock_guard<std::mutex> lock(m_sendLock);
            CloseSocketLocked();
        }
        if (SleepOrStop(m_connectRetryMs.load()))
            return false;
    }
    return false;
}

// ---- the awaited answer ------------------------------------------------------------

namespace {

// An ack time-out of 0 (a document may hold one) would drop every link at its login.
constexpr int kLeastAnswerWaitMs = 1000;

// How long pushes gather between two reads of a link no one awaits an answer on: the UI's
// frame (50 ms). A batch then finds the UI thread's last wake-up a frame old and is handed
// over at once, in one wake-up, with nothing held back to the frame's end: a pushed change
// still shows within about a frame of its coming (shorter rests gave 20 ms here plus up to
// a frame's wait there), and this thread wakes 20 times a second instead of 50.
constexpr std::chrono::milliseconds kPushBatch{50};

std::chrono::steady_clock::time_point AnswerDue(int64_t waitMs)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<int64_t>(waitMs, kLeastAnswerWaitMs));
}

} // namespace

void CServerConnection::WakeReceiveThread()
{
    const uint64_t one = 1;
    if (m_wakeFd >= 0 && ::write(m_wakeFd, &one, sizeof one) < 0)
        dbg_Message(DBG_NETWORK, 1, "CServerConnection: wake-up failed %d\n", errno);
}

void CServerConnection::AwaitAnswer(AnswerTest answers, int ackTimeouts)
{
    {
        std::lock_guard<std::mutex> lock(m_watchLock);
        // A link that went down meanwhile reconnects and asks again by itself.
        if (!m_connected)
            return;
        m_answerTest = std::move(answers);
        m_answerDeadline = AnswerDue(int64_t(m_ackTimeoutMs.load()) * std::max(ackTimeouts, 1));
    }
    // The thread may be waiting for a keep-alive interval: it looks at the new deadline.
    WakeReceiveThread();
}

void CServerConnection::CancelAwaitAnswer()
{
    std::lock_guard<std::mutex> lock(m_watchLock);
    m_answerTest = nullptr;
}

std::chrono::steady_clock::time_point CServerConnection::AnswerDeadline()
{
    std::lock_guard<std::mutex> lock(m_watchLock);
    return m_answerTest ? m_answerDeadline : std::chrono::steady_clock::time_point::max();
}

bool CServerConnection::CheckAnswer(const CReceivedMsg& message)
{
    std::lock_guard<std::mutex> lock(m_watchLock);
    if (!m_answerTest || !m_answerTest(message))
        return false;
    m_answerTest = nullptr;
    return true;
}

bool CServerConnection::TakesReply(const CReceivedMsg& message)
{
    std::lock_guard<std::mutex> lock(m_replyLock);
    return IsAwaitedReply(message);
}

void CServerConnection::AnswerStillComing()
{
    std::lock_guard<std::mutex> lock(m_watchLock);
    if (m_answerTest)
        m_answerDeadline = std::max(m_answerDeadline, AnswerDue(m_ackTimeoutMs.load()));
}

namespace {

// The slowest a message may come on average once it has begun, after a first ack
// time-out for the pauses of a real link: a peer that sends a byte now and then would
// otherwise hold the link (and a login) for ever, however long its header says the
// message is. A load of tens of megabytes still comes whole over a line this slow.
constexpr int64_t kSlowestBytesPerSecond = 64 * 1024;

std::chrono::steady_clock::time_point MessageDue(std::chrono::steady_clock::time_point firstByte, int ackMs,
                                                 size_t received)
{
    const int64_t ms = std::max<int64_t>(ackMs, kLeastAnswerWaitMs) +
                       int64_t(std::min<size_t>(received, INT32_MAX)) * 1000 / kSlowestBytesPerSecond;
    return firstByte + std::chrono::milliseconds(ms);
}

} // namespace

// ---- the wait ------------------------------------------------------------------------

// Connected: waits, receives and keeps the link alive. Returns when the link is lost, an
// awaited answer did not come in time, or the thread is told to stop.
bool CServerConnection::WaitPhase()
{
    using std::chrono::steady_clock;
    const int fd = m_socket->GetSocket();
    // A keep-alive goes out after an interval in which nothing woke the thread.
    steady_clock::time_point idleSince = steady_clock::now();
    // When the message being received began (max() while none is): it has to be whole
    // by its due time, however its bytes trickle in.
    steady_clock::time_point messageSince = steady_clock::time_point::max();
    steady_clock::time_point messageDue = steady_clock::time_point::max();
    while (!m_stop) {
        const steady_clock::time_point now = steady_clock::now();
        const steady_clock::time_point keepAliveAt = idleSince + std::chrono::milliseconds(m_keepAliveMs.load());
        const steady_clock::time_point answerBy = std::min(AnswerDeadline(), messageDue);
        if (now >= answerBy) {
            dbg_Message(DBG_NETWORK, 2, "CServerConnection: %s did not %s in time; the link is dropped\n",
                        m_address.c_str(), now >= messageDue ? "send its message whole" : "answer");
            m_answerTimedOut = true;
            return false;
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::min(keepAliveAt, answerBy) - now);
        pollfd p[2] = {{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int rc = ::poll(p, 2, int(std::clamp<int64_t>(wait.count(), 0, INT32_MAX)));
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            dbg_Message(DBG_NETWORK, 1, "CServerConnection: poll failed %d\n", WsaGetLastError());
            return false;
        }
        if (rc == 0) {
            if (steady_clock::now() >= keepAliveAt) {
                if (m_sendKeepAlive)
                    SendKeepAlive();
                idleSince = steady_clock::now();
            }
            continue;
        }
        idleSince = steady_clock::now();
        if (p[1].revents) {
            DrainWake();
            continue;
        }
        if (!p[0].revents)
            continue;
        // Reads all that has come; Receive hands over only whole messages.
        bool answered = false;
        while (!m_stop) {
            int32_t length = 0;
            char* bytes = m_socket->Receive(&length);
            if (bytes) {
                messageSince = messageDue = steady_clock::time_point::max();
                if (ServerMsgPtr message = CReceivedMsg::Adopt(bytes, length)) {
                    answered = CheckAnswer(*message) || TakesReply(*message) || answered;
                    if (const std::shared_ptr<LinkSteps> steps = Steps())
                        steps->Received(*this, *message);
                    OnMessage(message);
                }
                continue;
            }
            if (length == -1)
                return false;
            break;
        }
        if (m_socket->IsReceivingMessage()) {
            // Its first bytes came in this read (a message handled before them may have
            // taken a while); each byte that comes moves its due time on a little.
            if (messageSince == steady_clock::time_point::max())
                messageSince = steady_clock::now();
            messageDue = MessageDue(messageSince, m_ackTimeoutMs.load(), m_socket->GetReceiveBufferBytes());
            AnswerStillComing();
            continue;
        }
        // Pushes (a server's node states come by the hundred a second) are read in batches:
        // with no answer awaited and no message under way, the thread rests until a batch's
        // time has passed since this read began. A request (SendAndWait, AwaitAnswer) or
        // Stop wakes it at once. Not after an answer: what it started comes next (a login
        // is followed by the load, an edit by the rows it changed) and is read as it comes.
        if (!answered && AnswerDeadline() == steady_clock::time_point::max()) {
            const auto rest =
                std::chrono::ceil<std::chrono::milliseconds>(idleSince + kPushBatch - steady_clock::now()).count();
            if (rest > 0 && SleepOrStop(int(rest)))
                break;
        }
    }
    return false;
}

void CServerConnection::LinkLost()
{
    if (!m_stop) {
        std::lock_guard<std::mutex> lock(m_sendLock);
        if (!RecreateSocketLocked())
            CloseSocketLocked(); // the connect phase tries again
    }
    {
        // What was awaited on the lost link will not come; a watch set from now on finds
        // the link down and is not taken.
        std::lock_guard<std::mutex> lock(m_watchLock);
        m_connected = false;
        m_answerTest = nullptr;
    }
    m_disconnected = true;
    {
        // A waiting request fails at once; a reply that still comes is not its reply.
        std::lock_guard<std::mutex> lock(m_replyLock);
        m_awaited = 0;
        m_replyReady = true;
        m_replyEvent.notify_all();
    }
    OnDisconnected();
}

void CServerConnection::ReceiveThread()
{
    std::chrono::steady_clock::time_point lostAt{};
    bool wasConnected = false;
    while (!m_stop) {
        // A server that drops every link at once would otherwise get a new connect (and
        // login) at once, thousands a second; and a server shutting down may still take a
        // connect made the moment it dropped the link, only to drop that one too: a
        // connect follows a drop by at least the retry interval, as it follows a failure.
        if (wasConnected) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                lostAt + std::chrono::milliseconds(m_connectRetryMs.load()) - std::chrono::steady_clock::now());
            if (wait.count() > 0 && SleepOrStop(int(wait.count())))
                break;
        }
        if (!ConnectPhase())
            break;
        wasConnected = true;
        dbg_Message(DBG_NETWORK, 4, "CServerConnection: connected to %s port %u\n", m_address.c_str(),
                    unsigned(m_port));
        m_connected = true;
        m_disconnected = false;
        const std::shared_ptr<LinkSteps> steps = Steps();
        OnConnected(steps ? steps->Connected(*this) : nullptr);
        {
            std::lock_guard<std::mutex> lock(m_connectedLock);
            m_connectReported = true;
            m_connectedEvent.notify_all();
        }
        WaitPhase();
        if (!m_stop)
            dbg_Message(DBG_NETWORK, 3, "CServerConnection: link to %s lost\n", m_address.c_str());
        lostAt = std::chrono::steady_clock::now();
        LinkLost();
    }
    // Only this thread closes the socket; Stop joins it afterwards.
    std::lock_guard<std::mutex> lock(m_sendLock);
    CloseSocketLocked();
}

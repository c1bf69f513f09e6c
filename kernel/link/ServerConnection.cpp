// CServerConnection: start, stop, sending, the awaited request and the way to the UI
// thread. The receive thread is in ServerConnectionThread.cpp.
#include "kernel/link/ServerConnection.h"

#include "infra/MsgHeader.h"
#include "infra/Trace.h"
#include "kernel/link/ServerConnectionPrivate.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

CServerConnection::CServerConnection(std::string address, CKQSockMgr* manager)
    : m_address(std::move(address)), m_mgr(manager)
{
}

CServerConnection::~CServerConnection()
{
    Stop(0);
}

void CServerConnection::SetKeepAliveInterval(uint16_t seconds)
{
    m_keepAliveInterval = seconds;
    m_keepAliveMs = int(seconds) * 1000;
}

void CServerConnection::SetAckTimeout(uint16_t seconds)
{
    m_ackTimeout = seconds;
    m_ackTimeoutMs = int(seconds) * 1000;
}

void CServerConnection::CopySettings(const CServerConnection& other)
{
    m_address = other.m_address;
    m_sendKeepAlive = other.m_sendKeepAlive.load();
    SetKeepAliveInterval(other.m_keepAliveInterval);
    SetAckTimeout(other.m_ackTimeout);
    m_port = other.m_port;
}

void CServerConnection::SetTimings(const ConnectionTimings& timings)
{
    m_connectRetryMs = timings.connectRetryMs;
    m_keepAliveMs = timings.keepAliveMs;
    m_ackTimeoutMs = timings.ackTimeoutMs;
}

ConnectionTimings CServerConnection::GetTimings() const
{
    return {m_connectRetryMs.load(), m_keepAliveMs.load(), m_ackTimeoutMs.load()};
}

uint8_t CServerConnection::GetAwaitedNumber() const
{
    std::lock_guard<std::mutex> lock(m_replyLock);
    return m_awaited;
}

// ---- start and stop --------------------------------------------------------------

bool CServerConnection::Start(const char* address, CKQSockMgr* manager, UiExecutor* executor)
{
    if (m_thread.joinable())
        Stop(0);
    if (address)
        m_address = address;
    if (manager)
        m_mgr = manager;
    if (executor)
        m_executor = executor;
    if (!m_executor) {
        dbg_Message(DBG_NETWORK, 1, "CServerConnection::Start %s: no way to the UI thread\n", m_address.c_str());
        return false;
    }
    auto box = std::make_shared<Mailbox>();
    box->owner = this;
    box->executor = m_executor;
    {
        std::lock_guard<std::mutex> lock(m_listLock);
        m_mailbox = box;
    }
    bool created;
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        created = RecreateSocketLocked();
    }
    m_wakeFd = created ? eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1;
    if (!created || m_wakeFd < 0) {
        dbg_Message(DBG_NETWORK, 1, "CServerConnection::Start %s: can not create the socket\n", m_address.c_str());
        Stop(0);
        return false;
    }
    m_stop = false;
    m_disconnected = true;
    m_thread = std::thread(&CServerConnection::ReceiveThread, this);
    return true;
}

void CServerConnection::DetachMailbox()
{
    std::shared_ptr<Mailbox> box;
    {
        std::lock_guard<std::mutex> lock(m_listLock);
        box = std::move(m_mailbox);
    }
    if (!box)
        return;
    std::deque<ServerMsgPtr> dropped;
    {
        std::lock_guard<std::mutex> lock(box->lock);
        box->owner = nullptr;
        dropped.swap(box->queue);
    }
    // Freed outside the lock; a receiver may still hold its own reference.
    dropped.clear();
}

void CServerConnection::Stop(int lingerSeconds)
{
    {
        std::lock_guard<std::mutex> lock(m_replyLock);
        m_awaited = 0;
        m_reply.reset();
    }
    // First the way to the UI thread: whatever is still on it is not delivered.
    DetachMailbox();

    if (m_thread.joinable()) {
        m_stop = true;
        {
            // Closing a socket does not wake a thread blocked on it here: shut it down
            // and let the receive thread close it.
            std::lock_guard<std::mutex> lock(m_sendLock);
            if (m_socket && m_socket->IsValid()) {
                // On the handle: the socket object belongs to the receive thread.
                const linger lin{1, lingerSeconds};
                ::setsockopt(m_socket->GetSocket(), SOL_SOCKET, SO_LINGER, &lin, sizeof lin);
                ::shutdown(m_socket->GetSocket(), SHUT_RDWR);
            }
        }
        WakeReceiveThread();
        m_thread.join();
    }
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
    {
        // The thread has ended (or never ran): nobody else uses the socket now.
        std::lock_guard<std::mutex> lock(m_sendLock);
        CloseSocketLocked();
    }
    m_connected = false;
    m_disconnected = false;
    CancelAwaitAnswer();
    m_answerTimedOut = false;
    {
        std::lock_guard<std::mutex> lock(m_connectedLock);
        m_connectReported = false;
    }
    {
        std::lock_guard<std::mutex> lock(m_replyLock);
        m_awaited = 0;
        m_reply.reset();
        m_replyReady = false;
    }
}

bool CServerConnection::ConnectAndWait(uint16_t timeoutSeconds, const char* address, CKQSockMgr* manager,
                                       UiExecutor* executor)
{
    if (!Start(address, manager, executor))
        return false;
    bool reported;
    {
        std::unique_lock<std::mutex> lock(m_connectedLock);
        reported = m_connectedEvent.wait_for(lock, std::chrono::seconds(timeoutSeconds),
                                             [this] { return m_connectReported; });
    }
    if (reported && m_connected) {
        DispatchPending();
        return true;
    }
    Stop(0);
    return false;
}

// ---- sending ---------------------------------------------------------------------

namespace {

// The Length of a message to send: what its header says, if the buffer holds it.
int32_t SendLength(const uint8_t* message, size_t size)
{
    MSG_HEADER h;
    if (!message || !DecodeMsgHeader(message, size, h) || h.Length < MSG_HEADER_SIZE || size_t(h.Length) > size)
        return -1;
    return h.Length;
}

} // namespace

int CServerConnection::FlushSendQueueLocked()
{
    const int fd = m_socket->GetSocket();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_ackTimeoutMs.load());
    while (m_socket->IsValid() && m_socket->GetSendQueueSize() > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLOUT, 0};
        int rc = 0;
        if (left.count() > 0) {
            do
                rc = ::poll(&p, 1, int(left.count()));
            while (rc < 0 && errno == EINTR);
        }
        // A peer that takes nothing for the acknowledge time-out has a broken link.
        if (rc <= 0)
            return WSAETIMEDOUT;
        if (m_socket->Send(nullptr, 0) < 0 && m_socket->GetLastError() != WSAEWOULDBLOCK)
            return m_socket->GetLastError();
    }
    return m_socket->IsValid() ? 0 : WSAENOTSOCK;
}

int CServerConnection::SendRaw(const uint8_t* message, size_t size)
{
    if (!m_connected)
        return -1;
    const int32_t length = SendLength(message, size);
    if (length < 0) {
        dbg_Message(DBG_NETWORK, 1, "CServerConnection::SendRaw: message of %zu bytes has no valid Length\n", size);
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_sendLock);
    if (!m_socket || !m_socket->IsValid())
        return -1;
    const int fd = m_socket->GetSocket();
    // The socket queues the message and sends what the network takes now (its send
    // switch and its traces included); the rest goes out here as room comes.
    int error = 0;
    if (m_socket->Send(message, length) < 0 && m_socket->GetLastError() != WSAEWOULDBLOCK)
        error = m_socket->GetLastError();
    else if (m_mgr && !m_mgr->GetSendEnabled())
        return 0;
    if (error == 0)
        error = FlushSendQueueLocked();
    if (error != 0) {
        dbg_Message(DBG_NETWORK, 1, "CServerConnection::SendRaw: error %d on socket %d\n", error, fd);
        // What the socket still queues would go out ahead of the next message, and part
        // of this one may have gone: the stream can not be trusted any more.
        ::shutdown(fd, SHUT_RDWR);
        return -1;
    }
    return length;
}

int CServerConnection::Send(uint8_t* message, size_t size)
{
    if (SendLength(message, size) < 0)
        return -1;
    message[MSG_HEADER_SIZE - 1] = 0; // AckNumber: no reply awaited
    return SendRaw(message, size);
}

int CServerConnection::Send(std::vector<uint8_t>& message)
{
    return Send(message.data(), message.size());
}

void CServerConnection::SendKeepAlive()
{
    MSG_HEADER h;
    h.msg_id = MSG_KEEPALIVE;
    h.code = -1;
    h.Length = MSG_HEADER_SIZE;
    const auto bytes = EncodeMsgHeader(h);
    SendRaw(bytes.data(), bytes.size());
}

int CServerConnection::SendAndWait(std::vector<uint8_t>& message, ServerMsgPtr* reply, uint16_t timeoutSeconds)
{
    return SendAndWait(message.data(), message.size(), reply, timeoutSeconds);
}

int CServerConnection::SendAndWait(uint8_t* message, size_t size, ServerMsgPtr* reply, uint16_t timeoutSeconds)
{
    if (reply)
        reply->reset();
    if (SendLength(message, size) < 0)
        return -1;
    uint8_t number;
    {
        // Each request starts with an empty slot: a reply that came after an earlier
        // request gave up must never answer this one.
        std::lock_guard<std::mutex> lock(m_replyLock);
        m_awaited = m_awaited == 255 ? 1 : uint8_t(m_awaited + 1);
        number = m_awaited;
        m_reply.reset();
        m_replyReady = false;
    }
    message[MSG_HEADER_SIZE - 1] = number;
    const int sent = SendRaw(message, size);
    // The receive thread may be resting between batches of pushes: the reply is read as it comes.
    WakeReceiveThread();
    if (sent < 0 && !m_connected) {
        // No link: no reply can come, so there is nothing to wait for.
        dbg_Message(DBG_NETWORK, 3, "CServerConnection::SendAndWait: request %u not sent, no link\n", number);
        return -1;
    }
    const int waitMs = timeoutSeconds == kUseAckTimeout ? m_ackTimeoutMs.load() : int(timeoutSeconds) * 1000;
    ServerMsgPtr got;
    {
        std::unique_lock<std::mutex> lock(m_replyLock);
        m_replyEvent.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_replyReady; });
        // Only the reply to this request counts; a lost link leaves the slot empty.
        if (m_reply && m_reply->GetAckNumber() == number)
            got = std::move(m_reply);
        m_reply.reset();
        m_replyReady = false;
    }
    if (!got) {
        dbg_Message(DBG_NETWORK, 3, "CServerConnection::SendAndWait: no reply to request %u\n", number);
        return -1;
    }
    if (reply)
        *reply = std::move(got);
    return sent;
}

std::string CServerConnection::GetLocalAddress()
{
    if (m_mgr)
        return m_mgr->GetLocalIPAddress(false);
    std::lock_guard<std::mutex> lock(m_sendLock);
    std::string address;
    unsigned port = 0;
    if (m_socket && m_socket->IsValid())
        m_socket->GetSockName(address, port);
    return address;
}

// ---- the receive side's hooks ----------------------------------------------------

bool CServerConnection::IsAwaitedReply(const CReceivedMsg& message) const
{
    return message.GetAckNumber() != 0 && message.GetAckNumber() == m_awaited;
}

void CServerConnection::OnMessage(const ServerMsgPtr& message)
{
    {
        std::lock_guard<std::mutex> lock(m_replyLock);
        if (IsAwaitedReply(*message)) {
            m_reply = message;
            m_replyReady = true;
            m_replyEvent.notify_all();
            return;
        }
    }
    Dispatch(message);
}

void CServerConnection::SetLinkSteps(std::shared_ptr<LinkSteps> steps)
{
    std::lock_guard<std::mutex> lock(m_listLock);
    m_steps = std::move(steps);
}

std::shared_ptr<CServerConnection::LinkSteps> CServerConnection::Steps() const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    return m_steps;
}

void CServerConnection::PostStatus(int32_t moreInfo, std::unique_ptr<CReceivedMsg::Tag> tag)
{
    MSG_HEADER h;
    h.msg_id = MSG_CONNECTION_STATUS;
    h.code = -1;
    h.Length = MSG_HEADER_SIZE;
    h.MoreInfo = moreInfo;
    const auto bytes = EncodeMsgHeader(h);
    if (ServerMsgPtr status = CReceivedMsg::Copy(bytes.data(), bytes.size())) {
        status->SetTag(std::move(tag));
        OnMessage(status);
    }
}

void CServerConnection::OnConnected(std::unique_ptr<CReceivedMsg::Tag> tag)
{
    PostStatus(1, std::move(tag));
}

void CServerConnection::OnDisconnected()
{
    PostStatus(0);
    // A reply to the lost request that still comes is an ordinary message.
    std::lock_guard<std::mutex> lock(m_replyLock);
    m_awaited = 0;
}

// ---- the way to the UI thread ----------------------------------------------------

std::shared_ptr<CServerConnection::Mailbox> CServerConnection::CurrentMailbox() const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    return m_mailbox;
}

void CServerConnection::Dispatch(const ServerMsgPtr& message)
{
    std::shared_ptr<Mailbox> box = CurrentMailbox();
    if (!box)
        return; // stopped: the message is freed undelivered
    bool wake;
    {
        std::lock_guard<std::mutex> lock(box->lock);
        if (!box->owner)
            return;
        box->queue.push_back(message);
        wake = !box->posted;
        box->posted = true;
    }
    if (wake)
        box->executor->Post([box] { Drain(box, true); });
}

void CServerConnection::Drain(const std::shared_ptr<Mailbox>& box, bool fromTask)
{
    if (fromTask) {
        // Anything that arrives from now on wakes the UI thread again, also when a
        // receiver runs a nested event loop before this drain ends.
        std::lock_guard<std::mutex> lock(box->lock);
        box->posted = false;
    }
    for (;;) {
        ServerMsgPtr message;
        {
            std::lock_guard<std::mutex> lock(box->lock);
            if (!box->owner || box->queue.empty())
                return;
            message = std::move(box->queue.front());
            box->queue.pop_front();
        }
        DeliverToReceivers(box, message);
    }
}

void CServerConnection::DispatchPending()
{
    if (std::shared_ptr<Mailbox> box = CurrentMailbox())
        Drain(box, false);
}

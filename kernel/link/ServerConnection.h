// CServerConnection: the console's link to one server. A receive thread of its own
// connects (retrying every second), keeps the link alive, reads whole messages, hands
// the reply of the one awaited request to SendAndWait and every other message to the
// UI thread, where the registered receivers (ServerDispInterface.h) get it.
// CKernelConnection is the same link to a management server on port 26505.
//
// Threads: the UI thread starts, stops, sends, waits and dispatches; the receive thread
// connects, receives, sends keep-alives and takes the owner's steps (LinkSteps) that need
// no UI thread. Every send goes through one send lock. The
// socket is closed only by the receive thread; Stop shuts it down, wakes the thread and
// joins it. Received messages are owned (ServerMsgPtr) and reach the UI thread through
// a UiExecutor, which is woken once per burst.
//
// The socket comes from the socket manager given (CKQSockMgr::AllocNewSocket), which
// owns it and lists it; the connection gives it back (Close, then RemoveSocket) when it
// makes a new one and when it stops, so every socket is freed once, by its owner. The
// manager must outlive the connections that use it. Without a manager the connection
// owns a socket of its own. Every send goes through the socket's own send path.
//
// A class that overrides a virtual the receive thread calls (OnMessage, Dispatch,
// OnConnected, OnDisconnected, IsAwaitedReply, SendKeepAlive) must call Stop in its own
// destructor, so the thread has ended before the override goes away.
#pragma once

#include "infra/KQSockMgr.h"
#include "infra/UiExecutor.h"
#include "kernel/link/ReceivedMsg.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The intervals of the link in milliseconds. The settings are whole seconds; tests
// shorten them so that retries, keep-alives and time-outs happen fast.
struct ConnectionTimings {
    int connectRetryMs = 1000;
    int keepAliveMs = 150 * 1000;
    int ackTimeoutMs = 15 * 1000;
};

class CServerConnection {
public:
    static constexpr uint16_t kUseAckTimeout = 0xFFFF;
    static constexpr uint16_t kNoPort = 0xFFFF;

    explicit CServerConnection(std::string address = {}, CKQSockMgr* manager = nullptr);
    virtual ~CServerConnection();
    CServerConnection(const CServerConnection&) = delete;
    CServerConnection& operator=(const CServerConnection&) = delete;

    // Starts the receive thread. Null arguments keep the current address, manager and
    // executor; without an executor nothing can reach the UI thread and false is returned.
    bool Start(const char* address = nullptr, CKQSockMgr* manager = nullptr, UiExecutor* executor = nullptr);
    // Stops the thread; afterwards nothing of this connection is dispatched and every
    // undelivered message is freed. A restart is a later Start.
    virtual void Stop(int lingerSeconds = 0);
    // Starts and waits up to the time-out for the link; delivers what waits on success,
    // stops again on failure. Returns whether the link is up.
    bool ConnectAndWait(uint16_t timeoutSeconds, const char* address = nullptr, CKQSockMgr* manager = nullptr,
                        UiExecutor* executor = nullptr);

    // Sends with AckNumber 0 (no reply awaited). Bytes sent, or -1.
    int Send(std::vector<uint8_t>& message);
    int Send(uint8_t* message, size_t size);
    // Numbers the request (AckNumber 1..255, never 0), sends it and waits for the reply
    // with that number for the time-out in seconds (kUseAckTimeout: AckTimeout). Returns
    // the bytes sent with the reply in *reply, or -1 with *reply empty when none came:
    // time-out, link lost (fails at once) or link not up.
    int SendAndWait(std::vector<uint8_t>& message, ServerMsgPtr* reply, uint16_t timeoutSeconds = kUseAckTimeout);
    int SendAndWait(uint8_t* message, size_t size, ServerMsgPtr* reply, uint16_t timeoutSeconds = kUseAckTimeout);
    // Sends the message's Length bytes as they are, under the send lock. -1 when the link
    // is not up; a send that breaks the link shuts the socket down for the receive thread.
    int SendRaw(const uint8_t* message, size_t size);

    // On the UI thread: delivers now what already waits for the UI thread.
    void DispatchPending();
    // On the UI thread: gives one message to every registered receiver (as long as the
    // connection is not stopped in the meantime). ServerDispInterface.cpp.
    static void DispatchNow(CServerConnection* connection, const ServerMsgPtr& message);

    virtual void SendKeepAlive();

    // A watch for an answer the server owes that no request number ties to its request
    // (a login reply, a session's database): unless a message for which answers holds
    // comes within that many ack time-outs (a second at least), the link is dropped as a
    // lost link is, and it reconnects. A message that is still coming in keeps the watch
    // waiting as long as its bytes keep coming. One watch at a time: a new one replaces
    // it; Cancel, Stop and the link's loss end it. UI thread; answers runs on the receive
    // thread.
    using AnswerTest = std::function<bool(const CReceivedMsg&)>;
    void AwaitAnswer(AnswerTest answers, int ackTimeouts = 1);
    void CancelAwaitAnswer();
    // Whether the link was dropped because an awaited answer did not come, since the
    // last call (which clears it).
    bool TakeAnswerTimedOut() { return m_answerTimedOut.exchange(false); }

    // Steps the receive thread takes itself, for an owner whose next request follows from
    // the server's answer alone, so that a busy UI thread (a window still being drawn)
    // delays none of them. Connected runs once the link is up, before its report goes to
    // the UI thread, and may tag that report; Received runs for every whole message before
    // it is handed on, and may tag it or send. Both on the receive thread. Null: none.
    class LinkSteps {
    public:
        virtual ~LinkSteps() = default;
        virtual std::unique_ptr<CReceivedMsg::Tag> Connected(CServerConnection&) { return nullptr; }
        virtual void Received(CServerConnection&, const CReceivedMsg&) {}
    };
    void SetLinkSteps(std::shared_ptr<LinkSteps> steps);

    // Settings (kept with the per-server data).
    const std::string& GetAddress() const { return m_address; }
    void SetAddress(std::string address) { m_address = std::move(address); }
    uint16_t GetPort() const { return m_port; }
    void SetPort(uint16_t port) { m_port = port; }
    bool GetSendKeepAlive() const { return m_sendKeepAlive.load(); }
    void SetSendKeepAlive(bool on) { m_sendKeepAlive = on; }
    uint16_t GetKeepAliveInterval() const { return m_keepAliveInterval; }
    void SetKeepAliveInterval(uint16_t seconds);
    uint16_t GetAckTimeout() const { return m_ackTimeout; }
    void SetAckTimeout(uint16_t seconds);
    void CopySettings(const CServerConnection& other);
    // Replaces the effective intervals (tests); the second-based settings keep their values.
    void SetTimings(const ConnectionTimings& timings);
    ConnectionTimings GetTimings() const;

    CKQSockMgr* GetSocketManager() const { return m_mgr; }
    // This end's address as text: the socket manager's local address, or without a
    // manager the address the link's socket is bound to (empty while there is none).
    std::string GetLocalAddress();

    bool IsConnected() const { return m_connected; }
    // Started with the link down: the receive thread is trying to connect.
    bool IsDisconnected() const { return m_disconnected; }
    bool IsStarted() const { return m_connected || m_disconnected; }
    uint8_t GetAwaitedNumber() const;

protected:
    // The report of the link up, with the tag of the owner's steps (null: none).
    virtual void OnConnected(std::unique_ptr<CReceivedMsg::Tag> tag);
    virtual void OnDisconnected();
    // On the receive thread, for every whole message.
    virtual void OnMessage(const ServerMsgPtr& message);
    // Called with the reply lock held.
    virtual bool IsAwaitedReply(const CReceivedMsg& message) const;
    // Hands a message that is not an awaited reply to the UI thread. Receive thread.
    virtual void Dispatch(const ServerMsgPtr& message);
    // Feeds a MSG_CONNECTION_STATUS with this MoreInfo and tag to OnMessage.
    void PostStatus(int32_t moreInfo, std::unique_ptr<CReceivedMsg::Tag> tag = nullptr);

private:
    struct Mailbox;
    friend struct Mailbox;
    static void Drain(const std::shared_ptr<Mailbox>& box, bool fromTask);
    static void DeliverToReceivers(const std::shared_ptr<Mailbox>& box, const ServerMsgPtr& message);
    std::shared_ptr<Mailbox> CurrentMailbox() const;
    void DetachMailbox();

    void ReceiveThread();
    bool ConnectPhase();
    int AwaitConnect(int fd);
    bool WaitPhase();
    void LinkLost();
    // Under the send lock: closes the socket and makes a new one bound to the local address.
    bool RecreateSocketLocked();
    // Under the send lock: closes the socket and gives it back to its owner.
    void CloseSocketLocked();
    // Under the send lock: waits for room until what the socket queued has gone.
    int FlushSendQueueLocked();
    // Sleeps up to ms or until Stop wakes the thread; true when stopping.
    bool SleepOrStop(int ms);
    void DrainWake();
    void WakeReceiveThread();
    // The watch, on the receive thread: when it ends (max() when none); a message that
    // answers it ends it; bytes of a message still coming push it back.
    std::chrono::steady_clock::time_point AnswerDeadline();
    // True when the message ended the watch.
    bool CheckAnswer(const CReceivedMsg& message);
    // True when the message is the reply a request waits for.
    bool TakesReply(const CReceivedMsg& message);
    void AnswerStillComing();

    std::string m_address;
    CKQSockMgr* m_mgr;
    UiExecutor* m_executor = nullptr;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_disconnected{false};
    // Read by the receive thread while the UI thread may change them.
    std::atomic<bool> m_sendKeepAlive{true};
    std::atomic<int> m_connectRetryMs{ConnectionTimings().connectRetryMs};
    std::atomic<int> m_keepAliveMs{ConnectionTimings().keepAliveMs};
    std::atomic<int> m_ackTimeoutMs{ConnectionTimings().ackTimeoutMs};
    uint16_t m_keepAliveInterval = 150;
    uint16_t m_ackTimeout = 15;

protected:
    uint16_t m_port = kNoPort;

private:
    // The socket: replaced and closed by the receive thread only, under the send lock.
    // The manager owns it when there is one, else this connection does.
    std::mutex m_sendLock;
    CKQSocket* m_socket = nullptr;

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_wakeFd = -1;

    // The awaited request and its reply.
    mutable std::mutex m_replyLock;
    std::condition_variable m_replyEvent;
    uint8_t m_awaited = 0;
    bool m_replyReady = false;
    ServerMsgPtr m_reply;

    std::mutex m_connectedLock;
    std::condition_variable m_connectedEvent;
    // Set once the connected status is queued for the UI thread, so a waiter that wakes
    // can deliver it before it returns (m_connected alone turns true a moment earlier).
    bool m_connectReported = false; // guarded by m_connectedLock

    // The awaited answer (AwaitAnswer).
    std::mutex m_watchLock;
    AnswerTest m_answerTest; // empty: no watch
    std::chrono::steady_clock::time_point m_answerDeadline{};
    std::atomic<bool> m_answerTimedOut{false};

    // The way to the UI thread; replaced at each Start, detached by Stop.
    mutable std::mutex m_listLock;
    std::shared_ptr<Mailbox> m_mailbox;
    std::shared_ptr<LinkSteps> m_steps; // guarded by m_listLock
    std::shared_ptr<LinkSteps> Steps() const;
};

class CKernelConnection : public CServerConnection {
public:
    static constexpr uint16_t kDefaultPort = 26505;
    explicit CKernelConnection(std::string address = {}, CKQSockMgr* manager = nullptr)
        : CServerConnection(std::move(address), manager)
    {
        m_port = kDefaultPort;
    }
};

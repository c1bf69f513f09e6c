// CKQSocket: one TCP or UDP socket that exchanges whole messages with its peer. Each
// message starts with a fixed header whose size and 32-bit length offset are given at
// construction (30 and 5 for MSG_HEADER). Receive collects a message over as many reads
// as the network needs and hands it over only when it is whole; Send queues messages
// and sends them in order, keeping what a non-blocking socket did not take. Bodies may
// be LZO-compressed on the wire. The object has no lock: its owner serialises its use.
//
// Failures are results, with the Winsock code kept as the last error (SocketCompat.h).
// A buffer returned by Receive or ReceiveFrom belongs to the caller (free with delete[]).
#pragma once

#include "infra/SocketCompat.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/select.h>
#include <sys/socket.h>

class CKQSocket;
class CLzoCodec;

// Stands in for the notification window and its message: takes (message, wParam = the
// socket, lParam = event | error << 16) and hands it to the owner's thread (through
// UiExecutor::Post in the program). Returns false when the notice cannot be posted.
using KQNotifyWindow = std::function<bool(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

// What a socket asks of its manager. CKQSockMgr implements it; tests use small fakes.
class KQSocketHost {
public:
    virtual ~KQSocketHost() = default;
    // The switch that allows sending and closing for every socket of the manager.
    virtual bool GetSendEnabled() const = 0;
    // Dotted address that sockets bind to ("" or "0.0.0.0" for any).
    virtual std::string GetAddressToBind() = 0;
    // The address to use for this host, dotted (or "%x" of its host-order value).
    virtual std::string GetLocalIPAddress(bool hexadecimal) = 0;
    // The local address at a position of the address list, dotted.
    virtual std::string GetLocalIPAddress(int index) = 0;
    virtual void AddNewSocket(CKQSocket* socket) = 0;
    // Forgets the handle in the by-handle group and closes it.
    virtual void RemoveSocket(KQSOCKET handle) = 0;
    virtual void AddFWRule(int port, int protocol) = 0;
    virtual void RemoveFWRule(int port, int protocol) = 0;
    virtual CKQSocket* GetChangesSocket() = 0;
    virtual void SetChangesSocket(const KQNotifyWindow& window, uint32_t message) = 0;
};

// One queued outgoing message; the unsent part starts at total - left.
struct SEND_BUFFER_STRUCT {
    int32_t total = 0;
    int32_t left = 0;
    std::unique_ptr<char[]> bytes;
    // Or bytes shared with other sends, kept until they are sent.
    std::shared_ptr<const void> keep;
    const char* shared = nullptr;
    const char* Data() const { return bytes ? bytes.get() : shared; }
};

class CKQSocket {
public:
    // Longest TCP message accepted by default; a longer Length is a framing error.
    static constexpr int32_t kDefaultMaxMessageLength = 256 * 1024 * 1024;
    static constexpr int32_t kMaxDatagramMessageLength = 128000;
    static constexpr int kDatagramBufferSize = 8192;

    CKQSocket(int headerSize, int lengthOffset, bool compress);
    virtual ~CKQSocket();
    CKQSocket(const CKQSocket&) = delete;
    CKQSocket& operator=(const CKQSocket&) = delete;

    void SetDataCompression(bool on);

    // One step of TCP message assembly: the whole message, or null with *length 0 (not
    // yet whole) or -1 (link closed or broken: the caller closes the socket).
    virtual char* Receive(int32_t* length);
    virtual char* ReceiveFrom(int32_t* length);
    virtual int Recv(void* buffer, int size, int flags);
    virtual void PeekOnMsgHdr();
    virtual void PeekOnUDPMsgHdr();
    // select over (read, exception, write); seconds -1 waits without limit.
    virtual int Select(fd_set* readSet, fd_set* exceptSet, fd_set* writeSet, long seconds);
    virtual KQSOCKET Create(unsigned port, uint32_t address, int type, bool reuse);
    // Makes the socket non-blocking; notices go through window with the message.
    virtual int AsyncSelect(const KQNotifyWindow& window, uint32_t message, long events);
    // Where the socket's own notices go (a send that broke the link reports FD_CLOSE
    // there instead of closing the socket), without asking for any event.
    void SetNotifyWindow(const KQNotifyWindow& window, uint32_t message)
    {
        m_notifyWindow = window;
        m_notifyMessage = message;
    }
    virtual int Close();
    virtual int Connect(const sockaddr_in* address);
    virtual int Connect(const char* address, unsigned port);
    virtual int Send(const void* message, int length);
    virtual int SendTo(const void* message, int length);
    // Sends a message made of a header of its own and a body that lies in a buffer shared
    // with other sends (a large message sent alike to many peers): the body is not
    // copied, and `keep` holds its buffer until it is sent. A compressing socket sends a
    // copy of the whole, as Send does.
    int SendWithSharedBody(const void* header, int headerLength, std::shared_ptr<const void> keep, const char* body,
                           int bodyLength);
    virtual void GetSockName(std::string& address, unsigned& port);
    virtual bool Accept(CKQSocket* newSocket, sockaddr* address, socklen_t* addressLength);
    virtual int Listen(int backlog);
    virtual int SetSockOption(int option, const char* value, int length, int level);
    virtual bool GetPeerName(std::string& address, unsigned& port);
    virtual bool IOCtl(long command, unsigned long* argument);
    virtual void SetSocket(KQSOCKET handle) { m_socket = handle; }
    virtual KQSOCKET GetSocket() { return m_socket; }
    virtual void TraceMsgHeader(const char* header, const char* direction);
    virtual void DetermineRecvMsgLength();

    void SetNonBlocking() { m_blocking = 0; }
    void SetBlocking() { m_blocking = 1; }
    void AsyncClose(int error);
    void GenerateReadEvent(int error);

    // Accessors.
    void SetDbgId(int module) { m_dbgId = module; }
    int GetPortToListen() const { return m_listenPort; }
    bool IsValid() const { return m_socket != INVALID_SOCKET; }
    explicit operator KQSOCKET() const { return m_socket; }
    bool GetNonBlockingState() const { return m_blocking != 0; }
    void SetSocketsMgr(KQSocketHost* manager) { m_mgr = manager; }
    KQSocketHost* GetSocketsMgr() const { return m_mgr; }
    void SetLastError(int error) { m_lastError = error; }
    int GetLastError() const { return m_lastError; }
    void SaveDestAddr(const char* dottedAddress, unsigned port);
    sockaddr* GetDestAddr() { return reinterpret_cast<sockaddr*>(&m_destAddr); }
    int GetMsgHeaderSize() const { return m_headerSize; }
    int GetLenOffsetInMsgHeader() const { return m_lengthOffset; }
    // Bound on the Length of a received TCP message (a peer must not make us allocate 2 GiB).
    void SetMaxMessageLength(int32_t bytes) { m_maxMessageLength = bytes; }
    int32_t GetMaxMessageLength() const { return m_maxMessageLength; }
    size_t GetSendQueueSize() const { return m_sendQueue.size(); }
    // Bytes queued and not yet sent.
    size_t GetSendQueueBytes() const { return m_queuedBytes; }
    // Bytes held for the message being received: what has arrived of it (its buffer
    // takes pages as bytes arrive, not as the header announces).
    size_t GetReceiveBufferBytes() const { return m_message ? size_t(m_collected) : 0; }
    // A message has begun to arrive and is not yet whole.
    bool IsReceivingMessage() const { return m_headerCount > 0 || !m_awaitingHeader; }

protected:
    void Init();

private:
    bool QueueMessage(const void* message, int length);
    void CloseHandle();
    void ResetReceive();
    char* BrokenLink(int32_t* length);
    char* CompleteMessage(int32_t* length);
    bool StartBody(int32_t* length);
    bool FillDatagram(bool* broken);
    void TraceHeaderBytes(const char* bytes, size_t size, const char* direction);
    int SendError(int error);
    // Clears the last error and queues the message; false when sending is disabled.
    bool StartSend(const void* message, int length);
    int FlushQueue(bool datagram);
    void ClearSendQueue();
    // The buffer of the message whose header has come.
    bool StartMessage();

    std::deque<SEND_BUFFER_STRUCT> m_sendQueue;
    size_t m_queuedBytes = 0;
    KQSOCKET m_socket = INVALID_SOCKET;
    KQNotifyWindow m_notifyWindow;
    uint32_t m_notifyMessage = 0;
    long m_events = 0;
    int m_blocking = 1;
    int m_headerSize;
    int m_lengthOffset;
    bool m_awaitingHeader = true;
    int m_headerCount = 0;
    int32_t m_expectedLength = 0; // 0 none, -1 link closed or broken
    int32_t m_collected = 0;
    int32_t m_capacity = 0; // of m_message
    std::unique_ptr<char[]> m_message;
    std::unique_ptr<char[]> m_header;
    KQSocketHost* m_mgr = nullptr;
    bool m_inReceive = false;
    bool m_compress = false;
    std::unique_ptr<CLzoCodec> m_codec;
    int32_t m_expectedUncompressed = 0;
    int m_dbgId = 0;
    int m_lastError = 0;
    sockaddr_in m_destAddr{};
    std::unique_ptr<char[]> m_datagram;
    int m_datagramCount = 0;
    int m_listenPort = 0;
    int32_t m_maxMessageLength = kDefaultMaxMessageLength;
};

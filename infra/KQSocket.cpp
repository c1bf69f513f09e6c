/*
 * Turns a TCP stream or a run of datagrams into whole length-framed messages, and sends messages
 * through a queue that survives partial writes. Receiving gathers a header, reads the total length
 * from it, fills a buffer of that length and ends in CompleteMessage, which undoes compression and
 * gives the buffer away. Progress is kept in members between calls, so a non-blocking socket can
 * stop midway and resume at the next call. Sending goes through StartSend, which queues, and
 * FlushQueue, which drains; a call with nothing to add still pushes out earlier leftovers.
 */
#include "infra/KQSocket.h"

#include "platform/ByteIO.h"
#include "platform/HeapSetup.h"
#include "infra/LzoCodec.h"
#include "infra/MsgHeader.h"
#include "infra/Trace.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The target may be unaligned (offset 5 in a 30-byte header), so the value is stored through a
// byte pointer and not as an int32_t.
void PutI32(char* at, int32_t value)
{
    StoreIntLE(reinterpret_cast<uint8_t*>(at), 4, uint32_t(value));
}

} // namespace

// A negative header size counts as 0, and the header buffer has at least one byte so that its
// pointer is usable even then.
CKQSocket::CKQSocket(int headerSize, int lengthOffset, bool compress)
    : m_headerSize(std::max(headerSize, 0)), m_lengthOffset(lengthOffset),
      m_header(new char[size_t(std::max(headerSize, 1))])
{
    if (compress)
        SetDataCompression(true);
}

CKQSocket::~CKQSocket()
{
    // With sending disabled the destructor returns before CloseHandle, so the descriptor stays
    // open. The manager is called here, so it must outlive the socket or be detached first with
    // SetSocketsMgr(nullptr).
    if (m_mgr && !m_mgr->GetSendEnabled()) {
        dbg_Message(m_dbgId, 3, "Close Disabled. Socket %d.\n", m_socket);
        return;
    }
    if (m_mgr)
        m_mgr->RemoveFWRule(m_listenPort, IPPROTO_TCP);
    CloseHandle();
}

// Puts the connection state back to its start. The handle is overwritten without being closed, so
// an open one has to be closed beforehand. Header size, length offset, their buffers and the
// message length limit are kept.
void CKQSocket::Init()
{
    ClearSendQueue();
    m_socket = INVALID_SOCKET;
    m_notifyWindow = nullptr;
    m_notifyMessage = 0;
    m_events = 0;
    m_blocking = 1;
    ResetReceive();
    m_mgr = nullptr;
    m_inReceive = false;
    m_compress = false;
    m_codec.reset();
    m_expectedUncompressed = 0;
    m_dbgId = 0;
    m_lastError = 0;
    m_destAddr = sockaddr_in{};
    m_listenPort = 0;
}

// Keeps the flag and the codec in step: an existing codec is reused when compression is switched
// on again, and switching off frees it.
void CKQSocket::SetDataCompression(bool on)
{
    if (on && !m_codec)
        m_codec = std::make_unique<CLzoCodec>();
    if (!on)
        m_codec.reset();
    m_compress = on;
}

void CKQSocket::ResetReceive()
{
    m_awaitingHeader = true;
    m_headerCount = 0;
    // Zero matters here: a -1 left from a broken link would make the next Receive report another
    // break when its header read merely would block.
    m_expectedLength = 0;
    m_collected = 0;
    m_capacity = 0;
    m_message.reset();
    m_datagramCount = 0;
}

void CKQSocket::ClearSendQueue()
{
    m_sendQueue.clear();
    m_queuedBytes = 0;
}

// One buffer of the stated length, taken at once, so that no byte is copied as the
// message grows. Only its address room is taken: the system gives it pages as the
// bytes arrive and are written, so a header alone does not make the receiver hold
// what it announces.
bool CKQSocket::StartMessage()
{
    // Plain new char[] leaves the bytes unset. Value-initialising them would write to every page
    // at once and lose the lazy paging described above.
    m_message.reset(new (std::nothrow) char[size_t(m_expectedLength)]);
    if (!m_message) {
        dbg_Message(m_dbgId, 1, "No memory for a message of %d bytes on socket %d\n", m_expectedLength, m_socket);
        return false;
    }
    // A large network's load is tens of megabytes: faulted in 4 KiB at a time as it
    // arrives, it cost the receive more than its copying.
    platform::AdviseHugePages(m_message.get(), size_t(m_expectedLength));
    m_capacity = m_expectedLength;
    return true;
}

// ---- receiving -------------------------------------------------------------------

void CKQSocket::PeekOnMsgHdr()
{
    ssize_t n;
    do
        n = ::recv(m_socket, m_header.get() + m_headerCount, size_t(m_headerSize - m_headerCount), 0);
    while (n < 0 && errno == EINTR);
    // The error is taken before the trace call, which could change errno.
    const int err = n < 0 ? WsaGetLastError() : 0;
    dbg_Message(m_dbgId, 8, "PeekOnMsgHdr(): Received %d in Socket %d\n", int(n), m_socket);
    if (n > 0) {
        m_headerCount += int(n);
        if (m_headerCount == m_headerSize) {
            m_awaitingHeader = false;
            DetermineRecvMsgLength();
            m_headerCount = 0;
        }
        return;
    }
    if (n < 0) {
        if (err == WSAEWOULDBLOCK)
            return;
        m_lastError = err;
        dbg_Message(m_dbgId, 1, "###PeekOnMsgHdr(): Error %d in Socket %d\n\n", err, m_socket);
    }
    // A read of 0 bytes: the peer has closed (a would-block is an error on POSIX).
    m_headerCount = 0;
    m_expectedLength = -1;
}

void CKQSocket::PeekOnUDPMsgHdr() { DetermineRecvMsgLength(); }

// Reads two adjacent 32-bit fields: the length of the whole message, header included, and the body
// size before compression. With offset 5 they lie in bytes 5 to 8 and 9 to 12. The second is read
// from every header, but CompleteMessage uses it only on a compressing socket.
void CKQSocket::DetermineRecvMsgLength()
{
    ByteReader in(m_header.get(), size_t(m_headerSize));
    int32_t length = 0, uncompressed = 0;
    if (m_lengthOffset < 0 || !in.Seek(size_t(m_lengthOffset)) || !in.I32(length))
        length = 0; // a header too short for its length field frames nothing
    if (!in.I32(uncompressed))
        uncompressed = 0;
    m_expectedLength = length;
    m_expectedUncompressed = uncompressed;
}

// Drops the partly built message and gives the result that tells the caller to close the socket.
// Nothing is closed here.
char* CKQSocket::BrokenLink(int32_t* length)
{
    ResetReceive();
    *length = -1;
    return nullptr;
}

// The header is whole: check its length and start the message buffer.
bool CKQSocket::StartBody(int32_t* length)
{
    // The header did arrive, so -1 here is the value of its own length field. It is handled as a
    // broken link, without the invalid-message trace.
    if (m_expectedLength == -1) {
        BrokenLink(length);
        return false;
    }
    // The length counts the header, so a smaller one is impossible, and the copy of the header
    // below would overrun the buffer. A length equal to the header size is valid and means an
    // empty body.
    if (m_expectedLength < m_headerSize || m_expectedLength > m_maxMessageLength) {
        dbg_Message(m_dbgId, 1, "Can't read message header. Invalid message on socket %d is not dispatched\n",
                    m_socket);
        BrokenLink(length);
        return false;
    }
    m_collected = 0;
    if (!StartMessage()) {
        BrokenLink(length);
        return false;
    }
    std::memcpy(m_message.get(), m_header.get(), size_t(m_headerSize));
    // The header bytes count as collected, so the body reads go on right behind them.
    m_collected = m_headerSize;
    return true;
}

// Hands over the finished buffer, unpacked if needed. The assembly state is cleared first, so the
// next call starts at a new header even when unpacking fails. Such a failure gives null with
// length 0: the message is lost, but the stream is still in step and the link goes on.
char* CKQSocket::CompleteMessage(int32_t* length)
{
    std::unique_ptr<char[]> message = std::move(m_message);
    int32_t total = m_expectedLength;
    const int32_t uncompressed = m_expectedUncompressed;
    m_awaitingHeader = true;
    m_expectedLength = 0;
    m_collected = 0;
    m_capacity = 0;

    if (m_compress && m_codec && uncompressed > 0 && total > m_headerSize) {
        // A compressing peer sends header + LZO body, with the body's size before
        // compression behind the length field; the caller gets the message as it was.
        std::unique_ptr<char[]> plain;
        // Written as a subtraction because header size plus an announced size near INT32_MAX would
        // overflow. An announced size over the limit leaves plain empty and takes the failure path
        // below.
        if (uncompressed <= m_maxMessageLength - m_headerSize)
            plain.reset(new (std::nothrow) char[size_t(m_headerSize + uncompressed)]);
        if (!plain ||
            !m_codec->Decompress(message.get() + m_headerSize, total - m_headerSize, plain.get() + m_headerSize,
                                 uncompressed)) {
            dbg_Message(m_dbgId, 1, "Can't decompress message on socket %d, it is not dispatched\n", m_socket);
            *length = 0;
            return nullptr;
        }
        std::memcpy(plain.get(), message.get(), size_t(m_headerSize));
        // The length field has to match what the caller now holds. With a 30-byte header, a
        // received total of 130 and an uncompressed size of 400, the codec turns 100 bytes into
        // 400 and the field becomes 430.
        total = m_headerSize + uncompressed;
        PutI32(plain.get() + m_lengthOffset, total);
        message = std::move(plain);
    }
    *length = total;
    dbg_Message(m_dbgId, 4, "Rx %d bytes in socket %d\n", total, m_socket);
    if (total >= m_headerSize)
        TraceHeaderBytes(message.get(), size_t(total), "Rx");
    return message.release();
}

// Makes at most one successful header read and one body read per call. A blocking socket may
// therefore wait in either, and a caller has to repeat the call while it gets null with length 0.
char* CKQSocket::Receive(int32_t* length)
{
    m_lastError = 0;
    m_inReceive = true;
    *length = 0;
    if (m_awaitingHeader) {
        PeekOnMsgHdr();
        if (m_awaitingHeader)
            return m_expectedLength == -1 ? BrokenLink(length) : nullptr;
        if (!StartBody(length))
            return nullptr;
    }
    if (!m_message)
        return nullptr;
    // Skipped for a message without a body. A recv of 0 bytes would return 0 and be mistaken for a
    // close by the peer.
    if (m_collected < m_expectedLength) {
        ssize_t n;
        // The request stops at the end of this message, so the first bytes of the next one stay in
        // the kernel for the next header read.
        do
            n = ::recv(m_socket, m_message.get() + m_collected, size_t(m_capacity - m_collected), 0);
        while (n < 0 && errno == EINTR);
        if (n == 0)
            return BrokenLink(length);
        if (n < 0) {
            const int err = WsaGetLastError();
            if (err == WSAEWOULDBLOCK)
                return nullptr;
            m_lastError = err;
            dbg_Message(m_dbgId, 5, "Error %d in Socket %d\n\n", err, m_socket);
            return BrokenLink(length);
        }
        m_collected += int32_t(n);
    }
    return m_collected == m_expectedLength ? CompleteMessage(length) : nullptr;
}

// Reads straight into the caller's buffer, past the message assembly. Bytes taken here are missing
// from the message a later Receive builds, unless the flags include MSG_PEEK.
int CKQSocket::Recv(void* buffer, int size, int flags)
{
    ssize_t n = ::recv(m_socket, buffer, size_t(std::max(size, 0)), flags);
    if (n < 0)
        m_lastError = WsaGetLastError();
    return int(n);
}

// ---- sending ---------------------------------------------------------------------

bool CKQSocket::QueueMessage(const void* message, int length)
{
    const char* bytes = static_cast<const char*>(message);
    int32_t lengthField = 0;
    ByteReader in(message, size_t(length));
    if (m_lengthOffset < 0 || !in.Seek(size_t(m_lengthOffset)) || !in.I32(lengthField))
        lengthField = 0; // shorter than a header: nothing to show
    dbg_Message(m_dbgId, 8, "Send message %d and header %d\n", length, lengthField);

    SEND_BUFFER_STRUCT entry;
    // Both size fields must fit inside the header, or writing them would overwrite the packed
    // body. Offset 5 needs 13 bytes, which a 30-byte header has.
    const bool roomForSizes = m_lengthOffset >= 0 && m_lengthOffset + 8 <= m_headerSize;
    if (m_compress && m_codec && length > m_headerSize && roomForSizes) {
        int packed = 0;
        const char* body = m_codec->Compress(bytes + m_headerSize, unsigned(length - m_headerSize), &packed);
        if (body && packed > 0 && packed <= INT32_MAX - m_headerSize) {
            entry.total = m_headerSize + packed;
            entry.bytes.reset(new (std::nothrow) char[size_t(entry.total)]);
            if (entry.bytes) {
                std::memcpy(entry.bytes.get(), bytes, size_t(m_headerSize));
                std::memcpy(entry.bytes.get() + m_headerSize, body, size_t(packed));
                // For a 430-byte message with a 30-byte header whose body packs to 100 bytes, the
                // length field becomes 130 and the next field 400, the two values CompleteMessage
                // needs to reverse this.
                PutI32(entry.bytes.get() + m_lengthOffset, entry.total);
                PutI32(entry.bytes.get() + m_lengthOffset + 4, length - m_headerSize);
            }
        }
    }
    if (!entry.bytes) {
        entry.total = length;
        entry.bytes.reset(new (std::nothrow) char[size_t(length)]);
        if (!entry.bytes) {
            dbg_Message(m_dbgId, 1, "No memory to queue %d bytes on socket %d\n", length, m_socket);
            return false;
        }
        std::memcpy(entry.bytes.get(), bytes, size_t(length));
    }
    entry.left = entry.total;
    dbg_Message(m_dbgId, 4, "Tx %d bytes in socket %d\n", entry.total, m_socket);
    if (entry.total >= m_headerSize)
        TraceHeaderBytes(entry.bytes.get(), size_t(entry.total), "Tx");
    m_queuedBytes += size_t(entry.total);
    m_sendQueue.push_back(std::move(entry));
    return true;
}

// A blocking socket is closed on any send error. On a non-blocking one a would-block leaves the
// queue for a later send, a code below 10000 is just recorded, and other codes go to AsyncClose.
int CKQSocket::SendError(int error)
{
    m_lastError = error;
    if (m_blocking) {
        if (m_dbgId != 0)
            dbg_Message(m_dbgId, 1, "Error in send net %d (blocking)\n", error);
        Close();
    } else if (error != WSAEWOULDBLOCK && error >= 10000) {
        if (m_dbgId != 0)
            dbg_Message(m_dbgId, 1, "Error in send net %d (non blocking)\n", error);
        AsyncClose(error);
    }
    return -1;
}

bool CKQSocket::StartSend(const void* message, int length)
{
    m_lastError = 0;
    if (m_mgr && !m_mgr->GetSendEnabled()) {
        dbg_Message(m_dbgId, 3, "Send Disabled. Sending to socket %d was blocked.\n", m_socket);
        return false;
    }
    // A null or empty message adds nothing but still lets the caller flush, which is how a waiting
    // queue is resumed.
    if (message && length > 0)
        QueueMessage(message, length);
    return true;
}

// Sends the queue head first until the kernel takes less than asked. A stream error
// goes through SendError (it may close the link); a datagram error only is recorded.
int CKQSocket::FlushQueue(bool datagram)
{
    int result = 0;
    while (!m_sendQueue.empty()) {
        SEND_BUFFER_STRUCT& head = m_sendQueue.front();
        // No destination is known yet. The message stays queued, and its unsent size is returned
        // without touching the socket.
        if (datagram && m_destAddr.sin_port == 0)
            return head.left;
        // Resumes behind what was already sent: with a total of 1000 and 400 left, sending starts
        // at byte 600.
        const char* bytes = head.Data() + (head.total - head.left);
        ssize_t sent;
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which by default ends the process.
        do
            sent = datagram ? ::sendto(m_socket, bytes, size_t(head.left), MSG_NOSIGNAL,
                                       reinterpret_cast<const sockaddr*>(&m_destAddr), sizeof m_destAddr)
                            : ::send(m_socket, bytes, size_t(head.left), MSG_NOSIGNAL);
        while (sent < 0 && errno == EINTR);
        const int err = sent < 0 ? WsaGetLastError() : 0;
        // Holds the result of the latest call and not a sum: two queued messages of 100 and 50
        // bytes, both taken whole, return 50.
        result = int(sent);
        if (m_dbgId != 0)
            dbg_Message(m_dbgId, 8, "Sending to socket %d retval is %d\n", m_socket, result);
        if (sent < 0) {
            if (!datagram)
                return SendError(err);
            m_lastError = err;
            return -1;
        }
        m_queuedBytes -= size_t(sent);
        if (sent == head.left) {
            // Destroys the entry and with it the copy or its hold on a shared body. The head
            // reference is dead from here, so the loop fetches a new one.
            m_sendQueue.pop_front();
            continue;
        }
        head.left -= int32_t(sent);
        dbg_Message(m_dbgId, 8, "More to come");
        break;
    }
    return result;
}

int CKQSocket::Send(const void* message, int length)
{
    if (!StartSend(message, length))
        return 0;
    if (m_sendQueue.empty())
        return -1;
    return FlushQueue(false);
}

int CKQSocket::SendWithSharedBody(const void* header, int headerLength, std::shared_ptr<const void> keep,
                                  const char* body, int bodyLength)
{
    // Checks the sum by subtraction, since adding first could overflow.
    if (headerLength < 0 || bodyLength < 0 || headerLength > INT32_MAX - bodyLength)
        return 0;
    // The codec needs one continuous body, and headerLength need not equal m_headerSize, so the
    // parts are joined and Send splits them again at m_headerSize.
    if (m_compress && m_codec) {
        std::vector<char> whole(size_t(headerLength) + size_t(bodyLength));
        if (headerLength)
            std::memcpy(whole.data(), header, size_t(headerLength));
        if (bodyLength)
            std::memcpy(whole.data() + headerLength, body, size_t(bodyLength));
        return Send(whole.data(), int(whole.size()));
    }
    if (!StartSend(header, headerLength))
        return 0;
    // The body becomes a second queue entry directly behind the header. The peer sees one message,
    // so the length field in the caller's header must already cover both parts.
    if (bodyLength > 0) {
        SEND_BUFFER_STRUCT entry;
        entry.total = entry.left = bodyLength;
        entry.keep = std::move(keep);
        entry.shared = body;
        m_queuedBytes += size_t(bodyLength);
        m_sendQueue.push_back(std::move(entry));
    }
    if (m_sendQueue.empty())
        return -1;
    return FlushQueue(false);
}

// Unlike Send, an empty queue gives 0 here and not -1.
int CKQSocket::SendTo(const void* message, int length)
{
    if (!StartSend(message, length))
        return 0;
    return FlushQueue(true);
}

// ---- datagrams -------------------------------------------------------------------

bool CKQSocket::FillDatagram(bool* broken)
{
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t n;
    do
        n = ::recvfrom(m_socket, m_datagram.get(), kDatagramBufferSize, 0, reinterpret_cast<sockaddr*>(&from),
                       &fromLength);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        const int err = WsaGetLastError();
        if (err != WSAEWOULDBLOCK) {
            m_lastError = err;
            dbg_Message(m_dbgId, 1, "###PeekOnMsgHdr(): Error %d in Socket %d\n\n", err, m_socket);
            *broken = true;
        }
        return false;
    }
    if (fromLength >= sizeof from && from.sin_family == AF_INET)
        m_destAddr = from; // replies go back to the sender
    m_datagramCount = int(n);
    return n > 0;
}

// Treats datagrams as a stream: a message may span several, and one may hold several messages. If
// 100 bytes arrive and the first message is 60 long, it is returned and the other 40 wait in
// m_datagram for the next call, which uses them before reading the socket.
char* CKQSocket::ReceiveFrom(int32_t* length)
{
    m_lastError = 0;
    m_inReceive = true;
    *length = 0;
    if (!m_datagram)
        m_datagram.reset(new char[kDatagramBufferSize]);
    // Moves the unread rest to the front. The regions can overlap, hence memmove.
    auto consume = [this](int n) {
        std::memmove(m_datagram.get(), m_datagram.get() + n, size_t(m_datagramCount - n));
        m_datagramCount -= n;
    };
    for (;;) {
        if (m_datagramCount == 0) {
            bool broken = false;
            if (!FillDatagram(&broken))
                return broken ? BrokenLink(length) : nullptr;
        }
        if (m_awaitingHeader) {
            const int take = std::min(m_headerSize - m_headerCount, m_datagramCount);
            std::memcpy(m_header.get() + m_headerCount, m_datagram.get(), size_t(take));
            m_headerCount += take;
            consume(take);
            if (m_headerCount < m_headerSize)
                continue;
            m_headerCount = 0;
            m_awaitingHeader = false;
            PeekOnUDPMsgHdr();
            if (m_expectedLength == -1)
                return BrokenLink(length);
            if (m_expectedLength > kMaxDatagramMessageLength || m_expectedLength < m_headerSize) {
                // The rest of this datagram belongs to the bad message; waiting for
                // another one here would hang a blocking socket.
                m_datagramCount = 0;
                dbg_Message(m_dbgId, 1,
                            "Can't read message header. Invalid message on socket %d is not dispatched\n", m_socket);
                return BrokenLink(length);
            }
            m_message.reset(new char[size_t(m_expectedLength)]);
            m_capacity = m_expectedLength;
            std::memcpy(m_message.get(), m_header.get(), size_t(m_headerSize));
            m_collected = m_headerSize;
        }
        const int take = std::min(m_expectedLength - m_collected, m_datagramCount);
        std::memcpy(m_message.get() + m_collected, m_datagram.get(), size_t(take));
        m_collected += take;
        consume(take);
        // Tested before the loop can read again, so a message that is just a header completes
        // without waiting for another datagram.
        if (m_collected == m_expectedLength)
            return CompleteMessage(length);
    }
}

// Sets the target for SendTo until FillDatagram replaces it with the sender of a received
// datagram. Port 0 makes FlushQueue hold datagrams back.
void CKQSocket::SaveDestAddr(const char* dottedAddress, unsigned port)
{
    m_destAddr = sockaddr_in{};
    m_destAddr.sin_family = AF_INET;
    m_destAddr.sin_port = uint16_t(port); // as passed: callers give network order
    m_destAddr.sin_addr.s_addr = inet_addr(dottedAddress ? dottedAddress : "");
}

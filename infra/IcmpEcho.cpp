/*
 * Sends one ICMP echo request and waits for the matching reply until a fixed deadline. Opening
 * tries a datagram socket first and then a raw one, and the kind obtained decides how received
 * packets are read, because a raw socket delivers the IP header and other hosts' traffic as well.
 * The socket stays open between exchanges, so a late reply to an earlier request can still arrive
 * and is told apart by its sequence number. System calls pass through a replaceable object, whose
 * methods must leave errno set on failure because it is read right after them.
 */
#include "infra/IcmpEcho.h"

#include "infra/Trace.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr uint8_t kEchoReply = 0;
constexpr uint8_t kEchoRequest = 8;
constexpr size_t kIcmpHeader = 8;
// An IPv4 packet has at most 65535 bytes, its header included, so no reply is cut short.
constexpr size_t kMaxPacket = 65536;

// Requests of one process are told apart by their sequence number.
std::atomic<uint16_t> g_sequence{0};

// ICMP fields are big-endian: the bytes 0x12 0x34 read as 0x1234 on any host.
uint16_t Get16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

} // namespace

// ---------------------------------------------------------------- the system's calls

int IcmpSocketOps::Socket(int type)
{
    return ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
}

int IcmpSocketOps::SetOption(int fd, int level, int name, int value)
{
    return ::setsockopt(fd, level, name, &value, sizeof value);
}

ssize_t IcmpSocketOps::SendTo(int fd, const uint8_t* data, size_t size, const sockaddr_in& to)
{
    return ::sendto(fd, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

int IcmpSocketOps::Poll(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs);
}

ssize_t IcmpSocketOps::Receive(int fd, uint8_t* buffer, size_t size, uint32_t& from)
{
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    // Not blocking is what ends the loop in Echo that empties the socket: once nothing waits, the
    // call fails instead of hanging past the deadline.
    const ssize_t got = ::recvfrom(fd, buffer, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sa), &length);
    from = got >= 0 && sa.sin_family == AF_INET ? sa.sin_addr.s_addr : 0;
    return got;
}

void IcmpSocketOps::Close(int fd)
{
    ::close(fd);
}

IcmpSocketOps& SystemIcmpSocketOps()
{
    // The object holds no state, so all echo objects can share it.
    static IcmpSocketOps ops;
    return ops;
}

// ---------------------------------------------------------------- CIcmpEcho

CIcmpEcho::CIcmpEcho(IcmpSocketOps* ops) : m_ops(ops ? *ops : SystemIcmpSocketOps()) {}

CIcmpEcho::~CIcmpEcho()
{
    Close();
}

// Resetting the descriptor makes a second call harmless and lets a later Open start afresh.
void CIcmpEcho::Close()
{
    if (m_fd >= 0)
        m_ops.Close(m_fd);
    m_fd = -1;
    m_kind = IcmpSocketKind::None;
}

// Answered here means only that a socket is open. Calling it again keeps the socket already held.
IcmpEchoResult CIcmpEcho::Open()
{
    if (m_fd >= 0)
        return IcmpEchoResult::Answered;
    m_fd = m_ops.Socket(SOCK_DGRAM);
    if (m_fd >= 0) {
        m_kind = IcmpSocketKind::Datagram;
        return IcmpEchoResult::Answered;
    }
    // Saved at once, because the second socket call may overwrite errno and both values are needed
    // to choose the result.
    const int datagramError = errno;
    m_fd = m_ops.Socket(SOCK_RAW);
    if (m_fd >= 0) {
        dbg_Message(DBG_NETWORK, 5, "CIcmpEcho::Open no ICMP datagram socket (errno %d), a raw one instead\n",
                    datagramError);
        m_kind = IcmpSocketKind::Raw;
        return IcmpEchoResult::Answered;
    }
    m_errno = errno;
    const auto refused = [](int e) { return e == EACCES || e == EPERM; };
    dbg_Message(DBG_NETWORK, 1, "CIcmpEcho::Open no ICMP socket: datagram errno %d, raw errno %d\n", datagramError,
                m_errno);
    // Both attempts must fail for lack of permission to give NotAllowed. EACCES followed by EPERM
    // does; EPROTONOSUPPORT followed by EPERM gives NoSocket.
    return refused(datagramError) && refused(m_errno) ? IcmpEchoResult::NotAllowed : IcmpEchoResult::NoSocket;
}

// For the bytes 08 00 00 00 00 01 00 02 the words add up to 0x0803 and the result is 0xF7FC. Over
// a message that already contains its correct checksum the result is 0, which ReadReply uses as
// its test.
uint16_t CIcmpEcho::Checksum(const uint8_t* bytes, size_t size)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += Get16(bytes + i);
    // An odd last byte counts as the high half of a word padded with zero: 0x41 adds 0x4100.
    if (size % 2)
        sum += uint32_t(bytes[size - 1]) << 8;
    // Folding can carry again, hence the loop: 0x1FFFF becomes 0x10000 and then 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

// Fills the reply only when the packet matches; on false it is left unchanged, so the caller can
// go on with the next packet.
bool CIcmpEcho::ReadReply(const uint8_t* packet, size_t size, uint32_t from, uint16_t identifier,
                          uint16_t sequence, IcmpEchoReply& reply) const
{
    if (m_kind == IcmpSocketKind::Raw) {
        // A raw socket hands over the IP header too, and every ICMP packet of the host,
        // our own request on the loopback among them.
        if (size < 20 || (packet[0] >> 4) != 4)
            return false;
        // The low four bits count 32-bit words: a first byte of 0x45 means 20 bytes of header,
        // 0x46 means 24. The length must be checked before the pointer moves past it.
        const size_t ipHeader = size_t(packet[0] & 0x0F) * 4;
        if (ipHeader < 20 || size < ipHeader + kIcmpHeader)
            return false;
        packet += ipHeader;
        size -= ipHeader;
        if (Checksum(packet, size) != 0 || Get16(packet + 4) != identifier)
            return false;
    } else if (size < kIcmpHeader) {
        return false; // the datagram socket's replies carry no IP header; the system checked the identifier
    }
    // An echo request has type 8, so our own request seen on a raw socket fails here even though
    // its identifier and sequence match.
    if (packet[0] != kEchoReply || packet[1] != 0 || Get16(packet + 6) != sequence)
        return false;
    reply.address = from;
    reply.status = 0;
    reply.data.assign(packet + kIcmpHeader, packet + size);
    return true;
}

IcmpEchoResult CIcmpEcho::Echo(uint32_t address, const std::vector<uint8_t>& data, const IcmpEchoOptions& options,
                               int timeoutMs, IcmpEchoReply& reply)
{
    if (IcmpEchoResult opened = Open(); opened != IcmpEchoResult::Answered)
        return opened;
    // The options are set for each exchange because the socket is reused and would keep those of
    // the previous call. Linux refuses a TTL of 0, so 0 is sent as 1.
    m_ops.SetOption(m_fd, IPPROTO_IP, IP_TTL, options.ttl ? options.ttl : 1);
    m_ops.SetOption(m_fd, IPPROTO_IP, IP_TOS, options.tos);
    m_ops.SetOption(m_fd, IPPROTO_IP, IP_MTU_DISCOVER, options.dontFragment ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT);

    // Only the low 16 bits fit the field: process 70000 uses 4464. On a datagram socket Linux puts
    // in its own identifier, so only the raw path compares this one.
    const uint16_t identifier = uint16_t(getpid());
    const uint16_t sequence = ++g_sequence;
    std::vector<uint8_t> request(kIcmpHeader, 0);
    request[0] = kEchoRequest;
    Put16(&request[4], identifier);
    Put16(&request[6], sequence);
    request.insert(request.end(), data.begin(), data.end());
    // Must come last, over header and data together, while the checksum field is still zero.
    Put16(&request[2], Checksum(request.data(), request.size()));

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    if (m_ops.SendTo(m_fd, request.data(), request.size(), to) != ssize_t(request.size())) {
        m_errno = errno;
        dbg_Message(DBG_NETWORK, 1, "CIcmpEcho::Echo send failed (errno %d)\n", m_errno);
        return IcmpEchoResult::SendFailed;
    }

    // Fixed once, so unrelated packets cannot prolong the wait. A timeout of zero or less sends
    // the request and reports TimedOut without polling.
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    std::vector<uint8_t> packet(kMaxPacket);
    for (;;) {
        // Rounded up, so 0.4 ms left polls for 1 ms; rounding down would give 0 and end the wait
        // early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        const int ready = m_ops.Poll(m_fd, int(left));
        // A signal only interrupts the wait, which resumes with the time left. Other failures also
        // return TimedOut, but GetErrno then gives their cause instead of ETIMEDOUT.
        if (ready < 0 && errno != EINTR) {
            m_errno = errno;
            dbg_Message(DBG_NETWORK, 1, "CIcmpEcho::Echo waiting failed (errno %d)\n", m_errno);
            return IcmpEchoResult::TimedOut;
        }
        if (ready <= 0)
            continue;
        // Takes everything queued before polling again, since several packets may wait behind one
        // wake-up. A failed receive leads back to the deadline check.
        for (;;) {
            uint32_t from = 0;
            const ssize_t got = m_ops.Receive(m_fd, packet.data(), packet.size(), from);
            if (got < 0)
                break;
            if (ReadReply(packet.data(), size_t(got), from, identifier, sequence, reply)) {
                // Whole milliseconds, rounded down: a reply after 0.9 ms reports 0.
                reply.roundTripMs = uint32_t(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
                return IcmpEchoResult::Answered;
            }
        }
    }
    m_errno = ETIMEDOUT;
    return IcmpEchoResult::TimedOut;
}

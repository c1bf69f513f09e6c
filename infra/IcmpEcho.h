// One ICMP echo exchange with an IPv4 host, for the console's ping. It opens an
// unprivileged ICMP datagram socket (SOCK_DGRAM, IPPROTO_ICMP: the system allows it to
// the groups in net.ipv4.ping_group_range) and, only when the system refuses that, a raw
// ICMP socket (which needs CAP_NET_RAW). When it may open neither it says so (NotAllowed),
// so the user learns why nothing can be pinged instead of seeing every host as down.
//
// The socket calls go through IcmpSocketOps, so that tests can stand in for a system
// that refuses the sockets, a host that never answers or one that answers wrongly,
// while the waiting and the reading of replies stay this class's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

struct sockaddr_in;

enum class IcmpSocketKind { None, Datagram, Raw };

class IcmpSocketOps {
public:
    virtual ~IcmpSocketOps() = default;
    // socket(AF_INET, type, IPPROTO_ICMP) for SOCK_DGRAM or SOCK_RAW; -1 with errno.
    virtual int Socket(int type);
    virtual int SetOption(int fd, int level, int name, int value);
    virtual ssize_t SendTo(int fd, const uint8_t* data, size_t size, const sockaddr_in& to);
    // A poll for input: > 0 readable, 0 timed out, -1 with errno.
    virtual int Poll(int fd, int timeoutMs);
    // A receive that does not block, with the sender's address (network byte order); -1
    // with errno (EAGAIN when nothing waits).
    virtual ssize_t Receive(int fd, uint8_t* buffer, size_t size, uint32_t& from);
    virtual void Close(int fd);
};

// The system's own calls.
IcmpSocketOps& SystemIcmpSocketOps();

struct IcmpEchoOptions {
    uint8_t ttl = 30;
    uint8_t tos = 0;
    bool dontFragment = false;
};

struct IcmpEchoReply {
    uint32_t address = 0;   // the answering address, network byte order
    uint32_t roundTripMs = 0;
    uint32_t status = 0;    // 0: answered
    std::vector<uint8_t> data; // the data the reply carries
};

enum class IcmpEchoResult {
    Answered,
    NotAllowed, // the system allows this user neither socket
    NoSocket,   // no socket for another reason (see the errno)
    SendFailed,
    TimedOut,
};

class CIcmpEcho {
public:
    explicit CIcmpEcho(IcmpSocketOps* ops = nullptr);
    ~CIcmpEcho();
    CIcmpEcho(const CIcmpEcho&) = delete;
    CIcmpEcho& operator=(const CIcmpEcho&) = delete;

    // The datagram socket, else the raw one. False (NotAllowed or NoSocket) when neither.
    IcmpEchoResult Open();
    IcmpSocketKind GetKind() const { return m_kind; }
    // The errno of the last failure.
    int GetErrno() const { return m_errno; }

    // Sends one echo request with the data to the address (network byte order) and waits
    // up to timeoutMs for its reply, skipping whatever else arrives meanwhile. Opens the
    // socket first when it is not open.
    IcmpEchoResult Echo(uint32_t address, const std::vector<uint8_t>& data, const IcmpEchoOptions& options,
                        int timeoutMs, IcmpEchoReply& reply);

    // The ICMP checksum (ones' complement sum of 16-bit words) of the bytes.
    static uint16_t Checksum(const uint8_t* bytes, size_t size);

private:
    void Close();
    // The reply to the request (identifier, sequence) in a received packet, if it is one.
    bool ReadReply(const uint8_t* packet, size_t size, uint32_t from, uint16_t identifier, uint16_t sequence,
                   IcmpEchoReply& reply) const;

    IcmpSocketOps& m_ops;
    int m_fd = -1;
    IcmpSocketKind m_kind = IcmpSocketKind::None;
    int m_errno = 0;
};

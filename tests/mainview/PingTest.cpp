// The ping: the loopback answers through whichever ICMP socket the system allows; a
// system that allows none, a host that never answers and a reply that does not carry
// the data back each fail cleanly with their own last error and text. The stand-in
// systems hand the ping one end of a socket pair, so its waiting and reading are real.
#include "infra/IcmpEcho.h"
#include "mainview/calls/Ping.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A system whose sockets are refused with the given errors, or (0) are one end of a
// datagram socket pair; answer writes what the "host" sends back into the other end.
class FakeIcmp : public IcmpSocketOps {
public:
    int datagramError = 0; // errno for SOCK_DGRAM, 0: a socket
    int rawError = 0;
    std::function<void(int peer, const std::vector<uint8_t>& request)> answer;
    int sends = 0;
    IcmpSocketKind opened = IcmpSocketKind::None;

    ~FakeIcmp() override
    {
        if (m_peer >= 0)
            ::close(m_peer);
    }
    int Socket(int type) override
    {
        const int error = type == SOCK_DGRAM ? datagramError : rawError;
        if (error) {
            errno = error;
            return -1;
        }
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair) != 0)
            return -1;
        m_peer = pair[1];
        opened = type == SOCK_DGRAM ? IcmpSocketKind::Datagram : IcmpSocketKind::Raw;
        return pair[0];
    }
    int SetOption(int, int, int, int) override { return 0; }
    ssize_t SendTo(int, const uint8_t* data, size_t size, const sockaddr_in&) override
    {
        ++sends;
        if (answer)
            answer(m_peer, std::vector<uint8_t>(data, data + size));
        return ssize_t(size);
    }
    ssize_t Receive(int fd, uint8_t* buffer, size_t size, uint32_t& from) override
    {
        const ssize_t got = IcmpSocketOps::Receive(fd, buffer, size, from);
        from = htonl(INADDR_LOOPBACK);
        return got;
    }

private:
    int m_peer = -1;
};

// The echo reply to a request, its data changed by alter; with an IP header for a raw socket.
std::vector<uint8_t> ReplyTo(const std::vector<uint8_t>& request, bool withIpHeader,
                             const std::function<void(std::vector<uint8_t>&)>& alter = {})
{
    std::vector<uint8_t> icmp = request;
    icmp[0] = 0; // echo reply
    icmp[2] = icmp[3] = 0;
    if (alter)
        alter(icmp);
    const uint16_t sum = CIcmpEcho::Checksum(icmp.data(), icmp.size());
    icmp[2] = uint8_t(sum >> 8);
    icmp[3] = uint8_t(sum);
    if (!withIpHeader)
        return icmp;
    std::vector<uint8_t> packet(20, 0);
    packet[0] = 0x45;
    packet.insert(packet.end(), icmp.begin(), icmp.end());
    return packet;
}

void Write(int peer, const std::vector<uint8_t>& packet)
{
    ASSERT_EQ(::send(peer, packet.data(), packet.size(), 0), ssize_t(packet.size()));
}

class PingTest : public ::testing::Test {
protected:
    void TearDown() override { CPing::SetSocketOps(nullptr); }
    BOOL PingWith(FakeIcmp& system, uint32_t timeoutMs = 2000)
    {
        CPing::SetSocketOps(&system);
        return CPing::Ping("127.0.0.1", reply, 30, timeoutMs);
    }
    PingReply reply;
};

TEST_F(PingTest, TheLoopbackAnswers)
{
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        PingReply answer;
        if (!CPing::Ping(host, answer) && CPing::GetLastError() == CPing::kErrorNoIcmp)
            GTEST_SKIP() << CPing::GetLastErrorText();
        ASSERT_EQ(CPing::GetLastError(), CPing::kNoError) << CPing::GetLastErrorText();
        EXPECT_EQ(answer.address, htonl(INADDR_LOOPBACK));
        EXPECT_EQ(answer.status, 0u);
        EXPECT_TRUE(CPing::GetLastErrorText().empty());
    }
}

TEST_F(PingTest, ASystemThatAllowsNoIcmpSocketSaysSo)
{
    const struct {
        int datagram, raw;
        const char* text;
    } cases[] = {
        {EACCES, EPERM, "ping_group_range"},
        {EPERM, EACCES, "CAP_NET_RAW"},
        {EACCES, EMFILE, "could not open an ICMP socket: Too many open files"},
    };
    for (const auto& c : cases) {
        FakeIcmp system;
        system.datagramError = c.datagram;
        system.rawError = c.raw;
        reply.address = 7;
        EXPECT_FALSE(PingWith(system));
        EXPECT_EQ(CPing::GetLastError(), CPing::kErrorNoIcmp);
        EXPECT_NE(CPing::GetLastErrorText().find(c.text), std::string::npos) << CPing::GetLastErrorText();
        EXPECT_EQ(system.sends, 0);
        EXPECT_EQ(reply.address, 7u); // left as it was
    }
}

TEST_F(PingTest, AHostThatDoesNotAnswerTimesOut)
{
    FakeIcmp system;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PingWith(system, 200));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(system.sends, 1);
    EXPECT_EQ(CPing::GetLastError(), CPing::kErrorTimedOut);
    EXPECT_FALSE(CPing::GetLastErrorText().empty());
}

TEST_F(PingTest, RepliesAreCheckedAndOthersSkipped)
{
    const struct {
        const char* what;
        int datagramError; // EACCES: the raw socket answers
        std::function<void(int, const std::vector<uint8_t>&)> answer;
        uint32_t error;
    } cases[] = {
        {"a datagram reply", 0,
         [](int peer, const std::vector<uint8_t>& q) { Write(peer, ReplyTo(q, false)); }, CPing::kNoError},
        {"a raw reply after our own request and a stranger's reply", EACCES,
         [](int peer, const std::vector<uint8_t>& q) {
             std::vector<uint8_t> own(20, 0);
             own[0] = 0x45;
             own.insert(own.end(), q.begin(), q.end());
             Write(peer, own);
             Write(peer, ReplyTo(q, true, [](std::vector<uint8_t>& r) { r[4] ^= 0xFF; })); // another identifier
             Write(peer, ReplyTo(q, true));
         },
         CPing::kNoError},
        {"altered data", 0,
         [](int peer, const std::vector<uint8_t>& q) {
             Write(peer, ReplyTo(q, false, [](std::vector<uint8_t>& r) { r[20] = 'X'; }));
         },
         CPing::kErrorUnexpectedReply},
        {"a reply to another request only", 0,
         [](int peer, const std::vector<uint8_t>& q) {
             Write(peer, ReplyTo(q, false, [](std::vector<uint8_t>& r) { r[7] ^= 1; })); // another sequence
         },
         CPing::kErrorTimedOut},
        {"a packet shorter than a header", 0, [](int peer, const std::vector<uint8_t>&) { Write(peer, {0, 0, 0}); },
         CPing::kErrorTimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeIcmp system;
        system.datagramError = c.datagramError;
        system.answer = c.answer;
        reply = PingReply{};
        EXPECT_EQ(PingWith(system, 300) == TRUE, c.error == CPing::kNoError);
        EXPECT_EQ(CPing::GetLastError(), c.error);
        EXPECT_EQ(reply.address, c.error == CPing::kNoError ? htonl(INADDR_LOOPBACK) : 0u);
    }
}

TEST_F(PingTest, AnEmptyHostSendsNothing)
{
    FakeIcmp system;
    CPing::SetSocketOps(&system);
    EXPECT_FALSE(CPing::Ping("", reply));
    EXPECT_FALSE(CPing::Ping(nullptr, reply));
    EXPECT_EQ(CPing::GetLastError(), CPing::kErrorHostNotFound);
    EXPECT_EQ(system.sends, 0);
}

} // namespace

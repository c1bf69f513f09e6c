/*
 * Tests the framing, queueing, compression and notification of CKQSocket over loopback, mostly
 * with a raw peer socket at the other end so that bytes can be cut, held back or broken at will.
 * Messages start with a fixed 30-byte header whose Length field covers header and body, and
 * Receive or ReceiveFrom gives back one whole message at a time. A null result with length 0 means
 * "not yet", and with -1 that the link or the framing is broken. Sends go through a queue, and an
 * empty Send pushes on what is left in it. FakeHost stands in for the socket manager and records
 * what the sockets ask of it.
 */
#include "infra/KQSocket.h"
#include "infra/LzoCodec.h"
#include "infra/MsgHeader.h"
#include "infra/Trace.h"
#include "infra/UiExecutor.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Socket manager whose answers a test sets through public fields and whose calls it reads back
// from the lists. It must outlive the sockets that point to it.
class FakeHost : public KQSocketHost {
public:
    bool sendEnabled = true;
    std::string bindAddress = "127.0.0.2";
    std::string localAddress = "127.0.0.2";
    // The answer for lookups by index, used when the plain local address is itself a loopback
    // alias.
    std::string localAt1 = "127.0.0.2";
    std::vector<CKQSocket*> added;
    std::vector<KQSOCKET> removed;
    std::vector<int> rulesAdded, rulesRemoved;
    CKQSocket* changes = nullptr;
    int changeRequests = 0;

    bool GetSendEnabled() const override { return sendEnabled; }
    std::string GetAddressToBind() override { return bindAddress; }
    std::string GetLocalIPAddress(bool) override { return localAddress; }
    std::string GetLocalIPAddress(int) override { return localAt1; }
    void AddNewSocket(CKQSocket* s) override { added.push_back(s); }
    // Closing the handle is this side's duty: the socket hands it over here, so an override that
    // only recorded it would leak the descriptor.
    void RemoveSocket(KQSOCKET h) override
    {
        removed.push_back(h);
        ::close(h);
    }
    void AddFWRule(int port, int) override { rulesAdded.push_back(port); }
    void RemoveFWRule(int port, int) override { rulesRemoved.push_back(port); }
    CKQSocket* GetChangesSocket() override { return changes; }
    void SetChangesSocket(const KQNotifyWindow&, uint32_t) override { ++changeRequests; }
};

// Builds a well-formed message; Message(10, 1) gives 40 bytes. The default body depends on
// position and id, so lost, moved or mixed-up bytes show in a comparison. A nonzero fill repeats
// one character instead, for bodies that should compress well.
std::vector<char> Message(int32_t bodySize, uint8_t id, char fill = 0)
{
    MSG_HEADER h;
    h.msg_id = id;
    h.code = -1;
    h.Length = MSG_HEADER_SIZE + bodySize;
    h.AckNumber = 3;
    auto head = EncodeMsgHeader(h);
    std::vector<char> m(head.begin(), head.end());
    for (int32_t i = 0; i < bodySize; ++i)
        m.push_back(fill ? fill : char(i * 31 + id));
    return m;
}

// A header alone that may announce any length, even one that Message could not produce, for the
// tests of refused or incomplete frames.
std::vector<char> RawHeader(int32_t length)
{
    MSG_HEADER h;
    h.Length = length;
    auto head = EncodeMsgHeader(h);
    return {head.begin(), head.end()};
}

void SetNonBlocking(CKQSocket& s)
{
    // The ioctl changes the mode of the descriptor itself, so the socket must already have been
    // created; the call after it addresses the CKQSocket object.
    unsigned long on = 1;
    ASSERT_TRUE(s.IOCtl(FIONBIO, &on));
    s.SetNonBlocking();
}

void WriteAll(int fd, const void* data, size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n) {
        // send may take only part of the data, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the test program.
        ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        ASSERT_GT(w, 0);
        p += w;
        n -= size_t(w);
    }
}

// A client CKQSocket connected over 127.0.0.2 to a raw accepted peer socket.
class SocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed port lets the kernel choose a free one, which getsockname reads back below,
        // so parallel test runs do not collide.
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.2", &sa.sin_addr);
        ASSERT_EQ(0, ::bind(m_listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa));
        ASSERT_EQ(0, ::listen(m_listener, 4));
        socklen_t len = sizeof sa;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&sa), &len);
        m_port = ntohs(sa.sin_port);

        m_client = std::make_unique<CKQSocket>(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, false);
        m_client->SetSocketsMgr(&m_host);
        ASSERT_NE(m_client->Create(0, 0, SOCK_STREAM, true), INVALID_SOCKET);
        // Connecting before accept does not deadlock: the kernel completes the handshake and holds
        // the connection in the listen backlog.
        ASSERT_EQ(m_client->Connect("127.0.0.2", m_port), 0);
        m_peer = ::accept(m_listener, nullptr, nullptr);
        ASSERT_GE(m_peer, 0);
    }
    void TearDown() override
    {
        m_client.reset();
        // Tests that close the peer themselves set m_peer to -1, or this would close a number that
        // may by then belong to another descriptor.
        if (m_peer >= 0)
            ::close(m_peer);
        ::close(m_listener);
    }
    // Calls Receive until it yields something other than "not yet" (poll-bounded).
    std::unique_ptr<char[]> ReceiveWhole(int32_t& length)
    {
        // Messages come as arrays the caller must free, so the result is wrapped at once. Null
        // with length -1 reports a broken link; null with length 0 means that all rounds passed
        // without a message.
        for (int i = 0; i < 10000; ++i) {
            length = 0;
            char* m = m_client->Receive(&length);
            if (m || length != 0)
                return std::unique_ptr<char[]>(m);
            pollfd p{m_client->GetSocket(), POLLIN, 0};
            ::poll(&p, 1, 1000);
        }
        return nullptr;
    }

    // Reads the whole of received at the peer, pushing the client's send queue on as it
    // drains: the sends that pushed it, or -1 when the peer waited in vain.
    int DrainToPeer(std::vector<char>& received)
    {
        size_t have = 0;
        int sendCalls = 0;
        while (have < received.size()) {
            // Must not block: while the client's queue holds data, only the Send below moves it,
            // and this one thread does both jobs.
            const ssize_t n = ::recv(m_peer, received.data() + have, received.size() - have, MSG_DONTWAIT);
            if (n > 0)
                have += size_t(n);
            // An empty Send is made only while something is queued, since on an empty queue it
            // returns -1. Waiting in poll is reserved for an empty queue, when the remaining bytes
            // are already on their way.
            if (m_client->GetSendQueueSize()) {
                m_client->Send(nullptr, 0);
                ++sendCalls;
            } else if (n <= 0) {
                pollfd p{m_peer, POLLIN, 0};
                if (::poll(&p, 1, 5000) <= 0)
                    return -1;
            }
        }
        return sendCalls;
    }

    // Declared before m_client and so destroyed after it; the client keeps a pointer to this
    // object.
    FakeHost m_host;
    int m_listener = -1;
    int m_peer = -1;
    unsigned m_port = 0;
    std::unique_ptr<CKQSocket> m_client;
};

} // namespace

TEST_F(SocketTest, AssemblesMessagesHoweverTheBytesArrive)
{
    SetNonBlocking(*m_client);
    const auto first = Message(100, 1);
    const auto bare = Message(0, 2);
    const auto big = Message(300000, 3);

    // One byte per read: nothing until the last byte, and the out length reads 0 meanwhile.
    for (size_t i = 0; i + 1 < first.size(); ++i) {
        WriteAll(m_peer, &first[i], 1);
        // Starts with a nonzero value so that the 0 below proves that Receive wrote it.
        int32_t length = 1234;
        EXPECT_EQ(m_client->Receive(&length), nullptr);
        EXPECT_EQ(length, 0) << "byte " << i;
        EXPECT_EQ(m_client->Receive(&length), nullptr); // a would-block loses nothing
        EXPECT_EQ(length, 0);
    }
    WriteAll(m_peer, &first.back(), 1);
    int32_t length = 0;
    std::unique_ptr<char[]> got(m_client->Receive(&length));
    ASSERT_EQ(length, int32_t(first.size()));
    EXPECT_EQ(std::vector<char>(got.get(), got.get() + length), first);

    // A bare header and a body split over many reads, sent back to back in one write.
    std::vector<char> stream = bare;
    stream.insert(stream.end(), big.begin(), big.end());
    // Sends the bare 30-byte header and the first 1000 bytes of the big message, that is its
    // header and 970 body bytes.
    WriteAll(m_peer, stream.data(), 30 + 1000);
    got = ReceiveWhole(length);
    ASSERT_EQ(length, MSG_HEADER_SIZE);
    EXPECT_EQ(std::vector<char>(got.get(), got.get() + length), bare);
    got.reset(m_client->Receive(&length));
    EXPECT_TRUE(m_client->IsReceivingMessage());
    for (size_t at = 30 + 1000; at < stream.size(); at += 7777) {
        WriteAll(m_peer, stream.data() + at, std::min<size_t>(7777, stream.size() - at));
        // While this is not the last piece, the message cannot be complete and Receive must return
        // null. The last piece is left unread here, and ReceiveWhole collects it.
        if (at + 7777 < stream.size()) {
            got.reset(m_client->Receive(&length));
            EXPECT_EQ(got, nullptr);
        }
    }
    got = ReceiveWhole(length);
    ASSERT_EQ(length, int32_t(big.size()));
    EXPECT_EQ(std::vector<char>(got.get(), got.get() + length), big);
    EXPECT_FALSE(m_client->IsReceivingMessage());
    EXPECT_EQ(m_client->GetReceiveBufferBytes(), 0u);
}

TEST_F(SocketTest, MessageBufferGrowsWithWhatArrivesNotWithWhatIsAnnounced)
{
    SetNonBlocking(*m_client);
    // Announces 64 MiB while only 1000 body bytes follow, so a buffer sized by the header would
    // show at once.
    const int32_t announced = 64 << 20;
    auto head = RawHeader(announced);
    head.resize(head.size() + 1000, 'x');
    WriteAll(m_peer, head.data(), head.size());
    int32_t length = 0;
    std::unique_ptr<char[]> got;
    // One read may deliver only the header, so the loop goes on until body bytes have been
    // buffered. A length other than 0 also ends it, and the assertion below then fails.
    while (m_client->GetReceiveBufferBytes() == 0 && length == 0) {
        pollfd p{m_client->GetSocket(), POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 5000), 0);
        got.reset(m_client->Receive(&length));
    }
    ASSERT_EQ(length, 0);
    EXPECT_TRUE(m_client->IsReceivingMessage());
    EXPECT_LE(m_client->GetReceiveBufferBytes(), 1u << 20);
    // Three MiB more: the buffer holds at most twice what came.
    const std::vector<char> more(3 << 20, 'y');
    std::atomic<bool> sent{false};
    // A separate thread is needed because the peer socket blocks: 3 MiB may exceed the kernel's
    // buffers, and writing them without a reader would hang.
    std::thread writer([&] {
        WriteAll(m_peer, more.data(), more.size());
        sent = true;
    });
    // Read until all was sent and nothing waits any more.
    for (bool waiting = true; !sent || waiting;) {
        got.reset(m_client->Receive(&length));
        ASSERT_EQ(length, 0);
        pollfd p{m_client->GetSocket(), POLLIN, 0};
        waiting = ::poll(&p, 1, 100) > 0;
    }
    writer.join();
    EXPECT_GE(m_client->GetReceiveBufferBytes(), more.size());
    // With 3145728 + 1030 bytes sent, the limit is 6293516, about a tenth of the 64 MiB announced.
    EXPECT_LE(m_client->GetReceiveBufferBytes(), 2 * (more.size() + head.size()));
    ::close(m_peer);
    m_peer = -1;
    got = ReceiveWhole(length);
    EXPECT_EQ(length, -1);
    // The unfinished message is dropped together with its buffer once the peer has closed.
    EXPECT_EQ(m_client->GetReceiveBufferBytes(), 0u);
}

TEST_F(SocketTest, TwoMessagesInOneReadComeOutSeparately)
{
    auto stream = Message(10, 1);
    auto second = Message(20, 2);
    stream.insert(stream.end(), second.begin(), second.end());
    // Both messages lie in one write of 90 bytes, so a read may pick up the end of the first
    // together with the start of the second.
    WriteAll(m_peer, stream.data(), stream.size());
    int32_t length = 0;
    auto a = ReceiveWhole(length);
    ASSERT_EQ(length, 40);
    // The first byte of a message is its msg_id.
    EXPECT_EQ(a[0], 1);
    auto b = ReceiveWhole(length);
    ASSERT_EQ(length, 50);
    EXPECT_EQ(b[0], 2);
    // Two distinct arrays, both still held by the caller, so the second Receive must not reuse the
    // first one's memory.
    EXPECT_NE(a.get(), b.get());
}

TEST_F(SocketTest, PeerClosingMidMessageBreaksTheLink)
{
    auto m = Message(5000, 9);
    // Sends 2000 of the 5030 bytes, so the header is complete and the body is cut off.
    WriteAll(m_peer, m.data(), 2000);
    ::close(m_peer);
    m_peer = -1;
    int32_t length = 0;
    auto got = ReceiveWhole(length);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(length, -1);
    // Ready for a new header afterwards; the partial message was dropped (ASan checks leaks).
    length = 7;
    EXPECT_EQ(m_client->Receive(&length), nullptr);
    EXPECT_EQ(length, -1);
}

TEST_F(SocketTest, RefusesLengthsOutsideTheFrame)
{
    // 29 is one less than the header itself, and INT32_MAX exceeds the default limit of 256 MiB. A
    // cap of 0 leaves that default in place; the last case lowers it to 1000 and announces one
    // byte more.
    const struct {
        int32_t length;
        int32_t cap;
    } cases[] = {{0, 0}, {-5, 0}, {29, 0}, {-1, 0}, {INT32_MAX, 0}, {1001, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // A refused length breaks the link, so each case gets a new connection. TearDown must come
        // first, or SetUp would overwrite descriptors that are still open.
        TearDown();
        SetUp();
        if (c.cap)
            m_client->SetMaxMessageLength(c.cap);
        auto head = RawHeader(c.length);
        head.resize(head.size() + 50, 'x'); // body bytes must not be waited for
        WriteAll(m_peer, head.data(), head.size());
        int32_t length = 0;
        auto got = ReceiveWhole(length);
        EXPECT_EQ(got, nullptr);
        EXPECT_EQ(length, -1);
    }
    EXPECT_EQ(CKQSocket::kDefaultMaxMessageLength, 256 * 1024 * 1024);
}

TEST_F(SocketTest, LargeSendCompletesInOrderOverSeveralCalls)
{
    SetNonBlocking(*m_client);
    // A small kernel send buffer makes a 1 MiB message go out only in part, which forces the rest
    // into the queue.
    int small = 65536;
    m_client->SetSockOption(SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small, SOL_SOCKET);
    std::vector<char> expected;
    for (uint8_t id = 1; id <= 3; ++id) {
        auto m = Message(1 << 20, id);
        int rc = m_client->Send(m.data(), int(m.size()));
        // A full kernel buffer is not a loss: the call may report WSAEWOULDBLOCK, but the message
        // stays queued, so it belongs in expected either way.
        EXPECT_TRUE(rc >= 0 || m_client->GetLastError() == WSAEWOULDBLOCK);
        expected.insert(expected.end(), m.begin(), m.end());
    }
    EXPECT_GE(m_client->GetSendQueueSize(), 2u); // the first went out only in part
    EXPECT_GT(m_client->GetSendQueueBytes(), size_t(1 << 20));
    EXPECT_LT(m_client->GetSendQueueBytes(), expected.size());
    std::vector<char> received(expected.size());
    const int sendCalls = DrainToPeer(received);
    ASSERT_GE(sendCalls, 0) << "the peer waited in vain";
    EXPECT_GT(sendCalls, 3);
    EXPECT_EQ(received, expected);
    // With nothing queued, an empty Send fails instead of returning 0; DrainToPeer looks at the
    // queue size first for this reason.
    EXPECT_EQ(m_client->Send(nullptr, 0), -1); // empty queue
    EXPECT_EQ(m_client->GetSendQueueBytes(), 0u);
}

// A body many peers are sent alike goes out of the buffer it lies in, which the queue
// holds until its last byte is sent, after the sender has let go of it.
TEST_F(SocketTest, SharedBodyGoesOutBehindItsOwnHeaderAndIsHeldUntilSent)
{
    SetNonBlocking(*m_client);
    int small = 65536;
    m_client->SetSockOption(SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small, SOL_SOCKET);
    const auto whole = Message(1 << 20, 5);
    auto shared = std::make_shared<const std::vector<char>>(whole);
    // A weak pointer observes the buffer without keeping it alive, so it expires once the last
    // owner lets go.
    const std::weak_ptr<const std::vector<char>> watch = shared;
    const auto after = Message(100, 6);
    // The header is passed from a buffer of its own, while the body pointer reaches 30 bytes into
    // the shared vector. The vector goes along as the owner that keeps that pointer valid.
    const int rc = m_client->SendWithSharedBody(whole.data(), MSG_HEADER_SIZE, shared, shared->data() + MSG_HEADER_SIZE,
                                                int(whole.size()) - MSG_HEADER_SIZE);
    EXPECT_TRUE(rc >= 0 || m_client->GetLastError() == WSAEWOULDBLOCK);
    // Gives up the test's own reference; from here on only the queue can keep the body alive.
    shared.reset();
    // Queued behind the unfinished body, so its bytes must not appear at the peer before the body
    // has ended.
    m_client->Send(after.data(), int(after.size()));
    EXPECT_FALSE(watch.expired()); // the body is still queued

    std::vector<char> expected(whole);
    expected.insert(expected.end(), after.begin(), after.end());
    std::vector<char> received(expected.size());
    ASSERT_GE(DrainToPeer(received), 0) << "the peer waited in vain";
    EXPECT_EQ(received, expected);
    EXPECT_EQ(m_client->GetSendQueueBytes(), 0u);
    EXPECT_TRUE(watch.expired());
}

TEST_F(SocketTest, CompressedBodiesCrossTheWireAndComeBack)
{
    // A server socket of the library on 127.0.0.2, both ends compressing.
    CKQSocket server(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, true);
    server.SetSocketsMgr(&m_host);
    ASSERT_NE(server.Create(0, 0, SOCK_STREAM, true), INVALID_SOCKET);
    ASSERT_EQ(server.Listen(4), 0);
    std::string address;
    unsigned port = 0;
    server.GetSockName(address, port);
    EXPECT_EQ(address, "127.0.0.2");

    CKQSocket client(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, true);
    client.SetSocketsMgr(&m_host);
    ASSERT_NE(client.Create(0, 0, SOCK_STREAM, true), INVALID_SOCKET);
    ASSERT_EQ(client.Connect("127.0.0.2", port), 0);
    // No Create call here: Accept gives this object its handle and also announces it to the host.
    CKQSocket accepted(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, true);
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ASSERT_TRUE(server.Accept(&accepted, reinterpret_cast<sockaddr*>(&from), &fromLength));
    EXPECT_EQ(m_host.added.back(), &accepted);

    // 100000 equal characters pack extremely well, which makes the size check on the wire
    // clear-cut.
    const auto plain = Message(100000, 7, 'a');
    const auto bare = Message(0, 8);
    ASSERT_GT(client.Send(plain.data(), int(plain.size())), 0);
    ASSERT_GT(client.Send(bare.data(), int(bare.size())), 0);

    // On the wire: the header, then an LZO body far shorter than the original.
    std::vector<char> wire(MSG_HEADER_SIZE);
    // Recv reads raw bytes past the framing and unpacking of Receive, so the test sees what really
    // crossed the wire. MSG_WAITALL blocks until the full count is there.
    ASSERT_EQ(accepted.Recv(wire.data(), MSG_HEADER_SIZE, MSG_WAITALL), MSG_HEADER_SIZE);
    MSG_HEADER h;
    ASSERT_TRUE(DecodeMsgHeader(wire.data(), wire.size(), h));
    // On the wire Length counts the header and the packed body, here under 2000 instead of 100030,
    // while lOriginUnCompressedSize keeps the body size before packing, without the header.
    EXPECT_LT(h.Length, 2000);
    EXPECT_EQ(h.lOriginUnCompressedSize, 100000);
    wire.resize(size_t(h.Length));
    ASSERT_EQ(accepted.Recv(wire.data() + MSG_HEADER_SIZE, h.Length - MSG_HEADER_SIZE, MSG_WAITALL),
              h.Length - MSG_HEADER_SIZE);
    std::vector<char> body(100000);
    CLzoCodec codec;
    ASSERT_NE(codec.Decompress(wire.data() + MSG_HEADER_SIZE, h.Length - MSG_HEADER_SIZE, body.data(), 100000),
              nullptr);
    EXPECT_TRUE(std::equal(body.begin(), body.end(), plain.begin() + MSG_HEADER_SIZE));

    // The bare header went out as it was; echo the compressed message back through the library.
    std::vector<char> bareWire(MSG_HEADER_SIZE);
    ASSERT_EQ(accepted.Recv(bareWire.data(), MSG_HEADER_SIZE, MSG_WAITALL), MSG_HEADER_SIZE);
    EXPECT_EQ(bareWire, bare);
    ASSERT_GT(accepted.Send(plain.data(), int(plain.size())), 0);
    int32_t length = 0;
    std::unique_ptr<char[]> back;
    for (int i = 0; i < 100 && !back && length == 0; ++i)
        back.reset(client.Receive(&length));
    ASSERT_EQ(length, int32_t(plain.size()));
    MSG_HEADER echoed;
    ASSERT_TRUE(DecodeMsgHeader(back.get(), size_t(length), echoed));
    // After unpacking, Length is set back to the full 100030, so the caller sees a header that
    // fits the body it got.
    EXPECT_EQ(echoed.Length, int32_t(plain.size()));
    EXPECT_EQ(echoed.lOriginUnCompressedSize, 100000); // tells the receiver the body was packed
    // Compares from byte 13 on: the remaining header bytes and the whole body must be as they were
    // sent.
    EXPECT_EQ(0, std::memcmp(back.get() + 13, plain.data() + 13, plain.size() - 13));
}

TEST_F(SocketTest, SendSwitchOffRefusesSendAndClose)
{
    m_host.sendEnabled = false;
    auto m = Message(10, 1);
    // A refused Send returns 0, not an error, and queues nothing, so the message is gone for good.
    EXPECT_EQ(m_client->Send(m.data(), int(m.size())), 0);
    EXPECT_EQ(m_client->GetSendQueueSize(), 0u);
    // Close also returns 0 here but leaves the socket open, so its result does not tell whether it
    // closed; IsValid does.
    EXPECT_EQ(m_client->Close(), 0);
    EXPECT_TRUE(m_client->IsValid());
    EXPECT_EQ(m_host.rulesRemoved.size(), 1u); // the firewall rule removal is asked for first
    EXPECT_TRUE(m_host.removed.empty());
    m_host.sendEnabled = true;
    // Read before closing, because afterwards the object no longer holds the handle that the host
    // should have received.
    const KQSOCKET handle = m_client->GetSocket();
    EXPECT_EQ(m_client->Close(), 0);
    EXPECT_FALSE(m_client->IsValid());
    EXPECT_EQ(m_host.removed, std::vector<KQSOCKET>{handle});
}

TEST_F(SocketTest, CreateAgainClosesTheOldSocketAndLocalhostMeansTheLocalAddress)
{
    const KQSOCKET old = m_client->GetSocket();
    ASSERT_NE(m_client->Create(0, 0, SOCK_STREAM, true), INVALID_SOCKET);
    EXPECT_EQ(m_host.removed, std::vector<KQSOCKET>{old});
    // SetUp's Create was the first entry; the second Create registers the same object again.
    EXPECT_EQ(m_host.added.size(), 2u);

    // "LOCALHOST" and "127.0.0.1" go to the manager's address, here our listener on 127.0.0.2.
    m_host.localAddress = "127.0.0.1"; // itself an alias: the address at index 1 is used
    // Nobody accepts this connection; it stays in the listener's backlog, which is enough for the
    // connect to succeed and for the peer's name to be known.
    ASSERT_EQ(m_client->Connect("LOCALHOST", m_port), 0);
    std::string address;
    unsigned port = 0;
    ASSERT_TRUE(m_client->GetPeerName(address, port));
    EXPECT_EQ(address, "127.0.0.2");
    EXPECT_EQ(port, m_port);

    CKQSocket unbound(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, false);
    // Without a connection the call fails and also clears both outputs, so the address read above
    // does not linger.
    EXPECT_FALSE(unbound.GetPeerName(address, port));
    EXPECT_EQ(address, "");
    EXPECT_EQ(port, 0u);
}

TEST_F(SocketTest, ConnectRefusedKeepsTheWinsockCode)
{
    CKQSocket s(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, false);
    s.SetSocketsMgr(&m_host);
    ASSERT_NE(s.Create(0, 0, SOCK_STREAM, true), INVALID_SOCKET);
    ::close(m_listener);
    // A new socket that does not listen leaves nobody on m_port and gives TearDown a valid
    // descriptor to close.
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(s.Connect("127.0.0.2", m_port), SOCKET_ERROR);
    EXPECT_EQ(s.GetLastError(), WSAECONNREFUSED);
}

TEST_F(SocketTest, NonBlockingSendErrorPostsTheCloseNotice)
{
    ManualExecutor ui;
    std::vector<intptr_t> notices;
    // The window only posts to the executor, so notices show up in the list at Pump and not while
    // the socket is still inside its own call. The value is captured by copy because it is read
    // after this function has returned.
    KQNotifyWindow window = [&](uint32_t message, uintptr_t, intptr_t lParam) {
        EXPECT_EQ(message, 1234u);
        ui.Post([&notices, lParam] { notices.push_back(lParam); });
        return true;
    };
    ASSERT_EQ(m_client->AsyncSelect(window, 1234, FD_READ | FD_CLOSE), 0);
    EXPECT_FALSE(m_client->GetNonBlockingState());
    EXPECT_EQ(m_host.changeRequests, 1);

    m_client->GenerateReadEvent(0);
    int32_t length = 0;
    m_client->Receive(&length); // sets the in-receive flag: the next event is swallowed
    m_client->GenerateReadEvent(0);

    // Lingering switched on with a time of 0 makes close send a reset instead of an orderly end,
    // so the client's next send can fail with WSAECONNRESET.
    linger reset{1, 0};
    ::setsockopt(m_peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(m_peer);
    m_peer = -1;
    ::usleep(20000);
    auto m = Message(10, 1);
    int rc = 0;
    // Sends that are accepted before the reset is noticed are allowed; the loop stops at the first
    // failure or after five tries.
    for (int i = 0; i < 5 && rc >= 0; ++i)
        rc = m_client->Send(m.data(), int(m.size()));
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(m_client->GetLastError(), WSAECONNRESET);
    EXPECT_TRUE(m_client->IsValid()); // the owner closes when the notice arrives
    ui.Pump();
    // Two notices, not three: the first read event and the close. The second read event was
    // swallowed.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], intptr_t(FD_READ));
    // Laid out as Winsock does it: the event in the low 16 bits and the error code in the high 16
    // bits.
    EXPECT_EQ(notices[1], intptr_t(FD_CLOSE | (WSAECONNRESET << 16)));
}

TEST(KQSocketDatagram, FramesMessagesAcrossDatagrams)
{
    FakeHost host;
    CKQSocket a(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, false), b(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, false);
    a.SetSocketsMgr(&host);
    b.SetSocketsMgr(&host);
    ASSERT_NE(a.Create(0, 0, SOCK_DGRAM, false), INVALID_SOCKET);
    ASSERT_NE(b.Create(0, 0, SOCK_DGRAM, false), INVALID_SOCKET);
    std::string address;
    unsigned port = 0;
    b.GetSockName(address, port);
    auto one = Message(10, 1);
    // The full size comes back although nothing has left yet, so the result alone does not prove
    // delivery.
    EXPECT_EQ(a.SendTo(one.data(), int(one.size())), int(one.size())); // no destination yet: stays queued
    // The port is expected in network byte order, while GetSockName returned it in host order.
    a.SaveDestAddr("127.0.0.2", htons(uint16_t(port)));

    // Message 1 whole, message 2 split: its header over two datagrams and its end
    // sharing a datagram with message 3.
    auto two = Message(5000, 2), three = Message(20, 3);
    std::vector<char> rest = two;
    rest.insert(rest.end(), three.begin(), three.end());
    EXPECT_GT(a.SendTo(nullptr, 0), 0);
    // rest holds 5030 + 50 = 5080 bytes. The cuts give datagrams of 10, 20, 3970, 1055 and 25
    // bytes: the first two share the header of message 2, and the fourth carries its last 1030
    // bytes and the first 25 of message 3.
    const size_t cuts[] = {0, 10, 30, 4000, rest.size() - 25, rest.size()};
    for (size_t i = 0; i + 1 < std::size(cuts); ++i)
        ASSERT_GT(::sendto(a.GetSocket(), rest.data() + cuts[i], cuts[i + 1] - cuts[i], 0, a.GetDestAddr(),
                           sizeof(sockaddr_in)),
                  0);

    for (const auto* expected : {&one, &two, &three}) {
        int32_t length = 0;
        // One call may read several datagrams to complete a message, and must keep the 25 surplus
        // bytes of message 3 for the call after it.
        std::unique_ptr<char[]> got(b.ReceiveFrom(&length));
        ASSERT_EQ(length, int32_t(expected->size()));
        EXPECT_EQ(std::vector<char>(got.get(), got.get() + length), *expected);
    }
    // A header with a length beyond the datagram limit is refused without waiting for more.
    auto bad = RawHeader(128001);
    ASSERT_GT(::sendto(a.GetSocket(), bad.data(), bad.size(), 0, a.GetDestAddr(), sizeof(sockaddr_in)),
              0);
    int32_t length = 0;
    EXPECT_EQ(b.ReceiveFrom(&length), nullptr);
    EXPECT_EQ(length, -1);
}

TEST_F(SocketTest, TracesTrafficAndFramingErrorsInItsModule)
{
    // Lets trace lines be written while this object lives, which is what the stderr capture picks
    // up.
    corvane::test::ScopedEnv output("TARN_DEBUG_OUTPUT", "1");
    dbg_SetModuleLevel("Network", 8);
    m_client->SetDbgId(DBG_NETWORK);
    const int s = m_client->GetSocket();
    auto has = [](const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; };

    testing::internal::CaptureStderr();
    const char tiny[3] = {1, 2, 3}; // shorter than a length field: nothing is read past it
    m_client->Send(tiny, 3);
    auto m = Message(10, 1);
    WriteAll(m_peer, m.data(), m.size());
    int32_t length = 0;
    auto got = ReceiveWhole(length);
    // Fetching the text also ends the capture, so the second half has to start a new one.
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(has(out, "Send message 3 and header 0\n"));
    EXPECT_TRUE(has(out, "Tx 3 bytes in socket " + std::to_string(s) + "\n"));
    // Message(10, 1) has 30 + 10 = 40 bytes and is written in one go, so one read can take it
    // whole.
    EXPECT_TRUE(has(out, "Rx 40 bytes in socket " + std::to_string(s) + "\n"));
    EXPECT_TRUE(has(out, "Rx MSG_HEADER in socket " + std::to_string(s) + ":\n"));
    EXPECT_TRUE(has(out, "    msg_id\t= 1\n"));
    EXPECT_TRUE(has(out, "    Length = 40\n"));
    EXPECT_TRUE(has(out, "    AckNumber = 3\n"));
    EXPECT_FALSE(has(out, "Tx MSG_HEADER")); // 3 bytes hold no header

    testing::internal::CaptureStderr();
    // 12 is less than the 30 bytes of the header, so the frame is refused as soon as the header
    // has been read.
    auto bad = RawHeader(12);
    WriteAll(m_peer, bad.data(), bad.size());
    got = ReceiveWhole(length);
    out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(length, -1);
    EXPECT_TRUE(has(out, "Can't read message header. Invalid message on socket " + std::to_string(s) +
                             " is not dispatched\n"));
    // The module level is shared by the whole process, so it is set back for the tests that
    // follow.
    dbg_SetModuleLevel("Network", 0);
}

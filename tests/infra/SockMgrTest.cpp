/*
 * Exercises the socket manager with real sockets on the loopback network: registering and removing
 * them, finding them by handle, pointer or position, the switch that blocks sending and closing,
 * notifications, and the firewall rules key in the registry. The fixture owns one manager; its
 * helpers allocate a socket through it and connect that to a Listener, whose accepted descriptor
 * plays the remote side. Allocating and creating are separate steps, and a socket has a handle to
 * be found by only once it is created. Several outcomes show in trace lines, so a TraceCapture is
 * set up before the call in question and read afterwards.
 */
#include "FireWallTestSupport.h"

#include "infra/KQRegistry.h"
#include "infra/KQSockMgr.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace corvane::test;

namespace {

// F_GETFD fails on a number that is not open. Success tells only that the number is in use, not
// that it still stands for the same socket.
bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// A listener on 127.0.0.2 at a port of the system's choosing.
class Listener {
public:
    // Binds to port 0, so the real port is known only after bind and has to be read back with
    // getsockname. The backlog lets a client connect before Accept is called. Failures are
    // expectations because a constructor cannot use ASSERT.
    Listener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.2", &addr.sin_addr);
        EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(listen(m_fd, 16), 0);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~Listener() { close(m_fd); }
    unsigned port() const { return m_port; }
    int Accept() { return accept(m_fd, nullptr, nullptr); }

private:
    int m_fd = -1;
    unsigned m_port = 0;
};

class SockMgrTest : public IsolatedTest {
protected:
    CKQSockMgr m_mgr{DBG_NETWORK, "CORVANE", E_APP_CORVANE};

    void SetUp() override { m_mgr.Init(30, 5, "SOFTWARE\\TARN\\Administrator\\1.0"); }

    // Allocates through the manager, then creates the real socket, which gives the object its
    // handle. ASSERT is barred in a function that returns a value, hence the null check before
    // Create.
    CKQSocket* NewSocket()
    {
        CKQSocket* s = m_mgr.AllocNewSocket(30, 5);
        EXPECT_NE(s, nullptr);
        if (s) {
            EXPECT_NE(s->Create(0, 0, SOCK_STREAM, true), INVALID_SOCKET);
        }
        return s;
    }
    CKQSocket* Connected(Listener& server)
    {
        CKQSocket* s = NewSocket();
        EXPECT_EQ(s->Connect("127.0.0.2", server.port()), 0);
        return s;
    }
};

TEST_F(SockMgrTest, GroupsKeepOneEntryPerSocketAndRepairPositionsAfterARemoval)
{
    CKQSocket* a = NewSocket();
    CKQSocket* b = NewSocket();
    CKQSocket* c = NewSocket();
    m_mgr.AddNewSocket(b);  // already there: no second entry
    ASSERT_EQ(m_mgr.GetSocketsArraySize(), 3);
    EXPECT_EQ(m_mgr.GetSocketBySocketVal(c->GetSocket()), c);  // remembered position 2

    // Removal shifts b to position 0 and c to 1, so the position 2 remembered for c is stale; the
    // lookup must notice and still find c.
    m_mgr.RemoveSocket(a);
    EXPECT_EQ(a, nullptr);
    ASSERT_EQ(m_mgr.GetSocketsArraySize(), 2);
    EXPECT_EQ(m_mgr.GetSocketBySocketVal(b->GetSocket()), b);
    EXPECT_EQ(m_mgr.GetSocketBySocketVal(c->GetSocket()), c);
    EXPECT_EQ(m_mgr.GetSocketBySocketPtr(c), c);
    EXPECT_EQ(m_mgr[Index(1)], c);
    EXPECT_EQ(m_mgr.GetSocketByIndex(Index(2)), nullptr);

    m_mgr.RemoveSocket(Index(0));
    EXPECT_EQ(m_mgr.GetSocketsArraySize(), 1);
    EXPECT_EQ(m_mgr.GetSocketByIndex(Index(0)), c);
    m_mgr.RemoveSocket(Index(5));  // out of range: nothing
    EXPECT_EQ(m_mgr.GetSocketsArraySize(), 1);
}

TEST_F(SockMgrTest, RemoveByReferenceClosesOnceAndNullsTheCallersPointer)
{
    CKQSocket* s = NewSocket();
    int fd = s->GetSocket();
    // A descriptor that reuses the number after the close must survive the socket's destruction.
    TraceCapture trace;
    m_mgr.RemoveSocket(s);
    EXPECT_EQ(s, nullptr);
    EXPECT_FALSE(IsOpen(fd));
    std::string text = trace.Text();
    std::string closed = "Socket " + std::to_string(fd) + " closed sucessfully.\n";
    // Finds the closing line once and searches again one character on: a second hit would mean the
    // handle was closed twice, perhaps after another file had taken the number.
    size_t at = text.find(closed);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.find(closed, at + 1), std::string::npos);

    // The overload takes the pointer by reference in order to null it, so a variable is needed
    // even for null.
    CKQSocket* none = nullptr;
    m_mgr.RemoveSocket(none);
    EXPECT_EQ(m_mgr.GetSocketsArraySize(), 0);
}

TEST_F(SockMgrTest, RemoveByHandleKeepsTheObjectRegistered)
{
    CKQSocket* s = NewSocket();
    int fd = s->GetSocket();
    // The cast selects the overload for handles; it closes the handle but, unlike removal by
    // pointer, keeps the object. Afterwards the socket no longer counts in the array and cannot be
    // found by handle, yet the pointer lookup still knows it.
    m_mgr.RemoveSocket(KQSOCKET(fd));
    EXPECT_FALSE(IsOpen(fd));
    EXPECT_EQ(m_mgr.GetSocketBySocketVal(fd), nullptr);
    EXPECT_EQ(m_mgr.GetSocketBySocketPtr(s), s);
    EXPECT_EQ(m_mgr.GetSocketsArraySize(), 0);
    m_mgr.RemoveSocket(INVALID_SOCKET);  // harmless
}

TEST_F(SockMgrTest, ConcurrentAllocateAndRemoveFromSeveralThreads)
{
    constexpr int kThreads = 6;
    constexpr int kRounds = 150;
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    // Keeps looking sockets up while others come and go. A socket may vanish between the two
    // calls, so the results are not checked and the pointer is never dereferenced here.
    std::thread reader([&] {
        while (!done) {
            int n = m_mgr.GetSocketsArraySize();
            for (int i = 0; i < n; ++i)
                if (CKQSocket* s = m_mgr.GetSocketByIndex(Index(i)))
                    m_mgr.GetSocketBySocketPtr(s);
        }
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                CKQSocket* s = m_mgr.AllocNewSocket(30, 5);
                if (!s || s->Create(0, 0, SOCK_STREAM, true) == INVALID_SOCKET) {
                    ++failures;
                    m_mgr.RemoveSocket(s);
                    continue;
                }
                // No other thread removes this worker's socket, so both lookups must return it
                // however the positions shift meanwhile.
                if (m_mgr.GetSocketBySocketVal(s->GetSocket()) != s || m_mgr.GetSocketBySocketPtr(s) != s)
                    ++failures;
                if (i % 2)
                    s->Close();  // the handle first (as a connection does), the object below
                m_mgr.RemoveSocket(s);
            }
        });
    for (auto& w : workers)
        w.join();
    // Set only after the workers have ended, so the reader can run beside them throughout.
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
}

TEST_F(SockMgrTest, SendSwitchBlocksSendAndCloseWithTheirTraceLines)
{
    Listener server;
    CKQSocket* s = Connected(server);
    int peer = server.Accept();
    ASSERT_GE(peer, 0);
    int fd = s->GetSocket();
    {
        TraceCapture trace;
        m_mgr.GetAllSocketsValues();
        EXPECT_NE(trace.Text().find("Socket params : 0 127.0.0.2 " + std::to_string(server.port()) + "\n"),
                  std::string::npos);
    }

    m_mgr.SetSendEnabled(false);
    EXPECT_FALSE(m_mgr.GetSendEnabled());
    char message[30] = {1};
    message[5] = 30;
    TraceCapture trace;
    // A blocked Send or Close returns 0, as a close that worked does, so the trace lines, the
    // still open handle and the silent peer are what prove the block.
    EXPECT_EQ(s->Send(message, 30), 0);
    EXPECT_EQ(s->Close(), 0);
    std::string text = trace.Text();
    EXPECT_NE(text.find("Send Disabled. Sending to socket " + std::to_string(fd) + " was blocked.\n"), std::string::npos);
    EXPECT_NE(text.find("Close Disabled. Socket " + std::to_string(fd) + ".\n"), std::string::npos);
    EXPECT_TRUE(s->IsValid());
    EXPECT_TRUE(IsOpen(fd));
    pollfd p{peer, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 50), 0);  // nothing went out

    m_mgr.SetSendEnabled(true);
    EXPECT_EQ(s->Send(message, 30), 30);
    EXPECT_EQ(s->Close(), 0);
    EXPECT_FALSE(IsOpen(fd));
    close(peer);
}

TEST_F(SockMgrTest, SendNetworkMessageReportsNullSocketAndConnectionReset)
{
    TraceCapture trace;
    EXPECT_EQ(m_mgr.SendNetworkMessage(nullptr, "x", 1), 0xFFFFFFFFu);
    EXPECT_NE(trace.Text().find("Socket is NULL\n"), std::string::npos);

    Listener server;
    CKQSocket* s = Connected(server);
    int peer = server.Accept();
    ASSERT_GE(peer, 0);
    // Lingering switched on with a time of 0 makes close send a reset instead of an orderly end.
    linger off{1, 0};
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    close(peer);  // resets the connection
    // Waits until the reset has arrived; a send before that could still succeed.
    pollfd p{s->GetSocket(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);

    char message[30] = {1};
    message[5] = 30;
    // The Winsock number for a connection reset, not the system's own errno.
    EXPECT_EQ(m_mgr.SendNetworkMessage(s, message, 30), 10054u);
    EXPECT_FALSE(s->IsValid());
}

TEST_F(SockMgrTest, UnknownHandleNotificationIsTracedAndTheNumberLeftAlone)
{
    int other = open("/dev/null", O_RDONLY | O_CLOEXEC);
    TraceCapture trace;
    m_mgr.OnKqSocketNotify(KQSOCKET(other), KQMakeSelectParam(FD_READ, 0));
    // Event and error travel in one value; the trace line shows them apart again, 32 being
    // FD_CLOSE.
    m_mgr.OnKqSocketNotify(INVALID_SOCKET, KQMakeSelectParam(FD_CLOSE, 10053));
    std::string text = trace.Text();
    EXPECT_NE(text.find("OnKqSocketNotify socket " + std::to_string(other) + " not found\n"), std::string::npos);
    EXPECT_NE(text.find("Recieved an INVALID_SOCKET sock value with error: 10053 event 32\n"), std::string::npos);
    EXPECT_TRUE(IsOpen(other));
    close(other);
}

TEST_F(SockMgrTest, ClosingWithoutFirewallProgramTracesItAndTheRulesKeyLivesWithTheManager)
{
    CKQRegistry reg;
    reg.Connect(platform::Hive::LocalMachine);
    {
        CKQSockMgr mgr(DBG_NETWORK, "CORVANE", E_APP_CORVANE);
        ASSERT_TRUE(reg.Open("SOFTWARE\\TARN\\FW\\Rules\\CORVANE"));
        uint32_t id = 0;
        EXPECT_TRUE(reg.GetDWordValue("AppID", &id, 0));
        EXPECT_EQ(id, 7u);
        CKQSocket* s = mgr.AllocNewSocket(30, 5);
        ASSERT_NE(s->Create(0, 0, SOCK_STREAM, true), INVALID_SOCKET);
        TraceCapture trace;
        s->Close();
        EXPECT_NE(trace.Text().find("CFireWallAccess::WriteRuleIntoDriver can not find FW\n"), std::string::npos);
    }
    // The key goes with mgr although the fixture's manager, which bears the same name, is still
    // alive.
    EXPECT_FALSE(reg.Open("SOFTWARE\\TARN\\FW\\Rules\\CORVANE"));
}

// A manager asked to wait leaves an old run's rules key alone until the key is needed:
// then, and at the latest at the manager's end, the key ends as an eager manager leaves it.
TEST_F(SockMgrTest, AWaitingManagerWritesTheRulesKeyAtItsFirstNeed)
{
    const std::string key = "SOFTWARE\\TARN\\FW\\Rules\\PROBE";
    struct Need {
        const char* name;
        std::function<void(CKQSockMgr&)> act;
    };
    const Need needs[] = {
        {"asked", [](CKQSockMgr& mgr) { mgr.StoreFirewallKey(); }},
        {"a rule added", [](CKQSockMgr& mgr) { mgr.AddFWRule(5000, IPPROTO_TCP); }},
        {"none before the end", nullptr},
    };
    for (const Need& need : needs) {
        SCOPED_TRACE(need.name);
        CKQRegistry old;
        old.Connect(platform::Hive::LocalMachine);
        ASSERT_TRUE(old.Create(key));
        ASSERT_TRUE(old.SetStringValue("Rule9", "an old run's rule"));
        {
            CKQSockMgr mgr(DBG_NETWORK, "PROBE", E_APP_CORVANE, FirewallKeyWrite::WhenAsked);
            CKQRegistry reg;
            reg.Connect(platform::Hive::LocalMachine);
            std::string rule;
            ASSERT_TRUE(reg.Open(key));
            EXPECT_TRUE(reg.GetStringValue("Rule9", rule));
            if (need.act) {
                need.act(mgr);
                ASSERT_TRUE(reg.Open(key));
                uint32_t id = 0;
                EXPECT_TRUE(reg.GetDWordValue("AppID", id));
                EXPECT_EQ(id, 7u);
                // The old rule is gone: the key was replaced, not merely added to.
                EXPECT_FALSE(reg.GetStringValue("Rule9", rule));
            }
        }
        // Where nothing asked for the key, the manager's end has to deal with the old one; in each
        // variant nothing of it remains.
        EXPECT_FALSE(old.Open(key));
    }
}

TEST_F(SockMgrTest, InitKeepsTheKeyPathAndDestructionEmptiesTheProcessLists)
{
    EXPECT_EQ(m_mgr.GetKeyPath(), "SOFTWARE\\TARN\\Administrator\\1.0");
    {
        CKQSockMgr other(DBG_NETWORK, "CORVANE", E_APP_CORVANE);
        EXPECT_EQ(other.GetKeyPath(), "SOFTWARE\\TARN\\SharedKeys");
        other.Init(30, 5, nullptr);
        EXPECT_EQ(other.GetKeyPath(), "SOFTWARE\\TARN\\SharedKeys");
        EXPECT_GT(other.GetNumberOfLocalIPAddress(), 0);
    }
    // The address lists belong to the process, not to one manager: ending other has emptied them
    // for m_mgr too.
    EXPECT_EQ(m_mgr.GetNumberOfLocalIPAddress(), 0);
    EXPECT_EQ(m_mgr.GetAddressToBind(), "");
}

} // namespace

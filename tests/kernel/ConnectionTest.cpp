// The server connection over real TCP on 127.0.0.2 against a scripted server: connect
// retry, keep-alive, requests and their replies, lost links and stopping.
#include "ScriptServer.h"
#include "infra/FireWallTestSupport.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace conntest;

namespace {

class ConnectionTest : public ::testing::Test {
protected:
    ManualExecutor ui;
    Recorder recorder;
    ScriptServer server;
    CountingConnection connection;

    bool Up() { return StartConnected(connection, server, ui, recorder); }
    bool SawStatus(int moreInfo, size_t times = 1)
    {
        size_t n = 0;
        for (auto& s : recorder.Seen())
            n += s.first == 28 && s.second == moreInfo;
        return n >= times;
    }
};

TEST_F(ConnectionTest, RetriesUntilTheServerListensThenReportsTheLink)
{
    connection.SetPort(server.Port());
    connection.SetTimings(FastTimings());
    ASSERT_TRUE(connection.Start("127.0.0.2", nullptr, &ui));
    EXPECT_TRUE(connection.IsDisconnected());
    PumpFor(ui, 150); // several refused attempts
    EXPECT_EQ(recorder.Count(), 0u);
    EXPECT_FALSE(connection.IsConnected());

    ASSERT_TRUE(server.Listen());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil(ui, [&] { return SawStatus(1); }));
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_FALSE(connection.IsDisconnected());
    EXPECT_EQ(recorder.got[0].connection, &connection);
}

TEST_F(ConnectionTest, DefaultsOfAKernelConnection)
{
    CKernelConnection fresh;
    EXPECT_EQ(fresh.GetPort(), 26505);
    EXPECT_EQ(fresh.GetKeepAliveInterval(), 150);
    EXPECT_EQ(fresh.GetAckTimeout(), 15);
    EXPECT_TRUE(fresh.GetSendKeepAlive());
    EXPECT_EQ(fresh.GetTimings().connectRetryMs, 1000);
    EXPECT_EQ(fresh.GetTimings().keepAliveMs, 150000);
    EXPECT_EQ(fresh.GetTimings().ackTimeoutMs, 15000);
    EXPECT_EQ(CServerConnection().GetPort(), 0xFFFF);
    // Without a way to the UI thread nothing can be delivered: no start.
    EXPECT_FALSE(fresh.Start("127.0.0.2"));
    EXPECT_FALSE(fresh.IsStarted());
}

TEST_F(ConnectionTest, IdleLinkGetsKeepAlivesOnlyWhenSwitchedOn)
{
    ASSERT_TRUE(server.Listen());
    ConnectionTimings t = FastTimings();
    t.keepAliveMs = 80;
    ASSERT_TRUE(StartConnected(connection, server, ui, recorder, t));
    for (int i = 0; i < 2; ++i) {
        auto m = server.Read(2000);
        ASSERT_TRUE(m);
        const MSG_HEADER h = HeaderOf(*m);
        EXPECT_EQ(h.msg_id, 1);
        EXPECT_EQ(h.code, -1);
        EXPECT_EQ(h.Length, 30);
        EXPECT_EQ(h.MoreInfo, 0);
        EXPECT_EQ(h.AckNumber, 0);
    }
    connection.SetSendKeepAlive(false);
    server.Read(200); // one may have been on its way
    EXPECT_FALSE(server.Read(400));
}

TEST_F(ConnectionTest, SendStampsNoAckNumberAndSendsLengthBytes)
{
    ASSERT_TRUE(server.Listen());
    ASSERT_TRUE(Up());
    Bytes m = Header(18, 7, 8, 99, 20);
    m.push_back(0xEE); // beyond Length: not sent
    EXPECT_EQ(connection.Send(m), 50);
    auto got = server.Read();
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 50u);
    EXPECT_EQ(HeaderOf(*got).AckNumber, 0);
    EXPECT_EQ(HeaderOf(*got).code, 7);

    Bytes bad = Header(18, 0, 0, 0, 4);
    bad.resize(20); // Length says 34
    EXPECT_EQ(connection.Send(bad), -1);
}

TEST_F(ConnectionTest, RequestsGetTheirReplyOrFailWithNothingLeftBehind)
{
    ASSERT_TRUE(server.Listen());
    ASSERT_TRUE(StartConnected(connection, server, ui, recorder, FastTimings(200)));
    struct Case {
        const char* what;
        int replyId; // 0: the server does not answer
        const char* text;
    };
    const Case cases[] = {
        {"accepted", 16, nullptr},
        {"refused", 43, "Name already in use"},
        {"not answered", 0, nullptr},
    };
    uint8_t expectedAck = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++expectedAck;
        std::thread peer([&] {
            auto req = server.ReadRequest();
            ASSERT_TRUE(req);
            EXPECT_EQ(HeaderOf(*req).AckNumber, expectedAck);
            // A push with AckNumber 0 and a message with another number never answer it.
            server.Write(Header(18, 0, 65, 0, 12));
            server.Write(Header(16, 0, 0, uint8_t(expectedAck + 50)));
            if (c.replyId == 16)
                server.Write(Header(16, 0, 0, expectedAck));
            if (c.replyId == 43) {
                Bytes r = Header(43, 0, 0, expectedAck);
                r.insert(r.end(), c.text, c.text + strlen(c.text) + 1);
                r[5] = uint8_t(r.size()); // Length
                server.Write(r);
            }
        });
        Bytes request = Header(18, 1234, 65, 0, 40);
        ServerMsgPtr reply;
        const auto start = Clock::now();
        const int rc = connection.SendAndWait(request, &reply);
        peer.join();
        if (c.replyId == 0) {
            EXPECT_EQ(rc, -1);
            EXPECT_FALSE(reply);
            EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(190));
            continue;
        }
        EXPECT_EQ(rc, 70);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->GetMsgId(), c.replyId);
        EXPECT_EQ(reply->GetAckNumber(), expectedAck);
        if (c.text) {
            EXPECT_STREQ(reinterpret_cast<const char*>(reply->Data() + 30), c.text);
        }
    }
    // The pushes went to the receivers, the replies did not.
    ASSERT_TRUE(PumpUntil(ui, [&] { return recorder.Count() >= 1 + 3 * 2; }));
    ui.Pump(); // every message came in before the last reply, so it waits there now
    for (auto& s : recorder.Seen())
        EXPECT_TRUE(s.first == 28 || s.first == 18 || s.first == 16) << s.first;
    EXPECT_EQ(recorder.Count(), 7u);
}

// The reply to a request that timed out arrives late; the next request is met by a
// dropped link. It must fail, not take the stale reply as its answer.
TEST_F(ConnectionTest, StaleReplyNeverAnswersALaterRequestWokenByALostLink)
{
    ASSERT_TRUE(server.Listen());
    ASSERT_TRUE(StartConnected(connection, server, ui, recorder, FastTimings(150)));
    Bytes first = Header(18, 1, 65, 0, 8);
    ServerMsgPtr reply;
    EXPECT_EQ(connection.SendAndWait(first, &reply), -1);
    auto req = server.ReadRequest();
    ASSERT_TRUE(req);
    ASSERT_TRUE(server.Write(Header(16, 0, 0, HeaderOf(*req).AckNumber))); // too late
    ASSERT_TRUE(connection.WaitReceived(16, 1));

    ConnectionTimings slow = FastTimings(5000);
    connection.SetTimings(slow);
    std::thread peer([&] {
        ASSERT_TRUE(server.ReadRequest());
        server.Drop();
    });
    Bytes second = Header(18, 1, 65, 0, 8);
    const auto start = Clock::now();
    EXPECT_EQ(connection.SendAndWait(second, &reply), -1);
    EXPECT_FALSE(reply);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3000)); // at once, not after the time-out
    peer.join();

    // The console reconnects by itself.
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil(ui, [&] { return SawStatus(0) && SawStatus(1, 2); }));
}

TEST_F(ConnectionTest, AckNumbersRunFromOneTo255ThenOneAgain)
{
    ASSERT_TRUE(server.Listen());
    ASSERT_TRUE(StartConnected(connection, server, ui, recorder, FastTimings(3000)));
    std::vector<int> seen;
    std::thread peer([&] {
        for (int i = 0; i < 257; ++i) {
            auto req = server.ReadRequest();
            if (!req)
                return;
            const uint8_t ack = HeaderOf(*req).AckNumber;
            seen.push_back(ack);
            server.Write(Header(16, 0, 0, ack));
        }
    });
    for (int i = 0; i < 257; ++i) {
        Bytes request = Header(18, 1, 65, 0, 4);
        ServerMsgPtr reply;
        ASSERT_EQ(connection.SendAndWait(request, &reply), 34) << i;
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->GetAckNumber(), request[29]);
    }
    peer.join();
    ASSERT_EQ(seen.size(), 257u);
    for (int i = 0; i < 255; ++i)
        EXPECT_EQ(seen[size_t(i)], i + 1);
    EXPECT_EQ(seen[255], 1);
    EXPECT_EQ(seen[256], 2);
}

TEST_F(ConnectionTest, RequestWithoutALinkFailsAtOnce)
{
    connection.SetPort(server.Port());
    connection.SetTimings(FastTimings(5000));
    Bytes request = Header(18, 1, 65, 0, 4);
    ServerMsgPtr reply;
    EXPECT_EQ(connection.SendAndWait(request, &reply), -1); // never started
    ASSERT_TRUE(connection.Start("127.0.0.2", nullptr, &ui)); // not listening: connecting
    const auto start = Clock::now();
    EXPECT_EQ(connection.SendAndWait(request, &reply), -1);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(connection.Send(request), -1);
}

// The server drops the link halfway through a message: the part is never delivered,
// the receivers hear of the loss and of the new link, without any action.
TEST_F(ConnectionTest, LinkDroppedMidMessageReconnects)
{
    ASSERT_TRUE(server.Listen());
    ASSERT_TRUE(Up());
    const Bytes whole = Header(24, 0, 0, 0, 100);
    ASSERT_TRUE(server.Write(whole));
    ASSERT_TRUE(server.Write(whole.data(), 60)); // header and part of the body
    ASSERT_TRUE(connection.WaitReceived(24, 1));
    server.Drop();
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil(ui, [&] { return SawStatus(1, 2); }));
    const auto seen = recorder.Seen();
    const std::vector<std::pair<int, int>> expected{{28, 1}, {24, 0}, {28, 0}, {28, 1}};
    EXPECT_EQ(seen, expected);

    // The new link works.
    ASSERT_TRUE(server.Write(Header(76, 0, 5)));
    ASSERT_TRUE(PumpUntil(ui, [&] { return recorder.Count() == 5; }));
    EXPECT_EQ(recorder.Seen().back(), std::make_pair(76, 5));
}

TEST_F(ConnectionTest, ServerThatDropsEveryLinkGetsAConnectOnlyEveryRetryInterval)
{
    ASSERT_TRUE(server.Listen());
    ConnectionTimings timings = FastTimings();
    timings.connectRetryMs = 200;
    connection.SetPort(server.Port());
    connection.SetTimings(timings);
    ASSERT_TRUE(connection.Start("127.0.0.2", nullptr, &ui));
    // The server takes every link and closes it at once.
    std::vector<Clock::time_point> connects;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (connects.size() < 5 && Clock::now() < deadline) {
        if (server.Accept(50)) {
            connects.push_back(Clock::now());
            server.Drop();
        }
        ui.Pump();
    }
    ASSERT_EQ(connects.size(), 5u);
    // Four intervals at least, less what the server took to notice the first connect.
    EXPECT_GE(connects.back() - connects.front(), std::chrono::milliseconds(4 * 200 - 100));
}

TEST_F(ConnectionTest, LinkDroppedMidRequestFailsItAndTheNextRequestWorks)
{
    ASSERT_TRUE(server.Listen());
    ASSERT_TRUE(StartConnected(connection, server, ui, recorder, FastTimings(5000)));
    std::thread peer([&] {
        auto req = server.ReadRequest();
        ASSERT_TRUE(req);
        // Half a reply, then the link goes.
        const Bytes reply = Header(16, 0, 0, HeaderOf(*req).AckNumber, 10);
        server.Write(reply.data(), 20);
        server.Drop();
    });
    Bytes request = Header(18, 1, 65, 0, 4);
    ServerMsgPtr reply;
    EXPECT_EQ(connection.SendAndWait(request, &reply), -1);
    EXPECT_FALSE(reply);
    peer.join();
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil(ui, [&] { return SawStatus(1, 2); }));

    std::thread peer2([&] {
        auto req = server.ReadRequest();
        ASSERT_TRUE(req);
        server.Write(Header(16, 0, 0, HeaderOf(*req).AckNumber));
    });
    EXPECT_EQ(connection.SendAndWait(request, &reply), 34);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->GetMsgId(), 16);
    peer2.join();
}

TEST_F(ConnectionTest, StopWhileConnectingEndsQuicklyAndReportsNothing)
{
    connection.SetPort(server.Port());
    ConnectionTimings t = FastTimings();
    t.connectRetryMs = 1000;
    connection.SetTimings(t);
    ASSERT_TRUE(connection.Start("127.0.0.2", nullptr, &ui));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // in the pause between tries
    const auto start = Clock::now();
    connection.Stop();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_FALSE(connection.IsStarted());
    ui.Pump(); // the thread has ended: what it handed over is all there
    EXPECT_EQ(recorder.Count(), 0u);
}

// Stop wakes a receive thread that waits in the middle of a message, and whatever was
// on its way to the UI thread is dropped, not delivered.
TEST_F(ConnectionTest, StopMidMessageDropsWhatWaitsAndCanRestart)
{
    ASSERT_TRUE(server.Listen());
    ASSERT_TRUE(Up());
    const size_t before = recorder.Count();
    ASSERT_TRUE(server.Write(Header(24, 0, 1)));
    ASSERT_TRUE(server.Write(Header(24, 0, 2)));
    const Bytes part = Header(24, 0, 3, 0, 50);
    ASSERT_TRUE(server.Write(part.data(), 40));
    ASSERT_TRUE(connection.WaitReceived(24, 2));
    const auto start = Clock::now();
    connection.Stop();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    ui.Pump(); // the thread has ended: what it handed over is all there
    EXPECT_EQ(recorder.Count(), before);

    // Restart: a new link, the same connection object.
    ASSERT_TRUE(connection.Start(nullptr, nullptr, nullptr));
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil(ui, [&] { return SawStatus(1, 2); }));
    ASSERT_TRUE(server.Write(Header(24, 0, 9)));
    ASSERT_TRUE(PumpUntil(ui, [&] { return recorder.Seen().back() == std::make_pair(24, 9); }));
}

TEST_F(ConnectionTest, ConnectAndWaitDeliversTheLinkOrGivesUp)
{
    CKernelConnection other;
    other.SetPort(server.Port());
    other.SetTimings(FastTimings());
    EXPECT_FALSE(other.ConnectAndWait(1, "127.0.0.2", nullptr, &ui)); // refused for a second
    EXPECT_FALSE(other.IsStarted());
    ASSERT_TRUE(server.Listen());
    std::thread peer([&] { server.Accept(); });
    EXPECT_TRUE(other.ConnectAndWait(5, "127.0.0.2", nullptr, &ui));
    peer.join();
    EXPECT_TRUE(SawStatus(1)); // delivered before it returned
}

// A refusal whose text has no NUL: the text ends with the message, read from the exact
// buffer the link received (an over-read would show under the address sanitizer).
TEST(ConnectionRefusalText, EndsWithTheMessageWhenItHasNoNul)
{
    ManualExecutor ui;
    Recorder recorder;
    ScriptServer server;
    ASSERT_TRUE(server.Listen());
    CKernelConnection c;
    ASSERT_TRUE(StartConnected(c, server, ui, recorder, FastTimings(5000)));
    std::thread peer([&] {
        auto req = server.ReadRequest();
        ASSERT_TRUE(req);
        Bytes refusal = Header(MSG_DB_ERROR, 0, 0, HeaderOf(*req).AckNumber);
        const std::string text = "no terminator";
        refusal.insert(refusal.end(), text.begin(), text.end());
        refusal[5] = uint8_t(refusal.size());
        server.Write(refusal);
    });
    Bytes request = Header(MSG_DB, 1, DB_MOREINFO_TABLES, 0, 4);
    ServerMsgPtr reply;
    ASSERT_GT(c.SendAndWait(request, &reply), 0);
    peer.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Size(), 30u + 13u);
    std::string error;
    ASSERT_TRUE(ReadDbErrorText(reply->Data(), reply->Size(), error));
    EXPECT_EQ(error, "no terminator");
}

// The link's socket is the socket manager's: taken from it, shown in its lists while the
// link lives (one socket across a reconnect), sent on through its own send path with its
// trace lines, and given back on stop with its firewall rule removed.
class ConnectionSockets : public corvane::test::IsolatedTest {};

TEST_F(ConnectionSockets, SocketIsTheManagersFromStartToStop)
{
    CKQSockMgr mgr(DBG_NETWORK, "CORVANE", E_APP_CORVANE);
    mgr.Init(30, 5, "SOFTWARE\\TARN\\Administrator\\1.0");
    ManualExecutor ui;
    Recorder recorder;
    ScriptServer server;
    ASSERT_TRUE(server.Listen());
    CKernelConnection c("127.0.0.2", &mgr);
    ASSERT_TRUE(StartConnected(c, server, ui, recorder, FastTimings(5000)));
    ASSERT_EQ(mgr.GetSocketsArraySize(), 1);
    CKQSocket* socket = mgr.GetSocketByIndex(Index(0));
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(mgr.GetSocketBySocketPtr(socket), socket);
    EXPECT_EQ(socket->GetSocketsMgr(), &mgr);

    {
        corvane::test::TraceCapture trace;
        c.SendKeepAlive();
        auto keepAlive = server.Read();
        ASSERT_TRUE(keepAlive);
        EXPECT_EQ(HeaderOf(*keepAlive).msg_id, MSG_KEEPALIVE);
        const std::string text = trace.Text();
        EXPECT_NE(text.find("Send message 30 and header 30\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Sending to socket " + std::to_string(socket->GetSocket()) + " retval is 30\n"),
                  std::string::npos)
            << text;
    }

    // A lost link gives its socket back before it takes a new one.
    server.Drop();
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil(ui, [&] { return c.IsConnected() && recorder.Count() >= 3; }));
    EXPECT_EQ(mgr.GetSocketsArraySize(), 1);

    corvane::test::TraceCapture trace;
    c.Stop();
    const std::string text = trace.Text();
    EXPECT_EQ(mgr.GetSocketsArraySize(), 0);
    EXPECT_EQ(mgr.GetSocketBySocketPtr(socket), nullptr);
    EXPECT_NE(text.find("CFireWallAccess::RemoveRule"), std::string::npos) << text;
    EXPECT_NE(text.find("closed sucessfully"), std::string::npos) << text;
}

} // namespace

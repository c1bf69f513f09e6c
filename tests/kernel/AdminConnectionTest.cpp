// The console's connection: messages held back while a modal window is open and let
// through in order afterwards, server by server; replies are never held.
#include "kernel/link/AdminKernelConnection.h"

#include "ScriptServer.h"

#include <gtest/gtest.h>

using namespace conntest;

namespace {

// Runs two console connections, each against its own scripted server, with one executor and one
// recorder between them, so the order of delivery across servers shows in a single list. A server
// message that arrives while the modal depth is above zero raises its connection's held count. It
// reaches the recorder only after the depth is back at zero or a replay is asked for, and the
// executor has been pumped. The depth is set by static calls and so applies to both connections at
// once.
class AdminConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serverA.Listen());
        ASSERT_TRUE(serverB.Listen());
        ASSERT_TRUE(StartConnected(*a, serverA, ui, recorder));
        ASSERT_TRUE(StartConnected(*b, serverB, ui, recorder));
        // Connecting leaves entries of its own in the recorder; without them the counts in the
        // tests start from zero.
        recorder.got.clear();
    }
    // The depth belongs to no single connection, so a test that ended while modal would pass it on
    // to the next one.
    void TearDown() override { CAdminKernelConnection::OnModalDepthChanged(0); }

    // Returns once the message is counted as held, so successive calls fix the order of arrival
    // even across servers.
    void SendAndWaitHeld(ScriptServer& server, CAdminKernelConnection& c, int moreInfo)
    {
        const size_t held = c.GetHeldCount();
        ASSERT_TRUE(server.Write(Header(24, 0, moreInfo)));
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (c.GetHeldCount() == held && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(c.GetHeldCount(), held + 1);
    }

    ManualExecutor ui;
    Recorder recorder;
    ScriptServer serverA, serverB;
    // Declared after the servers, the recorder and the executor, so the connections are destroyed
    // before them.
    std::unique_ptr<CAdminKernelConnection> a = std::make_unique<CAdminKernelConnection>();
    std::unique_ptr<CAdminKernelConnection> b = std::make_unique<CAdminKernelConnection>();
};

TEST_F(AdminConnectionTest, HeldWhileModalThenReplayedServerByServerInOrder)
{
    CAdminKernelConnection::OnModalDepthChanged(1);
    CAdminKernelConnection::OnModalDepthChanged(2); // a nested dialog
    SendAndWaitHeld(serverB, *b, 1);
    SendAndWaitHeld(serverA, *a, 2);
    SendAndWaitHeld(serverB, *b, 3);
    // Closing the inner dialog leaves depth 1, which still holds: message 4 must join the queue.
    CAdminKernelConnection::OnModalDepthChanged(1);
    SendAndWaitHeld(serverA, *a, 4);
    PumpFor(ui, 50);
    EXPECT_EQ(recorder.Count(), 0u);

    CAdminKernelConnection::OnModalDepthChanged(0);
    ASSERT_TRUE(PumpUntil(ui, [&] { return recorder.Count() == 4; }));
    // Arrival was b1, a2, b3, a4; the replay gives all of b's, then all of a's.
    EXPECT_EQ(recorder.Seen(), (std::vector<std::pair<int, int>>{{24, 1}, {24, 3}, {24, 2}, {24, 4}}));
    EXPECT_EQ(recorder.got[0].connection, b.get());
    EXPECT_EQ(recorder.got[2].connection, a.get());
    EXPECT_EQ(a->GetHeldCount(), 0u);

    // Not modal: straight through.
    ASSERT_TRUE(serverA.Write(Header(24, 0, 5)));
    ASSERT_TRUE(PumpUntil(ui, [&] { return recorder.Count() == 5; }));
}

TEST_F(AdminConnectionTest, ReplyToARequestUnderADialogIsNeverHeld)
{
    CAdminKernelConnection::OnModalDepthChanged(1);
    // SendAndWait blocks this thread until the reply, so the server side has to answer from
    // another.
    std::thread peer([&] {
        auto req = serverA.ReadRequest();
        ASSERT_TRUE(req);
        serverA.Write(Header(18, 0, 65, 0, 8)); // the pushed change: held
        serverA.Write(Header(16, 0, 0, HeaderOf(*req).AckNumber));
    });
    Bytes request = Header(18, 1, 65, 0, 4);
    ServerMsgPtr reply;
    EXPECT_EQ(a->SendAndWait(request, &reply), 34);
    // Joined before the next ASSERT can return, since destroying a joinable std::thread terminates
    // the program.
    peer.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->GetMsgId(), 16);
    EXPECT_EQ(a->GetHeldCount(), 1u);
    // A sheet that applied lets the held change through while the dialog is still up.
    CAdminKernelConnection::ReplayQueuedMessages();
    ASSERT_TRUE(PumpUntil(ui, [&] { return recorder.Count() == 1; }));
    EXPECT_EQ(recorder.Seen()[0], std::make_pair(18, 65));
}

TEST_F(AdminConnectionTest, StoppedOrDestroyedWhileHoldingLeavesNothingBehind)
{
    CAdminKernelConnection::OnModalDepthChanged(1);
    SendAndWaitHeld(serverA, *a, 1);
    SendAndWaitHeld(serverB, *b, 2);
    a->Stop();
    EXPECT_EQ(a->GetHeldCount(), 0u);
    b.reset();
    // Would replay both messages, had Stop not dropped the first and the destructor the second.
    CAdminKernelConnection::OnModalDepthChanged(0);
    PumpFor(ui, 50);
    EXPECT_EQ(recorder.Count(), 0u);

    // Restarted, it holds and replays again.
    ASSERT_TRUE(a->Start(nullptr, nullptr, nullptr));
    ASSERT_TRUE(serverA.Accept());
    // The new connection is itself recorded, so the message sent below becomes entry 1.
    ASSERT_TRUE(PumpUntil(ui, [&] { return recorder.Count() == 1; }));
    CAdminKernelConnection::OnModalDepthChanged(1);
    SendAndWaitHeld(serverA, *a, 3);
    CAdminKernelConnection::OnModalDepthChanged(0);
    ASSERT_TRUE(PumpUntil(ui, [&] { return recorder.Count() == 2; }));
    EXPECT_EQ(recorder.Seen()[1], std::make_pair(24, 3));
}

} // namespace

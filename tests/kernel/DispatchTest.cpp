// Message dispatch: receivers and their maps, passes that survive receivers leaving and
// nested dispatch, and the hand-over to the UI thread (once per burst, nothing after Stop).
#include "ScriptServer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace conntest;

namespace {

class Base : public CServerDispInterface {
public:
    Base() : CServerDispInterface(true) {}
    void OnDb(CServerConnection*, const ServerMsgPtr&) { log.push_back("base18"); }
    void OnStatus(CServerConnection*, const ServerMsgPtr&) { log.push_back("base76"); }
    const SERVER_DISP_MAP* GetDispatchMap() const override { return &kMap; }
    static const SERVER_DISP_MAP kMap;
    std::vector<std::string> log;
};
const SERVER_DISP_MAP_ENTRY kBaseEntries[] = {
    {18, ServerDispHandler(&Base::OnDb)}, {76, ServerDispHandler(&Base::OnStatus)}, {0, nullptr}};
const SERVER_DISP_MAP Base::kMap = {&CServerDispInterface::kDispatchMap, kBaseEntries};

class Derived : public Base {
public:
    void OnDb2(CServerConnection*, const ServerMsgPtr&) { log.push_back("derived18"); }
    const SERVER_DISP_MAP* GetDispatchMap() const override { return &kMap; }
    static const SERVER_DISP_MAP kMap;
};
const SERVER_DISP_MAP_ENTRY kDerivedEntries[] = {{18, ServerDispHandler(&Derived::OnDb2)}, {0, nullptr}};
const SERVER_DISP_MAP Derived::kMap = {&Base::kMap, kDerivedEntries};

TEST(DispatchMap, MostDerivedHandlerWinsAndBaseMapsFillIn)
{
    Derived d;
    auto db = CReceivedMsg::Copy(Header(18).data(), 30);
    auto status = CReceivedMsg::Copy(Header(76).data(), 30);
    auto other = CReceivedMsg::Copy(Header(99).data(), 30);
    EXPECT_EQ(d.Dispatch(nullptr, db), 1);
    EXPECT_EQ(d.Dispatch(nullptr, status), 1);
    EXPECT_EQ(d.Dispatch(nullptr, other), 0);
    EXPECT_EQ(d.log, (std::vector<std::string>{"derived18", "base76"}));
    CServerDispInterface plain;
    EXPECT_EQ(plain.FindDispatchEntry(18), nullptr);
}

TEST(DispatchMap, ReceivedMessagesNeedAWholeHeader)
{
    const Bytes m = Header(18, 5, 65, 7, 3);
    EXPECT_FALSE(CReceivedMsg::Copy(m.data(), 29));
    auto r = CReceivedMsg::Copy(m.data(), m.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetMsgId(), 18);
    EXPECT_EQ(r->GetAckNumber(), 7);
    EXPECT_EQ(r->Header().code, 5);
    EXPECT_EQ(r->Size(), 33u);
}

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listen());
        ASSERT_TRUE(StartConnected(*connection, server, ui, first));
    }
    // Sends n messages 24 with MoreInfo 1..n and waits until all are on their way.
    void Burst(int n)
    {
        Bytes all;
        for (int i = 1; i <= n; ++i) {
            const Bytes m = Header(24, 0, i, 0, size_t(i % 5));
            all.insert(all.end(), m.begin(), m.end());
        }
        ASSERT_TRUE(server.Write(all));
    }

    ManualExecutor ui;
    ScriptServer server;
    Recorder first;
    std::unique_ptr<CountingConnection> connection = std::make_unique<CountingConnection>();
};

TEST_F(DispatchTest, EveryReceiverGetsEachMessageInRegistrationOrder)
{
    Recorder second;
    std::vector<int> order;
    first.onMessage = [&](CServerConnection*, const ServerMsgPtr& m) { order.push_back(1000 + m->Header().MoreInfo); };
    second.onMessage = [&](CServerConnection*, const ServerMsgPtr& m) { order.push_back(2000 + m->Header().MoreInfo); };
    Burst(2);
    ASSERT_TRUE(PumpUntil(ui, [&] { return second.Count() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1001, 2001, 1002, 2002}));
}

TEST_F(DispatchTest, BurstWakesTheUiThreadOnce)
{
    Burst(200);
    // The whole burst is in before the UI thread runs.
    ASSERT_TRUE(connection->WaitReceived(24, 200));
    EXPECT_EQ(ui.Pending(), 1u);
    EXPECT_EQ(ui.Pump(), 1);
    ASSERT_EQ(first.Count(), 201u);
    for (int i = 1; i <= 200; ++i)
        EXPECT_EQ(first.Seen()[size_t(i)], std::make_pair(24, i));
}

// A handler deletes another receiver and itself, and registers a new one, in the middle
// of a pass; a nested pass (DispatchPending from a handler) runs meanwhile. The outer
// pass goes on over an intact list; later passes no longer see the removed receivers.
TEST_F(DispatchTest, PassSurvivesReceiversLeavingAndNestedDispatch)
{
    auto victim = std::make_unique<Recorder>();
    auto killer = std::make_unique<Recorder>();
    std::unique_ptr<Recorder> latecomer;
    Recorder last;
    const int before = GetDispatchSinkCount();
    bool nestedDone = false;
    killer->onMessage = [&](CServerConnection* c, const ServerMsgPtr& m) {
        if (m->Header().MoreInfo != 1)
            return;
        victim.reset();
        latecomer = std::make_unique<Recorder>();
        c->DispatchPending(); // messages 2 and 3 now, inside this pass
        nestedDone = true;
        killer.reset(); // the receiver running this handler
    };
    Burst(3);
    // All three are in before the UI thread runs, so the nested pass has work.
    ASSERT_TRUE(connection->WaitReceived(24, 3));
    ASSERT_TRUE(PumpUntil(ui, [&] { return last.Count() == 3; }));
    EXPECT_TRUE(nestedDone);
    EXPECT_FALSE(killer);
    // The nested pass delivered 2 and 3 before the outer pass reached "last" with 1.
    const std::vector<std::pair<int, int>> lastSaw{{24, 2}, {24, 3}, {24, 1}};
    EXPECT_EQ(last.Seen(), lastSaw);
    ASSERT_TRUE(latecomer);
    EXPECT_EQ(latecomer->Seen(), (std::vector<std::pair<int, int>>{{24, 2}, {24, 3}, {24, 1}}));
    EXPECT_EQ(GetDispatchSinkCount(), before - 2 + 1);

    Burst(1);
    ASSERT_TRUE(PumpUntil(ui, [&] { return last.Count() == 4; }));
    EXPECT_EQ(latecomer->Count(), 4u);
}

TEST_F(DispatchTest, HandlerThatStopsOrDestroysTheConnectionEndsThePass)
{
    Recorder after;
    first.onMessage = [&](CServerConnection* c, const ServerMsgPtr& m) {
        if (m->GetMsgId() == 24 && m->Header().MoreInfo == 1)
            c->Stop();
    };
    Burst(2);
    ASSERT_TRUE(connection->WaitReceived(24, 2));
    ui.Pump();
    EXPECT_EQ(after.Count(), 0u); // stopped before "after" had its turn, and 2 is dropped
    EXPECT_EQ(first.Count(), 2u); // the link status and message 1

    ASSERT_TRUE(connection->Start(nullptr, nullptr, nullptr));
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil(ui, [&] { return after.Count() == 1; }));
    first.onMessage = [&](CServerConnection*, const ServerMsgPtr& m) {
        if (m->GetMsgId() == 24 && m->Header().MoreInfo == 1)
            connection.reset();
    };
    Burst(3);
    ASSERT_TRUE(connection->WaitReceived(24, 5));
    ui.Pump();
    EXPECT_FALSE(connection);
    EXPECT_EQ(after.Count(), 1u);
}

TEST_F(DispatchTest, MessagesQueuedBeforeStopAreNeverDelivered)
{
    Burst(5);
    ASSERT_TRUE(connection->WaitReceived(24, 5));
    connection->Stop();
    EXPECT_EQ(ui.Pump(), 1);
    EXPECT_EQ(first.Count(), 1u); // the link status only
}

TEST_F(DispatchTest, DispatchNowDeliversOneMessageWhileStarted)
{
    auto m = CReceivedMsg::Copy(Header(76, 0, 42).data(), 30);
    CServerConnection::DispatchNow(connection.get(), m);
    EXPECT_EQ(first.Seen().back(), std::make_pair(76, 42));
    connection->Stop();
    CServerConnection::DispatchNow(connection.get(), m);
    EXPECT_EQ(first.Count(), 2u);
}

} // namespace

// Database requests against the simulated kernel: the change reaches every logged-in
// console before the acceptance, refusals carry their text, the fault hooks, what the
// kernel records, many consoles at once and the program itself.
#include "SimKernelProcess.h"
#include "EventLogWire.h"
#include "WireClient.h"
#include "support/TestEnv.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "kernel/status/DistributionStatusMessage.h"
#include "kernel/status/StatusNetMsg.h"
#include "kernel/status/TelState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace simtest;
using namespace std::chrono_literals;
using N = tables::NodeBase;

namespace {

// Sends database changes as a console would and follows what comes back on each link. SetUp starts
// a kernel on a free port, logs in admin as the writer and loads the database; the tests build
// their changes from that loaded copy, send them with an acknowledge number, and read the answers
// in the order they arrive. What the kernel itself holds is checked apart from the messages,
// through WithDatabase. A second fixture further down does the same kind of check against the
// separate simkernel program.
class SimKernelRequests : public corvane::test::IsolatedTest {
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose, so the clients have to ask kernel.Port() where to
        // connect.
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        writer = Logged("admin", "admin");
        ASSERT_TRUE(writer->LoadDatabase(db));
    }

    // The checks here do not stop the test: a client whose login failed is still returned, and the
    // failure names the user.
    std::unique_ptr<WireClient> Logged(const std::string& user, const std::string& password)
    {
        auto c = std::make_unique<WireClient>();
        EXPECT_TRUE(c->Connect(kernel.Port()));
        EXPECT_EQ(c->Login(user, password)->GetMoreInfo(), REGISTER_OK) << user;
        return c;
    }

    // A request that changes one node's Description or Number, found by its Number.
    CDataSet NodeUpdate(const std::string& number, const std::string& description, const std::string& newNumber = "")
    {
        CDataSet set;
        CBaseData* nodes = db.GetTable(N::kId);
        // The table takes its schema from the loaded one, so rows copied from there fit it byte
        // for byte.
        CBaseData* t = set.AddTableSchema(*nodes);
        // A number that no node has leaves the table in place but without rows; the refusal test
        // relies on this for its missing record.
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
            if (simrow::GetText(nodes->GetRow(r), N::Number) != number)
                continue;
            // A change carries the whole row, so it starts as a copy of the loaded one and only
            // the given fields are overwritten. The key row passed with it stays the old one,
            // which lets the kernel find the record even when the Number changes.
            std::vector<uint8_t> row(nodes->GetRow(r), nodes->GetRow(r) + N::kRowBytes);
            simrow::PutText(row.data(), N::Description, description);
            if (!newNumber.empty())
                simrow::PutText(row.data(), N::Number, newNumber);
            t->AddRow(row.data(), nodes->GetKeyRow(r));
        }
        return set;
    }

    // Looks into the kernel's own tables and not into a client's copy. An unknown number gives an
    // empty string.
    std::string ServerDescription(const std::string& number)
    {
        std::string found;
        kernel.WithDatabase([&](CSimDatabase& d) {
            const CBaseData* nodes = d.Tables().GetTable(N::kId);
            for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
                if (simrow::GetText(nodes->GetRow(r), N::Number) == number)
                    found = simrow::GetText(nodes->GetRow(r), N::Description);
        });
        return found;
    }

    // Declared first and so destroyed last: the writer's link is closed while the kernel still
    // exists.
    SimKernel kernel;
    std::unique_ptr<WireClient> writer;
    // Filled once in SetUp and not updated by pushes, so NodeUpdate starts from the original rows
    // even after earlier changes.
    CDataSet db;
};

TEST_F(SimKernelRequests, AcceptedChangeIsPushedToEveryConsoleBeforeTheAcceptance)
{
    auto watcher = Logged("monitor", "monitor");
    CDataSet change = NodeUpdate("10001", "Renamed desk", "19001");
    ASSERT_TRUE(writer->Send(writer->Request(change, DB_UPDATE, 42)));

    // The writer gets the same push as the watcher, and since Next takes messages in order,
    // finding MSG_DB here shows that it came before the acceptance read below.
    for (WireClient* c : {writer.get(), watcher.get()}) {
        auto push = c->Next();
        ASSERT_TRUE(push);
        EXPECT_EQ(push->header.msg_id, MSG_DB);
        // A push answers no request and carries 0; the number 42 comes back only in the
        // acceptance.
        EXPECT_EQ(push->header.AckNumber, 0);
        CDataSet pushed;
        ASSERT_TRUE(pushed.ParseMessage(push->bytes.data(), push->bytes.size()));
        EXPECT_EQ(pushed.GetAction(), DB_UPDATE);
        const CBaseData* t = pushed.GetTable(N::kId);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetFieldCount(), int(N::kFieldCount)); // with its schema
        ASSERT_EQ(t->GetRowCount(), 1u);
        EXPECT_EQ(simrow::GetText(t->GetRow(0), N::Number), "19001");
        // The saved key is the old Number, by which the console finds its record.
        EXPECT_STREQ(reinterpret_cast<const char*>(t->GetKeyRow(0)), "10001");
    }
    auto ack = writer->Next();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->header.msg_id, MSG_DB_ACK);
    EXPECT_EQ(ack->header.AckNumber, 42);
    EXPECT_EQ(ServerDescription("19001"), "Renamed desk");

    // The renumbering carried on to the group memberships through the relations.
    int members = 0;
    // Each comparison adds 0 or 1, so members counts the memberships that now hold the new number.
    // The change itself contained only the node table.
    kernel.WithDatabase([&](CSimDatabase& d) {
        const CBaseData* hunting = d.Tables().GetTable(tables::HuntingGroups::kId);
        for (uint32_t r = 0; r < hunting->GetRowCount(); ++r)
            members += simrow::GetText(hunting->GetRow(r), tables::HuntingGroups::MemberNumber) == "19001";
    });
    EXPECT_EQ(members, 1);
}

TEST_F(SimKernelRequests, RefusalsCarryTheirTextAndChangeNothing)
{
    auto monitor = Logged("monitor", "monitor");
    // A null text means that the wording is left open and only has to be there; a null arrange
    // means that nothing is prepared.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        WireClient* console;
        int16_t action;
        CDataSet tables;
        int32_t session;
        const char* text;
    };
    CDataSet duplicate;
    {
        // 10002 is already taken in the loaded database, so adding another node with that Number
        // breaks the key.
        CBaseData* t = duplicate.AddTableSchema(*db.GetTable(N::kId));
        std::vector<uint8_t> row(N::kRowBytes, 0);
        simrow::PutText(row.data(), N::Number, "10002");
        t->AddRow(row.data());
    }
    std::vector<Case> cases;
    // The refusal is armed in a function that runs just before this case is sent. Armed while the
    // list is built, it would depend on this case staying the first.
    cases.push_back({"hook", [&] { kernel.FailNextRequest("The disk is full"); }, writer.get(), DB_UPDATE,
                     NodeUpdate("10003", "x"), -1, "The disk is full"});
    cases.push_back({"monitor rights", nullptr, monitor.get(), DB_UPDATE, NodeUpdate("10003", "x"), -1,
                     "Your administrator level does not allow changes."});
    cases.push_back({"wrong session", nullptr, writer.get(), DB_UPDATE, NodeUpdate("10003", "x"), 12345,
                     "You are not logged in to this server."});
    cases.push_back({"missing record", nullptr, writer.get(), DB_UPDATE, NodeUpdate("no-such", "x"), -1, nullptr});
    cases.push_back({"duplicate key", nullptr, writer.get(), DB_ADDNEW, std::move(duplicate), -1, nullptr});
    cases.push_back({"unknown action", nullptr, writer.get(), 77, NodeUpdate("10003", "x"), -1,
                     "Unknown database action 77."});
    // "missing record" sends an empty table: give it a row whose saved key is unknown.
    {
        // Index 3 follows from the order above: hook, monitor rights, wrong session, missing
        // record. A case put in before it shifts the index.
        CBaseData* t = cases[3].tables.GetTable(N::kId);
        std::vector<uint8_t> row(N::kRowBytes, 0), key(N::kKeyBytes, 0);
        // Eight bytes are the seven characters of the text and its terminating zero; the rest of
        // the key is already zero.
        std::memcpy(key.data(), "no-such", 8);
        t->AddRow(row.data(), key.data());
    }
    // Counted up before each request, giving 11 to 16, so an answer left over from an earlier case
    // cannot pass for the current one.
    uint8_t ack = 10;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.arrange)
            c.arrange();
        ASSERT_TRUE(c.console->Send(c.console->Request(c.tables, c.action, ++ack, c.session)));
        auto answer = c.console->Next();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->header.msg_id, MSG_DB_ERROR);
        EXPECT_EQ(answer->header.AckNumber, ack);
        std::string text;
        ASSERT_TRUE(ReadDbErrorText(answer->bytes.data(), answer->bytes.size(), text));
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        else
            EXPECT_FALSE(text.empty());
    }
    // Several cases tried to give 10003 the description x, so this one check covers them together.
    EXPECT_NE(ServerDescription("10003"), "x");
    // Nothing was pushed: the next message the watcher sees is the next accepted change.
    ASSERT_TRUE(writer->Send(writer->Request(NodeUpdate("10003", "kept"), DB_UPDATE, 99)));
    // The monitor has already read the answer to its own refused request, so a push from any
    // refused case would now stand first in its queue.
    auto push = monitor->Next();
    ASSERT_TRUE(push);
    EXPECT_EQ(push->header.msg_id, MSG_DB);
}

// Both requests are sent before anything is read. The first answer then belongs to number 6, which
// shows that number 5 got none and that the hook was used up by one request.
TEST_F(SimKernelRequests, SwallowedRequestGetsNoAnswerAndTheNextOneItsOwn)
{
    kernel.SwallowNextRequest();
    ASSERT_TRUE(writer->Send(writer->Request(NodeUpdate("10004", "lost"), DB_UPDATE, 5)));
    ASSERT_TRUE(writer->Send(writer->Request(NodeUpdate("10005", "kept"), DB_UPDATE, 6)));
    auto push = writer->Next();
    ASSERT_TRUE(push);
    EXPECT_EQ(push->header.msg_id, MSG_DB);
    auto ack = writer->Next();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->header.msg_id, MSG_DB_ACK);
    EXPECT_EQ(ack->header.AckNumber, 6);
    EXPECT_NE(ServerDescription("10004"), "lost");
    EXPECT_EQ(ServerDescription("10005"), "kept");
}

TEST_F(SimKernelRequests, LinkDroppedOnARequestAndInTheMiddleOfAMessage)
{
    kernel.DropLinkOnNextRequest();
    ASSERT_TRUE(writer->Send(writer->Request(NodeUpdate("10006", "lost"), DB_UPDATE, 7)));
    // Next also gives nothing when no message arrives; closed() shows that here it was the link
    // that ended.
    EXPECT_FALSE(writer->Next());
    EXPECT_TRUE(writer->closed());
    EXPECT_NE(ServerDescription("10006"), "lost");

    // The console comes back; its database arrives only half before the link drops.
    auto again = Logged("admin", "admin");
    // Armed only after Logged has read its login reply. Set earlier, it would cut off that reply
    // and the login would fail, not the loading of the database.
    kernel.DropLinkMidNextMessage();
    ASSERT_TRUE(again->Send(BuildHeaderMessage(MSG_SESSION, again->session())));
    EXPECT_FALSE(again->Next());
    EXPECT_TRUE(again->closed());

    // And once more, whole.
    auto third = Logged("admin", "admin");
    CDataSet whole;
    EXPECT_TRUE(third->LoadDatabase(whole));
}

TEST_F(SimKernelRequests, MessagesWithoutAnswerAreRecorded)
{
    kernel.KeepReceived(100, 1 << 20);
    const int32_t session = writer->session();
    // The keep-alive comes first and the node command last, because the wait below uses the last
    // one as its sign that the others have been read.
    std::vector<std::vector<uint8_t>> sent = {
        BuildHeaderMessage(MSG_KEEPALIVE, -1),
        BuildHeaderMessage(MSG_DB, session, DB_MOREINFO_BACKUP),
        BuildHeaderMessage(MSG_REMOTE_CALL, session),
        BuildHeaderMessage(MSG_REMOTE_HANGUP, session),
        BuildHeaderMessage(MSG_NODE_COMMAND, session, 2),
    };
    for (const auto& m : sent)
        ASSERT_TRUE(writer->Send(m));
    // Messages of one link are handled in the order sent, so once the last kind is recorded the
    // four before it are too.
    ASSERT_TRUE(kernel.WaitForReceived(MSG_NODE_COMMAND, 1, 5s));
    auto all = kernel.Received();
    ASSERT_GE(all.size(), sent.size());
    // The last five, in order, as sent.
    for (size_t i = 0; i < sent.size(); ++i) {
        // Counted from the end, because records of earlier messages may stand in front. With 7
        // records and 5 sent, i = 0 reads index 2 and i = 4 reads index 6.
        const SimRecord& r = all[all.size() - sent.size() + i];
        EXPECT_EQ(r.bytes, sent[i]) << i;
    }
    auto backup = kernel.Received(MSG_DB);
    // The backup request is the latest message of this kind, so it is read from the back of the
    // list.
    ASSERT_FALSE(backup.empty());
    EXPECT_EQ(backup.back().moreInfo, DB_MOREINFO_BACKUP);
    EXPECT_EQ(backup.back().code, session);
    EXPECT_EQ(kernel.Received(MSG_NODE_COMMAND).front().moreInfo, 2);
}

TEST_F(SimKernelRequests, CreatedNodesGetTheirUniqueIdFromTheKernel)
{
    CDataSet create;
    CBaseData* t = create.AddTableSchema(*db.GetTable(N::kId));
    // The row starts as zeros, so the UniqueID is sent as 0 and a nonzero one in the push can only
    // come from the kernel.
    std::vector<uint8_t> row(N::kRowBytes, 0);
    simrow::PutText(row.data(), N::Number, "55555");
    simrow::PutInt(row.data(), N::NodeTypeMask, 0x1000000);
    t->AddRow(row.data());
    ASSERT_TRUE(writer->Send(writer->Request(create, DB_CREATENEW, 1)));
    auto push = writer->Next();
    ASSERT_TRUE(push);
    CDataSet pushed;
    ASSERT_TRUE(pushed.ParseMessage(push->bytes.data(), push->bytes.size()));
    // The console asks with DB_CREATENEW, but the consoles are told DB_ADDNEW: by then the record
    // is complete and only has to be added to their copies.
    EXPECT_EQ(pushed.GetAction(), DB_ADDNEW);
    EXPECT_NE(simrow::GetInt(pushed.GetTable(N::kId)->GetRow(0), N::UniqueID), 0);
    EXPECT_EQ(writer->Next()->header.msg_id, MSG_DB_ACK);
}

TEST_F(SimKernelRequests, ANodeMadeForAWaitingLoginRequestGrantsIt)
{
    using S = tables::LoginStatus;
    auto statusOf = [&](const std::string& name) {
        // Stays -1 when no request has the name, so a missing request cannot be taken for a
        // waiting or a granted one.
        int64_t status = -1;
        kernel.WithDatabase([&](CSimDatabase& d) {
            const CBaseData* requests = d.Tables().GetTable(S::kId);
            for (uint32_t r = 0; r < requests->GetRowCount(); ++r)
                if (simrow::GetText(requests->GetRow(r), S::LoginName) == name)
                    status = simrow::GetInt(requests->GetRow(r), S::Status);
        });
        return status;
    };
    // Status 2 is a request still waiting and 1 a granted one. Both requests have to wait at the
    // start, or the checks at the end would show nothing about this node's effect.
    ASSERT_EQ(statusOf("room-1"), 2);
    ASSERT_EQ(statusOf("desk-4"), 2);
    // The node the console's grant makes: the request's type and device.
    CDataSet create;
    CBaseData* t = create.AddTableSchema(*db.GetTable(N::kId));
    std::vector<uint8_t> row(N::kRowBytes, 0);
    simrow::PutText(row.data(), N::Number, "20000");
    simrow::PutText(row.data(), N::Description, "room-1");
    simrow::PutText(row.data(), N::StrIPAddress, "127.0.3.1");
    simrow::PutText(row.data(), N::MACAddress, "00-11-22-33-44-01");
    simrow::PutInt(row.data(), N::NodeTypeMask, 0x1000000);
    t->AddRow(row.data());
    ASSERT_TRUE(writer->Send(writer->Request(create, DB_CREATENEW, 7)));

    // One request leads to three messages for the writer: the new node, the changed login request
    // and then the acceptance. They are read here in exactly that order.
    auto added = writer->Next();
    ASSERT_TRUE(added);
    CDataSet pushed;
    ASSERT_TRUE(pushed.ParseMessage(added->bytes.data(), added->bytes.size()));
    EXPECT_NE(pushed.GetTable(N::kId), nullptr);
    // Then the request's row, granted, under its saved key, before the acceptance.
    auto granted = writer->Next();
    ASSERT_TRUE(granted);
    ASSERT_EQ(granted->header.msg_id, MSG_DB);
    CDataSet update;
    ASSERT_TRUE(update.ParseMessage(granted->bytes.data(), granted->bytes.size()));
    EXPECT_EQ(update.GetAction(), DB_UPDATE);
    const CBaseData* requests = update.GetTable(S::kId);
    ASSERT_NE(requests, nullptr);
    ASSERT_EQ(requests->GetRowCount(), 1u);
    EXPECT_EQ(simrow::GetText(requests->GetRow(0), S::LoginName), "room-1");
    EXPECT_EQ(simrow::GetInt(requests->GetRow(0), S::Status), 1);
    // The key is compared with the start of the row itself. Granting does not touch the key
    // fields, so the saved key and the row's first kKeyBytes bytes have to be equal.
    EXPECT_EQ(std::memcmp(requests->GetKeyRow(0), requests->GetRow(0), S::kKeyBytes), 0);
    EXPECT_EQ(writer->Next()->header.msg_id, MSG_DB_ACK);
    EXPECT_EQ(statusOf("room-1"), 1);
    EXPECT_EQ(statusOf("desk-4"), 2) << "another device's request still waits";
}

TEST_F(SimKernelRequests, StatusPushesReachTheConsoles)
{
    NodeStatusValues values;
    values.node = "10008";
    values.stateHigh = TEL_NODE_CONNECT_STATE;
    // Nobody asked for this message, so the writer only has to read it. It is parsed as
    // DISTRIBUTION_STATUS_MESSAGE, while the status message pushed further down takes
    // CStatusNetMsg.
    kernel.PushNodeStatus(values);
    auto node = writer->Next();
    ASSERT_TRUE(node);
    DISTRIBUTION_STATUS_MESSAGE parsed;
    ASSERT_TRUE(parsed.Parse(node->bytes.data(), node->bytes.size()));
    EXPECT_EQ(parsed.NodeNumber, "10008");
    EXPECT_EQ(parsed.NodeStateHigh, TEL_NODE_CONNECT_STATE);

    CDataSet sets;
    ASSERT_TRUE(AddConversationRecord(sets, 7, 1, 1, 384, "G.722", "H.264"));
    ASSERT_TRUE(kernel.PushStatusMessage("10008", sets));
    auto status = writer->Next();
    ASSERT_TRUE(status);
    CStatusNetMsg report;
    ASSERT_TRUE(report.ParseMsg(status->bytes.data(), status->bytes.size()));
    EXPECT_EQ(report.GetNodeKey(), "10008");
}

TEST_F(SimKernelRequests, ChurnRegistersCallsAndTellsLateConsolesTheState)
{
    // The first step registers an endpoint: its record changes, then its status says so.
    kernel.ChurnStep();
    // One step sends two messages, and the order counts: a console has the changed record before
    // the status that refers to it by number.
    auto change = writer->Next();
    ASSERT_TRUE(change);
    CDataSet pushed;
    ASSERT_TRUE(pushed.ParseMessage(change->bytes.data(), change->bytes.size()));
    EXPECT_EQ(pushed.GetAction(), DB_UPDATE);
    const CBaseData* t = pushed.GetTable(N::kId);
    ASSERT_TRUE(t && t->GetRowCount() == 1);
    const std::string number = simrow::GetText(t->GetRow(0), N::Number);
    EXPECT_NE(simrow::GetInt(t->GetRow(0), N::LastConnectTime), 0);
    EXPECT_EQ(number, reinterpret_cast<const char*>(t->GetKeyRow(0))); // found by its saved key
    auto status = writer->Next();
    ASSERT_TRUE(status);
    DISTRIBUTION_STATUS_MESSAGE registered;
    ASSERT_TRUE(registered.Parse(status->bytes.data(), status->bytes.size()));
    EXPECT_EQ(registered.NodeNumber, number);
    EXPECT_EQ(registered.NodeStateHigh, TEL_NODE_CONNECT_STATE);

    // Many steps: every message is a change, a node status or a status message, calls
    // are made and ended.
    for (int i = 0; i < 300; ++i)
        kernel.ChurnStep();
    // How many messages 300 steps send is not known here, so a keep-alive pushed behind them marks
    // the end. The loop reads up to it and fails if the messages stop earlier.
    kernel.PushToConsoles(BuildHeaderMessage(MSG_KEEPALIVE, -2)); // the end of what the steps sent
    std::map<uint8_t, int> kinds;
    int created = 0, destroyed = 0;
    for (;;) {
        auto m = writer->Next();
        ASSERT_TRUE(m);
        if (m->header.msg_id == MSG_KEEPALIVE)
            break;
        ++kinds[m->header.msg_id];
        if (m->header.msg_id == MSG_NODE_STATUS) {
            DISTRIBUTION_STATUS_MESSAGE s;
            ASSERT_TRUE(s.Parse(m->bytes.data(), m->bytes.size()));
            // The state word holds several flags at once, so a single bit is tested and not the
            // whole value.
            created += (s.NodeStateHigh & TEL_CREATE_NEW_CALL) != 0;
            destroyed += (s.NodeStateHigh & TEL_DESTROY_CALL) != 0;
        }
    }
    EXPECT_GT(kinds[MSG_DB], 1);
    EXPECT_GT(kinds[MSG_STATUS], 0);
    EXPECT_GT(created, 0);
    EXPECT_GT(destroyed, 0);
    // Besides MSG_DB and MSG_STATUS, the third kind is MSG_NODE_STATUS, since created can only
    // grow from such a message. Any other kind would raise the size to 4.
    EXPECT_EQ(kinds.size(), 3u);

    // A console that loads later hears of every registered endpoint after the database.
    auto late = Logged("monitor", "monitor");
    CDataSet lateDb;
    // LoadDatabase takes the database off the link, so what Next returns after it is what the
    // kernel sent behind it.
    ASSERT_TRUE(late->LoadDatabase(lateDb));
    kernel.PushToConsoles(BuildHeaderMessage(MSG_KEEPALIVE, -2));
    int connected = 0;
    // The loop also ends when nothing more comes. The count checked below then tells whether any
    // endpoint was reported as connected.
    for (auto m = late->Next(); m && m->header.msg_id != MSG_KEEPALIVE; m = late->Next()) {
        ASSERT_EQ(m->header.msg_id, MSG_NODE_STATUS);
        DISTRIBUTION_STATUS_MESSAGE s;
        ASSERT_TRUE(s.Parse(m->bytes.data(), m->bytes.size()));
        connected += (s.NodeStateHigh & TEL_NODE_CONNECT_STATE) != 0;
    }
    EXPECT_GT(connected, 0);

    // The timer runs the same steps on its own.
    kernel.StartChurn(5ms);
    // The marker was the last message read on this link, so one more can only come from a step run
    // by the timer.
    EXPECT_TRUE(late->Next());
    kernel.StopChurn();
}

TEST_F(SimKernelRequests, ManyConsolesAtOnce)
{
    constexpr int kConsoles = 16;
    // The new administrators must not be writers: admin is logged in as the writer already, and a
    // second one would be refused.
    for (int i = 0; i < kConsoles; ++i)
        kernel.SetAdmin("watch" + std::to_string(i), "pw", 1);
    // Sized before the threads start, so each thread fills its own slot and the vector never moves
    // its elements while they run.
    std::vector<std::unique_ptr<WireClient>> consoles(kConsoles);
    std::vector<std::vector<uint8_t>> logins;
    for (int i = 0; i < kConsoles; ++i)
        logins.push_back(WireClient::LoginRequest("watch" + std::to_string(i), "pw"));
    std::vector<std::thread> threads;
    std::atomic<int> loaded{0};
    for (int i = 0; i < kConsoles; ++i)
        threads.emplace_back([&, i] {
            // i is captured by value; by reference, a thread could see the loop's later value and
            // use the slot of another.
            consoles[size_t(i)] = std::make_unique<WireClient>();
            WireClient& c = *consoles[size_t(i)];
            CDataSet mine;
            // The steps stop at the first that fails, so loaded counts a console only if it
            // connected, logged in and received nodes. The test's own checks wait until the
            // threads are joined.
            if (c.Connect(kernel.Port()) && c.Login(logins[size_t(i)])->GetMoreInfo() == REGISTER_OK &&
                c.LoadDatabase(mine) && mine.GetTable(N::kId) && mine.GetTable(N::kId)->GetRowCount() > 0)
                ++loaded;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(loaded.load(), kConsoles);
    // The sixteen consoles and the writer logged in by SetUp, 17 in all.
    EXPECT_EQ(kernel.LoggedInCount(), size_t(kConsoles + 1));

    // A change of another administrator reaches all of them; then a clean stop closes every link.
    ASSERT_TRUE(kernel.ApplyChange(NodeUpdate("10007", "pushed"), DB_UPDATE));
    // ApplyChange is called on the kernel directly, with no console's request behind it, so each
    // link sees just the push and no acceptance.
    for (auto& c : consoles) {
        auto push = c->Next();
        ASSERT_TRUE(push);
        EXPECT_EQ(push->header.msg_id, MSG_DB);
    }
    kernel.Stop();
    for (auto& c : consoles) {
        // An empty Next alone could be a quiet link; closed() shows that the stop ended it.
        EXPECT_FALSE(c->Next());
        EXPECT_TRUE(c->closed());
    }
    // The same port serves again after a restart.
    const uint16_t port = kernel.Port();
    // The port is asked for after Stop and still gives the old number, so the restart can name it
    // instead of taking a free one.
    ASSERT_TRUE(kernel.Start("127.0.0.2", port));
    WireClient back;
    ASSERT_TRUE(back.Connect(port));
    // This login is not forced, so it also shows that the writer's login from before the stop is
    // gone. Otherwise the answer would be REGISTER_LOGGED_ELSEWHERE.
    EXPECT_EQ(back.Login("admin", "admin")->GetMoreInfo(), REGISTER_OK);
}

// Has no kernel of its own in the test process: these tests talk to a spawned program, and what
// they learn comes over the link, from its output or from its exit status.
class SimKernelProgram : public corvane::test::IsolatedTest {};

TEST_F(SimKernelProgram, ListensLogsInAndStopsOnTerm)
{
    const std::string program = std::string(CORVANE_BINARY_DIR) + "/simkernel/simkernel";
    // Without the binary the test is skipped and not failed.
    if (access(program.c_str(), X_OK) != 0)
        GTEST_SKIP() << "simkernel is not built";
    // Spawned by hand because the program needs an extra environment variable, while
    // SimKernelProcess passes the test's environment on as it is.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {program.c_str(), "--listen", "127.0.0.2", "--port", "0", "--nodes", "12", "--churn",
                          "--max-links", "4", nullptr};
    // The administrator's password is a setting; the built-in one no longer logs in.
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    // An array and not a literal, because the environment list takes pointers to writable
    // characters. It has to live until the spawn, since the list holds only its address.
    char password[] = "SIMKERNEL_ADMIN_PASSWORD=s3cret";
    env.push_back(password);
    env.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // The stream takes over the descriptor, so the fclose at the end closes the pipe as well.
    FILE* lines = fdopen(out[0], "r");
    char line[256] = "";
    // Blocks until the program has printed a line, so the port is known before the client
    // connects.
    ASSERT_NE(fgets(line, sizeof line, lines), nullptr);
    unsigned port = 0;
    ASSERT_EQ(std::sscanf(line, "simkernel: listening on 127.0.0.2:%u", &port), 1) << line;
    {
        WireClient c;
        ASSERT_TRUE(c.Connect(uint16_t(port)));
        // The refused password and the accepted one go over the same link, so the first answer has
        // not closed it.
        EXPECT_EQ(c.Login("admin", "admin")->GetMoreInfo(), REGISTER_BAD_PASSWORD);
        EXPECT_EQ(c.Login("admin", "s3cret")->GetMoreInfo(), REGISTER_OK);
        CDataSet db;
        ASSERT_TRUE(c.LoadDatabase(db));
        // At least the twelve nodes asked for with --nodes; administrators' nodes are in the same
        // table.
        EXPECT_GE(db.GetTable(N::kId)->GetRowCount(), 12u);
    }
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A program killed by the signal would not count as exited. Status 0 shows that it caught
    // SIGTERM and ended in its own way.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fclose(lines);
}

TEST_F(SimKernelProgram, RefusesTheNextChangeWithTheGivenTextAndAgainAfterSigusr1)
{
    if (access((std::string(CORVANE_BINARY_DIR) + "/simkernel/simkernel").c_str(), X_OK) != 0)
        GTEST_SKIP() << "simkernel is not built";
    // The option arms the refusal from the start, so the first change is refused without any
    // signal.
    corvane::test::SimKernelProcess p(
        {"--listen", "127.0.0.2", "--port", "0", "--nodes", "4", "--refuse-next", "Changes are closed today."});
    ASSERT_NE(p.port(), 0) << p.first();
    WireClient c;
    ASSERT_TRUE(c.Connect(p.port()));
    ASSERT_EQ(c.Login("admin", "admin")->GetMoreInfo(), REGISTER_OK);
    CDataSet loaded;
    ASSERT_TRUE(c.LoadDatabase(loaded));
    const CBaseData* nodes = loaded.GetTable(N::kId);
    ASSERT_NE(nodes, nullptr);
    // Starts each time from the database as first loaded, with the old key row. Only the
    // Description changes, so the key stays valid for all four steps.
    const auto rename = [&](const std::string& description) {
        CDataSet set;
        CBaseData* t = set.AddTableSchema(*nodes);
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
            if (simrow::GetText(nodes->GetRow(r), N::Number) == "10001") {
                std::vector<uint8_t> row(nodes->GetRow(r), nodes->GetRow(r) + N::kRowBytes);
                simrow::PutText(row.data(), N::Description, description);
                t->AddRow(row.data(), nodes->GetKeyRow(r));
            }
        return set;
    };
    // What the console hears after a change it sent: the refusal's text, or its own change
    // pushed back and then the acceptance.
    const auto answer = [&](uint8_t ack) -> std::string {
        // Pushes are passed over until an error or an acceptance with the right number comes. The
        // three fallback texts differ, so a failure shows which way the exchange ended.
        for (auto m = c.Next(); m; m = c.Next()) {
            if (m->header.msg_id == MSG_DB_ERROR && m->header.AckNumber == ack) {
                std::string text;
                return ReadDbErrorText(m->bytes.data(), m->bytes.size(), text) ? text : "<unreadable>";
            }
            if (m->header.msg_id == MSG_DB_ACK && m->header.AckNumber == ack)
                return "accepted";
        }
        return "<no answer>";
    };
    // Traced through: change 21 is refused by the option, 22 is accepted because a refusal lasts
    // for one change, 23 is refused after SIGUSR1 armed it again, and 24 is accepted.
    const struct {
        bool signal;
        const char* expected;
    } steps[] = {{false, "Changes are closed today."}, {false, "accepted"}, {true, "Changes are closed today."},
                 {false, "accepted"}};
    uint8_t ack = 20;
    for (const auto& step : steps) {
        if (step.signal) {
            ASSERT_TRUE(p.Signal(SIGUSR1));
            // The login's own line may come first; the refusal is armed once its line is out.
            std::string line;
            // Sending at once could overtake the signal and have the change accepted. An empty
            // line means that none came in time, and it ends the loop so that the check below
            // fails.
            do
                line = p.NextLine();
            while (!line.empty() && line != "simkernel: the next change will be refused");
            ASSERT_FALSE(line.empty());
        }
        ++ack;
        ASSERT_TRUE(c.Send(c.Request(rename("Step " + std::to_string(ack)), DB_UPDATE, ack)));
        EXPECT_EQ(answer(ack), step.expected) << int(ack);
    }
    // Stop sends SIGTERM and waits; a program ended by the signal itself would give -1 here.
    EXPECT_EQ(p.Stop(), 0);
}

} // namespace

namespace {

// The journal says, one line per request, what each console asked for and how it ended:
// the login without its password, the session, a change with the fields' old and new
// values by the row's saved key, a refusal with its text, an event-log query's text.
TEST_F(SimKernelRequests, TheJournalTellsEachRequestAndItsOutcome)
{
    corvane::test::TempDir dir;
    const std::string path = dir.file("journal.txt");
    std::string error;
    // Opened after SetUp has logged in the writer and loaded its database, so those two requests
    // are not among the six lines expected below.
    ASSERT_TRUE(kernel.OpenJournal(path, error)) << error;

    auto guesser = std::make_unique<WireClient>();
    ASSERT_TRUE(guesser->Connect(kernel.Port()));
    EXPECT_NE(guesser->Login("admin", "wrong")->GetMoreInfo(), REGISTER_OK);
    auto monitor = Logged("monitor", "monitor");
    CDataSet loaded;
    ASSERT_TRUE(monitor->LoadDatabase(loaded));

    // The answer is awaited before the next request goes out, which keeps the order of the
    // journal's lines fixed.
    ASSERT_TRUE(writer->Send(writer->Request(NodeUpdate("10001", "Journal desk"), DB_UPDATE, 7)));
    ASSERT_TRUE(writer->NextOf(MSG_DB_ACK));
    kernel.FailNextRequest("Not today.");
    // The row is built from the copy loaded in SetUp, which still has the original description.
    // The journal is nevertheless expected to give Journal desk as the old value, so the kernel
    // must take it from its own table.
    ASSERT_TRUE(writer->Send(writer->Request(NodeUpdate("10001", "Other desk"), DB_UPDATE, 8)));
    ASSERT_TRUE(writer->NextOf(MSG_DB_ERROR));
    ASSERT_TRUE(AskEvents(*writer, "SELECT TOP 5 * FROM [TARN].[TraceLog]  ORDER BY Time DESC"));

    std::vector<std::string> lines;
    // The answers may arrive before the last line is in the file, so the whole file is read again
    // on each try until six lines are there.
    ASSERT_TRUE(kernel.WaitUntil([&] {
        std::ifstream in(path);
        lines.clear();
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines.size() >= 6;
    }, 10s));
    // Each entry only has to occur somewhere in its line. The fourth stops where the old
    // description begins, as that text is not fixed here; the end of that line is checked
    // separately.
    const std::vector<std::string> expected = {
        "msg 8 login user=\"admin\" password=scrambled => refused (result 10)",
        "msg 8 login user=\"monitor\" password=scrambled => accepted",
        "msg 5 session => database sent",
        "msg 18 action 2 update NodeBase[Number=\"10001\"] Description \"",
        "msg 18 action 2 update NodeBase[Number=\"10001\"] Description \"Journal desk\"->\"Other desk\" => refused: Not today.",
        "msg 18 event-log query \"SELECT TOP 5 * FROM [TARN].[TraceLog]  ORDER BY Time DESC\" => handled",
    };
    // The wait accepts more than six lines, so this check catches a request that was written
    // twice.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i] << "\nwanted: " << expected[i];
    EXPECT_NE(lines[3].find("->\"Journal desk\" => accepted"), std::string::npos) << lines[3];
    // Only the changed field: the rest of the row stayed as it was.
    EXPECT_EQ(lines[3].find(" Number "), std::string::npos) << lines[3];
    // The guesser's password was the word wrong, so finding it in any line would mean that the
    // journal gives passwords away.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("wrong"), std::string::npos) << "a password in the journal: " << line;
    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    // The mask removes the file type and leaves the permission bits: the owner may read and write,
    // and no one else has access.
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

} // namespace

// The console's link against the simulated kernel over real TCP on 127.0.0.2: the whole
// handshake, every login result, the forced takeover, and database requests.
#include "support/ConsoleLink.h"
#include "ScriptServer.h"
#include "kernel/link/AdminKernelConnection.h"
#include "simkernel/SimKernel.h"

#include <gtest/gtest.h>

using namespace conntest;
using namespace std::chrono_literals;

namespace {

// A free port on 127.0.0.2 (bound and released), for a server that starts later.
uint16_t FreePort()
{
    ScriptServer probe;
    // The port number is read before the probe is destroyed and lets go of it.
    return probe.Port();
}

class ConnectionLoginTest : public ::testing::Test {
protected:
    // Port 0 leaves the choice to the system, so LogIn asks the kernel for the port it really got.
    void StartKernel()
    {
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
    }
    // Starts a console link to the kernel and pumps until its login has a result.
    void LogIn(CAdminKernelConnection& c, ConsoleLink& link, size_t results = 1)
    {
        // Port and timings are set before Start, so they hold from the first connect attempt on.
        // The login itself is sent by the ConsoleLink, and this helper just pumps the UI executor
        // until enough results have been collected.
        c.SetPort(kernel.Port());
        c.SetTimings(FastTimings(5000));
        ASSERT_TRUE(c.Start("127.0.0.2", nullptr, &ui));
        ASSERT_TRUE(PumpUntil(ui, [&] { return link.results.size() >= results; }));
    }
    // The database comes separately from the login result, so a test that needs the cache waits
    // here after LogIn.
    bool Loaded(ConsoleLink& link)
    {
        return PumpUntil(ui, [&] { return link.cache != nullptr; });
    }
    // A request that changes the Description of the last node of the cache.
    std::vector<uint8_t> DescriptionChange(ConsoleLink& link, const std::string& text, std::string* number)
    {
        // Builds the update the way a console would: the schema and the last row are copied
        // together with the row's saved key, then only Description changes. The caller gets the
        // Number back to recognise the row in the push.
        CDataSet request;
        CBaseData* source = link.cache->GetTable(76);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one.
        EXPECT_TRUE(source && source->GetRowCount() > 0);
        CBaseData* table = request.AddTableSchema(*source);
        const uint32_t last = source->GetRowCount() - 1;
        table->AddRow(source->GetRow(last), source->GetKeyRow(last));
        table->SetField("Description", text.c_str(), text.size() + 1);
        table->GetFieldText("Number", *number);
        std::vector<uint8_t>* built = request.BuildMessage(DB_UPDATE, true, true);
        EXPECT_TRUE(built);
        std::vector<uint8_t> message = *built;
        // The id goes into bytes 1 to 4, low byte first: 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i) // code: the session id
            message[1 + size_t(i)] = uint8_t(uint32_t(link.session) >> (8 * i));
        return message;
    }

    // The connections are locals of the tests, so they are gone before these two members are
    // destroyed, and the executor they deliver to outlives them.
    ManualExecutor ui;
    SimKernel kernel;
};

TEST_F(ConnectionLoginTest, HandshakeFromBeforeTheServerListensToTheLoadedDatabase)
{
    const uint16_t port = FreePort();
    CAdminKernelConnection c;
    ConsoleLink link(c, "admin", "admin");
    c.SetPort(port);
    c.SetTimings(FastTimings(5000));
    ASSERT_TRUE(c.Start("127.0.0.2", nullptr, &ui));
    PumpFor(ui, 100); // refused, retrying
    EXPECT_EQ(link.linkUps, 0);
    // Switched on before the kernel starts, so that the very first login record is kept for the
    // checks at the end.
    kernel.KeepReceived(100, 1 << 20);
    ASSERT_TRUE(kernel.Start("127.0.0.2", port));

    ASSERT_TRUE(Loaded(link));
    EXPECT_EQ(link.results, std::vector<int32_t>{REGISTER_OK});
    EXPECT_EQ(link.session, kernel.SessionIdOf("admin"));
    // Two zeros would also have passed the comparison above, so the id must be a real one.
    EXPECT_NE(link.session, 0);
    // The cache is the kernel's database: every table, the same rows.
    kernel.WithDatabase([&](CSimDatabase& db) {
        EXPECT_EQ(link.cache->GetTableCount(), db.Tables().GetTableCount());
        EXPECT_EQ(link.cache->GetTable(76)->GetRowCount(), db.Tables().GetTable(76)->GetRowCount());
    });
    CBaseData* nodes = link.cache->GetTable(76);
    ASSERT_TRUE(nodes);
    // Guards the row comparison above, which two empty tables would satisfy as well.
    EXPECT_GT(nodes->GetRowCount(), 36u);
    const auto records = kernel.Received(MSG_REGISTER);
    // One record in all: the attempts refused before the kernel listened must not have led to a
    // second login.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ackNumber, 0);
    EXPECT_EQ(kernel.ReceivedCount(MSG_SESSION), 1u);
}

TEST_F(ConnectionLoginTest, EveryLoginResult)
{
    StartKernel();
    kernel.SetAdmin("writer", "writer", 3);
    struct Case {
        const char* what;
        const char* user;
        const char* password;
        int32_t expected;
    };
    // The order matters. The third case leaves "admin" logged in, which is what the fourth and
    // fifth run into, while the monitor gets in beside it.
    const Case cases[] = {
        {"unknown user", "nobody", "admin", REGISTER_BAD_USER},
        {"wrong password", "admin", "wrong", REGISTER_BAD_PASSWORD},
        {"logged in", "admin", "admin", REGISTER_OK},
        {"same administrator elsewhere", "admin", "admin", REGISTER_LOGGED_ELSEWHERE},
        {"another writer", "writer", "writer", REGISTER_WRITER_LOGGED_IN},
        {"a monitor may join", "monitor", "monitor", REGISTER_OK},
    };
    // Links that logged in stay up, so that the later cases meet them.
    std::vector<std::unique_ptr<CAdminKernelConnection>> connections;
    // Declared after the connections and therefore destroyed before them, since each link was
    // built on a reference to its connection. The unique_ptrs keep those objects in place while
    // the vectors grow.
    std::vector<std::unique_ptr<ConsoleLink>> links;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        connections.push_back(std::make_unique<CAdminKernelConnection>());
        links.push_back(std::make_unique<ConsoleLink>(*connections.back(), c.user, c.password));
        LogIn(*connections.back(), *links.back());
        EXPECT_EQ(links.back()->results, std::vector<int32_t>{c.expected});
        if (c.expected == REGISTER_LOGGED_ELSEWHERE) {
            EXPECT_FALSE(links.back()->loggedElsewhere.empty());
        }
        // Refused consoles are stopped, so the next case meets only those that logged in.
        if (c.expected != REGISTER_OK)
            connections.back()->Stop();
    }

    // Set after the cases, because it affects a login that is otherwise good: the same monitor
    // account was accepted a moment ago.
    kernel.SetAcceptedRPXVersion(40000);
    CAdminKernelConnection old;
    ConsoleLink oldLink(old, "monitor", "monitor");
    LogIn(old, oldLink);
    EXPECT_EQ(oldLink.results, std::vector<int32_t>{REGISTER_VERSION_REFUSED});
}

TEST_F(ConnectionLoginTest, ForcedLoginTakesOverAndTheOtherConsoleHearsResult4)
{
    StartKernel();
    CAdminKernelConnection first, second;
    ConsoleLink firstLink(first, "admin", "admin"), secondLink(second, "admin", "admin");
    LogIn(first, firstLink);
    ASSERT_TRUE(Loaded(firstLink));
    LogIn(second, secondLink);
    EXPECT_EQ(secondLink.results, std::vector<int32_t>{REGISTER_LOGGED_ELSEWHERE});

    // The second console's link is still up after the refusal, so it just sends its login again,
    // now with the force flag. Both consoles then hold two results, and index 1 is the new one,
    // which the first console never asked for.
    secondLink.force = true;
    ASSERT_GT(secondLink.SendLogin(), 0);
    ASSERT_TRUE(PumpUntil(ui, [&] { return secondLink.results.size() == 2 && firstLink.results.size() == 2; }));
    EXPECT_EQ(secondLink.results[1], REGISTER_OK);
    EXPECT_EQ(firstLink.results[1], REGISTER_TAKEN_OVER);
    ASSERT_TRUE(Loaded(secondLink));
}

// An accepted change is pushed before it is acknowledged: once SendAndWait returns,
// delivering what waits shows the change without another turn of the UI loop.
TEST_F(ConnectionLoginTest, AcceptedRequestsPushArrivesBeforeSendAndWaitReturns)
{
    StartKernel();
    CAdminKernelConnection c;
    ConsoleLink link(c, "admin", "admin");
    LogIn(c, link);
    ASSERT_TRUE(Loaded(link));
    // Lets anything still on its way after the login arrive first, so that the count taken next is
    // a steady starting point.
    PumpFor(ui, 20);
    const size_t before = link.pushes.size();

    std::string number;
    std::vector<uint8_t> request = DescriptionChange(link, "changed by test", &number);
    ServerMsgPtr reply;
    ASSERT_GT(c.SendAndWait(request, &reply), 0);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->GetMsgId(), MSG_DB_ACK);
    // Byte 29 is the last of the 30-byte header. SendAndWait has written the request's number
    // there, in the caller's own buffer, and the reply must carry the same one.
    EXPECT_EQ(reply->GetAckNumber(), request[29]);
    c.DispatchPending();
    ASSERT_EQ(link.pushes.size(), before + 1);
    CBaseData* pushed = link.pushes.back()->GetTable(76);
    ASSERT_TRUE(pushed);
    ASSERT_EQ(pushed->GetRowCount(), 1u);
    std::string text, pushedNumber;
    pushed->GetFieldText("Description", text);
    pushed->GetFieldText("Number", pushedNumber);
    EXPECT_EQ(text, "changed by test");
    EXPECT_EQ(pushedNumber, number);

    // Refused: the text reaches the caller, nothing is pushed.
    kernel.FailNextRequest("The number is already in use");
    // The failure is set up for the next request only, and the request is built afresh from the
    // cache.
    request = DescriptionChange(link, "refused", &number);
    ASSERT_GT(c.SendAndWait(request, &reply), 0);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->GetMsgId(), MSG_DB_ERROR);
    std::string error;
    ASSERT_TRUE(ReadDbErrorText(reply->Data(), reply->Size(), error));
    EXPECT_EQ(error, "The number is already in use");
    // Delivers whatever waits before counting. Without this a wrongly sent push could sit
    // undelivered and the check would pass.
    c.DispatchPending();
    EXPECT_EQ(link.pushes.size(), before + 1);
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
    // SendAndWait blocks the test's thread, so the server side answers from a thread of its own.
    std::thread peer([&] {
        auto req = server.ReadRequest();
        ASSERT_TRUE(req);
        // The request's number is copied into the refusal; with another one it would not count as
        // the reply.
        Bytes refusal = Header(MSG_DB_ERROR, 0, 0, HeaderOf(*req).AckNumber);
        const std::string text = "no terminator";
        refusal.insert(refusal.end(), text.begin(), text.end());
        // Byte 5 is the low byte of Length: 30 for the header and 13 for the text make 43, which
        // fits in one byte.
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

TEST_F(ConnectionLoginTest, UnansweredAndDroppedRequestsFailAndTheLinkComesBack)
{
    StartKernel();
    CAdminKernelConnection c;
    ConsoleLink link(c, "admin", "admin");
    LogIn(c, link);
    ASSERT_TRUE(Loaded(link));
    // Shortened after the login, which had the long time-out, so that the unanswered request fails
    // after 300 ms.
    c.SetTimings(FastTimings(300));
    std::string number;
    kernel.SwallowNextRequest();
    std::vector<uint8_t> request = DescriptionChange(link, "swallowed", &number);
    ServerMsgPtr reply;
    EXPECT_EQ(c.SendAndWait(request, &reply), -1);
    EXPECT_FALSE(reply);

    // With the time-out back at 5 seconds, a failure in under 3 can only come from the dropped
    // link and not from waiting it out.
    c.SetTimings(FastTimings(5000));
    kernel.DropLinkOnNextRequest();
    request = DescriptionChange(link, "dropped", &number);
    const auto start = Clock::now();
    EXPECT_EQ(c.SendAndWait(request, &reply), -1);
    EXPECT_FALSE(reply);
    EXPECT_LT(Clock::now() - start, 3s);

    // The link returns by itself and the console logs in again.
    ASSERT_TRUE(PumpUntil(ui, [&] { return link.linkDowns == 1 && link.results.size() == 2; }));
    // Index 0 is the result of the first login, index 1 that of the login after the reconnect,
    // which the test did not start itself.
    EXPECT_EQ(link.results[1], REGISTER_OK);
}

} // namespace

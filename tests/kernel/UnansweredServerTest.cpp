// A server that takes the console's link and then leaves it waiting, played by the
// script server over real TCP on 127.0.0.2: one that never answers the login and one that
// answers it and never sends the database each see the link dropped after the ack
// time-out (four of them for the database) and the console back with a new login, while
// the server's tree item says why; one that trickles its answer is dropped as well;
// a refusal's text reaches the user printable and cut to length.
#include "ScriptServer.h"
#include "support/TestEnv.h"

#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/tables/NodeKind.h"
#include "res/StringTable.h"
#include "sheet/NodeNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace conntest;
using namespace std::chrono_literals;

namespace {

constexpr int32_t kSession = 77;
constexpr int kAckMs = 1000;

class Owner : public CKernelDataOwner {
public:
    void SetModifiedFlag() override {}
    void UpdateAllViewsAndFrames(const KernelHint&) override {}
    void OnSessionEvent(CKernelData&, SessionEvent event) override { events.push_back(event); }
    std::vector<SessionEvent> events;
};

Bytes LoginReply(int32_t result)
{
    CRegisterReplyMsg reply(CTARNRegisterMsg::kAdministratorNodeType, 0, kSession);
    reply.SetMoreInfo(result);
    reply.SetCode(kSession);
    const std::vector<uint8_t>* built = reply.Build(true, true);
    return built ? *built : Bytes{};
}

class UnansweredServer : public corvane::test::IsolatedTest {
protected:
    void SetUp() override { ASSERT_TRUE(server.Listen()); }
    void TearDown() override
    {
        if (script.joinable())
            script.join();
    }

    // The entry logs in by itself with the password it keeps (a lost link forgets one
    // that is not saved, and the login dialog asks again).
    void Connect()
    {
        KernelLoginResults login;
        login.address = "127.0.0.2";
        login.port = server.Port();
        login.userName = "admin";
        login.password.SetPlainText("admin");
        login.savePassword = true;
        kd.TakeLoginResults(login);
        kd.SetOwner(&owner);
        ASSERT_TRUE(kd.Connect(&ui));
        kd.GetConnection()->SetTimings(FastTimings(kAckMs));
    }
    // Plays the server on a thread of its own while the test pumps the console's UI.
    void Play(std::function<void()> steps)
    {
        script = std::thread([this, steps = std::move(steps)] {
            steps();
            done = true;
        });
        ASSERT_TRUE(PumpUntil(ui, [&] { return done.load(); }, std::chrono::seconds(60)));
    }
    std::string TreeText()
    {
        return GetNodeDisplayName(MaskLow(NODE_KIND_SERVER), MaskHigh(NODE_KIND_SERVER), &kd, nullptr, nullptr, false);
    }

    ScriptServer server;
    ManualExecutor ui;
    Owner owner;
    CKernelData kd;
    std::thread script;
    std::atomic<bool> done{false};
};

TEST_F(UnansweredServer, ASilentServerAndOneWithoutADatabaseAreDroppedAndLoggedInAgain)
{
    const struct {
        const char* what;
        bool answersTheLogin;
        int ackTimeouts; // that the console waits
    } cases[] = {{"never answers the login", false, 1},
                 {"answers the login, sends no database", true, CKernelData::kLoadAckTimeouts}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int patienceMs = c.ackTimeouts * kAckMs;
        Connect();
        std::optional<Bytes> login, session, again;
        bool kept = false;
        Clock::duration waited{};
        Play([&] {
            if (!server.Accept())
                return;
            login = server.ReadRequest();
            if (c.answersTheLogin && server.Write(LoginReply(REGISTER_OK)))
                session = server.ReadRequest();
            // Nothing more: the console gives up on the link, which ends here.
            const auto start = Clock::now();
            kept = server.Read(6 * patienceMs).has_value();
            waited = Clock::now() - start;
            if (server.Accept())
                again = server.ReadRequest();
        });
        ASSERT_TRUE(login);
        EXPECT_EQ((*login)[0], MSG_REGISTER);
        if (c.answersTheLogin) {
            ASSERT_TRUE(session);
            EXPECT_EQ((*session)[0], MSG_SESSION);
        }
        EXPECT_FALSE(kept) << "the link stayed";
        EXPECT_GE(waited, std::chrono::milliseconds(patienceMs / 2));
        EXPECT_LT(waited, std::chrono::milliseconds(3 * patienceMs));
        ASSERT_TRUE(again) << "no new login after the drop";
        EXPECT_EQ((*again)[0], MSG_REGISTER);

        // The item says why while the console tries again.
        ASSERT_TRUE(PumpUntil(ui, [&] { return kd.DidNotAnswer(); }));
        EXPECT_NE(TreeText().find("did not answer in time"), std::string::npos) << TreeText();
        EXPECT_TRUE(kd.GetConnection()->IsStarted());
        EXPECT_TRUE(owner.events.empty() || owner.events.back() != CKernelDataOwner::SessionEvent::LoadRefused);
        kd.FailLogin();
        EXPECT_FALSE(kd.DidNotAnswer());
        server.Drop();
        script.join();
        done = false;
        owner.events.clear();
    }
}

// A server that sends its answer to the login a byte at a time, each well within the ack
// time-out, is dropped all the same once the answer has taken longer than its length
// allows, and the console logs in again.
TEST_F(UnansweredServer, AServerTricklingItsAnswerIsDroppedOnceTheMessageIsOverdue)
{
    Connect();
    const Bytes reply = LoginReply(REGISTER_OK);
    ASSERT_GT(reply.size(), 30u);
    size_t sent = 0;
    Clock::duration took{};
    std::optional<Bytes> again;
    Play([&] {
        if (!server.Accept() || !server.ReadRequest())
            return;
        const auto start = Clock::now();
        // A write fails once the console has closed its end.
        while (sent < reply.size() && server.Write(&reply[sent], 1)) {
            ++sent;
            server.Read(kAckMs / 4); // the pause between bytes; the console sends nothing meanwhile
        }
        took = Clock::now() - start;
        if (server.Accept())
            again = server.ReadRequest();
    });
    EXPECT_LT(sent, reply.size()) << "the whole answer came a byte at a time";
    EXPECT_LT(took, std::chrono::milliseconds(4 * kAckMs));
    ASSERT_TRUE(again) << "no new login after the drop";
    EXPECT_EQ((*again)[0], MSG_REGISTER);
    ASSERT_TRUE(PumpUntil(ui, [&] { return kd.DidNotAnswer(); }));
    EXPECT_NE(kd.GetLastLoginResult(), REGISTER_OK);
}

// What the server writes goes to a message box: only what prints, and not without end.
TEST_F(UnansweredServer, ARefusedLoadShowsOnlyPrintableTextCutToLength)
{
    Connect();
    std::string text = std::string("bad\x01\x1b[31mred\x7f\r\n\x81") + "\xE9t\xE9 " + std::string(3000, 'x');
    Play([&] {
        if (!server.Accept() || !server.ReadRequest() || !server.Write(LoginReply(REGISTER_OK)) ||
            !server.ReadRequest())
            return;
        server.Write(BuildDbErrorMessage(0, kSession, text));
        server.Read(5000); // until the console stops the link
    });
    ASSERT_TRUE(PumpUntil(ui, [&] { return !kd.GetLoadError().empty(); }));
    const std::string shown = "bad??[31mred?\n?\xE9t\xE9 " + std::string(kMaxShownServerText - 20, 'x') + "...";
    EXPECT_EQ(kd.GetLoadError(), FormatResString(CKernelData::kStringLoadRefused, {"127.0.0.2", shown}));
    EXPECT_FALSE(kd.GetConnection()->IsStarted());
    ASSERT_FALSE(owner.events.empty());
    EXPECT_EQ(owner.events.back(), CKernelDataOwner::SessionEvent::LoadRefused);
}

} // namespace

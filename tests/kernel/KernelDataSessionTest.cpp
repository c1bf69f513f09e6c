// A server entry's own conversation with the simulated kernel, over real TCP on
// 127.0.0.2: the login made from what the login dialog gives, every result, the
// session's load taken over by the cache, pushed changes merged with their hints, the
// requests of SendDBMessage, a lost link that comes back, and a load the server refuses.
#include "CacheFixture.h"
#include "ScriptServer.h"
#include "support/TestEnv.h"

#include "infra/EncryptedString.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/tables/TableCatalogue.h"
#include "res/StringTable.h"
#include "simkernel/SimKernel.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace conntest;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

// The document's part reduced to listening: every hint, in order.
class HintLog : public CKernelDataOwner {
public:
    void SetModifiedFlag() override {}
    void UpdateAllViewsAndFrames(const KernelHint& hint) override { hints.push_back(hint); }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const KernelHint& h : hints)
            codes.push_back(h.code);
        return codes;
    }
    bool Has(int code, int16_t table) const
    {
        return std::any_of(hints.begin(), hints.end(), [&](const KernelHint& h) {
            return h.code == code && std::find(h.tables.begin(), h.tables.end(), table) != h.tables.end();
        });
    }
    std::vector<KernelHint> hints;
};

// One server of a document: its entry and the hints it gave.
struct Server {
    CKernelData kd;
    HintLog log;
};

// The console's version is read from a registry of the test's own (none: 0).
class KernelDataSession : public IsolatedTest {
protected:
    void SetUp() override { ASSERT_TRUE(kernel.Start("127.0.0.2", 0)); }

    // What the login dialog gives, then the link: the entry logs in by itself.
    void Connect(Server& s, const char* user, const char* password, bool save = false, uint16_t port = 0)
    {
        KernelLoginResults login;
        login.address = "127.0.0.2";
        login.port = port ? port : kernel.Port();
        login.userName = user;
        login.password.SetPlainText(password);
        login.savePassword = save;
        s.kd.TakeLoginResults(login);
        s.kd.SetOwner(&s.log);
        ASSERT_TRUE(s.kd.Connect(&ui));
        s.kd.GetConnection()->SetTimings(FastTimings(5000));
    }
    bool Replied(Server& s, size_t replies = 1)
    {
        return PumpUntil(ui, [&] {
            const std::vector<int> codes = s.log.Codes();
            return size_t(std::count(codes.begin(), codes.end(), KernelHint::kLoginResult)) >= replies;
        }, std::chrono::seconds(10));
    }
    bool Loaded(Server& s)
    {
        return PumpUntil(ui, [&] { return s.kd.GetCache() && !s.kd.IsInitialLoadPending() && s.kd.GetTable(tables::NodeBase::kId); },
                         std::chrono::seconds(10));
    }
    static bool LinkStopped(Server& s) { return !s.kd.GetConnection()->IsStarted(); }

    SimKernel kernel;
    ManualExecutor ui;
};

TEST_F(KernelDataSession, LogsInTakesTheLoadOverAndMergesWhatIsPushed)
{
    kernel.KeepReceived(16, 1 << 20);
    Server s;
    Connect(s, "admin", "admin");
    ASSERT_TRUE(Loaded(s));
    EXPECT_EQ(s.kd.GetLastLoginResult(), REGISTER_OK);
    EXPECT_EQ(s.kd.GetSessionId(), kernel.SessionIdOf("admin"));
    EXPECT_FALSE(s.kd.IsLoggingIn());
    EXPECT_EQ(s.kd.GetAdminLevel(), 3);
    EXPECT_EQ(s.kd.GetServerName(), "Demo OVX");
    kernel.WithDatabase([&](CSimDatabase& db) {
        EXPECT_EQ(s.kd.GetCache()->GetTableCount(), db.Tables().GetTableCount());
        EXPECT_EQ(s.kd.GetTable(tables::NodeBase::kId)->GetRowCount(), db.Tables().GetTable(tables::NodeBase::kId)->GetRowCount());
    });
    EXPECT_EQ(s.kd.GetReceivedSet().GetTableCount(), 0) << "the cache took the load's tables over: no second copy";
    EXPECT_FALSE(s.kd.GetCache()->GetRelations().empty());
    EXPECT_EQ(s.log.Codes(), (std::vector<int>{KernelHint::kConnected, KernelHint::kLoginResult, KernelHint::kDbReceived,
                                               KernelHint::kDataChanged, KernelHint::kDbApplied}));
    EXPECT_TRUE(s.log.Has(KernelHint::kDataChanged, tables::System::kId));
    // What went over the wire: one login request without awaiting a reply, one session message.
    const auto logins = kernel.Received(MSG_REGISTER);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].ackNumber, 0);
    CTARNRegisterMsg request;
    ASSERT_TRUE(request.Parse(logins[0].bytes.data(), logins[0].bytes.size()));
    std::string text;
    ASSERT_TRUE(request.GetPassword(text));
    EXPECT_NE(text, "admin") << "the password travels scrambled";
    EXPECT_TRUE(CompareEncryptedStrings(text.c_str(), s.kd.GetPassword().c_str()));
    EXPECT_EQ(kernel.ReceivedCount(MSG_SESSION), 1u);

    // A change another administrator makes is pushed and merged, with its hints.
    CBaseData* nodes = s.kd.GetTable(tables::NodeBase::kId);
    const uint32_t last = nodes->GetRowCount() - 1;
    const std::string number = TextOf(s.kd, tables::NodeBase::kId, nodes->GetRow(last), "Number");
    CDataSet change;
    CBaseData* t = change.AddTableSchema(*nodes);
    std::vector<uint8_t> row(nodes->GetRow(last), nodes->GetRow(last) + nodes->GetRowLength());
    SetValues(*nodes, row, {{"Description", std::string("pushed here")}});
    t->AddRow(row.data(), nodes->GetKeyRow(last));
    s.log.hints.clear();
    ASSERT_TRUE(kernel.ApplyChange(change, DB_UPDATE));
    ASSERT_TRUE(PumpUntil(ui, [&] {
        return TextOf(s.kd, tables::NodeBase::kId, s.kd.FindRecord(number.c_str(), tables::NodeBase::kId), "Description") ==
               "pushed here";
    }));
    EXPECT_EQ(s.log.Codes(), (std::vector<int>{KernelHint::kDbReceived, KernelHint::kDbApplied}));
    EXPECT_TRUE(s.log.Has(KernelHint::kDbApplied, tables::NodeBase::kId));
}

// A change sent is in the cache when SendDBMessage returns; a refusal comes back with
// the server's text and changes nothing.
TEST_F(KernelDataSession, ChangeSentIsInTheCacheWhenTheCallReturns)
{
    Server s;
    Connect(s, "admin", "admin");
    ASSERT_TRUE(Loaded(s));
    CBaseData* nodes = s.kd.GetTable(tables::NodeBase::kId);
    const uint32_t last = nodes->GetRowCount() - 1;
    const std::string number = TextOf(s.kd, tables::NodeBase::kId, nodes->GetRow(last), "Number");
    auto renamed = [&](const char* description) {
        CBaseData* cached = s.kd.GetTable(tables::NodeBase::kId);
        const int64_t at = cached->FindRowIndexByKey(cached->GetKeyRow(last));
        CDataSet set;
        CBaseData* t = set.AddTableSchema(*cached);
        std::vector<uint8_t> row(cached->GetRow(uint32_t(at)), cached->GetRow(uint32_t(at)) + cached->GetRowLength());
        SetValues(*cached, row, {{"Description", std::string(description)}});
        t->AddRow(row.data(), cached->GetKeyRow(uint32_t(at)));
        return set;
    };
    auto description = [&] {
        return TextOf(s.kd, tables::NodeBase::kId, s.kd.FindRecord(number.c_str(), tables::NodeBase::kId), "Description");
    };
    CDataSet change = renamed("Renamed here");
    ASSERT_TRUE(s.kd.SendDBMessage(change, DB_UPDATE, 1029, nullptr));
    EXPECT_EQ(description(), "Renamed here") << "merged before SendDBMessage returned, with no pump";

    kernel.FailNextRequest("Name already in use");
    CDataSet refused = renamed("Not taken");
    std::string text;
    EXPECT_FALSE(s.kd.SendDBMessage(refused, DB_UPDATE, 1029, &text));
    EXPECT_EQ(text, FormatResString(1029, {"127.0.0.2", "Name already in use"}));
    EXPECT_EQ(description(), "Renamed here");
}

TEST_F(KernelDataSession, EveryLoginResult)
{
    kernel.SetAdmin("writer", "writer", 3);
    struct Case {
        const char* what;
        const char* user;
        const char* password;
        int32_t result;
        bool linkStays;      // failures stop the link; 3, 9 and 10 wait for the user
        bool passwordKept;   // 9 and 10 forget it, so that the dialog asks again
    };
    const Case cases[] = {
        {"unknown user", "nobody", "admin", REGISTER_BAD_USER, true, false},
        {"wrong password", "admin", "wrong", REGISTER_BAD_PASSWORD, true, false},
        {"logged in", "admin", "admin", REGISTER_OK, true, true},
        {"same administrator elsewhere", "admin", "admin", REGISTER_LOGGED_ELSEWHERE, true, true},
        {"another writer", "writer", "writer", REGISTER_WRITER_LOGGED_IN, false, false},
        {"a monitor may join", "monitor", "monitor", REGISTER_OK, true, true},
    };
    // Servers that logged in stay, so that the later cases meet them.
    std::vector<std::unique_ptr<Server>> servers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        servers.push_back(std::make_unique<Server>());
        Server& s = *servers.back();
        Connect(s, c.user, c.password);
        ASSERT_TRUE(Replied(s));
        EXPECT_EQ(s.kd.GetLastLoginResult(), c.result);
        EXPECT_EQ(!LinkStopped(s), c.linkStays);
        EXPECT_EQ(!s.kd.GetPassword().empty(), c.passwordKept);
        if (c.result == REGISTER_LOGGED_ELSEWHERE) {
            EXPECT_FALSE(s.kd.GetLoggedElsewhereAddress().empty());
        }
        if (!c.linkStays) {
            EXPECT_EQ(s.kd.GetCache(), nullptr);
            EXPECT_EQ(s.log.Codes().back(), KernelHint::kDisconnected);
        }
    }
    kernel.SetAcceptedRPXVersion(40000);
    Server old;
    Connect(old, "monitor", "monitor");
    ASSERT_TRUE(Replied(old));
    EXPECT_EQ(old.kd.GetLastLoginResult(), REGISTER_VERSION_REFUSED);
    EXPECT_TRUE(LinkStopped(old));
}

// Result 3 waits for the user's answer; a forced login takes over, and the console that
// was logged in hears result 4 and stops.
TEST_F(KernelDataSession, ForcedLoginTakesOverAndTheOtherHearsResult4)
{
    Server first, second;
    Connect(first, "admin", "admin");
    ASSERT_TRUE(Loaded(first));
    Connect(second, "admin", "admin");
    ASSERT_TRUE(Replied(second));
    EXPECT_EQ(second.kd.GetLastLoginResult(), REGISTER_LOGGED_ELSEWHERE);
    ASSERT_TRUE(second.kd.Login(true));
    ASSERT_TRUE(Loaded(second));
    EXPECT_EQ(second.kd.GetLastLoginResult(), REGISTER_OK);
    ASSERT_TRUE(PumpUntil(ui, [&] { return first.kd.GetLastLoginResult() == REGISTER_TAKEN_OVER; }));
    EXPECT_FALSE(first.kd.GetLoggedElsewhereAddress().empty());
    EXPECT_TRUE(LinkStopped(first));
    EXPECT_EQ(first.kd.GetCache(), nullptr);

    // The user who answers No: the failure steps, without a login.
    Server third;
    Connect(third, "admin", "admin");
    ASSERT_TRUE(Replied(third));
    third.kd.FailLogin();
    EXPECT_TRUE(LinkStopped(third));
    EXPECT_EQ(third.log.Codes().back(), KernelHint::kDisconnected);
}

TEST_F(KernelDataSession, NewerVersionFlagComesWithTheGoodLogin)
{
    kernel.SetLatestAppVersion(400); // the console's version is 0: no version key is set
    Server s;
    Connect(s, "admin", "admin");
    ASSERT_TRUE(Loaded(s));
    EXPECT_TRUE(s.kd.IsNewerVersionAvailable());
}

// The console starts before the server listens; a lost link comes back by itself and
// logs in again without the user when the password was saved; a request on a link that
// drops fails at once.
TEST_F(KernelDataSession, LinkComesUpLateAndComesBackAfterALoss)
{
    kernel.Stop();
    const uint16_t port = kernel.Port();
    Server s;
    Connect(s, "admin", "admin", true, port);
    PumpFor(ui, 100);
    EXPECT_TRUE(s.log.hints.empty()) << "refused, retrying";
    ASSERT_TRUE(kernel.Start("127.0.0.2", port));
    ASSERT_TRUE(Loaded(s));

    kernel.DropLinkOnNextRequest();
    CDataSet change;
    change.AddTableSchema(*s.kd.GetTable(tables::NodeBase::kId));
    const auto start = Clock::now();
    std::string text;
    EXPECT_FALSE(s.kd.SendDBMessage(change, DB_UPDATE, 1029, &text));
    EXPECT_EQ(text, FormatResString(1030, {"127.0.0.2"}));
    EXPECT_LT(Clock::now() - start, 3s);
    ASSERT_TRUE(PumpUntil(ui, [&] {
        const auto codes = s.log.Codes();
        return std::count(codes.begin(), codes.end(), KernelHint::kDisconnected) == 1 && s.kd.GetCache() &&
               !s.kd.IsInitialLoadPending() && s.kd.GetTable(tables::NodeBase::kId);
    }, std::chrono::seconds(10)));
    EXPECT_EQ(kernel.ReceivedCount(MSG_REGISTER), 2u);
    EXPECT_EQ(s.kd.GetLastLoginResult(), REGISTER_OK);
}

// A database too large for one message: the server refuses the session with a text,
// and the console stops the link and keeps the text for the user instead of waiting.
TEST_F(KernelDataSession, LoadTooLargeForOneMessageIsRefusedWithItsText)
{
    kernel.SetLoadLimit(1000);
    Server s;
    Connect(s, "admin", "admin");
    ASSERT_TRUE(PumpUntil(ui, [&] { return !s.kd.GetLoadError().empty(); }));
    EXPECT_EQ(s.kd.GetLoadError(),
              FormatResString(CKernelData::kStringLoadRefused,
                              {"127.0.0.2", "The database is too large to be sent in one message (its length is "
                                            "limited to 2 GB)."}));
    EXPECT_TRUE(LinkStopped(s));
    EXPECT_EQ(s.kd.GetCache(), nullptr);
    EXPECT_FALSE(s.kd.IsInitialLoadPending());
    EXPECT_EQ(s.log.Codes().back(), KernelHint::kDisconnected);
}

// A refusal that answers no request of ours changes nothing: one that comes after the
// load, one with the number of a request nobody waits for.
TEST_F(KernelDataSession, ARefusalThatAnswersNoRequestIsIgnored)
{
    Server s;
    Connect(s, "admin", "admin");
    ASSERT_TRUE(Loaded(s));
    kernel.PushToConsoles(BuildDbErrorMessage(0, s.kd.GetSessionId(), "nobody asked"));
    kernel.PushToConsoles(BuildDbErrorMessage(99, s.kd.GetSessionId(), "too late"));
    // A change pushed after them is merged: they were handled before it.
    CBaseData* nodes = s.kd.GetTable(tables::NodeBase::kId);
    const std::string number = TextOf(s.kd, tables::NodeBase::kId, nodes->GetRow(0), "Number");
    CDataSet change;
    CBaseData* t = change.AddTableSchema(*nodes);
    std::vector<uint8_t> row(nodes->GetRow(0), nodes->GetRow(0) + nodes->GetRowLength());
    SetValues(*nodes, row, {{"Description", std::string("after the refusals")}});
    t->AddRow(row.data(), nodes->GetKeyRow(0));
    ASSERT_TRUE(kernel.ApplyChange(change, DB_UPDATE));
    ASSERT_TRUE(PumpUntil(ui, [&] {
        return TextOf(s.kd, tables::NodeBase::kId, s.kd.FindRecord(number.c_str(), tables::NodeBase::kId),
                      "Description") == "after the refusals";
    }));
    EXPECT_TRUE(s.kd.GetLoadError().empty());
    EXPECT_TRUE(s.kd.GetConnection()->IsConnected());
    EXPECT_EQ(s.log.Codes().back(), KernelHint::kDbApplied);
}

// With a password held, the link's own thread sends the login the moment it is up and
// asks for the database the moment the login is accepted: a UI thread busy drawing the
// console's window delays neither. The UI thread then takes what already happened, and
// sends nothing twice.
TEST_F(KernelDataSession, TheLinkLogsInAndAsksForTheLoadWhileTheUiThreadIsBusy)
{
    Server s;
    Connect(s, "admin", "admin");
    ASSERT_TRUE(kernel.WaitForReceived(MSG_SESSION, 1, 10s));
    EXPECT_TRUE(s.log.hints.empty()) << "the UI thread did not run";
    ASSERT_TRUE(Loaded(s));
    EXPECT_EQ(s.log.Codes(), (std::vector<int>{KernelHint::kConnected, KernelHint::kLoginResult, KernelHint::kDbReceived,
                                               KernelHint::kDataChanged, KernelHint::kDbApplied}));
    EXPECT_EQ(kernel.ReceivedCount(MSG_REGISTER), 1u);
    EXPECT_EQ(kernel.ReceivedCount(MSG_SESSION), 1u);
    EXPECT_EQ(s.kd.GetSessionId(), kernel.SessionIdOf("admin"));
}

// Credentials changed after the link was started and before it came up are the ones
// that go: the link's thread drops the login it was given, and the UI thread logs in
// with what is held once the link is up.
TEST_F(KernelDataSession, CredentialsChangedBeforeTheLinkIsUpAreTheOnesSent)
{
    kernel.Stop();
    const uint16_t port = kernel.Port();
    kernel.KeepReceived(16, 1 << 20);
    Server s;
    Connect(s, "admin", "wrong", false, port);
    CEncryptedString right;
    right.SetPlainText("admin");
    s.kd.SetPassword(right);
    ASSERT_TRUE(kernel.Start("127.0.0.2", port));
    ASSERT_TRUE(Loaded(s));
    EXPECT_EQ(s.kd.GetLastLoginResult(), REGISTER_OK);
    const auto logins = kernel.Received(MSG_REGISTER);
    ASSERT_EQ(logins.size(), 1u);
    CTARNRegisterMsg request;
    ASSERT_TRUE(request.Parse(logins[0].bytes.data(), logins[0].bytes.size()));
    std::string text;
    ASSERT_TRUE(request.GetPassword(text));
    EXPECT_TRUE(CompareEncryptedStrings(text.c_str(), right.c_str()));
}

// Result, session and newer-version flag are the reply's header: a reply whose table of a
// declared name has another layout still logs in, and the session message follows.
TEST_F(KernelDataSession, ReplyWithAnOddTableStillLogsIn)
{
    ScriptServer server;
    ASSERT_TRUE(server.Listen());
    Server s;
    Connect(s, "admin", "admin", false, server.Port());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil(ui, [&] { return s.kd.IsLoggingIn() && !s.log.hints.empty(); }));
    auto login = server.Read();
    ASSERT_TRUE(login);
    EXPECT_EQ(HeaderOf(*login).msg_id, MSG_REGISTER);

    const std::vector<uint8_t> reply = ReplyWithOddTable(REGISTER_OK, 4711, 1);
    ASSERT_TRUE(server.Write(reply));

    ASSERT_TRUE(Replied(s));
    EXPECT_EQ(s.kd.GetLastLoginResult(), REGISTER_OK);
    EXPECT_EQ(s.kd.GetSessionId(), 4711);
    EXPECT_TRUE(s.kd.IsNewerVersionAvailable());
    EXPECT_TRUE(s.kd.IsInitialLoadPending());
    auto session = server.Read();
    ASSERT_TRUE(session);
    EXPECT_EQ(HeaderOf(*session).msg_id, MSG_SESSION);
    EXPECT_EQ(HeaderOf(*session).code, 4711);
}

// An entry read from a document that saved its password logs in by itself, with no
// dialog, once its link starts, whoever starts it.
TEST_F(KernelDataSession, EntryReadFromADocumentLogsInWithItsSavedPassword)
{
    std::vector<uint8_t> bytes;
    {
        Server stored;
        Connect(stored, "admin", "admin", true);
        stored.kd.SetConnection(nullptr);
        CArchive out(bytes);
        ASSERT_TRUE(out.WriteObject(&stored.kd));
    }
    CArchive in(bytes.data(), bytes.size(), CKernelData::ArchiveClasses());
    std::unique_ptr<CObject> object;
    ASSERT_TRUE(in.ReadOwnedObject(&CKernelData::kClass, object));
    auto& kd = static_cast<CKernelData&>(*object);
    ASSERT_NE(kd.GetConnection(), nullptr);
    // Started as a document starts its servers' links: the entry hears its link anyway.
    ASSERT_TRUE(kd.GetConnection()->Start(nullptr, nullptr, &ui));
    ASSERT_TRUE(PumpUntil(ui, [&] { return kd.GetTable(tables::NodeBase::kId) && !kd.IsInitialLoadPending(); }));
    EXPECT_EQ(kd.GetLastLoginResult(), REGISTER_OK);
}

} // namespace

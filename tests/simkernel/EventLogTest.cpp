// The simulated kernel's event log: consoles' queries answered with their page or a
// refusal, an authorizer that lets a query read the event table and nothing else (the
// statements come on the wire), the events the server writes, events marked handled,
// and the log kept in a file across a restart of the program.
#include "EventLogWire.h"
#include "SimKernelProcess.h"
#include "kernel/tables/TableFactory.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace simtest;
using L = tables::TraceLog;

namespace {

// Events added by the tests carry this id, which lets a query tell them from the events the server
// writes itself, such as logins. The query texts repeat the number as 4242, so both must change
// together.
constexpr int32_t kTestNode = 4242;

// Each test gets a kernel of its own and an administrator already logged in. That login writes an
// event, so the log is not empty when a test begins: tests compare counts with an earlier count or
// select by the test node.
class SimEventLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free port; clients ask the kernel for the one it got, so
        // it must be started before the first login.
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        admin = Logged("admin", "admin");
    }

    std::unique_ptr<WireClient> Logged(const std::string& user, const std::string& password)
    {
        auto c = std::make_unique<WireClient>();
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(c->Connect(kernel.Port()));
        EXPECT_EQ(c->Login(user, password)->GetMoreInfo(), REGISTER_OK) << user;
        return c;
    }

    // Events of the test node at the given times, in that order.
    std::vector<SimEvent> AddEvents(const std::vector<int32_t>& times)
    {
        std::vector<SimEvent> events;
        for (int32_t t : times) {
            SimEvent e;
            e.time = t;
            e.uniqueId = kTestNode;
            e.description = "Test event";
            e.info = "at " + std::to_string(t);
            events.push_back(e);
        }
        // The loop sets no traceIndex, yet the tests compare the returned events' traceIndex with
        // what pages contain: the kernel writes the record numbers back into this vector.
        EXPECT_TRUE(kernel.AddEvents(events));
        return events;
    }

    size_t EventCount()
    {
        size_t n = 0;
        // The store is reached through a callback; the result is copied out, so nothing refers to
        // the store once the callback has ended.
        kernel.WithEventStore([&](CEventStore& s) { n = s.Count(); });
        return n;
    }

    std::vector<SimEvent> AllEvents()
    {
        std::vector<SimEvent> all;
        kernel.WithEventStore([&](CEventStore& s) { all = s.All(); });
        return all;
    }

    // A request that marks one event handled or not.
    static CDataSet Handled(int32_t traceIndex, bool handled)
    {
        CDataSet set;
        CBaseData* t = set.AddTable(CreateTable(L::kId));
        // Apart from the record number and the mark, the row is all zeros. The server must take
        // just the mark from it and keep its own values for the other fields, or marking an event
        // would wipe its text.
        std::vector<uint8_t> row(L::kRowBytes, 0);
        simrow::PutInt(row.data(), L::TraceIndex, traceIndex);
        simrow::PutInt(row.data(), L::Handled, handled ? 1 : 0);
        t->AddRow(row.data());
        return set;
    }

    // Declared before the client, so that it is destroyed after it: the connection closes while
    // the kernel still exists.
    SimKernel kernel;
    std::unique_ptr<WireClient> admin;
};

TEST_F(SimEventLog, AQueryIsAnsweredWithItsPageInTheOrderAsked)
{
    // Sorted by time descending, the three events at 1002 come first. Their record numbers rise
    // with their index here, so a descending page of three is 3, 2, 1, and the events at 1001 and
    // 1000 fall outside it.
    const std::vector<SimEvent> events = AddEvents({1000, 1002, 1002, 1002, 1001});
    // The database a console loads holds the event table without its events: pages
    // replace its rows.
    CDataSet load;
    ASSERT_TRUE(admin->LoadDatabase(load));
    ASSERT_NE(load.GetTable(L::kId), nullptr);
    EXPECT_EQ(load.GetTable(L::kId)->GetRowCount(), 0u);

    // TOP and the bracketed table name are not SQLite's syntax, so the kernel has to translate the
    // statement before it runs. The condition on UniqueID also keeps the administrator's login
    // event out of the page.
    auto page = AskEvents(*admin, "SELECT TOP 3 * FROM [TARN].[TraceLog]  WHERE UniqueID = 4242 ORDER BY Time DESC");
    ASSERT_TRUE(page);
    ASSERT_FALSE(page->refused) << page->error;
    EXPECT_EQ(page->action, DB_REFRESH);
    // The page carries the number of the session that asked for it.
    EXPECT_EQ(page->code, admin->session());
    // Events of one second come by record number, in the order's direction.
    ASSERT_EQ(page->rows.size(), 3u);
    EXPECT_EQ(page->rows[0].traceIndex, events[3].traceIndex);
    EXPECT_EQ(page->rows[1].traceIndex, events[2].traceIndex);
    EXPECT_EQ(page->rows[2].traceIndex, events[1].traceIndex);
    EXPECT_EQ(page->rows[0].info, "at 1002");
    EXPECT_EQ(page->rows[0].description, "Test event");

    // The pattern matches the end of the info text, and "at 1001" is the one text that fits: the
    // event added last.
    page = AskEvents(*admin, "SELECT TOP 50 * FROM [TARN].[TraceLog]  WHERE UniqueID = 4242 AND Info Like '%1001' "
                             "ORDER BY Time ASC");
    ASSERT_TRUE(page && !page->refused);
    ASSERT_EQ(page->rows.size(), 1u);
    EXPECT_EQ(page->rows[0].traceIndex, events[4].traceIndex);

    // Nothing matches: an empty page, which empties the console's rows.
    page = AskEvents(*admin, "SELECT TOP 50 * FROM [TARN].[TraceLog]  WHERE UniqueID = 1 ORDER BY Time DESC");
    ASSERT_TRUE(page && !page->refused);
    EXPECT_TRUE(page->rows.empty());
}

TEST_F(SimEventLog, TheAuthorizerRefusesWritesAndReadsOfOtherTables)
{
    // The number serves two checks: a threefold join of 300 events has at least 27 million
    // combinations, enough to use up the work limit, and the last query can fill its page of 200.
    AddEvents(std::vector<int32_t>(300, 1000));
    const size_t before = EventCount();
    // The reasons tell at which stage a statement is stopped: in translation (the semicolon), by
    // the authorizer (writes, other tables, functions, recursion), while running (the endless
    // join), or because the result lacks the record's fields. Matching the exact text keeps a
    // statement from passing the test by being refused for another reason.
    const struct {
        const char* text;
        const char* reason;
    } statements[] = {
        {"DELETE FROM [TARN].[TraceLog]", "not authorized"},
        {"UPDATE [TARN].[TraceLog] SET Handled = 1", "not authorized"},
        {"INSERT INTO [TARN].[TraceLog] (Time) VALUES (5)", "not authorized"},
        {"DROP TABLE [TARN].[TraceLog]", "not authorized"},
        {"CREATE TABLE Other (x)", "not authorized"},
        {"PRAGMA writable_schema = 1", "not authorized"},
        {"ATTACH 'other.db' AS other", "not authorized"},
        {"SELECT TOP 5 * FROM StoreInfo", "access to StoreInfo.Name is prohibited"},
        {"SELECT TOP 5 * FROM sqlite_master", "access to sqlite_master.type is prohibited"},
        {"SELECT TOP 5 * FROM [TARN].[TraceLog] WHERE Info IN (SELECT Value FROM StoreInfo)",
         "access to StoreInfo.Value is prohibited"},
        {"SELECT TOP 5 * FROM [TARN].[TraceLog] WHERE length(randomblob(100000000)) > 0",
         "not authorized to use function: length"},
        {"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT * FROM [TARN].[TraceLog], n",
         "not authorized"},
        {"SELECT TOP 5 * FROM [TARN].[TraceLog]; DELETE FROM [TARN].[TraceLog]",
         "the query could not be translated: the character ';' is not accepted"},
        // Reading only the event table, but without end.
        {"SELECT TOP 1 a.* FROM [TARN].[TraceLog] a, [TARN].[TraceLog] b, [TARN].[TraceLog] c WHERE a.Code + b.Code + "
         "c.Code = 1",
         "the query takes too long"},
        {"SELECT TOP 5 Info FROM [TARN].[TraceLog]",
         "the query must return the event records' fields (TraceIndex is missing)"},
    };
    for (const auto& statement : statements) {
        // The statements all go over one connection, so this also shows that a refusal does not
        // end the session.
        auto page = AskEvents(*admin, statement.text);
        ASSERT_TRUE(page) << statement.text;
        EXPECT_TRUE(page->refused) << statement.text;
        EXPECT_EQ(page->error, std::string("The event-log query was refused: ") + statement.reason);
    }
    // A refusal message alone would not prove that nothing ran. The equal count shows that no
    // event was removed or added, and that a refused query writes no event of its own.
    EXPECT_EQ(EventCount(), before);
    // An ordinary query still works after the one that was cut off for taking too long.
    auto page = AskEvents(*admin, "SELECT TOP 200 * FROM [TARN].[TraceLog]  WHERE UniqueID = 4242 ORDER BY Time DESC");
    ASSERT_TRUE(page && !page->refused);
    EXPECT_EQ(page->rows.size(), 200u);
}

TEST_F(SimEventLog, OnlyLoggedInViewersGetAPage)
{
    AddEvents({1000});
    const std::string text = "SELECT TOP 50 * FROM [TARN].[TraceLog]  WHERE UniqueID = 4242 ORDER BY Time DESC";
    // The login itself succeeds, so the refusal below is due to the account's level and not to a
    // missing login.
    auto monitor = Logged("monitor", "monitor");
    auto page = AskEvents(*monitor, text);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->refused);
    EXPECT_EQ(page->error, "Your administrator level does not allow reading the event log.");

    // A query of another session gets no answer: the next answer is the next query's.
    ASSERT_TRUE(admin->Send(BuildQueryMessage(admin->session() + 1, text)));
    // This query matches nothing while the one before it would match an event. Had the kernel
    // answered the foreign session, that answer would come first and its row would make the page
    // non-empty.
    page = AskEvents(*admin, "SELECT TOP 50 * FROM [TARN].[TraceLog]  WHERE UniqueID = 1 ORDER BY Time DESC");
    ASSERT_TRUE(page && !page->refused);
    EXPECT_TRUE(page->rows.empty());

    // A query without text.
    std::vector<uint8_t> empty = BuildQueryMessage(admin->session(), "");
    ASSERT_TRUE(admin->Send(empty));
    // A query without text is answered with an error rather than silence, so the console is not
    // left waiting.
    auto answer = admin->NextOf(MSG_DB_ERROR);
    ASSERT_TRUE(answer);
}

TEST_F(SimEventLog, LoginsChangesAndTheChurnWriteEvents)
{
    // Together with the administrator's login in SetUp, the steps here must leave exactly four
    // events, in this order: login, refused login, endpoint registered, database changed.
    WireClient refused;
    ASSERT_TRUE(refused.Connect(kernel.Port()));
    EXPECT_EQ(refused.Login("admin", "wrong")->GetMoreInfo(), REGISTER_BAD_PASSWORD);
    kernel.ChurnStep();
    CSimDatabase demo;
    // A demo database built locally supplies a complete node row and its key, so that the change
    // names a record the kernel holds as well.
    demo.BuildDemo(CSimDatabase::kDefaultEndpoints);
    CDataSet change;
    {
        const CBaseData* nodes = demo.Tables().GetTable(tables::NodeBase::kId);
        CBaseData* t = change.AddTableSchema(*nodes);
        // The whole row is copied and one field replaced, because an update carries the full
        // record.
        std::vector<uint8_t> row(nodes->GetRow(0), nodes->GetRow(0) + nodes->GetRowLength());
        simrow::PutText(row.data(), tables::NodeBase::Description, "Renamed");
        t->AddRow(row.data(), nodes->GetKeyRow(0));
    }
    ASSERT_TRUE(admin->Send(admin->Request(change, DB_UPDATE, 9)));
    // The events are read straight from the store, not over the link, so the acknowledgement is
    // awaited first to be sure that the change has been handled.
    ASSERT_TRUE(admin->NextOf(MSG_DB_ACK));

    // The address the server sees (the local end of a loopback link to 127.0.0.2).
    const std::string peer = kernel.Consoles().front().peerAddress;
    std::vector<std::string> seen;
    for (const SimEvent& e : AllEvents())
        seen.push_back(e.description + " | " + e.info + " | " + std::to_string(e.severity));
    const std::vector<std::string> expected = {
        "Administrator logged in | Administrator admin logged in from " + peer + ". | 1",
        "Login refused | A login as admin from " + peer + " was refused. | 2",
        "Endpoint registered",
        "Database changed | Administrator admin changed records of NodeBase (1). | 1",
    };
    // The loop below indexes both lists by the same number, so their sizes must agree first.
    ASSERT_EQ(seen.size(), expected.size());
    // Each event is compared as far as the expected text goes. That way "Endpoint registered"
    // stands without its details, which the churn chooses, while the other three are compared
    // through to their severity.
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].substr(0, expected[i].size()), expected[i]);
    // The oldest event is the login from SetUp; it is filed under the session number and not under
    // a node's id.
    const SimEvent login = AllEvents().front();
    EXPECT_EQ(login.uniqueId, admin->session());
    EXPECT_EQ(login.appIP, peer);
    // A minute of tolerance covers a slow machine and still catches a time in the wrong unit or
    // zone.
    EXPECT_NEAR(double(login.time), double(std::time(nullptr)), 60.0);
}

TEST_F(SimEventLog, MarkingAnEventHandledReachesEveryConsole)
{
    const std::vector<SimEvent> events = AddEvents({1000, 1001});
    auto monitor = Logged("monitor", "monitor");
    ASSERT_TRUE(admin->Send(admin->Request(Handled(events[1].traceIndex, true), DB_UPDATE, 21)));
    // The change goes to both consoles, the one that asked for it included.
    for (WireClient* c : {admin.get(), monitor.get()}) {
        auto push = c->NextOf(MSG_DB);
        ASSERT_TRUE(push);
        CDataSet pushed;
        ASSERT_TRUE(pushed.ParseMessage(push->bytes.data(), push->bytes.size()));
        EXPECT_EQ(pushed.GetAction(), DB_UPDATE);
        const std::vector<TraceLogRow> rows = ReadTraceLogRows(pushed.GetTable(L::kId));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].traceIndex, events[1].traceIndex);
        EXPECT_TRUE(rows[0].handled);
        EXPECT_EQ(rows[0].info, "at 1001"); // the rest as the server wrote it
    }
    // Next and not NextOf: the acknowledgement must be the very next message after the push, so
    // the sender has the changed record before it learns that its request is done. Its number, 21,
    // ties it to the request.
    auto ack = admin->Next();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->header.msg_id, MSG_DB_ACK);
    EXPECT_EQ(ack->header.AckNumber, 21);
    // An event that is not found also counts as not handled, so a true result proves both that it
    // exists and that it is marked.
    auto handled = [&](int32_t traceIndex) {
        for (const SimEvent& e : AllEvents())
            if (e.traceIndex == traceIndex)
                return e.handled;
        return false;
    };
    EXPECT_TRUE(handled(events[1].traceIndex));

    // The event part of this request is valid by itself. An added node table, even without rows,
    // is enough to have the whole request refused.
    CDataSet mixed = Handled(events[0].traceIndex, true);
    mixed.AddTableSchema(*CreateTable(tables::NodeBase::kId));
    const struct {
        WireClient* console;
        CDataSet request;
        int16_t action;
        const char* text;
    } refusals[] = {
        {admin.get(), Handled(999999, true), DB_UPDATE, "There is no event record 999999."},
        {admin.get(), Handled(events[0].traceIndex, true), DB_DELETE, "Event records can only be marked handled."},
        {admin.get(), mixed, DB_UPDATE, "Event records are changed in a request of their own."},
        {monitor.get(), Handled(events[0].traceIndex, true), DB_UPDATE,
         "Your administrator level does not allow changes."},
    };
    // Counted up before each use, so the requests carry the numbers 31 to 34.
    uint8_t number = 30;
    for (const auto& r : refusals) {
        ASSERT_TRUE(r.console->Send(r.console->Request(r.request, r.action, ++number)));
        auto answer = r.console->NextOf(MSG_DB_ERROR);
        ASSERT_TRUE(answer);
        std::string text;
        ASSERT_TRUE(ReadDbErrorText(answer->bytes.data(), answer->bytes.size(), text));
        EXPECT_EQ(text, r.text);
    }
    // Three of the four refused requests named this event, so a request that was refused but still
    // applied in part would show here.
    EXPECT_FALSE(handled(events[0].traceIndex));
}

// One loop thread serves every link: an administrator who pipelines queries that each
// take their whole work budget holds another console up by one query, not by all of them.
// The bound is relative to the queries' own time so that a loaded machine, which slows both
// alike, does not turn it into a failure. How many queries the kernel had taken up by then
// says nothing: it takes them all up at once when the login is late, and answers them in turn.
TEST_F(SimEventLog, AMonitorLogsInWithoutWaitingForAnAdministratorsPipelinedCostlyQueries)
{
    AddEvents(std::vector<int32_t>(300, 1000));
    const std::string costly = "SELECT TOP 1 a.* FROM [TARN].[TraceLog] a, [TARN].[TraceLog] b, [TARN].[TraceLog] c "
                               "WHERE a.Code + b.Code + c.Code = 1";
    constexpr size_t kQueries = 64;
    // Messages of this type may have arrived earlier, so the wait below is for one more than this
    // count.
    const size_t before = kernel.ReceivedCount(MSG_DB);
    const auto sent = std::chrono::steady_clock::now();
    for (size_t i = 0; i < kQueries; ++i)
        ASSERT_TRUE(admin->Send(BuildQueryMessage(admin->session(), costly)));
    // The login must compete with queries that have reached the kernel; started sooner, it could
    // be answered before any of them and prove nothing.
    ASSERT_TRUE(kernel.WaitForReceived(MSG_DB, before + 1, std::chrono::seconds(10)));

    WireClient monitor;
    ASSERT_TRUE(monitor.Connect(kernel.Port()));
    const auto asked = std::chrono::steady_clock::now();
    auto reply = monitor.Login("monitor", "monitor");
    const auto waited = std::chrono::steady_clock::now() - asked;
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->GetMoreInfo(), REGISTER_OK);
    // Each query runs into the work limit and is answered with an error. All 64 answers are
    // collected, as the total time is the measure for the login's wait.
    for (size_t i = 0; i < kQueries; ++i) {
        auto page = admin->NextOf(MSG_DB_ERROR, std::chrono::seconds(60));
        ASSERT_TRUE(page) << i;
    }
    const auto allAnswered = std::chrono::steady_clock::now() - sent;
    // The login may take less than an eighth of the total, the time of about eight of the 64
    // queries. If a query took 10 ms, the total would be about 640 ms and the login would have to
    // be done within 80 ms; waiting behind all of them would miss that by far.
    EXPECT_LT(waited * 8, allAnswered) << "the login waited for more than a few queries";
}

// The log kept in a file: made owner-only, and a lock another process holds on it is met
// with a short wait and "busy", not with a stalled server.
TEST_F(SimEventLog, AFileLogIsTheOwnersOnlyAndALockHeldElsewhereIsAnsweredBusy)
{
    corvane::test::TempDir dir;
    const std::string file = dir.file("events.db");
    // With this mask a file made in the usual way would be readable by everyone, so mode 0600
    // below must come from the store itself. The mask belongs to the whole process: it is put back
    // before the ASSERT, which could otherwise leave the test with it changed.
    const mode_t mask = umask(022);
    std::string error;
    const bool opened = kernel.OpenEventStore(file, error);
    umask(mask);
    ASSERT_TRUE(opened) << error;
    const std::vector<SimEvent> events = AddEvents({1000, 1001});
    // The write-ahead file holds the events' contents too, so it needs the same protection. It is
    // checked after events have been added, when it exists.
    for (const std::string& made : {file, file + "-wal"}) {
        struct stat st {};
        ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << made;
    }

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's single write lock, and the open transaction keeps it. In
    // write-ahead mode readers are not blocked and go on seeing the last committed state, which is
    // why the page below still has both events.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE TraceLog SET Code = 7", nullptr, nullptr, nullptr), SQLITE_OK);
    // A login (which writes its event) is answered, pages are still read, a change is
    // refused as busy.
    auto monitor = Logged("monitor", "monitor");
    auto page = AskEvents(*admin, "SELECT TOP 5 * FROM [TARN].[TraceLog]  WHERE UniqueID = 4242 ORDER BY Time DESC");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->refused) << page->error;
    EXPECT_EQ(page->rows.size(), 2u);
    ASSERT_TRUE(admin->Send(admin->Request(Handled(events[0].traceIndex, true), DB_UPDATE, 40)));
    auto refusal = admin->NextOf(MSG_DB_ERROR);
    ASSERT_TRUE(refusal);
    std::string text;
    ASSERT_TRUE(ReadDbErrorText(refusal->bytes.data(), refusal->bytes.size(), text));
    EXPECT_EQ(text, "The event log is busy; try again.");

    // Rolling back frees the lock and drops the change to Code. The same request then succeeds,
    // under number 41 so that its acknowledgement cannot be taken for an answer to 40.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(admin->Send(admin->Request(Handled(events[0].traceIndex, true), DB_UPDATE, 41)));
    auto ack = admin->NextOf(MSG_DB_ACK);
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->header.AckNumber, 41);
}

TEST(SimEventStore, AFileThatIsNoEventLogIsRefusedAndTheLogKept)
{
    corvane::test::TempDir dir;
    const std::string garbage = dir.file("notes.txt");
    std::ofstream(garbage) << std::string(4096, 'x');
    // Files written by something else: another format mark, a table of the same name.
    const std::string other = dir.file("other.db"), foreign = dir.file("foreign.db");
    {
        std::string error;
        // A valid log is made first and closed at the end of this block, so that the loop below
        // can alter the file with plain SQLite.
        CEventStore made;
        ASSERT_TRUE(made.Open(other, error)) << error;
    }
    for (const auto& [file, sql] : {std::pair{other, "UPDATE StoreInfo SET Value = '9'"},
                                    std::pair{foreign, "CREATE TABLE TraceLog (Stamp INTEGER)"}}) {
        // Opening creates a file that does not exist yet: "foreign" starts here as an empty
        // database and gets a table of the right name with the wrong columns, while "other" keeps
        // its tables and has its format value changed to 9.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    CEventStore store;
    // The store holds one event before any file is opened, which makes it visible whether a failed
    // Open throws the current log away.
    ASSERT_TRUE(store.Add(SimEvent{}));
    const struct {
        std::string file, reason;
    } cases[] = {
        {garbage, "file is not a database"},
        {dir.file("missing/folder/events.db"), "unable to open database file"},
        {other, "an event log of another format (9)"},
        {foreign, "no such column: Time"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(store.Open(c.file, error)) << c.file;
        EXPECT_EQ(error, c.file + ": " + c.reason);
    }
    // Four failed attempts later the event is still there: Open must not give up the old log until
    // the new file has proved usable.
    EXPECT_EQ(store.Count(), 1u);
}

// ---------------------------------------------------------------- the program

using corvane::test::SimKernelProcess;


TEST(SimEventLogProgram, EventsSurviveARestartWithDb)
{
    // The program is a separate build target, so the test is skipped rather than failed where it
    // has not been built.
    if (access((std::string(CORVANE_BINARY_DIR) + "/simkernel/simkernel").c_str(), X_OK) != 0)
        GTEST_SKIP() << "simkernel is not built";
    corvane::test::TempDir dir;
    const std::string file = dir.file("events.db");
    const std::string query =
        "SELECT TOP 50 * FROM [TARN].[TraceLog]  WHERE Description = 'Administrator logged in' ORDER BY Time DESC";
    std::vector<int32_t> indexes;
    for (int run = 1; run <= 2; ++run) {
        SimKernelProcess p({"--listen", "127.0.0.2", "--port", "0", "--nodes", "4", "--db", file});
        ASSERT_NE(p.port(), 0) << p.first();
        WireClient c;
        ASSERT_TRUE(c.Connect(p.port()));
        // This login writes the event that the query then looks for, so run 1 finds one row and
        // run 2 finds two.
        ASSERT_EQ(c.Login("admin", "admin")->GetMoreInfo(), REGISTER_OK);
        auto page = AskEvents(c, query);
        ASSERT_TRUE(page && !page->refused);
        // Each run's login, and the earlier run's still there.
        ASSERT_EQ(page->rows.size(), size_t(run));
        // The newest event comes first. If both logins fall in the same second the record number
        // decides, so numbering has to go on after a restart: a reused number would make the two
        // rows indistinguishable.
        if (run == 2) {
            EXPECT_NE(page->rows[0].traceIndex, indexes[0]);
            EXPECT_EQ(page->rows[1].traceIndex, indexes[0]);
        }
        indexes.push_back(page->rows.front().traceIndex);
        // The program must have ended normally before the next run opens the same file.
        EXPECT_EQ(p.Stop(), 0);
    }

    // A file that cannot be made is said so, and the program does not start.
    SimKernelProcess bad({"--listen", "127.0.0.2", "--port", "0", "--db", dir.file("no/such/folder/events.db")});
    EXPECT_EQ(bad.Wait(), 1);
    // Searching backwards from position 0 tests for a prefix: the message must begin with the
    // option and the path, and whatever reason follows is left open.
    EXPECT_EQ(bad.first().rfind("simkernel: --db " + dir.file("no/such/folder/events.db") + ": ", 0), 0u)
        << bad.first();
}

} // namespace

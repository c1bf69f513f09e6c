/*
 * Keeps the event log in an SQLite database, in memory or in a file, and serves the consoles'
 * queries and their handled marks. The constructor opens a store in memory; Open with a path
 * replaces it once the new database has passed its checks. Add writes events in one transaction,
 * Answer takes a query message through Query and ReadRows to a reply, and Apply marks records and
 * reads them back for the push. They share the connection m_db, which stays null when no open has
 * succeeded, so reading and writing events test it first.
 */
#include "simkernel/EventStore.h"

#include "infra/Trace.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"
#include "kernel/tables/TableFactory.h"
#include "platform/ByteIO.h"
#include "simkernel/SqlDialect.h"

#include <sqlite3.h>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <strings.h>
#include <unistd.h>

namespace {

using T = tables::TraceLog;

// Must equal the value that kSchema inserts. INSERT OR IGNORE leaves the value of an existing file
// alone, which is how Open can notice another format.
constexpr const char* kFormat = "1";
// Work (in thousands of SQLite steps) a query may take before it is stopped.
constexpr int kQueryBudget = 20000;
// Another process that holds the file's lock must not stall the server's one thread: a
// statement waits this long for it, then fails as busy and the console is told so.
constexpr int kBusyWaitMs = 50;
// Answer compares an error with this text to tell a lock from a refused query, so a busy failure
// has to carry exactly these words.
constexpr const char* kBusy = "The event log is busy; try again.";

// TraceIndex, as INTEGER PRIMARY KEY, is SQLite's rowid: an insert that leaves it out gets a
// number, which Add reads back. NOCASE makes comparisons of the texts ignore ASCII case. IF NOT
// EXISTS leaves a table that is already there unchanged, whatever its columns, hence the separate
// check in Open.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS StoreInfo (Name TEXT PRIMARY KEY, Value TEXT NOT NULL);"
    "INSERT OR IGNORE INTO StoreInfo VALUES ('Format', '1');"
    "CREATE TABLE IF NOT EXISTS TraceLog ("
    " TraceIndex INTEGER PRIMARY KEY,"
    " AppType INTEGER NOT NULL DEFAULT 0,"
    " AppIP TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
    " Description TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
    " Severity INTEGER NOT NULL DEFAULT 1,"
    " Time INTEGER NOT NULL DEFAULT 0,"
    " Code INTEGER NOT NULL DEFAULT 0,"
    " Info TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
    " UniqueID INTEGER NOT NULL DEFAULT 0,"
    " Handled INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS TraceLogTime ON TraceLog (Time, TraceIndex);";

// All reads these columns by position, so their order must match its indexes 0 to 9; ReadRows goes
// by name.
constexpr const char* kSelectAll = "SELECT TraceIndex, AppType, AppIP, Description, Severity, Time, Code, Info, "
                                   "UniqueID, Handled FROM TraceLog";

// Statements have to be finalized before their connection is closed, or sqlite3_close refuses with
// busy.
struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The reason of a failed call; a lock held elsewhere reads as busy.
std::string Why(sqlite3* db, int rc)
{
    // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xFF is 5, SQLITE_BUSY.
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? std::string(kBusy) : std::string(sqlite3_errmsg(db));
}

Statement Prepare(sqlite3* db, const char* sql, std::string& error)
{
    sqlite3_stmt* s = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr); rc != SQLITE_OK) {
        error = Why(db, rc);
        sqlite3_finalize(s);
        return nullptr;
    }
    return Statement(s);
}

// A text of the event, cut to what its field holds on the wire.
void BindText(sqlite3_stmt* s, int at, const std::string& text, uint16_t fieldSize)
{
    // The field size counts the ending zero, so a field of 16 bytes takes 15 of text.
    // SQLITE_TRANSIENT makes SQLite copy the text, which need not outlive the call.
    const size_t n = std::min(text.size(), size_t(fieldSize) - 1);
    sqlite3_bind_text(s, at, text.data(), int(n), SQLITE_TRANSIENT);
}

// The consoles' queries: reading the event table, with LIKE, and nothing else.
int Authorize(void*, int action, const char* first, const char* second, const char* database, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_READ:
        return first && strcasecmp(first, "TraceLog") == 0 && database && std::strcmp(database, "main") == 0
                   ? SQLITE_OK
                   : SQLITE_DENY;
    case SQLITE_FUNCTION:
        return second && strcasecmp(second, "like") == 0 ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

int Progress(void* budget)
{
    // A nonzero result makes SQLite stop the statement with SQLITE_INTERRUPT, which ReadRows
    // reports as a query that takes too long.
    return --*static_cast<int*>(budget) <= 0 ? 1 : 0;
}

// The authorizer and the work limit stay on for as long as one console query runs.
class QueryGuard {
public:
    explicit QueryGuard(sqlite3* db) : m_db(db)
    {
        sqlite3_set_authorizer(m_db, &Authorize, nullptr);
        // Progress is called about every 1000 steps of SQLite's virtual machine and counts
        // m_budget down from 20000, so a query is stopped after some 20 million steps.
        sqlite3_progress_handler(m_db, 1000, &Progress, &m_budget);
    }
    ~QueryGuard()
    {
        // Both hooks belong to the connection, not to a statement. Left on, the authorizer would
        // deny the store's own INSERT and UPDATE, and the handler would count down in a guard that
        // no longer exists.
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
    }
    // SQLite holds the address of m_budget, and a copy's destructor would take the hooks off while
    // the first guard still needs them.
    QueryGuard(const QueryGuard&) = delete;
    QueryGuard& operator=(const QueryGuard&) = delete;

private:
    sqlite3* m_db;
    int m_budget = kQueryBudget;
};

std::vector<uint8_t> Refusal(int32_t session, const std::string& text)
{
    return BuildDbErrorMessage(0, session, text);
}

} // namespace

CEventStore::CEventStore()
{
    // A failure here is only traced: m_db stays null, and later calls report failure or an empty
    // log.
    std::string error;
    if (!Open(std::string(), error))
        dbg_Message(DBG_DBOUT, 1, "simkernel: the event log cannot be kept: %s\n", error.c_str());
}

CEventStore::~CEventStore()
{
    sqlite3_close(m_db);
}

bool CEventStore::Exec(const char* sql, std::string& error)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return true;
    const int primary = rc & 0xFF;
    // SQLite's own message is used except for a lock, which reads as kBusy as it does elsewhere.
    // The message is SQLite's allocation and is freed on the next line, after it has been copied.
    error = message && primary != SQLITE_BUSY && primary != SQLITE_LOCKED ? std::string(message) : Why(m_db, rc);
    sqlite3_free(message);
    return false;
}

bool CEventStore::Open(const std::string& path, std::string& error)
{
    // The log tells who logged in from where: a file made here is its owner's only
    // (SQLite gives its journal and WAL files the mode of the database file). A file
    // that is there already keeps the mode its owner chose.
    if (!path.empty())
        if (const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600); fd >= 0)
            ::close(fd);
    // A failed create above is not an error in itself: the file may simply exist, and a real
    // obstacle shows when SQLite opens it. An empty file is a valid new database to SQLite.
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.empty() ? ":memory:" : path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Closes whatever db holds at the time of the call, so it may be used only while that is the
    // new connection: before the first swap or after the second. SQLite can hand back a connection
    // even when opening fails, and that one needs closing too.
    auto fail = [&](const std::string& why) {
        error = (path.empty() ? std::string("memory") : path) + ": " + why;
        sqlite3_close(db);
        return false;
    };
    if (rc != SQLITE_OK)
        return fail(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_busy_timeout(db, kBusyWaitMs);
    // Exec works on m_db, so the new connection takes its place during the checks while db keeps
    // the old one. No return may come between here and the swap back.
    std::swap(db, m_db);
    std::string why;
    // A file is written ahead of its log, so that one event does not cost several syncs.
    bool ok = (path.empty() || Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", why)) &&
              Exec(kSchema, why);
    std::string format;
    if (ok) {
        Statement s = Prepare(m_db, "SELECT Value FROM StoreInfo WHERE Name = 'Format'", why);
        ok = s && sqlite3_step(s.get()) == SQLITE_ROW;
        if (ok)
            format = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        if (ok && format != kFormat) {
            why = "an event log of another format (" + format + ")";
            ok = false;
        }
    }
    // A TraceLog table made by something else lacks the fields.
    ok = ok && Prepare(m_db, (std::string(kSelectAll) + " LIMIT 0").c_str(), why) != nullptr;
    std::swap(db, m_db);
    if (!ok)
        return fail(why);
    // The former store is given up only now, so a failed Open leaves it in use. Its events are not
    // carried over.
    sqlite3_close(m_db);
    m_db = db;
    return true;
}

bool CEventStore::Add(SimEvent event)
{
    // The event is the function's own copy, so the caller does not learn the index it was given;
    // the overload for a list fills that in.
    std::vector<SimEvent> one{std::move(event)};
    return Add(one);
}

// Writes all the events or none. Each one's traceIndex is set as it is inserted, so the indexes
// count only when the result is true. An empty list succeeds.
bool CEventStore::Add(std::vector<SimEvent>& events)
{
    if (!m_db)
        return false;
    std::string error;
    Statement s = Prepare(m_db,
                          "INSERT INTO TraceLog (AppType, AppIP, Description, Severity, Time, Code, Info, UniqueID, "
                          "Handled) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                          error);
    bool ok = s && Exec("BEGIN", error);
    for (size_t i = 0; ok && i < events.size(); ++i) {
        SimEvent& e = events[i];
        // A statement that has been stepped must be reset before SQLite accepts new bindings.
        sqlite3_reset(s.get());
        // SQLite's integers are signed 64-bit; the cast keeps the bits, and All casts them back.
        sqlite3_bind_int64(s.get(), 1, int64_t(e.appType));
        BindText(s.get(), 2, e.appIP, T::AppIP.size);
        BindText(s.get(), 3, e.description, T::Description.size);
        sqlite3_bind_int(s.get(), 4, e.severity);
        sqlite3_bind_int(s.get(), 5, e.time);
        sqlite3_bind_int(s.get(), 6, e.code);
        BindText(s.get(), 7, e.info, T::Info.size);
        sqlite3_bind_int(s.get(), 8, e.uniqueId);
        sqlite3_bind_int(s.get(), 9, e.handled ? 1 : 0);
        const int rc = sqlite3_step(s.get());
        ok = rc == SQLITE_DONE;
        // The last rowid belongs to the connection, so it is read before another insert can
        // replace it.
        if (ok)
            e.traceIndex = int32_t(sqlite3_last_insert_rowid(m_db));
        else
            error = Why(m_db, rc);
    }
    if (ok)
        ok = Exec("COMMIT", error);
    // A COMMIT that fails as busy leaves the transaction open, and the next BEGIN would then fail.
    // When BEGIN itself failed, ROLLBACK fails too; its message goes to ignored so that the first
    // reason is the one traced.
    if (!ok) {
        std::string ignored;
        Exec("ROLLBACK", ignored);
        dbg_Message(DBG_DBOUT, 1, "simkernel: events not written: %s\n", error.c_str());
    }
    return ok;
}

size_t CEventStore::Count() const
{
    std::string error;
    Statement s = m_db ? Prepare(m_db, "SELECT COUNT(*) FROM TraceLog", error) : nullptr;
    // An unavailable or unreadable log counts as 0, the same as an empty one.
    return s && sqlite3_step(s.get()) == SQLITE_ROW ? size_t(sqlite3_column_int64(s.get(), 0)) : 0;
}

std::vector<SimEvent> CEventStore::All() const
{
    std::vector<SimEvent> out;
    std::string error;
    Statement s = m_db ? Prepare(m_db, (std::string(kSelectAll) + " ORDER BY TraceIndex").c_str(), error) : nullptr;
    while (s && sqlite3_step(s.get()) == SQLITE_ROW) {
        auto text = [&](int column) {
            // The text is fetched before its length, since fetching may convert the value and the
            // length has to be that of the converted text.
            const unsigned char* t = sqlite3_column_text(s.get(), column);
            return std::string(t ? reinterpret_cast<const char*>(t) : "", size_t(sqlite3_column_bytes(s.get(), column)));
        };
        SimEvent e;
        e.traceIndex = sqlite3_column_int(s.get(), 0);
        e.appType = uint64_t(sqlite3_column_int64(s.get(), 1));
        e.appIP = text(2);
        e.description = text(3);
        e.severity = uint16_t(sqlite3_column_int(s.get(), 4));
        e.time = sqlite3_column_int(s.get(), 5);
        e.code = sqlite3_column_int(s.get(), 6);
        e.info = text(7);
        e.uniqueId = sqlite3_column_int(s.get(), 8);
        e.handled = sqlite3_column_int(s.get(), 9) != 0;
        out.push_back(std::move(e));
    }
    return out;
}

// Result columns are matched to the record's fields by name; every field must be there.
bool CEventStore::ReadRows(sqlite3_stmt* s, CBaseData& into, std::string& error)
{
    // Rows are laid out by the catalogue's offsets, so a table with another row length cannot take
    // them.
    const CatalogueTable* table = FindCatalogueTable(T::kId);
    if (!table || into.GetRowLength() != table->rowBytes) {
        error = "the answer's table is not the event table";
        return false;
    }
    std::vector<int> columns;
    // Case, order and extra columns do not matter, and the first column of a name wins. A query
    // for Time alone is refused with the name of the first field it lacks.
    for (const CatalogueField& f : table->fields) {
        int found = -1;
        for (int c = 0; c < sqlite3_column_count(s) && found < 0; ++c)
            if (const char* name = sqlite3_column_name(s, c); name && strcasecmp(name, f.name) == 0)
                found = c;
        if (found < 0) {
            error = std::string("the query must return the event records' fields (").append(f.name).append(" is missing)");
            return false;
        }
        columns.push_back(found);
    }
    std::vector<uint8_t> row(table->rowBytes);
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE)
            return true;
        if (rc != SQLITE_ROW) {
            error = rc == SQLITE_INTERRUPT ? "the query takes too long" : Why(sqlite3_db_handle(s), rc);
            return false;
        }
        // Tested after a further row has been found: rows beyond kMaxAnswerRows are dropped and
        // the answer still counts as good.
        if (into.GetRowCount() >= kMaxAnswerRows)
            return true;
        // The buffer serves every row; without clearing, a short text would be followed by the end
        // of the longer one before it.
        std::fill(row.begin(), row.end(), 0);
        for (size_t i = 0; i < table->fields.size(); ++i) {
            const CatalogueField& f = table->fields[i];
            uint8_t* at = row.data() + f.offset;
            if (f.type == CATALOGUE_TEXT) {
                const unsigned char* text = sqlite3_column_text(s, columns[i]);
                // At most size - 1 bytes are copied, so the last byte of the field stays zero and
                // ends the text.
                const size_t n = std::min(size_t(sqlite3_column_bytes(s, columns[i])), size_t(f.size) - 1);
                if (text)
                    std::memcpy(at, text, n);
            } else {
                StoreIntLE(at, f.size, uint64_t(sqlite3_column_int64(s, columns[i])));
            }
        }
        into.AddRow(row.data(), nullptr);
    }
}

bool CEventStore::Query(const std::string& text, CBaseData& into, std::string& error)
{
    if (!m_db) {
        error = "the event log is not available";
        return false;
    }
    const SqlTranslation sql = TranslateEventQuery(text);
    if (!sql.ok) {
        error = "the query could not be translated: " + sql.error;
        return false;
    }
    // Set before the statement is compiled, because that is when the authorizer is asked. Being
    // declared before s, the guard also outlasts it, so the whole reading runs under the limit.
    QueryGuard guard(m_db);
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (const int rc = sqlite3_prepare_v2(m_db, sql.sql.c_str(), -1, &raw, &tail); rc != SQLITE_OK) {
        error = Why(m_db, rc);
        sqlite3_finalize(raw);
        return false;
    }
    // Owned from here on, so each return finalizes it. It is null when the text compiled to no
    // statement, such as a mere comment; tail points to whatever follows the first statement.
    Statement s(raw);
    // The translation lets no separator through; a statement is read-only or refused.
    if (!s || (tail && *tail != '\0') || !sqlite3_stmt_readonly(s.get())) {
        error = "the query is not one statement that reads";
        return false;
    }
    return ReadRows(s.get(), into, error);
}

std::vector<uint8_t> CEventStore::Answer(const uint8_t* message, size_t size, int32_t session, int level)
{
    if (level < kReadLevel)
        return Refusal(session, "Your administrator level does not allow reading the event log.");
    std::string text;
    if (!ReadDbErrorText(message, size, text) || text.empty())
        return Refusal(session, "The event-log query holds no text.");
    CDataSet set;
    CBaseData* rows = set.AddTable(CreateTable(T::kId));
    std::string error;
    if (!rows || !Query(text, *rows, error)) {
        dbg_Message(DBG_DBOUT, 2, "simkernel: event-log query refused: %s\n", error.c_str());
        // A busy log is passed on in its own words, as the same query may succeed on another try;
        // other reasons are marked as a refusal.
        return Refusal(session, error == kBusy ? error : "The event-log query was refused: " + error);
    }
    const std::vector<uint8_t>* built = set.BuildMessage(DB_REFRESH, true, true);
    if (!built)
        return Refusal(session, "The event-log page could not be built.");
    // What BuildMessage returns is const, so the session is written into a copy, which also
    // outlives the local set.
    std::vector<uint8_t> answer = *built;
    ByteWriter patch(answer);
    // BuildMessage is not given the session, so it is put in afterwards at 1 and 17; these
    // positions depend on the message's layout.
    patch.PatchU32(1, uint32_t(session));
    patch.PatchU32(17, uint32_t(session));
    return answer;
}

// Sets the handled marks, reads the records back and commits, all in one transaction, so change
// holds what was stored. On failure nothing is kept, change is empty and error says why.
bool CEventStore::Apply(const CDataSet& request, int16_t action, SimChange& change, std::string& error)
{
    const CBaseData* events = request.GetTable(T::kId);
    // Only event records are written here; changes to a second table in the request would be lost
    // unnoticed.
    if (!events || request.GetTableCount() != 1) {
        error = "Event records are changed in a request of their own.";
        return false;
    }
    if (action != DB_UPDATE) {
        error = "Event records can only be marked handled.";
        return false;
    }
    // The index comes from the key row and the mark from the data row of the same position; other
    // fields sent along are ignored.
    const KeyField key(events, T::TraceIndex);
    const RecordField handled(events, T::Handled);
    if (!m_db || !key.ok() || !handled.ok()) {
        error = "The event records could not be read.";
        return false;
    }
    std::string why;
    Statement update = Prepare(m_db, "UPDATE TraceLog SET Handled = ?1 WHERE TraceIndex = ?2", why);
    bool ok = update && Exec("BEGIN", why);
    std::vector<int32_t> changed;
    for (uint32_t r = 0; ok && r < events->GetRowCount(); ++r) {
        const int32_t index = key.Get(events->GetKeyRow(r));
        sqlite3_reset(update.get());
        sqlite3_bind_int(update.get(), 1, handled.Get(events->GetRow(r)) ? 1 : 0);
        sqlite3_bind_int(update.get(), 2, index);
        const int rc = sqlite3_step(update.get());
        ok = rc == SQLITE_DONE;
        if (!ok)
            why = Why(m_db, rc);
        else if (sqlite3_changes(m_db) == 0) {
            // SQLite counts the rows an UPDATE matches, even when the value stays the same.
            // Marking a handled record again therefore passes, and zero means that the index does
            // not exist; one such index undoes the whole request.
            why = "There is no event record " + std::to_string(index) + ".";
            ok = false;
        }
        changed.push_back(index);
    }
    // What is pushed is each record as it now is.
    change = SimChange{};
    change.action = DB_UPDATE;
    CBaseData* rows = ok ? change.tables.AddTable(CreateTable(T::kId)) : nullptr;
    Statement read = ok ? Prepare(m_db, (std::string(kSelectAll) + " WHERE TraceIndex = ?1").c_str(), why) : nullptr;
    ok = ok && rows && read;
    // The same connection sees its own updates before they are committed, so the rows read here
    // already carry the new marks.
    for (size_t i = 0; ok && i < changed.size(); ++i) {
        sqlite3_reset(read.get());
        sqlite3_bind_int(read.get(), 1, changed[i]);
        ok = ReadRows(read.get(), *rows, why);
    }
    if (ok)
        ok = Exec("COMMIT", why);
    if (!ok) {
        std::string ignored;
        Exec("ROLLBACK", ignored);
        // Rows may have been read before the failure; they are dropped so that marks which were
        // rolled back are not pushed.
        change = SimChange{};
        error = why;
        return false;
    }
    return true;
}

// The simulated kernel's event log: the TraceLog table (table 100) kept in SQLite, in
// memory or in a file that outlives the server. Events are written by the server (its
// churn, logins and database changes) and read by the consoles' event-log queries,
// which come as text in the kernel's SQL dialect (SqlDialect.h). A query runs under an
// authorizer that allows reading the event table and nothing else: no other table, no
// function but LIKE, no change of any kind. Consoles change events only by marking them
// handled. Not thread-safe: the server holds its lock around every use.
#pragma once

#include "simkernel/SimDatabase.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class CBaseData;

struct SimEvent {
    int32_t traceIndex = 0; // given by the store
    uint64_t appType = 0x1; // a LogAppTypes bit; the administrator's by default
    std::string appIP;
    std::string description;
    uint16_t severity = 1;  // 1 information, 2 warning, 4 severe, 8 alarm
    int32_t time = 0;
    int32_t code = 0;
    std::string info;
    int32_t uniqueId = 0;
    bool handled = false;
};

class CEventStore {
public:
    // Most rows one answer carries, whatever the query asks.
    static constexpr size_t kMaxAnswerRows = 1000;
    // Administrator level that may read the log.
    static constexpr int kReadLevel = 2;

    // An empty store in memory.
    CEventStore();
    ~CEventStore();
    CEventStore(const CEventStore&) = delete;
    CEventStore& operator=(const CEventStore&) = delete;

    // Keeps the log in the file (made when missing; an empty path: in memory) in place
    // of the store held so far. False, with the reason, when the file cannot be used;
    // the store held so far stays.
    bool Open(const std::string& path, std::string& error);

    // Appends events (one transaction); their record numbers are filled in.
    bool Add(std::vector<SimEvent>& events);
    bool Add(SimEvent event);
    size_t Count() const;
    // Every event, oldest record first (for tests).
    std::vector<SimEvent> All() const;

    // Runs a query text of the dialect: the rows into a table of the TraceLog layout, in
    // the query's order. False with the reason when it is refused.
    bool Query(const std::string& text, CBaseData& into, std::string& error);
    // The answer to an event-log query message (18, MoreInfo 77) of a console logged in
    // with that session and level: the page as a database message that replaces the
    // console's cached rows of table 100, or a refusal (43) with the reason.
    std::vector<uint8_t> Answer(const uint8_t* message, size_t size, int32_t session, int level);
    // A console's change of event records: an update that marks events handled or not,
    // found by record number; other fields stay as the server wrote them. All or nothing.
    bool Apply(const CDataSet& request, int16_t action, SimChange& change, std::string& error);

private:
    bool Exec(const char* sql, std::string& error);
    bool ReadRows(sqlite3_stmt* statement, CBaseData& into, std::string& error);

    sqlite3* m_db = nullptr;
};

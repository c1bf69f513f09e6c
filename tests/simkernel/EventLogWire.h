// The event-log query on the wire, as a console asks it of the simulated kernel: the
// console's own query message, and the answer read into rows the way the console reads
// its cached TraceLog table, or the refusal's text.
#pragma once

#include "WireClient.h"
#include "kernel/tables/TableCatalogue.h"
#include "views/eventlog/TraceLogQuery.h"
#include "views/eventlog/TraceLogRow.h"

#include <optional>
#include <string>
#include <vector>

namespace simtest {

struct EventPage {
    bool refused = false;
    std::string error;   // the refusal's text
    int16_t action = 0;  // the answer's database action
    int32_t code = 0;    // the answer's session
    std::vector<TraceLogRow> rows;
};

// Sends the query and returns its answer, skipping pushed changes; nothing on time-out.
inline std::optional<EventPage> AskEvents(WireClient& c, const std::string& text, int32_t session = -1)
{
    if (!c.Send(BuildQueryMessage(session == -1 ? c.session() : session, text)))
        return std::nullopt;
    for (;;) {
        auto r = c.Next();
        if (!r)
            return std::nullopt;
        EventPage page;
        page.code = r->header.code;
        if (r->header.msg_id == MSG_DB_ERROR) {
            page.refused = true;
            ReadDbErrorText(r->bytes.data(), r->bytes.size(), page.error);
            return page;
        }
        CDataSet set;
        if (r->header.msg_id != MSG_DB || !set.ParseMessage(r->bytes.data(), r->bytes.size()) ||
            set.GetAction() != DB_REFRESH)
            continue;
        page.action = set.GetAction();
        page.rows = ReadTraceLogRows(set.GetTable(tables::TraceLog::kId));
        return page;
    }
}

} // namespace simtest

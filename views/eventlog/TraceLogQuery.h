// The event-log query: the SQL text of the next page, built from the current filter and
// the paging state in the kernel's SQL dialect, and the message that carries it to the
// kernel (message 18 with MoreInfo 77, sent without awaiting a reply). The kernel
// answers with the page's rows as a database message the document applies to the
// server's cache.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class CEventLogPaging;
class CKernelData;
class CTraceLogFilter;
class CTraceLogFilterArr;

struct TraceLogQuery {
    std::string text;               // empty: nothing to send
    bool refillFilterCombo = false; // no page is shown: the frame refills its filter combo
    bool emptyPage = false;         // the filter selects no severity or no type: no event can match
};

// The query of the next page of the current filter ("today" from now, local time). No
// current filter gives no text.
TraceLogQuery BuildQuery(CTraceLogFilterArr& filters, const CEventLogPaging& paging, std::time_t now);
// The conditions of one filter, each as the query joins them; the unique id first.
std::vector<std::string> FilterConditions(const CTraceLogFilter& filter, std::time_t now);

// The query message of the server's session: the header, the text and its NUL.
std::vector<uint8_t> BuildQueryMessage(int32_t session, const std::string& text);

enum class QuerySent {
    kNotAllowed, // no server, or its login level is below 2: nothing, and nothing pending
    kEmptyPage,  // the filter can match nothing: nothing sent, the page is empty
    kSent,
    kNotSent,    // no current filter, or the link would not take it
};

struct QueryOutcome {
    QuerySent sent = QuerySent::kNotAllowed;
    bool refillFilterCombo = false;
};

// Builds and sends the next page's query on the server's link and marks a query as
// pending (unless not allowed). An empty page is applied to the paging state at once.
QueryOutcome SendQuery(CKernelData* server, CEventLogPaging& paging, CTraceLogFilterArr& filters, std::time_t now);

/*
 * Turns the current event-log filter and the paging state into a SQL text and sends it to the
 * kernel as a database message. SendQuery drives it: it checks the server and its admin level, has
 * BuildQuery assemble the text, marks the paging as pending and then either sends the message or,
 * for a filter that can match nothing, applies an empty answer on the spot. BuildQuery joins the
 * strings of FilterConditions with the paging condition. A helper with nothing to restrict returns
 * an empty string or a null operator, and its caller leaves that part out.
 */
#include "views/eventlog/TraceLogQuery.h"

#include "document/archive/LogTables.h"
#include "document/archive/TraceLogFilter.h"
#include "infra/MsgHeader.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/ServerMsg.h"
#include "views/eventlog/EventLogPaging.h"

#include <cstdio>

namespace {

constexpr int kMinAdminLevel = 2;

// A user's text as one literal of the query: it ends at a NUL (the message's text
// does) and every single quote is doubled.
std::string Literal(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Text after a NUL would end the whole query there, losing the closing quote and the
        // conditions that follow.
        if (c == '\0')
            break;
        // The quote is written here and once more below, so O'Brien becomes O''Brien and does not
        // close the literal early.
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

// Each operator carries its trailing blank, so callers append the value directly. A mode outside
// these six gives null, which callers take as no condition.
const char* CompareOperator(int32_t mode)
{
    switch (mode) {
    case FILTER_EQUALS: return "= ";
    case FILTER_NOT_EQUALS: return "<> ";
    case FILTER_GREATER: return "> ";
    case FILTER_LESS: return "< ";
    case FILTER_LESS_EQUAL: return "<= ";
    case FILTER_GREATER_EQUAL: return ">= ";
    default: return nullptr;
    }
}

// "AppIP " or "Info " and the text form of its mode; empty for a mode with none.
std::string TextCondition(const char* field, int32_t mode, const std::string& text)
{
    const std::string t = Literal(text);
    std::string form;
    switch (mode) {
    case FILTER_EQUALS: form = "= '" + t + "'"; break;
    case FILTER_NOT_EQUALS: form = "<> '" + t + "'"; break;
    case FILTER_CONTAINS: form = "Like '%" + t + "%'"; break;
    case FILTER_BEGINS_WITH: form = "Like '" + t + "%'"; break;
    case FILTER_ENDS_WITH: form = "Like '%" + t + "'"; break;
    case FILTER_NOT_CONTAINS: form = "Not Like '%" + t + "%'"; break;
    default: return std::string();
    }
    return std::string(field) + " " + form;
}

// A last-days filter is first rewritten as a between range, so both share one text form. An
// invalid date drops the condition rather than putting a malformed literal into the query.
std::string TimeCondition(const CTraceLogFilter& f, std::time_t now)
{
    OleDateTime from = f.from, to = f.to;
    bool between = f.timeMode == FILTER_BETWEEN;
    if (f.timeMode == FILTER_LAST_DAYS) {
        std::tm local{};
        if (!localtime_r(&now, &local))
            return std::string();
        // tm counts years from 1900 and months from 0, hence the two offsets.
        const int64_t today = OleDayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        // The count includes today: lastDays 7 starts at today - 6, and lastDays 1 starts at today
        // itself. The end is the start of tomorrow, so the whole of today is covered.
        from = OleDateTime::FromDayNumber(today - (int64_t(f.lastDays) - 1));
        to = OleDateTime::FromDayNumber(today + 1);
        between = true;
    }
    if (between) {
        if (!from.IsValid() || !to.IsValid())
            return std::string();
        return "Time Between '" + from.FormatQuery() + "' And '" + to.FormatQuery() + "'";
    }
    // The range check keeps out the other modes CompareOperator might know, so they add no time
    // condition.
    const char* op = f.timeMode >= FILTER_GREATER && f.timeMode <= FILTER_GREATER_EQUAL ? CompareOperator(f.timeMode)
                                                                                        : nullptr;
    if (!op || !from.IsValid())
        return std::string();
    return std::string("Time ") + op + "'" + from.FormatQuery() + "'";
}

// The full mask needs no condition. A mask without a single known bit would give an empty list, so
// BuildQuery tests MatchesNothing before it gets here.
std::string SeverityCondition(uint32_t mask)
{
    if (mask == kAllSeverities)
        return std::string();
    std::string list;
    for (int i = 0; i < GetSeverityCount(); ++i) {
        if (!(mask & GetSeverityBit(i)))
            continue;
        if (!list.empty())
            list += ',';
        list += std::to_string(GetSeverityBit(i));
    }
    return "Severity In (" + list + ")";
}

std::string AppTypeCondition(uint64_t mask)
{
    const uint64_t all = AllLogAppTypesMask();
    // The first test catches the marker for all types, the second a mask that happens to hold
    // every listed bit. Bits outside the list are ignored.
    if (mask == CTraceLogFilter::kAllTypes || (mask & all) == all)
        return std::string();
    std::string list;
    for (const LogAppType& row : LogAppTypes())
        if (mask & row.value)
            list += (list.empty() ? "" : ",") + std::to_string(row.value);
    return "AppType In (" + list + ")";
}

// No event has a severity or an application type outside the lists; an empty list
// would also make the text invalid.
bool MatchesNothing(const CTraceLogFilter& f)
{
    const bool noSeverity = (f.severityMask & kAllSeverities) == 0;
    const bool noType = f.appTypeMask != CTraceLogFilter::kAllTypes && (f.appTypeMask & AllLogAppTypesMask()) == 0;
    return noSeverity || noType;
}

} // namespace

std::vector<std::string> FilterConditions(const CTraceLogFilter& f, std::time_t now)
{
    // The unique id has to stay the first entry, because BuildQuery works out the position of the
    // paging condition from it. A negative id means the filter does not ask for one.
    std::vector<std::string> out;
    auto add = [&](std::string c) {
        if (!c.empty())
            out.push_back(std::move(c));
    };
    if (f.uniqueId >= 0)
        add("UniqueID = " + std::to_string(f.uniqueId));
    add(TimeCondition(f, now));
    add(SeverityCondition(f.severityMask));
    add(AppTypeCondition(f.appTypeMask));
    add(TextCondition("AppIP", f.addressMode, f.address));
    if (const char* op = CompareOperator(f.codeMode))
        add(std::string("Code ") + op + std::to_string(f.code));
    add(TextCondition("Info", f.infoMode, f.info));
    // Mode 1 selects the unhandled events and mode 2 the handled ones; other values add no
    // condition.
    if (f.handledMode == 1)
        add("Handled = 0");
    else if (f.handledMode == 2)
        add("Handled = 1");
    return out;
}

TraceLogQuery BuildQuery(CTraceLogFilterArr& filters, const CEventLogPaging& paging, std::time_t now)
{
    TraceLogQuery query;
    const CTraceLogFilter* filter = filters.GetCurrentFilter();
    if (!filter)
        return query;
    // Set before the test for an empty page, so the caller learns of the refill even when no query
    // is sent.
    query.refillFilterCombo = !paging.HasPage();
    if (MatchesNothing(*filter)) {
        query.emptyPage = true;
        return query;
    }
    char head[80];
    std::snprintf(head, sizeof head, "SELECT TOP %d * FROM [TARN].[TraceLog] ", int(filter->maxRows));
    // With a unique id its condition is entry 0 and the paging condition goes in at index 1;
    // without one it goes in at index 0.
    std::vector<std::string> conditions = FilterConditions(*filter, now);
    // The paging condition follows the unique id.
    if (std::string paged = paging.PagingCondition(); !paged.empty())
        conditions.insert(conditions.begin() + (filter->uniqueId >= 0 ? 1 : 0), paged);
    std::string where;
    for (const std::string& c : conditions) {
        if (!where.empty())
            where += " AND";
        where += " " + c;
    }
    query.text = head;
    if (!where.empty())
        query.text += " WHERE" + where;
    query.text += paging.OrderBy();
    dbg_Message(DBG_DBOUT, 8, "Sending TraceLog SQL:%s\n", query.text.c_str());
    return query;
}

std::vector<uint8_t> BuildQueryMessage(int32_t session, const std::string& text)
{
    MSG_HEADER h;
    h.msg_id = MSG_DB;
    h.code = session;
    // The length counts the header, the text and the closing NUL: a text of 10 bytes gives
    // MSG_HEADER_SIZE + 11.
    h.Length = int32_t(text.size() + MSG_HEADER_SIZE + 1);
    h.MoreInfo = DB_MOREINFO_EVENT_QUERY;
    std::vector<uint8_t> message;
    ByteWriter out(message);
    EncodeMsgHeader(h, out);
    message.insert(message.end(), text.begin(), text.end());
    message.push_back(0);
    return message;
}

QueryOutcome SendQuery(CKernelData* server, CEventLogPaging& paging, CTraceLogFilterArr& filters, std::time_t now)
{
    QueryOutcome outcome;
    if (!server || server->GetAdminLevel() < kMinAdminLevel)
        return outcome;
    const TraceLogQuery query = BuildQuery(filters, paging, now);
    outcome.refillFilterCombo = query.refillFilterCombo;
    // Comes before OnAnswer below, so the empty answer meets a paging state that is waiting for
    // one.
    paging.SetPending(true);
    if (query.emptyPage) {
        paging.OnAnswer({});
        outcome.sent = QuerySent::kEmptyPage;
    } else if (!query.text.empty()) {
        std::vector<uint8_t> message = BuildQueryMessage(server->GetSessionId(), query.text);
        CAdminKernelConnection* link = server->GetConnection();
        // A missing link and a negative result of Send are both reported as kNotSent.
        outcome.sent = link && link->Send(message) >= 0 ? QuerySent::kSent : QuerySent::kNotSent;
    } else {
        outcome.sent = QuerySent::kNotSent;
    }
    return outcome;
}

/*
 * Turns the answered rows into the boundaries of the shown page, and those boundaries into the
 * condition and order of the next query. The direction chosen last decides which boundary is used.
 * The empty markers lie at the extreme ends of the range, so comparisons with them need no special
 * case.
 */
#include "views/eventlog/EventLogPaging.h"

#include "document/archive/OleDateTime.h"
#include "document/archive/TraceLogFilter.h"

#include <algorithm>
#include <cstdio>

void CEventLogPaging::ResetPaging()
{
    m_newest = kNone;
    m_oldest = kNoneOldest;
    m_newestSeen = kNone;
    m_newestFirst = true;
}

bool CEventLogPaging::CanShowNext() const
{
    return m_newest < m_newestSeen;
}

bool CEventLogPaging::CanShowPrior(const CTraceLogFilter* current, size_t rowsShown) const
{
    if (!HasPage() || !current)
        return false;
    // After paging forward, a short page does not rule out older events. Newest first, 50 rows of
    // 50 allow Prior, 49 do not.
    return !m_newestFirst || rowsShown >= size_t(std::max(current->maxRows, 0));
}

void CEventLogPaging::OnAnswer(const std::vector<TraceLogRow>& rows)
{
    if (rows.empty()) {
        // The newest seen is kept, so Next stays possible after an empty answer if events were
        // seen before.
        m_newest = kNone;
        m_oldest = kNoneOldest;
        return;
    }
    auto position = [](const TraceLogRow& r) { return EventPosition{r.time, r.traceIndex}; };
    m_newest = m_oldest = position(rows.front());
    for (const TraceLogRow& r : rows) {
        m_newest = std::max(m_newest, position(r));
        m_oldest = std::min(m_oldest, position(r));
    }
    m_newestSeen = std::max(m_newestSeen, m_newest);
}

std::string CEventLogPaging::PagingCondition() const
{
    if (!HasPage())
        return std::string();
    // With the oldest at record 17 of second T, Prior asks for times before T, or T itself with a
    // record number below 17.
    const EventPosition& from = m_newestFirst ? m_oldest : m_newest;
    const char* beyond = m_newestFirst ? "<" : ">";
    const std::string time = FormatQueryTime(from.time);
    char text[160];
    std::snprintf(text, sizeof text, " (Time %s '%s' OR (Time = '%s' AND TraceIndex %s %d))", beyond, time.c_str(),
                  time.c_str(), beyond, int(from.traceIndex));
    return text;
}

std::string CEventLogPaging::OrderBy() const
{
    const char* direction = m_newestFirst ? "DESC" : "ASC";
    if (!HasPage())
        return std::string(" ORDER BY Time ") + direction;
    return std::string(" ORDER BY Time ") + direction + ", TraceIndex " + direction;
}

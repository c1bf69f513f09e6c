// The event-log view's paging state: which page of the log it shows and in which order
// it asks for the next one. The view pages by time, newest first by default: Prior
// Events asks, newest first, for the events older than the oldest shown; Next Events
// asks, oldest first, for the events newer than the newest shown, up to the newest seen
// since the last reset.
//
// Events of one second are told apart by their record number ("TraceIndex"): a page
// ends at an event, not at a second, so events that share the boundary second are
// neither skipped nor shown twice, and a second holding more events than a page still
// pages through. Positions are therefore (time, record number) pairs.
#pragma once

#include "views/eventlog/TraceLogRow.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CTraceLogFilter;

struct EventPosition {
    int32_t time = 0;
    int32_t traceIndex = 0;
    auto operator<=>(const EventPosition&) const = default;
};

class CEventLogPaging {
public:
    static constexpr int32_t kNoNewest = INT32_MIN;
    static constexpr int32_t kNoOldest = INT32_MAX;

    // No page shown, nothing seen, newest first.
    void ResetPaging();
    // Newer events than the shown page were seen since the last reset.
    bool CanShowNext() const;
    // A page is shown, there is a current filter, and, when paging newest first, the
    // page was full (rowsShown of the filter's maximum rows).
    bool CanShowPrior(const CTraceLogFilter* current, size_t rowsShown) const;
    // Next Events: the next query asks oldest first.
    void ShowNext() { m_newestFirst = false; }
    // Prior Events: the next query asks newest first.
    void ShowPrior() { m_newestFirst = true; }

    // The kernel's answer: the rows of the page in any order. The shown page's newest
    // and oldest follow them (none for an empty page), and the newest seen moves on.
    void OnAnswer(const std::vector<TraceLogRow>& rows);

    // A query was sent since the link came up or the server's data was refreshed; the
    // view then does not ask again by itself on the next data change.
    bool IsPending() const { return m_pending; }
    void SetPending(bool on) { m_pending = on; }

    bool IsNewestFirst() const { return m_newestFirst; }
    bool HasPage() const { return m_newest.time != kNoNewest; }
    int32_t GetNewestTime() const { return m_newest.time; }
    int32_t GetOldestTime() const { return m_oldest.time; }
    int32_t GetNewestSeenTime() const { return m_newestSeen.time; }

    // The query's paging condition (empty while no page is shown; it starts with a
    // blank) and its order clause.
    std::string PagingCondition() const;
    std::string OrderBy() const;

private:
    static constexpr EventPosition kNone{kNoNewest, INT32_MIN};
    static constexpr EventPosition kNoneOldest{kNoOldest, INT32_MAX};

    bool m_pending = false;
    bool m_newestFirst = true;
    EventPosition m_newest = kNone;
    EventPosition m_oldest = kNoneOldest;
    EventPosition m_newestSeen = kNone;
};

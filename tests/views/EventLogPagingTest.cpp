// The event-log view's paging: when Next and Prior Events are possible, and a walk
// through a log whose one second holds more events than a page, against the simulated
// kernel over TCP, reaching every event exactly once in both directions.
#include "views/eventlog/EventLogPaging.h"

#include "document/archive/TraceLogFilter.h"
#include "simkernel/EventLogWire.h"
#include "simkernel/SimKernel.h"
#include "views/eventlog/TraceLogQuery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

std::vector<TraceLogRow> Rows(std::initializer_list<std::pair<int32_t, int32_t>> timeAndIndex)
{
    std::vector<TraceLogRow> rows;
    for (const auto& [time, index] : timeAndIndex) {
        TraceLogRow r;
        r.time = time;
        r.traceIndex = index;
        rows.push_back(r);
    }
    return rows;
}

TEST(EventLogPaging, WhenNextAndPriorEventsArePossible)
{
    CTraceLogFilter filter;
    filter.maxRows = 3;
    CEventLogPaging paging;
    paging.ResetPaging();
    EXPECT_FALSE(paging.CanShowNext());
    EXPECT_FALSE(paging.CanShowPrior(&filter, 0));
    EXPECT_EQ(paging.PagingCondition(), "");

    // A newest-first answer: a short one ends the log, a full one may go on.
    paging.OnAnswer(Rows({{500, 9}, {400, 8}}));
    EXPECT_FALSE(paging.CanShowPrior(&filter, 2));
    paging.OnAnswer(Rows({{500, 9}, {400, 8}, {400, 7}}));
    EXPECT_TRUE(paging.CanShowPrior(&filter, 3));
    EXPECT_FALSE(paging.CanShowPrior(nullptr, 3));
    EXPECT_FALSE(paging.CanShowNext()); // the newest seen is shown
    EXPECT_EQ(paging.GetNewestTime(), 500);
    EXPECT_EQ(paging.GetOldestTime(), 400);

    // Prior Events moved to older events: Next Events becomes possible.
    paging.ShowPrior();
    paging.OnAnswer(Rows({{400, 6}, {300, 5}, {300, 4}}));
    EXPECT_TRUE(paging.CanShowNext());
    EXPECT_EQ(paging.GetNewestSeenTime(), 500);

    // Within one second too: the newest shown is (400, 6), the newest seen (500, 9).
    paging.ShowNext();
    paging.OnAnswer(Rows({{400, 7}, {400, 8}, {500, 9}}));
    EXPECT_FALSE(paging.CanShowNext());
    EXPECT_TRUE(paging.CanShowPrior(&filter, 1)); // an oldest-first page may be short

    // An empty answer after Next Events leaves no page.
    paging.OnAnswer({});
    EXPECT_FALSE(paging.HasPage());
    EXPECT_FALSE(paging.CanShowPrior(&filter, 0));
    paging.ResetPaging();
    EXPECT_TRUE(paging.IsNewestFirst());
    EXPECT_EQ(paging.GetNewestSeenTime(), CEventLogPaging::kNoNewest);
    EXPECT_EQ(paging.GetOldestTime(), CEventLogPaging::kNoOldest);
}

// 500 events of one node, 120 of them in one second, written in a shuffled order so
// that record numbers do not follow time.
class EventLogWalk : public ::testing::Test {
protected:
    static constexpr int32_t kNode = 777;

    void SetUp() override
    {
        std::tm noon{};
        noon.tm_year = 2026 - 1900, noon.tm_mon = 5, noon.tm_mday = 15, noon.tm_hour = 12, noon.tm_isdst = -1;
        const int32_t crowded = int32_t(std::mktime(&noon));
        std::vector<SimEvent> events;
        for (int i = 0; i < 500; ++i) {
            SimEvent e;
            e.uniqueId = kNode;
            // Around the crowded second, a few events share other seconds too.
            e.time = i >= 200 && i < 320 ? crowded : crowded - 400 + i / 3 * 2 + (i >= 320 ? 300 : 0);
            e.info = std::to_string(i);
            events.push_back(e);
        }
        for (size_t i = events.size() - 1; i > 0; --i)
            std::swap(events[i], events[(i * 7919 + 13) % (i + 1)]);
        ASSERT_TRUE(kernel.AddEvents(events));
        for (const SimEvent& e : events)
            all[e.traceIndex] = e.time;
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        ASSERT_TRUE(console.Connect(kernel.Port()));
        ASSERT_EQ(console.Login("admin", "admin")->GetMoreInfo(), REGISTER_OK);
        filters.GetCurrentFilter()->uniqueId = kNode;
    }

    // Asks for the page the paging state names and takes the answer.
    std::vector<TraceLogRow> Page()
    {
        const TraceLogQuery query = BuildQuery(filters, paging, std::time(nullptr));
        auto page = simtest::AskEvents(console, query.text);
        EXPECT_TRUE(page && !page->refused) << query.text << (page ? ": " + page->error : std::string());
        if (!page)
            return {};
        paging.OnAnswer(page->rows);
        return page->rows;
    }

    // Every event reached exactly once, each page in its order.
    void Reach(const std::vector<TraceLogRow>& rows, bool newestFirst)
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(reached.count(rows[i].traceIndex), 0u) << "reached twice: " << rows[i].traceIndex;
            reached[rows[i].traceIndex] = rows[i].time;
            if (i > 0) {
                const EventPosition a{rows[i - 1].time, rows[i - 1].traceIndex}, b{rows[i].time, rows[i].traceIndex};
                EXPECT_TRUE(newestFirst ? a > b : a < b);
            }
        }
    }

    SimKernel kernel;
    simtest::WireClient console;
    CTraceLogFilterArr filters;
    CEventLogPaging paging;
    std::map<int32_t, int32_t> all, reached;
};

TEST_F(EventLogWalk, PriorEventsReachEveryEventOnceAndNextEventsComeBack)
{
    for (int32_t rows : {50, 7, 200}) {
        SCOPED_TRACE(rows);
        filters.GetCurrentFilter()->maxRows = rows;
        paging.ResetPaging();
        reached.clear();
        std::vector<TraceLogRow> page = Page();
        Reach(page, true);
        int pages = 1;
        while (paging.CanShowPrior(filters.GetCurrentFilter(), page.size()) && pages < 1000) {
            paging.ShowPrior();
            page = Page();
            Reach(page, true);
            ++pages;
        }
        EXPECT_EQ(reached, all);
        EXPECT_EQ(pages, 500 / rows + 1);

        // Back again from the oldest page to the newest.
        reached.clear();
        std::sort(page.begin(), page.end(), [](const TraceLogRow& a, const TraceLogRow& b) {
            return EventPosition{a.time, a.traceIndex} < EventPosition{b.time, b.traceIndex};
        });
        Reach(page, false);
        while (paging.CanShowNext() && pages < 2000) {
            paging.ShowNext();
            Reach(Page(), false);
            ++pages;
        }
        EXPECT_EQ(reached, all);
    }
}

} // namespace

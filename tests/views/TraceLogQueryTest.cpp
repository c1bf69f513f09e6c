// The event-log query: the SQL text of the next page for the filter's cases (golden
// texts), the mended cases (a filter that can match nothing, paging that tells events
// of one second apart), the message that carries the text, and when it is sent.
#include "views/eventlog/TraceLogQuery.h"

#include "document/archive/TraceLogFilter.h"
#include "infra/MsgHeader.h"
#include "kernel/link/ServerMsg.h"
#include "shell/DocTestSupport.h"
#include "views/eventlog/EventLogPaging.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns a local wall-clock time into a time_t, so a test's input and the time in its expected text
// agree in whatever zone the test runs. EXPECT_TRUE is used because ASSERT_TRUE returns without a
// value and would not compile in a function that returns one. t starts at 0 so that the result is
// defined even if the conversion fails without writing it.
std::time_t Local(int year, int month, int day, int hour, int minute, int second)
{
    std::time_t t = 0;
    EXPECT_TRUE(OleDateTime::FromLocal(year, month, day, hour, minute, second).ToTime(t));
    return t;
}

// The text for the default filter after a change, run on 13 December 2026 at 15:00.
std::string Text(const std::function<void(CTraceLogFilter&)>& change, const CEventLogPaging& paging = {})
{
    // A new set already holds its default filter as the current one, so the pointer can be
    // dereferenced without a check. Each call builds its own set, so no change leaks from one case
    // into the next.
    CTraceLogFilterArr filters;
    change(*filters.GetCurrentFilter());
    // The fixed time makes the day ranges repeatable. The upper bound is the midnight after this
    // day, 12/14, and the lower one lies lastDays before it: 1 day gives 12/13, 30 days give
    // 11/14.
    return BuildQuery(filters, paging, Local(2026, 12, 13, 15, 0, 0)).text;
}

// The 50 is the default maxRows, so a case that changes the row count has to spell out its own
// head. The blank at the end stays in the text even when a condition or the order follows with a
// blank of its own, hence the double blanks in the expected texts.
const std::string kHead = "SELECT TOP 50 * FROM [TARN].[TraceLog] ";
// Without a page to continue from, the order is by time alone; the record number joins it only in
// the paging queries.
const std::string kNewest = " ORDER BY Time DESC";

// Whole texts are compared, so a change in spacing, letter case or the order of conditions fails
// here. A mode that is unknown, or whose date is not valid, adds no condition and leaves the query
// wider.
TEST(TraceLogQuery, TheFiltersConditions)
{
    using F = CTraceLogFilter;
    // Masks are written out as the decimal values of their set bits, lowest first: severity 5
    // gives (1,4), and the type bits 35 and 53 give 34359738368 and 9007199254740992, which a
    // 32-bit value would lose. A mask with every known bit set adds no condition.
    const struct {
        const char* what;
        std::function<void(F&)> change;
        std::string text;
    } cases[] = {
        {"default", [](F&) {}, kHead + kNewest},
        {"every type as the OR of the table", [](F& f) { f.appTypeMask = AllLogAppTypesMask(); }, kHead + kNewest},
        {"rows", [](F& f) { f.maxRows = 200; }, "SELECT TOP 200 * FROM [TARN].[TraceLog] " + kNewest},
        {"unique id 0", [](F& f) { f.uniqueId = 0; }, kHead + " WHERE UniqueID = 0" + kNewest},
        {"severities", [](F& f) { f.severityMask = 5; }, kHead + " WHERE Severity In (1,4)" + kNewest},
        {"types in table order", [](F& f) { f.appTypeMask = 0x4 | 0x1; },
         kHead + " WHERE AppType In (1,4)" + kNewest},
        {"types beyond 32 bits", [](F& f) { f.appTypeMask = 0x20000000000000 | 0x800000000; },
         kHead + " WHERE AppType In (34359738368,9007199254740992)" + kNewest},
        {"last day", [](F& f) { f.timeMode = FILTER_LAST_DAYS; },
         kHead + " WHERE Time Between '12/13/2026 00:00:00' And '12/14/2026 00:00:00'" + kNewest},
        {"last 30 days", [](F& f) { f.timeMode = FILTER_LAST_DAYS, f.lastDays = 30; },
         kHead + " WHERE Time Between '11/14/2026 00:00:00' And '12/14/2026 00:00:00'" + kNewest},
        {"between",
         [](F& f) {
             // Both ends are needed for this mode. The from date has a different number in each
             // field, so swapped fields would show: 3 February 04:05:06 must come out month first
             // and padded, as 02/03/2026 04:05:06.
             f.timeMode = FILTER_BETWEEN;
             f.from = OleDateTime::FromLocal(2026, 2, 3, 4, 5, 6);
             f.to = OleDateTime::FromLocal(2026, 12, 31, 23, 59, 59);
         },
         kHead + " WHERE Time Between '02/03/2026 04:05:06' And '12/31/2026 23:59:59'" + kNewest},
        {"between without a valid end",
         [](F& f) { f.timeMode = FILTER_BETWEEN, f.to.status = OleDateTime::kNull; }, kHead + kNewest},
        {"after",
         [](F& f) { f.timeMode = FILTER_GREATER, f.from = OleDateTime::FromLocal(1899, 12, 29, 6, 0, 0); },
         kHead + " WHERE Time > '12/29/1899 06:00:00'" + kNewest},
        {"before", [](F& f) { f.timeMode = FILTER_LESS, f.from = OleDateTime::FromLocal(2026, 1, 1, 0, 0, 0); },
         kHead + " WHERE Time < '01/01/2026 00:00:00'" + kNewest},
        {"on or before",
         [](F& f) { f.timeMode = FILTER_LESS_EQUAL, f.from = OleDateTime::FromLocal(2026, 1, 1, 0, 0, 0); },
         kHead + " WHERE Time <= '01/01/2026 00:00:00'" + kNewest},
        {"on or after without a valid date", [](F& f) { f.timeMode = FILTER_GREATER_EQUAL, f.from.status = 1; },
         kHead + kNewest},
        {"a time mode the dialog never stores", [](F& f) { f.timeMode = FILTER_CONTAINS; }, kHead + kNewest},
        {"address equals", [](F& f) { f.addressMode = FILTER_EQUALS, f.address = "10.0.0.1"; },
         kHead + " WHERE AppIP = '10.0.0.1'" + kNewest},
        {"address differs", [](F& f) { f.addressMode = FILTER_NOT_EQUALS, f.address = "10.0.0.1"; },
         kHead + " WHERE AppIP <> '10.0.0.1'" + kNewest},
        {"address contains", [](F& f) { f.addressMode = FILTER_CONTAINS, f.address = "0.1"; },
         kHead + " WHERE AppIP Like '%0.1%'" + kNewest},
        {"address begins", [](F& f) { f.addressMode = FILTER_BEGINS_WITH, f.address = "10."; },
         kHead + " WHERE AppIP Like '10.%'" + kNewest},
        {"address ends", [](F& f) { f.addressMode = FILTER_ENDS_WITH, f.address = ".1"; },
         kHead + " WHERE AppIP Like '%.1'" + kNewest},
        {"address lacks", [](F& f) { f.addressMode = FILTER_NOT_CONTAINS, f.address = "10"; },
         kHead + " WHERE AppIP Not Like '%10%'" + kNewest},
        {"an address mode the dialog never stores", [](F& f) { f.addressMode = 3, f.address = "x"; },
         kHead + kNewest},
        {"code", [](F& f) { f.codeMode = FILTER_EQUALS, f.code = -5; }, kHead + " WHERE Code = -5" + kNewest},
        {"code differs", [](F& f) { f.codeMode = FILTER_NOT_EQUALS, f.code = 7; }, kHead + " WHERE Code <> 7" + kNewest},
        {"code more", [](F& f) { f.codeMode = FILTER_GREATER, f.code = 7; }, kHead + " WHERE Code > 7" + kNewest},
        {"code less", [](F& f) { f.codeMode = FILTER_LESS, f.code = 7; }, kHead + " WHERE Code < 7" + kNewest},
        {"code at most", [](F& f) { f.codeMode = FILTER_LESS_EQUAL, f.code = 7; },
         kHead + " WHERE Code <= 7" + kNewest},
        {"code at least", [](F& f) { f.codeMode = FILTER_GREATER_EQUAL, f.code = 7; },
         kHead + " WHERE Code >= 7" + kNewest},
        {"a quote stays one literal", [](F& f) { f.infoMode = FILTER_CONTAINS, f.info = "it's '; DROP"; },
         kHead + " WHERE Info Like '%it''s ''; DROP%'" + kNewest},
        {"a text ends at its NUL", [](F& f) { f.infoMode = FILTER_EQUALS, f.info = std::string("ab\0c'", 5); },
         kHead + " WHERE Info = 'ab'" + kNewest},
        {"patterns keep their meaning", [](F& f) { f.infoMode = FILTER_BEGINS_WITH, f.info = "5%_"; },
         kHead + " WHERE Info Like '5%_%'" + kNewest},
        {"only unhandled", [](F& f) { f.handledMode = 1; }, kHead + " WHERE Handled = 0" + kNewest},
        {"only handled", [](F& f) { f.handledMode = 2; }, kHead + " WHERE Handled = 1" + kNewest},
        {"all joined in order",
         [](F& f) {
             // Sets all eight conditions at once to pin their sequence and the AND between them.
             // lastDays keeps its default of 1, which gives the range from 12/13 to 12/14.
             f.uniqueId = 9, f.timeMode = FILTER_LAST_DAYS, f.severityMask = 8, f.appTypeMask = 1;
             f.addressMode = FILTER_EQUALS, f.address = "a", f.codeMode = FILTER_EQUALS, f.code = 1;
             f.infoMode = FILTER_EQUALS, f.info = "i", f.handledMode = 2;
         },
         kHead +
             " WHERE UniqueID = 9 AND Time Between '12/13/2026 00:00:00' And '12/14/2026 00:00:00' AND Severity In "
             "(8) AND AppType In (1) AND AppIP = 'a' AND Code = 1 AND Info = 'i' AND Handled = 1" +
             kNewest},
    };
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the label tells which one
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.change), c.text) << c.what;
}

TEST(TraceLogQuery, PagesAreToldApartWithinTheirBoundarySecond)
{
    // Two rows share the older second, so time alone cannot say where the page ended. With Time <
    // only, an unseen row 39 of that second would be skipped; with Time <=, rows 40 and 41 would
    // come again.
    const std::time_t older = Local(2026, 12, 13, 10, 20, 30), newer = Local(2026, 12, 13, 11, 0, 0);
    std::vector<TraceLogRow> page(3);
    // Rows go in newest first, as the query returns them. The first row (11:00:00, 80) bounds the
    // step to newer events and the last one (10:20:30, 40) the step to older events.
    page[0].time = int32_t(newer), page[0].traceIndex = 80;
    page[1].time = int32_t(older), page[1].traceIndex = 41;
    page[2].time = int32_t(older), page[2].traceIndex = 40;
    CEventLogPaging paging;
    // The answer gives paging its boundaries; before it, a query has no paging condition. With no
    // further call, the next query asks for older events.
    paging.OnAnswer(page);

    // Prior Events: older than the oldest shown, by time and then record number.
    const std::string prior = " (Time < '12/13/2026 10:20:30' OR (Time = '12/13/2026 10:20:30' AND TraceIndex < 40))";
    // The condition begins with a blank of its own: two blanks precede it.
    EXPECT_EQ(Text([](CTraceLogFilter&) {}, paging), kHead + " WHERE " + prior + " ORDER BY Time DESC, TraceIndex DESC");
    // After the unique id.
    EXPECT_EQ(Text([](CTraceLogFilter& f) { f.uniqueId = 3, f.handledMode = 1; }, paging),
              kHead + " WHERE UniqueID = 3 AND " + prior + " AND Handled = 0 ORDER BY Time DESC, TraceIndex DESC");
    // Next Events: newer than the newest shown.
    paging.ShowNext();
    // The boundary is now the first row, and the order turns ascending so that TOP 50 takes the
    // events just after it. Descending order would take the newest 50 and skip those between
    // whenever more than 50 had arrived.
    EXPECT_EQ(Text([](CTraceLogFilter&) {}, paging),
              kHead + " WHERE  (Time > '12/13/2026 11:00:00' OR (Time = '12/13/2026 11:00:00' AND TraceIndex > 80))" +
                  " ORDER BY Time ASC, TraceIndex ASC");
}

TEST(TraceLogQuery, AFilterThatCanMatchNothingSendsNoQuery)
{
    // Covers empty masks and masks that hold only unknown bits, such as 0x40 beside the known
    // severities 1 to 8. The masks are set in memory because loading a filter replaces such values
    // with full masks.
    for (const auto& change : std::vector<std::function<void(CTraceLogFilter&)>>{
             [](CTraceLogFilter& f) { f.severityMask = 0; },
             [](CTraceLogFilter& f) { f.severityMask = 0x40; },
             [](CTraceLogFilter& f) { f.appTypeMask = 0; },
             [](CTraceLogFilter& f) { f.appTypeMask = 0x2 | 0x8; },
         }) {
        CTraceLogFilterArr filters;
        change(*filters.GetCurrentFilter());
        // The real clock does no harm here, since the default filter has no time condition.
        const TraceLogQuery q = BuildQuery(filters, CEventLogPaging{}, std::time(nullptr));
        // An empty text means there is nothing to send, and emptyPage reports that no rows can
        // match. The filter combo is still to be refilled, so a caller must not tie that to a
        // query being sent.
        EXPECT_TRUE(q.text.empty());
        EXPECT_TRUE(q.emptyPage);
        EXPECT_TRUE(q.refillFilterCombo);
    }
}

TEST(TraceLogQuery, TheMessageCarriesTheTextAndItsNul)
{
    const std::string text = kHead + kNewest;
    const std::vector<uint8_t> m = BuildQueryMessage(0x01020304, text);
    // 31 is the 30 header bytes plus the closing NUL. ASSERT stops the test here, as the reads
    // below rely on this size.
    ASSERT_EQ(m.size(), text.size() + 31);
    MSG_HEADER h;
    ASSERT_TRUE(DecodeMsgHeader(m.data(), m.size(), h));
    EXPECT_EQ(h.msg_id, 18);
    // The code has four different bytes, so a wrong byte order cannot go unnoticed.
    EXPECT_EQ(h.code, 0x01020304);
    // Length counts the whole message: header, text and NUL.
    EXPECT_EQ(h.Length, int32_t(text.size() + 31));
    EXPECT_EQ(h.lOriginUnCompressedSize, 0);
    EXPECT_EQ(h.MoreInfo, 77);
    EXPECT_EQ(h.lRemoteUniqueID, 0);
    EXPECT_EQ(h.lOldCallID, 0);
    EXPECT_EQ(h.lCallID, 0);
    EXPECT_EQ(h.AckNumber, 0);
    EXPECT_EQ(std::string(m.begin() + 30, m.end() - 1), text);
    EXPECT_EQ(m.back(), 0);
    // Checks the raw bytes apart from the decoder, which could share a mistake with the encoder.
    // The id takes one byte, and the code and Length follow unpadded, least significant byte
    // first. The text has 58 characters, so Length is 89 and fits the first of its four bytes; a
    // text of 225 or more would need the second one too.
    EXPECT_EQ((std::vector<uint8_t>(m.begin(), m.begin() + 9)),
              (std::vector<uint8_t>{18, 4, 3, 2, 1, uint8_t(text.size() + 31), 0, 0, 0}));
}

TEST(TraceLogQuery, SentOnlyForViewersAndMarkedPending)
{
    const std::time_t now = std::time(nullptr);
    CTraceLogFilterArr filters;
    CEventLogPaging paging;
    // A null server is a permitted argument and gives the same outcome as a user who may not view
    // the log.
    EXPECT_EQ(SendQuery(nullptr, paging, filters, now).sent, QuerySent::kNotAllowed);
    auto monitor = corvane::test::DemoServer("monitor");
    EXPECT_EQ(SendQuery(monitor.get(), paging, filters, now).sent, QuerySent::kNotAllowed);
    // A refused query must leave paging untouched, or it would wait for an answer that never
    // comes.
    EXPECT_FALSE(paging.IsPending());

    // A viewer without a link: built, not sent, pending all the same.
    auto admin = corvane::test::DemoServer("admin");
    // The same paging object goes on from the refused calls, so the pending mark seen below can
    // only come from this one.
    const QueryOutcome outcome = SendQuery(admin.get(), paging, filters, now);
    EXPECT_EQ(outcome.sent, QuerySent::kNotSent);
    EXPECT_TRUE(outcome.refillFilterCombo);
    EXPECT_TRUE(paging.IsPending());

    // A filter that can match nothing shows an empty page at once.
    TraceLogRow shown;
    // Gives paging a page first; otherwise the final HasPage check would pass without anything
    // having been cleared.
    shown.time = 5;
    paging.OnAnswer({shown});
    filters.GetCurrentFilter()->severityMask = 0;
    // The same admin server is used, so the permission check passes and the outcome comes from the
    // filter, with no link needed.
    EXPECT_EQ(SendQuery(admin.get(), paging, filters, now).sent, QuerySent::kEmptyPage);
    EXPECT_FALSE(paging.HasPage());
}

} // namespace

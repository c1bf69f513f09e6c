// The event-log query's dialect as simkernel translates it: the console's texts become
// SQLite's, and whatever lies outside the dialect is refused with a reason.
#include "simkernel/SqlDialect.h"

#include "document/archive/OleDateTime.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

// The second a local date and time names, as the translation writes it.
std::string Second(int year, int month, int day, int hour, int minute, int second)
{
    std::time_t t = 0;
    // The fields are read as local time, so the expected numbers follow the time zone of the
    // machine running the test. A date that cannot be converted fails the test here.
    EXPECT_TRUE(OleDateTime::FromLocal(year, month, day, hour, minute, second).ToTime(t));
    // The cast gives to_string a definite overload, whatever type time_t is on the platform.
    return std::to_string(static_cast<long long>(t));
}

// In the first case TOP 50 moves to the end as LIMIT 50, the [TARN]. prefix goes, and [TraceLog]
// becomes a double-quoted name. TraceIndex is appended in the direction of Time, so rows of the
// same second have a fixed order. The TOP 7 case names TraceIndex itself and gets no second one,
// and a query without ORDER BY gets none. Inside brackets, ]] stands for a single ].
TEST(SqlDialect, TheConsolesQueriesBecomeSQLites)
{
    const std::string t1 = Second(2026, 12, 13, 0, 0, 0), t2 = Second(2026, 12, 14, 0, 0, 0);
    const std::string t3 = Second(2026, 12, 13, 9, 30, 5);
    const struct {
        std::string text, sql;
    } cases[] = {
        {"SELECT TOP 50 * FROM [TARN].[TraceLog]  ORDER BY Time DESC",
         "SELECT * FROM \"TraceLog\"  ORDER BY Time DESC, TraceIndex DESC LIMIT 50"},
        {"SELECT TOP 50 * FROM [TARN].[TraceLog]  WHERE Time Between '12/13/2026 00:00:00' And '12/14/2026 "
         "00:00:00' AND Severity In (1,4) ORDER BY Time ASC",
         "SELECT * FROM \"TraceLog\"  WHERE Time Between " + t1 + " And " + t2 +
             " AND Severity In (1,4) ORDER BY Time ASC, TraceIndex ASC LIMIT 50"},
        {"SELECT TOP 7 * FROM [TARN].[TraceLog]  WHERE  (Time < '12/13/2026 09:30:05' OR (Time = '12/13/2026 "
         "09:30:05' AND TraceIndex < 12)) ORDER BY Time DESC, TraceIndex DESC",
         "SELECT * FROM \"TraceLog\"  WHERE  (Time < " + t3 + " OR (Time = " + t3 +
             " AND TraceIndex < 12)) ORDER BY Time DESC, TraceIndex DESC LIMIT 7"},
        // A date-like text compared with another field stays a text; quotes stay doubled.
        {"SELECT TOP 1 * FROM TARN.TraceLog WHERE Info = '12/13/2026 00:00:00' AND AppIP Like '%o''k%' ORDER BY "
         "Time",
         "SELECT * FROM TraceLog WHERE Info = '12/13/2026 00:00:00' AND AppIP Like '%o''k%' ORDER BY Time, "
         "TraceIndex ASC LIMIT 1"},
        // Not the console's, yet in the dialect: translated, and left to the authorizer.
        {"DELETE FROM [TARN].[TraceLog]", "DELETE FROM \"TraceLog\""},
        {"SELECT TOP 2 * FROM [Store]]Info]", "SELECT * FROM \"Store]Info\" LIMIT 2"},
    };
    // The output is compared as exact text, so spacing counts too: the double space before ORDER
    // BY has to survive.
    for (const auto& c : cases) {
        const SqlTranslation t = TranslateEventQuery(c.text);
        EXPECT_TRUE(t.ok) << c.text << ": " << t.error;
        EXPECT_EQ(t.sql, c.sql) << c.text;
    }
}

// Each text is meant to break one rule, and the reason must match word for word, so a reworded
// message has to be changed here as well. The date 02/31/2026 has the right form but names no real
// day, and gets the same reason as 'yesterday'. A byte outside ASCII is named in hex, while ; and
// ? are shown as they are.
TEST(SqlDialect, WhatLiesOutsideTheDialectIsRefusedWithItsReason)
{
    const struct {
        std::string text, reason;
    } cases[] = {
        {"SELECT TOP 5 * FROM [TARN].[TraceLog]; DELETE FROM [TARN].[TraceLog]", "the character ';' is not accepted"},
        {"SELECT TOP 5 * FROM [TARN].[TraceLog] -- all", "comments are not accepted"},
        {"SELECT TOP 5 * FROM [TARN].[TraceLog] /* all */", "comments are not accepted"},
        {"SELECT TOP 5 * FROM \"TraceLog\"", "the character '\"' is not accepted"},
        {"SELECT TOP 5 * FROM [TARN].[TraceLog] WHERE Code = ?", "the character '?' is not accepted"},
        {"SELECT TOP 5 * FROM [TARN].[TraceLog] WHERE Info = 'open", "a text is not closed"},
        {"SELECT TOP 5 * FROM [TARN].[TraceLog", "a [name] is not closed"},
        {"SELECT TOP many * FROM [TARN].[TraceLog]", "TOP must be followed by a number of rows"},
        {"SELECT TOP 5 * FROM [TARN].[TraceLog] WHERE Time < 'yesterday'",
         "'yesterday' is not a date and time of the form MM/DD/YYYY HH:MM:SS"},
        {"SELECT TOP 5 * FROM [TARN].[TraceLog] WHERE Time > '02/31/2026 00:00:00'",
         "'02/31/2026 00:00:00' is not a date and time of the form MM/DD/YYYY HH:MM:SS"},
        {std::string("SELECT TOP 5 * FROM [TARN].[TraceLog] WHERE Info = '\xE9t\xE9' AND \xE9 = 1"),
         "the character 0xE9 is not accepted"},
        {"SELECT TOP 5 * FROM [TARN].[TraceLog] WHERE Info = '" + std::string(20000, 'x') + "'",
         "the query is too long"},
    };
    for (const auto& c : cases) {
        // EXPECT lets the loop go on after a failure, so one run reports every case that fails.
        const SqlTranslation t = TranslateEventQuery(c.text);
        EXPECT_FALSE(t.ok) << c.text;
        EXPECT_EQ(t.error, c.reason) << c.text;
    }
}

} // namespace

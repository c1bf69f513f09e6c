// The kernel's SQL dialect as the console speaks it, translated into SQLite's: the
// event-log query ("SELECT TOP n * FROM [TARN].[TraceLog] WHERE ... ORDER BY Time DESC")
// and nothing wider. The translation is lexical:
//  - "SELECT TOP n" becomes "SELECT" with "LIMIT n" at the end;
//  - the schema name "TARN" before a table is dropped, [bracketed] names become
//    "quoted" names;
//  - a text compared with Time ("Time < '12/13/2026 10:00:00'", both ends of a Between)
//    must be a date and time "MM/DD/YYYY HH:MM:SS" in local time, and becomes the
//    second it names, as Time is stored;
//  - an order that ends with Time gets TraceIndex in the same direction after it, so
//    events of one second come in the order of their record numbers.
// What the dialect has no use for is refused rather than passed on: statement
// separators, comments, parameters, double quotes and bytes outside the dialect's
// characters. The translation decides nothing about what the statement may do; the
// store runs it under an authorizer that allows reading the event table only.
#pragma once

#include <string>
#include <string_view>

struct SqlTranslation {
    bool ok = false;
    std::string sql;   // SQLite's text
    std::string error; // why the text was refused
};

SqlTranslation TranslateEventQuery(std::string_view text);

/*
 * Copies the records of a TraceLog table into plain TraceLogRow values, resolving each field once
 * and then reading it from every row.
 */
#include "views/eventlog/TraceLogRow.h"

#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"

std::vector<TraceLogRow> ReadTraceLogRows(const CBaseData* table)
{
    using T = tables::TraceLog;
    std::vector<TraceLogRow> rows;
    // The fields below are described for this table id only, so a null table or one with another
    // id ends here with no rows.
    if (!table || table->GetTypeId() != T::kId)
        return rows;
    const RecordField index(table, T::TraceIndex);
    const RecordField appType(table, T::AppType);
    const RecordField appIP(table, T::AppIP);
    const RecordField description(table, T::Description);
    const RecordField severity(table, T::Severity);
    const RecordField time(table, T::Time);
    const RecordField code(table, T::Code);
    const RecordField info(table, T::Info);
    const RecordField uniqueId(table, T::UniqueID);
    const RecordField handled(table, T::Handled);
    rows.reserve(table->GetRowCount());
    for (uint32_t r = 0; r < table->GetRowCount(); ++r) {
        // The values are matched to TraceLogRow by position. Keep both in the same order:
        // neighbours of the same type, such as appIP and description, could be swapped without a
        // compile error.
        const uint8_t* row = table->GetRow(r);
        rows.push_back({index.Get(row), uint64_t(appType.Get(row)), appIP.Get(row), description.Get(row),
                        uint16_t(severity.Get(row)), int32_t(time.Get(row)), code.Get(row), info.Get(row),
                        uniqueId.Get(row), handled.Get(row)});
    }
    return rows;
}

// One event of the kernel's event log as the console reads it from a received or
// cached TraceLog table (table 100).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBaseData;

struct TraceLogRow {
    int32_t traceIndex = 0; // the record number, the table's key
    uint64_t appType = 0;   // one LogAppTypes bit
    std::string appIP;
    std::string description;
    uint16_t severity = 0;  // one severity bit
    int32_t time = 0;       // seconds since 1970
    int32_t code = 0;
    std::string info;
    int32_t uniqueId = 0;
    bool handled = false;

    bool operator==(const TraceLogRow&) const = default;
};

// The rows of a TraceLog table in table order; empty for a table of another id. Fields
// the table's layout lacks read as zero.
std::vector<TraceLogRow> ReadTraceLogRows(const CBaseData* table);

// The fixed tables of the event log: the four severities, the application types an
// event can come from, and the compare modes of a filter's fields with their texts.
// Names and texts come from the string table on first use, once per process.
#pragma once

#include "ui/KQCheckListBox.h"

#include <cstdint>
#include <span>
#include <string>

// How a filter compares one field; one enumeration serves every field.
enum LogFilterMode : int32_t {
    FILTER_ANY = 0,
    FILTER_EQUALS = 1,
    FILTER_NOT_EQUALS = 2,
    FILTER_BETWEEN = 3,
    FILTER_LAST_DAYS = 4,
    FILTER_CONTAINS = 5,
    FILTER_BEGINS_WITH = 6,
    FILTER_ENDS_WITH = 7,
    FILTER_GREATER = 8,
    FILTER_LESS = 9,
    FILTER_LESS_EQUAL = 10,
    FILTER_GREATER_EQUAL = 11,
    FILTER_NOT_CONTAINS = 12,
};

// ---- severities: one bit each (GetSeverityBit, GetSeverityName: ui/KQCheckListBox.h)
// The mask of every severity (15).
inline constexpr uint32_t kAllSeverities = 15;

// ---- application types
struct LogAppType {
    uint64_t value; // one bit
    uint32_t stringId;
    std::string name;
};
// The 40 rows in their fixed order.
std::span<const LogAppType> LogAppTypes();
// The OR of every row's value.
uint64_t AllLogAppTypesMask();
// The name of the row whose value equals the type exactly; empty when none.
std::string GetAppTypeName(uint64_t type);

// ---- compare modes as the filter dialog offers them, each with its text
struct LogModeChoice {
    LogFilterMode mode;
    uint32_t stringId;
    std::string text;
};
std::span<const LogModeChoice> LogAddressModes();
std::span<const LogModeChoice> LogTimeModes();
std::span<const LogModeChoice> LogCodeModes();
std::span<const LogModeChoice> LogDescriptionModes();

// What the event log's filter dialog does when it stores its controls into the current
// scheme: eight steps in a fixed order, each of which may fail with a message and the
// control to focus; the first failure stops the exchange (what was stored before it
// stays stored). The dialog reads its controls into FilterControls and shows the
// failure; this file holds the rules.
#pragma once

#include "document/archive/OleDateTime.h"

#include <cstdint>
#include <optional>
#include <string>

class CTraceLogFilter;

// The controls' contents. A combo's choice is the chosen item's mode (its item data),
// none when nothing is chosen.
struct FilterControls {
    uint32_t checkedSeverities = 0;
    bool showAllTypes = false;
    uint64_t checkedTypes = 0;       // OR of the ticked types
    int32_t timeRadio = 0;           // 0 any time, 1 last days, 2 a comparison; -1 none checked
    std::string lastDaysText;
    std::optional<int32_t> timeMode;
    OleDateTime from, to;            // a control without a valid date gives an invalid value
    std::optional<int32_t> addressMode;
    std::string addressText;
    std::optional<int32_t> codeMode;
    std::string codeText;
    std::string rowsText;
    std::optional<int32_t> infoMode;
    std::string infoText;
    int32_t handledRadio = 0;        // 0 all, 1 unhandled, 2 handled; -1 none checked
};

struct FilterCheckFailure {
    int32_t controlId = 0;  // the control to focus
    uint32_t messageId = 0; // the string of the message
    std::string message;    // its text, formatted
    bool operator==(const FilterCheckFailure&) const = default;
};

// Stores the controls into the filter in the dialog's order; the first failed check.
std::optional<FilterCheckFailure> StoreFilterControls(const FilterControls& controls, CTraceLogFilter& into);

// The controls showing a filter (the dialog's loading side): the time radio from the
// time mode, the code as "%ld", rows and last days as numbers.
FilterControls LoadFilterControls(const CTraceLogFilter& filter);

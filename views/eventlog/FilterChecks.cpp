/*
 * Moves the filter dialog's contents into a filter and back, checking them on the way in.
 * StoreFilterControls works through the controls in a fixed order, and its helpers return either
 * nothing or the failure that ends the exchange. Values are often written before they are checked,
 * so a failure can leave the filter partly changed. LoadFilterControls does no checking and turns
 * numbers into the texts that the storing side parses again.
 */
#include "views/eventlog/FilterChecks.h"

#include "document/archive/LogTables.h"
#include "document/archive/TraceLogFilter.h"
#include "res/StringTable.h"
#include "res/dialogs/SystemLoggingFilterDlgIds.h"

#include <cerrno>
#include <cstdlib>

namespace {

using Ids = SystemLoggingFilterDlgIds;

constexpr uint32_t kNoSeverity = 1060;
constexpr uint32_t kNoType = 1061;
constexpr uint32_t kNoChoice = 1062;
constexpr uint32_t kNoAddress = 1063;
constexpr uint32_t kNoCode = 1064;
constexpr uint32_t kStartAfterEnd = 1065;
constexpr uint32_t kBadDate = 1066;
constexpr uint32_t kNoDescription = 1589;

FilterCheckFailure Fail(int32_t control, uint32_t messageId)
{
    return {control, messageId, LoadResString(messageId)};
}

// A whole-text decimal integer (blanks around it allowed).
enum class Parsed { kOk, kNotANumber, kOutOfRange };
// Writes the result only on success. The bounds must fit in int32_t, because the accepted value is
// cast to it.
Parsed ParseDecimal(const std::string& text, int64_t low, int64_t high, int32_t& out)
{
    const size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos)
        return Parsed::kNotANumber;
    const std::string t = text.substr(a, text.find_last_not_of(" \t") - a + 1);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    // Stray characters are tested before the range, so "12a" is not a number, while a digit string
    // too long for 64 bits is out of range.
    if (!end || *end != '\0' || end == t.c_str())
        return Parsed::kNotANumber;
    if (errno == ERANGE || v < low || v > high)
        return Parsed::kOutOfRange;
    out = int32_t(v);
    return Parsed::kOk;
}

// The framework's checks of a number typed into an edit and its range.
std::optional<FilterCheckFailure> ReadNumber(const std::string& text, int32_t control, int64_t low, int64_t high,
                                             int32_t& out)
{
    switch (ParseDecimal(text, low, high, out)) {
    case Parsed::kOk: return std::nullopt;
    case Parsed::kNotANumber: return Fail(control, IDP_PARSE_INT);
    case Parsed::kOutOfRange: break;
    }
    // This message is formatted with the two bounds, so it cannot go through Fail, which loads a
    // plain string: 61 days names 1 and 60.
    return FilterCheckFailure{control, IDP_PARSE_INT_RANGE,
                              FormatResString(IDP_PARSE_INT_RANGE, {std::to_string(low), std::to_string(high)})};
}

std::optional<FilterCheckFailure> ReadTime(const FilterControls& c, CTraceLogFilter& f)
{
    if (c.timeRadio == 0) {
        f.timeMode = FILTER_ANY;
        return std::nullopt;
    }
    if (c.timeRadio == 1) {
        f.timeMode = FILTER_LAST_DAYS;
        // The mode is already stored when the number is read; a refused text leaves the old day
        // count beside the new mode.
        return ReadNumber(c.lastDaysText, Ids::IDC_LAST_DAYS, 1, 60, f.lastDays);
    }
    if (c.timeRadio != 2)
        return std::nullopt; // no radio checked: the time stays as it was
    if (!c.timeMode)
        return Fail(Ids::IDC_TIME_COMBO, kNoChoice);
    f.from = c.from;
    f.to = c.to;
    f.timeMode = *c.timeMode;
    if (f.timeMode == FILTER_BETWEEN) {
        if (!c.from.IsValid())
            return Fail(Ids::IDC_FROM, kBadDate);
        if (!c.to.IsValid())
            return Fail(Ids::IDC_TO, kBadDate);
        // Equal start and end pass; only a start later than the end is refused.
        if (c.from.Linear() > c.to.Linear())
            return Fail(Ids::IDC_FROM, kStartAfterEnd);
    } else if (f.timeMode >= FILTER_GREATER && f.timeMode <= FILTER_GREATER_EQUAL && !c.from.IsValid()) {
        // Only the start date matters to these modes, so an invalid end date passes. The test
        // relies on the modes from FILTER_GREATER to FILTER_GREATER_EQUAL having consecutive
        // values.
        return Fail(Ids::IDC_FROM, kBadDate);
    }
    return std::nullopt;
}

// A combo's mode and its edit's text: no choice fails on the combo, a compare without
// a text on the edit.
std::optional<FilterCheckFailure> ReadCompared(const std::optional<int32_t>& choice, const std::string& text,
                                               int32_t combo, int32_t edit, uint32_t emptyMessage, int32_t& mode,
                                               std::string& into)
{
    // Returns before mode and text are touched, so the filter keeps its earlier comparison.
    if (!choice)
        return Fail(combo, kNoChoice);
    mode = *choice;
    into = text;
    if (mode != FILTER_ANY && text.empty())
        return Fail(edit, emptyMessage);
    return std::nullopt;
}

std::optional<FilterCheckFailure> ReadCode(const FilterControls& c, CTraceLogFilter& f)
{
    // The filter holds the code as a number, so the text goes through a local first.
    std::string text;
    if (auto failed = ReadCompared(c.codeMode, c.codeText, Ids::IDC_CODE_COMBO, Ids::IDC_CODE, kNoCode, f.codeMode,
                                   text))
        return failed;
    // An empty text gets this far only with FILTER_ANY, since ReadCompared refuses it for the
    // other modes.
    if (text.empty()) {
        f.code = 0;
        return std::nullopt;
    }
    // A code is a signed 32-bit number: a longer digit string is refused, not wrapped.
    int32_t code = 0;
    // Read into a local so that a refused text leaves the filter's code alone: "3000000000"
    // exceeds INT32_MAX and fails, unless the mode is FILTER_ANY.
    auto failed = ReadNumber(text, Ids::IDC_CODE, INT32_MIN, INT32_MAX, code);
    if (!failed)
        f.code = code;
    else if (f.codeMode == FILTER_ANY)
        return std::nullopt; // the disabled edit's text is not used
    return failed;
}

// The combo item of a mode, as the dialog selects it; none when the list lacks it.
std::optional<int32_t> Choice(std::span<const LogModeChoice> list, int32_t mode)
{
    for (const LogModeChoice& item : list)
        if (item.mode == mode)
            return mode;
    // The combo then shows no choice, and storing it unchanged fails with the "no choice" message
    // instead of keeping a mode the list does not offer.
    return std::nullopt;
}

} // namespace

std::optional<FilterCheckFailure> StoreFilterControls(const FilterControls& c, CTraceLogFilter& f)
{
    f.severityMask = c.checkedSeverities;
    if (f.severityMask == 0)
        return Fail(Ids::IDC_SEVERITIES, kNoSeverity);
    // The "all types" box overrides the single ticks, so the check below can fail only when it is
    // off.
    f.appTypeMask = c.showAllTypes ? CTraceLogFilter::kAllTypes : c.checkedTypes;
    if (f.appTypeMask == 0)
        return Fail(Ids::IDC_TYPES, kNoType);
    if (auto failed = ReadTime(c, f))
        return failed;
    if (auto failed = ReadCompared(c.addressMode, c.addressText, Ids::IDC_ADDRESS_COMBO, Ids::IDC_ADDRESS, kNoAddress,
                                   f.addressMode, f.address))
        return failed;
    if (auto failed = ReadCode(c, f))
        return failed;
    if (auto failed = ReadNumber(c.rowsText, Ids::IDC_ROWS, CTraceLogFilter::kMinRows, CTraceLogFilter::kMaxRows,
                                 f.maxRows))
        return failed;
    if (auto failed = ReadCompared(c.infoMode, c.infoText, Ids::IDC_DESCRIPTION_COMBO, Ids::IDC_DESCRIPTION,
                                   kNoDescription, f.infoMode, f.info))
        return failed;
    // With no radio button checked (-1) the filter falls back to 0, all events.
    f.handledMode = c.handledRadio < 0 ? 0 : c.handledRadio;
    return std::nullopt;
}

FilterControls LoadFilterControls(const CTraceLogFilter& f)
{
    FilterControls c;
    c.checkedSeverities = f.severityMask;
    c.showAllTypes = f.appTypeMask == CTraceLogFilter::kAllTypes;
    c.checkedTypes = f.appTypeMask;
    // Any mode other than "any" and "last days" counts as a comparison and is shown by the combo,
    // so FILTER_BETWEEN gives radio 2.
    c.timeRadio = f.timeMode == FILTER_ANY ? 0 : f.timeMode == FILTER_LAST_DAYS ? 1 : 2;
    c.lastDaysText = std::to_string(f.lastDays);
    c.timeMode = Choice(LogTimeModes(), f.timeMode);
    c.from = f.from;
    c.to = f.to;
    c.addressMode = Choice(LogAddressModes(), f.addressMode);
    c.addressText = f.address;
    c.codeMode = Choice(LogCodeModes(), f.codeMode);
    // A code of 0 is shown as "0", not as an empty edit, so a filter comparing with 0 can be
    // stored again.
    c.codeText = std::to_string(f.code);
    c.rowsText = std::to_string(f.maxRows);
    c.infoMode = Choice(LogDescriptionModes(), f.infoMode);
    c.infoText = f.info;
    c.handledRadio = f.handledMode;
    return c;
}

/*
 * Supplies the choices for filtering a log: application types as bit values, and the comparison
 * modes for addresses, times, codes and descriptions. Constant tables pair each value with a
 * string resource id, and the texts are loaded once, on the first request for a list. The returned
 * spans view static vectors that do not change afterwards, so callers may keep them while the
 * program runs.
 */
#include "document/archive/LogTables.h"

#include "res/StringTable.h"

#include <vector>

namespace {

struct AppTypeRow {
    uint64_t value;
    uint32_t stringId;
};
// Each value is a single, distinct bit, so types can be combined in one mask. Some lie above bit
// 31 and need the 64-bit type. Row order is the order in which LogAppTypes returns them.
constexpr AppTypeRow kAppTypes[] = {
    {0x1, 1021},
    {0x200000, 1012},
    {0x8000000, 1072},
    {0x400000000, 1531},
    {0x1000000, 1506},
    {0x200, 1507},
    {0x1000, 1669},
    {0x8000000000000, 1708},
    {0x100000000, 1163},
    {0x10000, 1266},
    {0x2000, 1267},
    {0x400, 1560},
    {0x40000000, 1503},
    {0x100, 1504},
    {0x800000000000, 1685},
    {0x400000000000, 1260},
    {0x800000000, 1582},
    {0x4000000000, 1191},
    {0x2000000000, 1181},
    {0x80000000, 1502},
    {0x8000000000, 2107},
    {0x20000000, 1505},
    {0x8000, 2070},
    {0x4, 1565},
    {0x20000, 1040},
    {0x10, 34011},
    {0x20, 2066},
    {0x40, 34009},
    {0x200000000, 1169},
    {0x800, 1606},
    {0x80, 1607},
    {0x40000000000, 1642},
    {0x80000000000, 1643},
    {0x100000000000, 2106},
    {0x2000000000000, 2118},
    {0x1000000000000, 1692},
    {0x40000, 2019},
    {0x10000000000000, 1700},
    {0x10000000000, 1702},
    {0x20000000000000, 1091},
};

struct ModeRow {
    LogFilterMode mode;
    uint32_t stringId;
};
constexpr ModeRow kAddressModes[] = {{FILTER_ANY, 1122},         {FILTER_EQUALS, 1123},   {FILTER_NOT_EQUALS, 1124},
                                     {FILTER_BEGINS_WITH, 1126}, {FILTER_ENDS_WITH, 1127}, {FILTER_CONTAINS, 1125},
                                     {FILTER_NOT_CONTAINS, 1590}};
constexpr ModeRow kTimeModes[] = {{FILTER_GREATER_EQUAL, 1128}, {FILTER_LESS_EQUAL, 1129}, {FILTER_BETWEEN, 1130},
                                  {FILTER_LESS, 1131},          {FILTER_GREATER, 1132}};
// A mode does not determine its text: FILTER_GREATER_EQUAL uses string 1133 here but 1128 for
// times. That is why every table carries its own string ids.
constexpr ModeRow kCodeModes[] = {{FILTER_ANY, 1137},           {FILTER_EQUALS, 1123},     {FILTER_NOT_EQUALS, 1124},
                                  {FILTER_GREATER_EQUAL, 1133}, {FILTER_LESS_EQUAL, 1134}, {FILTER_LESS, 1135},
                                  {FILTER_GREATER, 1136}};
constexpr ModeRow kDescriptionModes[] = {{FILTER_ANY, 1591},     {FILTER_CONTAINS, 1125},    {FILTER_NOT_CONTAINS, 1590},
                                         {FILTER_BEGINS_WITH, 1126}, {FILTER_ENDS_WITH, 1127}, {FILTER_EQUALS, 1123},
                                         {FILTER_NOT_EQUALS, 1124}};

// One list per table, its texts loaded on first use.
template <const auto& Rows> std::span<const LogModeChoice> Modes()
{
    static const std::vector<LogModeChoice> list = [] {
        std::vector<LogModeChoice> out;
        for (const ModeRow& r : Rows)
            out.push_back({r.mode, r.stringId, LoadResString(r.stringId)});
        return out;
    }();
    return list;
}

} // namespace

std::span<const LogAppType> LogAppTypes()
{
    static const std::vector<LogAppType> rows = [] {
        std::vector<LogAppType> out;
        for (const AppTypeRow& r : kAppTypes)
            out.push_back({r.value, r.stringId, LoadResString(r.stringId)});
        return out;
    }();
    return rows;
}

// Works from the constant table directly, so asking for the mask loads no texts. The bits in use
// have gaps, hence the OR over the rows instead of a fixed range.
uint64_t AllLogAppTypesMask()
{
    static const uint64_t mask = [] {
        uint64_t all = 0;
        for (const AppTypeRow& r : kAppTypes)
            all |= r.value;
        return all;
    }();
    return mask;
}

// The match is exact: a combined mask such as 0x1 | 0x4 = 0x5 equals no row and gives an empty
// string, as does 0.
std::string GetAppTypeName(uint64_t type)
{
    for (const LogAppType& row : LogAppTypes())
        if (row.value == type)
            return row.name;
    return std::string();
}

std::span<const LogModeChoice> LogAddressModes()
{
    return Modes<kAddressModes>();
}

std::span<const LogModeChoice> LogTimeModes()
{
    return Modes<kTimeModes>();
}

std::span<const LogModeChoice> LogCodeModes()
{
    return Modes<kCodeModes>();
}

std::span<const LogModeChoice> LogDescriptionModes()
{
    return Modes<kDescriptionModes>();
}

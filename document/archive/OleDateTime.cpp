/*
 * Converts between calendar dates, the stored day count with its fraction, and system times.
 * Everything rests on two integer conversions between a civil date and days since 1970, shifted by
 * kOleEpoch to count from 30 December 1899. Going in, the time of day becomes a fraction added
 * away from zero; coming out, GetLocal undoes this, and both ToTime and FormatQuery build on it.
 */
#include "document/archive/OleDateTime.h"

#include <cmath>
#include <cstdio>

namespace {

// Days since 1 January 1970 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // January and February belong to the year before, so a year starts in March and the leap day
    // comes last, where it shifts no other month.
    y -= m <= 2 ? 1 : 0;
    // Rounds down for negative years as well, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: for 30 December m becomes 9, (153 * 9 + 2) / 5 is 275, and 275 + 30 - 1
    // gives 304.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out of doe before dividing, so the last day of a leap year does not
    // spill into the next year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

const int64_t kOleEpoch = DaysFromCivil(1899, 12, 30);

std::string FormatTm(const std::tm& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%d %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

} // namespace

int64_t OleDayNumber(int year, int month, int day)
{
    return DaysFromCivil(year, month, day) - kOleEpoch;
}

OleDateTime OleDateTime::FromDayNumber(int64_t dayNumber)
{
    OleDateTime v;
    v.days = double(dayNumber);
    // The upper limit is exclusive. The count is kept even when the status says invalid.
    v.status = dayNumber >= kMinDays && dayNumber < kMaxDays ? kValid : kInvalid;
    return v;
}

OleDateTime OleDateTime::FromLocal(int year, int month, int day, int hour, int minute, int second)
{
    const int64_t number = OleDayNumber(year, month, day);
    OleDateTime v = FromDayNumber(number);
    const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // The fraction moves away from zero: 06:00 on day -1 is -1 - 0.25 = -1.25, not -0.75.
    v.days = number >= 0 ? double(number) + fraction : double(number) - fraction;
    return v;
}

OleDateTime OleDateTime::FromTime(std::time_t t)
{
    std::tm local{};
    if (!localtime_r(&t, &local)) {
        OleDateTime v;
        v.status = kInvalid;
        return v;
    }
    return FromLocal(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     local.tm_sec);
}

bool OleDateTime::IsValid() const
{
    return status == kValid && std::isfinite(days) && days >= kMinDays && days < kMaxDays;
}

double OleDateTime::Linear() const
{
    // Raw counts before day 0 sort wrongly within a day: -1.75 (18:00) is less than -1.25 (06:00),
    // while their linear values -0.25 and -0.75 compare correctly.
    const double whole = std::trunc(days);
    return whole + std::fabs(days - whole);
}

bool OleDateTime::GetLocal(std::tm& out) const
{
    if (!IsValid())
        return false;
    int64_t whole = int64_t(std::trunc(days));
    // The absolute value makes the time run forwards for negative counts too. Rounding can give a
    // full 86400: 1.999999 is 86399.91 seconds into day 1 and becomes day 2, 00:00:00.
    int64_t seconds = std::llround(std::fabs(days - double(whole)) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++whole; // rounded up to the next day's midnight
    }
    int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(whole + kOleEpoch, year, month, day);
    out = std::tm{};
    out.tm_year = int(year - 1900);
    out.tm_mon = month - 1;
    out.tm_mday = day;
    out.tm_hour = int(seconds / 3600);
    out.tm_min = int(seconds / 60 % 60);
    out.tm_sec = int(seconds % 60);
    // Lets mktime work out whether daylight saving applies, since the stored value does not say.
    // The weekday and day of the year stay 0.
    out.tm_isdst = -1;
    return true;
}

bool OleDateTime::ToTime(std::time_t& out) const
{
    std::tm local{};
    if (!GetLocal(local))
        return false;
    out = std::mktime(&local);
    return out != std::time_t(-1);
}

std::string OleDateTime::FormatQuery() const
{
    std::tm local{};
    return GetLocal(local) ? FormatTm(local) : std::string();
}

std::string FormatQueryTime(int32_t t)
{
    const std::time_t at = t;
    std::tm local{};
    if (!localtime_r(&at, &local))
        return std::string();
    return FormatTm(local);
}

// A date and time as the configuration document stores it: a day count since
// 30 December 1899 whose fraction is the time of day (local, no zone), and a status.
// Before 1899-12-30 the count is negative while the fraction still counts forwards
// from midnight (-1.25 is 29 December 1899, 06:00).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

struct OleDateTime {
    enum Status : int32_t { kValid = 0, kInvalid = 1, kNull = 2 };
    // The days the value can hold: 1 January 100 to 31 December 9999.
    static constexpr double kMinDays = -657434.0;
    static constexpr double kMaxDays = 2958466.0;

    double days = 0;
    int32_t status = kValid;

    // Midnight of a day counted from 30 December 1899 (0); invalid outside the range.
    static OleDateTime FromDayNumber(int64_t dayNumber);
    static OleDateTime FromLocal(int year, int month, int day, int hour, int minute, int second);
    // The local date and time of a moment.
    static OleDateTime FromTime(std::time_t t);
    static OleDateTime Now() { return FromTime(std::time(nullptr)); }

    // Valid status and a finite count within the range: only such a value has a date.
    bool IsValid() const;
    // The local date and time, to the nearest second; false when not valid.
    bool GetLocal(std::tm& out) const;
    // The moment of that local date and time; false when not valid.
    bool ToTime(std::time_t& out) const;
    // The count as a line that runs forwards before 1899-12-30 too (-1.25 becomes
    // -0.75), for comparing two values.
    double Linear() const;
    // "MM/DD/YYYY HH:MM:SS"; empty when not valid.
    std::string FormatQuery() const;

    bool operator==(const OleDateTime& o) const { return days == o.days && status == o.status; }
};

// Day number of a civil date (days since 30 December 1899, negative before).
int64_t OleDayNumber(int year, int month, int day);
// A 32-bit time as local "MM/DD/YYYY HH:MM:SS".
std::string FormatQueryTime(int32_t t);

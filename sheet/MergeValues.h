// Values merged over the items of a multi-selection. An integer starts unset (-3) and
// becomes mixed (-4) when two items differ; a text starts as " N/A  " and becomes "N/A".
// Controls show -3, -4 and the mixed text as "N/A" (ui/PageHelpers.h).
#pragma once

#include "ui/PageHelpers.h"

#include <cstdint>
#include <string>

inline constexpr const char* MERGE_TEXT_UNSET = " N/A  ";
inline constexpr const char* MERGE_TEXT_MIXED = "N/A";

// -3 takes the value (and the value is returned); otherwise the previous merged value is
// returned and a different value makes it -4; -4 stays.
int32_t MergeIntValue(int32_t* merged, int32_t value);
// The same over 64 bits, for fields whose values do not fit 32 bits signed.
int64_t MergeIntValue(int64_t* merged, int64_t value);
// Without merge the text is assigned. With merge the unset text takes the value; any
// other text stays when equal (case-insensitive with ignoreCase) and becomes "N/A" when not.
void MergeStringValue(std::string* merged, const std::string& value, bool merge, bool ignoreCase);
// Unit conversions that keep -3 and -4.
int32_t DivideMerged(int32_t value, int32_t factor);
int32_t MultiplyMerged(int32_t value, int32_t factor);

/*
 * Folds the items' values one by one into a single accumulator, which ends as the shared value or
 * as a sentinel. Each caller starts from the unset sentinel and passes the same accumulator for
 * every item. The two conversions let the result change unit without turning a sentinel into an
 * ordinary number.
 */
#include "sheet/MergeValues.h"

#include "kernel/tables/RecordFields.h"

#include <climits>

template <class T> static T Merge(T* merged, T value)
{
    if (*merged == MERGE_UNSET) {
        *merged = value;
        return value;
    }
    // From -3, the values 5, 5, 7 leave 5, 5, -4 in turn, and the three calls each return 5.
    const T previous = *merged;
    if (previous != MERGE_MIXED && previous != value)
        *merged = MERGE_MIXED;
    return previous;
}

int32_t MergeIntValue(int32_t* merged, int32_t value)
{
    return Merge(merged, value);
}

int64_t MergeIntValue(int64_t* merged, int64_t value)
{
    return Merge(merged, value);
}

void MergeStringValue(std::string* merged, const std::string& value, bool merge, bool ignoreCase)
{
    if (!merge || *merged == MERGE_TEXT_UNSET) {
        *merged = value;
        return;
    }
    const bool same = ignoreCase ? TextEqualsNoCase(*merged, value) : *merged == value;
    if (!same)
        *merged = MERGE_TEXT_MIXED;
}

static bool IsSentinel(int32_t value)
{
    return value == MERGE_UNSET || value == MERGE_MIXED;
}

int32_t DivideMerged(int32_t value, int32_t factor)
{
    return IsSentinel(value) || factor == 0 ? value : value / factor;
}

int32_t MultiplyMerged(int32_t value, int32_t factor)
{
    if (IsSentinel(value))
        return value;
    // The product is formed in 64 bits so that it can be clamped instead of overflowing: 3000000
    // times 1000 gives 2147483647.
    const int64_t product = int64_t(value) * factor;
    return product > INT32_MAX ? INT32_MAX : product < INT32_MIN ? INT32_MIN : int32_t(product);
}

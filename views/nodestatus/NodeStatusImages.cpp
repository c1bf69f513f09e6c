/*
 * Splits the one image number in a picture cell's text into a list and an index within it: with
 * lists of 5 and 19 images, number 7 gives list 1, index 2.
 */
#include "views/nodestatus/NodeStatusImages.h"

std::optional<BitmapRef> ParseBitmapText(std::string_view text, int firstCount, int secondCount)
{
    if (text.size() <= kBitmapTextPrefix.size() || !IsBitmapText(text) || firstCount < 0 ||
        secondCount < 0)
        return std::nullopt;
    // Added in 64 bits, because two large int counts could overflow.
    const int64_t total = int64_t(firstCount) + secondCount;
    int64_t n = 0;
    for (char c : text.substr(kBitmapTextPrefix.size())) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
        // Past the lists already: more digits only make it larger (and could overflow).
        if (n >= total)
            return std::nullopt;
    }
    if (n < firstCount)
        return BitmapRef{0, int(n)};
    return BitmapRef{1, int(n - firstCount)};
}

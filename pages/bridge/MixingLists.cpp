/*
 * Builds the choices for a mixing combo from fixed tables or, for layout bandwidths, by counting
 * up in steps. Format and size lists are returned directly from the switch; only the bandwidth
 * list falls through to the code below it.
 */
#include "pages/bridge/MixingLists.h"

#include <algorithm>
#include <iterator>

namespace {

const MixingEntry kFormats[] = {{MIXING_H261, "H.261"}, {MIXING_H263, "H.263"}, {MIXING_H264, "H.264"}};
// A list of n sizes takes the first n.
const MixingEntry kSizes[] = {{0, "QCIF"}, {1, "CIF"}, {2, "4CIF"}, {5, "XGA"}, {4, "SVGA"}, {3, "VGA"}};
// The list starts at 0, a choice that layout mode lacks, as its bandwidths begin at 64.
const int32_t kVoiceActivatedBandwidths[] = {0, 64, 96, 128, 192, 256, 320, 448, 704, 960, 1472, 1920, 3008, 4032};

bool IsH263OrH264(int32_t format)
{
    return format == MIXING_H263 || format == MIXING_H264;
}

// The count is a prefix of kSizes, so the order of that table matters: 2 gives QCIF and CIF, 3
// adds 4CIF, and 6 gives the whole table.
size_t SizeCount(MixingList list, int32_t format, bool layoutMode)
{
    if (list == MixingList::DataSize || !layoutMode)
        return IsH263OrH264(format) ? 6 : 2;
    if (list == MixingList::SizeOut && format == MIXING_H264)
        return 3;
    return 2;
}

} // namespace

std::vector<MixingEntry> MixingEntries(MixingList list, int32_t format, bool layoutMode)
{
    switch (list) {
    case MixingList::Format:
    case MixingList::DataFormat: return {std::begin(kFormats), std::end(kFormats)};
    case MixingList::SizeIn:
    case MixingList::SizeOut:
    case MixingList::DataSize:
        return {std::begin(kSizes), std::begin(kSizes) + ptrdiff_t(SizeCount(list, format, layoutMode))};
    case MixingList::Bandwidth: break;
    }
    std::vector<MixingEntry> entries;
    if (!layoutMode) {
        // H.261 stops at 1920.
        const size_t count = format == MIXING_H261 ? 11 : std::size(kVoiceActivatedBandwidths);
        for (size_t i = 0; i < count; ++i)
            entries.push_back({kVoiceActivatedBandwidths[i], std::to_string(kVoiceActivatedBandwidths[i])});
        return entries;
    }
    // 64, 96, then every multiple of 64 from 128: to 1984 for H.261, to 4032 otherwise.
    const int32_t last = format == MIXING_H261 ? 1984 : 4032;
    // 96 is no multiple of 64, so these two come before the stepped loop, which continues with
    // 128, 192, 256.
    for (int32_t v : {64, 96})
        entries.push_back({v, std::to_string(v)});
    for (int32_t v = 128; v <= last; v += 64)
        entries.push_back({v, std::to_string(v)});
    return entries;
}

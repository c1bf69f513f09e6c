// The value lists of a bridge service's mixing parameters: which video formats, sizes and
// bandwidths a combo offers, by the format chosen and the switching mode (voice-activated
// switching or a continuous-presence layout). Data, no controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class MixingList : uint8_t { Format, SizeIn, SizeOut, Bandwidth, DataFormat, DataSize };

struct MixingEntry {
    int32_t code;
    std::string text;
};

// Format codes of VideoFormatIn and VideoDataFormat.
enum : int32_t { MIXING_H261 = 0, MIXING_H263 = 1, MIXING_H264 = 2 };
// Size codes.
enum : int32_t { MIXING_QCIF = 0, MIXING_CIF = 1 };
// The bandwidth a list falls back to, and Defaults choose.
inline constexpr int32_t kMixingDefaultBandwidth = 320;

// The entries of a list, for the format chosen in the list's format combo (the Format
// combo for the sizes and the bandwidth, the second-channel Format for its Size) and the
// mode.
std::vector<MixingEntry> MixingEntries(MixingList list, int32_t format, bool layoutMode);

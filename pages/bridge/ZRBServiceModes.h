// What several bridge-service pages read of the selected services' ZRBridgeService rows
// before they enable their controls: the switching mode and the output size, merged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CKernelData;

// The LayoutSchema of voice-activated switching; any other text names a layout.
inline constexpr const char* kVoiceActivatedSchema = "1";

struct ZRBServiceModes {
    size_t records = 0;
    std::string layoutSchema; // merged, case-sensitive (" N/A  " unset, "N/A" mixed)
    // Anything but exactly voice-activated switching, a mixed selection included. A layout
    // whose progression starts with "1" is a layout too.
    bool layoutMode = true;
    int64_t videoSizeOut = -3; // merged
};

ZRBServiceModes MergeServiceModes(CKernelData* server, const std::vector<uint8_t*>& records);

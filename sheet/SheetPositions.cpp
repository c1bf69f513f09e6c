/*
 * Keeps sheet corners in one shared map, built on first use, and packs a corner into 32 bits.
 */
#include "sheet/SheetPositions.h"

std::map<std::string, SheetPosition>& SheetPositions()
{
    static std::map<std::string, SheetPosition> positions;
    return positions;
}

int32_t PackSheetPosition(SheetPosition p)
{
    const uint32_t packed = (static_cast<uint32_t>(p.y) << 16) | (static_cast<uint32_t>(p.x) & 0xFFFF);
    return static_cast<int32_t>(packed);
}

SheetPosition UnpackSheetPosition(int32_t packed)
{
    // The cast restores the sign of x: -5 is packed as 0xFFFB.
    return {static_cast<int16_t>(packed & 0xFFFF), packed >> 16};
}

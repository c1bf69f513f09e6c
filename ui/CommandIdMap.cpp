#include "ui/CommandIdMap.h"

namespace {

// Blocks of our ids and where they land; the toolkit blocks lie between wx's stock ids
// (up to 5999) and 0x7FFF.
struct Block {
    uint32_t first;
    uint32_t last;
    int32_t toolkitFirst;
};
constexpr Block kBlocks[] = {
    {0x8000, 0x8FFF, 0x2000}, // the console's commands (32768..36863)
    {0xA800, 0xA8FF, 0x3000}, // the workspace manager's commands
    {0xE000, 0xEFFF, 0x4000}, // the framework's commands, bars and indicators
};

} // namespace

int32_t ToToolkitId(uint32_t systemId)
{
    for (const Block& b : kBlocks)
        if (systemId >= b.first && systemId <= b.last)
            return b.toolkitFirst + static_cast<int32_t>(systemId - b.first);
    return -1;
}

uint32_t FromToolkitId(int32_t toolkitId)
{
    for (const Block& b : kBlocks) {
        const int32_t last = b.toolkitFirst + static_cast<int32_t>(b.last - b.first);
        if (toolkitId >= b.toolkitFirst && toolkitId <= last)
            return b.first + static_cast<uint32_t>(toolkitId - b.toolkitFirst);
    }
    return 0;
}

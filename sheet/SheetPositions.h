// Where each document's property sheet last stood, by document path, for the whole
// process: sheets store their corner here when a workspace is saved and move to it when
// one is loaded. In a workspace a corner is one integer, (y << 16) | (x & 0xFFFF), so
// a sheet on a monitor left of or above the primary one comes back where it was.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct SheetPosition {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const SheetPosition&) const = default;
};

// The process-wide map (the UI thread's).
std::map<std::string, SheetPosition>& SheetPositions();

int32_t PackSheetPosition(SheetPosition p);
SheetPosition UnpackSheetPosition(int32_t packed);

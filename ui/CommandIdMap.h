// The one place where the program's command and bar ids meet the toolkit's: wx refuses
// ids of 0x7FFF and above, and most of ours lie there (57600 "New", 59393 the status
// bar). Each block of our ids moves as a whole to a block of toolkit ids clear of wx's
// own stock ids, so a whole range (a recent-file list) stays a range; the wx side only
// applies this mapping, both ways.
#pragma once

#include <cstdint>

// The toolkit id of one of our ids; -1 for an id outside every block.
int32_t ToToolkitId(uint32_t systemId);
// Our id of a toolkit id; 0 for a toolkit id that is not one of ours.
uint32_t FromToolkitId(int32_t toolkitId);

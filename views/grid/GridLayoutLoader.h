// Fills a grid layout from a built-in layout resource (res/GridLayouts.h).
#pragma once

#include <cstdint>

class CGXGridParam;

// False, and the layout left empty, when there is no resource of that id.
bool LoadGridLayout(uint32_t resourceId, CGXGridParam& param);

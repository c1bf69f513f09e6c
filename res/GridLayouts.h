// The built-in grid layouts of the table views, as data: per layout id its columns (the
// column id a view knows the column by, the header, the width in pixels), the named
// styles it registers (with their colours) and its print header and footer, whose
// centre cell of the first line holds the placeholder a view replaces with its server.
// The grid views turn a layout into their layout object (views/grid/GridLayoutLoader).
#pragma once

#include <cstdint>
#include <vector>

struct GridLayoutColumn {
    int32_t columnId;
    const char* header;
    int32_t width;
};

struct GridLayoutStyle {
    const char* name;
    uint32_t interior;   // 0xRRGGBB
    uint32_t textColour; // 0xRRGGBB
};

struct GridLayoutResource {
    uint32_t id;
    const char* title;
    std::vector<GridLayoutColumn> columns;
    std::vector<GridLayoutStyle> styles;
};

// The text the print header and footer hold where a view puts its server's name and address.
inline constexpr const char* kGridPrintPlaceholder = "Name (IP)";

// Null for an unknown id.
const GridLayoutResource* FindGridLayoutResource(uint32_t id);

// Icons by resource id. There are no image files: each icon says how it is drawn (a
// check box in one of its states, a stock picture of the desktop), and the wx mirror
// draws it in the size asked for. A part of the program adds its icons to the table in
// Icons.cpp.
#pragma once

#include <cstdint>

// The check states of check lists.
enum : uint32_t {
    IDI_CHECKED = 904,
    IDI_UNCHECKED = 905,
    IDI_PARTCHECKED = 906, // a check mark on grey: some of the selected items have it
    IDI_PLAY_SOUND = 911,  // the options page's button that plays an item's sound
    // The category bar's pictures: this + the category (0 to 20).
    IDI_CATEGORY_FIRST = 25600,
};

enum class IconArt : uint8_t {
    CheckBox, // a check box; state 0 clear, 1 checked, 2 partly checked
    Stock,    // a stock picture named by stock (the desktop's icon theme)
};

struct IconResource {
    uint32_t id;
    IconArt art;
    int32_t state;
    const char* stock;
};

// nullptr for an unknown id (the mirror then draws an empty image).
const IconResource* FindIcon(uint32_t id);

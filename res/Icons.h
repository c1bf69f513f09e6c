// Icons by resource id: an id names its picture, and the wx mirror draws it in the size
// asked for. A picture is one of the program's own SVG files (res/icons, IconSources.h),
// possibly as a variant (one colour of the palette swapped for another) with badges
// drawn over it, a stock picture of the desktop's icon theme (the common actions), or a
// check box in one of its states. A toolbar button's picture has the id of its command.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

enum : uint32_t {
    IDR_MAINFRAME = 401, // the program's own picture: its windows' icon
    // The check states of check lists.
    IDI_CHECKED = 904,
    IDI_UNCHECKED = 905,
    IDI_PARTCHECKED = 906, // a check mark on grey: some of the selected items have it
    IDI_PLAY_SOUND = 911,  // the options page's button that plays an item's sound
    // The category bar's pictures: this + the category (0 to 20).
    IDI_CATEGORY_FIRST = 25600,
    // The node image list: this + an image index (GetNodeImageIndex; the last one is the
    // not-logged-in mark).
    IDI_NODE_IMAGE_FIRST = 25700,
    // The node-status sheets' status images: this + an NsvStatusImage.
    IDI_NSV_STATUS_FIRST = 25800,
    // The event log's severities: this + the severity's bit number (0 Information,
    // 1 Warning, 2 Severe, 3 Alarm).
    IDI_SEVERITY_FIRST = 25850,
    IDI_OUTDATED = 25860, // the main view's mark of an item whose state is old
    // Kinds whose node image they share with unlike things (the System Items folder).
    IDI_AUTHENTICATION_PROXY = 25861,
    IDI_ALG_PROXY = 25862,
    IDI_BANDWIDTH_GROUP = 25863,
    // The pictures of the small buttons that add and remove an entry beside a list.
    IDI_NEW_ITEM = 25864,
    IDI_DELETE_ITEM = 25865,
};

enum class IconArt : uint8_t {
    CheckBox, // a check box; state 0 clear, 1 checked, 2 partly checked
    Stock,    // a stock picture named by name (the desktop's icon theme)
    Svg,      // the picture named by name, with its variant and badges
};

struct IconResource {
    uint32_t id;
    IconArt art;
    int32_t state;
    const char* name;
    // Svg: pictures drawn over it in this order (badges sit in a corner of the picture).
    std::array<const char*, 3> badges{};
    // Svg: a colour of the picture ("#rrggbb") drawn as another; null for none.
    const char* colour = nullptr;
    const char* asColour = nullptr;
};

// nullptr for an unknown id (the mirror then draws an empty image).
const IconResource* FindIcon(uint32_t id);
// Every icon.
std::span<const IconResource> IconTable();
// The SVG document of an Svg icon: its picture with the colour swapped and the badges
// over it. Empty for other art, or when a picture it names is missing.
std::string IconSvg(const IconResource& icon);

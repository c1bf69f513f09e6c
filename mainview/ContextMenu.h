// The popup menu of a selection, as data: the menu of each node kind, several kinds
// keeping only the commands all their menus share, and three submenus made at run time:
// the property pages of the selection by category, those of the members of selected
// administrative groups, and the bandwidth groups a node can be pinned into. The views
// show it; its commands are theirs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAdminDoc;
class CPropertyPageSet;
class SelectionInfo;

struct ContextMenuItem {
    enum class Kind : uint8_t { Command, Separator, Popup };
    Kind kind = Kind::Command;
    uint32_t id = 0; // a command's id
    std::string text;
    bool grayed = false;
    std::vector<ContextMenuItem> items; // a popup's entries
};
using ContextMenu = std::vector<ContextMenuItem>;

namespace contextmenu {

// Menus and the first ids of the submenus made at run time.
enum : uint32_t {
    IDR_MIXED_SELECTION = 508,
    IDR_NO_ACTIONS = 509,
    IDR_PROPERTY_MENU = 1552,
    IDR_MEMBER_PROPERTY_MENU = 1553,
    IDR_BWGROUP_MENU = 1554,
    ID_MIXED_SELECTION = 33010,
    ID_NO_ACTIONS = 33011,
    ID_PIN_INTO_BW_GROUP = 32812,
    ID_MEMBER_PROPERTIES = 34003,
    ID_FIRST_MEMBER_PAGE = 34100,
    ID_FIRST_PAGE = 34400,
    ID_FIRST_BW_GROUP = 34700,
};
// Each submenu of pages holds at most this many categories of this many pages, so that
// its ids stay below the next range: members below the pages, pages below the groups.
inline constexpr size_t kMaxCategories = 15;
inline constexpr size_t kMaxPagesPerCategory = 20;

// The menu resource of a whole 64-bit kind (the folder bit included); 509 for others.
uint32_t MenuIdForKind(uint64_t kind);

// The first popup of a menu resource; empty when there is none.
ContextMenu MenuOfResource(uint32_t menuId);

// The menu of the selection.
void BuildContextMenu(CAdminDoc& doc, const SelectionInfo& selection, ContextMenu& menu);

// The menu of members shown below their groups: they leave the group, not the system, so
// "Remove Group Node" takes the place of Delete, at the top.
void OfferMemberRemoval(ContextMenu& menu);

// The page titles of one category of a page set, with the category's name.
struct CategoryTitles {
    std::string name;
    std::vector<std::string> titles;
};
std::vector<CategoryTitles> CategoryTitlesOf(const CPropertyPageSet& pages);
// Puts the submenu of the categories right after the anchor command (with a separator
// before it when asked); nothing when the anchor is missing or there is no category.
void AddCategorySubmenu(ContextMenu& menu, const std::vector<CategoryTitles>& categories, uint32_t anchor,
                        uint32_t menuId, bool separator);
// "&1. title" for the first nine, "1&0. title" for the tenth, the bare title after that.
std::string PageItemText(size_t index, const std::string& title);

// A node command's state in the menu, from the command registry: true when enabled. The
// views answer for the other commands of their menus.
bool IsCommandEnabled(CAdminDoc& doc, const SelectionInfo& selection, uint32_t id);

} // namespace contextmenu

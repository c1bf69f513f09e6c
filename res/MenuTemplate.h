// Menus as data, as a menu resource holds them: popups of entries in order, each entry a
// command with its text ("&" marks the mnemonic, a tab the accelerator), a separator, a
// submenu, or the place where a recent-file list goes. The wx frame builds its menu bars
// from them; entries take their prompts from the string table by command id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MenuItemTemplate {
    enum class Kind : uint8_t { Command, Separator, Popup, RecentList };
    Kind kind = Kind::Command;
    uint32_t id = 0;   // the command, or the first id of a recent list
    std::string text;  // empty for a separator and a recent list
    std::vector<MenuItemTemplate> items; // a popup's entries

    static MenuItemTemplate Command(uint32_t id, std::string text) { return {Kind::Command, id, std::move(text), {}}; }
    static MenuItemTemplate Separator() { return {Kind::Separator, 0, {}, {}}; }
    static MenuItemTemplate Popup(std::string text, std::vector<MenuItemTemplate> items)
    {
        return {Kind::Popup, 0, std::move(text), std::move(items)};
    }
    static MenuItemTemplate RecentList(uint32_t firstId) { return {Kind::RecentList, firstId, {}, {}}; }
};

struct MenuTemplate {
    uint32_t id = 0;
    std::vector<MenuItemTemplate> popups; // the menu bar, left to right
    // A view's menu that adds popups of its own to another menu: the base's popups with
    // these before the base's "&Window" popup (0: none; FindMenuTemplate gives the whole).
    uint32_t base = 0;
};

// nullptr for an unknown id.
const MenuTemplate* FindMenuTemplate(uint32_t id);
// Every command id of a menu, submenus included, in menu order (recent lists by their
// first id).
std::vector<uint32_t> MenuCommandIds(const MenuTemplate& menu);

// The menus of the program, found by id. One file of menus per part of the program
// under res/menus/; a new part adds its file and one line below.
#include "res/CommandIds.h"
#include "res/MenuTemplate.h"

#include <algorithm>

namespace {

MenuItemTemplate C(uint32_t id, const char* text)
{
    return MenuItemTemplate::Command(id, text);
}
MenuItemTemplate S()
{
    return MenuItemTemplate::Separator();
}
MenuItemTemplate P(const char* text, std::vector<MenuItemTemplate> items)
{
    return MenuItemTemplate::Popup(text, std::move(items));
}
MenuItemTemplate R(uint32_t firstId)
{
    return MenuItemTemplate::RecentList(firstId);
}

// Popups that the frame's menu and the main view's menu share.
MenuItemTemplate WorkspacesPopup()
{
    return P("&Workspaces", {
        C(ID_WORKSPACE_OPEN, "&Open Workspace..."),
        C(ID_WORKSPACE_SAVE, "&Save Workspace Now"),
        C(ID_WORKSPACE_SAVE_AS, "Save Workspace &As..."),
        C(ID_WORKSPACE_CLOSE, "&Close Workspace"),
        P("&Recent Workspaces", {R(ID_WORKSPACE_MRU_FIRST)}),
    });
}
MenuItemTemplate WorkbookPopup()
{
    return P("&Workbook", {
        C(ID_WORKBOOK_MODE, "&Workbook Mode"),
        C(ID_WORKBOOK_SHOW_ICONS, "Show &Icons"),
    });
}
MenuItemTemplate HelpPopup()
{
    return P("&Help", {
        C(ID_HELP_FINDER, "&Contents"),
        C(ID_HELP_INDEX, "&Index..."),
        C(ID_APP_WEB, "Quorvel-TARN on the &Web..."),
        C(ID_TIP_OF_THE_DAY, "Ti&p of the Day..."),
        S(),
        C(ID_APP_ABOUT, "&About Administrator..."),
    });
}

const std::vector<MenuTemplate>& AllMenus()
{
    // The lambda runs once, on the first call, and later calls return the same vector. Nothing
    // adds to it afterwards, so pointers into it stay good for the rest of the program's run.
    static const std::vector<MenuTemplate> all = [] {
        std::vector<MenuTemplate> v = {
#include "res/menus/MainFrame.inc"
#include "res/menus/MainView.inc"
#include "res/menus/Popups.inc"
#include "res/menus/ViewWindows.inc"
        };
        // Sorting has to come before the merging: the search by id in FindMenuTemplate needs the
        // order, and the loop below holds iterators into v that a later sort would leave on other
        // menus.
        std::sort(v.begin(), v.end(), [](const MenuTemplate& a, const MenuTemplate& b) { return a.id < b.id; });
        for (MenuTemplate& menu : v) {
            const auto base = std::find_if(v.begin(), v.end(), [&](const MenuTemplate& m) { return m.id == menu.base; });
            // A menu stays as written, its base still set, when its base id is unknown or when
            // that base still has a base of its own at this point. The second test also stops a
            // menu that names itself.
            if (menu.base == 0 || base == v.end() || base->base != 0)
                continue;
            // Works on a copy, so the base menu keeps its own popups and can serve several menus.
            std::vector<MenuItemTemplate> popups = base->popups;
            // The match is on the whole text, ampersand included. Without such a popup the search
            // gives the end, and the added popups go last. With it, a base of File, &Window, Help
            // and an added Grid become File, Grid, &Window, Help.
            const auto window = std::find_if(popups.begin(), popups.end(),
                                             [](const MenuItemTemplate& p) { return p.text == "&Window"; });
            popups.insert(window, menu.popups.begin(), menu.popups.end());
            menu.popups = std::move(popups);
            // Zero marks the menu as whole, so one with a higher id may in turn build on it.
            menu.base = 0;
        }
        return v;
    }();
    return all;
}

void Collect(const std::vector<MenuItemTemplate>& items, std::vector<uint32_t>& ids)
{
    for (const MenuItemTemplate& item : items) {
        // A popup gives the ids of its entries in its own place, not an id of itself, which
        // Popup() sets to 0.
        if (item.kind == MenuItemTemplate::Kind::Popup)
            Collect(item.items, ids);
        else if (item.kind != MenuItemTemplate::Kind::Separator)
            ids.push_back(item.id);
    }
}

} // namespace

const MenuTemplate* FindMenuTemplate(uint32_t id)
{
    const auto& v = AllMenus();
    auto it = std::lower_bound(v.begin(), v.end(), id, [](const MenuTemplate& m, uint32_t key) { return m.id < key; });
    // The lower bound is the first menu whose id is not less than the key, so it may be a
    // different menu and the id must be compared.
    return it != v.end() && it->id == id ? &*it : nullptr;
}

std::vector<uint32_t> MenuCommandIds(const MenuTemplate& menu)
{
    std::vector<uint32_t> ids;
    Collect(menu.popups, ids);
    return ids;
}

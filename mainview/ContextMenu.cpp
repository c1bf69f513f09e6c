/*
 * Builds the popup menu of a selection out of menu templates. BuildContextMenu starts from the
 * first item's menu, drops the hidden commands, keeps only the entries that the menus of the other
 * items have too, and tidies the separators. Only then does it insert the submenus made at run
 * time, each placed relative to a command that must have survived the merge. Their command ids are
 * a first id plus a position, so the numbering here must agree with the code that carries the
 * commands out.
 */
#include "mainview/ContextMenu.h"

#include "document/AdminDoc.h"
#include "document/CommandRegistry.h"
#include "document/SharedCommands.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/CommandIds.h"
#include "res/MenuTemplate.h"
#include "res/StringTable.h"
#include "sheet/DocumentSheets.h"
#include "sheet/PageRegistry.h"
#include "sheet/PropertyPageSet.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace contextmenu {

namespace {

using Item = ContextMenuItem;
using Kind = ContextMenuItem::Kind;

// The lowest admin level at which AddBandwidthGroups offers the pinning submenu.
constexpr uint8_t kChangeLevel = 3;
// Entries never offered on a popup: these devices are not made by hand.
constexpr uint32_t kHiddenCommands[] = {33051, 33066};

struct KindMenu {
    uint64_t kind;
    uint32_t menu;
};
constexpr KindMenu kKindMenus[] = {
#include "mainview/ContextMenuKinds.inc"
};

// A command entry's text: its own, else its tooltip, else its number.
std::string TextOf(const MenuItemTemplate& entry)
{
    if (!entry.text.empty())
        return entry.text;
    std::string prompt = LoadResString(entry.id);
    // The tooltip is the part after the line feed: "Opens the node\nOpen" gives "Open".
    if (const size_t at = prompt.find('\n'); at != std::string::npos)
        return prompt.substr(at + 1);
    return std::to_string(entry.id);
}

// Copies a template into menu items, calling itself for nested popups. Any kind other than
// separator and popup becomes a command.
ContextMenu FromTemplate(const std::vector<MenuItemTemplate>& entries)
{
    ContextMenu menu;
    for (const MenuItemTemplate& entry : entries) {
        Item item;
        switch (entry.kind) {
        case MenuItemTemplate::Kind::Separator: item.kind = Kind::Separator; break;
        case MenuItemTemplate::Kind::Popup:
            item.kind = Kind::Popup;
            item.text = entry.text;
            item.items = FromTemplate(entry.items);
            break;
        default:
            item.id = entry.id;
            item.text = TextOf(entry);
            // The placeholders of a mixed selection and of a kind without actions.
            item.grayed = entry.id == ID_MIXED_SELECTION || entry.id == ID_NO_ACTIONS;
            break;
        }
        menu.push_back(std::move(item));
    }
    return menu;
}

// The first popup of a menu resource; empty when there is none.
ContextMenu FirstPopup(uint32_t menuId)
{
    const MenuTemplate* menu = FindMenuTemplate(menuId);
    if (!menu || menu->popups.empty())
        return {};
    return FromTemplate(menu->popups[0].items);
}

// Points into the template itself, without a copy. The submenus made at run time take their title
// from this entry, and the page submenus their first command id too.
const MenuItemTemplate* FirstEntry(uint32_t menuId)
{
    const MenuTemplate* menu = FindMenuTemplate(menuId);
    return menu && !menu->popups.empty() && !menu->popups[0].items.empty() ? &menu->popups[0].items[0] : nullptr;
}

// How an entry counts when two menus are compared: a command by its id, a separator as
// 0 and a submenu as -1, as a menu's entries are numbered.
int64_t IdOf(const Item& item)
{
    switch (item.kind) {
    case Kind::Separator: return 0;
    case Kind::Popup: return -1;
    default: return item.id;
    }
}

// Drops leading, trailing and repeated separators of this level only: separator, A, separator,
// separator, B, separator becomes A, separator, B.
void RemoveSuperfluousSeparators(ContextMenu& menu)
{
    ContextMenu kept;
    for (Item& item : menu) {
        if (item.kind == Kind::Separator && (kept.empty() || kept.back().kind == Kind::Separator))
            continue;
        kept.push_back(std::move(item));
    }
    if (!kept.empty() && kept.back().kind == Kind::Separator)
        kept.pop_back();
    menu = std::move(kept);
}

// The top level may be left with stray separators, which BuildContextMenu removes after the merge.
// That later pass does not enter submenus, so these are tidied here at once.
void RemoveHiddenItems(ContextMenu& menu, bool keepSubmenus)
{
    ContextMenu kept;
    for (Item& item : menu) {
        if (item.kind == Kind::Command &&
            std::find(std::begin(kHiddenCommands), std::end(kHiddenCommands), item.id) != std::end(kHiddenCommands))
            continue;
        if (item.kind == Kind::Popup) {
            if (!keepSubmenus)
                continue;
            RemoveHiddenItems(item.items, true);
            RemoveSuperfluousSeparators(item.items);
        }
        kept.push_back(std::move(item));
    }
    menu = std::move(kept);
}

// Keeps the entries whose ids the other menu has too.
void KeepShared(ContextMenu& menu, const ContextMenu& other)
{
    std::set<int64_t> ids;
    for (const Item& item : other)
        ids.insert(IdOf(item));
    // Order, texts and submenu contents stay those of the first menu. All submenus count as -1, so
    // one is kept as soon as the other menu has any submenu.
    std::erase_if(menu, [&](const Item& item) { return !ids.count(IdOf(item)); });
}

// Searches the top level only and returns the position there, or -1. The position is valid until
// the menu is next changed.
int FindCommand(const ContextMenu& menu, uint32_t id)
{
    for (size_t i = 0; i < menu.size(); ++i)
        if (menu[i].kind == Kind::Command && menu[i].id == id)
            return int(i);
    return -1;
}

// Replaces the pin command by a submenu of the bandwidth groups on the first item's server. The
// selection must not be empty.
void AddBandwidthGroups(ContextMenu& menu, const SelectionInfo& selection)
{
    const int at = FindCommand(menu, ID_PIN_INTO_BW_GROUP);
    if (at < 0)
        return;
    // The plain command goes before the checks below, so it is also gone when no submenu can take
    // its place.
    menu.erase(menu.begin() + at);
    CKernelData* server = selection.GetItem(0).server;
    const CBaseData* nodes = server ? server->GetTable(tables::NodeBase::kId) : nullptr;
    // Pinning writes the nodes' records: a login without change rights is not offered it.
    if (!nodes || server->GetAdminLevel() < kChangeLevel)
        return;
    const RecordField type(nodes, tables::NodeBase::NodeTypeMask);
    const RecordField description(nodes, tables::NodeBase::Description);
    std::vector<uint32_t> groups;
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
        if (uint64_t(type.Get(nodes->GetRow(r))) == NODE_TYPE_BANDWIDTH_GROUP)
            groups.push_back(r);
    if (groups.empty())
        return;
    Item popup;
    popup.kind = Kind::Popup;
    const MenuItemTemplate* title = FirstEntry(IDR_BWGROUP_MENU);
    popup.text = title ? title->text : std::string();
    // The default group takes the first id itself, so the listed groups start one above it.
    popup.items.push_back({Kind::Command, ID_FIRST_BW_GROUP, LoadResString(IDS_RETURN_TO_DEFAULT_GROUP), false, {}});
    popup.items.push_back({Kind::Separator, 0, {}, false, {}});
    // Numbered by bandwidth group, not by table row, so that every group of a large server stays
    // within the command range and the command finds its group again (BandwidthGroupId).
    for (uint32_t i = 0; i < groups.size(); ++i) {
        const std::string name = description.Get(nodes->GetRow(groups[i]));
        // A skipped group still uses up its number: for groups A, Template and B, A gets 34701 and
        // B gets 34703. Renumbering the visible ones would make the command pick the wrong group.
        if (name != "Template")
            popup.items.push_back({Kind::Command, ID_FIRST_BW_GROUP + i + 1, name, false, {}});
    }
    // The popup goes behind the two entries that followed the pin command, or at the end when
    // fewer follow. With the command at 0 before X, Y and Z, the result is X, Y, popup, Z.
    menu.insert(menu.begin() + std::min<ptrdiff_t>(at + 2, ptrdiff_t(menu.size())), std::move(popup));
}

} // namespace

// Compares the whole value, so a kind with an additional bit set needs its own entry and does not
// fall back to the menu of the plain kind.
uint32_t MenuIdForKind(uint64_t kind)
{
    for (const KindMenu& entry : kKindMenus)
        if (entry.kind == kind)
            return entry.menu;
    return IDR_NO_ACTIONS;
}

std::string PageItemText(size_t index, const std::string& title)
{
    if (index < 9) {
        // Built piece by piece: `"&" + std::string&&` draws a false -Wrestrict from GCC 12 at -O3.
        std::string text = "&";
        text += std::to_string(index + 1);
        text += ". ";
        text += title;
        return text;
    }
    // The ampersand marks the access key, so the tenth page is reached with 0; later pages have no
    // digit left.
    if (index == 9)
        return "1&0. " + title;
    return title;
}

std::vector<CategoryTitles> CategoryTitlesOf(const CPropertyPageSet& pages)
{
    std::vector<CategoryTitles> out;
    for (size_t k = 0; k < pages.GetCount(); ++k) {
        CategoryTitles entry;
        entry.name = LoadResString(GetCategoryNameId(pages.GetAt(k).category));
        CDocumentSheets::GetPageTitles(pages.GetAt(k).pages, entry.titles);
        out.push_back(std::move(entry));
    }
    return out;
}

// Ids are numbered from the first entry of the menu resource, which also gives the submenu its
// title.
void AddCategorySubmenu(ContextMenu& menu, const std::vector<CategoryTitles>& categories, uint32_t anchor,
                        uint32_t menuId, bool separator)
{
    int at = FindCommand(menu, anchor);
    const MenuItemTemplate* first = FirstEntry(menuId);
    if (at < 0 || categories.empty() || !first)
        return;
    if (separator) {
        menu.insert(menu.begin() + at, Item{Kind::Separator, 0, {}, false, {}});
        // The anchor has moved one place down. With the anchor at 4, the separator is now at 4,
        // the anchor at 5, and the submenu goes to 6.
        ++at;
    }
    auto pageItems = [](const std::vector<std::string>& titles, uint32_t firstId, size_t most) {
        ContextMenu items;
        for (size_t i = 0; i < titles.size() && i < most; ++i)
            items.push_back({Kind::Command, uint32_t(firstId + i), PageItemText(i, titles[i]), false, {}});
        return items;
    };
    Item popup;
    popup.kind = Kind::Popup;
    popup.text = first->text;
    // Beyond the caps the ids would run into the next range, whose commands change the
    // database: the pages past them are reached through the sheet instead.
    if (categories.size() == 1) {
        // A single category is listed without a nested level and may use the whole range of 15 *
        // 20 = 300 ids.
        popup.items = pageItems(categories[0].titles, first->id, kMaxCategories * kMaxPagesPerCategory);
    } else {
        // Each category owns a block of 20 ids however many pages it has, so the third page of the
        // second category is first->id + 22. The command can thus work out category and page from
        // the id.
        for (size_t k = 0; k < categories.size() && k < kMaxCategories; ++k)
            popup.items.push_back({Kind::Popup, 0, categories[k].name, false,
                                   pageItems(categories[k].titles, uint32_t(first->id + kMaxPagesPerCategory * k),
                                             kMaxPagesPerCategory)});
    }
    menu.insert(menu.begin() + at + 1, std::move(popup));
}

void BuildContextMenu(CAdminDoc& doc, const SelectionInfo& selection, ContextMenu& menu)
{
    menu.clear();
    for (size_t i = 0; i < selection.GetCount(); ++i) {
        const uint32_t id = MenuIdForKind(selection.GetItem(i).kind);
        if (i == 0) {
            menu = FirstPopup(id);
            RemoveHiddenItems(menu, IsUniformSelection(&selection));
        } else {
            // The merge only removes entries, so a hidden command dropped from the first menu
            // cannot come back from a later one.
            KeepShared(menu, FirstPopup(id));
        }
    }
    RemoveSuperfluousSeparators(menu);
    // Nothing in common, or nothing selected, leaves a single grayed entry instead of an empty
    // popup.
    if (menu.empty()) {
        if (const MenuItemTemplate* mixed = FirstEntry(IDR_MIXED_SELECTION))
            menu.push_back({Kind::Command, mixed->id, mixed->text, true, {}});
    }
    if (selection.IsEmpty())
        return;
    // The page set and the member check take a non-const pointer, so they get a copy and the
    // caller's selection stays const.
    SelectionInfo pagesOf = selection;
    AddCategorySubmenu(menu, CategoryTitlesOf(CPropertyPageSet(&pagesOf)), ID_DISPLAY_PROPERTIES,
                       IDR_PROPERTY_MENU, false);
    // Runs after the property submenu is in place, because the popup's position counts the entries
    // behind the pin command.
    AddBandwidthGroups(menu, selection);
    if (CDocumentSheets(doc).CanShowMemberProperties(&pagesOf)) {
        SelectionInfo members;
        AddGroupMembers(selection, members);
        if (!members.IsEmpty())
            AddCategorySubmenu(menu, CategoryTitlesOf(CPropertyPageSet(&members)), ID_MEMBER_PROPERTIES,
                               IDR_MEMBER_PROPERTY_MENU, true);
    }
}

void OfferMemberRemoval(ContextMenu& menu)
{
    // Only top-level entries are looked at; a delete command inside a submenu would stay.
    menu.erase(std::remove_if(menu.begin(), menu.end(),
                              [](const Item& item) { return item.kind == Kind::Command && item.id == ID_DELETE_NODES; }),
               menu.end());
    menu.insert(menu.begin(), Item{Kind::Command, ID_REMOVE_GROUP_NODE, LoadResString(IDS_REMOVE_GROUP_NODE), false, {}});
    // If the delete command stood alone between two separators, these now touch and one has to go.
    RemoveSuperfluousSeparators(menu);
}

bool IsCommandEnabled(CAdminDoc& doc, const SelectionInfo& selection, uint32_t id)
{
    // A command nobody answers for is not offered: choosing it would do nothing.
    const CommandRow* row = GetCommandRegistry().Find(id, CommandReach::Node);
    return row && row->Allows({doc, selection}, id);
}

ContextMenu MenuOfResource(uint32_t menuId)
{
    return FirstPopup(menuId);
}

} // namespace contextmenu

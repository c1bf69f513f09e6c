#include "pages/node/NodeCheckList.h"

#include "res/MenuTemplate.h"
#include "ui/PopupMenu.h"

#include <algorithm>

namespace {

constexpr uint32_t kMenu = 516;
constexpr uint32_t ID_VIEW_ICONS = 33025, ID_ARRANGE_BY_STATE = 33028, ID_ARRANGE_BY_NUMBER = 33030;

// The menu's first popup without its views.
const MenuItemTemplate* ArrangeMenu()
{
    static const MenuItemTemplate popup = [] {
        MenuItemTemplate copy;
        if (const MenuTemplate* menu = FindMenuTemplate(kMenu); menu && !menu->popups.empty()) {
            copy = menu->popups[0];
            std::erase_if(copy.items, [](const MenuItemTemplate& item) {
                return item.kind == MenuItemTemplate::Kind::Popup && PopupHoldsCommand(item, ID_VIEW_ICONS);
            });
        }
        return copy;
    }();
    return popup.items.empty() ? nullptr : &popup;
}

int StateRank(int32_t state)
{
    return state == IDI_CHECKED ? 0 : state == IDI_PARTCHECKED ? 1 : 2;
}

} // namespace

int CompareNodeItems(uint64_t data1, uint64_t data2, uint64_t arrange)
{
    const auto* a = dynamic_cast<const NodeItemData*>(reinterpret_cast<const CLBItemData*>(data1));
    const auto* b = dynamic_cast<const NodeItemData*>(reinterpret_cast<const CLBItemData*>(data2));
    if (!a || !b)
        return 0;
    if (arrange == ARRANGE_BY_STATE && StateRank(a->state) != StateRank(b->state))
        return StateRank(a->state) - StateRank(b->state);
    if (arrange != ARRANGE_BY_NUMBER)
        if (const int byName = a->name.compare(b->name); byName != 0)
            return byName;
    return a->number.compare(b->number);
}

int32_t ChooseNodeListArrange(CCheckListCtrl& list, int32_t current)
{
    const MenuItemTemplate* popup = ArrangeMenu();
    if (!popup)
        return -1;
    const uint32_t chosen =
        TrackPopupMenu(kMenu, *popup, &list, PopupPoint::AtMouse(), {uint32_t(ID_ARRANGE_BY_STATE + current)});
    if (chosen < ID_ARRANGE_BY_STATE || chosen > ID_ARRANGE_BY_NUMBER)
        return -1;
    return int32_t(chosen - ID_ARRANGE_BY_STATE);
}

int32_t FindNodeItem(const CCheckListCtrl& list, const std::string& number)
{
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
        if (auto* item = dynamic_cast<const NodeItemData*>(list.GetItemRecord(i)); item && item->number == number)
            return i;
    return -1;
}

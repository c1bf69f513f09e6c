/*
 * Shows a popup through the dialog host and returns the chosen command; the overload taking only a
 * menu id looks up the resource's first popup and passes it to the other.
 */
#include "ui/PopupMenu.h"

#include "res/MenuTemplate.h"
#include "ui/DialogHost.h"

bool PopupHoldsCommand(const MenuItemTemplate& popup, uint32_t id)
{
    // Searches submenus depth first. Only command entries match, so a submenu's own id is not an
    // answer.
    for (const MenuItemTemplate& item : popup.items)
        if ((item.kind == MenuItemTemplate::Kind::Command && item.id == id) ||
            (item.kind == MenuItemTemplate::Kind::Popup && PopupHoldsCommand(item, id)))
            return true;
    return false;
}

uint32_t TrackPopupMenu(uint32_t menuId, CWnd* control, PopupPoint point, std::vector<uint32_t> checked)
{
    const MenuTemplate* menu = FindMenuTemplate(menuId);
    if (!menu || menu->popups.empty())
        return 0;
    return TrackPopupMenu(menuId, menu->popups[0], control, point, std::move(checked));
}

uint32_t TrackPopupMenu(uint32_t menuId, const MenuItemTemplate& popup, CWnd* control, PopupPoint point,
                        std::vector<uint32_t> checked)
{
    DialogHost* host = GetDialogHost();
    if (!control || !host)
        return 0;
    // The request points at the caller's popup rather than copying it, so the popup must outlive
    // the host call.
    PopupMenuRequest request{menuId, &popup, control, point, std::move(checked)};
    const uint32_t chosen = host->TrackPopupMenu(request);
    // Only a command of the menu shown is an answer.
    return chosen && PopupHoldsCommand(*request.popup, chosen) ? chosen : 0;
}

// Pop-up menus of pages, grids and dialogs: the first popup of a menu resource
// (res/menus/) shown over a control and answered by the dialog host, a wx menu in the
// program and the script in tests. The caller acts on the command chosen.
//
//   if (TrackPopupMenu(1270, grid, PopupPoint::AtMouse()) == ID_DELETE_RULE) ...
#pragma once

#include <cstdint>
#include <vector>

class CWnd;
struct MenuItemTemplate;

// Where the menu opens.
struct PopupPoint {
    enum class Where : uint8_t { Mouse, BelowControl, At };
    Where where = Where::Mouse;
    int32_t x = 0, y = 0; // At: pixels from the control's top-left corner

    static PopupPoint AtMouse() { return {}; }
    // At the control's bottom-left corner, as a button's drop-down.
    static PopupPoint BelowControl() { return {Where::BelowControl, 0, 0}; }
    static PopupPoint At(int32_t x, int32_t y) { return {Where::At, x, y}; }
};

struct PopupMenuRequest {
    uint32_t menuId = 0;
    const MenuItemTemplate* popup = nullptr; // the resource's first popup: its entries
    CWnd* control = nullptr;                 // the menu opens over it
    PopupPoint point;
    std::vector<uint32_t> checked;           // entries shown with a radio mark
};

// The command chosen: 0 when the menu was dismissed, and when there is no such menu, no
// control or no host to show it.
uint32_t TrackPopupMenu(uint32_t menuId, CWnd* control, PopupPoint point, std::vector<uint32_t> checked = {});
// The same with entries of the caller's (a resource's popup with some entries left out);
// the popup lives until the call returns.
uint32_t TrackPopupMenu(uint32_t menuId, const MenuItemTemplate& popup, CWnd* control, PopupPoint point,
                        std::vector<uint32_t> checked = {});

// Whether the entries (submenus included) hold that command.
bool PopupHoldsCommand(const MenuItemTemplate& popup, uint32_t id);

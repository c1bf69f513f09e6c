// The numeric vocabulary of the dialog layer: command ids, notification codes, style
// bits and show commands. The values are the ones the original window system used, so
// ids and codes written in the page code keep their meaning.
#pragma once

#include "res/CommandIds.h" // the framework's commands, ID_HELP among them

#include <cstdint>

using BOOL = int32_t;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Command ids of the standard buttons.
enum : int32_t {
    IDC_STATIC = -1,
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
    IDHELP = 9,
    IDYESTOALL = 10,
    IDNOTOALL = 11,
    IDC_COMBO_EDIT = 1001, // child id of a drop-down combo's edit part
};

// Notifications (WM_COMMAND codes for the classic controls, WM_NOTIFY codes for the rest).
enum : int32_t {
    BN_CLICKED = 0,
    BN_DOUBLECLICKED = 5,
    EN_SETFOCUS = 0x100,
    EN_KILLFOCUS = 0x200,
    EN_CHANGE = 0x300,
    EN_UPDATE = 0x400,
    EN_MAXTEXT = 0x501,
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_SETFOCUS = 3,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
    CBN_EDITUPDATE = 6,
    CBN_DROPDOWN = 7,
    CBN_CLOSEUP = 8,
    CBN_SELENDOK = 9,
    CBN_SELENDCANCEL = 10,
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    STN_CLICKED = 0,
    STN_DBLCLK = 1,
    CLBN_CHKCHANGE = 40,
    NM_CLICK = -2,
    NM_DBLCLK = -3,
    NM_RCLICK = -5,
    NM_SETFOCUS = -7, // a date-time picker took or lost the focus
    NM_KILLFOCUS = -8,
    LVN_ITEMCHANGING = -100, // a handler may refuse it (NotifyInfo::result)
    LVN_ITEMCHANGED = -101,
    LVN_DELETEITEM = -103,
    LVN_COLUMNCLICK = -108,
    LVN_KEYDOWN = -155,
    TVN_SELCHANGING = -401,
    TVN_SELCHANGED = -402,
    TVN_ITEMEXPANDING = -405, // a handler may refuse it (NotifyInfo::result)
    TVN_ITEMEXPANDED = -406,
    TVN_KEYDOWN = -412,
    TCN_SELCHANGE = -551,
    TCN_SELCHANGING = -552, // a handler may refuse it (NotifyInfo::result)
    UDN_DELTAPOS = -722,
    DTN_DATETIMECHANGE = -759,
    // Sliders report through WM_HSCROLL in the original; routed here as this code.
    NM_SLIDER_CHANGED = -1500,
    // The user toggled a tree item's check box (a click on it, or space on the selected
    // item); raised after the check changed, with the item in the state's notifyNode.
    NM_TREE_CHECK_CHANGED = -1501,
    // Grid notifications, with the cell in NotifyInfo (item = row, subItem = column).
    NM_GRID_CELL_MODIFIED = -1510, // the user stored a new value in the cell
    NM_GRID_END_EDITING = -1511,   // the in-place edit of the cell closed
    NM_GRID_CURRENT_CELL = -1512,  // the current cell moved
    NM_GRID_RCLICK = -1513,        // right click on a cell
    NM_GRID_CELL_CLICKED = -1514,  // a click on a link cell
};

// List control item states, next-item flags, hit-test flags and image list slots.
enum : uint32_t {
    LVIS_FOCUSED = 0x1,
    LVIS_SELECTED = 0x2,
    LVIS_STATEIMAGEMASK = 0xF000,
    LVNI_ALL = 0,
    LVNI_FOCUSED = 1,
    LVNI_SELECTED = 2,
    LVHT_NOWHERE = 0x1,
    LVHT_ONITEMICON = 0x2,
    LVHT_ONITEMLABEL = 0x4,
    LVHT_ONITEMSTATEICON = 0x8,
    LVHT_ONITEM = 0xE,
};
enum : int32_t { LVSIL_NORMAL = 0, LVSIL_SMALL = 1, LVSIL_STATE = 2, TVSIL_NORMAL = 0, TVSIL_STATE = 2 };
// How a list control shows its rows: large icons, a report with columns, small icons
// in rows, or small icons in columns.
enum : int32_t { LV_VIEW_ICON = 0, LV_VIEW_DETAILS = 1, LV_VIEW_SMALLICON = 2, LV_VIEW_LIST = 3 };
constexpr uint32_t INDEXTOSTATEIMAGEMASK(uint32_t index)
{
    return index << 12;
}
constexpr uint32_t STATEIMAGEINDEX(uint32_t state)
{
    return (state & LVIS_STATEIMAGEMASK) >> 12;
}
// Tree expansion actions.
enum : int32_t { TVE_COLLAPSE = 1, TVE_EXPAND = 2, TVE_TOGGLE = 3 };

// Show commands.
enum : int32_t { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5 };

// Check states.
enum : int32_t { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };

// Results of list operations.
enum : int32_t { CB_ERR = -1, LB_ERR = -1, CB_ERRSPACE = -2, LB_ERRSPACE = -2 };

// Virtual key codes the controls handle themselves.
enum : int32_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F2 = 0x71,
};

// Message-box flags and the beep type of a refused keystroke.
enum : uint32_t {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_YESYESALLNONOALL = 0x6,
    MB_YESYESALLNONOALLCANCEL = 0x7,
    MB_TYPEMASK = 0xF,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFBUTTON4 = 0x300,
    MB_DEFMASK = 0xF00,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
    MB_HELP = 0x4000,
    MB_SETFOREGROUND = 0x10000,
    MB_TOPMOST = 0x40000,
    MB_RIGHT = 0x80000,
    MB_RTLREADING = 0x100000,
};

// Wizard buttons of a property sheet.
enum : uint32_t { PSWIZB_BACK = 1, PSWIZB_NEXT = 2, PSWIZB_FINISH = 4, PSWIZB_DISABLEDFINISH = 8 };
enum : int32_t { PSBTN_BACK = 0, PSBTN_NEXT = 1, PSBTN_FINISH = 2, PSBTN_OK = 3, PSBTN_APPLYNOW = 4, PSBTN_CANCEL = 5, PSBTN_HELP = 6 };
// Result of a wizard that ended with its finish button.
enum : int32_t { ID_WIZFINISH = 0x3025 };

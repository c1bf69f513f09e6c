// The program's command ids: the numbers of menu entries, toolbar buttons and
// accelerators, with the meanings the original program gave them. Menus, toolbars, the
// command table and the string table (a command's prompt and tooltip share its id) all
// name them from here. Many lie above 0x7FFF, which wx refuses; the shell maps them to
// toolkit ids in one place (shell/frame/CommandIdMap).
#pragma once

#include <cstdint>

enum CommandId : uint32_t {
    // The framework's file, edit, window and help commands.
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FIRST = 57616, // the recent-file list, four entries
    ID_FILE_MRU_LAST = 57619,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_FIND = 57636,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_REPEAT = 57640,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57666,
    ID_HELP_FINDER = 57667,
    ID_HELP = 57670,
    ID_DEFAULT_HELP = 57671,

    // Bars of the main frame; a bar's id is also the command that shows or hides it.
    ID_VIEW_STATUS_BAR = 59393,
    ID_TOOLBAR_OVX = 59396,
    ID_TOOLBAR_NODES = 59397,
    ID_TOOLBAR_FILE = 59398,
    ID_TOOLBAR_HELP = 59399,
    ID_TOOLBAR_EDIT = 59400,
    ID_TOOLBAR_VIEW = 59401,
    ID_TOOLBAR_FULL_SCREEN = 59402,
    ID_DOCK_BAR_TOP = 59419,
    // Status bar indicators.
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,

    // The workspace manager's commands.
    ID_WORKSPACE_OPEN = 43008,
    ID_WORKSPACE_SAVE = 43009,
    ID_WORKSPACE_CLOSE = 43012,
    ID_WORKSPACE_SAVE_AS = 43013,
    ID_WORKSPACE_MRU_FIRST = 43031, // the recent-workspace list, four entries
    ID_WORKSPACE_MRU_LAST = 43034,

    // The console's own commands.
    ID_DELETE_RECORDS = 32772,
    ID_UNDO_RECORD = 32773,
    ID_LOGIN_NEW_SERVER = 32787,
    ID_DISCONNECT_SERVER = 32789,
    ID_CONNECT_SERVER = 32790,
    ID_REFRESH_SERVER = 32791,
    ID_DISPLAY_PROPERTIES = 32792,
    ID_REMOVE_SERVER = 32793,
    ID_DELETE_NODES = 32798,
    ID_NEW_HUNTING_GROUP = 32804,
    ID_ZOOM_IN = 32806,
    ID_NEW_ADMINISTRATOR = 32807,
    ID_CHANGE_NUMBERS = 32811,
    ID_ZOOM_OUT = 32816,
    ID_ZOOM_100 = 32817,
    ID_VIEW_LOGIN_STATUS = 32844,
    ID_VIEW_EVENT_LOG = 32845,
    ID_EVENTLOG_FILTER = 32846,
    ID_VIEW_FULL_SCREEN = 32850,
    ID_VIEW_MAIN = 32859,
    ID_VIEW_NODE_STATUS = 32860,
    ID_APP_WEB = 33005,
    ID_VIEW_CUSTOMIZE = 33006,
    ID_WORKBOOK_MODE = 33008,
    ID_WORKBOOK_SHOW_ICONS = 33009,
    ID_VIEW_OPTIONS = 33012,
    ID_SELECT_ADAPTER = 33015,
    ID_NEW_ADMINISTRATIVE_GROUP = 33042,
    ID_NEW_GATEWAY_SERVICE = 33043,
    ID_REMOVE_GROUP_NODE = 33045,
    ID_EVENTLOG_NEXT = 33052,
    ID_EVENTLOG_PRIOR = 33053,
    ID_NEW_GW_SERVICE_HUNTING_GROUP = 33062,
    ID_VIEW_LDAP_SERVERS = 33069,
    ID_TIP_OF_THE_DAY = 33076,
    ID_NEW_MCU_PERMISSION_GROUP = 33080,
    ID_NEW_ZONE = 33081,
    ID_HANG_UP_CALLS = 33082,
    ID_NEW_SHORT_DIAL = 33084,
    ID_INITIATE_CALL = 33085,
    ID_NEW_PERMANENT_DEVICE = 33088,
    ID_NEW_MEETING_ROOM = 33091,
    ID_WEB_REPORTS = 33093,
    ID_INITIATE_ISDN_CALL = 33095,
    ID_WEB_MODERATION = 33097,
    ID_SOFTWARE_UPDATE_WIZARD = 33123,
    ID_TEST_LCR_RULES = 33125,
    ID_NEW_RURARE_GATEWAY = 33130,
    ID_NEW_ADHOC_PERMISSION_GROUP = 33134,
    ID_SHOW_IN_NODE_STATUS = 33155,
    ID_VIEW_FILTER_COMBO = 34021,

    // The browser view's commands.
    ID_WEB_STOP = 32778,
    ID_WEB_ZOOM_LARGEST = 32782,
    ID_WEB_ZOOM_SMALLEST = 32786,
    ID_VIEW_ADDRESS_BAR = 32819,
    ID_VIEW_REFRESH = 32847, // "Refresh the view contents": the browser reloads, the event log queries again

    // The grid and table views' commands (the per-server windows' menus).
    ID_FILE_PAGE_SETUP = 57605,
    ID_GRID_DISPLAY_PROPERTIES = 33016,
    ID_GRID_STYLES = 33017,
    ID_GRID_RESIZE_ROWS = 33018,
    ID_GRID_RESIZE_COLUMNS = 33019,
    ID_GRID_FORMAT_COLUMNS = 33020,
    ID_EVENTLOG_SETTINGS = 33024,
    ID_BACKUP_DATABASE = 33022,
    ID_SYSTEM_SECURITY_SETTINGS = 33041,
    ID_SYSTEM_LDAP_SETTINGS = 33068,
    ID_VIEW_BASTIA_SERVERS = 33070,
    ID_VIEW_MITEL_PBX = 33126,
    ID_VIEW_SONARA_PBX = 33148,
    ID_IMPORT_USERS = 33154,

    // The main view's own commands (its menu, context menus and keys).
    ID_NEW_BW_GROUP = 32799,
    ID_ADD_MCU = 33048,
    ID_ADD_GATEWAY = 33049,
    ID_ADD_END_POINT = 33050,
    ID_NEW_DESKTOP = 33051,
    ID_NEW_BRISA = 33066,
    ID_NEW_MITEL_PHONE = 33094,
    ID_NEW_KIVO_HD = 33132,
    ID_NEW_ZEPHRA = 33142,
    ID_NEW_CORSA = 33145,
    ID_NEW_MCU_SERVICE = 33044,
    ID_EXPAND_ALL = 33135,
    ID_COLLAPSE_ALL = 33136,
    ID_DND_ADD_SELECTED = 33032,
    ID_DND_ADD_WITH_CHILDREN = 33033,
    ID_GRANT_LOGIN_PERMISSION = 34002,
    ID_MEMBER_PROPERTIES = 34003,
    ID_MAKE_PERMANENT = 34008,
    ID_DELETE_LOGIN_REQUEST = 34010,
    ID_MEMBER_PROPERTY_FIRST = 34100, // the "Member Property" submenu: 20 pages a category row
    ID_MEMBER_PROPERTY_LAST = 34399,
    ID_NSV_SHOW_HIDE_COLUMNS = 33098, // a node-status sheet's columns
    ID_NSV_HIDE_COLUMN = 33099,
    ID_NSV_SHOW_ALL_COLUMNS = 33100, // then one per hidden column
    ID_NSV_SHOW_COLUMN_LAST = 33120,
    ID_NSV_REMOVE_FROM_VIEW = 33127,
    ID_PROPERTY_FIRST = 34400, // the "Property" submenu
    ID_PROPERTY_LAST = 34699,
    ID_PIN_DEFAULT_GROUP = 34700, // "Return to Default Group", then one per bandwidth group
    ID_PIN_LAST = 34999,
};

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
    ID_WEB_MODERATION = 33097,
    ID_SOFTWARE_UPDATE_WIZARD = 33123,
    ID_NEW_RURARE_GATEWAY = 33130,
    ID_NEW_ADHOC_PERMISSION_GROUP = 33134,
    ID_VIEW_FILTER_COMBO = 34021,
};

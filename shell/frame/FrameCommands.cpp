/*
 * Gives the state of the main frame's commands and runs them from one sorted table. Its rows come
 * from three lists: commands with functions of their own, and two lists of routed ids whose state
 * and execution are left to the target. Updating and running look the id up in the same way, and
 * running asks for the state first. A row may cover a range of ids, as the recent-file rows do, so
 * its functions receive the id itself. Prompts and tooltips do not use the table: they are the two
 * halves of the id's resource string.
 */
#include "shell/frame/FrameCommands.h"

#include "res/CommandIds.h"
#include "res/StringTable.h"

#include <algorithm>
#include <vector>

namespace {

using T = FrameCommandTarget;
using O = CommandOwner;

// The second value is the check mark: toggles pass the target's current setting, the other rows
// leave it off.
CommandState Enabled(bool on, bool checked = false)
{
    return {on, checked};
}

// Rows in id order; FindFrameCommand searches them by range.
const FrameCommand kCommands[] = {
    // The console's commands the frame carries out itself.
    {ID_VIEW_FULL_SCREEN, ID_VIEW_FULL_SCREEN, O::Frame, [](T& t, uint32_t) { return Enabled(true, t.IsFullScreen()); },
     [](T& t, uint32_t) { t.ToggleFullScreen(); }, true},
    {ID_APP_WEB, ID_APP_WEB, O::App, nullptr, [](T& t, uint32_t) { t.OpenWebPage(); }},
    {ID_VIEW_CUSTOMIZE, ID_VIEW_CUSTOMIZE, O::Frame, nullptr, [](T& t, uint32_t) { t.Customize(); }},
    {ID_WORKBOOK_MODE, ID_WORKBOOK_MODE, O::Frame, [](T& t, uint32_t) { return Enabled(true, t.IsWorkbookMode()); },
     [](T& t, uint32_t) { t.ToggleWorkbookMode(); }, true},
    {ID_WORKBOOK_SHOW_ICONS, ID_WORKBOOK_SHOW_ICONS, O::Frame,
     [](T& t, uint32_t) { return Enabled(true, t.IsShowingTabIcons()); }, [](T& t, uint32_t) { t.ToggleTabIcons(); }, true},
    {ID_VIEW_OPTIONS, ID_VIEW_OPTIONS, O::Frame, nullptr, [](T& t, uint32_t) { t.ShowOptions(); }},
    // Kept on the menu, never enabled.
    {ID_SELECT_ADAPTER, ID_SELECT_ADAPTER, O::Frame, [](T&, uint32_t) { return Enabled(false); }, nullptr},
    {ID_TIP_OF_THE_DAY, ID_TIP_OF_THE_DAY, O::App, nullptr, [](T& t, uint32_t) { t.ShowTipOfDay(); }},
    // The view-filter combo: enabled when the active view keeps it in step. A choice in
    // it is no command: the frame hands it to the view (UpdateViewFilterCombo(true)).
    {ID_VIEW_FILTER_COMBO, ID_VIEW_FILTER_COMBO, O::Frame,
     [](T& t, uint32_t) { return Enabled(t.UpdateViewFilterCombo(false)); }, nullptr},

    // The workspace manager.
    {ID_WORKSPACE_OPEN, ID_WORKSPACE_OPEN, O::Workspace, nullptr, [](T& t, uint32_t) { t.OpenWorkspace(); }},
    {ID_WORKSPACE_SAVE, ID_WORKSPACE_SAVE, O::Workspace, nullptr, [](T& t, uint32_t) { t.SaveWorkspaceNow(); }},
    {ID_WORKSPACE_CLOSE, ID_WORKSPACE_CLOSE, O::Workspace, nullptr, [](T& t, uint32_t) { t.CloseWorkspace(); }},
    {ID_WORKSPACE_SAVE_AS, ID_WORKSPACE_SAVE_AS, O::Workspace, nullptr, [](T& t, uint32_t) { t.SaveWorkspaceAs(); }},
    {ID_WORKSPACE_MRU_FIRST, ID_WORKSPACE_MRU_LAST, O::Workspace,
     [](T& t, uint32_t id) { return Enabled(t.HasRecentWorkspace(id - ID_WORKSPACE_MRU_FIRST)); },
     [](T& t, uint32_t id) { t.OpenRecentWorkspace(id - ID_WORKSPACE_MRU_FIRST); }},

    // The framework's commands.
    {ID_FILE_NEW, ID_FILE_NEW, O::App, nullptr, [](T& t, uint32_t) { t.NewDocument(); }},
    {ID_FILE_OPEN, ID_FILE_OPEN, O::App, nullptr, [](T& t, uint32_t) { t.OpenDocument(); }},
    {ID_FILE_PRINT_SETUP, ID_FILE_PRINT_SETUP, O::App, nullptr, [](T& t, uint32_t) { t.PrintSetup(); }},
    {ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, O::App,
     [](T& t, uint32_t id) { return Enabled(t.HasRecentDocument(id - ID_FILE_MRU_FIRST)); },
     [](T& t, uint32_t id) { t.OpenRecentDocument(id - ID_FILE_MRU_FIRST); }},
    {ID_APP_ABOUT, ID_APP_ABOUT, O::App, nullptr, [](T& t, uint32_t) { t.About(); }},
    {ID_APP_EXIT, ID_APP_EXIT, O::App, nullptr, [](T& t, uint32_t) { t.Exit(); }},
    {ID_HELP_INDEX, ID_HELP_INDEX, O::Frame, nullptr, [](T& t, uint32_t) { t.ShowHelpIndex(); }},
    {ID_HELP_FINDER, ID_HELP_FINDER, O::Frame, nullptr, [](T& t, uint32_t) { t.ShowHelpContents(); }},
    {ID_HELP, ID_HELP, O::Frame, nullptr, [](T& t, uint32_t) { t.ShowHelpContents(); }},
    {ID_DEFAULT_HELP, ID_DEFAULT_HELP, O::Frame, nullptr, [](T& t, uint32_t) { t.ShowHelpContents(); }},
    // The workbook's tabs side by side, or back in one row of tabs.
    {ID_WINDOW_CASCADE, ID_WINDOW_CASCADE, O::Frame, [](T& t, uint32_t) { return Enabled(t.CanArrangeWindows()); },
     [](T& t, uint32_t) { t.ArrangeWindows(false); }},
    {ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_HORZ, O::Frame, [](T& t, uint32_t) { return Enabled(t.CanArrangeWindows()); },
     [](T& t, uint32_t) { t.ArrangeWindows(true); }},
    {ID_VIEW_STATUS_BAR, ID_VIEW_STATUS_BAR, O::Frame,
     [](T& t, uint32_t) { return Enabled(true, t.IsStatusBarShown()); }, [](T& t, uint32_t) { t.ToggleStatusBar(); }, true},
};

// Commands on the frame's toolbars that belong to views and documents.
constexpr uint32_t kRouted[] = {
    ID_FILE_SAVE, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_FIND, ID_EDIT_PASTE,
    ID_EDIT_REPEAT, ID_EDIT_UNDO, ID_EDIT_REDO, ID_DELETE_RECORDS, ID_UNDO_RECORD, ID_LOGIN_NEW_SERVER,
    ID_DISCONNECT_SERVER, ID_CONNECT_SERVER, ID_REFRESH_SERVER, ID_DISPLAY_PROPERTIES, ID_REMOVE_SERVER,
    ID_DELETE_NODES, ID_NEW_HUNTING_GROUP, ID_ZOOM_IN, ID_NEW_ADMINISTRATOR, ID_CHANGE_NUMBERS, ID_ZOOM_OUT,
    ID_ZOOM_100, ID_VIEW_LOGIN_STATUS, ID_VIEW_EVENT_LOG, ID_VIEW_MAIN, ID_VIEW_NODE_STATUS,
    ID_NEW_ADMINISTRATIVE_GROUP, ID_NEW_GATEWAY_SERVICE, ID_REMOVE_GROUP_NODE, ID_NEW_GW_SERVICE_HUNTING_GROUP,
    ID_VIEW_LDAP_SERVERS, ID_NEW_MCU_PERMISSION_GROUP, ID_NEW_ZONE, ID_HANG_UP_CALLS, ID_NEW_SHORT_DIAL,
    ID_INITIATE_CALL, ID_NEW_PERMANENT_DEVICE, ID_NEW_MEETING_ROOM, ID_WEB_REPORTS, ID_WEB_MODERATION,
    ID_SOFTWARE_UPDATE_WIZARD, ID_NEW_RURARE_GATEWAY, ID_NEW_ADHOC_PERMISSION_GROUP, ID_WEB_STOP, ID_VIEW_REFRESH,
    ID_VIEW_BASTIA_SERVERS, ID_VIEW_MITEL_PBX, ID_VIEW_SONARA_PBX, ID_VIEW_NODE_EVENTS, ID_SHOW_IN_LOGIN_STATUS,
    ID_PING_NODE, ID_LAUNCH_APPLICATION,
    // The main view's menu adds these.
    ID_FILE_CLOSE, ID_FILE_SAVE_AS, ID_EXPAND_ALL, ID_COLLAPSE_ALL, ID_WEB_MANAGEMENT, ID_OPEN_WEB_BROWSER,
    ID_IMPORT_USERS, ID_NEW_MITEL_PHONE, ID_NEW_BW_GROUP, ID_INITIATE_ISDN_CALL, ID_TEST_LCR_RULES,
    ID_SHOW_IN_NODE_STATUS,
    // The Node Status window's menu adds this.
    ID_NSV_SHOW_HIDE_COLUMNS,
};

// Routed commands whose menu entries carry a check mark (the browser view's).
constexpr uint32_t kRoutedChecked[] = {
    ID_VIEW_ADDRESS_BAR, ID_WEB_ZOOM_LARGEST,     ID_WEB_ZOOM_LARGEST + 1,
    ID_WEB_ZOOM_LARGEST + 2, ID_WEB_ZOOM_LARGEST + 3, ID_WEB_ZOOM_SMALLEST,
};

// Built on the first call and not changed afterwards, so pointers and spans into it stay valid.
const std::vector<FrameCommand>& AllCommands()
{
    static const std::vector<FrameCommand> all = [] {
        std::vector<FrameCommand> v(std::begin(kCommands), std::end(kCommands));
        // Routed rows carry no functions; their owner value is what sends them to the target. An
        // id listed here and in kCommands would get two rows, of which the lookup finds only one.
        for (uint32_t id : kRouted)
            v.push_back({id, id, O::Routed, nullptr, nullptr, false});
        for (uint32_t id : kRoutedChecked)
            v.push_back({id, id, O::Routed, nullptr, nullptr, true});
        // The lookup needs ascending first ids, and appending the routed rows does not keep that
        // order. Ranges must not overlap: a row starting inside another's range hides the ids
        // after it in that range.
        std::sort(v.begin(), v.end(), [](const FrameCommand& a, const FrameCommand& b) { return a.first < b.first; });
        return v;
    }();
    return all;
}

// The part of the command's string before its line break, or after it.
std::string StringPart(uint32_t id, bool tooltip)
{
    // "Open a file\nOpen" gives the prompt "Open a file" and the tooltip "Open". Without a line
    // break the whole string is the prompt and the tooltip is empty.
    std::string text;
    if (!LoadResString(id, text))
        return std::string();
    const size_t br = text.find('\n');
    if (br == std::string::npos)
        return tooltip ? std::string() : text;
    return tooltip ? text.substr(br + 1) : text.substr(0, br);
}

} // namespace

std::span<const FrameCommand> FrameCommandTable()
{
    return AllCommands();
}

const FrameCommand* FindFrameCommand(uint32_t id)
{
    const auto& v = AllCommands();
    // Finds the first row starting after id; the row before it is the only one that can hold the
    // id. With rows 10-13 and 20, id 12 stops at 20, steps back to 10-13 and matches, while id 15
    // takes the same step but lies beyond 13 and gives null.
    auto it = std::upper_bound(v.begin(), v.end(), id, [](uint32_t key, const FrameCommand& c) { return key < c.first; });
    // Every row starts after the id, so there is no row to step back to.
    if (it == v.begin())
        return nullptr;
    --it;
    return id <= it->last ? &*it : nullptr;
}

CommandState UpdateFrameCommand(FrameCommandTarget& target, uint32_t id)
{
    const FrameCommand* c = FindFrameCommand(id);
    if (!c)
        return CommandState{false, false};
    // The target's answer counts only when it returns true; otherwise anything it wrote to state
    // is dropped and the command is shown disabled.
    if (c->owner == O::Routed) {
        CommandState state;
        return target.RouteUpdate(id, state) ? state : CommandState{false, false};
    }
    // A row without an update function takes CommandState's own defaults, so these decide whether
    // such a command can run.
    return c->update ? c->update(target, id) : CommandState{};
}

bool RunFrameCommand(FrameCommandTarget& target, uint32_t id)
{
    const FrameCommand* c = FindFrameCommand(id);
    // A command its update disables is not carried out, as the framework does before
    // it routes a menu or accelerator command.
    if (!c || !UpdateFrameCommand(target, id).enabled)
        return false;
    // Tested before run, since routed rows have a null run function and would be turned away
    // below. The target's own answer is returned.
    if (c->owner == O::Routed)
        return target.RouteCommand(id);
    // A row may have a state and nothing to run: the view-filter combo can be enabled and still
    // ends here.
    if (!c->run)
        return false;
    c->run(target, id);
    // True says that the function was called, not that it succeeded, as its result is not looked
    // at.
    return true;
}

std::string CommandPrompt(uint32_t id)
{
    return StringPart(id, false);
}

// An empty result covers both a missing string and one without a line break; the caller cannot
// tell them apart.
std::string CommandTooltip(uint32_t id)
{
    return StringPart(id, true);
}

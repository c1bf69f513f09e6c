// The main frame's commands as one table: for every command of the frame's menu and
// toolbars, who carries it out, when it is enabled or checked, and what it does. The
// frame's own commands, the application's and the workspace manager's act on a
// FrameCommandTarget (the wx main frame implements it); the commands of views and
// documents are routed to the active view, which answers for its own (a command nobody
// answers is disabled). Texts come from res/: menus 401 and 402 (the main view's), the
// toolbars (FrameToolbars) and the string table, where a command's entry is its
// status-bar prompt and its tooltip.
#pragma once

#include "document/CommandRegistry.h"

#include <cstdint>
#include <span>
#include <string>

enum class CommandOwner : uint8_t {
    Frame,     // the main frame
    App,       // the application object
    Workspace, // the workspace manager
    Routed,    // the active view and its document
};

// What the frame's commands act on and ask.
class FrameCommandTarget {
public:
    virtual ~FrameCommandTarget() = default;

    // The frame.
    virtual bool IsFullScreen() const = 0;
    virtual void ToggleFullScreen() = 0;
    virtual bool IsStatusBarShown() const = 0;
    virtual void ToggleStatusBar() = 0;
    virtual bool IsWorkbookMode() const = 0;
    virtual void ToggleWorkbookMode() = 0;
    virtual bool IsShowingTabIcons() const = 0;
    virtual void ToggleTabIcons() = 0;
    virtual void Customize() = 0;
    virtual void ShowOptions() = 0;
    virtual void ShowHelpContents() = 0;
    virtual void ShowHelpIndex() = 0;
    // The workbook's child frames: more than one to arrange; tile puts each in a pane of
    // its own side by side, else they go back to one row of tabs.
    virtual bool CanArrangeWindows() const = 0;
    virtual void ArrangeWindows(bool tile) = 0;
    // The view-filter combo: asks the active view of the active child frame to bring the
    // combo in step (userChoice: the user chose an entry); false when there is no such
    // view or the combo window does not exist, or the view says the combo has nothing.
    virtual bool UpdateViewFilterCombo(bool userChoice) = 0;

    // The application.
    virtual void NewDocument() = 0;
    virtual void OpenDocument() = 0;
    virtual void OpenRecentDocument(uint32_t index) = 0;
    virtual bool HasRecentDocument(uint32_t index) const = 0;
    virtual void PrintSetup() = 0;
    virtual void About() = 0;
    virtual void OpenWebPage() = 0;
    virtual void ShowTipOfDay() = 0;
    virtual void Exit() = 0;

    // The workspace manager.
    virtual void OpenWorkspace() = 0;
    virtual void SaveWorkspaceNow() = 0;
    virtual void SaveWorkspaceAs() = 0;
    virtual void CloseWorkspace() = 0;
    virtual void OpenRecentWorkspace(uint32_t index) = 0;
    virtual bool HasRecentWorkspace(uint32_t index) const = 0;

    // Commands of the active view and its document: true when one answered (and then
    // state holds its answer, or the command was carried out).
    virtual bool RouteUpdate(uint32_t id, CommandState& state) = 0;
    virtual bool RouteCommand(uint32_t id) = 0;
};

struct FrameCommand {
    uint32_t first;
    uint32_t last; // the same as first but for a list (recent files, recent workspaces)
    CommandOwner owner;
    // Null: always enabled.
    CommandState (*update)(FrameCommandTarget& target, uint32_t id);
    // Null for routed commands and for commands that do nothing.
    void (*run)(FrameCommandTarget& target, uint32_t id);
    // A menu entry with a check mark (its update says whether it is checked).
    bool checks = false;
};

// Every command of the frame's menu and toolbars, by id.
std::span<const FrameCommand> FrameCommandTable();
// The row of an id, or null.
const FrameCommand* FindFrameCommand(uint32_t id);

// The state of a command's menu entry or button: its row's rule, the active view's
// answer for a routed command (disabled when nobody answers), disabled for an id that
// has no row.
CommandState UpdateFrameCommand(FrameCommandTarget& target, uint32_t id);
// Carries the command out when its update allows it; false when it did nothing.
bool RunFrameCommand(FrameCommandTarget& target, uint32_t id);

// The command's status-bar prompt and tooltip from the string table (the parts before
// and after its line break); empty when it has none.
std::string CommandPrompt(uint32_t id);
std::string CommandTooltip(uint32_t id);

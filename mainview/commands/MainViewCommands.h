// The main view's commands as one table: for each command id (or range of ids) the
// rule that enables it on the view's selection and the action it runs. Every action
// asks its rule again first: the selection may have changed since the menu was drawn.
// The commands of the console's tables that the view shows come from the command registry.
// The view (mainview/wx/MainView) is the host: it gives the selected items, the tree,
// the clipboard and the windows a command opens.
#pragma once

#include "document/CommandRegistry.h"
#include "mainview/commands/TransferFlags.h"

#include <cstdint>
#include <optional>
#include <vector>

class CAdminDoc;
class CMainTree;
class CTreeItem;
class SelectionInfo;

// The console's private clipboard: the transfer flags of the last Copy, under the
// document's private format (CAdminDoc::RegisterClipboardFormat).
class NodeClipboard {
public:
    virtual ~NodeClipboard() = default;
    // False when the clipboard cannot be opened; Close follows a true Open.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Empties the clipboard and puts the flags on it.
    virtual bool SetFlags(uint32_t flags) = 0;
    // Nothing when the private format is not on the clipboard.
    virtual std::optional<uint32_t> GetFlags() = 0;
};

class MainViewCommandHost {
public:
    virtual ~MainViewCommandHost() = default;
    virtual CAdminDoc& GetDoc() = 0;
    virtual CMainTree& GetTree() = 0;
    // In the view's selection order.
    virtual std::vector<CTreeItem*> GetSelectedItems() const = 0;
    virtual NodeClipboard* GetClipboard() { return nullptr; }
    // Find: the dialog, and an item made the only selected one and shown.
    virtual bool IsFindDialogOpen() const { return false; }
    virtual void OpenFindDialog() {}
    virtual void SelectOnly(CTreeItem*) {}
    // Expand All and Collapse All from the item with the focus.
    virtual void ExpandAll(bool) {}
    // The "Add Items to Group" question (-1 Cancel); the view shows the dialog.
    virtual int AskGroupDropping(bool, bool) { return -1; }
    // Printing the tree as the view shows it, or its preview.
    virtual bool CanPrint() const { return false; }
    virtual void Print(bool) {}
    // The transfer flags the last update of Copy saw.
    TransferFlags copyFlags;
};

struct MainViewCommand {
    uint32_t first;
    uint32_t last;
    // Null: enabled whenever shown.
    bool (*can)(MainViewCommandHost& host, const SelectionInfo& selection, int membership, uint32_t id);
    void (*run)(MainViewCommandHost& host, SelectionInfo& selection, int membership, uint32_t id);
};

// The rows of the view's own commands.
const std::vector<MainViewCommand>& MainViewCommandTable();

// The command's state on the view's selection; false when the view has no such command
// (the frame then asks the document).
bool UpdateMainViewCommand(MainViewCommandHost& host, uint32_t id, CommandState& state);
// Runs the command when its rule allows; false when the view has no such command or did
// nothing.
bool RunMainViewCommand(MainViewCommandHost& host, uint32_t id);

// An entry of the view's context menu (the document's menu of the selection, built on
// the plain selection): enabled when the node commands or the view's rows carry it and
// its rule allows it; an entry nobody carries out is never offered. Running it asks the
// rule again.
bool IsContextMenuCommandEnabled(MainViewCommandHost& host, const SelectionInfo& selection, uint32_t id);
bool RunContextMenuCommand(MainViewCommandHost& host, const SelectionInfo& selection, uint32_t id);

// Copy and Paste, also for the view's keys: Copy puts the selection's flags on the
// clipboard; Paste drops the copied items onto the one selected group or zone.
bool CanCopy(MainViewCommandHost& host);
void Copy(MainViewCommandHost& host);
bool CanPaste(MainViewCommandHost& host);
void Paste(MainViewCommandHost& host);
// The Delete key: server roots are removed, nodes deleted, members taken out of groups.
void DeleteKey(MainViewCommandHost& host);

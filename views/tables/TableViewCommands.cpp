/*
 * Decides which server commands a table view offers and passes them to the document. For each
 * request the id is looked up in one table, a selection holding the view's server is built, and
 * the entry's rule is tested against it. Querying and running share that test, so a command
 * disabled in the menu does not run either. RunOnViewServer skips the table and its rules, for
 * commands a view handles itself.
 */
#include "views/tables/TableViewCommands.h"

#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "res/CommandIds.h"
#include "views/tables/BaseTableView.h"

namespace {

enum class Rule : uint8_t {
    Document,          // the document's own test of the command
    DocumentNotEditing, // the same, and no row of the view in edit
    Never,
    Always,
    Viewer,            // no pseudo items, level 2 or more
    Updater,           // no pseudo items, level 3 or more, one server
    Connected,         // the view's server is connected
    PbxViews,          // the document's test of the PBX views
};

struct ServerCommand {
    uint32_t id;
    Rule rule;
};

// An id listed here is claimed even when it cannot run. ID_BACKUP_DATABASE, with Rule::Never, is
// reported as known but disabled, whereas an id not listed is left to the caller.
constexpr ServerCommand kCommands[] = {
    {ID_CONNECT_SERVER, Rule::Document},
    {ID_DISCONNECT_SERVER, Rule::DocumentNotEditing},
    {ID_REFRESH_SERVER, Rule::DocumentNotEditing},
    {ID_BACKUP_DATABASE, Rule::Never},
    {ID_VIEW_LOGIN_STATUS, Rule::Viewer},
    {ID_VIEW_EVENT_LOG, Rule::Viewer},
    {ID_VIEW_LDAP_SERVERS, Rule::Viewer},
    {ID_VIEW_BASTIA_SERVERS, Rule::Viewer},
    {ID_INITIATE_CALL, Rule::Document},
    {ID_SHOW_IN_NODE_STATUS, Rule::Always},
    {ID_SOFTWARE_UPDATE_WIZARD, Rule::Updater},
    {ID_IMPORT_USERS, Rule::Connected},
    {ID_VIEW_MITEL_PBX, Rule::PbxViews},
    {ID_VIEW_SONARA_PBX, Rule::PbxViews},
};

const ServerCommand* Find(uint32_t id)
{
    for (const ServerCommand& c : kCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

// The selection must already hold the view's server, as the viewer, updater and document rules
// judge it. The connected rule asks the view's server directly instead.
bool Enabled(CBaseTableView& view, const ServerCommand& c, const SelectionInfo& selection)
{
    TableViewDocCommands* doc = GetTableViewDocCommands();
    switch (c.rule) {
    case Rule::Never: return false;
    case Rule::Always: return true;
    case Rule::Viewer: return CheckSelection(&selection, 0, 0, false, true, 2, false);
    case Rule::Updater: return CheckSelection(&selection, 0, 0, false, true, 3, true);
    case Rule::Connected: {
        CKernelData* server = view.GetServer();
        return server && server->GetConnection() && server->GetConnection()->IsConnected();
    }
    case Rule::PbxViews: return view.GetDocument() && view.GetDocument()->CanShowMitelPbxView(&selection);
    case Rule::DocumentNotEditing:
        // Any row mode other than None disables the command; otherwise the document's own test
        // below still has to pass.
        if (view.GetRowMode() != RowMode::None)
            return false;
        [[fallthrough]];
    case Rule::Document: return doc && !selection.IsEmpty() && doc->CanRun(c.id, selection);
    }
    return false;
}

} // namespace

bool QueryServerCommand(CBaseTableView& view, uint32_t id, bool& enabled)
{
    const ServerCommand* c = Find(id);
    if (!c)
        return false;
    SelectionInfo selection;
    view.AddServerItem(selection);
    enabled = Enabled(view, *c, selection);
    return true;
}

bool RunServerCommand(CBaseTableView& view, uint32_t id)
{
    const ServerCommand* c = Find(id);
    if (!c)
        return false;
    SelectionInfo selection;
    view.AddServerItem(selection);
    TableViewDocCommands* doc = GetTableViewDocCommands();
    // The rule is tested again at run time, since the state may have changed after the last query.
    // The result is true even when nothing ran, because it only says that the id belongs here.
    if (doc && Enabled(view, *c, selection))
        doc->Run(id, selection);
    return true;
}

void RunOnViewServer(CBaseTableView& view, uint32_t id)
{
    SelectionInfo selection;
    view.AddServerItem(selection);
    if (TableViewDocCommands* doc = GetTableViewDocCommands(); doc && !selection.IsEmpty())
        doc->Run(id, selection);
}

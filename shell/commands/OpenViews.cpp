/*
 * Opens the console's views by name or command id, either one for the whole document or one for a
 * server of the selection. A command is looked up in a table and checked, then runs its own
 * function or the general path, which ends in Show: that activates an existing window or else
 * creates one. Windows are reached through one global ViewWindows pointer, whose default can do
 * neither. Two functions go further than opening: one selects a node's filter in the System
 * Logging view, the other a record in the Login Status view.
 */
#include "shell/commands/OpenViews.h"

#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "document/archive/TraceLogFilter.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableClasses.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "views/eventlog/SystemLoggingView.h"
#include "views/tables/LoginStatusView.h"

namespace {

constexpr uint8_t kViewLevel = 2;
constexpr const char* kMitelPbx = "Mitel PBX";
constexpr const char* kSonaraPbx = "Sonara";
constexpr const char* kSystemLogging = "System Logging";
constexpr const char* kLoginStatus = "Login Status";

// The last member tells whether a view belongs to a server; OpenView and OpenServerView each
// refuse the other sort. The names are also the keys of the lookup, so those in the command table
// must match them exactly.
const ViewKind kViews[] = {
    {"Main View", ViewFrame::Main, false},
    {"Node Status", ViewFrame::NodeStatus, false},
    {"Web Browser", ViewFrame::WebBrowser, false},
    {"Login Status", ViewFrame::LoginStatus, true},
    {"System Logging", ViewFrame::SystemLogging, true},
    {"LDAP Servers", ViewFrame::LdapServers, true},
    {"Bastia Servers", ViewFrame::BastiaServers, true},
    {kMitelPbx, ViewFrame::Pbx, true},
    {kSonaraPbx, ViewFrame::Pbx, true},
};

// Rows without functions take the general check and the general way of opening; the last three
// bring their own.
const ViewCommand kCommands[] = {
    {32844, "Login Status", true},  {32845, "System Logging", true}, {33069, "LDAP Servers", true},
    {33070, "Bastia Servers", true}, {32859, "Main View", false},     {32860, "Node Status", false},
    {ID_VIEW_MITEL_PBX, kMitelPbx, true, &CanShowMitelPbxView, &ShowPbxView},
    {ID_VIEW_SONARA_PBX, kSonaraPbx, true, &CanShowSonaraPbxView, &ShowPbxView},
    {ID_VIEW_NODE_EVENTS, kSystemLogging, true, &CanShowNodeEvents, &ShowNodeEvents},
};

ViewWindows g_defaultWindows;
// Not owned: the object set here must live until it is replaced or reset with null.
ViewWindows* g_windows = nullptr;

bool Show(const ViewKind& view, CKernelData* server)
{
    ViewWindows& windows = GetViewWindows();
    // Create runs only if Activate finds nothing, which keeps a second window from opening for a
    // view that is already there.
    return windows.Activate(view.frame, server) || windows.Create(view, server);
}

// The document of the selection's servers: the owner of the first item's server.
CAdminDoc* DocumentOf(const SelectionInfo* selection)
{
    if (!selection || selection->IsEmpty() || !selection->GetItem(0).server)
        return nullptr;
    // The cast gives null when the server's owner is not a CAdminDoc, and callers treat that like
    // having no document.
    return dynamic_cast<CAdminDoc*>(selection->GetItem(0).server->GetOwner());
}

// A viewer's one item that is no folder.
bool OneViewableItem(const SelectionInfo* selection)
{
    return selection && selection->GetCount() == 1 && CheckSelection(selection, 0, 0, false, true, kViewLevel, false);
}

} // namespace

std::span<const ViewKind> ViewKinds()
{
    return kViews;
}

const ViewKind* FindViewKind(const std::string& name)
{
    for (const ViewKind& v : kViews)
        if (name == v.name)
            return &v;
    return nullptr;
}

bool ViewWindows::Activate(ViewFrame, CKernelData*)
{
    return false;
}

bool ViewWindows::Create(const ViewKind& view, CKernelData*)
{
    dbg_Message(DBG_MAIN, 3, "No window to show the view %s in\n", view.name);
    return false;
}

CBaseTableView* ViewWindows::FindServerView(ViewFrame, CKernelData*)
{
    return nullptr;
}

void SetViewWindows(ViewWindows* windows)
{
    g_windows = windows;
}

ViewWindows& GetViewWindows()
{
    return g_windows ? *g_windows : g_defaultWindows;
}

bool OpenView(const std::string& name)
{
    const ViewKind* view = FindViewKind(name);
    // False for an unknown name and for a per-server view, which would need a server that this
    // call does not have.
    return view && !view->perServer && Show(*view, nullptr);
}

bool OpenServerView(CKernelData* server, const std::string& name)
{
    const ViewKind* view = FindViewKind(name);
    return server && view && view->perServer && Show(*view, server);
}

void OpenServerViews(const SelectionInfo* selection, const std::string& name)
{
    if (!selection)
        return;
    // Servers are not made unique first: for two items of one server the second call normally just
    // activates the window the first one opened. Items without a server are passed over by
    // OpenServerView.
    for (const SelectionInfo::Item& item : selection->GetItems())
        OpenServerView(item.server, name);
}

bool CanShowServerViews(const SelectionInfo* selection)
{
    return CheckSelection(selection, 0, 0, false, false, kViewLevel, false);
}

std::span<const ViewCommand> ViewCommandTable()
{
    return kCommands;
}

const ViewCommand* FindViewCommand(uint32_t id)
{
    for (const ViewCommand& c : kCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

bool CanRunViewCommand(const ViewCommand& command, const SelectionInfo* selection)
{
    // A row's own check replaces the general one instead of adding to it.
    if (command.can)
        return command.can(selection);
    // Document-wide views need no selection, so a null one is fine for them.
    return !command.perServer || CanShowServerViews(selection);
}

bool RunViewCommand(uint32_t id, const SelectionInfo* selection)
{
    const ViewCommand* c = FindViewCommand(id);
    // Unknown ids and refused commands both give false, so the caller cannot tell them apart.
    if (!c || !CanRunViewCommand(*c, selection))
        return false;
    if (c->run) {
        c->run(selection);
        return true;
    }
    if (!c->perServer)
        return OpenView(c->view);
    // From here on true means that the command was carried out, not that a window opened; the
    // document-wide branch above does return the result of opening.
    OpenServerViews(selection, c->view);
    return true;
}

bool CanShowMitelPbxView(const SelectionInfo* selection)
{
    const CAdminDoc* doc = DocumentOf(selection);
    return doc && doc->CanShowMitelPbxView(selection);
}

bool CanShowSonaraPbxView(const SelectionInfo* selection)
{
    return CanShowMitelPbxView(selection);
}

void ShowPbxView(const SelectionInfo* selection)
{
    if (CanShowMitelPbxView(selection))
        OpenServerViews(selection, kMitelPbx);
    if (CanShowSonaraPbxView(selection))
        OpenServerViews(selection, kSonaraPbx);
}

bool CanShowNodeEvents(const SelectionInfo* selection)
{
    if (!OneViewableItem(selection))
        return false;
    const SelectionInfo::Item& item = selection->GetItem(0);
    CBaseData* nodes = item.server ? item.server->GetTable(tables::NodeBase::kId) : nullptr;
    const uint8_t* node = nodes ? item.server->FindRecord(item.key.c_str(), tables::NodeBase::kId) : nullptr;
    // Needs a record in the server's node table, and one that is not a template.
    return node && RecordField(nodes, tables::NodeBase::Description).Get(node) != "Template";
}

void ShowNodeEvents(const SelectionInfo* selection)
{
    if (!CanShowNodeEvents(selection))
        return;
    CKernelData* server = selection->GetItem(0).server;
    CAdminDoc* doc = DocumentOf(selection);
    // The view is opened before its settings are looked up; if it cannot be opened, the filters
    // stay untouched.
    if (!doc || !OpenServerView(server, kSystemLogging))
        return;
    auto* settings = dynamic_cast<CSystemLoggingParam*>(doc->LookupViewParam(server, kSystemLogging));
    if (!settings)
        return;
    CBaseData* nodes = server->GetTable(tables::NodeBase::kId);
    const uint8_t* node = server->FindRecord(selection->GetItem(0).key.c_str(), tables::NodeBase::kId);
    if (!node)
        return;
    std::string title = RecordField(nodes, tables::NodeBase::Description).Get(node);
    // The number is added just for types outside the non-party mask: a node "Lobby" with number
    // 210 becomes "Lobby (210)".
    if (!(uint64_t(RecordField(nodes, tables::NodeBase::NodeTypeMask).Get(node)) & NODE_TYPES_NON_PARTY))
        title += " (" + RecordField(nodes, tables::NodeBase::Number).Get(node) + ")";
    const std::string name = FormatResString(IDS_EVENTS_FOR, {title});
    const int32_t uniqueId = RecordField(nodes, tables::NodeBase::UniqueID).Get(node);

    // A reference into the view's settings, so filters added or selected here change the
    // document's own data.
    CTraceLogFilterArr& filters = settings->GetFilters();
    const CTraceLogFilter* filter = nullptr;
    for (size_t i = 0; i < filters.GetSize() && !filter; ++i)
        if (filters.GetAt(i)->uniqueId == uniqueId)
            filter = filters.GetAt(i);
    if (!filter) {
        auto made = std::make_unique<CTraceLogFilter>();
        made->name = name;
        made->uniqueId = uniqueId;
        // The array takes over the new filter; the pointer it returns is used from here on.
        filter = filters.AddFilter(std::move(made));
    }
    const CTraceLogFilter* current = filters.GetCurrentFilter();
    // With the filter already selected there is nothing to change, so the document is not marked
    // as modified and the log is not asked again.
    if (current && current->name == filter->name)
        return;
    filters.SelectFilter(filter->name);
    doc->SetModifiedFlag();
    // The open log asks the server again with its new filter.
    if (auto* log = dynamic_cast<CSystemLoggingView*>(GetViewWindows().FindServerView(ViewFrame::SystemLogging, server)))
        log->OnFiltersChanged();
}

bool CanShowInLoginStatus(const SelectionInfo* selection)
{
    // The kind must equal the login request kind exactly; further bits beside it are refused,
    // unlike in a mask test.
    return OneViewableItem(selection) && selection->GetItem(0).kind == NODE_KIND_LOGIN_REQUEST;
}

void ShowInLoginStatus(const SelectionInfo* selection, const uint8_t* requestKey)
{
    if (!CanShowInLoginStatus(selection))
        return;
    OpenServerViews(selection, kLoginStatus);
    // The check allows exactly one item, so the last item is also the first.
    CKernelData* server = selection->GetItem(selection->GetCount() - 1).server;
    // The view is looked up again after opening because OpenServerViews returns nothing; without
    // such a window no record is selected.
    if (auto* view = dynamic_cast<CLoginStatusView*>(GetViewWindows().FindServerView(ViewFrame::LoginStatus, server)))
        view->SelectRecord(requestKey);
}

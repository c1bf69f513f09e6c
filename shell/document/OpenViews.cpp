/*
 * Maps view names and command ids to view windows, and refuses what the selection does not allow.
 * A command id finds its row, the row's name finds a view kind, and Show asks the installed
 * ViewWindows for a window. Per-server views take their server from the selected items; the others
 * are opened with a null server. Until SetViewWindows installs another object, the default one
 * opens nothing and only leaves a trace message.
 */
#include "shell/document/OpenViews.h"

#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "shell/document/AdminDoc.h"
#include "shell/document/SelectionInfo.h"

namespace {

constexpr uint8_t kViewLevel = 2;

const ViewKind kViews[] = {
    {"Main View", ViewFrame::Main, false},
    {"Node Status", ViewFrame::NodeStatus, false},
    {"Web Browser", ViewFrame::WebBrowser, false},
    {"Login Status", ViewFrame::LoginStatus, true},
    {"System Logging", ViewFrame::SystemLogging, true},
    {"LDAP Servers", ViewFrame::LdapServers, true},
    {"Bastia Servers", ViewFrame::BastiaServers, true},
};

// The name is the link to kViews and must match it exactly, capitals included, and the per-server
// mark must agree too: otherwise OpenView or OpenServerView refuses and nothing opens.
const ViewCommand kCommands[] = {
    {32844, "Login Status", true},  {32845, "System Logging", true}, {33069, "LDAP Servers", true},
    {33070, "Bastia Servers", true}, {32859, "Main View", false},     {32860, "Node Status", false},
};

ViewWindows g_defaultWindows;
ViewWindows* g_windows = nullptr;

bool Show(const ViewKind& view, CKernelData* server)
{
    // Create runs only when Activate finds nothing to bring up, so a view already open is not
    // opened twice.
    ViewWindows& windows = GetViewWindows();
    return windows.Activate(view.frame, server) || windows.Create(view, server);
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

void SetViewWindows(ViewWindows* windows)
{
    // The pointer is kept, not owned: the object must outlive its use here. Null brings back the
    // default.
    g_windows = windows;
}

ViewWindows& GetViewWindows()
{
    return g_windows ? *g_windows : g_defaultWindows;
}

bool OpenView(const std::string& name)
{
    const ViewKind* view = FindViewKind(name);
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
    // An item without a server is passed over by OpenServerView, and one failed view does not stop
    // the rest.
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
    return !command.perServer || CanShowServerViews(selection);
}

bool RunViewCommand(uint32_t id, const SelectionInfo* selection)
{
    const ViewCommand* c = FindViewCommand(id);
    if (!c || !CanRunViewCommand(*c, selection))
        return false;
    if (!c->perServer)
        return OpenView(c->view);
    OpenServerViews(selection, c->view);
    // True here means the command was allowed and tried, even if no window opened.
    return true;
}

// Opening the console's windows by view name, and each server's saved view settings.
// A view already open is brought to the top (views of a server: that server's frame);
// otherwise the window layer makes a new frame from the named template. The frames
// themselves come with the window layer, reached through ViewWindows, whose default has
// none (opening then does nothing and says so in the trace).
#pragma once

#include <cstdint>
#include <span>
#include <string>

class CAdminDoc;
class CBaseTableView;
class CKernelData;
class SelectionInfo;

// The two PBX views share one frame: an open one of either kind stands for both.
enum class ViewFrame { Main, NodeStatus, WebBrowser, LoginStatus, SystemLogging, LdapServers, BastiaServers, Pbx };

struct ViewKind {
    const char* name; // the template's name
    ViewFrame frame;  // an open view is recognised by its frame's kind
    bool perServer;
};
std::span<const ViewKind> ViewKinds();
const ViewKind* FindViewKind(const std::string& name);

class ViewWindows {
public:
    virtual ~ViewWindows() = default;
    // SEAM (frames): brings an open frame of that kind (of that server; null: of the
    // document) to the top, restoring it when iconic; false when there is none.
    virtual bool Activate(ViewFrame frame, CKernelData* server);
    // SEAM (frames): makes a frame from the named template, bound to the server (null for
    // the document's own views), and shows it; false when it cannot.
    virtual bool Create(const ViewKind& view, CKernelData* server);
    // SEAM (frames): the table view an open frame of that kind shows for the server;
    // null when there is none.
    virtual CBaseTableView* FindServerView(ViewFrame frame, CKernelData* server);
};
// null restores the default.
void SetViewWindows(ViewWindows* windows);
ViewWindows& GetViewWindows();

// The document's own views ("Main View", "Node Status", "Web Browser"); any other name
// does nothing. True when the view is now shown.
bool OpenView(const std::string& name);
// A server's view (a name of a per-server view; others do nothing).
bool OpenServerView(CKernelData* server, const std::string& name);
// OpenServerView for every item's server, in order.
void OpenServerViews(const SelectionInfo* selection, const std::string& name);

// The view commands: per-server views for every item's server (monitoring rights, the
// items may be on several servers), and the document's own views (always on).
bool CanShowServerViews(const SelectionInfo* selection);
struct ViewCommand {
    uint32_t id;
    const char* view;
    bool perServer;
    // A command of its own (null: the view's name for every item's server, or the
    // document's view, as perServer says).
    bool (*can)(const SelectionInfo* selection) = nullptr;
    void (*run)(const SelectionInfo* selection) = nullptr;
};
std::span<const ViewCommand> ViewCommandTable();
const ViewCommand* FindViewCommand(uint32_t id);
// Per-server views need a selection whose servers the administrator may monitor.
bool CanRunViewCommand(const ViewCommand& command, const SelectionInfo* selection);
// Runs a view command; false for an id that is not one or a check that fails.
bool RunViewCommand(uint32_t id, const SelectionInfo* selection);

// The PBX views: a server of the document holds its tables and the items may be viewed
// (level 2, no folders); both commands run ShowPbxView, which opens the Mitel PBX view
// of every item's server, then the Sonara view when its own test passes. The document
// is the one of the first item's server.
bool CanShowMitelPbxView(const SelectionInfo* selection);
bool CanShowSonaraPbxView(const SelectionInfo* selection);
void ShowPbxView(const SelectionInfo* selection);

// View Events: one node item (no folder) the administrator may view, whose record is on
// its server and is no template. Opens the server's event log on a filter named after
// the node (made once, with the node's unique id) and makes it current; the log asks
// again when the current filter changed.
bool CanShowNodeEvents(const SelectionInfo* selection);
void ShowNodeEvents(const SelectionInfo* selection);

// Show in Login Status: one login request the administrator may view; opens the Login
// Status view of its server and selects the request's row (its LoginStatus key row).
bool CanShowInLoginStatus(const SelectionInfo* selection);
void ShowInLoginStatus(const SelectionInfo* selection, const uint8_t* requestKey);

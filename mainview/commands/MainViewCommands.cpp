/*
 * Turns a command id into a rule and an action on what is selected in the main view. An id is
 * looked up first in the table of rows built here and then in the command registry; the selection
 * and its membership sign are read from the tree, the rule is asked, and only then does the action
 * run. Most of the work is handed on to the node lifecycle, the document sheets, the group drops
 * or the server's own message call. Copy, paste and the Delete key can also be called directly.
 * They share state through the host's copyFlags, which CanCopy fills and Copy reads, so CanCopy
 * has to come first.
 */
#include "mainview/commands/MainViewCommands.h"

#include "document/AdminDoc.h"
#include "document/CommandRegistry.h"
#include "document/NodeLifecycle.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/TableClasses.h"
#include "mainview/ContextMenu.h"
#include "mainview/MainTree.h"
#include "mainview/commands/FindSettings.h"
#include "mainview/commands/GroupDrops.h"
#include "res/CommandIds.h"
#include "res/StringIds.h"
#include "sheet/DocumentSheets.h"
#include "ui/AdminMessageBox.h"

#include <algorithm>

namespace {

using H = MainViewCommandHost;
using S = SelectionInfo;

// Compared with the server's admin level: watching needs at least 2, changing the database at
// least 3. An item without a server counts as level 0 and so fails both tests.
constexpr uint8_t kViewLevel = 2, kChangeLevel = 3;
constexpr int kDefaultCategory = 21;
// Page commands pack a row and a column into one id, 20 columns to a row. An offset of 47 from the
// first id means row 2, column 7. The menu that hands out the ids has to use the same width.
constexpr int kPagesPerCategory = 20;

NodeLifecycle& Life()
{
    return GetNodeLifecycle();
}

// The new-node commands: the NodeTypeMask each one makes.
struct NewNodeRow {
    uint32_t id;
    uint32_t low, high;
};
// Each row becomes one command in Rows(). The mask is split into its low and high 32 bits, and
// each entry sets a single bit in one of the two halves.
constexpr NewNodeRow kNewNodes[] = {
    {ID_NEW_ADMINISTRATOR, 0x1, 0},          {ID_NEW_HUNTING_GROUP, 0x20000, 0},
    {ID_NEW_GW_SERVICE_HUNTING_GROUP, 0, 0x2}, {ID_NEW_MCU_PERMISSION_GROUP, 0, 0x10},
    {ID_NEW_ADHOC_PERMISSION_GROUP, 0, 0x4000}, {ID_NEW_ZONE, 0x4, 0},
    {ID_NEW_SHORT_DIAL, 0x10, 0},            {ID_NEW_PERMANENT_DEVICE, 0x40, 0},
    {ID_NEW_DESKTOP, 0x200, 0},              {ID_NEW_KIVO_HD, 0, 0x80000},
    {ID_NEW_BRISA, 0, 0x1},                  {ID_NEW_ZEPHRA, 0x10000, 0},
    {ID_NEW_CORSA, 0x2000, 0},               {ID_NEW_RURARE_GATEWAY, 0, 0x80},
    {ID_ADD_END_POINT, 0x1000000, 0},        {ID_ADD_MCU, 0x40000000, 0},
    {ID_ADD_GATEWAY, 0x80000000, 0},
};
// The id must be in kNewNodes, because the result of the search is dereferenced without a test.
// This holds for the callers here: they sit in rows made from this same table, with first equal to
// last, so no other id reaches them.
const NewNodeRow& NewNodeOf(uint32_t id)
{
    return *std::find_if(std::begin(kNewNodes), std::end(kNewNodes), [id](const NewNodeRow& r) { return r.id == id; });
}

// The services a device gets: the service type and the kinds of devices that take it.
struct ServiceRow {
    uint32_t id;
    uint32_t low, high;
    uint64_t parents;
};
// The parents mask is tested with a bitwise and, so a device qualifies when its kind shares any
// bit with it.
constexpr ServiceRow kServices[] = {
    {ID_NEW_GATEWAY_SERVICE, 0x20000000, 0, NODE_KIND_GATEWAY | NODE_KIND_RURARE_GATEWAY},
    {ID_NEW_MCU_SERVICE, 0x100, 0, NODE_KIND_MCU | MakeMask(0, 0x1400001)},
};
// As with NewNodeOf, the id has to be one of the table's own; there is no result for an unknown
// id.
const ServiceRow& ServiceOf(uint32_t id)
{
    return *std::find_if(std::begin(kServices), std::end(kServices), [id](const ServiceRow& r) { return r.id == id; });
}
// The one selected device that takes the service; null otherwise.
const S::Item* ServiceParent(const S& s, uint32_t id)
{
    // The pointer leads into the selection itself, so it is good only as long as that selection
    // lives unchanged. None or several items selected give null, even if each of them could take
    // the service.
    return s.GetCount() == 1 && (s.GetItem(0).kind & ServiceOf(id).parents) ? &s.GetItem(0) : nullptr;
}

uint8_t LevelOf(CKernelData* server)
{
    return server ? server->GetAdminLevel() : 0;
}

// The sheet of the selection, of a page of it (the id's row and column in the page
// menu), and of the selected groups' members.
void ShowSheet(H& host, S& s, int, uint32_t)
{
    CDocumentSheets(host.GetDoc()).ShowProperties(&s, true, kDefaultCategory, nullptr, true);
}

void ShowSheetPage(H& host, S& s, int, uint32_t id)
{
    // FindRow has already placed the id inside the property range, so the subtraction cannot wrap
    // below zero. An offset of 45 gives row 2 and column 5.
    const uint32_t n = id - ID_PROPERTY_FIRST;
    CDocumentSheets(host.GetDoc()).ShowPropertiesPage(&s, int(n / kPagesPerCategory), int(n % kPagesPerCategory));
}

bool CanShowMembers(H& host, const S& s, int, uint32_t)
{
    // The rules take a const selection while the sheet call wants a mutable pointer, hence the
    // cast.
    return CDocumentSheets(host.GetDoc()).CanShowMemberProperties(const_cast<S*>(&s));
}

void ShowMembers(H& host, S& s, int, uint32_t)
{
    // The -1 pair stands where ShowMembersPage passes a row and a column: no particular page was
    // picked from the menu.
    CDocumentSheets(host.GetDoc()).ShowMemberProperties(&s, -1, -1);
}

void ShowMembersPage(H& host, S& s, int, uint32_t id)
{
    const uint32_t n = id - ID_MEMBER_PROPERTY_FIRST;
    CDocumentSheets(host.GetDoc()).ShowMemberProperties(&s, int(n / kPagesPerCategory), int(n % kPagesPerCategory));
}

// The key of the one selected item when it is of that kind; else empty.
std::string OneKeyOfKind(const S& s, uint64_t kind)
{
    // The kind must be equal, not just share a bit. The new-group commands pass the key on as the
    // parent, so with several items selected, or one of another kind, they pass an empty key.
    return s.GetCount() == 1 && s.GetItem(0).kind == kind ? s.GetItem(0).key : std::string();
}

// Login-request commands: every item a login request on a server with change rights.
bool LoginRequestRule(H&, const S& s, int, uint32_t)
{
    // all_of is true for an empty list, so the emptiness test is what keeps the command off when
    // nothing is selected. Rights are checked on each item's own server, so one request on a
    // server with level 2 disables the command for the whole selection.
    return !s.IsEmpty() && std::all_of(s.GetItems().begin(), s.GetItems().end(), [](const S::Item& i) {
        return i.kind == NODE_KIND_LOGIN_REQUEST && LevelOf(i.server) >= kChangeLevel;
    });
}

// The cached LoginStatus row of a selected login-request item; null when none.
const uint8_t* LoginRow(CKernelData& server, const CTreeItem& item)
{
    const CLSTreeItemParam* login = item.GetLoginParam();
    CBaseData* table = server.GetCache() ? server.GetTable(tables::LoginStatus::kId) : nullptr;
    // The login key is a fixed buffer of kKeyBytes, and the lookup is only meaningful when the
    // table's key row has exactly that length; a table with another layout is treated as having no
    // such row.
    if (!login || !table || table->GetKeyRowLength() != CLSTreeItemParam::kKeyBytes)
        return nullptr;
    // A negative index means the request is no longer in the cache, which can happen while its
    // item is still shown. The index is tested before it is cast to unsigned, where -1 would
    // become a huge row number.
    const int64_t row = table->FindRowIndexByKey(login->loginKey.data());
    return row >= 0 ? table->GetRow(uint32_t(row)) : nullptr;
}

void GrantLogins(H& host, S&, int, uint32_t)
{
    // Each request is granted on its own server, so a selection across several servers works. A
    // server without a cache or a Login Status table is skipped and the loop goes on with the next
    // item.
    for (CTreeItem* item : host.GetSelectedItems()) {
        CKernelData* server = item->GetServer();
        if (!server || !server->GetCache() || !server->GetTable(tables::LoginStatus::kId))
            continue;
        Life().GrantLoginPermission(host.GetDoc(), *server, LoginRow(*server, *item));
    }
}

void DeleteLoginRequests(H& host, S&, int, uint32_t)
{
    if (AfxMessageBox(IDS_DELETE_LOGIN_REQUESTS, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const std::vector<CTreeItem*> items = host.GetSelectedItems();
    // The delete goes out as one message to one server, that of the first selected item.
    CKernelData* server = items.empty() ? nullptr : items.front()->GetServer();
    CBaseData* cached = server && server->GetCache() ? server->GetTable(tables::LoginStatus::kId) : nullptr;
    if (!cached)
        return;
    CDataSet set;
    // The new table takes its schema from the cached one, so the cached rows can be added to it as
    // raw bytes.
    CBaseData* rows = set.AddTableSchema(*cached);
    for (CTreeItem* item : items) {
        // A request of another server is not in this server's table: it is left out
        // rather than sent as an empty row.
        if (item->GetServer() != server)
            continue;
        if (const uint8_t* row = LoginRow(*server, *item))
            rows->AddRow(row);
    }
    // Requests that have left the cache add no row. When none is left, no message is sent.
    if (rows->GetRowCount() > 0)
        server->SendDBMessage(set, DB_DELETE, IDS_DELETE_FAILED);
}

void Pin(H&, S& s, int, uint32_t id)
{
    if (s.IsEmpty() || !s.GetItem(0).server)
        return;
    CKernelData& server = *s.GetItem(0).server;
    int32_t group = -1;
    // The menu ids after the default entry count the bandwidth groups in table order:
    // ID_PIN_DEFAULT_GROUP + 1 is index 0, + 3 is index 2. The default entry itself skips the
    // lookup and keeps group at -1. If the index has no group, for example because the table
    // shrank since the menu was built, nothing is pinned.
    if (id != ID_PIN_DEFAULT_GROUP && !BandwidthGroupId(server, id - ID_PIN_DEFAULT_GROUP - 1, group))
        return;
    std::vector<std::string> numbers;
    // Items without a key have no Number to pin and are left out.
    for (const S::Item& item : s.GetItems())
        if (!item.key.empty())
            numbers.push_back(item.key);
    PinIntoBandwidthGroup(server, group, numbers);
}

// The rule of a command of the console's tables on the view's selection.
bool TableAllows(H& host, const S& s, uint32_t id)
{
    const CommandRow* row = GetCommandRegistry().Find(id);
    return row && row->Allows({host.GetDoc(), s}, id);
}

// The hang-up's own selection: a server root stands for all its calls; a folder for the
// keyed items below it. The rule is the one of the selection; the calls table's action
// ends the calls of the selection made here.
void HangUp(H& host, S& s, int, uint32_t id)
{
    const CommandRow* row = GetCommandRegistry().Find(id);
    // The rule is asked of the user's selection, not of the calls gathered below. That is why the
    // action is called directly through row->run at the end, with the rule already settled.
    if (!row || !row->run || !row->Allows({host.GetDoc(), s}, id))
        return;
    S calls;
    // A std::function, since the lambda has to call itself by name. It descends below keyed
    // children as well as folders, so calls at any depth are found.
    std::function<void(const CTreeItem*)> addBelow = [&](const CTreeItem* item) {
        for (const CTreeItem* child : item->GetChildren()) {
            if (!child->GetKey().empty())
                calls.Add(child->GetKind(), child->GetKey(), child->GetServer());
            addBelow(child);
        }
    };
    for (const CTreeItem* item : host.GetSelectedItems()) {
        if (MaskLow(item->GetKind()) & MaskLow(NODE_KIND_SERVER)) {
            // A server root replaces whatever was gathered before it and ends the loop. With two
            // calls and then a root selected, the action receives just the root.
            calls = S();
            calls.Add(item->GetKind(), item->GetKey(), item->GetServer());
            break;
        }
        // A selected item with a key is added alone; its children are walked only when it has no
        // key.
        if (!item->GetKey().empty())
            calls.Add(item->GetKind(), item->GetKey(), item->GetServer());
        else
            addBelow(item);
    }
    row->run({host.GetDoc(), calls}, id);
}

bool ServerViewRule(H&, const S& s, int, uint32_t)
{
    return CheckSelection(&s, 0, 0, false, true, kViewLevel, false);
}

void RunServerView(H& host, S& s, int, uint32_t id)
{
    GetCommandRegistry().Run({host.GetDoc(), s}, id);
}

bool TreeHasItems(H& host)
{
    return !host.GetTree().GetRoots().empty();
}

// CAN and RUN spell out the signatures of the two function pointers in MainViewCommand. A lambda
// converts to such a pointer only if it captures nothing, so the bodies must get all they need
// from the host, the selection, the sign and the id. The void casts quiet the warnings about
// unused parameters.
#define CAN [](H & host, const S& s, int sign, uint32_t id) -> bool
#define RUN [](H & host, S & s, int sign, uint32_t id)

// The formatter cannot read the CAN and RUN macros: a changed row of the table would
// have it lay out the whole table anew, so the table keeps its own layout.
// clang-format off
const std::vector<MainViewCommand>& Rows()
{
    // Built once, on the first call, and kept until the program ends, so references and row
    // pointers handed out stay valid. FindRow takes the first match in the order new nodes,
    // services, others; a new row must not overlap an earlier range, or it is never reached.
    static const std::vector<MainViewCommand> rows = [] {
        std::vector<MainViewCommand> v;
        // The lambdas cannot capture r, so they find the row again from the id through NewNodeOf.
        for (const NewNodeRow& r : kNewNodes)
            v.push_back({r.id, r.id,
                         CAN {
                             (void)sign;
                             return Life().CanNewNode(host.GetDoc(), NewNodeOf(id).low, NewNodeOf(id).high, &s);
                         },
                         RUN {
                             (void)sign;
                             Life().NewNode(host.GetDoc(), NewNodeOf(id).low, NewNodeOf(id).high, &s);
                         }});
        // The rule and the action each look up the parent for themselves, and the action tests it
        // again because a row can also be run without its rule.
        for (const ServiceRow& r : kServices)
            v.push_back({r.id, r.id,
                         CAN {
                             (void)sign;
                             const S::Item* parent = ServiceParent(s, id);
                             return parent && Life().CanNewService(host.GetDoc(), ServiceOf(id).low, ServiceOf(id).high,
                                                                   parent->key, &s);
                         },
                         RUN {
                             (void)sign;
                             const S::Item* parent = ServiceParent(s, id);
                             if (parent)
                                 Life().NewService(host.GetDoc(), ServiceOf(id).low, ServiceOf(id).high, parent->key, &s);
                         }});
        // The membership sign separates two commands that could otherwise both apply: 1 allows
        // deleting the nodes, -1 allows taking members out of their group, and any other value
        // enables neither. A null rule leaves a row enabled.
        const MainViewCommand others[] = {
            {ID_NEW_ADMINISTRATIVE_GROUP, ID_NEW_ADMINISTRATIVE_GROUP,
             CAN { (void)sign, (void)id; return Life().CanNewNode(host.GetDoc(), 0x40000, 0, &s); },
             RUN {
                 (void)sign, (void)id;
                 Life().NewAdministrativeGroup(host.GetDoc(), &s, OneKeyOfKind(s, NODE_KIND_GROUP));
             }},
            {ID_NEW_BW_GROUP, ID_NEW_BW_GROUP, CAN { (void)sign, (void)id; return Life().CanNewNode(host.GetDoc(), 0, 0x200000, &s); },
             RUN {
                 (void)sign, (void)id;
                 Life().NewGroup(host.GetDoc(), &s, OneKeyOfKind(s, NODE_KIND_BANDWIDTH_GROUP));
             }},
            {ID_NEW_MEETING_ROOM, ID_NEW_MEETING_ROOM, CAN { (void)sign, (void)id; return Life().CanNewMeetingRoom(host.GetDoc(), &s); },
             RUN { (void)sign, (void)id; Life().NewMeetingRoom(host.GetDoc(), &s); }},
            {ID_NEW_MITEL_PHONE, ID_NEW_MITEL_PHONE, CAN { (void)sign, (void)id; return Life().CanNewMitelPhone(host.GetDoc(), &s); },
             RUN { (void)sign, (void)id; Life().NewMitelPhone(host.GetDoc(), &s); }},

            // Node commands.
            {ID_DISPLAY_PROPERTIES, ID_DISPLAY_PROPERTIES, CAN { (void)host, (void)sign, (void)id; return CAdminDoc::HasSelection(&s); },
             &ShowSheet},
            {ID_PROPERTY_FIRST, ID_PROPERTY_LAST, nullptr, &ShowSheetPage},
            {ID_MEMBER_PROPERTIES, ID_MEMBER_PROPERTIES, &CanShowMembers, &ShowMembers},
            {ID_MEMBER_PROPERTY_FIRST, ID_MEMBER_PROPERTY_LAST, nullptr, &ShowMembersPage},
            {ID_DELETE_NODES, ID_DELETE_NODES, CAN { (void)id; return sign == 1 && Life().CanDeleteNodes(host.GetDoc(), &s); },
             RUN { (void)sign, (void)id; Life().DeleteNodes(host.GetDoc(), &s); }},
            {ID_REMOVE_GROUP_NODE, ID_REMOVE_GROUP_NODE,
             CAN { (void)host, (void)id; return sign == -1 && !s.IsEmpty() && LevelOf(s.GetItem(0).server) >= kChangeLevel; },
             RUN { (void)s, (void)sign, (void)id; RemoveGroupNode(host.GetDoc(), host.GetSelectedItems()); }},
            {ID_CHANGE_NUMBERS, ID_CHANGE_NUMBERS, CAN { (void)sign, (void)id; return Life().CanChangeNumbers(host.GetDoc(), &s); },
             RUN { (void)sign, (void)id; Life().ChangeNumbers(host.GetDoc(), &s); }},
            {ID_MAKE_PERMANENT, ID_MAKE_PERMANENT, CAN { (void)sign, (void)id; return Life().CanMakePermanent(host.GetDoc(), &s); },
             RUN { (void)sign, (void)id; Life().MakePermanent(host.GetDoc(), &s); }},
            // Pinning changes the nodes' records: not for a login without change rights.
            {ID_PIN_DEFAULT_GROUP, ID_PIN_LAST,
             CAN { (void)host, (void)sign, (void)id; return s.IsEmpty() || LevelOf(s.GetItem(0).server) >= kChangeLevel; },
             &Pin},
            {ID_GRANT_LOGIN_PERMISSION, ID_GRANT_LOGIN_PERMISSION, &LoginRequestRule, &GrantLogins},
            {ID_DELETE_LOGIN_REQUEST, ID_DELETE_LOGIN_REQUEST, &LoginRequestRule, &DeleteLoginRequests},

            // Server commands of the view (connect, disconnect, refresh and remove are the
            // document's own). Importing users changes the database: change rights.
            {ID_IMPORT_USERS, ID_IMPORT_USERS,
             CAN {
                 (void)host, (void)sign, (void)id;
                 if (s.IsEmpty() || !s.GetItem(0).server)
                     return false;
                 CKernelData& server = *s.GetItem(0).server;
                 return server.GetConnection() && server.GetConnection()->IsConnected() && server.GetCache() &&
                        server.GetAdminLevel() >= kChangeLevel;
             },
             RUN {
                 (void)sign, (void)id;
                 // The users go under a zone that is the one item selected, else onto the server.
                 if (s.GetCount() == 1 && s.GetItem(0).kind == NODE_KIND_ZONE) {
                     // The selection already holds the zone and nothing else, so it goes on as it
                     // is. In the other cases a new selection with just the first item's server
                     // replaces it, so the kinds of the items selected do not matter.
                     Life().ImportUsersFile(host.GetDoc(), &s);
                     return;
                 }
                 S one;
                 one.Add(NODE_KIND_SERVER, std::string(), s.GetItem(0).server);
                 Life().ImportUsersFile(host.GetDoc(), &one);
             }},
            {ID_BACKUP_DATABASE, ID_BACKUP_DATABASE, CAN { (void)host, (void)s, (void)sign, (void)id; return false; },
             RUN { (void)sign, (void)id; host.GetDoc().BackupDatabase(s, 8); }},

            // Views: per-server views for items the administrator may monitor (no folders),
            // opened as the document's view commands open them.
            {ID_VIEW_LOGIN_STATUS, ID_VIEW_LOGIN_STATUS, &ServerViewRule, &RunServerView},
            {ID_VIEW_EVENT_LOG, ID_VIEW_EVENT_LOG, &ServerViewRule, &RunServerView},
            {ID_VIEW_LDAP_SERVERS, ID_VIEW_LDAP_SERVERS, &ServerViewRule, &RunServerView},
            {ID_VIEW_BASTIA_SERVERS, ID_VIEW_BASTIA_SERVERS, &ServerViewRule, &RunServerView},
            {ID_SHOW_IN_LOGIN_STATUS, ID_SHOW_IN_LOGIN_STATUS,
             CAN {
                 (void)sign;
                 const CommandRow* row = GetCommandRegistry().Find(id);
                 return row && row->Allows({host.GetDoc(), s}, id);
             },
             RUN {
                 (void)sign;
                 // The request's key row says which row of the Login Status view to select.
                 const std::vector<CTreeItem*> items = host.GetSelectedItems();
                 const CLSTreeItemParam* request = items.empty() ? nullptr : items.front()->GetLoginParam();
                 GetCommandRegistry().Run({host.GetDoc(), s, request ? request->loginKey.data() : nullptr}, id);
             }},
            {ID_HANG_UP_CALLS, ID_HANG_UP_CALLS, CAN { (void)sign; return TableAllows(host, s, id); }, &HangUp},

            // Find and folding.
            {ID_EDIT_FIND, ID_EDIT_FIND, CAN { (void)s, (void)sign, (void)id; return TreeHasItems(host) && !host.IsFindDialogOpen(); },
             RUN { (void)s, (void)sign, (void)id; host.OpenFindDialog(); }},
            {ID_EDIT_REPEAT, ID_EDIT_REPEAT, CAN { (void)s, (void)sign, (void)id; return TreeHasItems(host); },
             RUN {
                 (void)s, (void)sign, (void)id;
                 const std::vector<CTreeItem*> selected = host.GetSelectedItems();
                 if (CTreeItem* found = FindAgain(host.GetTree(), selected.empty() ? nullptr : selected.front(),
                                                  GetMainViewFindSettings()))
                     host.SelectOnly(found);
             }},
            {ID_EXPAND_ALL, ID_EXPAND_ALL, nullptr, RUN { (void)s, (void)sign, (void)id; host.ExpandAll(true); }},
            // Printing.
            {ID_FILE_PRINT, ID_FILE_PRINT, CAN { (void)s, (void)sign, (void)id; return host.CanPrint() && TreeHasItems(host); },
             RUN { (void)s, (void)sign, (void)id; host.Print(false); }},
            {ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_PREVIEW,
             CAN { (void)s, (void)sign, (void)id; return host.CanPrint() && TreeHasItems(host); },
             RUN { (void)s, (void)sign, (void)id; host.Print(true); }},
            {ID_COLLAPSE_ALL, ID_COLLAPSE_ALL, nullptr, RUN { (void)s, (void)sign, (void)id; host.ExpandAll(false); }},

            // The clipboard.
            {ID_EDIT_COPY, ID_EDIT_COPY, CAN { (void)s, (void)sign, (void)id; return CanCopy(host); },
             RUN { (void)s, (void)sign, (void)id; Copy(host); }},
            {ID_EDIT_PASTE, ID_EDIT_PASTE, CAN { (void)s, (void)sign, (void)id; return CanPaste(host); },
             RUN { (void)s, (void)sign, (void)id; Paste(host); }},
        };
        v.insert(v.end(), std::begin(others), std::end(others));
        return v;
    }();
    return rows;
}
// clang-format on

#undef CAN
#undef RUN

const MainViewCommand* FindRow(uint32_t id)
{
    // Both ends of a range belong to it, so one row can serve a whole submenu, as the pin and
    // property page rows do.
    for (const MainViewCommand& c : Rows())
        if (id >= c.first && id <= c.last)
            return &c;
    return nullptr;
}

// The selection every command takes (plain, all children) and its membership sign.
int SelectionOf(MainViewCommandHost& host, S& s)
{
    int sign = 0;
    // The false and true ask for the plain form with all children; Copy asks for the opposite of
    // both. The sign is read in the same pass, so rules and actions see a sign that belongs to
    // their selection.
    host.GetTree().GetSelection(host.GetSelectedItems(), s, false, true, &sign);
    return sign;
}

} // namespace

const std::vector<MainViewCommand>& MainViewCommandTable()
{
    return Rows();
}

// The view's own rows come first; what they do not carry, the console's tables may.
bool UpdateMainViewCommand(MainViewCommandHost& host, uint32_t id, CommandState& state)
{
    // A row of the view hides a registry row of the same id. The hang-up and Login Status rows
    // rely on this: they come first, do the view's own part, and then reach the registry row
    // themselves. When neither has the id, false is returned and state is left as it was.
    const MainViewCommand* own = FindRow(id);
    const CommandRow* row = own ? nullptr : GetCommandRegistry().Find(id);
    if (!own && !row)
        return false;
    S s;
    const int sign = SelectionOf(host, s);
    // A row without a rule is enabled whatever is selected, even with nothing selected.
    const bool enabled = own ? !own->can || own->can(host, s, sign, id) : row->Allows({host.GetDoc(), s}, id);
    state = CommandState{enabled, false};
    return true;
}

bool RunMainViewCommand(MainViewCommandHost& host, uint32_t id)
{
    const MainViewCommand* own = FindRow(id);
    const CommandRow* row = own ? nullptr : GetCommandRegistry().Find(id);
    if (!own && !row)
        return false;
    S s;
    // The selection is read afresh here and not carried over from the last update, so the rule
    // below judges what is selected now.
    const int sign = SelectionOf(host, s);
    if (row)
        return row->Run({host.GetDoc(), s}, id);
    // A refused rule gives false, just like an unknown id. Once the action has been called the
    // result is true, even if it backed out itself, for instance when the user answers No to
    // deleting login requests.
    if (own->can && !own->can(host, s, sign, id))
        return false;
    if (own->run)
        own->run(host, s, sign, id);
    return true;
}

// The node commands of the menu answer on the menu's own selection.
bool IsContextMenuCommandEnabled(MainViewCommandHost& host, const SelectionInfo& selection, uint32_t id)
{
    // Only commands with node reach are judged on the selection passed in. For the others that
    // argument is not used and the view's current selection decides.
    if (GetCommandRegistry().Find(id, CommandReach::Node))
        return contextmenu::IsCommandEnabled(host.GetDoc(), selection, id);
    CommandState state;
    return UpdateMainViewCommand(host, id, state) && state.enabled;
}

bool RunContextMenuCommand(MainViewCommandHost& host, const SelectionInfo& selection, uint32_t id)
{
    // Splits the ids exactly as IsContextMenuCommandEnabled does. The two must stay in step, or an
    // entry would be enabled on one selection and run on another.
    if (const CommandRow* row = GetCommandRegistry().Find(id, CommandReach::Node))
        return row->Run({host.GetDoc(), selection}, id);
    return RunMainViewCommand(host, id);
}

bool CanCopy(MainViewCommandHost& host)
{
    // More than a test: the flags are stored in the host for Copy to use. RunMainViewCommand asks
    // this rule just before the action, which keeps them current; code that calls Copy directly
    // has to call CanCopy first.
    host.copyFlags = GetTransferFlags(host.GetSelectedItems());
    return host.copyFlags.flags != 0;
}

void Copy(MainViewCommandHost& host)
{
    NodeClipboard* clipboard = host.GetClipboard();
    // The host's default clipboard is null. If it is missing or cannot be opened, the nodes and
    // items of the previous copy stay in place, so they are not replaced without their flags.
    if (!clipboard || !clipboard->Open())
        return;
    const TransferFlags& flags = host.copyFlags;
    const std::vector<CTreeItem*> selected = host.GetSelectedItems();
    // The two flag tests are independent, so one copy can fill both the document's copied nodes
    // and the tree's copied items. The document takes ownership of the node set.
    if (flags.flags & TRANSFER_NODE_SET) {
        auto nodes = std::make_unique<S>();
        host.GetTree().GetSelection(selected, *nodes, true, false);
        host.GetDoc().SetCopiedNodes(std::move(nodes));
    }
    // The clipboard itself carries only the flags. The items and their source stay in the tree,
    // and CanPaste brings the two halves together again.
    if (flags.flags & (TRANSFER_GROUP | TRANSFER_ZONE))
        host.GetTree().SetCopiedItems(selected, flags.source);
    clipboard->SetFlags(flags.flags);
    clipboard->Close();
}

bool CanPaste(MainViewCommandHost& host)
{
    const std::vector<CTreeItem*> selected = host.GetSelectedItems();
    CMainTree& tree = host.GetTree();
    // The cheap tests come first, so the clipboard, which other programs share, is opened only
    // when a paste is otherwise possible.
    if (selected.size() != 1 || tree.GetCopiedItems().empty())
        return false;
    const CTreeItem* target = selected.front();
    if (target->GetKind() != NODE_KIND_GROUP && target->GetKind() != NODE_KIND_ZONE)
        return false;
    if (LevelOf(target->GetServer()) < kChangeLevel)
        return false;
    NodeClipboard* clipboard = host.GetClipboard();
    if (!clipboard || !clipboard->Open())
        return false;
    const std::optional<uint32_t> flags = clipboard->GetFlags();
    // Closed before the flags are looked at, so no way out of the function leaves the clipboard
    // open. Flags are absent once something else has been put on the clipboard; paste is then off
    // even though the tree still remembers copied items.
    clipboard->Close();
    return flags && DropAllowed(target, TransferFlags{*flags, tree.GetCopiedServer()}, true);
}

void Paste(MainViewCommandHost& host)
{
    const std::vector<CTreeItem*> copied = host.GetTree().GetCopiedItems();
    const std::vector<CTreeItem*> selected = host.GetSelectedItems();
    // Only the counts are checked here. The target's kind, the admin level and the flags are
    // CanPaste's part, which the command table asks just before this runs.
    if (copied.empty() || selected.size() != 1)
        return;
    // The question captures the host by reference, which is fine as the context lives no longer
    // than this call. isSelected starts out null and has to be set before the drop, since calling
    // an empty std::function throws.
    DropContext context{host.GetDoc(), nullptr,
                        [&host](bool folders, bool parents) { return host.AskGroupDropping(folders, parents); }};
    const std::vector<CTreeItem*> selectedNow = selected;
    // The callback holds its own copy of the list, so it keeps answering for the selection as it
    // was when the paste began, whatever the view does while the question is open.
    context.isSelected = [selectedNow](const CTreeItem* item) {
        return std::find(selectedNow.begin(), selectedNow.end(), item) != selectedNow.end();
    };
    DropOntoItem(context, selected.front(), copied);
}

void DeleteKey(MainViewCommandHost& host)
{
    // The tree items are needed besides the selection, because RemoveGroupNode finds each member's
    // group from its parent in the tree.
    const std::vector<CTreeItem*> selected = host.GetSelectedItems();
    S s;
    const int sign = SelectionOf(host, s);
    CAdminDoc& doc = host.GetDoc();
    // Server roots: the document asks and removes them.
    if (!s.IsEmpty() && std::all_of(s.GetItems().begin(), s.GetItems().end(),
                                     [](const S::Item& i) { return i.kind == NODE_KIND_SERVER; })) {
        // A selection made up of server roots ends here whether or not they may be removed, so a
        // refusal does not fall through to deleting nodes. Roots mixed with other items do not
        // count as this case and are decided by the sign below.
        if (doc.CanRemoveServers(s))
            doc.RemoveServers(s);
        return;
    }
    // The sign chooses as in the command table: 1 deletes the nodes themselves, -1 only takes them
    // out of the group, with the same level test as the Remove command. Any other sign makes the
    // key do nothing.
    if (sign == 1)
        Life().DeleteNodes(doc, &s);
    else if (sign == -1 && !s.IsEmpty() && LevelOf(s.GetItem(0).server) >= kChangeLevel)
        RemoveGroupNode(doc, selected);
}

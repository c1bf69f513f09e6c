/*
 * Keeps the rows behind the node-status tabs. Each server has an entry that owns its node rows and
 * maps sheet ids to tabs; each tab has an ordered list of pointers to the rows it shows. Added,
 * changed and deleted table records arrive through the On... methods, which adjust these maps. A
 * tab can serve sheets of the same name from several servers and a row can stand on several tabs,
 * so serverRefs and refs count the users of each. Grid positions are computed lazily: a change
 * marks them stale and the next count rebuilds them. The saving methods only send records to a
 * server and leave the maps alone.
 */
#include "views/nodestatus/NodeStatusDB.h"

#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/data/SheetOwner.h"
#include "kernel/status/EndpointRecordSets.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableClasses.h"
#include "res/StringIds.h"

#include <algorithm>

namespace {

using Tabs = tables::DistributionTabs;
using Groups = tables::DistributionGroups;
using Nodes = tables::NodeBase;

// Longest system name kept in an entry; EntryOf and UpdateServerNames both cut to it, so that
// comparing the stored name with a new one compares like with like.
constexpr size_t kMaxSystemName = 34;

// Writes a field of the current row by its name in the table's own schema.
void PutText(CBaseData& table, const char* field, const std::string& text)
{
    // The length includes the terminating null, so "abc" is written as 4 bytes.
    table.SetField(field, text.c_str(), text.size() + 1);
}

// The field index is looked up in the table at hand, because its schema may be copied from the
// server's cached table instead of built here.
void PutNumber(CBaseData& table, const char* field, int64_t value)
{
    WriteRecordNumber(table, table.GetFieldIndex(field), value);
}

} // namespace

CNodeStatusDB::CNodeStatusDB(NodeStatusTabHost& host) : m_host(host) {}

CNodeStatusDB::~CNodeStatusDB() = default;

// ---------------------------------------------------------------- entries and sheets

NSV_SERVER_ENTRY* CNodeStatusDB::GetServerEntry(const CKernelData* server) const
{
    // A linear search by pointer; a null or unknown server simply finds no entry.
    for (const auto& [s, entry] : m_servers)
        if (s == server)
            return entry.get();
    return nullptr;
}

// Returns the entry of the server, making one only when create is set and the server is not null.
// The entry is held through a unique_ptr, so the pointers that rows keep to it stay valid when
// m_servers grows.
NSV_SERVER_ENTRY* CNodeStatusDB::EntryOf(CKernelData* server, bool create)
{
    if (NSV_SERVER_ENTRY* entry = GetServerEntry(server))
        return entry;
    if (!create || !server)
        return nullptr;
    auto entry = std::make_unique<NSV_SERVER_ENTRY>();
    entry->server = server;
    entry->address = server->GetAddress();
    entry->systemName = server->GetServerName().substr(0, kMaxSystemName);
    m_servers.emplace_back(server, std::move(entry));
    return m_servers.back().second.get();
}

// The entry owns its rows, so it may go only when no sheet id is mapped any more. Callers must not
// use an entry pointer they fetched before this call.
void CNodeStatusDB::DropEntryIfUnused(CKernelData* server)
{
    for (auto it = m_servers.begin(); it != m_servers.end(); ++it)
        if (it->first == server && it->second->sheets.empty()) {
            // Erasing invalidates the iterator, so the loop must end here.
            m_servers.erase(it);
            return;
        }
}

// Remembers the last lookup, including one that found nothing. Whoever inserts, rekeys or erases a
// row must therefore clear lastValid, or the next call could return a stale null or a pointer to a
// destroyed row.
NSV_NODE_ROW* CNodeStatusDB::FindRow(NSV_SERVER_ENTRY& entry, const std::string& number)
{
    if (entry.lastValid && entry.lastNumber == number)
        return entry.lastRow;
    entry.lastRow = entry.rows.Find(number);
    entry.lastNumber = number;
    entry.lastValid = true;
    return entry.lastRow;
}

CNodeStatusDB::Sheet* CNodeStatusDB::SheetOf(NodeStatusSheet* view)
{
    for (auto& [v, sheet] : m_sheets)
        if (v == view)
            return sheet.get();
    return nullptr;
}

// Returns the existing sheet when the view is already known, so several servers can share one tab.
// The reference stays valid as m_sheets grows, since the sheet itself is allocated separately.
CNodeStatusDB::Sheet& CNodeStatusDB::AddSheet(NodeStatusSheet* view)
{
    if (Sheet* sheet = SheetOf(view))
        return *sheet;
    m_sheets.emplace_back(view, std::make_unique<Sheet>());
    // A negative cache means the row count is unknown and has to be computed.
    view->rowCountCache = -1;
    return *m_sheets.back().second;
}

void CNodeStatusDB::EraseSheet(NodeStatusSheet* view)
{
    std::erase_if(m_sheets, [&](const auto& s) { return s.first == view; });
}

// Null means the view is not registered; a registered view without nodes gives an empty list.
const std::vector<NSV_NODE_ROW*>* CNodeStatusDB::GetRows(NodeStatusSheet* view) const
{
    for (const auto& [v, sheet] : m_sheets)
        if (v == view)
            return &sheet->rows;
    return nullptr;
}

// Each row stores its position per view. After a removal at from, every later row has moved up by
// one and needs its stored position rewritten; the rows before it are unaffected.
void CNodeStatusDB::Reindex(NodeStatusSheet* view, Sheet& sheet, size_t from)
{
    for (size_t i = from; i < sheet.rows.size(); ++i)
        sheet.rows[i]->SetIndex(view, i);
}

// Marks both the total and the per-row sums stale. They are used together, so neither may be left
// valid alone.
void CNodeStatusDB::Invalidate(NodeStatusSheet* view)
{
    view->rowCountCache = -1;
    if (Sheet* sheet = SheetOf(view))
        sheet->gridRowsValid = false;
}

void CNodeStatusDB::InvalidateAllSheets()
{
    for (auto& [view, sheet] : m_sheets) {
        view->rowCountCache = -1;
        sheet->gridRowsValid = false;
    }
}

// Returns the id under which this server knows the tab, or -1 when it does not. The same tab can
// have different ids on different servers.
int32_t CNodeStatusDB::GetSheetId(NodeStatusSheet* view, CKernelData* server) const
{
    const NSV_SERVER_ENTRY* entry = GetServerEntry(server);
    if (entry)
        for (const auto& [id, sheet] : entry->sheets)
            if (sheet == view)
                return id;
    return -1;
}

// ---------------------------------------------------------------- loading

void CNodeStatusDB::LoadTabs(NodeStatusSheet*)
{
    // Builds tabs from the tables already cached on each server, then closes tabs that no server
    // uses, as long as three remain.
    CAdminDoc& doc = m_host.GetDocument();
    doc.ValidateCopiedNodes();
    for (CKernelData* server : doc.GetServers())
        if (const CBaseData* tabs = server->GetTable(Tabs::kId))
            OnSheetsAdded(*tabs, server);
    const int total = m_host.GetTabCount();
    int closed = 0;
    // Runs from the last tab down, so a removal does not shift the tabs still to be visited. With
    // 5 tabs at most 2 are closed; with 3 or fewer the loop does not start.
    for (int t = total; t-- > 0 && closed < total - 3;) {
        NodeStatusSheet* sheet = m_host.GetSheetAt(t);
        if (sheet && sheet->serverRefs == 0) {
            m_host.RemoveTab(sheet->GetSheetName());
            ++closed;
        }
    }
}

// Maps each new sheet record of this owner to a tab, reusing a tab of the same name if there is
// one, and then fills it with the members already cached. Members that arrive later come through
// OnMembersAdded.
void CNodeStatusDB::OnSheetsAdded(const CBaseData& tabs, CKernelData* server)
{
    RecordField parent(&tabs, Tabs::ParentNumber);
    RecordField index(&tabs, Tabs::TabIndex);
    RecordField name(&tabs, Tabs::Name);
    const std::string admin = GetSheetOwner(*server);
    for (uint32_t r = 0; r < tabs.GetRowCount(); ++r) {
        const uint8_t* row = tabs.GetRow(r);
        if (!IsSheetOwnerRow(admin, parent.Get(row)))
            continue;
        const int16_t id = index.Get(row);
        // Fetched anew for each record, because a failed tab further down can drop the entry
        // again.
        NSV_SERVER_ENTRY* entry = EntryOf(server, true);
        // An id that is already mapped is skipped; mapping it twice would count the server twice
        // in serverRefs.
        if (entry->sheets.count(id))
            continue;
        const std::string sheetName = name.Get(row);
        const int tab = m_host.FindTab(sheetName);
        NodeStatusSheet* view = tab >= 0 ? m_host.GetSheetAt(tab) : m_host.AddTab(sheetName);
        if (!view) {
            // No tab could be had. An entry made just for this record would stay behind without
            // sheets, so it is dropped.
            DropEntryIfUnused(server);
            continue;
        }
        AddSheet(view);
        entry->sheets[id] = view;
        // One reference per mapped id; ReleaseSheet gives it back.
        view->serverRefs += 1;
        if (const CBaseData* groups = server->GetTable(Groups::kId))
            OnMembersAdded(*groups, server, id);
    }
}

// Adds the members of one sheet, or of every mapped sheet when id is -1. Records for a sheet not
// mapped yet are passed over, since OnSheetsAdded reads the cached members once it maps the sheet.
void CNodeStatusDB::OnMembersAdded(const CBaseData& groups, CKernelData* server, int32_t id)
{
    NSV_SERVER_ENTRY* entry = GetServerEntry(server);
    if (!entry)
        return;
    RecordField parent(&groups, Groups::ParentNumber);
    RecordField index(&groups, Groups::TabIndex);
    RecordField member(&groups, Groups::MemberNumber);
    const std::string admin = GetSheetOwner(*server);
    for (uint32_t r = 0; r < groups.GetRowCount(); ++r) {
        const uint8_t* row = groups.GetRow(r);
        const int16_t tab = index.Get(row);
        if (!IsSheetOwnerRow(admin, parent.Get(row)) || (id != -1 && tab != id))
            continue;
        auto it = entry->sheets.find(tab);
        if (it != entry->sheets.end())
            AddNodeRow(it->second, server, member.Get(row));
    }
}

// Puts a node on a sheet, sharing one row object among all sheets of the server that show the
// node. A number without a node record on the server is ignored.
void CNodeStatusDB::AddNodeRow(NodeStatusSheet* view, CKernelData* server, const std::string& number)
{
    NSV_SERVER_ENTRY* entry = GetServerEntry(server);
    Sheet* sheet = SheetOf(view);
    if (!entry || !sheet)
        return;
    NSV_NODE_ROW* row = FindRow(*entry, number);
    if (row) {
        // The node is already on this sheet: a second copy would break the one position per view,
        // so only a recount is forced.
        if (row->IndexIn(view) >= 0) {
            row->rowCount = -1;
            Invalidate(view);
            return;
        }
    } else {
        const CBaseData* nodes = server->GetTable(Nodes::kId);
        const uint8_t* record = server->FindRecord(number.c_str(), Nodes::kId);
        if (!record || !nodes)
            return;
        auto made = std::make_unique<NSV_NODE_ROW>();
        made->number = number;
        made->description = RecordField(nodes, Nodes::Description).Get(record);
        made->maxCalls = RecordField(nodes, Nodes::MaxNumberOfCalls).Get(record);
        made->entry = entry;
        const uint64_t kind = GetNodeKindMaskEx(record, server->GetCache(), true);
        const int image = GetNodeImageIndex(MaskLow(kind), MaskHigh(kind));
        // 10 is the image used when the kind has none of its own.
        made->image = image == -1 ? 10 : image;
        row = entry->rows.Insert(std::move(made));
        // FindRow has just remembered that this number has no row, which is no longer true.
        entry->lastValid = false;
    }
    // The position is taken before the push, when the current size equals the index the row is
    // about to get.
    row->SetIndex(view, sheet->rows.size());
    sheet->rows.push_back(row);
    row->refs += 1;
    Invalidate(view);
}

// The key row of each record holds the old values and the data row the new ones, so a sheet is
// found by its old id and owner and then takes the new name.
void CNodeStatusDB::OnSheetsUpdated(const CBaseData& tabs, CKernelData* server)
{
    NSV_SERVER_ENTRY* entry = GetServerEntry(server);
    if (!entry)
        return;
    KeyField oldParent(&tabs, Tabs::ParentNumber);
    KeyField oldIndex(&tabs, Tabs::TabIndex);
    RecordField index(&tabs, Tabs::TabIndex);
    RecordField name(&tabs, Tabs::Name);
    const std::string admin = GetSheetOwner(*server);
    for (uint32_t r = 0; r < tabs.GetRowCount(); ++r) {
        const uint8_t* key = tabs.GetKeyRow(r);
        const uint8_t* row = tabs.GetRow(r);
        if (!IsSheetOwnerRow(admin, oldParent.Get(key)))
            continue;
        const int16_t oldId = oldIndex.Get(key);
        auto it = entry->sheets.find(oldId);
        if (it == entry->sheets.end())
            continue;
        NodeStatusSheet* view = it->second;
        const std::string newName = name.Get(row);
        // A tab shared by several servers may already carry the new name from another server's
        // update.
        if (view->GetSheetName() != newName)
            view->ApplyRename(newName);
        const int16_t newId = index.Get(row);
        if (newId != oldId) {
            entry->sheets.erase(oldId);
            entry->sheets[newId] = view;
        }
    }
}

void CNodeStatusDB::OnSheetsDeleted(const CBaseData& tabs, CKernelData* server)
{
    RecordField parent(&tabs, Tabs::ParentNumber);
    RecordField index(&tabs, Tabs::TabIndex);
    const std::string admin = GetSheetOwner(*server);
    for (uint32_t r = 0; r < tabs.GetRowCount(); ++r) {
        const uint8_t* row = tabs.GetRow(r);
        if (IsSheetOwnerRow(admin, parent.Get(row)))
            RemoveSheetOfServer(server, index.Get(row), true);
    }
}

// Takes single nodes off their sheets. RemoveRow can destroy the row when this was its last sheet,
// so the found pointer must not be used after it.
void CNodeStatusDB::OnMembersDeleted(const CBaseData& groups, CKernelData* server)
{
    NSV_SERVER_ENTRY* entry = GetServerEntry(server);
    if (!entry)
        return;
    RecordField parent(&groups, Groups::ParentNumber);
    RecordField index(&groups, Groups::TabIndex);
    RecordField member(&groups, Groups::MemberNumber);
    const std::string admin = GetSheetOwner(*server);
    for (uint32_t r = 0; r < groups.GetRowCount(); ++r) {
        const uint8_t* row = groups.GetRow(r);
        if (!IsSheetOwnerRow(admin, parent.Get(row)))
            continue;
        NSV_NODE_ROW* found = entry->rows.Find(member.Get(row));
        auto mapped = entry->sheets.find(index.Get(row));
        if (!found || mapped == entry->sheets.end())
            continue;
        Sheet* sheet = SheetOf(mapped->second);
        if (!sheet)
            continue;
        const int64_t at = found->IndexIn(mapped->second);
        if (at >= 0)
            RemoveRow(mapped->second, size_t(at));
    }
}

// Undoes the mapping of one sheet id in a fixed order: rows first, then the id, then the tab's
// reference, and last the entry that owns those rows.
void CNodeStatusDB::RemoveSheetOfServer(CKernelData* server, int16_t id, bool deleteTab)
{
    NSV_SERVER_ENTRY* entry = GetServerEntry(server);
    if (!entry)
        return;
    auto mapped = entry->sheets.find(id);
    if (mapped == entry->sheets.end())
        return;
    NodeStatusSheet* view = mapped->second;
    // Only this server's rows go; those of other servers stay on a shared tab. Walking backwards
    // keeps the indexes still to be visited valid while rows are erased.
    if (Sheet* sheet = SheetOf(view))
        for (size_t i = sheet->rows.size(); i-- > 0;)
            if (sheet->rows[i]->entry == entry)
                RemoveRow(view, i);
    entry->sheets.erase(id);
    ReleaseSheet(view, deleteTab);
    DropEntryIfUnused(server);
}

// Gives back one server's reference. The sheet data goes with the last one, while the tab itself
// is removed only if deleteTab is set; a reset or reload leaves the window in place.
void CNodeStatusDB::ReleaseSheet(NodeStatusSheet* view, bool deleteTab)
{
    view->serverRefs -= 1;
    if (view->serverRefs > 0)
        return;
    EraseSheet(view);
    if (!deleteTab)
        return;
    // A window always keeps three tabs.
    if (m_host.GetTabCount() <= 3)
        m_host.AddTab(std::string());
    m_host.RemoveTab(view->GetSheetName());
}

// Takes one row off a view, reports the grid rows that vanished, and destroys the row object when
// no sheet holds it any more. If the sums are current they are patched instead of rebuilt: with
// first grid rows 0, 3, 4 and a total of 6, removing index 1 leaves 0, 3 and a total of 5.
void CNodeStatusDB::RemoveRow(NodeStatusSheet* view, size_t index)
{
    Sheet* sheet = SheetOf(view);
    if (!sheet || index >= sheet->rows.size())
        return;
    NSV_NODE_ROW* row = sheet->rows[index];
    // Decided before anything is erased; the size check guards against sums built for another
    // number of rows.
    const bool fresh = Fresh(*sheet) && view->rowCountCache >= 0 && sheet->firstGridRow.size() == sheet->rows.size();
    int32_t first = 0;
    if (fresh)
        first = sheet->firstGridRow[index];
    else
        for (size_t i = 0; i < index; ++i)
            first += GetNodeRowCount(*sheet->rows[i], true);
    // The count last shown is what the sums and the grid were built with; a recount could give
    // another number and shift the rows below wrongly.
    const int32_t count = row->shown >= 0 ? row->shown : GetNodeRowCount(*row, true);
    sheet->rows.erase(sheet->rows.begin() + std::ptrdiff_t(index));
    row->ClearIndex(view);
    Reindex(view, *sheet, index);
    if (fresh) {
        // The rows below move up; the sums still hold.
        sheet->firstGridRow.erase(sheet->firstGridRow.begin() + std::ptrdiff_t(index));
        for (size_t i = index; i < sheet->firstGridRow.size(); ++i)
            sheet->firstGridRow[i] -= count;
        view->rowCountCache -= count;
    } else {
        sheet->gridRowsValid = false;
        view->rowCountCache = -1;
    }
    if (sheet->rows.empty())
        sheet->rows.shrink_to_fit();
    // The view is told only after list, positions and sums agree again, using the first row and
    // count measured before the removal.
    view->OnRowsRemoved(first, count);
    // Moves refs one step towards zero from either side: a live row goes 2, 1, 0 and a row marked
    // as deleted goes -2, -1, 0.
    row->refs += row->refs > 0 ? -1 : 1;
    if (row->refs == 0) {
        // The remembered lookup may point to the row about to be destroyed.
        row->entry->lastValid = false;
        row->entry->rows.Erase(row->number);
    }
}

// Marks rows as deleted without touching the sheets: a negative refs keeps the number of sheets
// still holding the row, and CountSheet removes it from each at its next count.
void CNodeStatusDB::OnNodesDeleted(NodeStatusSheet* view, const CBaseData& nodes, CKernelData* server)
{
    NSV_SERVER_ENTRY* entry = GetServerEntry(server);
    if (!entry)
        return;
    RecordField number(&nodes, Nodes::Number);
    for (uint32_t r = 0; r < nodes.GetRowCount(); ++r) {
        const std::string key = number.Get(nodes.GetRow(r));
        if (view->WindowExists())
            UpdateCopiedNodes(server, &key, nullptr);
        NSV_NODE_ROW* found = entry->rows.Find(key);
        // The test for a positive value keeps a repeated call from turning the mark back.
        if (found && found->refs > 0) {
            found->refs = -found->refs;
            found->maxCalls = -1;
        }
    }
}

// Works for the copied nodes even when the server has no entry; only the row changes need one.
void CNodeStatusDB::OnNodesUpdated(NodeStatusSheet* view, const CBaseData& nodes, CKernelData* server)
{
    NSV_SERVER_ENTRY* entry = GetServerEntry(server);
    KeyField oldNumber(&nodes, Nodes::Number);
    RecordField number(&nodes, Nodes::Number);
    RecordField description(&nodes, Nodes::Description);
    for (uint32_t r = 0; r < nodes.GetRowCount(); ++r) {
        const std::string oldKey = oldNumber.Get(nodes.GetKeyRow(r));
        const std::string newKey = number.Get(nodes.GetRow(r));
        if (view->WindowExists() && oldKey != newKey)
            UpdateCopiedNodes(server, &oldKey, &newKey);
        if (!entry)
            continue;
        NSV_NODE_ROW* row = entry->rows.Find(oldKey);
        if (!row)
            continue;
        // The number of lines or calls shown may depend on the changed record, so the cached count
        // is dropped.
        row->rowCount = -1;
        if (oldKey != newKey) {
            entry->lastValid = false;
            // A number another row still shows: that row stays as it is, and this one
            // leaves its sheets as a deleted node's would.
            if (!entry->rows.Rekey(oldKey, newKey)) {
                if (row->refs > 0)
                    row->refs = -row->refs;
                row->maxCalls = -1;
                continue;
            }
        }
        const std::string text = description.Get(nodes.GetRow(r));
        if (text != row->description)
            row->description = text;
        const uint8_t* record = server->FindRecord(newKey.c_str(), Nodes::kId);
        // Read from the server's cached node record, not from the update; -1 stands for a node
        // that has no record.
        row->maxCalls = record ? RecordField(server->GetTable(Nodes::kId), Nodes::MaxNumberOfCalls).Get(record) : -1;
    }
}

// Takes all sheets of the server off their tabs but leaves the tabs open.
void CNodeStatusDB::OnServerReset(CKernelData* server)
{
    NSV_SERVER_ENTRY* entry = GetServerEntry(server);
    if (!entry)
        return;
    bool copiedDone = false;
    std::vector<int16_t> ids;
    // The ids are copied first, because RemoveSheetOfServer erases from this map and finally
    // destroys the entry. For the same reason the entry is looked up again in each round.
    for (const auto& [id, view] : entry->sheets)
        ids.push_back(id);
    for (int16_t id : ids) {
        entry = GetServerEntry(server);
        if (!entry)
            break;
        auto mapped = entry->sheets.find(id);
        if (mapped == entry->sheets.end())
            continue;
        // Without a number the call drops all copied nodes of the server, so once is enough.
        if (!copiedDone && mapped->second->WindowExists()) {
            UpdateCopiedNodes(server, nullptr, nullptr);
            copiedDone = true;
        }
        RemoveSheetOfServer(server, id, false);
    }
}

void CNodeStatusDB::UpdateServerNames(CKernelData* server)
{
    NSV_SERVER_ENTRY* entry = GetServerEntry(server);
    if (!entry)
        return;
    const std::string address = server->GetAddress();
    const std::string name = server->GetServerName().substr(0, kMaxSystemName);
    if (entry->address != address)
        entry->address = address;
    if (entry->systemName != name)
        entry->systemName = name;
}

// Detaches a view from each server that uses it, without removing its tab. Does nothing for a view
// that is not registered.
void CNodeStatusDB::RemoveView(NodeStatusSheet* view)
{
    if (!SheetOf(view))
        return;
    // Collected beforehand, as removing a sheet can erase entries from m_servers during the walk.
    std::vector<std::pair<CKernelData*, int16_t>> mapped;
    for (const auto& [server, entry] : m_servers)
        for (const auto& [id, sheet] : entry->sheets)
            if (sheet == view) {
                mapped.emplace_back(server, id);
                break;
            }
    for (const auto& [server, id] : mapped)
        RemoveSheetOfServer(server, id, false);
    // Covers a view that no server had mapped; otherwise the last release has already erased it.
    EraseSheet(view);
}

// Empties the sheets of all servers, with ids copied and entries looked up again as in
// OnServerReset, and only then asks the host to reload.
void CNodeStatusDB::ReloadAllSheets(NodeStatusSheet* view)
{
    for (CKernelData* server : m_host.GetDocument().GetServers()) {
        NSV_SERVER_ENTRY* entry = GetServerEntry(server);
        if (!entry)
            continue;
        std::vector<int16_t> ids;
        for (const auto& [id, sheet] : entry->sheets)
            ids.push_back(id);
        bool copiedDone = false;
        for (int16_t id : ids) {
            NSV_SERVER_ENTRY* current = GetServerEntry(server);
            if (!current || !current->sheets.count(id))
                continue;
            if (!copiedDone && current->sheets[id]->WindowExists()) {
                UpdateCopiedNodes(server, nullptr, nullptr);
                copiedDone = true;
            }
            RemoveSheetOfServer(server, id, false);
        }
    }
    m_host.PostReload(view);
}

// ---------------------------------------------------------------- rows

bool CNodeStatusDB::IsSingleRow(const NSV_NODE_ROW& row, const CNodeStatus& status) const
{
    // Negative maxCalls marks a node that is deleted or has no record.
    if (row.maxCalls < 0)
        return false;
    const uint32_t high = status.GetStateHigh();
    // A node limited to one call is single unless it is a multicast master; one with any other
    // limit is single only as a multicast slave.
    return row.maxCalls == 1 ? !(high & TEL_MULTICAST_MASTER) : (high & TEL_MULTICAST_SLAVE) != 0;
}

// Hands out a reference in all cases: a node without a status gets an empty one stored on the
// server, which then owns it.
CNodeStatus& CNodeStatusDB::StatusOf(const NSV_NODE_ROW& row) const
{
    CKernelData* server = row.entry->server;
    if (CNodeStatus* status = server->GetNodeStatus(row.number))
        return *status;
    server->SetNodeStatusEntry(row.number, std::make_shared<CNodeStatus>());
    return *server->GetNodeStatus(row.number);
}

namespace {

// No record sets, or no line table in them, counts as zero lines.
uint32_t LineCount(const CNodeStatus& status)
{
    const CDataSet* sets = status.GetRecordSets();
    const CBaseData* lines = sets ? sets->GetTable(ENDPOINT_SET_LINES) : nullptr;
    return lines ? lines->GetRowCount() : 0;
}

} // namespace

int32_t CNodeStatusDB::GetNodeRowCount(NSV_NODE_ROW& row, bool visibleOnly)
{
    return CountRows(row, nullptr, visibleOnly);
}

// Computes and caches how many grid rows a node takes: one for the node, one per line, and one per
// call unless the node is single. With 2 calls and 1 line that is 4, or 2 if single, or 1 visible
// when collapsed. A caller that already has the status passes it as known to spare the lookup.
int32_t CNodeStatusDB::CountRows(NSV_NODE_ROW& row, const CNodeStatus* known, bool visibleOnly)
{
    if (row.rowCount < 0) {
        const CNodeStatus& status = known ? *known : StatusOf(row);
        row.single = IsSingleRow(row, status);
        row.rowCount = 1 + (row.single ? 0 : int32_t(status.GetPbxCalls().size())) + int32_t(LineCount(status));
    }
    const int32_t visible = row.collapsed ? 1 : row.rowCount;
    // A changed visible count moves the rows below on every sheet that shows the node, so all sums
    // become stale. On the first count nothing was built with an older value, so nothing is
    // invalidated.
    if (row.shown != visible) {
        if (row.shown >= 0)
            InvalidateAllSheets();
        row.shown = visible;
    }
    return visibleOnly ? visible : row.rowCount;
}

void CNodeStatusDB::EnsureGridRows(NodeStatusSheet* view, Sheet& sheet)
{
    if (view->rowCountCache >= 0 && Fresh(sheet))
        return;
    GetRowCount(view);
}

// Drops deleted rows, then rebuilds the first grid row of each node and the total. Nodes taking 3,
// 1 and 2 rows give 0, 3, 4 and a total of 6. An unregistered view counts 0 rows.
int32_t CNodeStatusDB::CountSheet(NodeStatusSheet* view)
{
    Sheet* sheet = SheetOf(view);
    if (!sheet) {
        view->rowCountCache = 0;
        return 0;
    }
    // Rows of deleted nodes leave the sheet at its next count.
    for (size_t i = 0; i < sheet->rows.size();) {
        // The next row slides into position i, so i advances only when nothing was removed.
        if (sheet->rows[i]->refs < 0)
            RemoveRow(view, i);
        else
            ++i;
    }
    int32_t sum = 0;
    sheet->firstGridRow.resize(sheet->rows.size());
    for (size_t i = 0; i < sheet->rows.size(); ++i) {
        sheet->firstGridRow[i] = sum;
        sum += GetNodeRowCount(*sheet->rows[i], true);
    }
    // Set after the loop, because counting a row can invalidate all sheets, this one included.
    sheet->gridRowsValid = true;
    view->rowCountCache = sum;
    return sum;
}

// Maps a grid row to its node and the offset within it; 0 is the node's own row. Null means the
// row is out of range, and subRow is then left unchanged.
NSV_NODE_ROW* CNodeStatusDB::FindRowObject(NodeStatusSheet* view, int32_t gridRow, int32_t& subRow)
{
    Sheet* sheet = SheetOf(view);
    if (!sheet || gridRow < 0 || gridRow >= GetRowCount(view))
        return nullptr;
    // Finds the first node that starts after gridRow and steps back one. With starts 0, 3, 4, grid
    // row 2 stops at 3 and gives node 0 with offset 2. The range check, which also brings the
    // count up to date, guarantees a node before it.
    auto it = std::upper_bound(sheet->firstGridRow.begin(), sheet->firstGridRow.end(), gridRow);
    const size_t i = size_t(it - sheet->firstGridRow.begin()) - 1;
    subRow = gridRow - sheet->firstGridRow[i];
    return sheet->rows[i];
}

// Mode 1 only collapses, mode 2 only expands, and any other value toggles. Acts only on a node's
// own row, and only if the node has further rows to hide.
void CNodeStatusDB::ExpandNode(NodeStatusSheet* view, int32_t gridRow, int mode)
{
    int32_t d = 0;
    NSV_NODE_ROW* row = FindRowObject(view, gridRow, d);
    if (!row || d != 0 || GetNodeRowCount(*row, false) < 2)
        return;
    if ((mode == 1 && row->collapsed) || (mode == 2 && !row->collapsed))
        return;
    row->collapsed = !row->collapsed;
    row->rowCount = -1;
    Invalidate(view);
    view->RedrawAll();
    // The collapsed state belongs to the node: every sheet that shows it follows.
    int32_t others = row->refs - 1;
    // refs tells how many other sheets hold the node, so the walk can stop once all of them are
    // redrawn.
    for (size_t s = 0; s < m_sheets.size(); ++s) {
        NodeStatusSheet* other = m_sheets[s].first;
        if (others <= 0)
            break;
        if (other == view || row->IndexIn(other) < 0)
            continue;
        Invalidate(other);
        other->RedrawAll();
        other->AutoHideColumns();
        --others;
    }
}

// Adds a node only from its own row, so selecting its calls or lines does not add it again. A node
// without a record is added with kind 0.
void CNodeStatusDB::AddRowToSelection(NodeStatusSheet* view, int32_t gridRow, SelectionInfo& selection)
{
    int32_t d = 0;
    NSV_NODE_ROW* row = FindRowObject(view, gridRow, d);
    if (!row || d != 0)
        return;
    CKernelData* server = row->entry->server;
    const uint8_t* record = server->FindRecord(row->number.c_str(), Nodes::kId);
    const uint64_t kind = record ? GetNodeKindMaskEx(record, server->GetCache(), true) : 0;
    selection.Add(kind, row->number, server);
}

// ---------------------------------------------------------------- kernel writes

bool CNodeStatusDB::SendSheetRecord(NodeStatusSheet* view, CKernelData* server, int16_t action,
                                    const std::string* newName)
{
    // The cached table supplies the schema if the server has one; otherwise a default table is
    // built.
    const CBaseData* cached = server->GetTable(Tabs::kId);
    CDataSet set;
    CBaseData* table = cached ? set.AddTableSchema(*cached) : set.AddTable(std::make_unique<CDistributionTabsData>());
    int32_t id = GetSheetId(view, server);
    if (action == DB_ADDNEW) {
        // A new sheet takes the lowest id this server does not use: with 0, 1 and 3 taken it gets
        // 2.
        const NSV_SERVER_ENTRY* entry = GetServerEntry(server);
        id = 0;
        while (entry && entry->sheets.count(int16_t(id)))
            ++id;
    }
    table->AddRow();
    PutText(*table, Tabs::ParentNumber.name, GetSheetOwner(*server));
    PutNumber(*table, Tabs::TabIndex.name, id);
    PutText(*table, Tabs::Name.name, view->GetSheetName().substr(0, kMaxSheetName));
    // The keys are saved while the record still holds the current name. Writing newName earlier
    // would lose the old values that identify the record in an update.
    table->SaveKeys(true);
    if (newName)
        PutText(*table, Tabs::Name.name, newName->substr(0, kMaxSheetName));
    return server->SendDBMessage(set, action, IDS_UPDATE_FAILED);
}

bool CNodeStatusDB::SaveSheet(NodeStatusSheet* view, CKernelData* server)
{
    return SendSheetRecord(view, server, DB_ADDNEW, nullptr);
}

bool CNodeStatusDB::DeleteSheet(NodeStatusSheet* view, CKernelData* server)
{
    return SendSheetRecord(view, server, DB_DELETE, nullptr);
}

bool CNodeStatusDB::RenameSheet(NodeStatusSheet* view, CKernelData* server, const std::string& name)
{
    return SendSheetRecord(view, server, DB_UPDATE, &name);
}

// Sends all members in one message. Numbers already on the sheet are left out when adding, and if
// nothing remains the call succeeds without sending.
bool CNodeStatusDB::SendSheetMembers(NodeStatusSheet* view, const std::vector<std::string>& numbers,
                                     CKernelData* server, int16_t action)
{
    const CBaseData* cached = server->GetTable(Groups::kId);
    CDataSet set;
    CBaseData* table = cached ? set.AddTableSchema(*cached) : set.AddTable(std::make_unique<CDistributionGroupsData>());
    const int32_t id = GetSheetId(view, server);
    const NSV_SERVER_ENTRY* entry = GetServerEntry(server);
    const Sheet* sheet = SheetOf(view);
    int made = 0;
    for (const std::string& number : numbers) {
        if (action == DB_ADDNEW && entry && sheet) {
            const NSV_NODE_ROW* found = entry->rows.Find(number);
            if (found && found->IndexIn(view) >= 0)
                continue;
        }
        table->AddRow();
        PutText(*table, Groups::ParentNumber.name, GetSheetOwner(*server));
        PutNumber(*table, Groups::TabIndex.name, id);
        PutText(*table, Groups::MemberNumber.name, number);
        PutNumber(*table, Groups::Permission.name, kSheetMemberBits);
        PutNumber(*table, Groups::Mask.name, kSheetMemberBits);
        table->SaveKeys(true);
        ++made;
    }
    if (made == 0)
        return true;
    return server->SendDBMessage(set, action, IDS_UPDATE_FAILED);
}

// Keeps the copied nodes in step with the server: without number it drops all of the server's
// nodes, with number alone it drops that node, and with both it renames the node. Nodes of other
// servers are not touched.
void CNodeStatusDB::UpdateCopiedNodes(CKernelData* server, const std::string* number, const std::string* newNumber)
{
    CAdminDoc& doc = m_host.GetDocument();
    SelectionInfo* copied = doc.GetCopiedNodes();
    if (!copied)
        return;
    for (size_t i = 0; i < copied->GetCount();) {
        const SelectionInfo::Item& item = copied->GetItem(i);
        if (item.server != server) {
            ++i;
            continue;
        }
        if (!number) {
            // The following item moves into position i, so i stays as it is.
            copied->RemoveAt(i);
            continue;
        }
        if (item.key != *number) {
            ++i;
            continue;
        }
        if (newNumber) {
            // The selection is rebuilt item by item, so the renamed node keeps its place and kind.
            SelectionInfo renamed;
            for (size_t k = 0; k < copied->GetCount(); ++k) {
                const SelectionInfo::Item& it = copied->GetItem(k);
                renamed.Add(it.kind, k == i ? *newNumber : it.key, it.server);
            }
            *copied = std::move(renamed);
        } else {
            copied->RemoveAt(i);
        }
        break;
    }
    // An emptied selection is cleared from the document, so it reads as having no copied nodes.
    if (copied->IsEmpty())
        doc.SetCopiedNodes(nullptr);
}

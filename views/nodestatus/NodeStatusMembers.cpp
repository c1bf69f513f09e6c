// A sheet's selections, members and name. The sheet never changes its own rows: it sends
// the change to each server and shows it when the server sends it back.
#include "res/StringIds.h"
#include "views/nodestatus/NodeStatusView.h"

#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/EndpointRecordSets.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableClasses.h"
#include "mainview/commands/DragData.h"
#include "ui/AdminMessageBox.h"
#include "views/nodestatus/CoolTabWnd.h"
#include "views/nodestatus/NodeStatusDB.h"

#include <algorithm>

namespace {

// A cut carries both bits. Paste later clears the cut bit alone, so the nodes can still be pasted
// again as a copy.
constexpr uint32_t kClipboardNodes = 0x1;
constexpr uint32_t kClipboardCut = 0x80000000;

bool IsCallOrLine(const SelectionInfo::Item& item)
{
    return IsCallOrLineKind(item.kind);
}

// The node part of a call or line key: up to the tab or the line feed.
std::string NodeOfKey(const std::string& key)
{
    // A key with neither separator comes back whole, since substr takes npos as "to the end".
    return key.substr(0, key.find_first_of("\t\n"));
}

// Kind and server must match as well as the key, so the same number on two servers gives two
// items. Keys are compared without regard to case.
void AddUnlessPresent(SelectionInfo& selection, uint64_t kind, const std::string& key, CKernelData* server)
{
    for (const SelectionInfo::Item& item : selection.GetItems())
        if (item.kind == kind && item.server == server && TextEqualsNoCase(item.key, key))
            return;
    selection.Add(kind, key, server);
}

} // namespace

// With no ranges the current cell stands in as a range of one cell. Overlapping ranges do no harm,
// because AddCellToSelection adds an item once only.
void CNodeStatusView::BuildSelection(SelectionInfo& selection, const std::vector<NodeStatusRange>& ranges,
                                     int32_t currentRow, int currentColumn, bool withCalls)
{
    std::vector<NodeStatusRange> list = ranges;
    if (list.empty())
        list.push_back({NodeStatusRange::Cells, currentRow, currentColumn, currentRow, currentColumn});
    for (const NodeStatusRange& range : list) {
        if (range.kind == NodeStatusRange::Cols)
            continue; // a whole column stands on the header row, which shows no server
        // A row range is read through column 0 alone, so its rows are visited once each and not
        // once per column.
        const int left = range.kind == NodeStatusRange::Rows ? 0 : range.left;
        const int right = range.kind == NodeStatusRange::Rows ? 0 : range.right;
        for (int32_t row = range.top; row <= range.bottom; ++row)
            for (int column = left; column <= right; ++column)
                AddCellToSelection(selection, row, column, withCalls);
    }
    // Fewer items than ranges means that some range gave nothing of its own, so the current cell
    // is added too. One cell range and one column range give 1 item for 2 ranges, and the current
    // cell joins them.
    if (selection.GetCount() < list.size())
        AddCellToSelection(selection, currentRow, currentColumn, withCalls);
}

// Turns one grid cell into a server, node, call or line item, tried in that order. The last row
// and column are kept even when no node covers the row and nothing is added.
void CNodeStatusView::AddCellToSelection(SelectionInfo& selection, int32_t gridRow, int column, bool withCalls)
{
    m_lastRow = gridRow;
    m_lastColumn = column;
    CNodeStatusDB& db = GetDB();
    int32_t d = 0;
    NSV_NODE_ROW* row = db.FindRowObject(this, gridRow, d);
    // The row's own server, not a look-up by its address text.
    CKernelData* server = row ? row->entry->server : nullptr;
    if (!server)
        return;
    if (column == NSV_COL_SERVER_NAME || column == NSV_COL_SERVER_ADDRESS) {
        AddUnlessPresent(selection, NODE_KIND_SERVER, std::string(), server);
        return;
    }
    std::string number = GetCellText(gridRow, NSV_COL_NUMBER);
    // An empty number, or one the server has no record for, is not a node here and goes on to the
    // call and line part below.
    const uint8_t* record = number.empty() ? nullptr : server->FindRecord(number.c_str(), tables::NodeBase::kId);
    if (record) {
        const uint64_t kind = GetNodeKindMaskEx(record, server->GetCache(), true);
        // The node replaces the call and line items whose key begins with its number. The loop
        // runs backwards so that a removal does not shift the items still to be looked at.
        for (size_t i = selection.GetCount(); i-- > 0;) {
            const SelectionInfo::Item& item = selection.GetItem(i);
            if (IsCallOrLine(item) && NodeOfKey(item.key) == number)
                selection.RemoveAt(i);
        }
        if (kind != 0)
            AddUnlessPresent(selection, kind, number, server);
        return;
    }
    if (!withCalls)
        return;
    number = GetCellText(gridRow, NSV_COL_NODE_OF_SUBROW);
    if (number == "-1")
        return;
    // The counterpart of the removal above: once the node itself is selected, its calls and lines
    // are not added beside it.
    for (const SelectionInfo::Item& item : selection.GetItems())
        if (item.key == number && !IsCallOrLine(item))
            return;
    const std::string position = GetCellText(gridRow, NSV_COL_SUBROW);
    // The text is the sub-row index, a colon and the single-row flag: "3:0" is sub-row 3 of a node
    // that is not single-row. Both parts must begin with a number, as stoi throws otherwise.
    const size_t colon = position.find(':');
    if (colon == std::string::npos)
        return;
    int32_t i = std::stoi(position.substr(0, colon));
    const bool single = std::stoi(position.substr(colon + 1)) != 0;
    // The row cannot be null here: without one the server is null too, and the method has already
    // returned.
    const CNodeStatus& status = db.StatusOf(*row);
    const int32_t calls = int32_t(status.GetPbxCalls().size());
    // A single-row node shows its calls on the node row: its sub-rows are its lines.
    if (!single && i < calls) {
        // A tab before the call id marks a call key and a line feed before the line id marks a
        // line key. NodeOfKey cuts at either one, so the two must change together.
        AddUnlessPresent(selection, kNsvCallItemKind,
                         number + '\t' + std::to_string(status.GetPbxCalls()[size_t(i)].callId), server);
        return;
    }
    if (!single)
        i -= calls;
    const CDataSet* sets = status.GetRecordSets();
    const CBaseData* lines = sets ? sets->GetTable(ENDPOINT_SET_LINES) : nullptr;
    if (!lines || i < 0 || uint32_t(i) >= lines->GetRowCount())
        return;
    int64_t lineId = 0;
    ReadRecordNumber(*lines, uint32_t(i), lines->GetFieldIndex(kLineIdField), lineId);
    AddUnlessPresent(selection, kNsvLineItemKind, number + '\n' + std::to_string(lineId), server);
}

// Servers and keys keep the order in which they first appear. Kinds are not looked at, so items
// with the same server and key merge into one. A null server gets a group as well, which the
// callers skip.
void CNodeStatusView::GroupKeysByServer(const SelectionInfo& selection,
                                        std::vector<std::pair<CKernelData*, std::vector<std::string>>>& groups)
{
    for (const SelectionInfo::Item& item : selection.GetItems()) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == item.server; });
        if (it == groups.end()) {
            groups.emplace_back(item.server, std::vector<std::string>());
            // The iterator is taken anew, because emplace_back may have moved the vector's
            // storage.
            it = groups.end() - 1;
        }
        if (std::find(it->second.begin(), it->second.end(), item.key) == it->second.end())
            it->second.push_back(item.key);
    }
}

bool CNodeStatusView::AddNodesToSheet(const SelectionInfo& selection)
{
    std::vector<std::pair<CKernelData*, std::vector<std::string>>> groups;
    GroupKeysByServer(selection, groups);
    CNodeStatusDB& db = GetDB();
    bool ok = true;
    for (const auto& [server, keys] : groups) {
        if (!server)
            continue;
        // An id of -1 means the server does not have this sheet yet, so the sheet is sent before
        // its members. A server that refuses it is passed over and the others still get their
        // nodes.
        if (db.GetSheetId(this, server) == -1 && !db.SaveSheet(this, server)) {
            ok = false;
            continue;
        }
        // The send stands first in the condition, so an earlier failure does not keep this server
        // from being asked.
        ok = db.SendSheetMembers(this, keys, server, DB_ADDNEW) && ok;
    }
    if (!ok && WindowExists())
        db.ReloadAllSheets(this);
    return ok;
}

bool CNodeStatusView::CanDropNodes(std::optional<uint32_t> flags) const
{
    // Besides the flags, the drag must come from this same document, because its items hold
    // pointers to server objects.
    const MainViewDragData* drag = GetCurrentDrag();
    return flags && (*flags & TRANSFER_NODE_SET) && drag && drag->doc == &GetDocument() &&
           (drag->transfer.flags & TRANSFER_NODE_SET) && !drag->selected.IsEmpty() && WindowExists();
}

bool CNodeStatusView::DropNodes(std::optional<uint32_t> flags)
{
    if (!CanDropNodes(flags))
        return false;
    // The drag is over once it landed; the nodes outlive it.
    const SelectionInfo nodes = GetCurrentDrag()->selected;
    SetCurrentDrag(nullptr);
    AddNodesToSheet(nodes);
    // True says that the drop was taken, not that every server accepted the nodes.
    return true;
}

// Without a source the nodes leave this sheet; Paste passes the sheet they were cut from. An empty
// selection sends nothing and succeeds as long as the target's window exists.
bool CNodeStatusView::RemoveNodesFromSheet(const SelectionInfo& selection, CNodeStatusView* source)
{
    CNodeStatusView* target = source ? source : this;
    if (!target->WindowExists())
        return false;
    std::vector<std::pair<CKernelData*, std::vector<std::string>>> groups;
    GroupKeysByServer(selection, groups);
    CNodeStatusDB& db = GetDB();
    bool ok = true;
    // Unlike adding, removal stops at the first server that refuses.
    for (const auto& [server, keys] : groups)
        if (ok && server)
            ok = db.SendSheetMembers(target, keys, server, DB_DELETE);
    if (!ok && WindowExists())
        db.ReloadAllSheets(this);
    if (!target->WindowExists())
        return false;
    return ok;
}

bool CNodeStatusView::RemoveSheetFromServer(CKernelData* server)
{
    SelectionInfo selection;
    CNodeStatusDB& db = GetDB();
    const int32_t rows = GetRowCount();
    for (int32_t r = 0; r < rows; ++r) {
        int32_t d = 0;
        NSV_NODE_ROW* row = db.FindRowObject(this, r, d);
        if (row && row->entry->server == server)
            db.AddRowToSelection(this, r, selection);
    }
    // The sheet is deleted only after the server accepted the removal of its members. A sheet with
    // no rows of this server passes an empty selection and goes straight on to the deletion.
    return RemoveNodesFromSheet(selection) && db.DeleteSheet(this, server);
}

void CNodeStatusView::OnTabRenamed(const std::string& typed)
{
    std::string name = typed;
    if (name.size() > kMaxSheetName) {
        // The shortened name is used from here on: of 40 characters typed, the first 32 are
        // compared, sent or applied.
        name.resize(kMaxSheetName);
        AfxMessageBox(IDS_TAB_NAME_TOO_LONG, MB_OK | MB_ICONINFORMATION);
    }
    const int tab = m_tabs.IndexOf(this);
    if (name == m_name) {
        m_tabs.SetTabName(tab, m_name);
        return;
    }
    // The tab goes back to the old name, which stays until the new one is applied.
    m_tabs.SetTabName(tab, m_name);
    const bool taken = m_tabs.FindTab(name) >= 0;
    // A sheet that is on some server only sends the new name here. A sheet on no server is renamed
    // at once, and a taken name goes to ApplyRename as well, which shows the message.
    if (serverRefs > 0 && !taken) {
        CNodeStatusDB& db = GetDB();
        bool ok = true;
        for (CKernelData* server : GetDocument().GetServers())
            if (ok && db.GetSheetId(this, server) != -1)
                ok = db.RenameSheet(this, server, name);
        if (!ok && WindowExists())
            db.ReloadAllSheets(this);
        return;
    }
    ApplyRename(name);
}

void CNodeStatusView::ApplyRename(const std::string& name)
{
    if (m_tabs.FindTab(name) >= 0) {
        AfxMessageBox(IDS_TAB_NAME_IN_USE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const int tab = m_tabs.IndexOf(this);
    // The layout is kept under the sheet's name: it takes the new one.
    if (tab >= 0)
        GetDocument().GridParams().SetName(size_t(tab), name);
    // Layout, member and tab take the name together: FindOrCreateParam looks the layout up by
    // m_name and would make a new one if the names differed.
    m_name = name;
    m_tabs.SetTabName(tab, name);
}

bool CNodeStatusView::DeleteRecords(const std::vector<int32_t>& rows)
{
    SelectionInfo selection;
    for (int32_t r : rows)
        GetDB().AddRowToSelection(this, r, selection);
    if (selection.IsEmpty())
        return false;
    if (AfxMessageBox(IDS_DELETE_RECORDS, MB_YESNO | MB_ICONQUESTION) == IDYES)
        RemoveNodesFromSheet(selection);
    // True also when the user answers no: it says that the rows held something to delete.
    return true;
}

void CNodeStatusView::Copy(const SelectionInfo& selection, const std::string& cellTexts)
{
    SheetClipboard& clipboard = m_tabs.GetClipboard();
    if (!clipboard.Open())
        return;
    GetDocument().SetCopiedNodes(std::make_unique<SelectionInfo>(selection));
    // The clipboard gets only flags and text; the nodes themselves stay in the document. As the
    // cut bit is absent, Paste ignores a cut source left by an earlier Cut.
    clipboard.SetFlagsAndText(kClipboardNodes, cellTexts);
    clipboard.Close();
}

void CNodeStatusView::Cut(const SelectionInfo& selection)
{
    SheetClipboard& clipboard = m_tabs.GetClipboard();
    if (!clipboard.Open())
        return;
    // The nodes stay on this sheet until they are pasted elsewhere.
    GetDocument().SetCopiedNodes(std::make_unique<SelectionInfo>(selection));
    m_tabs.SetCutSource(this);
    clipboard.SetFlags(kClipboardNodes | kClipboardCut);
    clipboard.Close();
}

bool CNodeStatusView::CanPaste() const
{
    // Both halves are needed: the nodes held by the document and the flag on the clipboard, which
    // is gone once something else has replaced it.
    if (!GetDocument().GetCopiedNodes())
        return false;
    SheetClipboard& clipboard = m_tabs.GetClipboard();
    if (!clipboard.Open())
        return false;
    const std::optional<uint32_t> flags = clipboard.GetFlags();
    clipboard.Close();
    return flags && (*flags & kClipboardNodes);
}

void CNodeStatusView::Paste()
{
    const SelectionInfo* held = GetDocument().GetCopiedNodes();
    if (!held)
        return;
    // A copy of its own, so that adding and removing work on the same nodes even if the document's
    // are replaced in between.
    const SelectionInfo copied = *held;
    AddNodesToSheet(copied);
    SheetClipboard& clipboard = m_tabs.GetClipboard();
    if (!clipboard.Open())
        return;
    // Another program's data on the clipboard: the nodes were copied, nothing is moved.
    const uint32_t value = clipboard.GetFlags().value_or(0);
    clipboard.Close();
    CNodeStatusView* source = m_tabs.GetCutSource();
    if (!(value & kClipboardCut) || !source)
        return;
    // A cut pasted back onto its own sheet removes nothing, but the cut still ends below.
    if (source != this)
        RemoveNodesFromSheet(copied, source);
    // A later Paste only copies.
    if (clipboard.Open()) {
        clipboard.SetFlags(value & ~kClipboardCut);
        clipboard.Close();
    }
}

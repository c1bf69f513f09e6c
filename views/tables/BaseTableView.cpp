/*
 * Presents one table of a connected server as an editable grid, with row 0 as the header, rows
 * from 1 as records and one extra row at the end where records may be added. Cell text is looked
 * up on demand from the server's cached table, so the view holds no copy of the records. Edits to
 * a single row gather in m_pending, under m_mode and m_editRow, until Update sends them through
 * OnFlushRecord as a one-record request. The document's hints drive redrawing and keep the sorted
 * order, m_rowOrder, in step with the table. OnInitialUpdate must run first, since it ties the
 * view to its document, server and layout, and ForgetServer undoes the tie to the first two.
 */
#include "views/tables/BaseTableView.h"

#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "res/CommandIds.h"
#include "res/GridLayouts.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"
#include "ui/GridControls.h"
#include "views/grid/GridLayoutLoader.h"
#include "views/grid/GridTooltip.h"
#include "views/tables/TableViewCommands.h"

#include <algorithm>

namespace {

// Null until SetTableViewDocCommands is called; one pointer serves the whole process, and nothing
// here deletes it.
TableViewDocCommands* g_docCommands = nullptr;

// Servers in the order views first computed a sharing key for them; entries stay for the
// life of the process so the keys stay stable.
std::vector<const CKernelData*>& KnownServers()
{
    static std::vector<const CKernelData*> servers;
    return servers;
}

} // namespace

void SetTableViewDocCommands(TableViewDocCommands* commands)
{
    g_docCommands = commands;
}

TableViewDocCommands* GetTableViewDocCommands()
{
    return g_docCommands;
}

CBaseTableView::CBaseTableView(std::string title, uint32_t layoutId, int16_t tableId, uint32_t captionId)
    : m_title(std::move(title)), m_layoutId(layoutId), m_tableId(tableId), m_captionId(captionId)
{
}

// Unregisters from the document so that its view list keeps no pointer to a destroyed view.
// ForgetServer clears m_doc after doing the same, so removal is not repeated here.
CBaseTableView::~CBaseTableView()
{
    if (m_doc)
        m_doc->RemoveView(this);
}

// ---------------------------------------------------------------- life

void CBaseTableView::OnInitialUpdate(CAdminDoc* doc, CKernelData* server)
{
    // Registration changes only when the document differs, so a second call with the same document
    // does not add the view twice.
    if (doc != m_doc) {
        if (m_doc)
            m_doc->RemoveView(this);
        m_doc = doc;
        if (m_doc)
            m_doc->AddView(this);
    }
    m_server = server;
    UpdateParamKey();
    CGXSharedBrowseParam* param = nullptr;
    // The cast gives null both when no layout is found and when the one found is of another class;
    // in either case a fresh one is built below.
    if (m_doc && m_server)
        param = dynamic_cast<CGXSharedBrowseParam*>(m_doc->LookupViewParam(m_server, m_title));
    if (param) {
        CheckParamVersion(*param, -1);
    } else {
        std::unique_ptr<CGXSharedBrowseParam> fresh = CreateParam();
        param = fresh.get();
        // With a server, the layout is stored under the view's title and owned by the server, so
        // it outlives the view. Without one, the view owns it through m_ownParam. The raw pointer
        // taken beforehand stays valid because the move hands over ownership, not the object.
        if (m_server)
            m_server->GetGridLayouts()[m_title] = std::move(fresh);
        else
            m_ownParam = std::move(fresh);
    }
    SetParam(param);
    // A view of its own kind and server already open shares the row state; otherwise it
    // starts afresh.
    m_mode = RowMode::None;
    m_editRow = 0;
    m_pending.clear();
    m_rowOrder.clear();
    m_selection.clear();
    param->styles.RegisterUserAttribute(GX_UA_TOOLTIP_TEXT, "Tooltip-Text");
    RegisterControls();
    // Undo recording is off while the first refresh runs, and the earlier setting is put back
    // afterwards.
    const bool undo = param->EnableUndo(false);
    RefreshView();
    param->EnableUndo(undo);
}

// Lists the control ids this grid supports. CellRules looks a cell's control up here and passes
// the result on to the rules that decide how the cell is edited.
void CBaseTableView::RegisterControls()
{
    m_registeredControls = {GRID_CTRL_EDIT,       GRID_CTRL_STATIC,    GRID_CTRL_CHECKBOX,  GRID_CTRL_DROPDOWNLIST,
                            GRID_CTRL_PASSWORD,   IDS_CTRL_IPMASK,     IDS_CTRL_FILTEREDIT, IDS_CTRL_FILTERSPIN};
}

// Takes a snapshot of the access right in m_readOnlyGrid, which the styles and CanEditCell then
// use, so a change of admin level shows in the cells only after this runs. Turning read-only drops
// the unsaved row and the undo history, as neither could be applied any more.
void CBaseTableView::RefreshView()
{
    m_readOnlyGrid = IsReadOnly();
    if (m_readOnlyGrid) {
        CancelRecord();
        if (GetParam())
            GetParam()->EmptyUndoLists();
    }
    NotifyAll();
}

void CBaseTableView::ForgetServer()
{
    // The layout belongs to the server, which goes: the view keeps a copy while it lives.
    if (GetParam() && m_server && !m_ownParam) {
        // The clone must be made while the server's layout still exists. The static_cast relies on
        // Clone returning an object of the same class as the original.
        std::unique_ptr<CGridLayout> copy = GetParam()->Clone();
        m_ownParam.reset(static_cast<CGXSharedBrowseParam*>(copy.release()));
        SetParam(m_ownParam.get());
    }
    // Cleared before CancelRecord, because cancelling redraws a row: GetTable already returns null
    // by then, so the redraw does not read from the departing server.
    m_server = nullptr;
    CancelRecord();
    m_rowOrder.clear();
    m_readOnlyGrid = true;
    // The document may go next (its servers go when it closes): the view stops hearing it.
    if (m_doc) {
        m_doc->RemoveView(this);
        m_doc = nullptr;
    }
    NotifyAll();
}

// Handles hints about this view's own server and ignores the rest. An update from the server
// arrives in two steps: HINT_DB_RECEIVED notes the affected rows in m_rowsToRedraw, and
// HINT_DB_APPLIED redraws them and empties the list.
void CBaseTableView::OnUpdate(CDocView*, const DocHint& hint)
{
    if (!m_server || hint.object != m_server)
        return;
    switch (hint.code) {
    case HINT_SERVER_REMOVED:
        ForgetServer();
        break;
    case HINT_DISCONNECTED:
    case HINT_REFRESH:
        RefreshView();
        break;
    case HINT_DB_RECEIVED: {
        CBaseData* received = m_server->GetReceivedSet().GetTable(m_tableId);
        if (!received)
            break;
        CBaseData* cached = GetTable();
        const int16_t action = m_server->GetReceivedSet().GetAction();
        // A sorted order describes the rows of the old table, so it is dropped when the table is
        // about to be filled for the first time or replaced as a whole.
        if (!cached || cached->GetRowCount() == 0 || action == DB_REFRESH)
            m_rowOrder.clear();
        if (action == DB_UPDATE && cached) {
            for (uint32_t r = 0; r < received->GetRowCount(); ++r) {
                // The rows are looked up by their saved keys at this step, while the cached table
                // can still be searched by them; an update that changes a key would make the old
                // key useless later.
                const int64_t index = cached->FindRowIndexByKey(received->GetKeyRow(r));
                const int32_t row = index >= 0 ? FindRecordRow(index) : -1;
                if (row > 0)
                    m_rowsToRedraw.push_back(row);
            }
        }
        break;
    }
    case HINT_DB_APPLIED: {
        // The applied data may have changed the logged-in administrator's rights, so the read-only
        // state is worked out again.
        if (m_server->GetLoginAdminRecord())
            RefreshView();
        CBaseData* received = m_server->GetReceivedSet().GetTable(m_tableId);
        if (!received)
            break;
        const int16_t action = m_server->GetReceivedSet().GetAction();
        if (action == DB_UPDATE) {
            for (int32_t row : m_rowsToRedraw)
                RedrawRow(row);
        } else {
            // Another console's deletion leaves a sorted order pointing past the table;
            // our own deletion mends the order itself when its request returns.
            CBaseData* cached = GetTable();
            // Example: with five records sorted as 3, 0, 4, 1, 2, a deletion elsewhere leaves a
            // count of 4; entry 4 is now out of range, so the whole order is dropped and the rows
            // return to table order.
            const uint32_t count = cached ? cached->GetRowCount() : 0;
            if (!m_deleting && std::any_of(m_rowOrder.begin(), m_rowOrder.end(), [&](uint32_t r) { return r >= count; }))
                m_rowOrder.clear();
            NotifyAll();
        }
        m_rowsToRedraw.clear();
        break;
    }
    default:
        break;
    }
}

void CBaseTableView::RedrawRow(int32_t row)
{
    NotifyRows(row, row);
}

// ---------------------------------------------------------------- slots

CBaseData* CBaseTableView::GetTable()
{
    return m_server ? m_server->GetTable(m_tableId) : nullptr;
}

// A view without a server is read-only, and so is one with admin level 2 or lower; editing starts
// at level 3.
bool CBaseTableView::IsReadOnly()
{
    return !m_server || m_server->GetAdminLevel() <= 2;
}

std::string CBaseTableView::GetDefaultValue(int32_t)
{
    return std::string();
}

void CBaseTableView::OnRecordUpdated(const uint8_t*, const uint8_t*) {}

bool CBaseTableView::IsRecordVisible(const uint8_t*)
{
    return true;
}

std::unique_ptr<CGXSharedBrowseParam> CBaseTableView::NewParamObject()
{
    return std::make_unique<CGXSharedBrowseParam>();
}

// ---------------------------------------------------------------- the grid view's operations

void CBaseTableView::UpdateParamKey()
{
    if (!m_server)
        return;
    auto& servers = KnownServers();
    auto it = std::find(servers.begin(), servers.end(), m_server);
    size_t index = size_t(it - servers.begin());
    if (it == servers.end())
        servers.push_back(m_server);
    m_paramKey = uint32_t(index << 16) | (m_layoutId & 0xFFFF);
}

// Collects views with the same layout id on whichever server, one for each distinct key. Two views
// with equal keys stand for the same server and layout, so the second is skipped; this view itself
// may be among the results.
void CBaseTableView::GetSiblingViews(std::vector<CBaseGridView*>& out)
{
    if (!m_doc)
        return;
    std::vector<uint32_t> keys;
    for (CDocView* v : m_doc->GetViews()) {
        auto* t = dynamic_cast<CBaseTableView*>(v);
        if (!t || (t->m_paramKey & 0xFFFF) != (m_paramKey & 0xFFFF))
            continue;
        if (std::find(keys.begin(), keys.end(), t->m_paramKey) != keys.end())
            continue;
        keys.push_back(t->m_paramKey);
        out.push_back(t);
    }
}

// A layout that fails to load is traced but still returned, so callers get a usable object and not
// null.
std::unique_ptr<CGXSharedBrowseParam> CBaseTableView::CreateParam()
{
    std::unique_ptr<CGXSharedBrowseParam> param = NewParamObject();
    param->SetLayoutVersion(GetLayoutVersion());
    if (!LoadGridLayout(m_layoutId, *param))
        dbg_Message(DBG_MAIN, 1, "Failed to load GX resource %d\n", int(m_layoutId));
    return param;
}

int32_t CBaseTableView::ColumnIdOf(int32_t col) const
{
    const CGridColumn* c = GetColumn(col);
    return c ? c->fieldId : -1;
}

// Capped at INT32_MAX - 1 so that adding the append row in GetRowCount cannot overflow.
int32_t CBaseTableView::GetRecordRowCount()
{
    CBaseData* table = GetTable();
    return table ? int32_t(std::min<uint32_t>(table->GetRowCount(), INT32_MAX - 1)) : 0;
}

int32_t CBaseTableView::GetRowCount()
{
    if (!GetTable())
        return 0;
    return GetRecordRowCount() + (CanAppend() ? 1 : 0);
}

// Translates a grid row to its record through the sorted order. It returns null when the index
// falls outside the table, which covers the append row and an order that has gone stale, so
// callers must check the result.
const uint8_t* CBaseTableView::RecordOfRow(int32_t row)
{
    CBaseData* table = GetTable();
    const int64_t index = GetRecordIndex(row);
    if (!table || index < 0 || index >= int64_t(table->GetRowCount()))
        return nullptr;
    return table->GetRow(uint32_t(index));
}

// Looks in a fixed order: header title, unsaved text of the row being edited, stored record, then
// the default value for the append row. With five records, row 6 shows defaults until a cell of it
// is typed in.
std::string CBaseTableView::GetCellText(int32_t row, int32_t col)
{
    if (row == 0) {
        const CGridColumn* c = GetColumn(col);
        return c ? c->title : std::string();
    }
    if (m_mode != RowMode::None && row == m_editRow) {
        auto it = m_pending.find(col);
        if (it != m_pending.end())
            return it->second;
    }
    CBaseData* table = GetTable();
    const int32_t columnId = ColumnIdOf(col);
    if (!table || columnId < 0)
        return std::string();
    const uint8_t* record = RecordOfRow(row);
    if (record)
        return GetCellValue(*table, record, columnId);
    return row == GetRecordRowCount() + 1 ? GetDefaultValue(columnId) : std::string();
}

uint32_t CBaseTableView::GetCellIcon(int32_t row, int32_t col)
{
    CBaseData* table = row > 0 ? GetTable() : nullptr;
    const int32_t columnId = ColumnIdOf(col);
    const uint8_t* record = table && columnId >= 0 ? RecordOfRow(row) : nullptr;
    return record ? GetValueIcon(*table, record, columnId) : 0;
}

// Builds the style from the most specific layer down: what SetColumnStyle sets for the record, the
// named base style it refers to, the column's layout style and the standard style. The record
// passed to SetColumnStyle is null on the append row, so overrides must accept that.
CGridStyle CBaseTableView::GetCellStyle(int32_t row, int32_t col)
{
    if (row == 0 || col == 0 || !GetParam())
        return CBaseGridView::GetCellStyle(row, col);
    CGridStyle cell;
    CBaseData* table = GetTable();
    const int32_t columnId = ColumnIdOf(col);
    if (table && columnId >= 0)
        SetColumnStyle(*table, RecordOfRow(row), columnId, cell);
    // A read-only cell shows no list.
    if (m_readOnlyGrid && cell.control == GRID_CTRL_DROPDOWNLIST)
        cell.control = GRID_CTRL_EDIT;
    const CGridStylesMap& styles = GetParam()->styles;
    if (cell.baseStyle)
        if (const CGridNamedStyle* base = styles.FindStyle(*cell.baseStyle))
            cell = cell.Over(base->style);
    if (const CGridColumn* c = GetColumn(col))
        cell = cell.Over(c->style);
    cell = cell.Over(styles.Base(GRID_STYLE_STANDARD));
    // Set after the layers are merged, so that no style from the layout can make a cell of a
    // read-only grid editable.
    if (m_readOnlyGrid)
        cell.readOnly = true;
    return cell;
}

// A row without a record counts as visible, which keeps the append row on screen whatever
// IsRecordVisible filters out.
bool CBaseTableView::IsRowHidden(int32_t row)
{
    const uint8_t* record = RecordOfRow(row);
    return record && !IsRecordVisible(record);
}

// ---------------------------------------------------------------- editing

CGridCellRules CBaseTableView::CellRules(int32_t row, int32_t col)
{
    const CGridStyle style = GetCellStyle(row, col);
    return CGridCellRules(style, m_registeredControls.count(style.control.value_or(GRID_CTRL_EDIT)) != 0);
}

bool CBaseTableView::CanEditCell(int32_t row, int32_t col)
{
    if (m_readOnlyGrid || !GetTable() || row < 1 || col < 1 || row > GetRowCount() || col > GetColCount())
        return false;
    if (row > GetRecordRowCount() && !CanAppend())
        return false;
    return CellRules(row, col).GetKind() != CGridCellRules::Kind::Static;
}

void CBaseTableView::Warn(const std::string& text)
{
    m_warning = text;
    if (m_tableObserver && !text.empty())
        m_tableObserver->ShowWarning(text);
}

// Accepts typed text for a cell without sending it. The text must pass the cell's rules first;
// then a different row still being edited is saved, and if that fails the new text is refused. The
// first real change opens the row, as AddNew when it lies past the last record and as Edit
// otherwise.
bool CBaseTableView::StoreCell(int32_t row, int32_t col, std::string text)
{
    if (!CanEditCell(row, col))
        return false;
    std::string warning;
    if (!CellRules(row, col).Check(text, warning)) {
        Warn(warning);
        return false;
    }
    if (m_mode != RowMode::None && row != m_editRow && !Update())
        return false;
    if (m_mode == RowMode::None) {
        if (GetCellText(row, col) == text)
            return true; // nothing changed: the row stays as it was
        m_mode = row > GetRecordRowCount() ? RowMode::AddNew : RowMode::Edit;
        m_editRow = row;
    }
    m_pending[col] = std::move(text);
    m_warning.clear();
    RedrawRow(row);
    return true;
}

// Throws away the unsaved texts; the stored record shows again because GetCellText no longer finds
// the row in edit mode.
void CBaseTableView::CancelRecord()
{
    if (m_mode == RowMode::None)
        return;
    const int32_t row = m_editRow;
    m_mode = RowMode::None;
    m_editRow = 0;
    m_pending.clear();
    m_warning.clear();
    RedrawRow(row);
}

// Saves the row being edited and returns true when there is nothing to save. On failure the edit
// stays open. An empty error from OnFlushRecord means that a cell was refused, and the reason is
// then taken from m_cellError.
bool CBaseTableView::Update()
{
    if (m_mode == RowMode::None)
        return true;
    std::string error;
    m_cellError.clear();
    if (OnFlushRecord(m_editRow, &error))
        return true;
    Warn(error.empty() ? m_cellError : error);
    return false;
}

bool CBaseTableView::SetCurrentCell(int32_t row, int32_t col)
{
    // Leaving the row being edited stores it; a row that cannot be stored keeps the cursor.
    if (m_mode != RowMode::None && row != m_editRow && !Update())
        return false;
    return CBaseGridView::SetCurrentCell(row, col);
}

bool CBaseTableView::OnHeaderClick(int32_t col)
{
    if (!GetParam() || col < 1 || col > GetColCount())
        return false;
    if (!GetParam()->properties.sortOnHeaderClick)
        return true;
    // The edit must be stored before sorting, because m_editRow is a row position and would point
    // to another record once the rows move.
    if (m_mode != RowMode::None && !Update())
        return false;
    // A second click on the same column reverses the direction; a click on another column starts
    // ascending.
    m_sortAscending = m_sortCol == col ? !m_sortAscending : true;
    m_sortCol = col;
    SortByColumn(col, m_sortAscending);
    return true;
}

bool CBaseTableView::CanUpdate()
{
    return GetTable() && !IsReadOnly();
}

bool CBaseTableView::CanAppend()
{
    return GetTable() && !IsReadOnly();
}

// Writes one pending text into the record through StoreCellValue, and returns false with the
// reason in m_cellError when it is refused. In Edit mode a text equal to the stored value is
// skipped; a new record has no stored value to compare with, so its cells go through in full.
bool CBaseTableView::OnFlushCellValue(int32_t row, int32_t col, const std::string& text)
{
    CBaseData* table = GetTable();
    if (!table)
        return true;
    const int32_t columnId = ColumnIdOf(col);
    if (columnId < 0)
        return true;
    if (m_mode == RowMode::Edit) {
        const uint8_t* record = RecordOfRow(row);
        if (record && GetCellValue(*table, record, columnId) == text)
            return true;
    }
    std::string error;
    StoreCellValue(*table, columnId, row, text, error);
    if (error.empty())
        return true;
    m_cellError = error;
    return false;
}

// Stores the pending cells in column order and stops at the first refusal. m_recordBuffer points
// to the target record just for this loop and is reset afterwards, as the buffer belongs to the
// caller.
bool CBaseTableView::FlushCells(int32_t row, uint8_t* buffer)
{
    m_recordBuffer = buffer;
    bool ok = true;
    for (const auto& [col, text] : m_pending)
        if (!OnFlushCellValue(row, col, text)) {
            ok = false;
            break;
        }
    m_recordBuffer = nullptr;
    return ok;
}

void CBaseTableView::RowStored(int32_t row)
{
    m_mode = RowMode::None;
    m_editRow = 0;
    m_pending.clear();
    m_warning.clear();
    RedrawRow(row);
}

const std::string* CBaseTableView::PendingText(int32_t col) const
{
    auto it = m_pending.find(col);
    return it == m_pending.end() ? nullptr : &it->second;
}

// Sends the edited row as a request with a single record. The cells are written into a separate
// record, not the cached one, so a refused cell or a failed send leaves the cache and the pending
// texts in place for another try.
bool CBaseTableView::OnFlushRecord(int32_t row, std::string* error)
{
    CBaseData* table = GetTable();
    if (!table || m_mode == RowMode::None)
        return false;
    if (!CanUpdate()) {
        if (error)
            *error = kNoChangePermission;
        return false;
    }
    CDataSet request;
    CBaseData* out = request.AddTableSchema(*table);
    if (!out)
        return false;
    const bool addNew = m_mode == RowMode::AddNew;
    std::vector<uint8_t> newRecord;
    uint8_t* buffer = nullptr;
    if (!addNew) {
        // The record went meanwhile (another console deleted it): nothing to store it in.
        const uint8_t* record = RecordOfRow(row);
        if (!record)
            return false;
        // The copy keeps the saved keys, so the kernel finds the row even when a key changed.
        out->AddRow(record, table->GetKeyRow(uint32_t(GetRecordIndex(row))));
        buffer = out->GetRow(0);
    } else {
        // The new record must be exactly one table row long, since the cells are written into it
        // at the table's layout; an empty or wrongly sized one ends the save.
        newRecord = InitNewRecord();
        if (newRecord.empty() || newRecord.size() != table->GetRowLength())
            return false;
        buffer = newRecord.data();
        // Columns the user left alone get their default as pending text, so they pass through the
        // same storing and checks as typed ones.
        for (int32_t c = 1; c <= GetColCount(); ++c)
            if (ColumnIdOf(c) >= 0 && !m_pending.count(c))
                m_pending[c] = GetDefaultValue(ColumnIdOf(c));
    }
    if (!FlushCells(row, buffer)) {
        // An empty error tells Update to report m_cellError.
        if (error)
            error->clear();
        return false;
    }
    if (addNew)
        out->AddRow(newRecord.data());
    std::string failure;
    if (!m_server->SendDBMessage(request, addNew ? DB_ADDNEW : DB_UPDATE, kStringUpdateFailed, &failure)) {
        if (error)
            *error = failure;
        return false;
    }
    // With m_localApply the view changes the cached table itself once the request has succeeded.
    // OnRecordUpdated comes before UpdateRow, so it still finds the old record in the cache; the
    // saved key locates the row even if the edit changed the key.
    if (m_localApply && GetTable()) {
        CBaseData* cached = GetTable();
        if (addNew) {
            cached->AddRow(out->GetRow(0));
        } else {
            OnRecordUpdated(out->GetRow(0), out->GetKeyRow(0));
            cached->UpdateRow(out->GetRow(0), out->GetKeyRow(0));
        }
    }
    RowStored(row);
    // A new record adds a row to the grid, so redrawing the stored row alone would not be enough.
    if (addNew || m_localApply)
        NotifyAll();
    return true;
}

void CBaseTableView::DeleteRecords()
{
    std::vector<std::pair<int32_t, int32_t>> ranges;
    for (const GridSelection& s : GetSelection())
        if (s.kind == GridSelection::Rows)
            ranges.emplace_back(s.top, s.bottom);
    if (!ranges.empty())
        DeleteRows(ranges);
}

// Deletes the records behind the given row ranges, bounds included, after asking the user. The
// request goes out first, and the order, selection and cursor are touched only if it succeeds.
void CBaseTableView::DeleteRows(const std::vector<std::pair<int32_t, int32_t>>& ranges)
{
    CBaseData* table = GetTable();
    if (!table)
        return;
    if (AfxMessageBox(LoadResString(m_deleteQuestion), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (m_tableObserver)
        m_tableObserver->StoreCellInput();
    if (m_mode != RowMode::None) {
        // An edit inside the ranges is dropped, since its row is about to go. An edit elsewhere is
        // saved first, and if it cannot be saved nothing is deleted.
        const bool inside = std::any_of(ranges.begin(), ranges.end(),
                                        [&](const auto& r) { return m_editRow >= r.first && m_editRow <= r.second; });
        if (inside)
            CancelRecord();
        else if (!Update())
            return;
    }
    // Saving the edited row may have changed the table, so the earlier pointer is not reused.
    table = GetTable();
    if (!table)
        return;
    std::vector<uint32_t> records;
    // Rows become record indexes here, before anything moves. Rows without a record, such as the
    // append row, are skipped, and overlapping ranges yield a record once.
    for (const auto& [top, bottom] : ranges)
        for (int32_t row = std::max(top, 1); row <= bottom; ++row) {
            const int64_t index = GetRecordIndex(row);
            if (index >= 0 && index < int64_t(table->GetRowCount()) &&
                std::find(records.begin(), records.end(), uint32_t(index)) == records.end())
                records.push_back(uint32_t(index));
        }
    if (records.empty())
        return;
    CDataSet request;
    CBaseData* out = request.AddTableSchema(*table);
    for (uint32_t index : records)
        out->AddRow(table->GetRow(index), table->GetKeyRow(index));
    // Hints may come in while the request runs; the flag stops OnUpdate from dropping the sorted
    // order, which is mended below.
    m_deleting = true;
    const bool sent = m_server->SendDBMessage(request, DB_DELETE, kStringDeleteFailed, nullptr);
    m_deleting = false;
    if (!sent)
        return;
    if (GetParam()) {
        const bool undo = GetParam()->EnableUndo(false);
        GetParam()->EmptyUndoLists();
        GetParam()->EnableUndo(undo);
    }
    // Deleting from the highest index down keeps the lower indexes valid. Example: order 3, 0, 4,
    // 1, 2 with records 1 and 3 deleted becomes 2, 0, 2, 1, 1 after both passes; the loop below
    // then takes out rows 4 and 1, leaving 0, 2, 1.
    std::sort(records.begin(), records.end());
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (m_localApply && GetTable())
            GetTable()->DeleteRow(*it);
        for (uint32_t& r : m_rowOrder)
            if (r > *it)
                --r;
    }
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        // Rows count from 1 and the order from 0, so rows 2 to 3 erase positions 1 and 2. Going
        // from the last range to the first keeps the positions right as long as the ranges ascend
        // without overlap. An empty order, meaning no sort, is left alone.
        const size_t from = size_t(std::max(it->first, 1)) - 1;
        const size_t to = std::min(size_t(std::max(it->second, 0)), m_rowOrder.size());
        if (from < to)
            m_rowOrder.erase(m_rowOrder.begin() + from, m_rowOrder.begin() + to);
    }
    ClearSelection();
    int32_t first = ranges.front().first;
    for (const auto& r : ranges)
        first = std::min(first, r.first);
    // A cursor at or below the first deleted row moves to that row, or to the last row if the grid
    // is now shorter. The base method is called directly because no edit is left open to save.
    if (m_curRow >= first && m_curRow > 0) {
        const int32_t rows = GetRowCount();
        CBaseGridView::SetCurrentCell(std::min(first, std::max(rows, 0)), m_curCol);
    }
    NotifyAll();
}

// Returns 0 when the view may close and 1 when it must stay. An edit that cannot be saved brings
// the frame forward with its warning, and the user then chooses between losing the edit and
// staying.
int CBaseTableView::QueryViewClose()
{
    if (m_mode == RowMode::None || Update())
        return 0;
    if (m_tableObserver) {
        m_tableObserver->ActivateFrame();
        m_tableObserver->ShowWarning(m_warning);
    }
    if (AfxMessageBox(LoadResString(kStringCloseQuestion), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    CancelRecord();
    return 0;
}

// ---------------------------------------------------------------- commands

bool CBaseTableView::QueryCommand(uint32_t id, bool& enabled)
{
    switch (id) {
    case ID_DELETE_RECORDS:
        enabled = GetParam() && CanUpdate() && WholeRowsSelected();
        return true;
    case ID_UNDO_RECORD:
        enabled = m_mode != RowMode::None;
        return true;
    default:
        return QueryServerCommand(*this, id, enabled) || CBaseGridView::QueryCommand(id, enabled);
    }
}

bool CBaseTableView::RunCommand(uint32_t id)
{
    switch (id) {
    case ID_DELETE_RECORDS:
        DeleteRecords();
        return true;
    case ID_UNDO_RECORD:
        CancelRecord();
        return true;
    default:
        return RunServerCommand(*this, id) || CBaseGridView::RunCommand(id);
    }
}

// ---------------------------------------------------------------- helpers

int32_t CBaseTableView::GetColumnIndex(int32_t columnId) const
{
    for (int32_t c = 1; c <= GetColCount(); ++c)
        if (ColumnIdOf(c) == columnId)
            return c;
    return -1;
}

std::string CBaseTableView::GetColumnHeader(int32_t columnId) const
{
    const CGridColumn* c = GetColumn(GetColumnIndex(columnId));
    return c ? c->title : std::string();
}

std::string CBaseTableView::RequiredText(int32_t columnId) const
{
    return FormatResString(kStringRequired, {GetColumnHeader(columnId)});
}

void CBaseTableView::AddServerItem(SelectionInfo& selection) const
{
    if (m_server)
        selection.Add(NODE_KIND_SERVER, std::string(), m_server);
}

std::string CBaseTableView::GetPrintCaption() const
{
    if (!m_server)
        return std::string();
    return FormatResString(m_captionId, {m_server->GetServerName(), m_server->GetAddress()});
}

// Puts the caption, with server name and address, into the second field of the first header and
// footer line. A header or footer without lines is left as it is, and the undo setting is restored
// at the end.
void CBaseTableView::OnPreparePrinting()
{
    if (!m_server || !GetParam())
        return;
    const bool undo = GetParam()->EnableUndo(false);
    const std::string caption = GetPrintCaption();
    CGridPrintSettings& print = GetParam()->properties.print;
    for (auto* lines : {&print.header, &print.footer})
        if (!lines->empty())
            (*lines)[0][1] = caption;
    GetParam()->EnableUndo(undo);
}

// Returns the cell's text only when it does not fit the given area, so an empty result means that
// no tooltip is needed. Without a measuring object, a control or a font the fit cannot be judged,
// and the result is empty too.
std::string CBaseTableView::GetTooltipText(int32_t row, int32_t col, int32_t areaWidth, int32_t areaHeight,
                                           bool whollyVisible)
{
    if (!m_measure || row < 1 || col < 1)
        return std::string();
    const CGridStyle style = GetCellStyle(row, col);
    if (!style.control || !style.font)
        return std::string();
    const std::string text = GetCellText(row, col);
    if (GridTextFits(*m_measure, *style.font, style.wrapText.value_or(false), text, areaWidth, areaHeight, GetZoom(),
                     whollyVisible))
        return std::string();
    return text;
}

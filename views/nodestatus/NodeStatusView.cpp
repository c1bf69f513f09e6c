/*
 * Turns document hints into redraws of one sheet's grid and keeps its hidden columns and
 * description spans in step with its rows. OnUpdate passes each change to the node-status data
 * shared by the window's sheets; for a status push, that data calls back the Refresh methods for
 * the cells concerned. Row counts and cell texts are read from there too, so a change must reach
 * the data before the grid is redrawn. RedrawAll drops the cached count, and AutoHideColumns
 * follows where new rows may have filled or emptied a column. The grid is optional: without one,
 * the state is still kept and only the drawing is skipped.
 */
#include "views/nodestatus/NodeStatusView.h"

#include "document/AdminDoc.h"
#include "document/archive/NSVParam.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/StatusChangeMask.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/TableClasses.h"
#include "views/nodestatus/CoolTabWnd.h"

#include <algorithm>

namespace {

// Each of these ids has its rule in GetAutoHideState. One added here without a case there would
// fall to the default and be shown.
const std::array<int, 8> kAutoHideColumns = {2, 3, 1, 8, 12, 13, 14, 15};

const std::vector<int> kNodeRowColumns = {6, 7, 10, 11, 16};
const std::vector<int> kCallRowColumns = {4, 6, 7};

// Conversation fields and the columns a change of each redraws.
struct FieldColumns {
    // Unused places hold -1 and are skipped by RefreshStatusColumns.
    int fields[4];
    int column;
};

// Most columns draw on more than one field: a change of field 12 or 13 redraws column 12, and any
// of 6 to 9 redraws column 10.
const FieldColumns kFieldColumns[] = {
    {{3, -1, -1, -1}, 7},  {{2, -1, -1, -1}, 8},  {{4, -1, -1, -1}, 9},   {{12, 13, -1, -1}, 12},
    {{14, 15, -1, -1}, 13}, {{16, 17, -1, -1}, 14}, {{18, 19, -1, -1}, 15}, {{10, 11, -1, -1}, 11},
    {{6, 7, 8, 9}, 10},
};

// Used when field 1 changed: these are all the columns of the table above and also 6 and 16, which
// no single field there leads to.
const std::vector<int> kStateChangedColumns = {6, 7, 8, 9, 12, 13, 14, 15, 11, 16, 10};

} // namespace

const std::array<int, 8>& CNodeStatusView::AutoHideColumnIds()
{
    return kAutoHideColumns;
}

CNodeStatusView::CNodeStatusView(CCoolTabWnd& tabs, std::string name) : m_tabs(tabs), m_name(std::move(name))
{
    m_tabs.GetDocument().AddView(this);
}

CNodeStatusView::~CNodeStatusView()
{
    // Cleared first, so nothing called during the teardown can reach the grid. The document lets
    // go of the view next, and the node-status data last.
    m_grid = nullptr;
    CloseWindow();
    GetDB().RemoveView(this);
}

void CNodeStatusView::CloseWindow()
{
    if (m_windowGone)
        return;
    // Closing the window and destroying the view both come through here, and the flag makes sure
    // the document is asked only once to remove the view.
    m_windowGone = true;
    m_tabs.GetDocument().RemoveView(this);
}

CNodeStatusDB& CNodeStatusView::GetDB() const
{
    return m_tabs.GetDB();
}

CAdminDoc& CNodeStatusView::GetDocument() const
{
    return m_tabs.GetDocument();
}

int32_t CNodeStatusView::GetRowCount()
{
    return GetDB().GetRowCount(this);
}

std::string CNodeStatusView::GetCellText(int32_t row, int column, bool display)
{
    std::string text;
    GetDB().GetCellText(this, row, column, text, display);
    return text;
}

// ---------------------------------------------------------------- redraws

void CNodeStatusView::RedrawAll()
{
    // The reset must come first, because GetRowCount below would otherwise answer from the old
    // count and keep spans of rows that are gone.
    rowCountCache = -1;
    if (m_grid)
        m_grid->RedrawGrid();
    // The rows may have moved: a span left on what is now a node row would hide its number,
    // so the few spanning rows are looked at again. Rows that should span now get theirs
    // as they are drawn.
    if (!m_spanning.empty()) {
        // Rows are numbered from 0, so with 8 rows every span from 8 on is dropped before the
        // remaining ones are read.
        m_spanning.erase(m_spanning.lower_bound(GetRowCount()), m_spanning.end());
        for (auto it = m_spanning.begin(); it != m_spanning.end();)
            it = GetCellText(*it, NSV_COL_NUMBER).empty() ? std::next(it) : m_spanning.erase(it);
    }
}

void CNodeStatusView::RedrawRowCells(int32_t row, const std::vector<int>& columns)
{
    // A row past the grid's end: the rows changed, so everything is drawn again.
    if (row < 0 || row >= GetRowCount()) {
        RedrawAll();
        if (AutoHideColumns())
            RedrawAll();
        return;
    }
    if (m_grid)
        m_grid->RedrawCells(row, columns);
}

void CNodeStatusView::RefreshNodeRow(int32_t row)
{
    RedrawRowCells(row, kNodeRowColumns);
}

void CNodeStatusView::RefreshCallRow(int32_t row)
{
    RedrawRowCells(row, kCallRowColumns);
}

void CNodeStatusView::RefreshCell(int32_t row, int column)
{
    // One list per column, made once: a status push redraws its cells without allocating.
    static const std::array<std::vector<int>, kNsvLastGridColumn + 1> kOneColumn = [] {
        std::array<std::vector<int>, kNsvLastGridColumn + 1> lists;
        for (int c = 0; c <= kNsvLastGridColumn; ++c)
            lists[size_t(c)] = {c};
        return lists;
    }();
    // Ids outside the grid's columns have no ready-made list, and indexing with them would run
    // past the array, so they get a list of their own.
    if (column >= 0 && column <= kNsvLastGridColumn)
        RedrawRowCells(row, kOneColumn[size_t(column)]);
    else
        RedrawRowCells(row, {column});
}

void CNodeStatusView::RefreshStatusColumns(int32_t row, const CStatusChangeMask& mask)
{
    // Unlike RedrawRowCells, a row outside the grid is simply ignored here.
    if (row < 0 || row >= GetRowCount())
        return;
    // A status change can fill or empty a column. If that hid or showed one, AutoHideColumns has
    // already redrawn the whole grid and single cells need no more work.
    if (AutoHideColumns())
        return;
    std::vector<int> columns;
    if (mask.IsFieldChanged(0, 1)) {
        columns = kStateChangedColumns;
    } else {
        // The inner loop stops at the first changed field, so a column is listed once even if all
        // its fields changed.
        for (const FieldColumns& fc : kFieldColumns)
            for (int f : fc.fields)
                if (f >= 0 && mask.IsFieldChanged(0, uint16_t(f))) {
                    columns.push_back(fc.column);
                    break;
                }
    }
    if (m_grid && !columns.empty())
        m_grid->RedrawCells(row, columns);
}

void CNodeStatusView::OnRowsRemoved(int32_t first, int32_t count)
{
    // The spans move with their rows, so the rows after the removed ones keep theirs.
    if (count > 0 && !m_spanning.empty()) {
        // With spans on rows 2, 5 and 9 and rows 4 to 6 removed, 2 stays, 5 goes with its row and
        // 9 becomes 6. The moved rows keep their order, so each can be added at the end of the
        // set.
        std::set<int32_t> moved(m_spanning.begin(), m_spanning.lower_bound(first));
        for (auto it = m_spanning.lower_bound(first + count); it != m_spanning.end(); ++it)
            moved.insert(moved.end(), *it - count);
        m_spanning.swap(moved);
    }
    if (m_grid)
        m_grid->RowsRemoved(first, count);
}

// ---------------------------------------------------------------- cell looks

NodeStatusCellLook CNodeStatusView::GetCellLook(int32_t row, int column)
{
    NodeStatusCellLook look;
    if (row < 0 || row >= GetRowCount())
        return look;
    look.image = column == NSV_COL_IMAGE || column == NSV_COL_EXPAND || column == NSV_COL_STATUS_IMAGE;
    if (column == NSV_COL_DESCRIPTION) {
        // Node rows have a number; call and line rows have none.
        const bool subRow = GetCellText(row, NSV_COL_NUMBER).empty();
        look.bold = !subRow;
        // The look is asked for while the grid draws, and changing a span redraws cells, so the
        // change is posted rather than made here.
        if (subRow != IsDescriptionSpanning(row))
            PostDescriptionSpan(row);
    }
    // The look follows the span now in force, not the one just posted. The description takes two
    // columns, and the number cell under it takes none.
    if (IsDescriptionSpanning(row)) {
        if (column == NSV_COL_DESCRIPTION)
            look.span = 2;
        else if (column == NSV_COL_NUMBER)
            look.span = 0;
    }
    return look;
}

void CNodeStatusView::PostDescriptionSpan(int32_t row)
{
    // A row may be drawn several times before its posted change runs; the set lets only one wait
    // per row.
    if (!m_spanPosted.insert(row).second)
        return;
    // The row is looked at again when the change runs: rows may have moved since.
    CCoolTabWnd& tabs = m_tabs;
    // A sheet closed before the change runs is never touched: it is looked for by address.
    const NodeStatusSheet* sheet = this;
    tabs.Post([&tabs, sheet, view = this, row] {
        if (tabs.IndexOf(sheet) < 0)
            return;
        // Taken out even if the row is gone by now, or a later row with this number could not post
        // a change again.
        view->m_spanPosted.erase(row);
        if (row < view->GetRowCount())
            view->SetDescriptionSpan(row, view->GetCellText(row, NSV_COL_NUMBER).empty());
    });
}

void CNodeStatusView::SetDescriptionSpan(int32_t row, bool span)
{
    // Stopping when nothing changes also ends the cycle of drawing, posting and redrawing once the
    // span fits the row.
    if (row < 0 || IsDescriptionSpanning(row) == span)
        return;
    if (span)
        m_spanning.insert(row);
    else
        m_spanning.erase(row);
    static const std::vector<int> kSpanColumns = {NSV_COL_DESCRIPTION, NSV_COL_NUMBER};
    if (m_grid)
        m_grid->RedrawCells(row, kSpanColumns);
}

// ---------------------------------------------------------------- hints

void CNodeStatusView::OnUpdate(CDocView*, const DocHint& hint)
{
    CKernelData* server = hint.server;
    // Status pushes come by the thousand a second: they take the short way.
    if (hint.code == HINT_NODE_STATUS || hint.code == HINT_STATUS_MESSAGE) {
        if (server)
            GetDB().OnStatusChanged(this, server);
        return;
    }
    CNodeStatusDB& db = GetDB();
    switch (hint.code) {
    case HINT_ABOUT_TO_SAVE:
        StoreLayout();
        break;
    case HINT_SERVER_REMOVED:
    case HINT_DISCONNECTED:
    case HINT_REFRESH:
        // The data drops what it held of the server before the redraw, which counts the rows anew.
        db.OnServerReset(server);
        RedrawAll();
        AutoHideColumns();
        break;
    case HINT_DB_APPLIED: {
        if (!server)
            break;
        // The session's load (after a login, a reconnection or a refresh) brings the
        // server's sheets and members back; its tables are in the cache by now.
        if (server->WasSessionLoad()) {
            if (const CBaseData* tabs = server->GetTable(tables::DistributionTabs::kId)) {
                db.OnSheetsAdded(*tabs, server);
                RedrawAll();
                AutoHideColumns();
            }
            break;
        }
        const CDataSet& received = server->GetReceivedSet();
        // The action holds for the whole received set, and its tables are tested one after another
        // because a set may carry more than one of them.
        const int16_t action = received.GetAction();
        if (const CBaseData* nodes = received.GetTable(tables::NodeBase::kId)) {
            // Newly added nodes change nothing here; rows appear when members or sheets are added,
            // in the branches below.
            if (action == DB_UPDATE || action == DB_DELETE) {
                if (action == DB_UPDATE)
                    db.OnNodesUpdated(this, *nodes, server);
                else
                    db.OnNodesDeleted(this, *nodes, server);
                RedrawAll();
                AutoHideColumns();
            }
        }
        if (const CBaseData* groups = received.GetTable(tables::DistributionGroups::kId)) {
            if (action == DB_ADDNEW || action == DB_DELETE) {
                if (action == DB_ADDNEW)
                    db.OnMembersAdded(*groups, server, -1);
                else
                    db.OnMembersDeleted(*groups, server);
                RedrawAll();
                AutoHideColumns();
            }
        }
        if (const CBaseData* tabs = received.GetTable(tables::DistributionTabs::kId)) {
            if (action == DB_ADDNEW) {
                db.OnSheetsAdded(*tabs, server);
                RedrawAll();
                AutoHideColumns();
            } else if (action == DB_UPDATE) {
                db.OnSheetsUpdated(*tabs, server);
            } else if (action == DB_DELETE) {
                db.OnSheetsDeleted(*tabs, server);
                RedrawAll();
            }
        }
        break;
    }
    case HINT_DATA_CHANGED:
        if (server) {
            db.UpdateServerNames(server);
            RedrawAll();
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- columns

bool CNodeStatusView::IsAutoHideColumn(int column) const
{
    return std::find(kAutoHideColumns.begin(), kAutoHideColumns.end(), column) != kAutoHideColumns.end();
}

bool CNodeStatusView::IsUserSetColumn(int column) const
{
    const std::vector<uint32_t>& userSet = UserSetColumns();
    return std::find(userSet.begin(), userSet.end(), uint32_t(column)) != userSet.end();
}

// A sheet without rows counts as empty, so the columns judged by this test are hidden on it.
// Otherwise the scan ends at the first text found.
bool CNodeStatusView::IsColumnEmpty(int column)
{
    const int32_t rows = GetRowCount();
    for (int32_t r = 0; r < rows; ++r)
        if (!GetCellText(r, column).empty())
            return false;
    return true;
}

bool CNodeStatusView::HasSeveralServers()
{
    std::string first;
    const int32_t rows = GetRowCount();
    for (int32_t r = 0; r < rows; ++r) {
        const std::string address = GetCellText(r, NSV_COL_SERVER_ADDRESS);
        // Rows before the first known address are passed over, so a sheet whose leading rows have
        // none is not taken for one with two servers.
        if (first.empty())
            first = address;
        else if (address != first)
            return true;
    }
    return false;
}

// True means hide. The two server columns tell rows apart only when the sheet shows more than one
// server; the others go when they hold no text.
bool CNodeStatusView::GetAutoHideState(int column)
{
    switch (column) {
    case NSV_COL_EXPAND:
    case NSV_COL_DIRECTION:
    case NSV_COL_T120:
    case NSV_COL_MLP:
    case NSV_COL_HMLP:
    case NSV_COL_LSD:
        return IsColumnEmpty(column);
    case NSV_COL_SERVER_NAME:
    case NSV_COL_SERVER_ADDRESS:
        return !HasSeveralServers();
    default:
        return false;
    }
}

// A call with remember set is the user's own choice and goes into the user-set list. Calls without
// it come from AutoHideColumns and leave the columns on that list alone.
bool CNodeStatusView::ShowColumn(int column, bool hide, bool remember)
{
    if (column < 0 || column > kNsvLastGridColumn)
        return false;
    if (!remember && IsUserSetColumn(column))
        return false;
    // The result tells whether anything changed, and AutoHideColumns depends on it to decide if a
    // redraw is needed.
    if (m_hidden[size_t(column)] == hide)
        return false;
    m_hidden[size_t(column)] = hide;
    if (m_grid)
        m_grid->ColumnShown(column, !hide);
    // The layout keeps every column's state; the mask the user-set columns' own.
    CNSVParam* param = GetParam();
    // The layout starts at grid column 1, so column 5 is entry 4 and column 0 has none. A layout
    // with fewer entries is left as it is.
    if (param && column >= 1 && size_t(column) <= param->columns.size())
        param->columns[size_t(column) - 1].hidden = hide;
    if (remember && !IsUserSetColumn(column))
        UserSetColumns().push_back(uint32_t(column));
    // Stored last, so the layout is saved with both the new state and the extended user-set list.
    if (remember)
        StoreLayout();
    return true;
}

bool CNodeStatusView::AutoHideColumns()
{
    bool changed = false;
    // ShowColumn stands before the || so that it runs for each column; the other way round, the
    // first change would skip the rest.
    for (int column : kAutoHideColumns)
        changed = ShowColumn(column, GetAutoHideState(column), false) || changed;
    // One redraw serves all the columns that changed. RedrawAll does not call back here, so the
    // two cannot loop.
    if (changed)
        RedrawAll();
    return changed;
}

// ---------------------------------------------------------------- expanding

void CNodeStatusView::OnClickExpand(int32_t row, int column)
{
    if (column == NSV_COL_EXPAND)
        GetDB().ExpandNode(this, row, 0);
}

void CNodeStatusView::OnExpandKey(int32_t row, char key, int repeat)
{
    if (repeat != 1 || (key != '+' && key != '-'))
        return;
    // The keys name the direction, 2 for plus and 1 for minus, where a click on the expand column
    // passes 0.
    GetDB().ExpandNode(this, row, key == '+' ? 2 : 1);
}

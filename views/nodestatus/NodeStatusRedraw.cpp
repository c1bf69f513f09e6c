// Which rows and cells of a sheet a node status change touches: a status push redraws
// only those cells; only a change of the rows redraws the whole sheet.
#include "views/nodestatus/NodeStatusDB.h"

#include "kernel/data/KernelData.h"
#include "kernel/status/EndpointRecordSets.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/DataSet.h"

namespace {

// Records whose id cannot be read are passed over. When no line matches, index keeps the caller's
// value, so only the result tells whether it may be used.
bool FindLine(const CBaseData& lines, int64_t key, int64_t& index)
{
    const int field = lines.GetFieldIndex(kLineIdField);
    for (uint32_t r = 0; r < lines.GetRowCount(); ++r) {
        int64_t value = 0;
        if (ReadRecordNumber(lines, r, field, value) && value == key) {
            index = r;
            return true;
        }
    }
    return false;
}

} // namespace

void CNodeStatusDB::FullRefresh(NodeStatusSheet* view)
{
    // The counted rows must be dropped before the grid is drawn, or it would be drawn with the old
    // count. Columns are judged last, because whether one is empty depends on the new rows.
    Invalidate(view);
    view->RedrawAll();
    view->AutoHideColumns();
}

void CNodeStatusDB::OnStatusChanged(NodeStatusSheet* view, CKernelData* server)
{
    // A sheet stored on no server holds no rows: every push passes the window's other
    // tabs by here.
    if (view->serverRefs <= 0)
        return;
    NSV_SERVER_ENTRY* entry = GetServerEntry(server);
    Sheet* sheet = SheetOf(view);
    if (!entry || !sheet)
        return;
    NSV_NODE_ROW* found = FindRow(*entry, server->GetLastStatusNode());
    if (!found)
        return;
    NSV_NODE_ROW& row = *found;
    // A negative index means the node is not on this sheet, so the push ends here without a
    // recount.
    int64_t at = row.IndexIn(view);
    if (at < 0)
        return;
    // firstGridRow holds only while the sheet is fresh and its count is known. GetRowCount is
    // called for its effect of bringing both up to date, and its result is not needed.
    if (!(view->rowCountCache >= 0 && Fresh(*sheet))) {
        GetRowCount(view);
        // The count may have dropped the row (a deleted node).
        at = row.IndexIn(view);
        if (at < 0)
            return;
    }
    const int32_t L = sheet->firstGridRow[size_t(at)];
    CNodeStatus* last = server->GetLastStatus();
    CNodeStatus& status = last ? *last : StatusOf(row);
    const uint32_t flags = status.GetUpdateFlags();
    const int32_t p = int32_t(status.GetPbxCalls().size());
    const bool single = row.single;
    // The count includes the node's own row, so rowCount - 1 is the largest offset below L that
    // the node fills.
    const int32_t rowCount = CountRows(row, &status, false);

    bool full = false;
    bool nodeRow = false, nodeBandwidth = false, statusColumns = false;
    int32_t callRow = -1;
    int32_t callBandwidthRow = -1;
    int callCells[3] = {-1, -1, -1}; // columns 10, 11, 16: the row to redraw, or -1
    int32_t lineRow = -1;

    if (flags & CNodeStatus::kStateChanged)
        nodeRow = true;
    const CStatusChangeMask* mask = status.GetChangeMask();
    if ((flags & CNodeStatus::kEndpointReport) && mask) {
        if (mask->IsRecordChanged(ENDPOINT_SET_CONVERSATIONS))
            statusColumns = true;
        if (mask->IsRecordChanged(ENDPOINT_SET_LINES) && !row.collapsed) {
            const CDataSet* last = status.GetLastRecordSets();
            const CBaseData* reported = last ? last->GetTable(ENDPOINT_SET_LINES) : nullptr;
            const CDataSet* sets = status.GetRecordSets();
            const CBaseData* lines = sets ? sets->GetTable(ENDPOINT_SET_LINES) : nullptr;
            const uint32_t reportedRows = reported ? reported->GetRowCount() : 0;
            // With several lines reported there is no single row to pick out, so the sheet is
            // redrawn and the node counted again.
            if (reportedRows > 1) {
                full = true;
                row.rowCount = -1;
            } else if (reportedRows == 1 && lines) {
                int64_t key = 0;
                int64_t k = -1;
                ReadRecordNumber(*reported, 0, reported->GetFieldIndex(kLineIdField), key);
                if (FindLine(*lines, key, k)) {
                    // Below the node row come its p call rows and then its lines, while a
                    // single-row node shows no call rows. With L = 10, p = 2 and k = 0 the offset
                    // is 3 and the row is 13; for a single-row node it is row 11. An offset past
                    // the node's counted rows means a line was added, so everything below has
                    // moved.
                    const int32_t offset = int32_t(k) + 1 + (single ? 0 : p);
                    if (offset > rowCount - 1) {
                        full = true;
                        row.rowCount = -1;
                    } else {
                        lineRow = L + offset;
                    }
                }
            }
        }
    }
    if (flags & CNodeStatus::kTotalsSet)
        nodeBandwidth = true;
    const CDataSet* sets = status.GetRecordSets();
    const CBaseData* lines = sets ? sets->GetTable(ENDPOINT_SET_LINES) : nullptr;
    const int32_t lineCount = lines ? int32_t(lines->GetRowCount()) : 0;
    // A logged-out node's calls are gone: its call rows with them.
    if ((status.GetStateHigh() & TEL_NODE_DISCONNECT_STATE) && lineCount < rowCount - 1)
        full = true;
    if (flags & CNodeStatus::kCallChanged) {
        if (const CallRecord* call = status.FindLastCall()) {
            const int index = status.FindPbxCallIndex(call->callId);
            // Call rows start right under the node: with L = 10, index 1 is row 12. A call without
            // a row of its own is shown on the node row.
            const int32_t c = single || index < 0 ? L : L + 1 + index;
            // A collapsed node has no call rows on the grid, so only changes that land on L go on.
            if (!row.collapsed || c == L) {
                const uint32_t cf = call->updateFlags;
                if (cf & CallRecord::kStatusChanged)
                    callRow = c;
                if (cf & CallRecord::kBandwidthChanged) {
                    // The node row shows bandwidth too, so its cell is redrawn along with the
                    // call's. On a single-row node the two are the same cell.
                    nodeBandwidth = true;
                    if (!single)
                        callBandwidthRow = c;
                }
                const uint32_t codecFlags[3] = {CallRecord::kAudioCodecChanged, CallRecord::kVideoCodecChanged,
                                                CallRecord::kVideoCodec2Changed};
                for (int i = 0; i < 3; ++i)
                    if (cf & codecFlags[i])
                        callCells[i] = single ? L : c;
            }
        }
    }
    // A single-row node keeps its one row whatever its calls do, so redrawing that row is enough.
    // Elsewhere a call row comes or goes and the rows below it move.
    if (flags & (CNodeStatus::kCallAdded | CNodeStatus::kCallRemoved)) {
        row.rowCount = -1;
        if (single) {
            nodeRow = true;
            nodeBandwidth = true;
        } else {
            full = true;
        }
    }
    // The marks gathered so far are dropped: the full redraw covers them, and their row numbers
    // may no longer hold.
    if (full) {
        FullRefresh(view);
        return;
    }
    // Counted again now: when the node's rows did not change in number (a single-row
    // node's calls), nothing below it moves and the sheet's grid rows still hold.
    CountRows(row, &status, true);
    if (nodeRow)
        view->RefreshNodeRow(L);
    if (nodeBandwidth)
        view->RefreshCell(L, NSV_COL_BANDWIDTH);
    if (callRow >= 0)
        view->RefreshNodeRow(callRow);
    if (callBandwidthRow >= 0)
        view->RefreshCell(callBandwidthRow, NSV_COL_BANDWIDTH);
    // The order must match codecFlags above, as callCells is filled and read by the same index.
    const int columns[3] = {NSV_COL_AUDIO, NSV_COL_VIDEO, NSV_COL_VIDEO2};
    for (int i = 0; i < 3; ++i)
        if (callCells[i] >= 0)
            view->RefreshCell(callCells[i], columns[i]);
    // The mask can be null, but statusColumns is set only inside the branch that tested it.
    if (statusColumns)
        view->RefreshStatusColumns(L, *mask);
    // Line rows take the call row's columns: description, status image and state.
    if (lineRow >= 0)
        view->RefreshCallRow(lineRow);
}

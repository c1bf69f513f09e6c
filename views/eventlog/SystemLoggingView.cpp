/*
 * Shows one page of a server's event log and drives the round trip that fills it. SendQuery turns
 * the current filter, the paging state and the time into a request. When the HINT_DB_APPLIED hint
 * arrives, OnUpdate lets OnPageApplied order the rows and report them to m_paging, which the Next
 * and Prior commands consult. Actions that start over reset the paging before they send. While
 * m_emptyPage is set, GetTable hides the cached table from the grid.
 */
#include "views/eventlog/SystemLoggingView.h"

#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "document/archive/LogTables.h"
#include "document/archive/TraceLogFilter.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"
#include "res/CommandIds.h"
#include "res/Icons.h"
#include "sheet/DocumentSheets.h"
#include "sheet/PageRegistry.h"
#include "ui/Dialog.h"
#include "views/eventlog/SystemLoggingFilterDlg.h"
#include "views/eventlog/TraceLogQuery.h"
#include "views/eventlog/TraceLogRow.h"

#include <algorithm>
#include <numeric>

namespace {

using T = tables::TraceLog;

constexpr int kViewerLevel = 2;

constexpr ServerColumn kColumns[] = {
    {CSystemLoggingView::COL_HANDLED, ServerColumn::CheckBox, 0, false},
    {CSystemLoggingView::COL_NAME, ServerColumn::ReadOnly, 0, false},
    {CSystemLoggingView::COL_SEVERITY, ServerColumn::ReadOnly, 0, false},
    {CSystemLoggingView::COL_TIME, ServerColumn::ReadOnly, 0, false},
    {CSystemLoggingView::COL_APP_TYPE, ServerColumn::ReadOnly, 0, false},
    {CSystemLoggingView::COL_ADDRESS, ServerColumn::ReadOnly, 0, false},
    {CSystemLoggingView::COL_CODE, ServerColumn::ReadOnly, 0, false},
    {CSystemLoggingView::COL_DETAILS, ServerColumn::ReadOnly, 0, false},
};

// The layout's base style of each severity.
struct SeverityStyle {
    uint32_t bit;
    const char* name;
};
constexpr SeverityStyle kSeverityStyles[] = {{1, "Information"}, {2, "Warning"}, {4, "Error"}, {8, "Alarm"}};

} // namespace

// Returns an empty string when the time cannot be converted, or when strftime returns 0 because
// the text does not fit the buffer.
std::string FormatEventTime(int32_t time)
{
    const std::time_t t = time;
    std::tm local{};
    if (!localtime_r(&t, &local))
        return std::string();
    char text[64];
    return std::strftime(text, sizeof text, "%x %X", &local) ? std::string(text) : std::string();
}

CSystemLoggingView::CSystemLoggingView() : CServerTableView(kTitle, kLayoutId, T::kId, kCaptionId, kColumns)
{
    SetLocalApply(true);
}

void CSystemLoggingView::OnInitialUpdate(CAdminDoc* doc, CKernelData* server)
{
    CServerTableView::OnInitialUpdate(doc, server);
    // The fixed tables' texts, once per process.
    LogAppTypes();
    AllLogAppTypesMask();
    LogAddressModes();
    LogTimeModes();
    LogCodeModes();
    LogDescriptionModes();
    // Sends nothing if the filters or the rights are missing at this point; a later
    // HINT_DB_APPLIED tries again once the login record is there and no query is pending.
    SendQuery();
}

std::unique_ptr<CGXSharedBrowseParam> CSystemLoggingView::NewParamObject()
{
    return std::make_unique<CSystemLoggingParam>();
}

CTraceLogFilterArr* CSystemLoggingView::GetFilters()
{
    // The cast gives null both when there is no parameter object yet and when it is of another
    // type, so callers must test the result.
    auto* param = dynamic_cast<CSystemLoggingParam*>(GetParam());
    return param ? &param->GetFilters() : nullptr;
}

CBaseData* CSystemLoggingView::GetTable()
{
    // Null makes the view look empty while the cached table still exists. Code in this class that
    // needs the real table calls the base version instead.
    return m_emptyPage ? nullptr : CServerTableView::GetTable();
}

bool CSystemLoggingView::HasViewerRights() const
{
    return GetServer() && GetServer()->GetAdminLevel() >= kViewerLevel;
}

// ---------------------------------------------------------------- hints

void CSystemLoggingView::OnUpdate(CDocView* sender, const DocHint& hint)
{
    CKernelData* server = GetServer();
    if (server && hint.object == server) {
        switch (hint.code) {
        case HINT_DISCONNECTED:
        case HINT_REFRESH:
            // With the pending mark gone, the next HINT_DB_APPLIED may start over with a fresh
            // query.
            m_paging.SetPending(false);
            break;
        case HINT_DB_APPLIED:
            if (server->GetCache() && server->GetCache()->GetTable(T::kId)) {
                // Asks the base class because the override returns null on an empty page even when
                // the table exists. The return also skips the base class's handling of the hint.
                if (!CServerTableView::GetTable())
                    return;
                if (!m_emptyPage)
                    OnPageApplied();
            }
            // Asks for a page only when the login record is known and nothing is pending;
            // otherwise every applied hint would reset the paging and repeat the query.
            if (server->GetLoginAdminRecord() && !m_paging.IsPending()) {
                ResetPaging();
                SendQuery();
            }
            break;
        default:
            break;
        }
    }
    // Comes last so that the row order and the paging state already fit the new page when the base
    // class handles the hint.
    CServerTableView::OnUpdate(sender, hint);
}

void CSystemLoggingView::OnPageApplied()
{
    CBaseData* table = CServerTableView::GetTable();
    std::vector<TraceLogRow> rows = ReadTraceLogRows(table);
    // Newest on top in both page orders.
    RowOrder().clear();
    // A newest-first page is already in display order. Only the other order needs a list of row
    // indexes.
    if (!m_paging.IsNewestFirst()) {
        std::vector<uint32_t> order(rows.size());
        std::iota(order.begin(), order.end(), 0u);
        // Sorts indexes and leaves the rows where they are. Rows at (time, index) positions (10,
        // 1), (12, 3) and (11, 2) give the order 1, 2, 0.
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return EventPosition{rows[a].time, rows[a].traceIndex} > EventPosition{rows[b].time, rows[b].traceIndex};
        });
        RowOrder() = std::move(order);
    }
    // The paging gets the rows in the table's order, not in the order displayed.
    m_paging.OnAnswer(rows);
}

// ---------------------------------------------------------------- cells

std::string CSystemLoggingView::GetCellValue(CBaseData& table, const uint8_t* record, int32_t columnId)
{
    switch (columnId) {
    // StoreField reads the same two texts back, so the pair must be changed together.
    case COL_HANDLED: return RecordField(&table, T::Handled).Get(record) ? "1" : "0";
    case COL_NAME: {
        std::string name = RecordField(&table, T::Description).Get(record);
        return name.empty() ? "---" : name;
    }
    // The step through uint16_t keeps the low 16 bits and stops a negative value from filling the
    // upper half: -1 becomes 65535.
    case COL_SEVERITY: return GetSeverityName(uint32_t(uint16_t(RecordField(&table, T::Severity).Get(record))));
    case COL_TIME: return FormatEventTime(int32_t(RecordField(&table, T::Time).Get(record)));
    case COL_APP_TYPE: return GetAppTypeName(uint64_t(RecordField(&table, T::AppType).Get(record)));
    case COL_ADDRESS: return RecordField(&table, T::AppIP).Get(record);
    case COL_CODE: return std::to_string(RecordField(&table, T::Code).Get(record));
    case COL_DETAILS: return RecordField(&table, T::Info).Get(record);
    default: return std::string();
    }
}

uint32_t CSystemLoggingView::GetValueIcon(CBaseData& table, const uint8_t* record, int32_t columnId)
{
    if (columnId != COL_SEVERITY)
        return 0;
    // As its name is found: by the low byte.
    const uint32_t severity = uint32_t(RecordField(&table, T::Severity).Get(record)) & 0xFF;
    // The icon ids run in the order of the severity list, so the position found is the offset from
    // the first icon. A severity of 0x104 is looked up as 4. No match gives 0, no icon.
    for (int i = 0; i < GetSeverityCount(); ++i)
        if (GetSeverityBit(i) == severity)
            return IDI_SEVERITY_FIRST + uint32_t(i);
    return 0;
}

void CSystemLoggingView::SetColumnStyle(CBaseData& table, const uint8_t* record, int32_t columnId, CGridStyle& style)
{
    CServerTableView::SetColumnStyle(table, record, columnId, style);
    if (!GetParam())
        return;
    // The named styles are created once per view. This comes after the test for the parameter
    // object, so an early call does not use up the flag, and before the test for a record, so a
    // call without one still creates them.
    if (!m_severityStylesReady) {
        m_severityStylesReady = true;
        for (const SeverityStyle& s : kSeverityStyles)
            GetParam()->styles.MakeSystemStyle(s.name);
    }
    if (!record)
        return;
    const uint32_t severity = uint16_t(RecordField(&table, T::Severity).Get(record));
    // The whole value has to equal one of the listed bits. A severity of 3 matches none of 1, 2, 4
    // and 8, and the cell keeps the style the base class gave it.
    for (const SeverityStyle& s : kSeverityStyles)
        if (s.bit == severity)
            if (const CGridNamedStyle* named = GetParam()->styles.FindStyle(std::string(s.name)))
                style.baseStyle = named->id;
}

void CSystemLoggingView::StoreField(CBaseData& table, int32_t columnId, int32_t, const std::string& text,
                                    std::string&)
{
    // Only this column is written, into the record buffer. The text "1" sets the flag, any other
    // text clears it, and other columns are ignored.
    if (columnId == COL_HANDLED)
        RecordField(&table, T::Handled).Set(RecordBuffer(), text == "1");
}

// ---------------------------------------------------------------- queries

void CSystemLoggingView::SendQuery()
{
    CTraceLogFilterArr* filters = GetFilters();
    if (!filters || !HasViewerRights())
        return;
    // A cell being typed into is stored before the page changes under it.
    if (GetTableObserver())
        GetTableObserver()->StoreCellInput();
    // The paging state decides which page is asked for, so callers that move or reset it must do
    // so before this call.
    const QueryOutcome outcome = ::SendQuery(GetServer(), m_paging, *filters, m_now ? m_now : std::time(nullptr));
    if (outcome.refillFilterCombo && m_frame)
        m_frame->UpdateFilterCombo(true, filters);
    const bool empty = outcome.sent == QuerySent::kEmptyPage;
    // Only a change between empty and not empty needs a repaint here. The row order is cleared
    // with it, because its indexes belong to the page shown before.
    if (empty != m_emptyPage) {
        m_emptyPage = empty;
        RowOrder().clear();
        NotifyAll();
    }
}

bool CSystemLoggingView::CanShowPrior()
{
    CTraceLogFilterArr* filters = GetFilters();
    // Before the view has filters the paging is asked with a null filter.
    return m_paging.CanShowPrior(filters ? filters->GetCurrentFilter() : nullptr, size_t(GetRecordRowCount()));
}

void CSystemLoggingView::OnFiltersChanged()
{
    if (!HasViewerRights())
        return;
    if (m_frame)
        m_frame->UpdateFilterCombo(true, GetFilters());
    // Runs the refresh command so that the paging is reset and the query sent just as when the
    // user refreshes.
    RunCommand(ID_VIEW_REFRESH);
}

bool CSystemLoggingView::ChooseFilter(const std::string& name)
{
    CTraceLogFilterArr* filters = GetFilters();
    if (!filters)
        return false;
    const CTraceLogFilter* current = filters->GetCurrentFilter();
    // Choosing the current filter again returns false, so the document is not marked as modified
    // and the caller has no reason to ask the kernel again.
    if (current && current->name == name)
        return false;
    filters->SelectFilter(name);
    if (GetDocument())
        GetDocument()->SetModifiedFlag();
    return true;
}

void CSystemLoggingView::OnFilter()
{
    CTraceLogFilterArr* filters = GetFilters();
    if (!filters)
        return;
    // A row being edited has to be stored before a new page can replace it. If that fails, the
    // dialog does not open.
    if (GetRowMode() != RowMode::None && !Update())
        return;
    CSystemLoggingFilterDlg dialog(*filters);
    if (dialog.DoModal() != IDOK)
        return;
    *filters = dialog.GetFilters();
    if (GetDocument())
        GetDocument()->SetModifiedFlag();
    // The old page position was reached under the previous filters, so it is dropped before the
    // new query is built.
    ResetPaging();
    SendQuery();
}

void CSystemLoggingView::OnEventLogSettings()
{
    SelectionInfo selection;
    AddServerItem(selection);
    CAdminDoc* doc = GetDocument();
    // The order of the tests matters: pending changes are dealt with only once there is a document
    // and a server to show settings for.
    if (doc && CAdminDoc::HasSelection(&selection) && CDocumentSheets(*doc).QueryApplyPendingChanges())
        CDocumentSheets(*doc).ShowProperties(&selection, true, kSettingsCategory, FindPageClass("CSystemLoggingPage"),
                                             false);
}

// ---------------------------------------------------------------- commands

bool CSystemLoggingView::QueryCommand(uint32_t id, bool& enabled)
{
    switch (id) {
    case ID_EVENTLOG_FILTER:
        // RunCommand also calls this method for the filter command, so the combo is updated then
        // as well as when the state is merely queried.
        enabled = HasViewerRights();
        // The frame's combo follows the command.
        if (m_frame)
            m_frame->UpdateFilterCombo(enabled, nullptr);
        return true;
    case ID_VIEW_REFRESH: enabled = HasViewerRights(); return true;
    case ID_EVENTLOG_SETTINGS: {
        SelectionInfo selection;
        AddServerItem(selection);
        enabled = CAdminDoc::HasSelection(&selection) && HasViewerRights();
        return true;
    }
    case ID_EVENTLOG_NEXT: enabled = CanShowNext(); return true;
    case ID_EVENTLOG_PRIOR: enabled = CanShowPrior(); return true;
    default: return CServerTableView::QueryCommand(id, enabled);
    }
}

// Conditions are tested again here because a command can be run without a query before it, as
// OnFiltersChanged does. A known command that is disabled still returns true: it counts as handled
// and does not reach the base class.
bool CSystemLoggingView::RunCommand(uint32_t id)
{
    bool enabled = false;
    switch (id) {
    case ID_EVENTLOG_FILTER:
        if (QueryCommand(id, enabled) && enabled)
            OnFilter();
        return true;
    case ID_VIEW_REFRESH:
        if (HasViewerRights()) {
            ResetPaging();
            SendQuery();
        }
        return true;
    case ID_REFRESH_SERVER:
        // Starts the log over and then still passes the command on, since the base class has its
        // own part in a server refresh.
        ResetPaging();
        SendQuery();
        return CServerTableView::RunCommand(id);
    case ID_EVENTLOG_SETTINGS:
        if (QueryCommand(id, enabled) && enabled)
            OnEventLogSettings();
        return true;
    case ID_EVENTLOG_NEXT:
        if (CanShowNext()) {
            // The paging has to move first, because SendQuery builds its request from the paging
            // state.
            m_paging.ShowNext();
            SendQuery();
        }
        return true;
    case ID_EVENTLOG_PRIOR:
        if (CanShowPrior()) {
            m_paging.ShowPrior();
            SendQuery();
        }
        return true;
    default: return CServerTableView::RunCommand(id);
    }
}

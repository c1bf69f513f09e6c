// CSystemLoggingView: the kernel's event log of one server, one page at a time. The view
// does not mirror the event table like the other table views: it asks the kernel for a
// page with a query built from its current named filter and its paging state, and shows
// the rows the kernel's answer leaves in the server's cached table (newest on top in
// both page orders). Only the "Handled" column is editable; a change goes to the kernel
// and is applied to the cached row at once.
//
// Its window (views/eventlog/wx) holds a combo of the filter names and the toolbar of
// the view's commands; the view tells it through SystemLoggingFrameLink when the combo
// should follow the filters.
#pragma once

#include "res/StringIds.h"
#include "views/eventlog/EventLogPaging.h"
#include "views/tables/ServerTableView.h"

#include <cstdint>
#include <ctime>
#include <string>

class CTraceLogFilterArr;

class SystemLoggingFrameLink {
public:
    virtual ~SystemLoggingFrameLink() = default;
    // Enables the filter combo; with filters, fills it with their names (the current one
    // selected); without filters and disabled, empties it.
    virtual void UpdateFilterCombo(bool enable, CTraceLogFilterArr* filters) = 0;
};

class CSystemLoggingView : public CServerTableView {
public:
    static constexpr uint32_t kLayoutId = 102;
    static constexpr uint32_t kCaptionId = IDS_EMPTY;
    static constexpr uint32_t kFrameTitleId = IDS_EVENT_LOG;
    static constexpr uint32_t kHelpId = 60;
    static constexpr int32_t kLayoutVersion = 7;
    static constexpr const char* kTitle = "System Logging";
    static constexpr int kSettingsCategory = 18;

    enum : int32_t { COL_HANDLED, COL_NAME, COL_SEVERITY, COL_TIME, COL_APP_TYPE, COL_ADDRESS, COL_CODE, COL_DETAILS };

    CSystemLoggingView();

    void SetFrameLink(SystemLoggingFrameLink* link) { m_frame = link; }

    // ---- the table view's slots
    void OnInitialUpdate(CAdminDoc* doc, CKernelData* server) override;
    void OnUpdate(CDocView* sender, const DocHint& hint) override;
    CBaseData* GetTable() override;
    int32_t GetLayoutVersion() const override { return kLayoutVersion; }
    std::string GetCellValue(CBaseData& table, const uint8_t* record, int32_t columnId) override;
    uint32_t GetValueIcon(CBaseData& table, const uint8_t* record, int32_t columnId) override;
    void SetColumnStyle(CBaseData& table, const uint8_t* record, int32_t columnId, CGridStyle& style) override;
    std::vector<uint8_t> InitNewRecord() override { return {}; }
    bool CanAppend() override { return false; }
    std::unique_ptr<CGXSharedBrowseParam> NewParamObject() override;
    bool QueryCommand(uint32_t id, bool& enabled) override;
    bool RunCommand(uint32_t id) override;

    // ---- filters and paging
    // The filters of the view's layout; null before the view has one.
    CTraceLogFilterArr* GetFilters();
    const CEventLogPaging& Paging() const { return m_paging; }
    void ResetPaging() { m_paging.ResetPaging(); }
    // Builds and sends the next page's query (nothing without the rights).
    void SendQuery();
    bool CanShowNext() const { return m_paging.CanShowNext(); }
    bool CanShowPrior();
    // The Filter command: the filter dialog on a copy of the filters; on OK the view
    // takes them and starts over with the newest events.
    void OnFilter();
    // The frame's combo chose a name: true when it differs from the current filter's,
    // which it then becomes (the frame then refreshes the view).
    bool ChooseFilter(const std::string& name);
    // The filters changed outside the window (a node's events made current): the combo
    // follows and the log asks again.
    void OnFiltersChanged();
    // The system's event-log settings page of the view's server.
    void OnEventLogSettings();
    // The query's "now" (tests fix it); 0: the clock.
    void SetClock(std::time_t now) { m_now = now; }

protected:
    void StoreField(CBaseData& table, int32_t columnId, int32_t row, const std::string& text,
                    std::string& error) override;

private:
    bool HasViewerRights() const;
    void OnPageApplied();

    CEventLogPaging m_paging;
    SystemLoggingFrameLink* m_frame = nullptr;
    bool m_severityStylesReady = false;
    // The filter matches no event: an empty page is shown without asking the kernel.
    bool m_emptyPage = false;
    std::time_t m_now = 0;
};

// A 32-bit time as the grid shows it: the local date and time ("%x %X").
std::string FormatEventTime(int32_t time);

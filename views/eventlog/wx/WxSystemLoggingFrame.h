// The Event Log window of one server: the table view frame with, above the grid, the
// combo of the filter names and the toolbar of the view's commands (Filter, Refresh
// View, Event Log Settings, then Next Events and Prior Events).
#pragma once

#include "views/eventlog/SystemLoggingView.h"
#include "views/tables/wx/WxTableViewFrame.h"

class wxChoice;
class wxAuiToolBar;

class WxSystemLoggingFrame : public WxTableViewFrame, public SystemLoggingFrameLink {
public:
    static constexpr uint32_t kFiltersLabel = 2068;

    WxSystemLoggingFrame(wxAuiMDIParentFrame* parent, CAdminDoc& doc, CKernelData& server);
    ~WxSystemLoggingFrame() override;

    CSystemLoggingView& LoggingView() const { return static_cast<CSystemLoggingView&>(View()); }
    wxChoice& FilterCombo() const { return *m_combo; }
    wxAuiToolBar& ToolBar() const { return *m_tools; }

    void UpdateFilterCombo(bool enable, CTraceLogFilterArr* filters) override;

private:
    void OnFilterSelChange(wxCommandEvent& event);

    wxChoice* m_combo = nullptr;
    wxAuiToolBar* m_tools = nullptr;
};

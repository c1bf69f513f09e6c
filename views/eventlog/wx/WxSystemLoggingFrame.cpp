/*
 * Builds the event log window's bar of filter combo and tools above the table grid and keeps the
 * combo in step with the view's filters. The view is handed to the base frame first; once the
 * controls exist, the frame registers itself as the view's link and fills the combo. From then on
 * the view can call UpdateFilterCombo, while a choice by the user goes to the view and, if
 * accepted, comes back as a posted refresh command. The destructor takes the link away again.
 */
#include "views/eventlog/wx/WxSystemLoggingFrame.h"

#include "document/archive/TraceLogFilter.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "ui/wx/WxIcons.h"
#include "ui/wx/WxText.h"

#include <wx/accel.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/aui/auibar.h>

#include <iterator>

namespace {

// The buttons' pictures are their commands' icons (res/Icons.h).
struct Tool {
    uint32_t id; // 0: a separator
    const char* text;
};
const Tool kTools[] = {
    {ID_EVENTLOG_FILTER, "Filter..."},
    {ID_VIEW_REFRESH, "Refresh"},
    {ID_EVENTLOG_SETTINGS, "System Logging Settings..."},
    {0, nullptr},
    {ID_EVENTLOG_NEXT, "Next Events"},
    {ID_EVENTLOG_PRIOR, "Prior Events"},
};

} // namespace

WxSystemLoggingFrame::WxSystemLoggingFrame(wxAuiMDIParentFrame* parent, CAdminDoc& doc, CKernelData& server)
    : WxTableViewFrame(parent, doc, server, std::make_unique<CSystemLoggingView>(), CSystemLoggingView::kFrameTitleId)
{
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    bar->Add(new wxStaticText(this, wxID_ANY, FromAnsi(LoadResString(kFiltersLabel))), 0,
             wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    // Sorted, so a position in the combo says nothing about a filter's place in the array;
    // selections are made and read by name.
    m_combo = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(200, -1), 0, nullptr, wxCB_SORT);
    m_combo->SetName("filters");
    bar->Add(m_combo, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    // The same tool bar as the main frame's, so the tools read as theirs do.
    m_tools = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_DEFAULT_STYLE);
    for (const Tool& tool : kTools) {
        if (tool.id == 0) {
            m_tools->AddSeparator();
            continue;
        }
        // The text serves as both the label and the tooltip.
        m_tools->AddTool(int(tool.id), tool.text, IconBundle(tool.id, wxSize(16, 16)), tool.text);
    }
    // Realize lays out the tools added so far, so it has to follow the loop.
    m_tools->Realize();
    bar->Add(m_tools, 1, wxEXPAND);
    GetSizer()->Insert(0, bar, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    Layout();
    m_combo->Bind(wxEVT_CHOICE, &WxSystemLoggingFrame::OnFilterSelChange, this);
    // The paging commands' keys, wherever the focus is in the window.
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, WXK_PAGEUP, int(ID_EVENTLOG_NEXT)},
                                 {wxACCEL_CTRL, WXK_PAGEDOWN, int(ID_EVENTLOG_PRIOR)}};
    SetAcceleratorTable(wxAcceleratorTable(int(std::size(keys)), keys));

    // The view asked for its first page before it knew its frame.
    CSystemLoggingView& view = LoggingView();
    // m_combo must exist by now, since the view may call UpdateFilterCombo through this link.
    view.SetFrameLink(this);
    bool enabled = false;
    // The state of the Filter command decides whether the combo can be used at all; without it no
    // filters are passed and the combo stays empty.
    view.QueryCommand(ID_EVENTLOG_FILTER, enabled);
    UpdateFilterCombo(enabled, enabled ? view.GetFilters() : nullptr);
}

WxSystemLoggingFrame::~WxSystemLoggingFrame()
{
    // The view belongs to the base frame and outlives this part of the object, so it must not keep
    // a pointer to it.
    LoggingView().SetFrameLink(nullptr);
}

void WxSystemLoggingFrame::UpdateFilterCombo(bool enable, CTraceLogFilterArr* filters)
{
    if (m_combo->IsEnabled() != enable)
        m_combo->Enable(enable);
    // Three cases: with filters the list is rebuilt, without them a disabled combo is emptied, and
    // an enabled one keeps its entries.
    if (filters) {
        m_combo->Freeze();
        m_combo->Clear();
        for (const std::string& name : filters->GetNames())
            m_combo->Append(FromAnsi(name));
        m_combo->Thaw();
        // Selecting by code raises no wxEVT_CHOICE, so this does not lead back into
        // OnFilterSelChange.
        if (const CTraceLogFilter* current = filters->GetCurrentFilter())
            m_combo->SetStringSelection(FromAnsi(current->name));
    } else if (!enable && m_combo->GetCount() > 0) {
        m_combo->Clear();
    }
}

void WxSystemLoggingFrame::OnFilterSelChange(wxCommandEvent&)
{
    std::string name;
    // A name that cannot be converted, or that the view does not take, causes no refresh.
    if (ToAnsi(m_combo->GetStringSelection(), name) && LoggingView().ChooseFilter(name)) {
        wxCommandEvent refresh(wxEVT_MENU, int(ID_VIEW_REFRESH));
        refresh.SetEventObject(this);
        // Posted rather than run at once, so the combo's own event is finished before the refresh
        // starts.
        wxPostEvent(this, refresh);
    }
}

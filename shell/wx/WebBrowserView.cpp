#include "shell/wx/WebBrowserView.h"

#include "infra/Trace.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "shell/commands/OpenViews.h"
#include "shell/document/wx/DocTemplates.h"
#include "ui/wx/WxText.h"

#include <wx/activityindicator.h>
#include <wx/aui/tabmdi.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/webview.h>

namespace {

constexpr const char* kWebBrowserName = "Web Browser";

// The text sizes of the commands, largest first.
wxWebViewZoom ZoomOf(uint32_t id)
{
    return static_cast<wxWebViewZoom>(ID_WEB_ZOOM_SMALLEST - id);
}

bool IsZoomCommand(uint32_t id)
{
    return id >= ID_WEB_ZOOM_LARGEST && id <= ID_WEB_ZOOM_SMALLEST;
}

} // namespace

// ---------------------------------------------------------------- the frame

CWebBrowserFrame::CWebBrowserFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent)
    : CBaseChildFrame(doc, view, parent)
{
    m_bar = new wxPanel(this, wxID_ANY);
    auto* label = new wxStaticText(m_bar, wxID_ANY, FromAnsi(LoadResString(IDS_ADDRESS)));
    m_address = new wxComboBox(m_bar, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, -1), 0, nullptr,
                               wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    m_busy = new wxActivityIndicator(m_bar, wxID_ANY, wxDefaultPosition, wxSize(42, 22));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    row->Add(m_address, 1, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 5);
    row->Add(m_busy, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    m_bar->SetSizer(row);

    m_address->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (onNavigate && event.GetSelection() >= 0)
            onNavigate(m_address->GetString(static_cast<unsigned>(event.GetSelection())));
    });
    m_address->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        if (onNavigate)
            onNavigate(m_address->GetValue());
    });
}

void CWebBrowserFrame::UpdateTitle()
{
    wxString title = FromAnsi(LoadResString(IDS_WEB_BROWSER));
    if (wxDocument* doc = GetDocument())
        title = doc->GetUserReadableName() + " - " + title;
    if (!m_pageTitle.empty())
        title += " - " + m_pageTitle;
    SetTitle(title);
}

void CWebBrowserFrame::SetPageTitle(const wxString& title)
{
    m_pageTitle = title;
    UpdateTitle();
}

void CWebBrowserFrame::SetAddressText(const wxString& text)
{
    if (m_address)
        m_address->ChangeValue(text);
}

void CWebBrowserFrame::RememberAddress()
{
    const wxString text = m_address->GetValue();
    if (text.empty())
        return;
    for (unsigned i = 0; i < m_address->GetCount(); ++i)
        if (m_address->GetString(i) == text)
            return;
    m_address->Append(text);
}

void CWebBrowserFrame::StartAnimation()
{
    m_busy->Start();
}

void CWebBrowserFrame::StopAnimation()
{
    m_busy->Stop();
}

bool CWebBrowserFrame::IsAnimating() const
{
    return m_busy->IsRunning();
}

bool CWebBrowserFrame::IsAddressBarShown() const
{
    return m_bar->IsShown();
}

void CWebBrowserFrame::ToggleAddressBar()
{
    m_bar->Show(!m_bar->IsShown());
    Layout();
}

// ---------------------------------------------------------------- the view

bool CWebBrowserView::OnCreate(wxDocument* doc, long)
{
    auto* manager = dynamic_cast<CAdminDocManager*>(doc->GetDocumentManager());
    wxAuiMDIParentFrame* parent = manager ? manager->GetParentFrame() : nullptr;
    if (!parent || !wxWebView::IsBackendAvailable(wxWebViewBackendDefault))
        return false;
    auto* frame = new CWebBrowserFrame(doc, this, parent);
    m_web = wxWebView::New(frame, wxID_ANY);
    if (!m_web) {
        frame->Destroy();
        return false;
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(frame->GetAddressBar(), 0, wxEXPAND);
    sizer->Add(m_web, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->onNavigate = [this](const wxString& address) { Navigate(std::string(address.utf8_str())); };

    m_web->Bind(wxEVT_WEBVIEW_NAVIGATING, [this](wxWebViewEvent& event) {
        event.Skip();
        if (CWebBrowserFrame* f = GetBrowserFrame())
            f->StartAnimation();
    });
    m_web->Bind(wxEVT_WEBVIEW_NAVIGATED, &CWebBrowserView::OnNavigated, this);
    m_web->Bind(wxEVT_WEBVIEW_LOADED, &CWebBrowserView::OnLoaded, this);
    m_web->Bind(wxEVT_WEBVIEW_ERROR, [this](wxWebViewEvent& event) {
        event.Skip();
        dbg_Message(DBG_MAIN, 3, "The browser view could not load a page: %s\n",
                    static_cast<const char*>(event.GetString().utf8_str()));
        if (CWebBrowserFrame* f = GetBrowserFrame())
            f->StopAnimation();
    });
    m_web->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, [this](wxWebViewEvent& event) {
        event.Skip();
        if (CWebBrowserFrame* f = GetBrowserFrame())
            f->SetPageTitle(event.GetString());
    });

    SetFrame(frame);
    frame->UpdateTitle();
    frame->Show(true);
    Activate(true);
    return true;
}

CWebBrowserFrame* CWebBrowserView::GetBrowserFrame() const
{
    return dynamic_cast<CWebBrowserFrame*>(GetFrame());
}

void CWebBrowserView::OnChangeFilename()
{
    if (CWebBrowserFrame* frame = GetBrowserFrame())
        frame->UpdateTitle();
}

void CWebBrowserView::Navigate(const std::string& url)
{
    if (m_web && !url.empty())
        m_web->LoadURL(wxString::FromUTF8(url));
}

namespace {

// The control's own empty page it starts on is no address the user went to.
bool IsStartPage(const wxString& url)
{
    return url == wxWebViewDefaultURLStr;
}

} // namespace

void CWebBrowserView::OnNavigated(wxWebViewEvent& event)
{
    event.Skip();
    if (CWebBrowserFrame* frame = GetBrowserFrame(); frame && !IsStartPage(event.GetURL())) {
        frame->SetAddressText(event.GetURL());
        frame->RememberAddress();
    }
}

void CWebBrowserView::OnLoaded(wxWebViewEvent& event)
{
    event.Skip();
    if (CWebBrowserFrame* frame = GetBrowserFrame()) {
        if (!IsStartPage(event.GetURL()))
            frame->SetAddressText(event.GetURL());
        frame->StopAnimation();
    }
}

bool CWebBrowserView::OnUpdateCommand(uint32_t id, CommandState& state)
{
    CWebBrowserFrame* frame = GetBrowserFrame();
    if (!m_web || !frame)
        return false;
    if (IsZoomCommand(id)) {
        state = CommandState{true, m_web->GetZoom() == ZoomOf(id)};
        return true;
    }
    switch (id) {
    case ID_VIEW_ADDRESS_BAR: state = CommandState{true, frame->IsAddressBarShown()}; return true;
    case ID_WEB_STOP:
    case ID_VIEW_REFRESH: state = CommandState{true, false}; return true;
    // Printing waits for the page; the toolkit's browser has no page setup of its own.
    case ID_FILE_PRINT: state = CommandState{!m_web->IsBusy(), false}; return true;
    case ID_FILE_PAGE_SETUP: state = CommandState{false, false}; return true;
    default: return false;
    }
}

bool CWebBrowserView::OnCommand(uint32_t id)
{
    CWebBrowserFrame* frame = GetBrowserFrame();
    if (!m_web || !frame)
        return false;
    if (IsZoomCommand(id)) {
        m_web->SetZoomType(wxWEBVIEW_ZOOM_TYPE_LAYOUT);
        m_web->SetZoom(ZoomOf(id));
        return true;
    }
    switch (id) {
    case ID_VIEW_ADDRESS_BAR: frame->ToggleAddressBar(); return true;
    case ID_WEB_STOP: m_web->Stop(); return true;
    case ID_VIEW_REFRESH: m_web->Reload(); return true;
    case ID_FILE_PRINT:
        if (!m_web->IsBusy())
            m_web->Print();
        return true;
    default: return false;
    }
}

void RegisterWebBrowserView()
{
    // Without a browser engine the view's window says it is not there.
    SetViewMaker(kWebBrowserName, []() -> CWxAdminView* {
        return wxWebView::IsBackendAvailable(wxWebViewBackendDefault) ? new CWebBrowserView : nullptr;
    });
}

// ---------------------------------------------------------------- the web commands' browser

bool CWxWebBrowser::ShowInView(const std::string& url, web::PageKind kind, std::string& error)
{
    wxAuiMDIParentFrame* parent = m_docs.GetParentFrame();
    if (!OpenView(kWebBrowserName) || !parent) {
        error = "the browser view could not be opened";
        return false;
    }
    auto* child = dynamic_cast<wxDocChildFrameAnyBase*>(parent->GetActiveChild());
    auto* view = child ? dynamic_cast<CWebBrowserView*>(child->GetView()) : nullptr;
    if (!view || !view->GetBrowserFrame()) {
        error = "the browser view is not the active window";
        return false;
    }
    view->GetBrowserFrame()->OpenAnimation(kind);
    view->Navigate(url);
    return true;
}

/*
 * Shows web pages in a child frame, using a browser control that comes from a module loaded on
 * demand. Addresses go from the box through onNavigate to Navigate and the control; the control's
 * events come back through callbacks that drive the frame's address box, title and busy indicator.
 * Without a control m_web stays null, m_loadError holds the reason, and both command methods
 * decline every id. ShowInView opens the view by name and then looks it up as the active child.
 */
#include "shell/wx/WebBrowserView.h"

#include "document/wx/DocTemplates.h"
#include "infra/Trace.h"
#include "platform/ModuleLoader.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "shell/browser/wx/BrowserModule.h"
#include "shell/commands/OpenViews.h"
#include "ui/wx/WxText.h"

#include <wx/activityindicator.h>
#include <wx/aui/tabmdi.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// RegisterWebBrowserView files the view maker under this name and ShowInView opens the view by it,
// so both must use the same text.
constexpr const char* kWebBrowserName = "Web Browser";

// The text sizes of the commands, largest first.
int ZoomOf(uint32_t id)
{
    // The ids ascend as the text shrinks, so the subtraction turns them into zoom levels: the
    // smallest gives 0 and, with five ids in a row, the largest gives 4. The id is unsigned and
    // would wrap above the smallest, so callers test IsZoomCommand first.
    return int(ID_WEB_ZOOM_SMALLEST - id);
}

bool IsZoomCommand(uint32_t id)
{
    return id >= ID_WEB_ZOOM_LARGEST && id <= ID_WEB_ZOOM_SMALLEST;
}

// The browser module's factory, loaded at the first browser view and kept for the process's
// life (the engine it brings is not made to be unloaded while the toolkit runs); a failed
// load is tried again at the next view. Null with the reason when it cannot be had.
browser::CreateFn BrowserFactory(std::string& error)
{
    static platform::ModuleLoader* module = nullptr;
    static browser::CreateFn create = nullptr;
    // Set only after every check below has passed, so a non-null pointer needs no second look at
    // the module.
    if (create)
        return create;
    if (!module)
        module = new platform::ModuleLoader;
    if (!module->Load(browser::kModuleName, &error))
        return nullptr;
    auto version = reinterpret_cast<browser::VersionFn>(module->Symbol(browser::kVersionSymbol));
    auto make = reinterpret_cast<browser::CreateFn>(module->Symbol(browser::kCreateSymbol));
    // The version is asked before anything is created, because the control and its events cross
    // the module boundary and both sides must agree on their layout. The order of the tests keeps
    // a missing symbol from being called.
    if (!version || !make || version() != browser::kModuleVersion) {
        error = "the browser module is not this console's";
        // The loader object is kept after unloading, so the next view's attempt starts again from
        // Load.
        module->Unload();
        return nullptr;
    }
    create = make;
    return create;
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

    // onNavigate stays empty until the view has a browser, and calling an empty std::function
    // throws, hence the test here and in the Enter handler. The index is tested because a combo
    // box reports -1 for no selection.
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
    // For a document "Lab", a resource text "Web Browser" and a page titled "Home" this builds
    // "Lab - Web Browser - Home".
    wxString title = FromAnsi(LoadResString(IDS_WEB_BROWSER));
    if (wxDocument* doc = GetDocument())
        title = doc->GetUserReadableName() + " - " + title;
    if (!m_pageTitle.empty())
        title += " - " + m_pageTitle;
    SetTitle(title);
}

void CWebBrowserFrame::SetPageTitle(const wxString& title)
{
    // Kept in a member because a change of the document's name rebuilds the whole title and still
    // needs the page's part.
    m_pageTitle = title;
    UpdateTitle();
}

void CWebBrowserFrame::SetAddressText(const wxString& text)
{
    // ChangeValue, unlike SetValue, sends no text event, so an update from the browser does not
    // look like typing.
    if (m_address)
        m_address->ChangeValue(text);
}

void CWebBrowserFrame::RememberAddress()
{
    const wxString text = m_address->GetValue();
    if (text.empty())
        return;
    // The comparison is case-sensitive and takes the text as it stands, so addresses that differ
    // only by a trailing slash get an entry each.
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
    // Showing or hiding a window does not move its neighbours; the new layout gives the bar's
    // space to the page or takes it back.
    Layout();
}

// ---------------------------------------------------------------- the view

bool CWebBrowserView::OnCreate(wxDocument* doc, long)
{
    // Checked before anything is created, so a refusal leaves nothing to undo.
    auto* manager = dynamic_cast<CAdminDocManager*>(doc->GetDocumentManager());
    wxAuiMDIParentFrame* parent = manager ? manager->GetParentFrame() : nullptr;
    if (!parent)
        return false;
    auto* frame = new CWebBrowserFrame(doc, this, parent);
    browser::BrowserEvents events;
    // The callbacks look the frame up at each event instead of holding its pointer, so an event
    // that finds no frame is ignored.
    events.navigating = [this] {
        if (CWebBrowserFrame* f = GetBrowserFrame())
            f->StartAnimation();
    };
    events.navigated = [this](const wxString& url, bool startPage) { OnNavigated(url, startPage); };
    events.loaded = [this](const wxString& url, bool startPage) { OnLoaded(url, startPage); };
    events.error = [this](const wxString& text) {
        // A page that fails is only logged and ends the animation; m_loadError is left for a
        // browser that never started.
        dbg_Message(DBG_MAIN, 3, "The browser view could not load a page: %s\n",
                    static_cast<const char*>(text.utf8_str()));
        if (CWebBrowserFrame* f = GetBrowserFrame())
            f->StopAnimation();
    };
    events.titleChanged = [this](const wxString& title) {
        if (CWebBrowserFrame* f = GetBrowserFrame())
            f->SetPageTitle(title);
    };
    if (browser::CreateFn create = BrowserFactory(m_loadError)) {
        // The module can load and still return no control, so that case gets a reason of its own.
        // When the factory itself fails, it has been handed m_loadError to fill.
        m_web.reset(create(frame, &events));
        if (!m_web)
            m_loadError = "this system's toolkit has no browser engine";
    }

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (m_web) {
        sizer->Add(frame->GetAddressBar(), 0, wxEXPAND);
        sizer->Add(m_web->Window(), 1, wxEXPAND);
        // Converted to UTF-8 because Navigate decodes its argument as UTF-8.
        frame->onNavigate = [this](const wxString& address) { Navigate(std::string(address.utf8_str())); };
    } else {
        // The window stays, saying why it shows no pages, and the web commands report it.
        dbg_Message(DBG_MAIN, 1, "The browser view has no browser: %s\n", m_loadError.c_str());
        frame->GetAddressBar()->Hide();
        auto* text = new wxStaticText(frame, wxID_ANY, "The web browser could not be started: " + wxString::FromUTF8(m_loadError),
                                      wxDefaultPosition, wxDefaultSize, 0, "browser unavailable");
        sizer->Add(text, 1, wxEXPAND | wxALL, 12);
    }
    frame->SetSizer(sizer);

    // GetBrowserFrame goes through GetFrame, so the event callbacks depend on this link to reach
    // the frame.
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
    // An empty address is dropped, which leaves the current page in place.
    if (m_web && !url.empty())
        m_web->LoadURL(wxString::FromUTF8(url));
}

void CWebBrowserView::OnNavigated(const wxString& url, bool startPage)
{
    // The start page's address stays out of both the box and its list. The text is set first
    // because RememberAddress reads it back from the box.
    if (CWebBrowserFrame* frame = GetBrowserFrame(); frame && !startPage) {
        frame->SetAddressText(url);
        frame->RememberAddress();
    }
}

void CWebBrowserView::OnLoaded(const wxString& url, bool startPage)
{
    if (CWebBrowserFrame* frame = GetBrowserFrame()) {
        // The loaded address replaces the box's text but is not added to the list. The animation
        // stops for the start page too, since navigating starts it without telling the two apart.
        if (!startPage)
            frame->SetAddressText(url);
        frame->StopAnimation();
    }
}

bool CWebBrowserView::OnUpdateCommand(uint32_t id, CommandState& state)
{
    CWebBrowserFrame* frame = GetBrowserFrame();
    // Without a browser even the address bar command is declined, as the bar is hidden then.
    if (!m_web || !frame)
        return false;
    if (IsZoomCommand(id)) {
        // The mark follows the control's current zoom, so it sits on the one command whose level
        // matches.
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
        m_web->SetZoom(ZoomOf(id));
        return true;
    }
    switch (id) {
    case ID_VIEW_ADDRESS_BAR: frame->ToggleAddressBar(); return true;
    case ID_WEB_STOP: m_web->Stop(); return true;
    case ID_VIEW_REFRESH: m_web->Reload(); return true;
    case ID_FILE_PRINT:
        // Tested again because a page may have begun loading since the command's state was last
        // asked for; the command still counts as handled.
        if (!m_web->IsBusy())
            m_web->Print();
        return true;
    default: return false;
    }
}

void RegisterWebBrowserView()
{
    SetViewMaker(kWebBrowserName, []() -> CWxAdminView* { return new CWebBrowserView; });
}

// ---------------------------------------------------------------- the web commands' browser

bool CWxWebBrowser::ShowInView(const std::string& url, web::PageKind kind, std::string& error)
{
    wxAuiMDIParentFrame* parent = m_docs.GetParentFrame();
    if (!OpenView(kWebBrowserName) || !parent) {
        error = "the browser view could not be opened";
        return false;
    }
    // OpenView's result is used only as a yes or no, so the view is found as the active child;
    // another window in front ends in the error below.
    auto* child = dynamic_cast<wxDocChildFrameAnyBase*>(parent->GetActiveChild());
    auto* view = child ? dynamic_cast<CWebBrowserView*>(child->GetView()) : nullptr;
    if (!view || !view->GetBrowserFrame()) {
        error = "the browser view is not the active window";
        return false;
    }
    if (!view->GetBrowser()) {
        error = "the browser view has no browser: " + view->GetLoadError();
        return false;
    }
    // Recorded before the load is requested, so the kind is already this page's when the
    // navigating event starts the indicator.
    view->GetBrowserFrame()->OpenAnimation(kind);
    view->Navigate(url);
    // True means the load was requested; a page that fails later reaches only the error callback.
    return true;
}

/*
 * Wraps the toolkit's web view as a browser::BrowserControl and exports the two C symbols the
 * console looks up. The create call makes the view inside the given parent, binds its events to
 * the caller's callbacks and returns a wrapper that the caller owns. The window belongs to its
 * parent, so the wrapper can outlive it and holds a weak reference.
 */
#include "shell/browser/wx/BrowserModule.h"

#include <wx/webview.h>
#include <wx/weakref.h>

namespace {

class WebViewControl : public browser::BrowserControl {
public:
    explicit WebViewControl(wxWebView* web) : m_web(web) {}

    wxWindow* Window() const override { return m_web.get(); }
    void LoadURL(const wxString& url) override
    {
        if (m_web)
            m_web->LoadURL(url);
    }
    bool IsBusy() const override { return m_web && m_web->IsBusy(); }
    int GetZoom() const override { return m_web ? int(m_web->GetZoom()) : 0; }
    void SetZoom(int zoom) override
    {
        if (!m_web)
            return;
        // The type decides what the level scales, so it is set before the level.
        m_web->SetZoomType(wxWEBVIEW_ZOOM_TYPE_LAYOUT);
        m_web->SetZoom(static_cast<wxWebViewZoom>(zoom));
    }
    void Stop() override
    {
        if (m_web)
            m_web->Stop();
    }
    void Reload() override
    {
        if (m_web)
            m_web->Reload();
    }
    void Print() override
    {
        if (m_web)
            m_web->Print();
    }
    bool RunScript(const wxString& script, wxString* output) const override
    {
        return m_web && m_web->RunScript(script, output);
    }

private:
    // Turns null when the window is destroyed, which is what the tests of m_web in the calls above
    // rely on.
    wxWeakRef<wxWebView> m_web;
};

bool IsStartPage(const wxString& url)
{
    return url == wxWebViewDefaultURLStr;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int corvane_browser_version()
{
    return browser::kModuleVersion;
}

extern "C" __attribute__((visibility("default"))) browser::BrowserControl* corvane_browser_create(
    wxWindow* parent, const browser::BrowserEvents* events)
{
    if (!parent || !events || !wxWebView::IsBackendAvailable(wxWebViewBackendDefault))
        return nullptr;
    wxWebView* web = wxWebView::New(parent, wxID_ANY);
    if (!web)
        return nullptr;
    // The handlers capture copies of the callbacks, so the caller's struct may go after this call;
    // whatever the callbacks refer to must last as long as the window.
    const browser::BrowserEvents on = *events;
    web->Bind(wxEVT_WEBVIEW_NAVIGATING, [on](wxWebViewEvent& event) {
        // Skipped before the callback is tested, so other handlers still get the event when there
        // is no callback.
        event.Skip();
        if (on.navigating)
            on.navigating();
    });
    web->Bind(wxEVT_WEBVIEW_NAVIGATED, [on](wxWebViewEvent& event) {
        event.Skip();
        if (on.navigated)
            on.navigated(event.GetURL(), IsStartPage(event.GetURL()));
    });
    web->Bind(wxEVT_WEBVIEW_LOADED, [on](wxWebViewEvent& event) {
        event.Skip();
        if (on.loaded)
            on.loaded(event.GetURL(), IsStartPage(event.GetURL()));
    });
    web->Bind(wxEVT_WEBVIEW_ERROR, [on](wxWebViewEvent& event) {
        event.Skip();
        if (on.error)
            on.error(event.GetString());
    });
    web->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, [on](wxWebViewEvent& event) {
        event.Skip();
        if (on.titleChanged)
            on.titleChanged(event.GetString());
    });
    return new WebViewControl(web);
}

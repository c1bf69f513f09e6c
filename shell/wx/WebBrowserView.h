// The console's own browser: the "Web Browser" view, a browser control in a child frame
// whose bar holds the address box and a busy indicator. The web commands open or activate
// it and navigate it (CWxWebBrowser); the user types or picks addresses in the box, and the
// view's commands stop, reload, print and set the text size (five levels, largest first).
// The control comes from the browser module (shell/browser/wx/BrowserModule.h); when that
// cannot be loaded, the window says why and the web commands report it.
#pragma once

#include "document/wx/AdminDocument.h"
#include "document/wx/ChildFrames.h"
#include "shell/browser/wx/BrowserModule.h"
#include "shell/web/WebBrowser.h"

#include <functional>
#include <memory>
#include <string>

class CAdminDocManager;
class wxActivityIndicator;
class wxComboBox;
class wxPanel;
class wxString;

class CWebBrowserFrame : public CBaseChildFrame {
public:
    CWebBrowserFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent);

    // The document's title and the view's name, then the page's title when it has one.
    void UpdateTitle() override;
    void SetPageTitle(const wxString& title);

    void SetAddressText(const wxString& text);
    // Adds the address box's text to its list unless it is empty or listed (exactly).
    void RememberAddress();
    wxComboBox* GetAddressBox() const { return m_address; }
    wxPanel* GetAddressBar() const { return m_bar; }

    // Which busy animation shows while pages load.
    void OpenAnimation(web::PageKind kind) { m_animation = kind; }
    web::PageKind GetAnimation() const { return m_animation; }
    void StartAnimation();
    void StopAnimation();
    bool IsAnimating() const;

    bool IsAddressBarShown() const;
    void ToggleAddressBar();

    // Asked to go to an address (the box's Enter or a chosen list entry).
    std::function<void(const wxString& address)> onNavigate;

private:
    wxPanel* m_bar = nullptr;
    wxComboBox* m_address = nullptr;
    wxActivityIndicator* m_busy = nullptr;
    web::PageKind m_animation = web::PageKind::Other;
    wxString m_pageTitle;
};

class CWebBrowserView : public CWxAdminView {
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnChangeFilename() override;
    bool OnUpdateCommand(uint32_t id, CommandState& state) override;
    bool OnCommand(uint32_t id) override;

    void Navigate(const std::string& url);
    // Null when the browser could not be started; GetLoadError says why.
    browser::BrowserControl* GetBrowser() const { return m_web.get(); }
    const std::string& GetLoadError() const { return m_loadError; }
    CWebBrowserFrame* GetBrowserFrame() const;

private:
    void OnNavigated(const wxString& url, bool startPage);
    void OnLoaded(const wxString& url, bool startPage);

    std::unique_ptr<browser::BrowserControl> m_web;
    std::string m_loadError;
};

// Makes the "Web Browser" template's windows browser views.
void RegisterWebBrowserView();

// Where the web commands show pages: the console's browser view of the active document.
class CWxWebBrowser : public web::WebBrowser {
public:
    explicit CWxWebBrowser(CAdminDocManager& docs) : m_docs(docs) {}
    bool ShowInView(const std::string& url, web::PageKind kind, std::string& error) override;

private:
    CAdminDocManager& m_docs;
};

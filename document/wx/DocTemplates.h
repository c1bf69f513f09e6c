// The console's document manager and its nine view templates, all on the one document
// class: "Main View" (the configuration document's own, the only one with a file type),
// "Login Status", "System Logging", "Node Status", "LDAP Servers", "Bastia Servers",
// "Web Browser", "Mitel PBX" and "Sonara". Windows are opened by these names. A view
// that is not built yet is a placeholder that says so.
#pragma once

#include <wx/docview.h>

#include <cstdint>
#include <functional>
#include <string>

class CWxAdminDocument;
class CWxAdminView;
class wxAuiMDIParentFrame;

class CAdminDocManager : public wxDocManager {
public:
    CAdminDocManager() : wxDocManager(0, true) {}

    // The main frame, whose tabs the views' frames become.
    void SetParentFrame(wxAuiMDIParentFrame* frame) { m_parent = frame; }
    wxAuiMDIParentFrame* GetParentFrame() const { return m_parent; }

    // Opened and saved documents go to the application's recent list.
    void AddFileToHistory(const wxString& file) override;
    std::function<void(const std::string& path)> onRecentFile;

private:
    wxAuiMDIParentFrame* m_parent = nullptr;
};

// A template whose views learn its name.
class CAdminDocTemplate : public wxDocTemplate {
public:
    using wxDocTemplate::wxDocTemplate;

protected:
    wxView* DoCreateView() override;
};

// Where views built in their own parts join: the maker of a template's view, by template
// name. A template with a maker creates that view, else the placeholder; the view's
// OnCreate makes its own child frame (a CBaseChildFrame or a class of its own, with the
// document manager's parent frame as parent), as CPlaceholderView does.
using ViewMaker = std::function<CWxAdminView*()>;
void SetViewMaker(const std::string& viewName, ViewMaker maker);
// Opens a window of the named view on the document, or finds its open one, and with
// activate brings it forward; null when no template has that name or the view could not
// be created.
CWxAdminView* OpenViewFrame(CWxAdminDocument& doc, const std::string& viewName, bool activate = true);

// Adds the nine templates in their order.
void RegisterDocumentTemplates(wxDocManager& manager);

// The template names, in the order they were added.
extern const char* const kViewNames[9];
inline constexpr const char* kMainViewName = "Main View";

// The menu the frame shows while a view of the named template is active: the main view
// has its own (402); every other view, and a window that is no template's, the frame's
// (401).
inline constexpr uint32_t kFrameMenuId = 401;
inline constexpr uint32_t kMainViewMenuId = 402;
inline constexpr uint32_t kNodeStatusMenuId = 405;
uint32_t TemplateMenuId(const std::string& viewName);

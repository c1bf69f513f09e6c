// The console's document manager and its nine view templates, all on the one document
// class: "Main View" (the configuration document's own, the only one with a file type),
// "Login Status", "System Logging", "Node Status", "LDAP Servers", "Bastia Servers",
// "Web Browser", "Mitel PBX" and "Sonara". Windows are opened by these names. A view
// that is not built yet is a placeholder that says so.
#pragma once

#include <wx/docview.h>

#include <functional>
#include <string>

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

// Adds the nine templates in their order.
void RegisterDocumentTemplates(wxDocManager& manager);

// The template names, in the order they were added.
extern const char* const kViewNames[9];
inline constexpr const char* kMainViewName = "Main View";

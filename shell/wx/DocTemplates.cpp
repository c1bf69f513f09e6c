#include "shell/wx/DocTemplates.h"

#include "shell/wx/AdminDocument.h"
#include "shell/wx/PlaceholderView.h"

const char* const kViewNames[9] = {
    kMainViewName, "Login Status", "System Logging", "Node Status", "LDAP Servers",
    "Bastia Servers", "Web Browser", "Mitel PBX", "Sonara",
};

void CAdminDocManager::AddFileToHistory(const wxString& file)
{
    if (onRecentFile && !file.empty())
        onRecentFile(std::string(file.fn_str()));
}

wxView* CAdminDocTemplate::DoCreateView()
{
    // Every view of the console is still to come: each template shows its placeholder.
    auto* view = new CPlaceholderView;
    view->SetViewName(std::string(GetViewName().utf8_str()));
    return view;
}

void RegisterDocumentTemplates(wxDocManager& manager)
{
    // Only the main view's template names a file type: configuration documents.
    new CAdminDocTemplate(&manager, "Administrator Configuration Files (*.crv)", "*.crv", "", "crv", kMainViewName,
                          kMainViewName, CLASSINFO(CWxAdminDocument), nullptr, wxTEMPLATE_VISIBLE);
    for (size_t i = 1; i < std::size(kViewNames); ++i)
        new CAdminDocTemplate(&manager, kViewNames[i], "", "", "", kViewNames[i], kViewNames[i],
                              CLASSINFO(CWxAdminDocument), nullptr, wxTEMPLATE_INVISIBLE);
}

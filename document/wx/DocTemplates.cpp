/*
 * Registers one template per view name and opens views through them, all on the same document
 * class. A view is created by the maker stored under its template's name, or as a placeholder if
 * none is stored. OpenViewFrame reuses a view already open on the document before it asks a
 * template for one.
 */
#include "document/wx/DocTemplates.h"

#include "document/wx/AdminDocument.h"
#include "document/wx/PlaceholderView.h"

#include <wx/aui/tabmdi.h>

#include <map>

const char* const kViewNames[9] = {
    kMainViewName, "Login Status", "System Logging", "Node Status", "LDAP Servers",
    "Bastia Servers", "Web Browser", "Mitel PBX", "Sonara",
};

void CAdminDocManager::AddFileToHistory(const wxString& file)
{
    if (onRecentFile && !file.empty())
        onRecentFile(std::string(file.fn_str()));
}

namespace {

// A function-local static is built on first use, so makers can be set even during static
// initialization.
std::map<std::string, ViewMaker>& ViewMakers()
{
    static std::map<std::string, ViewMaker> makers;
    return makers;
}

} // namespace

void SetViewMaker(const std::string& viewName, ViewMaker maker)
{
    // An empty maker removes the entry, because calling a stored empty function would throw.
    if (maker)
        ViewMakers()[viewName] = std::move(maker);
    else
        ViewMakers().erase(viewName);
}

wxView* CAdminDocTemplate::DoCreateView()
{
    // A view not built yet shows its placeholder.
    const std::string name(GetViewName().utf8_str());
    auto maker = ViewMakers().find(name);
    CWxAdminView* view = maker != ViewMakers().end() ? maker->second() : nullptr;
    if (!view)
        view = new CPlaceholderView;
    // The name must be set before CreateView goes on to OnCreate, where CPlaceholderView picks its
    // frame class by it.
    view->SetViewName(name);
    return view;
}

CWxAdminView* OpenViewFrame(CWxAdminDocument& doc, const std::string& viewName, bool activate)
{
    CWxAdminView* view = nullptr;
    // There is no early exit, so of several open views with this name the last one wins.
    for (wxView* open : doc.GetViewsVector())
        if (auto* admin = dynamic_cast<CWxAdminView*>(open); admin && admin->GetViewName() == viewName)
            view = admin;
    wxDocManager* manager = doc.GetDocumentManager();
    if (!view && manager)
        for (wxDocTemplate* tmpl : manager->GetTemplatesVector())
            if (std::string(tmpl->GetViewName().utf8_str()) == viewName) {
                view = dynamic_cast<CWxAdminView*>(tmpl->CreateView(&doc, 0));
                break;
            }
    if (auto* child = view && activate ? dynamic_cast<wxAuiMDIChildFrame*>(view->GetFrame()) : nullptr)
        child->Activate();
    return view;
}

uint32_t TemplateMenuId(const std::string& viewName)
{
    if (viewName == kMainViewName)
        return kMainViewMenuId;
    return viewName == "Node Status" ? kNodeStatusMenuId : kFrameMenuId;
}

void RegisterDocumentTemplates(wxDocManager& manager)
{
    // Only the main view's template names a file type: configuration documents.
    new CAdminDocTemplate(&manager, "Administrator Configuration Files (*.crv)", "*.crv", "", "crv", kMainViewName,
                          kMainViewName, CLASSINFO(CWxAdminDocument), nullptr, wxTEMPLATE_VISIBLE);
    // Starts at 1 because entry 0, the main view, was added above. The manager owns the templates
    // and deletes them.
    for (size_t i = 1; i < std::size(kViewNames); ++i)
        new CAdminDocTemplate(&manager, kViewNames[i], "", "", "", kViewNames[i], kViewNames[i],
                              CLASSINFO(CWxAdminDocument), nullptr, wxTEMPLATE_INVISIBLE);
}

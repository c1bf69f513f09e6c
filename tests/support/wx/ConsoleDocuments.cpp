/*
 * Opens documents through a wx document manager and takes them down again. If the toolkit does not
 * start, the manager stays null, Open returns null and Close does nothing.
 */
#include "support/wx/ConsoleDocuments.h"

#include "document/AdminDoc.h"
#include "ui/wx/WxTestSupport.h"

wxIMPLEMENT_DYNAMIC_CLASS(PlainDocView, CWxAdminView);

// The manager's page setup needs the toolkit running, which a fixture's members precede.
ConsoleDocuments::ConsoleDocuments(wxClassInfo* viewClass) : m_manager(StartWx() ? new wxDocManager : nullptr)
{
    if (m_manager)
        new wxDocTemplate(m_manager, "Configuration documents", "*.crv", "", "crv", "Main View", "Main View",
                          CLASSINFO(CWxAdminDocument), viewClass);
}

ConsoleDocuments::~ConsoleDocuments()
{
    Close();
}

CWxAdminDocument* ConsoleDocuments::Open(const std::string& path)
{
    return m_manager ? dynamic_cast<CWxAdminDocument*>(m_manager->CreateDocument(path, wxDOC_SILENT)) : nullptr;
}

CWxAdminDocument* ConsoleDocuments::OpenNew(const std::string& path)
{
    if (!CAdminDoc().OnSaveDocument(path))
        return nullptr;
    return Open(path);
}

void ConsoleDocuments::Close()
{
    if (!m_manager)
        return;
    // GetDocumentsVector returns a copy, so deleting a document, which takes it off the manager's
    // own list, does not disturb the loop.
    for (wxDocument* doc : m_manager->GetDocumentsVector()) {
        doc->Modify(false);
        doc->DeleteAllViews();
        delete doc;
    }
    delete m_manager;
    m_manager = nullptr;
}

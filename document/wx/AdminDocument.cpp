/*
 * Joins the wx document framework to the headless core: framework calls to open, save, modify and
 * close are passed on to m_core, and hints from the core go out to the wx views. The document
 * registers itself as a view of the core to receive those hints. The flags m_opened and m_closing
 * decide whether losing the last view may delete the document. The view base class supplies
 * neutral answers for views that handle no commands.
 */
#include "document/wx/AdminDocument.h"

#include "document/wx/DocumentClipboard.h"

#include "ui/wx/WxText.h"

wxIMPLEMENT_DYNAMIC_CLASS(CWxAdminDocument, wxDocument);

bool CWxAdminDocument::s_answered = false;
CAdminDoc::LinkServices CWxAdminDocument::s_links;

CWxAdminDocument::CWxAdminDocument()
{
    m_core.SetLinkServices(s_links);
    m_core.AddView(this);
}

CWxAdminDocument::~CWxAdminDocument()
{
    // Members are destroyed after this body, so the servers in m_core still exist while their
    // frames let go.
    ReleaseServerFrames();
    m_core.RemoveView(this);
}

bool CWxAdminDocument::OnNewDocument()
{
    bool ok = wxDocument::OnNewDocument();
    // Once set, the flag stays set, even if a later attempt fails.
    m_opened = m_opened || ok;
    return ok;
}

bool CWxAdminDocument::OnOpenDocument(const wxString& file)
{
    bool ok = wxDocument::OnOpenDocument(file);
    m_opened = m_opened || ok;
    return ok;
}

void CWxAdminDocument::OnChangedViewList()
{
    // A document being closed goes with its last view, as the framework expects.
    if (!m_opened || m_closing)
        wxDocument::OnChangedViewList();
}

// The destructor, DeleteContents and OnCloseDocument all call this, so it must bear being run
// repeatedly during one close.
void CWxAdminDocument::ReleaseServerFrames()
{
    // The servers' own windows (their table views) let go of them, and of this document,
    // before they are deleted.
    for (CKernelData* server : m_core.GetServers())
        server->NotifyFrames(HINT_SERVER_REMOVED, server);
}

bool CWxAdminDocument::DeleteContents()
{
    ReleaseServerFrames();
    m_core.DeleteContents();
    return true;
}

bool CWxAdminDocument::OnCloseDocument()
{
    // Set before the framework closes anything, so that OnChangedViewList lets it delete the
    // document with its last view.
    m_closing = true;
    ReleaseServerFrames();
    // What it copied cannot be pasted once it is gone.
    ForgetClipboardOf(m_core);
    m_core.OnCloseDocument();
    return wxDocument::OnCloseDocument();
}

bool CWxAdminDocument::OnSaveModified()
{
    if (s_answered)
        return true;
    std::string title;
    // A title that ToAnsi cannot convert is taken in the file-name encoding instead.
    if (!ToAnsi(GetUserReadableName(), title))
        title = std::string(GetUserReadableName().fn_str());
    // The core gets the framework's Save as a callback; it comes back to the core through
    // DoSaveDocument.
    return m_core.SaveModified(title, [this] { return Save(); });
}

void CWxAdminDocument::Modify(bool modified)
{
    // Both flags are set: IsModified answers from the core, while the framework keeps its own.
    m_core.SetModifiedFlag(modified);
    wxDocument::Modify(modified);
}

bool CWxAdminDocument::DoOpenDocument(const wxString& file)
{
    return m_core.OnOpenDocument(std::string(file.fn_str()));
}

bool CWxAdminDocument::DoSaveDocument(const wxString& file)
{
    return m_core.OnSaveDocument(std::string(file.fn_str()));
}

void CWxAdminDocument::OnUpdate(CDocView*, const DocHint& hint)
{
    // The hint object lives only for this call, so a view must not keep the pointer that HintOf
    // returns. The null sender means no view is left out.
    CDocHintObject object(hint);
    UpdateAllViews(nullptr, &object);
}

bool CWxAdminView::OnClose(bool)
{
    return true;
}

const DocHint* CWxAdminView::HintOf(wxObject* hint)
{
    // Gives null both for an update without a hint and for a hint of another type.
    auto* object = dynamic_cast<CDocHintObject*>(hint);
    return object ? &object->hint : nullptr;
}

CWxAdminDocument* CWxAdminView::GetAdminDocument() const
{
    return dynamic_cast<CWxAdminDocument*>(GetDocument());
}

bool CWxAdminView::OnUpdateCommand(uint32_t, CommandState&)
{
    return false;
}

bool CWxAdminView::OnCommand(uint32_t)
{
    return false;
}

const SelectionInfo& CWxAdminView::GetSelection() const
{
    // Static because a reference is returned; every view without a selection of its own shares
    // this empty one.
    static const SelectionInfo nothing;
    return nothing;
}

bool CWxAdminView::OnViewFilterCombo(CViewFilterCombo&, bool)
{
    return false;
}

/*
 * Finds, raises and opens view windows, either for one server or for the front document. Without a
 * server, a request goes to the document's template windows through OpenViewFrame; with one, a
 * table view gets a frame of its own, noted in m_tables. The list does not own its frames: a
 * frame's destroy event removes its entry, so searches never return a frame already gone. The
 * object is registered through SetViewWindows from construction to destruction.
 */
#include "shell/wx/FrameViewWindows.h"

#include "document/AdminDoc.h"
#include "document/wx/AdminDocument.h"
#include "document/wx/DocTemplates.h"
#include "views/tables/wx/WxTableViewFrame.h"
#include "views/wx/TableViewKinds.h"

#include <cstring>

#include <algorithm>

namespace {

bool IsTableView(const char* viewName)
{
    for (const char* name : TableViewNames())
        if (std::strcmp(name, viewName) == 0)
            return true;
    return false;
}

} // namespace

CFrameViewWindows::CFrameViewWindows(wxAuiMDIParentFrame& parent,
                                     std::function<std::vector<CWxAdminDocument*>()> documents)
    : m_parent(parent), m_documents(std::move(documents))
{
    SetViewWindows(this);
}

CFrameViewWindows::~CFrameViewWindows()
{
    SetViewWindows(nullptr);
    // A frame may outlive this object, and a handler left bound would then call into freed memory.
    for (const OpenTable& table : m_tables)
        table.frame->Unbind(wxEVT_DESTROY, &CFrameViewWindows::OnTableDestroyed, this);
}

WxTableViewFrame* CFrameViewWindows::FindTableView(const char* name, CKernelData* server) const
{
    // The server is part of the key: two servers can each have a table open under the same name.
    for (const OpenTable& open : m_tables)
        if (open.frame->GetKernelData() == server && std::strcmp(open.name, name) == 0)
            return open.frame;
    return nullptr;
}

WxTableViewFrame* CFrameViewWindows::FindTableView(ViewFrame frame, CKernelData* server) const
{
    // Kinds sharing this frame value are tried in turn; one without an open window does not end
    // the search.
    for (const ViewKind& kind : ViewKinds())
        if (kind.frame == frame)
            if (WxTableViewFrame* open = FindTableView(kind.name, server))
                return open;
    return nullptr;
}

CBaseTableView* CFrameViewWindows::FindServerView(ViewFrame frame, CKernelData* server)
{
    WxTableViewFrame* open = server ? FindTableView(frame, server) : nullptr;
    return open ? &open->View() : nullptr;
}

bool CFrameViewWindows::Activate(ViewFrame frame, CKernelData* server)
{
    if (server) {
        WxTableViewFrame* open = FindTableView(frame, server);
        if (open)
            open->Activate();
        return open != nullptr;
    }
    for (const ViewKind& kind : ViewKinds()) {
        if (kind.frame != frame)
            continue;
        // The document's own views: the active document's open window, if any.
        const std::vector<CWxAdminDocument*> docs = m_documents();
        if (docs.empty())
            return false;
        // OpenViewFrame is reached only if the document already has a view of that name; otherwise
        // the answer is false and nothing is opened.
        for (wxObject* view : docs.front()->GetViews())
            if (auto* admin = dynamic_cast<CWxAdminView*>(view); admin && admin->GetViewName() == kind.name)
                return OpenViewFrame(*docs.front(), kind.name, true) != nullptr;
        return false;
    }
    return false;
}

bool CFrameViewWindows::Create(const ViewKind& view, CKernelData* server)
{
    const std::vector<CWxAdminDocument*> docs = m_documents();
    if (!server) {
        return !docs.empty() && OpenViewFrame(*docs.front(), view.name, true) != nullptr;
    }
    if (!IsTableView(view.name)) // a server view that is not a table: the template's window
        return !docs.empty() && OpenViewFrame(*docs.front(), view.name, true) != nullptr;
    for (CWxAdminDocument* doc : docs) {
        const std::vector<CKernelData*> servers = doc->GetCore().GetServers();
        // The frame needs the core and title of the document that holds the server; if none does,
        // the result is false.
        if (std::find(servers.begin(), servers.end(), server) == servers.end())
            continue;
        WxTableViewFrame* frame = CreateTableViewFrame(&m_parent, doc->GetCore(), *server, view.name);
        if (!frame)
            return false;
        // The frame lives no longer than its document: the document closes its servers'
        // frames as it goes.
        frame->SetDocumentTitle([doc] { return doc->GetUserReadableName(); });
        // Only the name's pointer is kept, so its text must outlast the entry.
        m_tables.push_back({frame, view.name});
        frame->Bind(wxEVT_DESTROY, &CFrameViewWindows::OnTableDestroyed, this);
        return true;
    }
    return false;
}

void CFrameViewWindows::OnTableDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events of child windows can propagate up to the frame; they match no entry and leave
    // the list alone.
    std::erase_if(m_tables, [&](const OpenTable& open) { return open.frame == event.GetEventObject(); });
}

const char* CFrameViewWindows::TableViewNameOf(const wxWindow* window) const
{
    for (const OpenTable& open : m_tables)
        if (static_cast<const wxWindow*>(open.frame) == window)
            return open.name;
    return nullptr;
}

void CFrameViewWindows::CloseTableViews()
{
    // Working on a copy, with the list emptied and each handler unbound first, keeps destruction
    // from changing the vector being walked.
    const std::vector<OpenTable> open = m_tables;
    m_tables.clear();
    for (const OpenTable& table : open) {
        table.frame->Unbind(wxEVT_DESTROY, &CFrameViewWindows::OnTableDestroyed, this);
        table.frame->Destroy();
    }
}

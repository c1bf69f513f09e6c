// The document: its servers, copied nodes and clipboard format, grid layouts, view
// filters, sheet and hints.
#include "document/AdminDoc.h"

#include "document/SharedCommands.h"
#include "infra/Trace.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/TableCatalogue.h"

#include <algorithm>
#include <atomic>

#include <unistd.h>

CAdminDoc::CAdminDoc() : CServerDispInterface(true), m_viewFilters(CreateViewFilters()) {}

CAdminDoc::~CAdminDoc()
{
    // No message may reach a document that is going.
    Unregister();
    DeleteContents();
}

// ---------------------------------------------------------------- servers

std::vector<CKernelData*> CAdminDoc::GetServers() const
{
    std::vector<CKernelData*> servers;
    for (const auto& s : m_servers)
        servers.push_back(s.get());
    return servers;
}

CKernelData* CAdminDoc::AddServer(std::unique_ptr<CKernelData> server)
{
    if (!server)
        return nullptr;
    server->SetOwner(this);
    m_servers.push_back(std::move(server));
    return m_servers.back().get();
}

void CAdminDoc::RemoveServer(CKernelData* server)
{
    auto it = std::find_if(m_servers.begin(), m_servers.end(), [&](const auto& s) { return s.get() == server; });
    if (it == m_servers.end())
        return;
    // The copied items of the server go with it: a later server could be given its
    // address and pass for it.
    if (m_copiedNodes) {
        for (size_t i = m_copiedNodes->GetCount(); i-- > 0;)
            if (m_copiedNodes->GetItem(i).server == server)
                m_copiedNodes->RemoveAt(i);
        if (m_copiedNodes->IsEmpty())
            m_copiedNodes.reset();
    }
    std::unique_ptr<CKernelData> gone = std::move(*it);
    m_servers.erase(it);
    gone->SetOwner(nullptr);
    // A server removed by one of its own frames while it hears a hint stays alive until
    // the hint is through.
    if (m_broadcasting > 0)
        m_removedServers.push_back(std::move(gone));
}

int CAdminDoc::GetServerIndex(const CKernelData* server) const
{
    for (size_t i = 0; i < m_servers.size(); ++i)
        if (m_servers[i].get() == server)
            return int(i);
    return -1;
}

CKernelData* CAdminDoc::FindKernelDataByName(const std::string& name) const
{
    for (const auto& s : m_servers)
        if (s->GetServerName() == name)
            return s.get();
    return nullptr;
}

CKernelData* CAdminDoc::FindKernelDataByAddress(const std::string& address) const
{
    for (const auto& s : m_servers)
        if (s->GetAddress() == address)
            return s.get();
    return nullptr;
}

CKernelData* CAdminDoc::FindKernelDataByConnection(const CServerConnection* connection) const
{
    if (!connection)
        return nullptr;
    for (const auto& s : m_servers)
        if (s->GetConnection() == connection)
            return s.get();
    return nullptr;
}

bool CAdminDoc::StartServerLink(CKernelData& server)
{
    // The server's data run their own login over the link once it is up.
    if (server.Connect(m_links.executor, m_links.manager))
        return true;
    dbg_Message(DBG_NETWORK, 3, "CAdminDoc::StartServerLink: the link to %s did not start\n",
                server.GetAddress().c_str());
    return false;
}

// ---------------------------------------------------------------- copied nodes

void CAdminDoc::ValidateCopiedNodes()
{
    if (!m_copiedNodes)
        return;
    for (size_t i = m_copiedNodes->GetCount(); i-- > 0;) {
        const SelectionInfo::Item& item = m_copiedNodes->GetItem(i);
        CKernelData* server = GetServerIndex(item.server) >= 0 ? item.server : nullptr;
        if (!server || !server->GetTable(tables::NodeBase::kId) ||
            !server->FindRecord(item.key.c_str(), tables::NodeBase::kId))
            m_copiedNodes->RemoveAt(i);
    }
    if (m_copiedNodes->IsEmpty())
        m_copiedNodes.reset();
}

// ---------------------------------------------------------------- grid layouts

CGridLayout* CAdminDoc::LookupViewParam(CKernelData* server, const std::string& title)
{
    if (!server)
        return nullptr;
    auto& own = server->GetGridLayouts();
    auto it = own.find(title);
    if (it != own.end() && it->second)
        return it->second.get();
    for (const auto& other : m_servers) {
        if (other.get() == server)
            continue;
        auto lent = other->GetGridLayouts().find(title);
        if (lent != other->GetGridLayouts().end() && lent->second) {
            auto& slot = own[title];
            slot = lent->second->Clone();
            return slot.get();
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- view filters

const std::string& CAdminDoc::RegisterClipboardFormat()
{
    static std::atomic<uint32_t> documents{0};
    if (m_clipboardFormat.empty())
        m_clipboardFormat = PrivateClipboardFormatName(int(getpid()), ++documents);
    return m_clipboardFormat;
}

CViewFilterBase* CAdminDoc::GetViewFilter(uint32_t id) const
{
    auto it = m_viewFilters.find(id);
    return it == m_viewFilters.end() ? nullptr : it->second.get();
}

bool CAdminDoc::FilterMatch(const SelectionInfo& item)
{
    CViewFilterBase* filter = GetViewFilter(m_viewFilter);
    return !filter || filter->Match(item);
}

void CAdminDoc::FilterCollect(CKernelData* server, std::vector<FILTER_RESULT>& results, int hint)
{
    if (CViewFilterBase* filter = GetViewFilter(m_viewFilter))
        filter->CollectChanges(server, results, hint);
}

const char* CAdminDoc::GetFilterName() const
{
    CViewFilterBase* filter = GetViewFilter(m_viewFilter);
    return filter ? filter->GetName() : nullptr;
}

bool CAdminDoc::ChooseViewFilter(uint32_t id)
{
    if (id == m_viewFilter || !GetViewFilter(id))
        return false;
    m_viewFilter = id;
    SetModifiedFlag();
    UpdateAllViewsAndFrames(nullptr, DocHint::Plain(HINT_VIEW_FILTER));
    return true;
}

// ---------------------------------------------------------------- sheet

void CAdminDoc::SetPropertySheet(std::unique_ptr<CDocumentSheet> sheet)
{
    DestroyPropertySheet();
    m_sheet = std::move(sheet);
}

void CAdminDoc::DestroyPropertySheet()
{
    if (!m_sheet)
        return;
    if (m_broadcasting > 0)
        m_closedSheets.push_back(std::move(m_sheet));
    else
        m_sheet.reset();
}

// ---------------------------------------------------------------- views and hints

void CAdminDoc::AddView(CDocView* view)
{
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CAdminDoc::RemoveView(CDocView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    ++m_viewRemovals;
}

void CAdminDoc::UpdateAllViews(CDocView* sender, const DocHint& hint)
{
    // A view may close itself or another one while it is told: the views are told from
    // a copy.
    if (m_viewCopyDepth == m_viewCopies.size())
        m_viewCopies.push_back(std::make_unique<std::vector<CDocView*>>());
    std::vector<CDocView*>& views = *m_viewCopies[m_viewCopyDepth];
    views.assign(m_views.begin(), m_views.end());
    struct Level {
        size_t& depth;
        explicit Level(size_t& d) : depth(d) { ++depth; }
        ~Level() { --depth; }
    } level(m_viewCopyDepth);
    // While no view has gone, every view of the copy is still there.
    const uint64_t removals = m_viewRemovals;
    for (CDocView* view : views)
        if (view != sender &&
            (m_viewRemovals == removals || std::find(m_views.begin(), m_views.end(), view) != m_views.end()))
            view->OnUpdate(sender, hint);
}

void CAdminDoc::UpdateAllViewsAndFrames(CDocView* sender, const DocHint& hint)
{
    ++m_broadcasting;
    if (m_sheet)
        m_sheet->OnUpdate(hint);
    UpdateAllViews(sender, hint);
    // A frame may remove a server while it is told; the servers left are told all the
    // same, and a removed one stays alive until the hint is through.
    for (CKernelData* server : GetServers())
        if (GetServerIndex(server) >= 0)
            server->NotifyFrames(hint.code, hint.object);
    if (--m_broadcasting == 0) {
        m_closedSheets.clear();
        m_removedServers.clear();
    }
}

void CAdminDoc::UpdateAllViewsAndFrames(const KernelHint& hint)
{
    DocHint doc = DocHint::About(DocHintCode(hint.code), hint.server);
    doc.tables = hint.tables;
    UpdateAllViewsAndFrames(nullptr, doc);
}

void CAdminDoc::OnNodeDataChanged(CKernelData* server, bool markModified)
{
    if (markModified)
        SetModifiedFlag();
    UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_DATA_CHANGED, server));
}

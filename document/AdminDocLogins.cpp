// The document's servers as logins: those with change permission, logging out, backup.
#include "document/AdminDoc.h"

#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/ServerMsg.h"

#include <algorithm>

namespace {

// Administrator levels: 2 may view the system's properties, 3 may change them.
constexpr uint8_t kViewLevel = 2;
constexpr uint8_t kChangeLevel = 3;

// Needs both the held cache and level 3. A server whose data were dropped no longer counts,
// whatever level it still reports.
bool HasChangePermission(CKernelData& server)
{
    return server.GetCache() && server.GetAdminLevel() >= kChangeLevel;
}

} // namespace

bool CAdminDoc::HasChangeLogin()
{
    for (const auto& server : m_servers)
        if (HasChangePermission(*server))
            return true;
    return false;
}

void CAdminDoc::DisconnectChangeLogins()
{
    // LogoutServer notifies listeners on each pass. The index and the size are read anew every
    // time, so no iterator is held across those calls.
    for (size_t i = 0; i < m_servers.size(); ++i)
        if (HasChangePermission(*m_servers[i]))
            LogoutServer(*m_servers[i]);
}

// The link is stopped before the data are cleared, and the hint goes out last, so that listeners
// find the server already emptied and its login flags reset. A server without a connection goes
// through the same reset.
void CAdminDoc::LogoutServer(CKernelData& server)
{
    if (CAdminKernelConnection* link = server.GetConnection())
        link->Stop(0);
    server.ClearDatabase();
    server.SetLoggingIn(false);
    server.SetInitialLoadPending(false);
    server.ForgetPasswordUnlessSaved();
    UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_DISCONNECTED, &server));
}

void CAdminDoc::BackupDatabase(const SelectionInfo& servers, int32_t value)
{
    for (const SelectionInfo::Item& item : servers.GetItems()) {
        CAdminKernelConnection* link = item.server ? item.server->GetConnection() : nullptr;
        if (!link)
            continue;
        // The header carries the session id of the item's own server, so the request is built anew
        // for each item.
        std::vector<uint8_t> request = BuildHeaderMessage(MSG_DB, item.server->GetSessionId(), value);
        link->Send(request);
    }
}

bool CAdminDoc::CanShowMitelPbxView(const SelectionInfo* selection) const
{
    bool loaded = std::any_of(m_servers.begin(), m_servers.end(), [](const auto& s) { return s->GetCache(); });
    return loaded && CheckSelection(selection, 0, 0, false, true, kViewLevel, false);
}

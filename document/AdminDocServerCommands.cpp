// The document's commands on whole servers: the first login to a new server, connect,
// disconnect, refresh and remove, each with its update check over a selection.
#include "document/AdminDoc.h"

#include "document/LoginPrompt.h"
#include "infra/Trace.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/tables/NodeKind.h"
#include "platform/Registry.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"
#include "ui/WinDefs.h"

#include <algorithm>

namespace {

constexpr const char* kLocalServerAddress = "127.0.0.1";

// The distinct servers of the selection's items, in item order.
std::vector<CKernelData*> ServersOf(const SelectionInfo& selection)
{
    std::vector<CKernelData*> servers;
    for (const SelectionInfo::Item& item : selection.GetItems())
        if (item.server && std::find(servers.begin(), servers.end(), item.server) == servers.end())
            servers.push_back(item.server);
    return servers;
}

bool IsStarted(const CKernelData& server)
{
    const CAdminKernelConnection* link = server.GetConnection();
    return link && link->IsStarted();
}

// A management server installed on this machine leaves its key in the machine's hive.
bool IsLocalServerInstalled()
{
    using namespace platform;
    RegistryKey key;
    return RegistryKey::Open(Hive::LocalMachine, "SOFTWARE\\TARN_1\\OVX\\1.0", RegAccess::ReadWrite, key) == REG_OK;
}

bool IsConnected(const CKernelData& server)
{
    const CAdminKernelConnection* link = server.GetConnection();
    return link && link->IsConnected();
}

} // namespace

void CAdminDoc::OnLoginToNewServer()
{
    LoginRequest request;
    request.servers = GetServers();
    // The first server of a document is proposed on this machine when one runs here.
    if (GetServerCount() == 0 && IsLocalServerInstalled())
        request.proposedAddress = kLocalServerAddress;
    const std::optional<KernelLoginResults> answer = AskLogin(request);
    if (!answer)
        return;
    CKernelData* server = AddServer(std::make_unique<CKernelData>());
    server->TakeLoginResults(*answer);
    StartServerLink(*server);
    UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_SERVER_ADDED, server));
    SetModifiedFlag();
}

bool CAdminDoc::CanConnectServers(const SelectionInfo& selection)
{
    if (selection.IsEmpty())
        return false;
    return std::all_of(selection.GetItems().begin(), selection.GetItems().end(), [](const SelectionInfo::Item& item) {
        return item.kind == NODE_KIND_SERVER && item.server && !IsStarted(*item.server);
    });
}

void CAdminDoc::ConnectServers(const SelectionInfo& selection)
{
    if (!CanConnectServers(selection))
        return;
    for (CKernelData* server : ServersOf(selection)) {
        if (StartServerLink(*server))
            UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_CONNECTED, server));
        else
            dbg_Message(DBG_NETWORK, 1, "CKernelConnection::Connect failed\n");
    }
}

bool CAdminDoc::CanDisconnectServers(const SelectionInfo& selection)
{
    const std::vector<CKernelData*> servers = ServersOf(selection);
    return !servers.empty() && std::all_of(servers.begin(), servers.end(), [](CKernelData* s) { return IsStarted(*s); });
}

void CAdminDoc::DisconnectServers(const SelectionInfo& selection)
{
    if (!CanDisconnectServers(selection))
        return;
    // A link that retries stops retrying too.
    for (CKernelData* server : ServersOf(selection))
        LogoutServer(*server);
}

bool CAdminDoc::CanRefreshServers(const SelectionInfo& selection)
{
    if (selection.IsEmpty())
        return false;
    // Logged in (its data are held) and not still loading them.
    return std::all_of(selection.GetItems().begin(), selection.GetItems().end(), [](const SelectionInfo::Item& item) {
        return item.server && IsConnected(*item.server) && item.server->GetCache() &&
               !item.server->IsInitialLoadPending();
    });
}

void CAdminDoc::RefreshServers(const SelectionInfo& selection)
{
    if (!CanRefreshServers(selection))
        return;
    for (CKernelData* server : ServersOf(selection)) {
        server->ClearDatabase();
        server->InitDatabase();
        server->RequestDatabase();
        UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_REFRESH, server));
    }
}

bool CAdminDoc::CanRemoveServers(const SelectionInfo& selection)
{
    return CheckSelection(&selection, static_cast<uint32_t>(NODE_KIND_SERVER), 0, false, true, 0, false);
}

void CAdminDoc::RemoveServers(const SelectionInfo& selection)
{
    if (!CanRemoveServers(selection))
        return;
    const std::vector<CKernelData*> servers = ServersOf(selection);
    std::string question;
    if (servers.size() == 1) {
        const std::string name = servers[0]->GetServerName();
        std::string text = LoadResString(IDS_REMOVE_ONE_SERVER);
        // A server that never connected has no name yet: its address alone, without a gap.
        if (const size_t at = text.find("%1 "); name.empty() && at != std::string::npos)
            text.erase(at, 3);
        question = FormatPlaceholders(text, {name, servers[0]->GetAddress()});
    } else {
        question = LoadResString(IDS_REMOVE_SERVERS);
        const size_t at = question.find("%d");
        if (at != std::string::npos)
            question.replace(at, 2, std::to_string(servers.size()));
    }
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (CKernelData* server : servers) {
        // Views, frames and the sheet let go of it before it goes.
        UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_SERVER_REMOVED, server));
        SetModifiedFlag();
        RemoveServer(server);
    }
}

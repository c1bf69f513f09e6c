// What the document does with its servers' kernel messages. Each server's data hold
// their own side of the session (link status, login reply, database messages: see
// CKernelData) and tell the document through hints and session events; the document
// adds what needs the user (the login dialog, the questions and messages of the login
// results, the console's own upgrade) and handles the status messages of the nodes.
#include "document/AdminDoc.h"

#include "document/LoginPrompt.h"
#include "infra/Trace.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/status/DistributionStatusMessage.h"
#include "kernel/status/StatusNetMsg.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"

#include <algorithm>

namespace {

// Status flags of a multicast session: such a status is the node's own, never its
// bandwidth group's.
constexpr uint32_t kMulticastBits = 0x838000;

const SERVER_DISP_MAP_ENTRY kAdminDocEntries[] = {
    {MSG_NODE_STATUS, ServerDispHandler(&CAdminDoc::OnNodeStatusMsg)},
    {MSG_STATUS, ServerDispHandler(&CAdminDoc::OnStatusMsg)},
    {0, nullptr},
};

} // namespace

const SERVER_DISP_MAP CAdminDoc::kDispatchMap = {&CServerDispInterface::kDispatchMap, kAdminDocEntries};

// ---------------------------------------------------------------- sessions

void CAdminDoc::OnSessionEvent(CKernelData& server, SessionEvent event)
{
    if (GetServerIndex(&server) < 0)
        return;
    switch (event) {
    case SessionEvent::PasswordNeeded:
        // A link that dropped and came back while its login dialog is open (the reports
        // run inside the dialog's modal loop): the answer logs in on the link as it then is.
        if (std::find(m_askingLogin.begin(), m_askingLogin.end(), &server) == m_askingLogin.end())
            Login(server, false, false);
        break;
    case SessionEvent::LoginReplied:
        OnLoginReply(server);
        break;
    case SessionEvent::LoadRefused:
        AfxMessageBox(server.GetLoadError(), MB_OK | MB_ICONEXCLAMATION);
        break;
    }
}

// The server already stored the result, went on with the session or, for a failure,
// stopped the link and dropped its data (hint 4); what is left is the user's part.
void CAdminDoc::OnLoginReply(CKernelData& server)
{
    switch (server.GetLastLoginResult()) {
    case REGISTER_OK:
        if (server.IsNewerVersionAvailable())
            AfxMessageBox(LoadResString(IDS_NEWER_VERSION), MB_OK);
        return;
    case REGISTER_LOGGED_ELSEWHERE: {
        const std::string question =
            FormatResString(IDS_LOGGED_ELSEWHERE, {server.GetUserName(), server.GetLoggedElsewhereAddress()});
        if (AfxMessageBox(question, MB_YESNO) == IDYES)
            Login(server, false, true);
        else
            server.FailLogin();
        return;
    }
    case REGISTER_BAD_USER:
    case REGISTER_BAD_PASSWORD:
        // The server forgot the refused password: the dialog asks again.
        Login(server, true, false);
        return;
    case REGISTER_VERSION_REFUSED:
        AfxMessageBox(LoadResString(IDS_VERSION_REFUSED), MB_OK);
        return;
    case REGISTER_TAKEN_OVER:
        AfxMessageBox(FormatInOrder(LoadResString(IDS_TAKEN_OVER),
                                    {server.GetAddress(), server.GetUserName(), server.GetLoggedElsewhereAddress()}),
                      MB_OK);
        return;
    case REGISTER_WRITER_LOGGED_IN:
        AfxMessageBox(LoadResString(IDS_WRITER_LOGGED_IN), MB_OK);
        return;
    default:
        AfxMessageBox(LoadResString(IDS_STATE_LOGIN_FAILED), MB_OK);
        return;
    }
}

bool CAdminDoc::Login(CKernelData& server, bool showDialog, bool force)
{
    if (showDialog || server.GetPassword().empty()) {
        LoginRequest request;
        request.retry = showDialog;
        request.servers = GetServers();
        request.server = &server;
        m_askingLogin.push_back(&server);
        const std::optional<KernelLoginResults> answer = AskLogin(request);
        std::erase(m_askingLogin, &server);
        if (!answer) {
            // Shown as not connected until the user connects again.
            LogoutServer(server);
            return false;
        }
        const KernelLoginResults& results = *answer;
        server.SetPassword(results.password);
        if (results.userName != server.GetUserName() || results.savePassword != server.GetSavePassword()) {
            server.SetUserName(results.userName);
            server.SetSavePassword(results.savePassword);
            OnNodeDataChanged(&server, true);
            // A listener may have removed the server.
            if (GetServerIndex(&server) < 0)
                return false;
        }
    }
    // Without a link the login follows when it comes up.
    const CAdminKernelConnection* link = server.GetConnection();
    return link && link->IsConnected() && server.Login(force);
}

bool CAdminDoc::CheckSelfUpgrade(CKernelData& server)
{
    UpgradeOrder order;
    if (GetServerIndex(&server) < 0 || !FindUpgradeOrder(server, order))
        return false;
    CAdminKernelConnection* link = server.GetConnection();
    const std::string local = link ? link->GetLocalAddress() : std::string();
    const std::string address = server.GetAddress();
    dbg_Message(DBG_MAIN, 3, "Server %s orders an upgrade of this console (mode %d)\n", address.c_str(),
                int(order.updateMode));
    // Logged out first: the user's answer decides only whether the installation starts.
    LogoutServer(server);
    RunSelfUpgrade(order, address, local, m_upgrade);
    return true;
}

// ---------------------------------------------------------------- node status

void CAdminDoc::OnNodeStatusMsg(CServerConnection* connection, const ServerMsgPtr& message)
{
    CKernelData* server = FindKernelDataByConnection(connection);
    if (!server || !message)
        return;
    DISTRIBUTION_STATUS_MESSAGE status;
    std::string error;
    if (!status.Parse(message->Data(), message->Size(), &error)) {
        dbg_Message(DBG_MONITORING, 1, "Node status from %s dropped: %s\n", server->GetAddress().c_str(),
                    error.c_str());
        return;
    }
    server->UpdateNodeStatus(message->Data(), message->Size(), true);
    UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_NODE_STATUS, server));

    // The node's bandwidth group shows the same state, without counting the call twice.
    if (status.NodeStateHigh & kMulticastBits || GetServerIndex(server) < 0)
        return;
    const uint8_t* group = server->GetBWGroupNode(status.NodeNumber.c_str());
    if (!group)
        return;
    status.NodeNumber = RecordField(server->GetTable(tables::NodeBase::kId), tables::NodeBase::Number).Get(group);
    const std::vector<uint8_t> copy = status.Build();
    server->UpdateNodeStatus(copy.data(), copy.size(), false);
    UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_NODE_STATUS, server));
}

void CAdminDoc::OnStatusMsg(CServerConnection* connection, const ServerMsgPtr& message)
{
    CKernelData* server = FindKernelDataByConnection(connection);
    if (!server || !message)
        return;
    CStatusNetMsg status;
    // A malformed message is refused whole by the parser, with its trace.
    if (!status.ParseMsg(message->Data(), message->Size()))
        return;
    server->SetNodeStatus(status);
    UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_STATUS_MESSAGE, server));
}

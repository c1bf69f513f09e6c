// CKernelData's own side of the conversation with its server: the link coming up and
// going down, the login request and its reply with every result, the session message,
// the initial load and the pushed changes that follow, each merged as it comes.
//
// Every message of the own link arrives here through the receiver list; messages of
// other links are left alone. What needs the user is the document's, told through the
// owner's session events once these steps are done: the login dialog when no password
// is held or after results 9 and 10, the question of result 3 (then Login(true) or
// FailLogin), and the messages of the other results and of a refused load.
#include "kernel/data/KernelData.h"

#include "infra/Trace.h"
#include "kernel/data/LinkOpening.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/LoginRequest.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/link/ServerMsg.h"
#include "res/StringTable.h"

// A receiver of its own rather than a base of CKernelData: the dispatch map calls its
// handlers through member pointers of the receiver class.
class CKernelData::LinkReceiver : public CServerDispInterface {
public:
    explicit LinkReceiver(CKernelData& server) : CServerDispInterface(true), m_server(server) {}

    void OnLinkStatus(CServerConnection* connection, const ServerMsgPtr& message)
    {
        if (Own(connection))
            m_server.OnLinkStatus(message->Header().MoreInfo == 1,
                                  message->GetTag<CLinkOpening::LoginSent>() != nullptr);
    }
    void OnLoginReply(CServerConnection* connection, const ServerMsgPtr& message)
    {
        if (Own(connection))
            m_server.OnLoginReply(*message);
    }
    void OnDatabase(CServerConnection* connection, const ServerMsgPtr& message)
    {
        if (Own(connection))
            m_server.OnDatabaseMessage(*message);
    }
    void OnRefusal(CServerConnection* connection, const ServerMsgPtr& message)
    {
        if (Own(connection))
            m_server.OnRefusal(*message);
    }
    const SERVER_DISP_MAP* GetDispatchMap() const override { return &kMap; }
    static const SERVER_DISP_MAP_ENTRY kEntries[];
    static const SERVER_DISP_MAP kMap;

private:
    bool Own(const CServerConnection* connection) const
    {
        return connection && connection == m_server.m_connection.get();
    }
    CKernelData& m_server;
};

const SERVER_DISP_MAP_ENTRY CKernelData::LinkReceiver::kEntries[] = {
    {MSG_CONNECTION_STATUS, ServerDispHandler(&LinkReceiver::OnLinkStatus)},
    {MSG_REGISTER, ServerDispHandler(&LinkReceiver::OnLoginReply)},
    {MSG_DB, ServerDispHandler(&LinkReceiver::OnDatabase)},
    {MSG_DB_ERROR, ServerDispHandler(&LinkReceiver::OnRefusal)},
    {0, nullptr},
};
const SERVER_DISP_MAP CKernelData::LinkReceiver::kMap = {&CServerDispInterface::kDispatchMap, kEntries};

CKernelData::CKernelData() = default;

// The receiver goes first, so that nothing of the link reaches a half-destroyed entry;
// the connection's destructor then stops the link.
CKernelData::~CKernelData()
{
    m_receiver.reset();
}

void CKernelData::Listen(bool on)
{
    if (on && !m_receiver)
        m_receiver = std::make_unique<LinkReceiver>(*this);
    else if (!on)
        m_receiver.reset();
}

void CKernelData::Notify(int code, std::vector<int16_t> tables)
{
    if (m_owner)
        m_owner->UpdateAllViewsAndFrames(KernelHint{code, this, std::move(tables)});
}

// ---------------------------------------------------------------- starting

void CKernelData::TakeLoginResults(const KernelLoginResults& results)
{
    ConnectionSettings settings = GetConnectionSettings();
    settings.address = results.address;
    settings.port = results.port;
    SetConnectionSettings(settings);
    SetUserName(results.userName);
    SetPassword(results.password);
    m_savePassword = results.savePassword;
}

// A login armed for the link's thread goes with the credentials it was armed with: any
// change leaves the login to the UI thread, which sends what is held when the link is up.
void CKernelData::SetUserName(std::string name)
{
    m_userName = std::move(name);
    if (m_opening)
        m_opening->Disarm();
}

void CKernelData::SetPassword(const CEncryptedString& scrambled)
{
    m_password = scrambled;
    m_passwordUnsent = !m_password.empty();
    if (m_opening)
        m_opening->Disarm();
}

bool CKernelData::Connect(UiExecutor* executor, CKQSockMgr* manager)
{
    if (!m_connection) {
        SetConnection(std::make_unique<CAdminKernelConnection>(m_settings.address, manager));
        SetConnectionSettings(m_settings);
    }
    Listen(true);
    m_loadError.clear();
    if (!m_opening)
        m_opening = std::make_shared<CLinkOpening>(kLoadAckTimeouts);
    // With a password held, the login goes the moment the link is up, from the link's own
    // thread; without one the user is asked first, on the UI thread.
    if (m_password.empty())
        m_opening->Disarm();
    else
        m_opening->Arm(ReadLoginFields(m_userName, m_password, false));
    m_connection->SetLinkSteps(m_opening);
    return m_connection->Start(nullptr, manager, executor);
}

bool CKernelData::Login(bool force)
{
    if (!m_connection || !m_connection->IsConnected())
        return false;
    std::vector<uint8_t> request = BuildLoginRequest(m_userName, m_password, force, m_connection->GetLocalAddress());
    if (request.empty())
        return false;
    m_loggingIn = true;
    m_passwordUnsent = false;
    dbg_Message(DBG_NETWORK, 4, "Login to server %s as %s%s\n", GetAddress().c_str(), m_userName.c_str(),
                force ? " (forced)" : "");
    // Watched before it goes: an answer may come before Send returns.
    m_connection->AwaitAnswer([](const CReceivedMsg& m) { return m.GetMsgId() == MSG_REGISTER; });
    return m_connection->Send(request) > 0;
}

bool CKernelData::RequestDatabase()
{
    if (!m_connection)
        return false;
    m_initialLoadPending = true;
    // A large server takes a while to put its whole database together before the first
    // byte goes out (300,000 endpoints: some 15 s on a busy machine): it has several ack
    // time-outs for it.
    return CLinkOpening::RequestSession(*m_connection, m_sessionId, kLoadAckTimeouts);
}

void CKernelData::FailLogin()
{
    if (m_connection)
        m_connection->Stop(0);
    m_loggingIn = false;
    m_noAnswer = false;
    m_initialLoadPending = false;
    ClearDatabase();
    ForgetPasswordUnlessSaved();
    Notify(KernelHint::kDisconnected);
}

// ---------------------------------------------------------------- messages of the own link

void CKernelData::OnRefusal(const CReceivedMsg& message)
{
    // A refusal that answers no request of ours, while the session's database is awaited:
    // the server will not send it.
    if (message.GetAckNumber() != 0 || !m_initialLoadPending) {
        dbg_Message(DBG_DBIN, 2, "Refusal of no pending request from %s ignored\n", GetAddress().c_str());
        return;
    }
    std::string text;
    ReadDbErrorText(message.Data(), message.Size(), text);
    OnSessionRefused(PrintableServerText(text));
}

void CKernelData::OnLinkStatus(bool up, bool loginSent)
{
    // A link that came up and went again before its report got here (a server that took
    // the connection as it shut down): the report of its loss follows, and nothing is
    // asked of the user for a link that is not there.
    if (up && !(m_connection && m_connection->IsConnected())) {
        dbg_Message(DBG_NETWORK, 3, "The link to %s is down again: not logging in\n", GetAddress().c_str());
        return;
    }
    if (up) {
        m_loggingIn = true;
        Notify(KernelHint::kConnected);
        InitDatabase();
        if (loginSent) {
            m_passwordUnsent = false;
            dbg_Message(DBG_NETWORK, 4, "Login to server %s as %s sent as the link came up\n", GetAddress().c_str(),
                        m_userName.c_str());
        } else if (!m_password.empty())
            Login(false);
        else if (m_owner)
            m_owner->OnSessionEvent(*this, CKernelDataOwner::SessionEvent::PasswordNeeded);
        return;
    }
    // A server that left the login or the load unanswered: the link was dropped for it
    // and comes back by itself; the tree says why meanwhile.
    if (m_connection && m_connection->TakeAnswerTimedOut())
        m_noAnswer = true;
    m_loggingIn = false;
    m_initialLoadPending = false;
    ClearDatabase();
    // A password given for a login the link never carried (the user typed it as the
    // link dropped: a server closes a link that waits too long for its login) is kept
    // for the link's own reconnect, which sends it, instead of asking again for what
    // was just typed. One that went out is forgotten with the link unless saved.
    if (!m_passwordUnsent)
        ForgetPasswordUnlessSaved();
    Notify(KernelHint::kDisconnected);
}

void CKernelData::OnLoginReply(const CReceivedMsg& message)
{
    // Result, session and newer-version flag are the header's; the tables only add the
    // address of a login elsewhere.
    const MSG_HEADER& header = message.Header();
    CRegisterReplyMsg reply;
    reply.Parse(message.Data(), message.Size());
    m_loggedElsewhere.clear();
    reply.GetCurrentlyLoggedIP(m_loggedElsewhere);
    m_loggingIn = false;
    m_lastLoginResult = header.MoreInfo;
    m_newerVersion = header.MoreInfo == REGISTER_OK && header.lCallID == 1;
    dbg_Message(DBG_NETWORK, 3, "Login To server %s failed with code %d\n", GetAddress().c_str(),
                int(header.MoreInfo));
    // The server answers; whether it also sends the database is seen when that comes.
    if (header.MoreInfo != REGISTER_OK)
        m_noAnswer = false;
    switch (header.MoreInfo) {
    case REGISTER_OK:
        m_sessionId = header.code;
        m_initialLoadPending = true;
        break;
    case REGISTER_BAD_USER:
    case REGISTER_BAD_PASSWORD:
        m_password.clear();
        break;
    default:
        break;
    }
    Notify(KernelHint::kLoginResult);

    switch (header.MoreInfo) {
    case REGISTER_OK:
        // The link's thread asks for the database itself when it sent the login.
        if (!message.GetTag<CLinkOpening::SessionRequested>())
            RequestDatabase();
        break;
    case REGISTER_LOGGED_ELSEWHERE: // the document asks whether to take the login over
    case REGISTER_BAD_USER:         // the document asks for the user and password again
    case REGISTER_BAD_PASSWORD:
        break;
    default:
        FailLogin();
        break;
    }
    if (m_owner)
        m_owner->OnSessionEvent(*this, CKernelDataOwner::SessionEvent::LoginReplied);
}

void CKernelData::OnSessionRefused(const std::string& text)
{
    dbg_Message(DBG_DBIN, 1, "Server %s did not send its database: %s\n", GetAddress().c_str(), text.c_str());
    m_loadError = FormatResString(kStringLoadRefused, {GetAddress(), text});
    // Reconnecting would only be refused again: the link stops until the user connects.
    FailLogin();
    if (m_owner)
        m_owner->OnSessionEvent(*this, CKernelDataOwner::SessionEvent::LoadRefused);
}

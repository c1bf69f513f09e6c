/*
 * Carries a login from stored credentials to the request for the database. Arm leaves the
 * credentials, Connected takes them and sends the login, and Received acts on the reply only if
 * that login is still awaited. Database messages are parsed whether or not a login went from here.
 * The lock guards the credentials and the awaiting flag, and is released before any call on the
 * link.
 */
#include "kernel/data/LinkOpening.h"

#include "infra/MsgHeader.h"
#include "infra/Trace.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/link/ServerMsg.h"

void CLinkOpening::Arm(LoginRequestFields fields)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (fields.password.empty())
        m_armed.reset();
    else
        m_armed = std::move(fields);
}

void CLinkOpening::Disarm()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_armed.reset();
}

bool CLinkOpening::RequestSession(CServerConnection& link, int32_t session, int ackTimeouts)
{
    // The load is the session's own add-new message; a refusal answers no numbered request.
    // Watched before it goes: the answer may come before Send returns.
    link.AwaitAnswer(
        [session](const CReceivedMsg& m) {
            if (m.GetMsgId() == MSG_DB_ERROR)
                return m.GetAckNumber() == 0;
            // The session number must match too, so tables sent for another session do not end the
            // wait.
            return m.GetMsgId() == MSG_DB && m.Header().MoreInfo == DB_MSG_HEADER::kMoreInfoTables &&
                   m.Header().lRemoteUniqueID == session;
        },
        ackTimeouts);
    std::vector<uint8_t> message = BuildHeaderMessage(MSG_SESSION, session);
    if (link.Send(message) >= 0)
        return true;
    dbg_Message(DBG_NETWORK, 1, "The session message to %s could not be sent\n", link.GetAddress().c_str());
    return false;
}

std::unique_ptr<CReceivedMsg::Tag> CLinkOpening::Connected(CServerConnection& link)
{
    std::optional<LoginRequestFields> fields;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Taking the credentials out makes them good for one link; the next finds none and returns
        // null unless Arm was called again.
        fields = std::exchange(m_armed, std::nullopt);
        m_awaitingReply = false;
    }
    if (!fields)
        return nullptr;
    std::vector<uint8_t> request = BuildLoginRequest(*fields, link.GetLocalAddress());
    if (request.empty())
        return nullptr; // the UI thread tries, and says why it cannot
    dbg_Message(DBG_NETWORK, 4, "Login to server %s as %s, as the link came up\n", link.GetAddress().c_str(),
                fields->userName.c_str());
    link.AwaitAnswer([](const CReceivedMsg& m) { return m.GetMsgId() == MSG_REGISTER; });
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Raised before the request goes, so the reply cannot find it still false; a failed send
        // lowers it again.
        m_awaitingReply = true;
    }
    if (link.Send(request) <= 0) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_awaitingReply = false;
        return nullptr; // the link is going: its loss follows this report
    }
    return std::make_unique<LoginSent>();
}

void CLinkOpening::Received(CServerConnection& link, const CReceivedMsg& message)
{
    switch (message.GetMsgId()) {
    case MSG_REGISTER: {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // A reply to a login not sent from here passes untagged, and a second reply finds the
            // flag already lowered.
            if (!std::exchange(m_awaitingReply, false))
                return;
        }
        const MSG_HEADER& header = message.Header();
        // The accepted reply's code is the session number. A refused login or a failed send leaves
        // the message without a tag.
        if (header.MoreInfo == REGISTER_OK && RequestSession(link, header.code, m_loadAckTimeouts))
            message.SetTag(std::make_unique<SessionRequested>());
        return;
    }
    case MSG_DB:
        if (message.Header().MoreInfo == DB_MSG_HEADER::kMoreInfoTables) {
            std::optional<CDataSet> set(std::in_place);
            // A set that failed to parse is dropped, yet the tag is still put on, so IsParsed can
            // report the failure.
            if (!set->ParseMessage(message.Data(), message.Size()))
                set.reset();
            message.SetTag(std::make_unique<Parsed>(std::move(set)));
        }
        return;
    default: return;
    }
}

// CKernelData and its link: the connection it owns and the one way a database change
// reaches the server (SendDBMessage).
#include "kernel/data/KernelData.h"

#include "infra/Trace.h"
#include "kernel/KernelPrompt.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/ServerMsg.h"
#include "res/StringTable.h"


// Takes ownership of the link; the one held before is destroyed by the assignment, and null leaves
// the entry without one. The settings in m_settings are not applied to the new connection here.
void CKernelData::SetConnection(std::unique_ptr<CAdminKernelConnection> connection)
{
    m_connection = std::move(connection);
    // The entry hears its own link's messages while it has one.
    Listen(m_connection != nullptr);
}

// While a link exists its own values are the answer, so a change made directly on the connection
// shows up here; m_settings answers only without one.
ConnectionSettings CKernelData::GetConnectionSettings() const
{
    if (!m_connection)
        return m_settings;
    ConnectionSettings s;
    s.address = m_connection->GetAddress();
    s.port = m_connection->GetPort();
    s.sendKeepAlive = m_connection->GetSendKeepAlive();
    s.keepAliveInterval = m_connection->GetKeepAliveInterval();
    s.ackTimeout = m_connection->GetAckTimeout();
    return s;
}

void CKernelData::SetConnectionSettings(const ConnectionSettings& s)
{
    // Kept even when a link takes the values too, so that the same settings are still reported
    // once the link is gone.
    m_settings = s;
    if (!m_connection)
        return;
    m_connection->SetAddress(s.address);
    m_connection->SetPort(s.port);
    m_connection->SetSendKeepAlive(s.sendKeepAlive);
    m_connection->SetKeepAliveInterval(s.keepAliveInterval);
    m_connection->SetAckTimeout(s.ackTimeout);
}

std::string CKernelData::GetAddress() const
{
    return m_connection ? m_connection->GetAddress() : m_settings.address;
}

// Blocks until the server answers or the wait fails, and returns true only for an acknowledgement.
// Without a link it returns false before any report, leaving errorText as it was.
bool CKernelData::SendDBMessage(CDataSet& set, int16_t action, uint32_t errorStringId, std::string* errorText)
{
    if (!m_connection)
        return false;
    dbg_Message(DBG_DBOUT, 8, "========Start CKernelData::SendDBMessage DB content========\n");
    set.Dump(DBG_DBOUT, 8);
    dbg_Message(DBG_DBOUT, 8, "========End CKernelData::SendDBMessage DB content========\n");

    std::string address = m_connection->GetAddress();
    // A caller that passes errorText gets the message there and nothing is shown; otherwise it
    // goes to KernelReport.
    auto report = [&](uint32_t id, std::vector<std::string> args) {
        if (errorText)
            *errorText = FormatResString(id, args);
        else
            KernelReport(id, std::move(args));
    };
    std::vector<uint8_t>* message = set.BuildMessage(action, true, true);
    // The session id travels in the header's code.
    if (!message || !SetMsgHeaderCode(*message, m_sessionId)) {
        report(errorStringId, {address, LoadResString(kStringRequestNotBuilt)});
        dbg_Message(DBG_DBOUT, 1, "SendDBMessage - the database message could not be built\n");
        return false;
    }

    ServerMsgPtr reply;
    // An empty reply counts as no answer even when the call did not return -1, because the switch
    // below dereferences it.
    if (m_connection->SendAndWait(*message, &reply, CServerConnection::kUseAckTimeout) == -1 || !reply) {
        report(IDS_UPDATE_NOT_ANSWERED, {address});
        dbg_Message(DBG_DBOUT, 1, "SendDBMessage - Server failed to repond\n");
        return false;
    }
    switch (reply->GetMsgId()) {
    case MSG_DB_ACK:
        dbg_Message(DBG_DBOUT, 4, "Received ack for db message\n");
        // What the server pushed before its answer is merged before the caller goes on.
        m_connection->DispatchPending();
        return true;
    case MSG_DB_ERROR: {
        std::string error;
        ReadDbErrorText(reply->Data(), reply->Size(), error);
        // Done before the text is used, so the report and the trace both carry the printable form.
        error = PrintableServerText(error);
        report(errorStringId, {address, error});
        dbg_Message(DBG_DBOUT, 1, "Kernel db update failed. Error is: %s\n", error.c_str());
        return false;
    }
    default:
        dbg_Message(DBG_DBOUT, 1, "Unexpected server response message: %d\n", int(reply->GetMsgId()));
        return false;
    }
}

// The null errorText sends a failure through KernelReport. The set is not written to the cache
// here: cached rows change when a pushed message goes through MergeSet.
bool CKernelData::CreateNodes(CDataSet& set)
{
    if (SendDBMessage(set, DB_CREATENEW, 1041, nullptr))
        return true;
    dbg_Message(DBG_DBOUT, 1, "Failed to create nodes in server database\n");
    return false;
}

// The steps of a server's session that the link's receive thread takes itself, so that
// none waits for the UI thread: at a start the UI thread spends a quarter of a second
// drawing the window while the whole load could be coming in.
//
// - The login, once armed with the credentials held when the link was started: sent the
//   moment the first link comes up. Later links (a reconnect) log in from the UI thread
//   as before, with whatever the user changed meanwhile.
// - The request for the session's database, sent the moment that login is accepted.
// - Every database message parsed as it comes.
//
// Each is told to the UI thread by a tag on the message it follows from, and the UI
// thread does the rest of the step (the hints, the user's part) as it always did.
#pragma once

#include "kernel/link/LoginRequest.h"
#include "kernel/link/ServerConnection.h"
#include "kernel/tables/DataSet.h"

#include <cstdint>
#include <mutex>
#include <optional>

class CLinkOpening : public CServerConnection::LinkSteps {
public:
    // The server has that many ack time-outs to start sending the database.
    explicit CLinkOpening(int loadAckTimeouts) : m_loadAckTimeouts(loadAckTimeouts) {}

    // On the link's report that it is up: the login went with it.
    class LoginSent : public CReceivedMsg::Tag {};
    // On a login reply: the session's database was asked for, and its watch set.
    class SessionRequested : public CReceivedMsg::Tag {};
    // On a database message: its body parsed, taken once.
    class Parsed : public CReceivedMsg::Tag {
    public:
        explicit Parsed(std::optional<CDataSet> set) : m_set(std::move(set)), m_parsed(m_set.has_value()) {}
        // Whether the body could be parsed at all.
        bool IsParsed() const { return m_parsed; }
        // The set, once; null when it was taken or could not be parsed.
        std::optional<CDataSet> Take() { return std::exchange(m_set, std::nullopt); }

    private:
        std::optional<CDataSet> m_set;
        bool m_parsed;
    };

    // The login the next link to come up sends (UI thread). A request without a password
    // is never armed: the user is asked first.
    void Arm(LoginRequestFields fields);
    void Disarm();

    // The session message, which the server answers with the whole database, and the
    // watch for that answer; from either thread. False when it could not be sent.
    static bool RequestSession(CServerConnection& link, int32_t session, int ackTimeouts);

    std::unique_ptr<CReceivedMsg::Tag> Connected(CServerConnection& link) override;
    void Received(CServerConnection& link, const CReceivedMsg& message) override;

private:
    const int m_loadAckTimeouts;
    std::mutex m_lock;
    std::optional<LoginRequestFields> m_armed;
    bool m_awaitingReply = false; // the login went; its reply is the next register message
};

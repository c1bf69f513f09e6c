// A client that speaks bytes to the simulated kernel, for the tests of the kernel itself:
// a blocking CKQSocket that sends whole messages and reads whole messages back with a
// time limit. The messages are the console's own (BuildLoginRequest, the session
// message, CDataSet::BuildMessage); the console's conversation is CKernelData's.
#pragma once

#include "infra/EncryptedString.h"
#include "infra/KQSocket.h"
#include "infra/MsgHeader.h"
#include "kernel/tables/DataSet.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/link/LoginRequest.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace simtest {

struct Received {
    MSG_HEADER header;
    std::vector<uint8_t> bytes;
};

class WireClient {
public:
    WireClient() : m_socket(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, false) {}

    bool Connect(uint16_t port)
    {
        if (m_socket.Create(0, 0, SOCK_STREAM, false) == INVALID_SOCKET)
            return false;
        return m_socket.Connect("127.0.0.2", port) == 0;
    }

    bool Send(const std::vector<uint8_t>& message)
    {
        return m_socket.Send(message.data(), int(message.size())) == int(message.size());
    }

    // The next whole message; nothing on time-out or when the link closed (closed() tells).
    std::optional<Received> Next(std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || m_closed)
                return std::nullopt;
            pollfd p{m_socket.GetSocket(), POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0)
                continue;
            int32_t length = 0;
            std::unique_ptr<char[]> message(m_socket.Receive(&length));
            if (message) {
                Received r;
                r.bytes.assign(message.get(), message.get() + length);
                DecodeMsgHeader(r.bytes.data(), r.bytes.size(), r.header);
                return r;
            }
            if (length == -1) {
                m_closed = true;
                return std::nullopt;
            }
        }
    }

    // The next message of that id, skipping others (pushed changes, status). Only awaited
    // replies come through here, so the limit is generous: with many consoles at once the
    // server answers a login after every database load queued before it.
    std::optional<Received> NextOf(uint8_t msgId, std::chrono::milliseconds limit = std::chrono::milliseconds(30000))
    {
        for (;;) {
            auto r = Next(limit);
            if (!r || r->header.msg_id == msgId)
                return r;
        }
    }

    bool closed() const { return m_closed; }

    // The console's login request. Scrambling keeps process-wide state: build requests on
    // the test's own thread.
    static std::vector<uint8_t> LoginRequest(const std::string& user, const std::string& password, bool force = false,
                                             char letter = 'T')
    {
        CEncryptedString scrambled;
        scrambled.SetPlainText(password.c_str(), letter);
        return BuildLoginRequest(user, scrambled, force, "127.0.0.2");
    }

    // Sends a login and returns the parsed reply (result 13 when none came).
    std::unique_ptr<CRegisterReplyMsg> Login(const std::string& user, const std::string& password, bool force = false,
                                             char letter = 'T')
    {
        return Login(LoginRequest(user, password, force, letter));
    }
    std::unique_ptr<CRegisterReplyMsg> Login(const std::vector<uint8_t>& request)
    {
        auto reply = std::make_unique<CRegisterReplyMsg>();
        if (!Send(request))
            return reply;
        if (auto r = NextOf(MSG_REGISTER))
            reply->Parse(r->bytes.data(), r->bytes.size());
        m_session = reply->GetCode();
        return reply;
    }

    // Sends the session message and parses the database that answers it.
    bool LoadDatabase(CDataSet& into, MSG_HEADER* header = nullptr)
    {
        if (!Send(BuildHeaderMessage(MSG_SESSION, m_session)))
            return false;
        auto r = NextOf(MSG_DB, std::chrono::milliseconds(30000));
        if (!r)
            return false;
        if (header)
            *header = r->header;
        return into.ParseMessage(r->bytes.data(), r->bytes.size());
    }

    // A database request as the console sends it: compressed, with the schema, the
    // session id in code and the AckNumber given.
    std::vector<uint8_t> Request(CDataSet tables, int16_t action, uint8_t ack, int32_t session = -1) const
    {
        std::vector<uint8_t> message = *tables.BuildMessage(action, true, true);
        SetMsgHeaderCode(message, session == -1 ? m_session : session);
        message[MSG_HEADER_SIZE - 1] = ack; // AckNumber, as the link numbers a request
        return message;
    }

    int32_t session() const { return m_session; }

private:
    CKQSocket m_socket;
    int32_t m_session = 0;
    bool m_closed = false;
};

} // namespace simtest

// A tiny server for connection tests, played step by step by the test: it listens on
// 127.0.0.2 (port chosen by the system), may stay bound without listening (connects
// are refused), accepts one console at a time, reads whole messages, sends bytes and
// drops the link when told. Also the receivers and pumping helpers the tests share.
#pragma once

#include "infra/MsgHeader.h"
#include "infra/UiExecutor.h"
#include "kernel/link/ReceivedMsg.h"
#include "kernel/link/ServerConnection.h"
#include "kernel/link/ServerDispInterface.h"
#include "kernel/link/ServerMsg.h"
#include "support/Wait.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace conntest {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

inline Bytes Header(uint8_t id, int32_t code = 0, int32_t moreInfo = 0, uint8_t ack = 0, size_t bodySize = 0)
{
    MSG_HEADER h;
    h.msg_id = id;
    h.code = code;
    h.Length = int32_t(MSG_HEADER_SIZE + bodySize);
    h.MoreInfo = moreInfo;
    h.AckNumber = ack;
    const auto head = EncodeMsgHeader(h);
    Bytes out(head.begin(), head.end());
    for (size_t i = 0; i < bodySize; ++i)
        out.push_back(uint8_t(i * 7 + id));
    return out;
}

inline MSG_HEADER HeaderOf(const Bytes& message)
{
    MSG_HEADER h;
    DecodeMsgHeader(message.data(), message.size(), h);
    return h;
}

class ScriptServer {
public:
    ScriptServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = inet_addr("127.0.0.2");
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
            socklen_t length = sizeof sa;
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &length);
            m_port = ntohs(sa.sin_port);
        }
    }
    ~ScriptServer()
    {
        Drop();
        ::close(m_listen);
    }
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    uint16_t Port() const { return m_port; }
    // Bound but not listening: connects are refused until this is called.
    bool Listen() { return ::listen(m_listen, 8) == 0; }

    bool Accept(int timeoutMs = 5000)
    {
        Drop();
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        m_client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        return m_client >= 0;
    }

    // The next whole message from the console; nothing on time-out or a closed link.
    std::optional<Bytes> Read(int timeoutMs = 5000)
    {
        Bytes head(MSG_HEADER_SIZE);
        if (!ReadExactly(head.data(), head.size(), timeoutMs))
            return std::nullopt;
        const MSG_HEADER h = HeaderOf(head);
        if (h.Length < MSG_HEADER_SIZE)
            return std::nullopt;
        head.resize(size_t(h.Length));
        if (!ReadExactly(head.data() + MSG_HEADER_SIZE, head.size() - MSG_HEADER_SIZE, timeoutMs))
            return std::nullopt;
        return head;
    }
    // The next message that is not a keep-alive.
    std::optional<Bytes> ReadRequest(int timeoutMs = 5000)
    {
        for (;;) {
            auto m = Read(timeoutMs);
            if (!m || (*m)[0] != 1)
                return m;
        }
    }

    bool Write(const Bytes& bytes) { return Write(bytes.data(), bytes.size()); }
    bool Write(const uint8_t* data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::send(m_client, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    // Closes the console's link (the listening socket stays).
    void Drop()
    {
        if (m_client >= 0)
            ::close(m_client);
        m_client = -1;
    }

private:
    bool ReadExactly(uint8_t* out, size_t n, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (n > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd p{m_client, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, int(left)) <= 0)
                return false;
            const ssize_t got = ::recv(m_client, out, n, 0);
            if (got <= 0)
                return false;
            out += got;
            n -= size_t(got);
        }
        return true;
    }

    int m_listen = -1;
    int m_client = -1;
    uint16_t m_port = 0;
};

// Records every message it gets (ids bound in its map), with the connection. UI thread only.
class Recorder : public CServerDispInterface {
public:
    struct Got {
        CServerConnection* connection;
        ServerMsgPtr message;
    };
    Recorder() : CServerDispInterface(true) {}

    void OnAny(CServerConnection* connection, const ServerMsgPtr& message)
    {
        got.push_back({connection, message});
        if (onMessage)
            onMessage(connection, message);
    }
    const SERVER_DISP_MAP* GetDispatchMap() const override { return &kMap; }

    // Message ids and MoreInfo values, in order of arrival.
    std::vector<std::pair<int, int>> Seen()
    {
        std::vector<std::pair<int, int>> out;
        for (auto& g : got)
            out.emplace_back(g.message->GetMsgId(), g.message->Header().MoreInfo);
        return out;
    }
    size_t Count()
    {
        return got.size();
    }

    std::vector<Got> got;
    std::function<void(CServerConnection*, const ServerMsgPtr&)> onMessage;
    static const SERVER_DISP_MAP kMap;
};

inline const SERVER_DISP_MAP_ENTRY kRecorderEntries[] = {
    {MSG_CONNECTION_STATUS, ServerDispHandler(&Recorder::OnAny)}, {MSG_REGISTER, ServerDispHandler(&Recorder::OnAny)},
    {MSG_DB, ServerDispHandler(&Recorder::OnAny)},      {MSG_NODE_STATUS, ServerDispHandler(&Recorder::OnAny)},
    {MSG_STATUS, ServerDispHandler(&Recorder::OnAny)},  {MSG_DB_ACK, ServerDispHandler(&Recorder::OnAny)},
    {MSG_DB_ERROR, ServerDispHandler(&Recorder::OnAny)}, {0, nullptr},
};
inline const SERVER_DISP_MAP Recorder::kMap = {&CServerDispInterface::kDispatchMap, kRecorderEntries};

// A kernel connection that counts, on its receive thread, the messages of each id it has
// taken in (replies and status notes included), so that a test can wait until a burst
// has arrived before the UI thread runs.
class CountingConnection : public CKernelConnection {
public:
    ~CountingConnection() override { Stop(); }
    size_t Received(uint8_t id) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_counts[id];
    }
    // Waits until n messages of the id have been taken in since the connection was made.
    bool WaitReceived(uint8_t id, size_t n, int timeoutMs = 5000) const
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_counts[id] >= n; });
    }

protected:
    void OnMessage(const ServerMsgPtr& message) override
    {
        CKernelConnection::OnMessage(message);
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_counts[message->GetMsgId()];
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    size_t m_counts[256] = {};
};

using corvane::test::PumpUntil;

// Runs the UI executor for a while, for what must not happen in that time.
inline void PumpFor(ManualExecutor& ui, int ms)
{
    PumpUntil(ui, [] { return false; }, std::chrono::milliseconds(ms));
}

inline ConnectionTimings FastTimings(int ackMs = 300)
{
    ConnectionTimings t;
    t.connectRetryMs = 20;
    t.keepAliveMs = 60 * 1000;
    t.ackTimeoutMs = ackMs;
    return t;
}

// A connection on the test server, started and connected (status 1 pumped).
template <class Connection>
bool StartConnected(Connection& connection, ScriptServer& server, ManualExecutor& ui, Recorder& recorder,
                    const ConnectionTimings& timings = FastTimings())
{
    connection.SetPort(server.Port());
    connection.SetTimings(timings);
    if (!connection.Start("127.0.0.2", nullptr, &ui) || !server.Accept())
        return false;
    return PumpUntil(ui, [&] {
        for (auto& g : recorder.got)
            if (g.connection == &connection && g.message->GetMsgId() == 28 && g.message->Header().MoreInfo == 1)
                return true;
        return false;
    });
}

} // namespace conntest

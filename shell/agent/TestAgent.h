// The test agent's transport: a Unix stream socket, only for the user who runs the
// console, through which an outside GUI test tool sends the requests of AgentRequests.h.
// The socket is "corvane-<pid>" in the runtime folder's "agent" subfolder (mode 0700; the
// socket itself 0600), and a connection from another user is closed unanswered (checked
// with the peer's credentials).
//
// A connection carries any number of exchanges, one at a time, all numbers little-endian:
//   request: target (u32), code (u32), area (4096 bytes)
//   reply:   result (i32), area (4096 bytes)
// Target 0 is the main view's tree, 1..n the main frame's tool bars; kAgentTarget answers
// D0 = number of tool bars, D1 = the console's process id, result 1. An unknown target
// answers 0 with the area unchanged. Requests are carried out on the UI thread; a
// connection serves one client, others wait for it to close.
#pragma once

#include "shell/agent/AgentRequests.h"

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class UiExecutor;

namespace agent {

inline constexpr uint32_t kTreeTarget = 0;
inline constexpr uint32_t kAgentTarget = 0xFFFFFFFFu;
inline constexpr size_t kRequestSize = 8 + kAreaSize;
inline constexpr size_t kReplySize = 4 + kAreaSize;

// What the agent looks at; called on the UI thread only. Null: not there (yet).
class AgentTargets {
public:
    virtual ~AgentTargets() = default;
    virtual AgentTree* Tree() = 0;
    virtual size_t ToolbarCount() = 0;
    virtual const AgentToolbar* Toolbar(size_t index) = 0;
};

class TestAgent {
public:
    TestAgent() = default;
    ~TestAgent();
    TestAgent(const TestAgent&) = delete;
    TestAgent& operator=(const TestAgent&) = delete;

    // Binds the socket (path empty: DefaultSocketPath()) and starts serving; false with a
    // reason when the folder or the socket cannot be had. targets and ui must outlive Stop().
    bool Start(AgentTargets& targets, UiExecutor& ui, std::string* error = nullptr, std::string path = {});
    // Stops serving and removes the socket. Not from the UI thread while a request waits
    // for it (the request is then dropped and its client sees the connection close).
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    const std::string& Path() const { return m_path; }

    static std::string DefaultSocketPath(pid_t pid, std::string* error = nullptr);

private:
    void Serve();
    void ServeClient(int fd);
    bool Exchange(int fd);

    // Shared with the tasks posted to the UI thread: a task still queued after Stop finds
    // it marked gone and touches nothing.
    struct Core {
        AgentTargets* targets = nullptr;
        RequestHandler handler;
        std::atomic<bool> alive{true};
    };
    std::shared_ptr<Core> m_core;
    UiExecutor* m_ui = nullptr;
    std::string m_path;
    int m_listen = -1;
    int m_wake = -1; // eventfd that ends the serving thread's waits
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// Whether a connected peer runs as this user.
bool PeerIsSameUser(int fd);

// Client side, for tests and tools written in C++: one exchange on a connected socket;
// false when the connection fails or closes.
bool AgentExchange(int fd, uint32_t target, uint32_t code, Area& area, int32_t& result, int timeoutMs = 10000);
// Connects to an agent's socket; -1 on failure.
int AgentConnect(const std::string& path);

} // namespace agent

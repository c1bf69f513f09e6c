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
// D0 = number of tool bars, D1 = the console's process id, result 1; kUiTarget answers
// the reports of AgentRequests.h (windows, controls, menus, grids, tree rows). An unknown
// target answers 0 with the area unchanged. Requests are carried out on the UI thread.
//
// Clients are served at the same time, each on a thread of its own (at most
// kMaxClients; one more is closed at once), so an idle client keeps no other waiting. A
// connection that sends nothing for the idle limit is closed, and so is one that does
// not take its reply within the send limit (a client that pipelines requests and reads
// no replies): neither holds up the console's exit.
#pragma once

#include "shell/agent/AgentRequests.h"

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class UiExecutor;

namespace agent {

inline constexpr uint32_t kTreeTarget = 0;
inline constexpr uint32_t kAgentTarget = 0xFFFFFFFFu;
inline constexpr uint32_t kUiTarget = 0xFFFFFFFEu;
inline constexpr size_t kMaxClients = 8;
inline constexpr size_t kRequestSize = 8 + kAreaSize;
inline constexpr size_t kReplySize = 4 + kAreaSize;

// What the agent looks at; called on the UI thread only. Null: not there (yet).
class AgentTargets {
public:
    virtual ~AgentTargets() = default;
    virtual AgentTree* Tree() = 0;
    virtual size_t ToolbarCount() = 0;
    virtual const AgentToolbar* Toolbar(size_t index) = 0;
    // The text of a report (AgentRequests.h, kUiTarget); false when there is no such
    // report or what it names is not there.
    virtual bool Report(uint32_t /*code*/, const std::string& /*argument*/, std::string& /*out*/) { return false; }
};

struct AgentLimits {
    int idleMs = 120000; // a connection silent that long is closed
    int sendMs = 10000;  // a reply the client does not take within this closes it
};

class TestAgent {
public:
    TestAgent();
    ~TestAgent();
    TestAgent(const TestAgent&) = delete;
    TestAgent& operator=(const TestAgent&) = delete;

    // Binds the socket (path empty: DefaultSocketPath()) and starts serving; false with a
    // reason when the folder or the socket cannot be had. targets and ui must outlive Stop().
    bool Start(AgentTargets& targets, UiExecutor& ui, std::string* error = nullptr, std::string path = {});
    // Before Start.
    void SetLimits(const AgentLimits& limits) { m_limits = limits; }
    // Stops serving and removes the socket. Not from the UI thread while a request waits
    // for it (the request is then dropped and its client sees the connection close).
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    const std::string& Path() const { return m_path; }

    static std::string DefaultSocketPath(pid_t pid, std::string* error = nullptr);

private:
    struct Client;
    void Serve();
    void ServeClient(Client& client);
    bool Exchange(int fd, const std::shared_ptr<RequestHandler>& handler);
    // Joins the threads of clients that have left (all of them with all set).
    void Reap(bool all);

    // Shared with the tasks posted to the UI thread: a task still queued after Stop finds
    // it marked gone and touches nothing.
    struct Core {
        AgentTargets* targets = nullptr;
        std::atomic<bool> alive{true};
    };
    std::shared_ptr<Core> m_core;
    UiExecutor* m_ui = nullptr;
    AgentLimits m_limits;
    std::string m_path;
    int m_listen = -1;
    int m_wake = -1; // eventfd that ends every thread's waits (never read: it stays set)
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::vector<std::unique_ptr<Client>> m_clients; // the serving thread's own
};

// Whether a connected peer runs as this user.
bool PeerIsSameUser(int fd);

// Client side, for tests and tools written in C++: one exchange on a connected socket;
// false when the connection fails or closes.
bool AgentExchange(int fd, uint32_t target, uint32_t code, Area& area, int32_t& result, int timeoutMs = 10000);
// Connects to an agent's socket; -1 on failure.
int AgentConnect(const std::string& path);
// A whole report of kUiTarget (its chunks joined); nullopt when there is none or the
// connection failed (then *linkFailed is set, and the connection is of no further use).
std::optional<std::string> AgentReport(int fd, uint32_t code, const std::string& argument, int timeoutMs = 10000,
                                       bool* linkFailed = nullptr);

} // namespace agent

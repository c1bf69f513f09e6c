/*
 * Serves test requests over a Unix stream socket and holds the client side of the same exchange.
 * Start opens the socket and runs Serve on a thread; Serve accepts connections and gives each
 * admitted one its own thread, where ServeClient repeats Exchange until it fails or the agent
 * stops. Exchange reads a fixed-size frame, posts the work to the UI thread, waits for the result
 * and writes the reply. Stop sets m_stopping and fires the m_wake eventfd, which the server's
 * socket waits also poll.
 */
#include "shell/agent/TestAgent.h"

#include "infra/Trace.h"
#include "infra/UiExecutor.h"
#include "platform/RuntimeFolder.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>

namespace agent {

namespace {

constexpr int kFrameTimeoutMs = 10000;     // a started frame must arrive whole by then
constexpr auto kUiTimeout = std::chrono::seconds(30);

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not shift into an
    // int's sign bit. Bytes 01 02 00 00 give 0x0201 = 513 on any host byte order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Reads exactly size bytes; waits for the first byte up to firstTimeoutMs (-1: for ever)
// and for the rest up to the frame time-out; gives up when wake (>= 0) fires.
bool ReadAll(int fd, uint8_t* data, size_t size, int wake, int firstTimeoutMs)
{
    size_t done = 0;
    while (done < size) {
        // Without a wake descriptor (-1, the client side) only the first entry is polled.
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        const int n = poll(fds, wake >= 0 ? 2 : 1, done == 0 ? firstTimeoutMs : kFrameTimeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero from poll is the time-out. The wake is looked at before the read, so a stop wins
        // even when data is waiting.
        if (n <= 0 || (wake >= 0 && (fds[1].revents & POLLIN)))
            return false;
        const ssize_t got = read(fd, data + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 means the peer closed; a frame cut short that way is dropped like an error.
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

// Writes all of data; gives up when the peer takes nothing for timeoutMs or wake fires.
bool WriteAll(int fd, const uint8_t* data, size_t size, int wake, int timeoutMs)
{
    size_t done = 0;
    while (done < size) {
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wake, POLLIN, 0}};
        const int n = poll(fds, wake >= 0 ? 2 : 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || (wake >= 0 && (fds[1].revents & POLLIN)))
            return false;
        // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would end the
        // process. MSG_DONTWAIT sends only what fits now, so a full buffer leads back to poll,
        // where the wake and the time-out are seen.
        const ssize_t put = send(fd, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (put <= 0)
            return false;
        done += size_t(put);
    }
    return true;
}

bool FillAddress(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The >= keeps one byte for the terminating zero that memset left: with a 108-byte sun_path,
    // 107 characters fit and 108 are refused. An empty path would not name a file.
    if (path.empty() || path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

} // namespace

bool PeerIsSameUser(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    // SO_PEERCRED gives the peer's ids as the kernel recorded them at connect, not as the peer
    // claims them. A failed query counts as another user.
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred && cred.uid == geteuid();
}

std::string TestAgent::DefaultSocketPath(pid_t pid, std::string* error)
{
    const std::string folder = platform::RuntimeSubfolder("agent", error);
    return folder.empty() ? std::string() : folder + "/corvane-" + std::to_string(pid);
}

TestAgent::TestAgent() = default;

TestAgent::~TestAgent()
{
    Stop();
}

bool TestAgent::Start(AgentTargets& targets, UiExecutor& ui, std::string* error, std::string path)
{
    if (IsRunning()) {
        if (error)
            *error = "The test agent is already running.";
        return false;
    }
    if (path.empty() && (path = DefaultSocketPath(getpid(), error)).empty())
        return false;
    sockaddr_un addr{};
    if (!FillAddress(path, addr)) {
        if (error)
            *error = "The test agent's socket path is too long: " + path;
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error)
            *error = std::string("Cannot make the test agent's socket: ") + std::strerror(errno);
        return false;
    }
    // A socket left by a console that died with our process id is stale.
    unlink(path.c_str());
    // The mode is narrowed before listen, because until then the kernel refuses connections and
    // nobody can get in under the wider mode that bind may leave.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || chmod(path.c_str(), 0600) != 0 ||
        listen(fd, 4) != 0) {
        if (error)
            *error = "Cannot listen on " + path + ": " + std::strerror(errno);
        close(fd);
        unlink(path.c_str());
        return false;
    }
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) {
        if (error)
            *error = std::string("Cannot start the test agent: ") + std::strerror(errno);
        close(fd);
        unlink(path.c_str());
        return false;
    }
    m_listen = fd;
    m_path = path;
    // A new Core for each run: tasks left from an earlier run keep their own, already marked gone,
    // and cannot reach the new targets.
    m_core = std::make_shared<Core>();
    m_clients.clear();
    m_core->targets = &targets;
    m_ui = &ui;
    m_stopping = false;
    // Started last, since Serve uses the descriptors, m_core and m_ui without a lock.
    m_thread = std::thread([this] { Serve(); });
    return true;
}

// Held by unique_ptr so that its address stays the same while m_clients grows; the client's thread
// keeps a reference to it. done is set by that thread and read by the serving one.
struct TestAgent::Client {
    int fd = -1;
    std::atomic<bool> done{false};
    std::thread thread;
};

void TestAgent::Stop()
{
    // A second Stop, such as the destructor's after an explicit one, ends here.
    if (!m_thread.joinable())
        return;
    // The flag is set before the wake, so a thread that wakes already finds it.
    m_stopping = true;
    m_core->alive = false;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(m_wake, &one, sizeof one);
    // Serve joins the client threads before it returns, so after this join no thread still polls
    // the descriptors closed below.
    m_thread.join();
    close(m_listen);
    close(m_wake);
    m_listen = m_wake = -1;
    unlink(m_path.c_str());
}

void TestAgent::Reap(bool all)
{
    std::erase_if(m_clients, [all](const std::unique_ptr<Client>& c) {
        if (!all && !c->done)
            return false;
        // The join comes before the close: a descriptor number closed earlier could be reused
        // while the thread still worked on it. A client that is done has only its return left, so
        // this hardly waits; with all set, the wake ends the others' socket waits.
        c->thread.join();
        close(c->fd);
        return true;
    });
}

void TestAgent::Serve()
{
    while (!m_stopping) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake, POLLIN, 0}};
        // A client that left is joined at the next connection or within a second.
        const int n = poll(fds, 2, m_clients.empty() ? -1 : 1000);
        Reap(false);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (fds[1].revents & POLLIN))
            break;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        if (!PeerIsSameUser(fd)) {
            dbg_Message(DBG_MAIN, 1, "Test agent: refused a connection from another user\n");
            close(fd);
            continue;
        }
        // Clients that left were reaped above, so their places are free again. With kMaxClients =
        // 8, a ninth connection is closed.
        if (m_clients.size() >= kMaxClients) {
            dbg_Message(DBG_MAIN, 1, "Test agent: too many clients; a connection was closed\n");
            close(fd);
            continue;
        }
        auto client = std::make_unique<Client>();
        client->fd = fd;
        // The reference is to the heap object, so it stays valid when the unique_ptr moves into
        // the vector.
        Client& c = *client;
        c.thread = std::thread([this, &c] { ServeClient(c); });
        m_clients.push_back(std::move(client));
    }
    Reap(true);
}

void TestAgent::ServeClient(Client& client)
{
    // Each client has its own chunked lists: one client's list never ends in another's.
    auto handler = std::make_shared<RequestHandler>();
    while (!m_stopping && Exchange(client.fd, handler)) {
    }
    // The peer learns at once; the descriptor is closed when the thread is joined.
    shutdown(client.fd, SHUT_RDWR);
    // Set last, because from here on Reap may join this thread and free the client.
    client.done = true;
}

bool TestAgent::Exchange(int fd, const std::shared_ptr<RequestHandler>& handler)
{
    uint8_t request[kRequestSize];
    // The idle limit covers only the wait for a frame's first byte; a quiet connection between
    // exchanges ends here.
    if (!ReadAll(fd, request, sizeof request, m_wake, m_limits.idleMs))
        return false;
    struct Job {
        uint32_t target;
        uint32_t code;
        Area area;
        std::promise<int32_t> done;
    };
    // Shared with the posted task, because this method may give up while the task is still queued;
    // the task then writes into the job, not into a stack frame that is gone.
    auto job = std::make_shared<Job>();
    job->target = GetU32(request);
    job->code = GetU32(request + 4);
    std::memcpy(job->area.bytes.data(), request + 8, kAreaSize);
    std::future<int32_t> result = job->done.get_future();
    m_ui->Post([core = m_core, job, handler] {
        int32_t answer = 0;
        // Read when the task runs, not when it is posted, so a Stop in between leaves the targets
        // untouched. The answer stays 0, and the promise is still kept.
        AgentTargets* targets = core->alive ? core->targets : nullptr;
        if (!targets) {
        } else if (job->target == kAgentTarget) {
            job->area.SetD(0, int32_t(targets->ToolbarCount()));
            job->area.SetD(1, int32_t(getpid()));
            answer = 1;
        } else if (job->target == kUiTarget) {
            answer = handler->HandleReport(*targets, job->code, job->area);
        } else if (job->target == kTreeTarget) {
            // Target 0 is taken here, so the subtraction below cannot wrap. Tool bars count from
            // 1: with two of them, target 2 is index 1 and target 3 falls through to answer 0.
            answer = handler->HandleTree(targets->Tree(), job->code, job->area);
        } else if (job->target - 1 < targets->ToolbarCount()) {
            answer = handler->HandleToolbar(targets->Toolbar(job->target - 1), job->code, job->area);
        }
        job->done.set_value(answer);
    });
    // The UI thread may be busy; wait for it, but not past a stop or a long hang.
    const auto deadline = std::chrono::steady_clock::now() + kUiTimeout;
    // A future cannot be polled together with the eventfd, so the wait goes in 50 ms slices and
    // looks at m_stopping between them.
    while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (m_stopping || std::chrono::steady_clock::now() > deadline)
            return false;
    }
    uint8_t reply[kReplySize];
    // get() comes after the task's set_value, so the area is complete here and needs no lock.
    PutU32(reply, uint32_t(result.get()));
    std::memcpy(reply + 4, job->area.bytes.data(), kAreaSize);
    return WriteAll(fd, reply, sizeof reply, m_wake, m_limits.sendMs);
}

int AgentConnect(const std::string& path)
{
    sockaddr_un addr{};
    if (!FillAddress(path, addr))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // On success the caller owns the descriptor and closes it.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool AgentExchange(int fd, uint32_t target, uint32_t code, Area& area, int32_t& result, int timeoutMs)
{
    uint8_t request[kRequestSize];
    PutU32(request, target);
    PutU32(request + 4, code);
    std::memcpy(request + 8, area.bytes.data(), kAreaSize);
    uint8_t reply[kReplySize];
    // After a failure, area and result are unchanged, but the stream may stand in the middle of a
    // frame or a late reply may still come, which the next exchange would take for its own.
    if (!WriteAll(fd, request, sizeof request, -1, timeoutMs) || !ReadAll(fd, reply, sizeof reply, -1, timeoutMs))
        return false;
    result = int32_t(GetU32(reply));
    std::memcpy(area.bytes.data(), reply + 4, kAreaSize);
    return true;
}

std::optional<std::string> AgentReport(int fd, uint32_t code, const std::string& argument, int timeoutMs,
                                       bool* linkFailed)
{
    if (linkFailed)
        *linkFailed = false;
    std::string text;
    for (int32_t k = 0;; ++k) {
        Area area;
        // D0 carries the chunk number, and only chunk 0 carries the argument, from byte 4. At most
        // 4096 - 5 = 4091 bytes are copied, which leaves the last byte of the area free; a longer
        // argument is cut.
        area.SetD(0, k);
        if (k == 0)
            std::memcpy(area.bytes.data() + 4, argument.data(), std::min(argument.size(), kAreaSize - 5));
        int32_t result = 0;
        if (!AgentExchange(fd, kUiTarget, code, area, result, timeoutMs)) {
            if (linkFailed)
                *linkFailed = true;
            return std::nullopt;
        }
        // 0 ends the report with nothing, even after earlier chunks; 1 marks the last chunk;
        // another value asks for the next. The chunks must be fetched on one connection, since the
        // server keeps its lists per client.
        if (result == 0)
            return std::nullopt;
        text += area.Text();
        if (result == 1)
            return text;
    }
}

} // namespace agent

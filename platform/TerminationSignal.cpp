/*
 * Turns SIGTERM into a callback on an ordinary thread. Start makes two pipes, one for the signal
 * and one for stopping, then installs the handler and starts Run, which polls both read ends. Stop
 * undoes this in reverse: handler, thread, then descriptors. The signal's pipe and earlier action
 * are process-wide because a handler gets no object.
 */
#include "platform/TerminationSignal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

// The signal's pipe, shared with the handler; -1 while no watch runs.
std::atomic<int> g_signalWrite{-1};
// Plain int: written only while no watch thread runs, before its start or after its join.
int g_signalRead = -1;
struct sigaction g_previous {};

void OnSignal(int)
{
    // write may change errno under the code the signal interrupted, so it is put back.
    const int saved = errno;
    const int fd = g_signalWrite.load();
    const char byte = 'T';
    if (fd >= 0)
        (void)!::write(fd, &byte, 1); // a full pipe already holds a request
    errno = saved;
}

bool Fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what + ": " + std::strerror(errno);
    return false;
}

} // namespace

TerminationWatch::~TerminationWatch()
{
    Stop();
}

bool TerminationWatch::Start(std::function<void()> onRequest, std::string* error)
{
    if (g_signalWrite.load() >= 0) {
        if (error)
            *error = "SIGTERM is watched already";
        return false;
    }
    int signalPipe[2], stopPipe[2];
    // Non-blocking, so a full pipe makes the handler's write fail instead of hanging the
    // interrupted thread.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return Fail(error, "no pipe for SIGTERM");
    if (::pipe2(stopPipe, O_CLOEXEC) != 0) {
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        return Fail(error, "no pipe for SIGTERM");
    }
    g_signalRead = signalPipe[0];
    g_signalWrite = signalPipe[1];
    m_stopRead = stopPipe[0];
    m_stopWrite = stopPipe[1];
    m_onRequest = std::move(onRequest);
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // Whichever thread the signal lands on, its system calls go on.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &g_previous) != 0) {
        // The reason is taken before Stop, whose close calls could change errno.
        const bool failed = Fail(error, "SIGTERM cannot be taken");
        Stop();
        return failed;
    }
    m_thread = std::thread(&TerminationWatch::Run, this);
    return true;
}

void TerminationWatch::Stop()
{
    if (m_stopWrite < 0)
        return;
    // No thread means sigaction failed in Start: g_previous holds nothing to restore, and only the
    // pipes are closed. onRequest must not call Stop, since the thread would join itself.
    if (m_thread.joinable()) {
        ::sigaction(SIGTERM, &g_previous, nullptr);
        const char byte = 'S';
        (void)!::write(m_stopWrite, &byte, 1);
        m_thread.join();
    }
    const int signalWrite = g_signalWrite.exchange(-1);
    ::close(signalWrite);
    ::close(g_signalRead);
    g_signalRead = -1;
    ::close(m_stopRead);
    ::close(m_stopWrite);
    m_stopRead = m_stopWrite = -1;
}

void TerminationWatch::Run()
{
    for (;;) {
        pollfd p[2] = {{g_signalRead, POLLIN, 0}, {m_stopRead, POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            // poll is not resumed by SA_RESTART, so an interrupted wait is begun again here.
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at first, so a stop wins over a signal that is still pending.
        if (p[1].revents)
            return;
        char bytes[16];
        // Takes up to 16 waiting bytes at once: three signals that arrive before this read give
        // one call.
        const ssize_t n = ::read(g_signalRead, bytes, sizeof bytes);
        if (n > 0 && m_onRequest)
            m_onRequest();
    }
}

} // namespace platform

// SIGTERM (a logout, a system shutdown, `kill`) taken as a request to close rather than
// an end on the spot, so that the program's own closing runs: what the user chose to keep
// is saved and what the program made (its sockets) is taken away. The handler only writes
// a byte to a pipe; a thread of ours reads it and calls the function given, which hands
// the request to the UI thread. One watch per process; Stop (or the destructor) puts the
// signal's earlier action back.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace platform {

class TerminationWatch {
public:
    TerminationWatch() = default;
    ~TerminationWatch();
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

    // onRequest runs on the watch's thread, once per signal. False with a reason when
    // the signal cannot be taken (another watch holds it, no pipe).
    bool Start(std::function<void()> onRequest, std::string* error = nullptr);
    void Stop();
    bool IsWatching() const { return m_thread.joinable(); }

private:
    void Run();

    std::function<void()> m_onRequest;
    std::thread m_thread;
    int m_stopWrite = -1;
    int m_stopRead = -1;
};

} // namespace platform

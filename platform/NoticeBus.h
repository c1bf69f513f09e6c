// Notices between programs, in place of FindWindow + PostMessage: a program that owns a
// "window" registers it by class name and window name, which binds a Unix datagram
// socket in the runtime folder's "windows" subfolder; others find it by those names and
// post (message, wParam, lParam) to it. A notice is fire-and-forget, like PostMessage.
//
// An endpoint is a folder "<class>~<window>~<pid>-<n>" (both names encoded as file name
// text, so any text works up to a file name's length) holding the socket "s". An endpoint
// with no receiver behind it (its program died) is removed when a lookup or a broadcast
// comes across it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace platform {

struct Notice {
    uint32_t message = 0;
    uint32_t wParam = 0;
    int32_t lParam = 0;
};

// A window found by a lookup.
struct WindowRef {
    std::string className;
    std::string windowName;
    std::string endpoint; // its name within the windows folder
};

enum class PostResult { Posted, NotFound, Failed };

namespace NoticeBus {

// The folder of the endpoints (made on first use, mode 0700); empty when it cannot be made.
std::string Folder(std::string* error = nullptr);

// Finds a registered window. Names compare without case; "NONE" in either part matches
// any name.
bool FindWindow(const std::string& className, const std::string& windowName, WindowRef& out);

// Posts to a window found earlier; false when it is gone or its queue is full.
bool Post(const WindowRef& window, const Notice& notice);

// FindWindow, then Post.
PostResult PostTo(const std::string& className, const std::string& windowName, const Notice& notice);

// Posts to every registered window; returns how many took the notice.
int Broadcast(const Notice& notice);

} // namespace NoticeBus

// A registered window. Notices arrive on Fd() (poll it, then Receive()) or, after
// Start(), on a thread of its own that hands each to the handler (which typically passes
// it on to the UI thread).
class NoticeReceiver {
public:
    using Handler = std::function<void(const Notice&)>;

    NoticeReceiver() = default;
    ~NoticeReceiver();
    NoticeReceiver(const NoticeReceiver&) = delete;
    NoticeReceiver& operator=(const NoticeReceiver&) = delete;

    bool Register(const std::string& className, const std::string& windowName, std::string* error = nullptr);
    bool IsRegistered() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    // Takes one waiting notice without blocking; false when none waits.
    bool Receive(Notice& out);

    // Starts the receiving thread; false when not registered or already started.
    bool Start(Handler handler);

    // Stops the thread, closes the socket and removes the endpoint file. Not from the
    // handler (it would wait for itself).
    void Close();

private:
    void Run();

    int m_fd = -1;
    int m_wakeFd = -1;
    std::string m_folder;
    std::string m_name;
    Handler m_handler;
    std::thread m_thread;
};

} // namespace platform

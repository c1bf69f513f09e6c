/*
 * Carries small fixed-size notices between processes over Unix datagram sockets, with a folder in
 * the file system as the directory of receivers. Register creates an endpoint folder and binds its
 * socket; senders list those folders, decode the names and send straight to the socket, so no
 * central process takes part. A refused connection marks an endpoint as dead, and the sender that
 * meets it clears it away. On the receiving side datagrams are read in Receive, called by the
 * owner or by the thread that Start creates and Close stops.
 */
#include "platform/NoticeBus.h"
#include "platform/ByteIO.h"

#include "platform/RegistryNode.h"
#include "platform/Report.h"
#include "platform/RuntimeFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr size_t kNoticeSize = 16;
constexpr uint8_t kMagic[4] = {'T', 'N', 'T', 'C'};
constexpr char kSeparator = '~';
constexpr const char* kSocketName = "s";
constexpr size_t kMaxFileName = 255;

void PutU32(uint8_t* p, uint32_t v) { StoreIntLE(p, 4, v); }
uint32_t GetU32(const uint8_t* p) { return uint32_t(LoadIntLE(p, 4)); }

// Layout: magic at 0, message at 4, wParam at 8, lParam at 12. lParam goes through uint32_t and
// back, so -1 travels as 0xFFFFFFFF and returns as -1.
void EncodeNotice(const Notice& n, uint8_t (&out)[kNoticeSize])
{
    std::memcpy(out, kMagic, 4);
    PutU32(out + 4, n.message);
    PutU32(out + 8, n.wParam);
    PutU32(out + 12, static_cast<uint32_t>(n.lParam));
}

bool DecodeNotice(const uint8_t* data, size_t size, Notice& n)
{
    // The size test comes first so that memcmp never reads past a shorter datagram.
    if (size != kNoticeSize || std::memcmp(data, kMagic, 4) != 0)
        return false;
    n.message = GetU32(data + 4);
    n.wParam = GetU32(data + 8);
    n.lParam = static_cast<int32_t>(GetU32(data + 12));
    return true;
}

// The socket of an endpoint: "<folder>/<name>/s". The folder named after the window holds
// the names (up to a file name's length); the socket itself has a short name, so a long
// path is reached through /proc/self/fd/<endpoint folder fd>/s, since a socket address
// holds little more than 100 bytes.
class EndpointAddress {
public:
    EndpointAddress(const std::string& folder, const std::string& name)
    {
        std::string path = folder + "/" + name + "/" + kSocketName;
        // sun_path must also hold the closing NUL, so a path exactly as long as the array already
        // takes the detour. With descriptor 7 it becomes "/proc/self/fd/7/s", 17 bytes plus the
        // NUL.
        if (path.size() >= sizeof m_addr.sun_path) {
            m_dirFd = ::open((folder + "/" + name).c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (m_dirFd < 0)
                return;
            path = "/proc/self/fd/" + std::to_string(m_dirFd) + "/" + kSocketName;
        }
        m_addr.sun_family = AF_UNIX;
        std::memcpy(m_addr.sun_path, path.c_str(), path.size() + 1);
        m_len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    }
    // The descriptor stays open for the object's lifetime because the /proc path is resolved only
    // when bind, connect or sendto runs. A copy would close it twice, hence no copying.
    ~EndpointAddress()
    {
        if (m_dirFd >= 0)
            ::close(m_dirFd);
    }
    EndpointAddress(const EndpointAddress&) = delete;
    EndpointAddress& operator=(const EndpointAddress&) = delete;

    bool Valid() const { return m_len > 0; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_addr); }
    socklen_t Length() const { return m_len; }

private:
    sockaddr_un m_addr{};
    socklen_t m_len = 0;
    int m_dirFd = -1;
};

// Splits "<class>~<window>~<pid>-<n>" into the two names.
bool ParseEndpointName(const std::string& name, WindowRef& ref)
{
    // "A~B~12-0" has separators at 1 and 3, giving "A", "B" and the tail "12-0". Exactly two
    // separators are required, so "." and ".." drop out here too. On false, ref may be partly
    // filled.
    size_t first = name.find(kSeparator);
    size_t second = first == std::string::npos ? first : name.find(kSeparator, first + 1);
    if (second == std::string::npos || name.find(kSeparator, second + 1) != std::string::npos)
        return false;
    const std::string tail = name.substr(second + 1);
    if (tail.empty() || tail.find_first_not_of("0123456789-") != std::string::npos)
        return false;
    ref.endpoint = name;
    return DecodeFileName(std::string_view(name).substr(0, first), ref.className) &&
           DecodeFileName(std::string_view(name).substr(first + 1, second - first - 1), ref.windowName);
}

std::vector<WindowRef> ListEndpoints(const std::string& folder)
{
    std::vector<WindowRef> refs;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return refs;
    while (dirent* entry = ::readdir(dir)) {
        WindowRef ref;
        struct stat st{};
        if (ParseEndpointName(entry->d_name, ref) &&
            ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            refs.push_back(std::move(ref));
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes a lookup with several matches try them in a fixed
    // one. It goes by text, so with equal names pid 10 comes before pid 9.
    std::sort(refs.begin(), refs.end(), [](const auto& a, const auto& b) { return a.endpoint < b.endpoint; });
    return refs;
}

bool Matches(const std::string& wanted, const std::string& actual)
{
    return wanted == "NONE" || RegNameEqual(wanted, actual);
}

void RemoveEndpoint(const std::string& folder, const std::string& name)
{
    std::string dir = folder + "/" + name;
    ::unlink((dir + "/" + kSocketName).c_str());
    ::rmdir(dir.c_str());
}

void RemoveStale(const std::string& folder, const std::string& name)
{
    std::string dir = folder + "/" + name;
    ::unlink((dir + "/" + kSocketName).c_str());
    // Only the caller whose rmdir succeeds reports, so two programs clearing the same endpoint
    // give one message.
    if (::rmdir(dir.c_str()) == 0)
        Report("NoticeBus: removed the endpoint %s, nobody receives on it", name.c_str());
}

enum class SendOutcome { Sent, Stale, Failed };

// With notice == nullptr only checks that a receiver is bound (connect, nothing sent).
SendOutcome SendTo(const std::string& folder, const std::string& name, const Notice* notice)
{
    EndpointAddress addr(folder, name);
    if (!addr.Valid())
        return SendOutcome::Failed;
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return SendOutcome::Failed;
    int rc;
    if (notice) {
        uint8_t bytes[kNoticeSize];
        EncodeNotice(*notice, bytes);
        rc = static_cast<int>(::sendto(fd, bytes, sizeof bytes, MSG_DONTWAIT | MSG_NOSIGNAL, addr.Get(), addr.Length()));
    } else {
        rc = ::connect(fd, addr.Get(), addr.Length());
    }
    // close may overwrite errno, so it is saved first. ECONNREFUSED means the socket file exists
    // with nobody behind it; a full queue (EAGAIN) or a socket not bound yet (ENOENT) counts as
    // Failed, and the endpoint is left in place.
    int err = errno;
    ::close(fd);
    if (rc >= 0)
        return SendOutcome::Sent;
    return err == ECONNREFUSED ? SendOutcome::Stale : SendOutcome::Failed;
}

} // namespace

namespace NoticeBus {

std::string Folder(std::string* error)
{
    return RuntimeSubfolder("windows", error);
}

bool FindWindow(const std::string& className, const std::string& windowName, WindowRef& out)
{
    std::string folder = Folder();
    if (folder.empty())
        return false;
    for (auto& ref : ListEndpoints(folder)) {
        if (!Matches(className, ref.className) || !Matches(windowName, ref.windowName))
            continue;
        switch (SendTo(folder, ref.endpoint, nullptr)) {
        case SendOutcome::Sent:
            out = std::move(ref);
            return true;
        case SendOutcome::Stale:
            // A dead match is removed and the search goes on, so a crashed instance does not hide
            // a live one with the same names.
            RemoveStale(folder, ref.endpoint);
            break;
        case SendOutcome::Failed:
            break;
        }
    }
    return false;
}

bool Post(const WindowRef& window, const Notice& notice)
{
    std::string folder = Folder();
    if (folder.empty() || window.endpoint.empty())
        return false;
    SendOutcome outcome = SendTo(folder, window.endpoint, &notice);
    if (outcome == SendOutcome::Stale)
        RemoveStale(folder, window.endpoint);
    return outcome == SendOutcome::Sent;
}

PostResult PostTo(const std::string& className, const std::string& windowName, const Notice& notice)
{
    WindowRef ref;
    if (!FindWindow(className, windowName, ref))
        return PostResult::NotFound;
    return Post(ref, notice) ? PostResult::Posted : PostResult::Failed;
}

int Broadcast(const Notice& notice)
{
    std::string folder = Folder();
    if (folder.empty())
        return 0;
    int reached = 0;
    for (const auto& ref : ListEndpoints(folder)) {
        SendOutcome outcome = SendTo(folder, ref.endpoint, &notice);
        if (outcome == SendOutcome::Sent)
            ++reached;
        else if (outcome == SendOutcome::Stale)
            RemoveStale(folder, ref.endpoint);
    }
    return reached;
}

} // namespace NoticeBus

NoticeReceiver::~NoticeReceiver()
{
    Close();
}

bool NoticeReceiver::Register(const std::string& className, const std::string& windowName, std::string* error)
{
    // Shared by all receivers of the process, so two windows with equal names still get different
    // endpoints, such as "A~B~12-0" and "A~B~12-1".
    static std::atomic<uint32_t> s_sequence{0};
    if (IsRegistered()) {
        if (error)
            *error = "already registered";
        return false;
    }
    std::string folder = NoticeBus::Folder(error);
    if (folder.empty())
        return false;
    std::string name = EncodeFileName(className) + kSeparator + EncodeFileName(windowName) + kSeparator +
                       std::to_string(::getpid()) + "-" + std::to_string(s_sequence++);
    if (name.size() > kMaxFileName) {
        if (error)
            *error = "the window names are too long for an endpoint";
        return false;
    }
    std::string dir = folder + "/" + name;
    // An existing folder is reused, but bind refuses a path that exists, so the old socket file
    // has to go first.
    if (::mkdir(dir.c_str(), 0700) != 0) {
        // Left by an earlier process that had our pid; nobody else makes this name.
        if (errno != EEXIST) {
            if (error)
                *error = "mkdir " + dir + ": " + std::strerror(errno);
            return false;
        }
        ::unlink((dir + "/" + kSocketName).c_str());
    }
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    EndpointAddress addr(folder, name);
    if (fd < 0 || !addr.Valid() || ::bind(fd, addr.Get(), addr.Length()) != 0) {
        if (error)
            *error = "cannot bind an endpoint in " + dir + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        ::rmdir(dir.c_str());
        return false;
    }
    // The members are set only after bind has succeeded, so a failed attempt leaves the object
    // unregistered and free to try again.
    m_fd = fd;
    m_folder = std::move(folder);
    m_name = std::move(name);
    return true;
}

bool NoticeReceiver::Receive(Notice& out)
{
    if (m_fd < 0)
        return false;
    while (true) {
        // The buffer must be larger than a notice: recv cuts a datagram to the buffer, so with 16
        // bytes an oversized one would pass the size test. With 64, a 20-byte datagram returns 20
        // and is dropped.
        uint8_t buf[64];
        ssize_t n = ::recv(m_fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // Anything that is not exactly a notice is dropped.
        if (DecodeNotice(buf, static_cast<size_t>(n), out))
            return true;
    }
}

bool NoticeReceiver::Start(Handler handler)
{
    if (m_fd < 0 || m_thread.joinable() || !handler)
        return false;
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
        return false;
    // Stored before the thread begins, since Run reads it without a lock.
    m_handler = std::move(handler);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void NoticeReceiver::Run()
{
    while (true) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Tested before the socket, so notices still queued when the wake is seen are not
        // delivered.
        if (fds[1].revents)
            return;
        Notice notice;
        while (Receive(notice))
            m_handler(notice);
    }
}

void NoticeReceiver::Close()
{
    if (m_thread.joinable()) {
        // poll waits without a timeout, so this write is what wakes Run; an eventfd takes an
        // 8-byte integer. The descriptors are closed only after the join, when nothing polls them
        // any more.
        uint64_t one = 1;
        while (::write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    m_wakeFd = -1;
    if (m_fd >= 0) {
        // Removed while the socket is still bound, so other programs find either a working
        // endpoint or none, not a stale one to clear and report.
        RemoveEndpoint(m_folder, m_name);
        ::close(m_fd);
    }
    m_fd = -1;
    m_folder.clear();
    m_name.clear();
    m_handler = nullptr;
}

} // namespace platform

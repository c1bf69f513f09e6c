#include "swupdate/SUNetCopy.h"

#include "res/StringIds.h"
#include "res/StringTable.h"
#include "swupdate/ShareMounts.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Closes a descriptor on every way out.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int Close()
    {
        const int rc = m_fd >= 0 ? ::close(m_fd) : 0;
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

ssize_t ReadSome(int fd, char* buffer, size_t size)
{
    ssize_t n;
    do
        n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

bool SUNetCopy::IsSameFile(const std::string& source, const std::string& destination)
{
    struct stat a, b;
    // The source as it is: a link is no install file (the copy refuses it).
    if (::lstat(source.c_str(), &a) != 0 || !S_ISREG(a.st_mode) || ::stat(destination.c_str(), &b) != 0)
        return false;
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_mode == b.st_mode;
}

bool SUNetCopy::Copy()
{
    m_cancel = false;
    m_lastPercent = 0;
    if (!m_destination.empty()) {
        std::string local;
        if (!LocalFolderOf(m_destination, local))
            return FailCode(IDS_SU_SHARE_NOT_MOUNTED, ENOENT,
                            FormatInOrder(LoadResString(IDS_SU_SHARE_NOT_MOUNTED), {m_destination}));
        m_destination = local.back() == '/' ? local : local + '/';
    }
    if (!PrepareDestination(true, '/'))
        return false;
    if (IsSameFile(m_source, m_destination)) {
        Notify(kDone, false);
        return true;
    }

    // The install file itself: a link is not followed (it would publish what it names),
    // and a FIFO or device neither blocks the open nor is read.
    Fd in(::open(m_source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (in.get() < 0)
        return FailCode(IDS_SU_OPEN_SOURCE, unsigned(errno));
    struct stat st;
    errno = 0;
    if (::fstat(in.get(), &st) != 0)
        return FailCode(IDS_SU_SOURCE_SIZE, unsigned(errno));
    if (!S_ISREG(st.st_mode))
        return FailCode(IDS_SU_OPEN_SOURCE, unsigned(EINVAL));
    if (st.st_size == 0)
        return FailCode(IDS_SU_SOURCE_SIZE, 0);

    // Beside the destination, hidden, until it is whole.
    const size_t slash = m_destination.rfind('/');
    std::string temp = m_destination.substr(0, slash + 1) + "." + m_destination.substr(slash + 1) + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    Fd out(::mkstemp(name.data()));
    if (out.get() < 0)
        return FailCode(IDS_SU_CREATE_DESTINATION, unsigned(errno));
    temp.assign(name.data());
    // Readable by whoever serves the share, as a file the console created there would be,
    // but never by more than the source is: a private file stays private.
    ::fchmod(out.get(), st.st_mode & 0644);

    const bool ok = Transfer(in.get(), out.get(), uint64_t(st.st_size));
    if (ok && !m_cancel) {
        const bool closed = ::fsync(out.get()) == 0 && out.Close() == 0;
        if (closed && ::rename(temp.c_str(), m_destination.c_str()) == 0) {
            Notify(kDone, false);
            return true;
        }
        const int error = errno;
        ::unlink(temp.c_str());
        return FailCode(IDS_SU_WRITE_DESTINATION, unsigned(error));
    }
    out.Close();
    ::unlink(temp.c_str());
    return ok; // a cancel: nothing stays, and no done notice
}

bool SUNetCopy::Transfer(int in, int out, uint64_t size)
{
    char buffer[kChunk];
    uint64_t written = 0;
    for (;;) {
        const ssize_t n = ReadSome(in, buffer, sizeof buffer);
        if (n < 0)
            return FailCode(IDS_SU_READ_SOURCE, unsigned(errno));
        // A source that ends early (cut while it was read) is no whole copy either.
        if (n == 0)
            return written == size ? true : FailCode(IDS_SU_READ_SOURCE, unsigned(EIO));
        if (!WriteAll(out, buffer, size_t(n)))
            return FailCode(IDS_SU_WRITE_DESTINATION, errno ? unsigned(errno) : unsigned(ENOSPC));
        Progress(written, size);
        written += uint64_t(n);
        if (m_cancel)
            return true;
    }
}

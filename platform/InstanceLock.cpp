/*
 * Holds a named lock through an open descriptor on a file in the runtime folder. Acquire keeps the
 * descriptor only once flock succeeds, and Release or the destructor closes it, which drops the
 * lock. The lock file itself stays on disk.
 */
#include "platform/InstanceLock.h"

#include "platform/RuntimeFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

InstanceLock::~InstanceLock()
{
    Release();
}

InstanceLock::Result InstanceLock::Acquire(const std::string& name, std::string* error)
{
    // An instance holds one lock at a time: while it has one, another call succeeds at once,
    // whatever the name.
    if (m_fd >= 0)
        return Result::Acquired;
    std::string folder = RuntimeFolder(error);
    if (folder.empty())
        return Result::Failed;
    std::string path = folder + "/" + EncodeFileName(name) + ".lock";
    // Close-on-exec, so programs we start do not keep holding it.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error)
            *error = "open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return Result::HeldElsewhere;
        if (error)
            *error = "flock " + path + ": " + std::strerror(err);
        return Result::Failed;
    }
    m_fd = fd;
    return Result::Acquired;
}

void InstanceLock::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Back to -1, so a second Release does nothing and Acquire can run again.
    m_fd = -1;
}

} // namespace platform

/*
 * Sends one control code to a character device under /dev and reports the first step that went
 * wrong. The name is validated before the path is touched, and the descriptor is closed on every
 * way out.
 */
#include "platform/DeviceControl.h"

#include "platform/ModuleLoader.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

DeviceControlResult DeviceControl(const std::string& name, unsigned long code)
{
    DeviceControlResult result;
    result.path = "/dev/" + name;
    auto fail = [&](DeviceStep step, int error) {
        result.failedAt = step;
        result.error = error;
        return result;
    };
    if (!ModuleLoader::IsValidName(name))
        return fail(DeviceStep::Open, EINVAL);
    // Looked at before opening: opening a FIFO or a file could block or have effects.
    struct stat st{};
    if (::stat(result.path.c_str(), &st) != 0)
        return fail(DeviceStep::Open, errno);
    if (!S_ISCHR(st.st_mode))
        return fail(DeviceStep::Open, ENODEV);
    int fd = ::open(result.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(DeviceStep::Open, errno);
    // Checked again on the descriptor, since the path may have come to name something else between
    // stat and open.
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(fd);
        return fail(DeviceStep::Open, ENODEV);
    }
    // errno is saved before close can change it; if both calls fail, the control error is the one
    // reported.
    int controlError = ::ioctl(fd, code, nullptr) < 0 ? errno : 0;
    int closeError = ::close(fd) != 0 ? errno : 0;
    if (controlError)
        return fail(DeviceStep::Control, controlError);
    if (closeError)
        return fail(DeviceStep::Close, closeError);
    return result;
}

} // namespace platform

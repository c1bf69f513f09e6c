// A control request to a device driver, in place of CreateFile("\\.\<name>") +
// DeviceIoControl: open "/dev/<name>" (a character device, nothing else) and ioctl it
// with the code and no buffers. The result says which step failed and the errno value.
#pragma once

#include <string>

namespace platform {

enum class DeviceStep { None, Open, Control, Close };

struct DeviceControlResult {
    DeviceStep failedAt = DeviceStep::None; // None: all went well
    int error = 0;
    std::string path;
};

// The name must be a plain device name: no '/', '\' or "..".
DeviceControlResult DeviceControl(const std::string& name, unsigned long code);

} // namespace platform

// A named single-instance guard, in place of a named mutex: an flock on
// "<runtime folder>/<name>.lock". The kernel drops the lock when the holder ends, however
// it ends, so a crashed program never blocks the next start.
#pragma once

#include <string>

namespace platform {

class InstanceLock {
public:
    enum class Result { Acquired, HeldElsewhere, Failed };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting. HeldElsewhere also when another InstanceLock of this
    // process holds it.
    Result Acquire(const std::string& name, std::string* error = nullptr);
    bool IsHeld() const { return m_fd >= 0; }
    void Release();

private:
    int m_fd = -1;
};

} // namespace platform

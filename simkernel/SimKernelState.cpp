// Keeping the tables in a state file: one thread writes them a settle time after changes,
// so a burst of changes costs one write and a kernel killed between writes loses at most
// the last moments.
#include "simkernel/SimKernel.h"
#include "simkernel/SimState.h"

#include <cstdio>

bool SimKernel::OpenStateFile(const std::string& path, std::string& error, std::chrono::milliseconds settle)
{
    std::string ignored;
    CloseStateFile(ignored);
    std::vector<uint8_t> bytes;
    bool exists = false;
    if (!simstate::ReadFile(path, bytes, exists, error))
        return false;
    std::unique_lock lock(m_lock);
    if (exists && !simstate::Decode(bytes.data(), bytes.size(), m_db, error)) {
        error = path + ": " + error;
        return false;
    }
    m_statePath = path;
    m_stateSettle = settle;
    // A file just read holds these tables; a new one is written at the first settle.
    m_stateVersion = exists ? m_db.Version() : m_db.Version() - 1;
    m_stateStop = false;
    m_stateThread = std::thread([this] { KeepState(); });
    return true;
}

bool SimKernel::CloseStateFile(std::string& error)
{
    std::unique_lock lock(m_lock);
    if (m_statePath.empty())
        return true;
    m_stateStop = true;
    m_stateWake.notify_all();
    lock.unlock();
    if (m_stateThread.joinable())
        m_stateThread.join();
    lock.lock();
    const bool ok = m_db.Version() == m_stateVersion || WriteState(lock, error);
    m_statePath.clear();
    return ok;
}

void SimKernel::KeepState()
{
    std::unique_lock lock(m_lock);
    std::string lastError;
    while (!m_stateWake.wait_for(lock, m_stateSettle, [this] { return m_stateStop; })) {
        if (m_db.Version() == m_stateVersion)
            continue;
        std::string error;
        if (WriteState(lock, error))
            lastError.clear();
        else if (error != lastError) { // said once, not at every settle
            std::fprintf(stderr, "simkernel: state file: %s\n", error.c_str());
            lastError = error;
        }
    }
}

bool SimKernel::WriteState(std::unique_lock<std::mutex>& lock, std::string& error)
{
    const uint64_t version = m_db.Version();
    const std::vector<uint8_t> bytes = simstate::Encode(m_db, error);
    if (bytes.empty())
        return false;
    const std::string path = m_statePath;
    // The consoles are served while the file is written.
    lock.unlock();
    const bool written = simstate::WriteFile(path, bytes, error);
    lock.lock();
    if (written)
        m_stateVersion = version;
    return written;
}

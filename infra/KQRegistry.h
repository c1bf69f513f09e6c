// The socket library's registry object: one connection to a hive and at most one open
// key at a time, in the shape the library's callers expect (connect, open or create,
// read, write, flush), over platform::RegistryKey. Two reads fall back to a default so
// that a missing setting needs no special case at the caller.
#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <string>

class CKQRegistry {
public:
    CKQRegistry() = default;
    virtual ~CKQRegistry() = default;

    // Chooses the hive; always succeeds here (the hive file is made on first write).
    bool Connect(platform::Hive hive);
    // Opens an existing key below the hive root for reading (or writing).
    bool Open(const std::string& path, bool writable = false);
    // Opens the key with write access, creating it and its parents.
    bool Create(const std::string& path);
    void Close();
    bool IsOpen() const { return m_key.IsOpen(); }

    // Deletes a key (path from the hive root) with everything below it; a missing key is no failure.
    bool DeleteKey(const std::string& path);
    bool DeleteValue(const std::string& name);

    bool GetStringValue(const std::string& name, std::string& out) const;
    bool GetDWordValue(const std::string& name, uint32_t& out) const;
    bool SetStringValue(const std::string& name, const std::string& value);
    bool SetDWordValue(const std::string& name, uint32_t value);
    // Every write is already on disk when it returns; kept for the callers' order of steps.
    bool Flush() { return m_key.IsOpen(); }

    // Reads that fall back: TRUE when read, otherwise out holds the default and the result is FALSE.
    virtual bool GetStringValue(const char* name, std::string& out, const char* def) const;
    virtual bool GetDWordValue(const char* name, uint32_t* out, uint32_t def) const;

    const platform::RegistryKey& Key() const { return m_key; }

private:
    platform::Hive m_hive = platform::Hive::LocalMachine;
    bool m_connected = false;
    platform::RegistryKey m_key;
};

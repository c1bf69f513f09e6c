/*
 * Each read or write builds its key path from one shared base, opens that key for the single call
 * and turns a registry failure into the default or false. Readers open an existing key, while
 * writers go through Create, so a section need not exist before its first value is stored. The
 * base is the only state kept between calls: changing it redirects later calls and moves no stored
 * values.
 */
#include "ui/AppProfile.h"

#include "platform/Registry.h"

#include <mutex>

namespace {

std::mutex g_mutex;
std::string g_base = "Software\\TARN\\Quorvel-TARN OVX Administrator 3.00";

// Call this without holding g_mutex, because the getter locks it and a std::mutex cannot be locked
// twice by one thread.
std::string KeyPath(const std::string& section)
{
    std::string base = GetProfileRegistryBase();
    return section.empty() ? base : base + "\\" + section;
}

} // namespace

void SetProfileRegistryBase(const std::string& base)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_base = base;
}

std::string GetProfileRegistryBase()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The copy is made under the lock, so the caller's string stays whole when another thread
    // replaces the base.
    return g_base;
}

uint32_t GetProfileInt(const std::string& section, const std::string& entry, uint32_t defaultValue)
{
    platform::RegistryKey key;
    if (platform::RegistryKey::Open(platform::Hive::CurrentUser, KeyPath(section), platform::RegAccess::Read, key) !=
        platform::REG_OK)
        return defaultValue;
    uint32_t value = 0;
    return key.QueryDword(entry, value) == platform::REG_OK ? value : defaultValue;
}

bool ReadProfileString(const std::string& section, const std::string& entry, std::string& out)
{
    platform::RegistryKey key;
    if (platform::RegistryKey::Open(platform::Hive::CurrentUser, KeyPath(section), platform::RegAccess::Read, key) !=
        platform::REG_OK)
        return false;
    return key.QueryString(entry, out) == platform::REG_OK;
}

std::string GetProfileString(const std::string& section, const std::string& entry, const std::string& defaultValue)
{
    std::string value;
    // A text that was read successfully is returned even when it is empty; only a failed read
    // gives the default.
    return ReadProfileString(section, entry, value) ? value : defaultValue;
}

bool WriteProfileInt(const std::string& section, const std::string& entry, uint32_t value)
{
    platform::RegistryKey key;
    if (platform::RegistryKey::Create(platform::Hive::CurrentUser, KeyPath(section), platform::RegAccess::ReadWrite,
                                      key) != platform::REG_OK)
        return false;
    return key.SetDword(entry, value) == platform::REG_OK;
}

bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value)
{
    platform::RegistryKey key;
    if (platform::RegistryKey::Create(platform::Hive::CurrentUser, KeyPath(section), platform::RegAccess::ReadWrite,
                                      key) != platform::REG_OK)
        return false;
    return key.SetString(entry, value) == platform::REG_OK;
}

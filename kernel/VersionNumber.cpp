/*
 * Loads a build number and a version from a registry key; each value is read on its own, so one
 * that fails leaves only its own member unchanged.
 */
#include "kernel/VersionNumber.h"

#include "platform/Registry.h"

CVersionNumber::CVersionNumber(const char* registryKey)
{
    platform::RegistryKey key;
    if (!registryKey ||
        platform::RegistryKey::Open(platform::Hive::LocalMachine, registryKey, platform::RegAccess::Read, key) !=
            platform::REG_OK)
        return;
    std::string build;
    if (key.QueryString("BUILD_NUMBER", build) == platform::REG_OK)
        m_buildNumber = build;
    uint32_t version = 0;
    if (key.QueryDword("APPLICATION_VERSION", version) == platform::REG_OK)
        m_version = version;
}

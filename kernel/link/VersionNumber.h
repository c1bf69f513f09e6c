// The console's build number and application version, as the login request carries
// them, read from a machine registry key.
#pragma once

#include <cstdint>
#include <string>

class CVersionNumber {
public:
    // Reads "BUILD_NUMBER" (text) and "APPLICATION_VERSION" (32-bit) of the key under
    // HKEY_LOCAL_MACHINE; "00000.00000" and 0 for what is missing.
    explicit CVersionNumber(const char* registryKey);
    virtual ~CVersionNumber() = default;

    std::string GetBuildNumber() const { return m_buildNumber; }
    uint32_t GetApplicationVersion() const { return m_version; }

private:
    std::string m_buildNumber = "00000.00000";
    uint32_t m_version = 0;
};

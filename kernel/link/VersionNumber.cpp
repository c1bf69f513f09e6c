/*
 * Fills the build number and version from the registry; the members keep their defaults when the
 * key cannot be opened.
 */
#include "kernel/link/VersionNumber.h"

#include "infra/KQRegistry.h"

CVersionNumber::CVersionNumber(const char* registryKey)
{
    CKQRegistry registry;
    if (!registryKey || !registry.Connect(platform::Hive::LocalMachine) || !registry.Open(registryKey))
        return;
    registry.GetStringValue("BUILD_NUMBER", m_buildNumber, "00000.00000");
    registry.GetDWordValue("APPLICATION_VERSION", &m_version, 0);
}

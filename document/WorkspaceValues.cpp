/*
 * Keeps settings as texts in one flat map and converts integers on the way in and out. Saving
 * splits each key at its last backslash into a profile section and a value name; loading walks the
 * registry tree below the section and joins the parts again.
 */
#include "document/WorkspaceValues.h"

#include "platform/Registry.h"
#include "ui/AppProfile.h"

#include <cstdlib>
#include <functional>

bool CWorkspaceValueMap::ReadInt(const std::string& key, int32_t& value, int32_t defaultValue) const
{
    auto it = m_values.find(key);
    // Text that does not start with a number reads as 0, and the result is still true because the
    // key exists.
    value = it == m_values.end() ? defaultValue : int32_t(std::atoi(it->second.c_str()));
    return it != m_values.end();
}

bool CWorkspaceValueMap::ReadString(const std::string& key, std::string& value, const std::string& defaultValue) const
{
    auto it = m_values.find(key);
    value = it == m_values.end() ? defaultValue : it->second;
    return it != m_values.end();
}

void CWorkspaceValueMap::WriteInt(const std::string& key, int32_t value)
{
    m_values[key] = std::to_string(value);
}

void CWorkspaceValueMap::WriteString(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

bool CWorkspaceValueMap::SaveToProfile(const std::string& section) const
{
    bool all = true;
    for (const auto& [key, value] : m_values) {
        const size_t last = key.rfind('\\');
        // With section "S", the key "A\B\C" is written as value "C" in "S\A\B", and a plain "C"
        // goes to "S" itself.
        const std::string where = last == std::string::npos ? section : section + "\\" + key.substr(0, last);
        // The write stands before "&& all", so one failure does not stop the later values from
        // being written.
        all = WriteProfileString(where, last == std::string::npos ? key : key.substr(last + 1), value) && all;
    }
    return all;
}

void CWorkspaceValueMap::LoadFromProfile(const std::string& section)
{
    using namespace platform;
    const std::string base = GetProfileRegistryBase() + "\\" + section;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const RegistryKey&, const std::string&)> walk = [&](const RegistryKey& key,
                                                                         const std::string& prefix) {
        std::string name;
        for (uint32_t i = 0; key.EnumValue(i, name) == REG_OK; ++i) {
            std::string text;
            // Values that cannot be read as text are skipped.
            if (key.QueryString(name, text) == REG_OK)
                m_values[prefix + name] = text;
        }
        for (uint32_t i = 0; key.EnumSubKey(i, name) == REG_OK; ++i) {
            RegistryKey sub;
            if (key.OpenSubKey(name, RegAccess::Read, sub) == REG_OK)
                walk(sub, prefix + name + "\\");
        }
    };
    RegistryKey root;
    if (RegistryKey::Open(Hive::CurrentUser, base, RegAccess::Read, root) == REG_OK)
        walk(root, "");
}

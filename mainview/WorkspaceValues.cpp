/*
 * Maps the backslash keys of the workspace store onto sections and entries of the user's profile.
 * Integers pass through the string methods as text, and both string methods find their place with
 * Split.
 */
#include "mainview/WorkspaceValues.h"

#include "ui/AppProfile.h"

#include <cstdlib>

CProfileWorkspaceValues::CProfileWorkspaceValues(std::string section) : m_section(std::move(section)) {}

void CProfileWorkspaceValues::Split(const std::string& key, std::string& section, std::string& entry) const
{
    const size_t last = key.rfind('\\');
    // With the default section, "Main View Options\Animate" gives the section "Workspace\Customize
    // Properties\Main View Options" and the entry "Animate". A key without a backslash is an entry
    // of m_section itself.
    section = last == std::string::npos ? m_section : m_section + "\\" + key.substr(0, last);
    entry = last == std::string::npos ? key : key.substr(last + 1);
}

bool CProfileWorkspaceValues::ReadInt(const std::string& key, int32_t& value, int32_t defaultValue) const
{
    std::string text;
    if (!ReadString(key, text, std::string())) {
        value = defaultValue;
        return false;
    }
    // Text that is no number gives 0 and true; the default serves only when the key cannot be
    // read.
    value = int32_t(std::atoi(text.c_str()));
    return true;
}

bool CProfileWorkspaceValues::ReadString(const std::string& key, std::string& value,
                                         const std::string& defaultValue) const
{
    std::string section, entry;
    Split(key, section, entry);
    if (ReadProfileString(section, entry, value))
        return true;
    value = defaultValue;
    return false;
}

void CProfileWorkspaceValues::WriteInt(const std::string& key, int32_t value)
{
    WriteString(key, std::to_string(value));
}

void CProfileWorkspaceValues::WriteString(const std::string& key, const std::string& value)
{
    std::string section, entry;
    Split(key, section, entry);
    WriteProfileString(section, entry, value);
}

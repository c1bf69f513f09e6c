// The application's per-user profile: values under HKEY_CURRENT_USER, in the key
// "<registry base>\<section>" (an empty section is the base itself). The shell sets
// the base once at start-up; until then it is the console's own profile key.
#pragma once

#include <cstdint>
#include <string>

void SetProfileRegistryBase(const std::string& base);
std::string GetProfileRegistryBase();

// The default when the value is absent or of another type.
uint32_t GetProfileInt(const std::string& section, const std::string& entry, uint32_t defaultValue);
std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue = std::string());
// FALSE when the value is absent or not a text.
bool ReadProfileString(const std::string& section, const std::string& entry, std::string& out);
// FALSE when the value could not be written.
bool WriteProfileInt(const std::string& section, const std::string& entry, uint32_t value);
bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);

// The in-memory form of one registry hive and its text form (.reg syntax).
//
// The text is what regedit writes ("Windows Registry Editor Version 5.00", one
// [ROOT\path] section per key, "Name"=... lines), with one addition so that every byte
// string round-trips: inside quoted text a control byte is written as \xHH. Bytes from
// 0x80 up are kept as they are (the texts are Windows-1252).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Limits of the Windows registry, kept so that a hostile file cannot nest keys deep
// enough to exhaust the stack.
constexpr size_t kRegMaxKeyNameLength = 255;
constexpr size_t kRegMaxValueNameLength = 16383;
constexpr size_t kRegMaxDepth = 512;

// Key and value names compare without case, with the Windows-1252 letters folded too.
bool RegNameEqual(std::string_view a, std::string_view b);

// A key name may hold any byte but the separator and control bytes (they would break
// the section line).
bool RegIsValidKeyName(std::string_view name);

struct RegValue {
    std::string name;
    uint32_t type = 0;
    std::string data; // raw bytes; a DWORD is 4 bytes little-endian
};

struct RegistryNode {
    std::string name;
    std::vector<std::unique_ptr<RegistryNode>> subkeys; // in order of first creation
    std::vector<RegValue> values;                       // in order of first creation

    RegistryNode* FindSubKey(std::string_view key) const;
    RegistryNode& AddSubKey(std::string key);
    bool RemoveSubKey(std::string_view key);

    const RegValue* FindValue(std::string_view value) const;
    // Returns false when the value was there already with this type and data.
    bool SetValue(std::string_view value, uint32_t type, std::string data);
    bool RemoveValue(std::string_view value);
};

// Parses a hive file; the root section is named rootName ("HKEY_LOCAL_MACHINE").
// On the first fault returns false with a description that names the line. A text whose
// last line has no line end is taken as cut off (every line this writer makes ends).
bool ParseHive(std::string_view text, std::string_view rootName, RegistryNode& root, std::string& error);

std::string WriteHive(const RegistryNode& root, std::string_view rootName);

} // namespace platform

// The registry this program keeps in place of the Windows one: two hives,
// machine.reg (HKEY_LOCAL_MACHINE) and user.reg (HKEY_CURRENT_USER), as text files in
// .reg syntax under $TARN_REGISTRY (default $XDG_CONFIG_HOME/tarn/registry).
//
// Key names compare case-insensitively and keep the case first written; subkeys and
// values enumerate in the order they were first created. Every read sees a whole file
// (reloaded when it changed on disk); every change is flock + reload + apply + write a
// temp file + fsync + rename, so two programs writing at once lose nothing.
// Results use the Win32 error numbers so callers' rules keep their meaning.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class Hive { LocalMachine, CurrentUser };

enum class RegAccess { Read, ReadWrite };

enum class RegType : uint32_t { None = 0, String = 1, Binary = 3, Dword = 4 };

// Win32 error numbers, as the registry calls return them.
enum RegResult : int32_t {
    REG_OK = 0,
    REG_FILE_NOT_FOUND = 2,  // no such key or value
    REG_ACCESS_DENIED = 5,   // write through a key opened for reading, or the hive file cannot be written
    REG_INVALID_HANDLE = 6,  // the key is not open
    REG_INVALID_PARAMETER = 87,  // a name that cannot be stored (control bytes, too long, too deep)
    REG_MORE_DATA = 234,
    REG_NO_MORE_ITEMS = 259, // enumeration past the end
    REG_KEY_DELETED = 1018,  // the open key was deleted (by this or another program)
    REG_WRONG_TYPE = 1630,   // the value exists with another type
};

class RegistryHive;
struct RegistryNode;

// An open key, like an HKEY. Cheap to copy; closing one copy leaves others open.
class RegistryKey {
public:
    RegistryKey() = default;

    // Opens an existing key ("SOFTWARE\TARN\Administrator\1.0"; an empty path is the hive root).
    static RegResult Open(Hive hive, const std::string& path, RegAccess access, RegistryKey& out);
    // Opens the key, creating it and any missing parents.
    static RegResult Create(Hive hive, const std::string& path, RegAccess access, RegistryKey& out);

    // Subkeys relative to this key.
    RegResult OpenSubKey(const std::string& sub, RegAccess access, RegistryKey& out) const;
    RegResult CreateSubKey(const std::string& sub, RegAccess access, RegistryKey& out) const;
    // Deletes the subkey with everything below it. An empty name empties this key
    // (its subkeys and values go, the key stays), as RegDeleteTree does.
    RegResult DeleteSubKeyTree(const std::string& sub) const;

    RegResult QueryDword(const std::string& name, uint32_t& out) const;
    RegResult QueryString(const std::string& name, std::string& out) const;
    // The bytes of a binary value, or of a value of a type that has no call of its own.
    RegResult QueryBinary(const std::string& name, std::vector<uint8_t>& out) const;
    // The stored type; a value read from a file may have a type outside RegType's names.
    RegResult QueryType(const std::string& name, RegType& out) const;

    RegResult SetDword(const std::string& name, uint32_t value) const;
    RegResult SetString(const std::string& name, const std::string& value) const;
    RegResult SetBinary(const std::string& name, const std::vector<uint8_t>& value) const;
    RegResult DeleteValue(const std::string& name) const;

    // Name of the index-th subkey / value, REG_NO_MORE_ITEMS past the end.
    RegResult EnumSubKey(uint32_t index, std::string& name) const;
    RegResult EnumValue(uint32_t index, std::string& name, RegType* type = nullptr) const;

    bool IsOpen() const { return m_hive != nullptr; }
    void Close();
    // The key's full path with the case first written.
    const std::string& Path() const { return m_path; }

private:
    static RegResult OpenPath(std::shared_ptr<RegistryHive> hive, const std::string& base, const std::string& sub,
                              RegAccess access, bool create, RegistryKey& out);
    RegResult ReadKey(const std::function<RegResult(const RegistryNode&)>& fn) const;
    RegResult WriteKey(const std::function<RegResult(RegistryNode&, bool&)>& fn) const;
    RegResult SetValue(const std::string& name, RegType type, std::string data) const;

    std::shared_ptr<RegistryHive> m_hive;
    std::string m_path;
    RegAccess m_access = RegAccess::Read;
};

// Folder of the hive files for this process (reads $TARN_REGISTRY each call, so tests can move it).
std::string RegistryFolder();

} // namespace platform

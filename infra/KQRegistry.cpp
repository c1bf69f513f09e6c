/*
 * Wraps one hive choice and one open key, turning the platform's result codes into true or false.
 * Connect has to come first, since Open, Create and DeleteKey fail without it. Values are then
 * read and written through the key that the last successful Open or Create left in m_key.
 */
#include "infra/KQRegistry.h"

using platform::RegAccess;
using platform::RegistryKey;
using platform::REG_OK;
using platform::REG_FILE_NOT_FOUND;

bool CKQRegistry::Connect(platform::Hive hive)
{
    m_hive = hive;
    m_connected = true;
    return true;
}

bool CKQRegistry::Open(const std::string& path, bool writable)
{
    // The old key is closed before anything can fail, so after a failed Open no key is open rather
    // than the previous one.
    m_key.Close();
    if (!m_connected)
        return false;
    return RegistryKey::Open(m_hive, path, writable ? RegAccess::ReadWrite : RegAccess::Read, m_key) == REG_OK;
}

bool CKQRegistry::Create(const std::string& path)
{
    m_key.Close();
    if (!m_connected)
        return false;
    return RegistryKey::Create(m_hive, path, RegAccess::ReadWrite, m_key) == REG_OK;
}

void CKQRegistry::Close() { m_key.Close(); }

// Works through a key of its own, so the one held in m_key stays open.
bool CKQRegistry::DeleteKey(const std::string& path)
{
    if (!m_connected)
        return false;
    // Split into parent and leaf: the platform deletes a subkey of an open key.
    std::string parent, leaf = path;
    // "A\B\C" gives parent "A\B" and leaf "C"; a path without a backslash keeps the empty parent,
    // the hive root.
    if (size_t cut = path.find_last_of('\\'); cut != std::string::npos) {
        parent = path.substr(0, cut);
        leaf = path.substr(cut + 1);
    }
    RegistryKey key;
    platform::RegResult r = RegistryKey::Open(m_hive, parent, RegAccess::ReadWrite, key);
    // Without the parent the key cannot exist either, which counts as deleted.
    if (r == REG_FILE_NOT_FOUND)
        return true;
    if (r != REG_OK)
        return false;
    r = key.DeleteSubKeyTree(leaf);
    return r == REG_OK || r == REG_FILE_NOT_FOUND;
}

bool CKQRegistry::DeleteValue(const std::string& name) { return m_key.DeleteValue(name) == REG_OK; }

bool CKQRegistry::GetStringValue(const std::string& name, std::string& out) const
{
    return m_key.QueryString(name, out) == REG_OK;
}

bool CKQRegistry::GetDWordValue(const std::string& name, uint32_t& out) const
{
    return m_key.QueryDword(name, out) == REG_OK;
}

bool CKQRegistry::SetStringValue(const std::string& name, const std::string& value)
{
    return m_key.SetString(name, value) == REG_OK;
}

bool CKQRegistry::SetDWordValue(const std::string& name, uint32_t value)
{
    return m_key.SetDword(name, value) == REG_OK;
}

bool CKQRegistry::GetStringValue(const char* name, std::string& out, const char* def) const
{
    // Read into a local, so out gets either the stored value or the default. A null name counts as
    // missing and a null default as empty text.
    std::string value;
    if (name && GetStringValue(std::string(name), value)) {
        out = std::move(value);
        return true;
    }
    out = def ? def : "";
    return false;
}

bool CKQRegistry::GetDWordValue(const char* name, uint32_t* out, uint32_t def) const
{
    uint32_t value = 0;
    bool ok = name && GetDWordValue(std::string(name), value);
    // A caller may pass null for out to learn only whether the value exists.
    if (out)
        *out = ok ? value : def;
    return ok;
}

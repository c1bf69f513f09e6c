/*
 * Implements a registry key as a hive plus a path, not as a pointer into the tree. Opening walks
 * the tree and stores the path in its recorded spelling; each later operation walks that path
 * again from the root inside a hive Read or Write callback, so a key deleted meanwhile shows up as
 * REG_KEY_DELETED. The query, set, delete and enumerate methods supply the callbacks, while
 * ReadKey and WriteKey check that the key is open and, for writing, its access. Callers' outputs
 * are filled only on success.
 */
#include "platform/Registry.h"

#include "platform/RegistryHive.h"
#include "platform/RegistryNode.h"

#include <type_traits>

namespace platform {

namespace {

// Splits "A\B\C" into its names; empty names (doubled or outer backslashes) are skipped.
bool SplitPath(std::string_view path, std::vector<std::string_view>& parts)
{
    // parts is appended to, not cleared, so OpenPath can join two paths and the depth limit counts
    // both. The views point into path, whose text must outlive them. "\A\\B\" yields A and B.
    while (!path.empty()) {
        size_t cut = std::min(path.find('\\'), path.size());
        std::string_view part = path.substr(0, cut);
        path.remove_prefix(cut < path.size() ? cut + 1 : cut);
        if (part.empty())
            continue;
        if (!RegIsValidKeyName(part) || parts.size() >= kRegMaxDepth)
            return false;
        parts.push_back(part);
    }
    return true;
}

// Follows parts from root; the first baseCount name the key the walk starts from (gone:
// REG_KEY_DELETED). Missing keys after those are made when create is set.
template <typename Node>
RegResult WalkParts(Node& root, const std::vector<std::string_view>& parts, size_t baseCount, bool create,
                    bool& changed, Node*& found, std::string* realPath)
{
    Node* node = &root;
    for (size_t i = 0; i < parts.size(); ++i) {
        Node* next = node->FindSubKey(parts[i]);
        if (!next) {
            // With an open key "A\B" and sub "C", baseCount is 2: a missing B is an error even
            // with create set, so creating something under a deleted key does not bring it back,
            // while a missing C is made.
            if (i < baseCount)
                return REG_KEY_DELETED;
            // AddSubKey changes the node, so for a const tree this branch has to be dropped at
            // compile time.
            if constexpr (std::is_const_v<Node>) {
                return REG_FILE_NOT_FOUND;
            } else {
                if (!create)
                    return REG_FILE_NOT_FOUND;
                next = &node->AddSubKey(std::string(parts[i]));
                changed = true;
            }
        }
        if (realPath) {
            if (!realPath->empty())
                *realPath += '\\';
            *realPath += next->name;
        }
        node = next;
    }
    found = node;
    return REG_OK;
}

// The open key at path (as stored in a RegistryKey), or nullptr when it is gone.
template <typename Node>
Node* Walk(Node& root, const std::string& path)
{
    std::vector<std::string_view> parts;
    SplitPath(path, parts);
    bool changed = false;
    Node* found = nullptr;
    // All parts count as base and create is off, so a missing name leaves found at nullptr and the
    // tree unaltered. An empty path gives the root.
    WalkParts(root, parts, parts.size(), false, changed, found, nullptr);
    return found;
}

bool IsValidValueName(const std::string& name)
{
    return name.size() <= kRegMaxValueNameLength;
}

} // namespace

RegResult RegistryKey::OpenPath(std::shared_ptr<RegistryHive> hive, const std::string& base, const std::string& sub,
                                RegAccess access, bool create, RegistryKey& out)
{
    std::vector<std::string_view> parts;
    if (!SplitPath(base, parts))
        return REG_KEY_DELETED;
    const size_t baseCount = parts.size();
    if (!SplitPath(sub, parts))
        return REG_INVALID_PARAMETER;

    std::string real;
    // Look first without the file lock: most opens find the key.
    RegResult result = hive->Read([&](const RegistryNode& root) {
        real.clear();
        bool changed = false;
        const RegistryNode* found = nullptr;
        return WalkParts(root, parts, baseCount, false, changed, found, &real);
    });
    // Another program may have made the key or deleted its base since the read, so Write repeats
    // the whole walk. real restarts empty: looking for "A\B" with only A present left "A" in it,
    // which would otherwise grow to "A\A\B".
    if (result == REG_FILE_NOT_FOUND && create) {
        result = hive->Write([&](RegistryNode& root, bool& changed) {
            real.clear();
            RegistryNode* found = nullptr;
            return WalkParts(root, parts, baseCount, true, changed, found, &real);
        });
    }
    if (result == REG_OK) {
        // out is assigned last because it may be the very key whose path came in as base, and
        // parts points into that text during the walks.
        out.m_hive = std::move(hive);
        out.m_path = std::move(real);
        out.m_access = access;
    }
    return result;
}

RegResult RegistryKey::Open(Hive hive, const std::string& path, RegAccess access, RegistryKey& out)
{
    return OpenPath(RegistryHive::Get(hive), std::string(), path, access, false, out);
}

RegResult RegistryKey::Create(Hive hive, const std::string& path, RegAccess access, RegistryKey& out)
{
    return OpenPath(RegistryHive::Get(hive), std::string(), path, access, true, out);
}

RegResult RegistryKey::OpenSubKey(const std::string& sub, RegAccess access, RegistryKey& out) const
{
    if (!m_hive)
        return REG_INVALID_HANDLE;
    return OpenPath(m_hive, m_path, sub, access, false, out);
}

RegResult RegistryKey::CreateSubKey(const std::string& sub, RegAccess access, RegistryKey& out) const
{
    if (!m_hive)
        return REG_INVALID_HANDLE;
    // Write access is required of this key even when sub already exists.
    if (m_access != RegAccess::ReadWrite)
        return REG_ACCESS_DENIED;
    return OpenPath(m_hive, m_path, sub, access, true, out);
}

RegResult RegistryKey::ReadKey(const std::function<RegResult(const RegistryNode&)>& fn) const
{
    if (!m_hive)
        return REG_INVALID_HANDLE;
    return m_hive->Read([&](const RegistryNode& root) {
        const RegistryNode* key = Walk(root, m_path);
        return key ? fn(*key) : REG_KEY_DELETED;
    });
}

RegResult RegistryKey::WriteKey(const std::function<RegResult(RegistryNode&, bool&)>& fn) const
{
    if (!m_hive)
        return REG_INVALID_HANDLE;
    if (m_access != RegAccess::ReadWrite)
        return REG_ACCESS_DENIED;
    return m_hive->Write([&](RegistryNode& root, bool& changed) {
        RegistryNode* key = Walk(root, m_path);
        return key ? fn(*key, changed) : REG_KEY_DELETED;
    });
}

RegResult RegistryKey::DeleteSubKeyTree(const std::string& sub) const
{
    std::vector<std::string_view> parts;
    if (!SplitPath(sub, parts))
        return REG_INVALID_PARAMETER;
    return WriteKey([&](RegistryNode& key, bool& changed) {
        // A sub made only of backslashes also splits into no names and empties this key. changed
        // is worked out before the clearing and is false for a key that was already empty.
        if (parts.empty()) {
            changed = !key.subkeys.empty() || !key.values.empty();
            key.subkeys.clear();
            key.values.clear();
            return REG_OK;
        }
        // For "A\B\C" the loop steps through A and B, then C is removed from B. A missing parent
        // returns before anything is touched.
        RegistryNode* parent = &key;
        for (size_t i = 0; i + 1 < parts.size(); ++i)
            if (!(parent = parent->FindSubKey(parts[i])))
                return REG_FILE_NOT_FOUND;
        if (!parent->RemoveSubKey(parts.back()))
            return REG_FILE_NOT_FOUND;
        changed = true;
        return REG_OK;
    });
}

RegResult RegistryKey::QueryDword(const std::string& name, uint32_t& out) const
{
    return ReadKey([&](const RegistryNode& key) {
        const RegValue* v = key.FindValue(name);
        if (!v)
            return REG_FILE_NOT_FOUND;
        if (v->type != static_cast<uint32_t>(RegType::Dword) || v->data.size() != 4)
            return REG_WRONG_TYPE;
        // The lowest byte is stored first, so reading from index 3 down rebuilds the number: 01 02
        // 00 00 goes 0, 0, 2, 0x201 = 513. The unsigned cast keeps a byte such as 0xFF from
        // spreading its sign into the upper bits.
        uint32_t d = 0;
        for (int i = 3; i >= 0; --i)
            d = (d << 8) | static_cast<unsigned char>(v->data[i]);
        out = d;
        return REG_OK;
    });
}

RegResult RegistryKey::QueryString(const std::string& name, std::string& out) const
{
    return ReadKey([&](const RegistryNode& key) {
        const RegValue* v = key.FindValue(name);
        if (!v)
            return REG_FILE_NOT_FOUND;
        if (v->type != static_cast<uint32_t>(RegType::String))
            return REG_WRONG_TYPE;
        out = v->data;
        return REG_OK;
    });
}

RegResult RegistryKey::QueryBinary(const std::string& name, std::vector<uint8_t>& out) const
{
    return ReadKey([&](const RegistryNode& key) {
        const RegValue* v = key.FindValue(name);
        if (!v)
            return REG_FILE_NOT_FOUND;
        // Only the two types with a query of their own are refused; None and numbers outside
        // RegType's names give their raw bytes.
        if (v->type == static_cast<uint32_t>(RegType::String) || v->type == static_cast<uint32_t>(RegType::Dword))
            return REG_WRONG_TYPE;
        out.assign(v->data.begin(), v->data.end());
        return REG_OK;
    });
}

RegResult RegistryKey::QueryType(const std::string& name, RegType& out) const
{
    return ReadKey([&](const RegistryNode& key) {
        const RegValue* v = key.FindValue(name);
        if (!v)
            return REG_FILE_NOT_FOUND;
        // RegType has a fixed underlying type, so a number outside its names converts and keeps
        // its value.
        out = static_cast<RegType>(v->type);
        return REG_OK;
    });
}

RegResult RegistryKey::SetValue(const std::string& name, RegType type, std::string data) const
{
    if (!IsValidValueName(name))
        return REG_INVALID_PARAMETER;
    return WriteKey([&](RegistryNode& key, bool& changed) {
        changed = key.SetValue(name, static_cast<uint32_t>(type), data);
        return REG_OK;
    });
}

RegResult RegistryKey::SetDword(const std::string& name, uint32_t value) const
{
    // Mirrors QueryDword: 513 is stored as 01 02 00 00 whatever the machine's byte order.
    std::string data;
    for (int i = 0; i < 4; ++i)
        data += static_cast<char>((value >> (8 * i)) & 0xFF);
    return SetValue(name, RegType::Dword, std::move(data));
}

RegResult RegistryKey::SetString(const std::string& name, const std::string& value) const
{
    return SetValue(name, RegType::String, value);
}

RegResult RegistryKey::SetBinary(const std::string& name, const std::vector<uint8_t>& value) const
{
    // Built from the range, not from a C string, so zero bytes are kept.
    return SetValue(name, RegType::Binary, std::string(value.begin(), value.end()));
}

RegResult RegistryKey::DeleteValue(const std::string& name) const
{
    return WriteKey([&](RegistryNode& key, bool& changed) {
        changed = key.RemoveValue(name);
        return changed ? REG_OK : REG_FILE_NOT_FOUND;
    });
}

RegResult RegistryKey::EnumSubKey(uint32_t index, std::string& name) const
{
    return ReadKey([&](const RegistryNode& key) {
        // Each call is a read of its own, so the list may change in between: once subkey 0 is
        // deleted, the former subkey 1 answers to index 0.
        if (index >= key.subkeys.size())
            return REG_NO_MORE_ITEMS;
        name = key.subkeys[index]->name;
        return REG_OK;
    });
}

RegResult RegistryKey::EnumValue(uint32_t index, std::string& name, RegType* type) const
{
    return ReadKey([&](const RegistryNode& key) {
        if (index >= key.values.size())
            return REG_NO_MORE_ITEMS;
        name = key.values[index].name;
        if (type)
            *type = static_cast<RegType>(key.values[index].type);
        return REG_OK;
    });
}

void RegistryKey::Close()
{
    // Leaves the object as if default constructed, so later reads return REG_INVALID_HANDLE.
    // Copies hold their own reference to the hive and stay open.
    m_hive.reset();
    m_path.clear();
    m_access = RegAccess::Read;
}

} // namespace platform

/*
 * Loads and saves whole workspace trees, either as text files in hive syntax or as keys in the
 * current user's registry hive. Both loads build a separate tree and move it into the caller's
 * root only after the last check, so a failed load leaves root as it was. The registry functions
 * work inside RegistryHive's Read and Write callbacks and find their place with FindPath or
 * MakePath. Names are checked before they join a path, since a backslash in one would be taken as
 * a further level.
 */
#include "shell/workspace/WorkspaceStore.h"

#include "document/ConsoleSettings.h"
#include "platform/ArchiveFile.h"
#include "platform/Registry.h"
#include "platform/RegistryHive.h"
#include "res/StringTable.h"

#include <algorithm>

namespace workspace {

namespace {

// 16 << 20 is 16,777,216 bytes, the limit handed to ReadDocumentFile.
constexpr size_t kMaxFileBytes = size_t(16) << 20;
constexpr const char* kComment = "; Corvane workspace\n";

std::string SavedKeyPath()
{
    return ConsoleSettings::RegistryBase() + "\\Workspaces\\Saved";
}

// Walks a key path from the hive root; null when a part is missing.
const WorkspaceNode* FindPath(const WorkspaceNode& root, const std::string& path)
{
    const WorkspaceNode* node = &root;
    size_t start = 0;
    // For "A\B" (size 3) the first pass takes 0 to 1, "A", and start becomes 2. The second finds
    // no backslash, so min gives 3, "B" is taken, and start 4 ends the loop.
    while (node && start <= path.size()) {
        const size_t end = std::min(path.find('\\', start), path.size());
        node = node->FindSubKey(std::string_view(path).substr(start, end - start));
        start = end + 1;
    }
    return node;
}

WorkspaceNode* MakePath(WorkspaceNode& root, const std::string& path)
{
    WorkspaceNode* node = &root;
    size_t start = 0;
    while (node && start <= path.size()) {
        const size_t end = std::min(path.find('\\', start), path.size());
        // Child gives null for a part that cannot be a key name, which ends the walk; the parts
        // made before it stay in the tree.
        node = Child(*node, std::string_view(path).substr(start, end - start));
        start = end + 1;
    }
    return node;
}

bool CheckName(const std::string& name, std::string& error)
{
    if (IsValidRegistryName(name))
        return true;
    error = FormatResString(IDS_NO_SUCH_WORKSPACE, {name});
    return false;
}

} // namespace

bool IsValidRegistryName(const std::string& name)
{
    return !name.empty() && platform::RegIsValidKeyName(name);
}

void CopyTree(const WorkspaceNode& from, WorkspaceNode& to)
{
    // The name of the target is left alone, so a copy can live under another name. The two trees
    // must be separate: clearing the target's subkeys would otherwise destroy the source.
    to.values = from.values;
    to.subkeys.clear();
    for (const auto& sub : from.subkeys)
        CopyTree(*sub, to.AddSubKey(sub->name));
}

bool LoadFile(const std::string& path, WorkspaceNode& root, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!platform::ReadDocumentFile(path, bytes, &error, kMaxFileBytes))
        return false;
    WorkspaceNode parsed;
    std::string why;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    int32_t version = 0;
    if (!platform::ParseHive(text, kRootName, parsed, why)) {
        error = LoadResString(IDS_NOT_A_WORKSPACE) + " (" + why + ")";
        return false;
    }
    // A missing value, one of another type and a version outside 1 to kFormatVersion are refused
    // alike; with the version at 1, both 0 and 2 fail.
    if (!ReadInt(parsed, kFormatValue, version) || version < 1 || version > kFormatVersion) {
        error = LoadResString(IDS_NOT_A_WORKSPACE);
        return false;
    }
    root = std::move(parsed);
    return true;
}

bool SaveFile(const std::string& path, const WorkspaceNode& root, std::string& error)
{
    WorkspaceNode copy;
    // The version is written into a copy, so the caller's tree does not gain a value that belongs
    // to the file form.
    CopyTree(root, copy);
    WriteInt(copy, kFormatValue, kFormatVersion);
    std::string text = platform::WriteHive(copy, kRootName);
    // The comment line goes in right after the first line break, which keeps the header as the
    // first line.
    text.insert(text.find('\n') + 1, kComment);
    return platform::WriteDocumentFile(path, std::vector<uint8_t>(text.begin(), text.end()), &error);
}

bool LoadFromRegistry(const std::string& name, WorkspaceNode& root, std::string& error)
{
    if (!CheckName(name, error))
        return false;
    WorkspaceNode found;
    // Tells a saved workspace with nothing in it from one that does not exist, since both would
    // leave found empty.
    bool present = false;
    const std::string path = SavedKeyPath() + "\\" + name;
    platform::RegistryHive::Get(platform::Hive::CurrentUser)->Read([&](const WorkspaceNode& hive) {
        if (const WorkspaceNode* node = FindPath(hive, path)) {
            // Copied while the callback runs, so no pointer into the hive is used after Read
            // returns.
            CopyTree(*node, found);
            present = true;
        }
        return platform::REG_OK;
    });
    if (!present) {
        error = FormatResString(IDS_NO_SUCH_WORKSPACE, {name});
        return false;
    }
    root = std::move(found);
    return true;
}

bool SaveToRegistry(const std::string& name, const WorkspaceNode& root, std::string& error)
{
    if (!CheckName(name, error))
        return false;
    const std::string parent = SavedKeyPath();
    const platform::RegResult r =
        platform::RegistryHive::Get(platform::Hive::CurrentUser)->Write([&](WorkspaceNode& hive, bool& changed) {
            WorkspaceNode* saved = MakePath(hive, parent);
            if (!saved)
                return platform::REG_INVALID_PARAMETER;
            saved->RemoveSubKey(name);
            CopyTree(root, saved->AddSubKey(name));
            // Reports the hive as altered; the early return above leaves the flag as it came.
            changed = true;
            return platform::REG_OK;
        });
    if (r != platform::REG_OK) {
        error = LoadResString(IDS_REGISTRY_NOT_WRITTEN);
        return false;
    }
    return true;
}

std::vector<std::string> SavedRegistryWorkspaces()
{
    std::vector<std::string> names;
    const std::string path = SavedKeyPath();
    platform::RegistryHive::Get(platform::Hive::CurrentUser)->Read([&](const WorkspaceNode& hive) {
        // When nothing was ever saved the key is missing, and the result is an empty list, not an
        // error.
        if (const WorkspaceNode* saved = FindPath(hive, path))
            for (const auto& sub : saved->subkeys)
                names.push_back(sub->name);
        return platform::REG_OK;
    });
    return names;
}

} // namespace workspace

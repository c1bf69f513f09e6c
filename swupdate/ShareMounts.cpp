/*
 * Translates a typed network folder into the local folder through which this computer writes to
 * it. Paths are split into steps, so separators and their repetition do not matter when a typed
 * folder is compared with the configured share names. The setting is read anew on each call, and
 * the output is written only on success.
 */
#include "swupdate/ShareMounts.h"

#include "kernel/tables/RecordFields.h"
#include "platform/Registry.h"

#include <vector>

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The steps of a path, either separator; a leading "\\" or "/" is part of the first.
std::vector<std::string> Steps(const std::string& path)
{
    std::vector<std::string> steps;
    std::string step;
    for (char c : path) {
        if (IsSeparator(c)) {
            if (!step.empty())
                steps.push_back(step);
            step.clear();
        } else {
            step += c;
        }
    }
    if (!step.empty())
        steps.push_back(step);
    return steps;
}

bool HasParentStep(const std::vector<std::string>& steps)
{
    // Only a whole step counts, "a..b" passes. A ".." appended below a mount point would lead back
    // out of it.
    for (const std::string& s : steps)
        if (s == "..")
            return true;
    return false;
}

} // namespace

bool LocalFolderOf(const std::string& typed, std::string& local)
{
    const std::vector<std::string> steps = Steps(typed);
    if (HasParentStep(steps))
        return false;
    // One leading slash means a local path; two mean a host, which has to go through the mounts.
    if (typed.size() >= 1 && typed[0] == '/' && (typed.size() == 1 || typed[1] != '/')) {
        // A typed folder may end in the nodes' separator.
        local = typed;
        while (local.size() > 1 && local.back() == '\\')
            local.pop_back();
        return true;
    }
    platform::RegistryKey key;
    if (platform::RegistryKey::Open(platform::Hive::LocalMachine, kShareMountsKey, platform::RegAccess::Read, key) !=
        platform::REG_OK)
        return false;
    size_t best = 0;
    std::string mount;
    std::string name;
    for (uint32_t i = 0; key.EnumValue(i, name) == platform::REG_OK; ++i) {
        const std::vector<std::string> share = Steps(name);
        // A share with more steps than the typed folder cannot contain it, and the test also keeps
        // steps[s] in range below. Of two matching shares with equally many steps the first
        // enumerated stays.
        if (share.empty() || share.size() <= best || share.size() > steps.size())
            continue;
        bool same = true;
        for (size_t s = 0; s < share.size() && same; ++s)
            same = TextEqualsNoCase(share[s], steps[s]);
        std::string folder;
        if (same && key.QueryString(name, folder) == platform::REG_OK && !folder.empty()) {
            best = share.size();
            mount = folder;
        }
    }
    if (best == 0)
        return false;
    local = mount;
    for (size_t s = best; s < steps.size(); ++s) {
        if (local.empty() || local.back() != '/')
            local += '/';
        local += steps[s];
    }
    return true;
}

bool IsOnMountedShare(const std::string& typed)
{
    const bool localPath = !typed.empty() && typed[0] == '/' && (typed.size() == 1 || typed[1] != '/');
    std::string local;
    return !localPath && LocalFolderOf(typed, local);
}

/*
 * Keeps a short list of names in numbered profile entries. Adding and removing read the list,
 * change it in memory and write every slot back.
 */
#include "shell/workspace/RecentList.h"

#include "ui/AppProfile.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<uint32_t> g_changes{0};

} // namespace

uint32_t CRecentList::Changes()
{
    return g_changes.load();
}

std::vector<std::string> CRecentList::Items() const
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < m_count; ++i) {
        std::string name;
        if (!ReadProfileString(m_section, m_prefix + std::to_string(i + 1), name) || name.empty())
            break;
        names.push_back(name);
    }
    return names;
}

void CRecentList::Add(const std::string& name)
{
    if (name.empty())
        return;
    std::vector<std::string> names = Items();
    // Erased before the insert so that no name is listed twice: adding C to A, B, C gives C, A, B.
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    names.insert(names.begin(), name);
    Store(names);
}

void CRecentList::Remove(const std::string& name)
{
    std::vector<std::string> names = Items();
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    Store(names);
}

void CRecentList::Store(const std::vector<std::string>& names) const
{
    // Slots past the end are blanked, otherwise old entries would show up again in Items; names
    // beyond m_count drop out.
    for (uint32_t i = 0; i < m_count; ++i)
        WriteProfileString(m_section, m_prefix + std::to_string(i + 1), i < names.size() ? names[i] : std::string());
    ++g_changes;
}

// A list of recently used names kept in the profile, newest first: the recent documents
// of the File menu and the recent workspaces. Entries are "<prefix>1".."<prefix>N" in
// their section; an empty or missing entry ends the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CRecentList {
public:
    CRecentList(std::string section, std::string prefix, uint32_t count)
        : m_section(std::move(section)), m_prefix(std::move(prefix)), m_count(count)
    {
    }

    std::vector<std::string> Items() const;
    // Puts the name at the top (moving it up when listed already).
    void Add(const std::string& name);
    void Remove(const std::string& name);
    // Counts the changes of every list of the process, for menus that show them.
    static uint32_t Changes();

private:
    void Store(const std::vector<std::string>& names) const;

    std::string m_section;
    std::string m_prefix;
    uint32_t m_count;
};

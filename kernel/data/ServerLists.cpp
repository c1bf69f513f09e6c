/*
 * Cuts semicolon-ended lists into parts and checks names against a fixed list of groups.
 */
#include "kernel/data/ServerLists.h"

namespace {

constexpr const char* kDefaultGroups[] = {
    "Def Video GW Service HG", "Def Audio GW Service HG", "Def MCU Service Permission Group",
    "Def Ad-Hoc Permission Group", "No Group", "Attendant",
};

} // namespace

// "a;;b" appends "a" and an empty part, and drops "b"; parts already in the vector stay.
void SplitString(const std::string& text, std::vector<std::string>& parts)
{
    size_t start = 0;
    for (size_t end = text.find(';'); end != std::string::npos; end = text.find(';', start)) {
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool IsDefaultGroupName(const std::string& name)
{
    for (const char* group : kDefaultGroups)
        if (name == group)
            return true;
    return false;
}

/*
 * Searches and edits an ordered list of owned grid layouts, where a layout's index is its
 * identity. Names exist only on layouts of the CGXGridParam type, so lookups by name pass over the
 * others. Swap, Remove, SetName and Replace call the modified callback after a real change, while
 * Add stays silent.
 */
#include "document/GridParamList.h"

#include "document/archive/GridParam.h"

#include <utility>

namespace {

CGXGridParam* Named(CGridLayout* layout)
{
    return dynamic_cast<CGXGridParam*>(layout);
}

} // namespace

std::vector<std::string> CGridParamList::GetNames() const
{
    std::vector<std::string> names;
    names.reserve(m_layouts.size());
    for (const auto& layout : m_layouts) {
        const CGXGridParam* named = Named(layout.get());
        // A nameless layout still gets an entry, so positions in the result match the list's
        // indexes.
        names.push_back(named ? named->name : std::string());
    }
    return names;
}

int CGridParamList::Find(const std::string& name) const
{
    for (size_t i = 0; i < m_layouts.size(); ++i)
        if (const CGXGridParam* named = Named(m_layouts[i].get()); named && named->name == name)
            return int(i);
    return -1;
}

size_t CGridParamList::Add(std::unique_ptr<CGridLayout> layout)
{
    m_layouts.push_back(std::move(layout));
    return m_layouts.size() - 1;
}

bool CGridParamList::Swap(size_t a, size_t b)
{
    if (a == b || a >= m_layouts.size() || b >= m_layouts.size())
        return false;
    std::swap(m_layouts[a], m_layouts[b]);
    Modified();
    return true;
}

bool CGridParamList::Remove(size_t index)
{
    if (index >= m_layouts.size())
        return false;
    // Later layouts move down by one: after removing 1 of three, the former 2 is 1.
    m_layouts.erase(m_layouts.begin() + std::ptrdiff_t(index));
    Modified();
    return true;
}

bool CGridParamList::SetName(size_t index, const std::string& name)
{
    // Get gives null beyond the end and the cast passes null on, so one test covers both a bad
    // index and a nameless layout.
    CGXGridParam* named = Named(Get(index));
    if (!named)
        return false;
    if (named->name != name) {
        named->name = name;
        Modified();
    }
    return true;
}

bool CGridParamList::Replace(size_t index, std::unique_ptr<CGridLayout> layout)
{
    if (index >= m_layouts.size() || !layout)
        return false;
    // The old layout is destroyed here, so pointers to it from Get end.
    m_layouts[index] = std::move(layout);
    Modified();
    return true;
}

// The grid layouts the document keeps of its own: one per node-status sheet, named after
// the sheet and in tab order, saved with the configuration document. The sheets find
// their layout by name and keep the list in step with their tabs; a change of order,
// name or membership marks the document modified (a layout added for a new sheet does
// not: the user changed nothing yet).
#pragma once

#include "kernel/data/GridLayout.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGridParamList {
public:
    explicit CGridParamList(std::function<void()> modified) : m_modified(std::move(modified)) {}

    size_t GetCount() const { return m_layouts.size(); }
    // The layouts' names, in order (empty for a layout without one).
    std::vector<std::string> GetNames() const;
    // Null beyond the end.
    CGridLayout* Get(size_t index) const { return index < m_layouts.size() ? m_layouts[index].get() : nullptr; }
    // The index of the first layout named exactly so, or -1.
    int Find(const std::string& name) const;
    // Appends the layout; its index.
    size_t Add(std::unique_ptr<CGridLayout> layout);
    // Each of these does nothing (false) for an index beyond the end.
    bool Swap(size_t a, size_t b);
    bool Remove(size_t index);
    bool SetName(size_t index, const std::string& name);
    // Puts another layout in the place of one (an outdated or foreign one being rebuilt).
    bool Replace(size_t index, std::unique_ptr<CGridLayout> layout);
    void Clear() { m_layouts.clear(); }

    // The document's archive reads and writes the list as it stands.
    std::vector<std::unique_ptr<CGridLayout>>& Items() { return m_layouts; }

private:
    void Modified() const
    {
        if (m_modified)
            m_modified();
    }

    std::vector<std::unique_ptr<CGridLayout>> m_layouts;
    std::function<void()> m_modified;
};

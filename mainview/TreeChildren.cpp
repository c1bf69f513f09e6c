#include "mainview/TreeChildren.h"

#include "mainview/TreeItem.h"

#include <algorithm>

std::pair<size_t, size_t> TreeChildren::Find(const CTreeItem* item) const
{
    const TreeItemOrder less;
    // The first chunk whose last item does not sort before the item; past the last chunk,
    // the end of the last.
    auto chunk = std::partition_point(m_chunks.begin(), m_chunks.end(),
                                      [&](const std::vector<CTreeItem*>& c) { return less(c.back(), item); });
    if (chunk == m_chunks.end())
        return m_chunks.empty() ? std::pair<size_t, size_t>(0, 0)
                                : std::pair<size_t, size_t>(m_chunks.size() - 1, m_chunks.back().size());
    const auto at = std::lower_bound(chunk->begin(), chunk->end(), item, less);
    return {size_t(chunk - m_chunks.begin()), size_t(at - chunk->begin())};
}

void TreeChildren::Insert(CTreeItem* item)
{
    if (m_chunks.empty()) {
        m_chunks.emplace_back(1, item);
        m_size = 1;
        return;
    }
    const auto [c, at] = Find(item);
    std::vector<CTreeItem*>& chunk = m_chunks[c];
    chunk.insert(chunk.begin() + std::ptrdiff_t(at), item);
    ++m_size;
    if (chunk.size() > 2 * kChunkItems) {
        // A full chunk splits in two halves.
        std::vector<CTreeItem*> upper(chunk.begin() + std::ptrdiff_t(kChunkItems), chunk.end());
        chunk.resize(kChunkItems);
        m_chunks.insert(m_chunks.begin() + std::ptrdiff_t(c) + 1, std::move(upper));
    }
}

void TreeChildren::Erase(const CTreeItem* item)
{
    const auto [c, at] = Find(item);
    if (c >= m_chunks.size() || at >= m_chunks[c].size() || m_chunks[c][at] != item)
        return;
    std::vector<CTreeItem*>& chunk = m_chunks[c];
    chunk.erase(chunk.begin() + std::ptrdiff_t(at));
    --m_size;
    if (chunk.empty())
        m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(c));
}

std::pair<const CTreeItem*, const CTreeItem*> TreeChildren::Neighbours(const CTreeItem* item) const
{
    const auto [c, at] = Find(item);
    if (c >= m_chunks.size() || at >= m_chunks[c].size() || m_chunks[c][at] != item)
        return {nullptr, nullptr};
    iterator it(&m_chunks, c, at);
    const CTreeItem* before = it == begin() ? nullptr : *std::prev(it);
    const CTreeItem* after = std::next(it) == end() ? nullptr : *std::next(it);
    return {before, after};
}

void TreeChildren::Add(std::vector<CTreeItem*> sorted)
{
    if (!m_chunks.empty()) {
        for (CTreeItem* item : sorted)
            Insert(item);
        return;
    }
    m_size = sorted.size();
    if (sorted.size() <= 2 * kChunkItems) {
        if (!sorted.empty())
            m_chunks.push_back(std::move(sorted));
        return;
    }
    m_chunks.reserve(sorted.size() / kChunkItems + 1);
    for (size_t i = 0; i < sorted.size(); i += kChunkItems)
        m_chunks.emplace_back(sorted.begin() + std::ptrdiff_t(i),
                              sorted.begin() + std::ptrdiff_t(std::min(sorted.size(), i + kChunkItems)));
}

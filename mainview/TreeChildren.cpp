/*
 * Keeps the children sorted across chunks. Insert, Erase and Neighbours all locate an item through
 * Find, which searches by display order and not by address. An item's sort fields must therefore
 * stay unchanged while it is here: take it out, change it, then insert it again.
 */
#include "mainview/TreeChildren.h"

#include "mainview/TreeItem.h"

#include <algorithm>

std::pair<size_t, size_t> TreeChildren::Find(const CTreeItem* item) const
{
    if (!m_body)
        return {0, 0};
    const Chunks& chunks = m_body->chunks;
    const TreeItemOrder less;
    // The first chunk whose last item does not sort before the item; past the last chunk,
    // the end of the last.
    auto chunk = std::partition_point(chunks.begin(), chunks.end(),
                                      [&](const std::vector<CTreeItem*>& c) { return less(c.back(), item); });
    // An item after all others belongs at the end of the last chunk, not in a new one: with chunks
    // of 256 and 100 items the answer is {1, 100}.
    if (chunk == chunks.end())
        return chunks.empty() ? std::pair<size_t, size_t>(0, 0)
                              : std::pair<size_t, size_t>(chunks.size() - 1, chunks.back().size());
    const auto at = std::lower_bound(chunk->begin(), chunk->end(), item, less);
    return {size_t(chunk - chunks.begin()), size_t(at - chunk->begin())};
}

void TreeChildren::Insert(CTreeItem* item)
{
    if (!m_body || m_body->chunks.empty()) {
        if (!m_body)
            m_body = std::make_unique<Body>();
        m_body->chunks.emplace_back(1, item);
        m_body->size = 1;
        return;
    }
    Chunks& chunks = m_body->chunks;
    const auto [c, at] = Find(item);
    std::vector<CTreeItem*>& chunk = chunks[c];
    chunk.insert(chunk.begin() + std::ptrdiff_t(at), item);
    ++m_body->size;
    // The 513th item triggers the split, leaving 256 in the lower chunk and 257 in the upper.
    if (chunk.size() > 2 * kChunkItems) {
        // A full chunk splits in two halves.
        std::vector<CTreeItem*> upper(chunk.begin() + std::ptrdiff_t(kChunkItems), chunk.end());
        // Both halves must be finished before the insertion below, which can move the chunks and
        // leave the reference dangling.
        chunk.resize(kChunkItems);
        chunks.insert(chunks.begin() + std::ptrdiff_t(c) + 1, std::move(upper));
    }
}

void TreeChildren::Erase(const CTreeItem* item)
{
    if (!m_body)
        return;
    Chunks& chunks = m_body->chunks;
    const auto [c, at] = Find(item);
    // Find gives a place even for an item that is absent, so only the same pointer there counts as
    // found.
    if (c >= chunks.size() || at >= chunks[c].size() || chunks[c][at] != item)
        return;
    std::vector<CTreeItem*>& chunk = chunks[c];
    chunk.erase(chunk.begin() + std::ptrdiff_t(at));
    --m_body->size;
    // Find calls back() on the chunks, so an empty one must not remain.
    if (chunk.empty())
        chunks.erase(chunks.begin() + std::ptrdiff_t(c));
    // The last child gone, the item costs a pointer again.
    if (chunks.empty())
        m_body.reset();
}

std::pair<const CTreeItem*, const CTreeItem*> TreeChildren::Neighbours(const CTreeItem* item) const
{
    if (!m_body)
        return {nullptr, nullptr};
    const Chunks& chunks = m_body->chunks;
    const auto [c, at] = Find(item);
    if (c >= chunks.size() || at >= chunks[c].size() || chunks[c][at] != item)
        return {nullptr, nullptr};
    iterator it(&chunks, c, at);
    const CTreeItem* before = it == begin() ? nullptr : *std::prev(it);
    const CTreeItem* after = std::next(it) == end() ? nullptr : *std::next(it);
    return {before, after};
}

void TreeChildren::Add(std::vector<CTreeItem*> sorted)
{
    // With children already present the new items may fall anywhere among them, so each is placed
    // singly.
    if (!empty()) {
        for (CTreeItem* item : sorted)
            Insert(item);
        return;
    }
    if (sorted.empty())
        return;
    if (!m_body)
        m_body = std::make_unique<Body>();
    Chunks& chunks = m_body->chunks;
    m_body->size = sorted.size();
    // Up to 512 items stay in one chunk, the same limit at which Insert splits.
    if (sorted.size() <= 2 * kChunkItems) {
        chunks.push_back(std::move(sorted));
        return;
    }
    chunks.reserve(sorted.size() / kChunkItems + 1);
    // The last chunk takes the remainder: 600 items give chunks of 256, 256 and 88.
    for (size_t i = 0; i < sorted.size(); i += kChunkItems)
        chunks.emplace_back(sorted.begin() + std::ptrdiff_t(i),
                            sorted.begin() + std::ptrdiff_t(std::min(sorted.size(), i + kChunkItems)));
}

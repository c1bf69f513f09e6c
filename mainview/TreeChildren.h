// The children of a tree item in display order (TreeItemOrder): a sorted sequence kept in
// chunks of at most a few hundred items, so that a folder of 100,000 nodes costs a
// pointer per child, a build hands each parent its sorted children at once, and one item
// placed or taken away moves at most a chunk, not the whole folder.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

class CTreeItem;

class TreeChildren {
    using Chunks = std::vector<std::vector<CTreeItem*>>;

public:
    class iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = CTreeItem*;
        using difference_type = std::ptrdiff_t;
        using pointer = CTreeItem* const*;
        using reference = CTreeItem* const&;

        iterator() = default;
        reference operator*() const { return (*m_chunks)[m_chunk][m_at]; }
        iterator& operator++()
        {
            if (++m_at == (*m_chunks)[m_chunk].size()) {
                ++m_chunk;
                m_at = 0;
            }
            return *this;
        }
        iterator operator++(int)
        {
            iterator was = *this;
            ++*this;
            return was;
        }
        iterator& operator--()
        {
            if (m_at == 0)
                m_at = (*m_chunks)[--m_chunk].size();
            --m_at;
            return *this;
        }
        iterator operator--(int)
        {
            iterator was = *this;
            --*this;
            return was;
        }
        bool operator==(const iterator& other) const { return m_chunk == other.m_chunk && m_at == other.m_at; }

    private:
        friend class TreeChildren;
        iterator(const Chunks* chunks, size_t chunk, size_t at) : m_chunks(chunks), m_chunk(chunk), m_at(at) {}
        const Chunks* m_chunks = nullptr;
        size_t m_chunk = 0;
        size_t m_at = 0;
    };
    using const_iterator = iterator;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using value_type = CTreeItem*;

    iterator begin() const { return iterator(Chunked(), 0, 0); }
    iterator end() const { return iterator(Chunked(), m_body ? m_body->chunks.size() : 0, 0); }
    reverse_iterator rbegin() const { return reverse_iterator(end()); }
    reverse_iterator rend() const { return reverse_iterator(begin()); }
    size_t size() const { return m_body ? m_body->size : 0; }
    bool empty() const { return size() == 0; }
    CTreeItem* front() const { return m_body->chunks.front().front(); }
    // Where the item is among the children; end() when it is not one of them.
    iterator find(const CTreeItem* item) const
    {
        if (!m_body)
            return end();
        const Chunks& chunks = m_body->chunks;
        const auto [chunk, at] = Find(item);
        if (chunk < chunks.size() && at < chunks[chunk].size() && chunks[chunk][at] == item)
            return iterator(&chunks, chunk, at);
        return end();
    }

    // ---- for the model (TreeChildren.cpp); items keep their order while they are here
    void Insert(CTreeItem* item);
    void Erase(const CTreeItem* item);
    // The siblings before and after an item (null at either end).
    std::pair<const CTreeItem*, const CTreeItem*> Neighbours(const CTreeItem* item) const;
    // Items already in order, added at once (one by one among children already here).
    void Add(std::vector<CTreeItem*> sorted);

private:
    static constexpr size_t kChunkItems = 256;
    // The chunk and the place in it where the item is or would go.
    std::pair<size_t, size_t> Find(const CTreeItem* item) const;
    const Chunks* Chunked() const { return m_body ? &m_body->chunks : nullptr; }

    // Most items have no children: theirs cost a pointer.
    struct Body {
        Chunks chunks; // none empty
        size_t size = 0;
    };
    std::unique_ptr<Body> m_body;
};

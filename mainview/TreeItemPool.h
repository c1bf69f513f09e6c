// Where the tree's items live: slabs of item-sized slots handed out in order, and slots
// of freed items taken again before a slab grows. A tree of 100,000 items is built in
// one go and freed whole; the general heap spends far longer finding room for each item
// among the holes its predecessor left than a slab does. Freed slots are poisoned when
// built with the address sanitizer, so a use after free is still caught.
#pragma once

#include "mainview/TreeItem.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

class CTreeItemPool {
public:
    CTreeItemPool() = default;
    ~CTreeItemPool();
    CTreeItemPool(const CTreeItemPool&) = delete;
    CTreeItemPool& operator=(const CTreeItemPool&) = delete;

    CTreeItem* New();
    // Room for that many more items without a slab of room to spare: a build knows how
    // many nodes it places. Returns the room of a new slab whose pages the process has
    // yet to fault in (none: the room was there, or the slab's pages are reused).
    std::span<std::byte> Reserve(size_t items);
    // Destroys the item (not its children) and keeps its slot for the next one.
    void Delete(CTreeItem* item);

private:
    static constexpr size_t kSlot =
        (sizeof(CTreeItem) + alignof(CTreeItem) - 1) / alignof(CTreeItem) * alignof(CTreeItem);
    static constexpr size_t kFirstSlab = 64, kLargestSlab = 4096;

    // A slab's bytes: a large one (a build's, of a large network) in huge pages, so that
    // filling it faults in a page per 2 MB rather than per 4 kB.
    struct SlabBytes {
        void operator()(std::byte* bytes) const;
    };
    struct Slab {
        std::unique_ptr<std::byte[], SlabBytes> bytes;
        size_t size;
    };
    static Slab NewSlab(size_t bytes, bool* reused = nullptr);
    std::vector<Slab> m_slabs;
    std::byte* m_next = nullptr; // unused room of the newest slab
    std::byte* m_end = nullptr;
    size_t m_slabSlots = kFirstSlab / 2;
    std::vector<void*> m_free;
};

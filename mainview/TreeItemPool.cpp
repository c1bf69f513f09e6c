#include "mainview/TreeItemPool.h"

#include "kernel/tables/RowStorage.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

static_assert(alignof(CTreeItem) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

CTreeItemPool::~CTreeItemPool()
{
    // The tree frees every item before its pool goes; the slabs go back to the heap
    // readable again, as the heap expects.
    for (const auto& slab : m_slabs)
        ASAN_UNPOISON_MEMORY_REGION(slab.bytes.get(), slab.size);
    m_slabs.clear();
}

CTreeItem* CTreeItemPool::New()
{
    void* slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        if (m_next == m_end) {
            // Slabs double up to a size where one more costs little beside its items.
            m_slabSlots = std::min(m_slabSlots * 2, kLargestSlab);
            m_slabs.push_back(NewSlab(m_slabSlots * kSlot));
            m_next = m_slabs.back().bytes.get();
            m_end = m_next + m_slabSlots * kSlot;
            ASAN_POISON_MEMORY_REGION(m_next, m_slabSlots * kSlot);
        }
        slot = m_next;
        m_next += kSlot;
        // A build fills the slots in order: the next ones are loaded for writing while
        // this item is filled, rather than each stalling its first write.
        const size_t left = size_t(m_end - m_next);
        for (size_t ahead = 2 * kSlot; ahead < 4 * kSlot && ahead < left; ahead += 64)
            __builtin_prefetch(m_next + ahead, 1);
    }
    ASAN_UNPOISON_MEMORY_REGION(slot, kSlot);
    return new (slot) CTreeItem;
}

std::span<std::byte> CTreeItemPool::Reserve(size_t items)
{
    const size_t room = m_free.size() + size_t(m_end - m_next) / kSlot;
    if (items <= room)
        return {};
    // The room left in the newest slab is given up: it is less than a slab.
    const size_t slots = items - m_free.size();
    bool reused = false;
    m_slabs.push_back(NewSlab(slots * kSlot, &reused));
    m_next = m_slabs.back().bytes.get();
    m_end = m_next + slots * kSlot;
    ASAN_POISON_MEMORY_REGION(m_next, slots * kSlot);
    return reused ? std::span<std::byte>() : std::span<std::byte>(m_next, m_end);
}

CTreeItemPool::Slab CTreeItemPool::NewSlab(size_t bytes, bool* reused)
{
    return {std::unique_ptr<std::byte[], SlabBytes>(static_cast<std::byte*>(row_storage::Allocate(bytes, reused))),
            bytes};
}

void CTreeItemPool::SlabBytes::operator()(std::byte* bytes) const
{
    row_storage::Free(bytes);
}

void CTreeItemPool::Delete(CTreeItem* item)
{
    if (!item)
        return;
    item->~CTreeItem();
    ASAN_POISON_MEMORY_REGION(item, kSlot);
    m_free.push_back(item);
}

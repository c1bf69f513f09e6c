// A table of pointers by hash, for indexes on hot paths that must not allocate per entry:
// open addressing with linear probing, one slot of 16 bytes (the full hash and the
// pointer), so a search reads one short run of adjacent slots and compares a key only
// where the hashes agree. A removal moves back the slots after it that probed past it
// instead of leaving a marker, so searches never slow down as entries come and go. The
// table keeps no keys: the caller matches an entry against its key, and owns what the
// pointers point to.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class T> class HashSlots {
public:
    static constexpr size_t kNoSlot = SIZE_MAX;

    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    size_t capacity() const { return m_slots.size(); }
    // The slot a search for the hash starts at: entries added in the order of their homes
    // fill the table front to back, not each at a random place.
    size_t HomeOf(uint64_t hash) const { return Home(hash); }

    // The slot whose entry matches (same hash, and match(entry) holds), or kNoSlot.
    template <class Match> size_t FindSlot(uint64_t hash, Match&& match) const
    {
        if (m_count == 0)
            return kNoSlot;
        for (size_t i = Home(hash);; i = (i + 1) & Mask()) {
            const Slot& slot = m_slots[i];
            if (!slot.item)
                return kNoSlot;
            if (slot.hash == hash && match(slot.item))
                return i;
        }
    }
    template <class Match> T* Find(uint64_t hash, Match&& match) const
    {
        const size_t i = FindSlot(hash, match);
        return i == kNoSlot ? nullptr : m_slots[i].item;
    }
    T*& At(size_t slot) { return m_slots[slot].item; }

    // Adds an entry; the caller has made sure no entry of its key is there.
    void Insert(uint64_t hash, T* item)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            Grow(std::max<size_t>(16, m_slots.size() * 2));
        Place({hash, item});
        ++m_count;
    }

    // Adds an entry unless one that matches is there: that one is returned, else null. One
    // search serves both.
    template <class Match> T* InsertOrFind(uint64_t hash, T* item, Match&& match)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            Grow(std::max<size_t>(16, m_slots.size() * 2));
        for (size_t i = Home(hash);; i = (i + 1) & Mask()) {
            Slot& slot = m_slots[i];
            if (!slot.item) {
                slot = {hash, item};
                ++m_count;
                return nullptr;
            }
            if (slot.hash == hash && match(slot.item))
                return slot.item;
        }
    }

    // Empties a slot and moves back the slots after it that probed past it, so that no
    // search stops short of its entry.
    void EraseAt(size_t hole)
    {
        --m_count;
        for (size_t j = (hole + 1) & Mask(); m_slots[j].item; j = (j + 1) & Mask()) {
            const size_t home = Home(m_slots[j].hash);
            // The slot may fill the hole when its home does not lie in (hole, j].
            const bool between = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
            if (!between) {
                m_slots[hole] = m_slots[j];
                hole = j;
            }
        }
        m_slots[hole] = Slot();
    }

    // Room for that many entries without growing.
    void Reserve(size_t entries)
    {
        size_t size = std::max<size_t>(16, m_slots.size());
        while (entries * 4 > size * 3)
            size *= 2;
        if (size != m_slots.size())
            Grow(size);
    }

    // Starts loading the slot of a hash about to be searched or added, so that the work
    // before hides the wait for memory.
    void Prefetch(uint64_t hash) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[Home(hash)]);
    }

    template <class F> void ForEach(F&& f) const
    {
        for (const Slot& slot : m_slots)
            if (slot.item)
                f(slot.item);
    }

private:
    struct Slot {
        uint64_t hash = 0;
        T* item = nullptr;
    };

    size_t Mask() const { return m_slots.size() - 1; }
    // The high bits of the hash, mixed again so that any key type spreads.
    size_t Home(uint64_t hash) const { return size_t((hash * 0x9E3779B97F4A7C15ull) >> m_shift); }

    void Place(const Slot& entry)
    {
        size_t i = Home(entry.hash);
        while (m_slots[i].item)
            i = (i + 1) & Mask();
        m_slots[i] = entry;
    }

    void Grow(size_t size)
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(size, Slot());
        m_shift = 64 - std::countr_zero(size);
        for (const Slot& slot : old)
            if (slot.item)
                Place(slot);
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
    int m_shift = 64;
};

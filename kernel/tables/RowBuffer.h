// The storage of a table's rows. A buffer of many megabytes (the node table
// of a large network) asks the kernel for huge pages: filling it then costs a few
// hundred page faults instead of tens of thousands, which is most of the time a large
// table takes to arrive. Such a buffer, freed, may serve the next load (RowStorage.h).
#pragma once

#include "kernel/tables/RowStorage.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <sys/mman.h>

template <class T> struct RowAllocator {
    using value_type = T;

    RowAllocator() = default;
    template <class U> RowAllocator(const RowAllocator<U>&) {}

    T* allocate(size_t n) { return static_cast<T*>(row_storage::Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t) { row_storage::Free(p); }

    template <class U> bool operator==(const RowAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const RowAllocator<U>&) const { return false; }
};

// The byte buffer of a table's rows: a growable array like std::vector<uint8_t> that
// may be a slice of an allocation several buffers share (SharedRowBytes). That lets the
// tables of a received message decompressed into one large buffer keep their rows where
// they lie, instead of copying hundreds of megabytes into fresh pages. A slice's room
// ends where the next slice's begins; growing past it copies that buffer alone into
// storage of its own. Iterators are plain pointers; room past the end (capacity) is
// never read before it is written.
class RowBuffer {
public:
    using value_type = uint8_t;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;

    RowBuffer() = default;
    RowBuffer(size_t n, uint8_t value) { assign(n, value); }
    RowBuffer(const RowBuffer& other) { assign(other.begin(), other.end()); }
    RowBuffer(RowBuffer&& other) noexcept { swap(other); }
    RowBuffer& operator=(const RowBuffer& other)
    {
        if (&other != this)
            assign(other.begin(), other.end());
        return *this;
    }
    RowBuffer& operator=(RowBuffer&& other) noexcept
    {
        RowBuffer(std::move(other)).swap(*this);
        return *this;
    }
    ~RowBuffer() { Release(); }

    // n bytes left uninitialised, for a buffer written whole at once (a decompression target).
    static RowBuffer Uninitialised(size_t n)
    {
        RowBuffer b;
        b.Reallocate(n, 0);
        b.m_size = n;
        return b;
    }
    // Frees the room past the contents. A slice of a shared allocation keeps its room
    // but gives back its pages: they fault in again, zeroed, only when rows are added
    // there, and no other slice's bytes lie in them.
    void ShrinkToFit()
    {
        if (m_shared) {
            row_storage::GiveBack(m_data + m_size, m_data + m_capacity, MADV_DONTNEED);
            return;
        }
        if (!m_data || m_capacity == m_size)
            return;
        if (m_size == 0) {
            Release();
            return;
        }
        // Shrinking in place: a large allocation gives its tail pages back to the system.
        if (void* shrunk = std::realloc(m_data, m_size)) {
            m_data = static_cast<uint8_t*>(shrunk);
            m_capacity = m_size;
        }
    }
    uint8_t* data() { return m_data; }
    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    uint8_t* begin() { return m_data; }
    uint8_t* end() { return m_data + m_size; }
    const uint8_t* begin() const { return m_data; }
    const uint8_t* end() const { return m_data + m_size; }
    uint8_t& operator[](size_t i) { return m_data[i]; }
    const uint8_t& operator[](size_t i) const { return m_data[i]; }

    void swap(RowBuffer& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_shared, other.m_shared);
    }
    void clear() { m_size = 0; }
    void reserve(size_t n)
    {
        if (n > m_capacity)
            Reallocate(n, m_size);
    }
    void resize(size_t n, uint8_t value)
    {
        if (n > m_size) {
            Grow(n);
            std::memset(m_data + m_size, value, n - m_size);
        }
        m_size = n;
    }
    void assign(size_t n, uint8_t value)
    {
        m_size = 0;
        resize(n, value);
    }
    // The source may lie in this buffer's own room past its end.
    void assign(const uint8_t* first, const uint8_t* last)
    {
        const size_t n = size_t(last - first);
        if (n > m_capacity) {
            RowBuffer fresh;
            fresh.Reallocate(n, 0);
            Copy(fresh.m_data, first, n);
            fresh.m_size = n;
            swap(fresh);
            return;
        }
        if (n)
            std::memmove(m_data, first, n);
        m_size = n;
    }
    // Inserts at the end only (the one place rows are inserted). The source may lie
    // anywhere, this buffer included: it is read before the old storage is freed, and an
    // overlap within the room is moved, not copied.
    uint8_t* insert(const uint8_t* at, const uint8_t* first, const uint8_t* last)
    {
        if (at != end())
            throw std::logic_error("RowBuffer::insert: only at the end");
        const size_t n = size_t(last - first);
        const size_t old = m_size;
        if (n > m_capacity - m_size) {
            RowBuffer grown;
            grown.Reallocate(std::max(m_size + n, 2 * m_capacity), 0);
            Copy(grown.m_data, m_data, m_size);
            Copy(grown.m_data + m_size, first, n);
            grown.m_size = m_size + n;
            swap(grown);
        } else if (n) {
            std::memmove(m_data + m_size, first, n);
            m_size += n;
        }
        return m_data + old;
    }
    uint8_t* erase(uint8_t* first, uint8_t* last)
    {
        const size_t n = size_t(last - first);
        if (n) {
            std::memmove(first, last, size_t(end() - last));
            m_size -= n;
        }
        return first;
    }

private:
    friend class SharedRowBytes;
    // The holders of an allocation several buffers share.
    struct Holders {
        std::atomic<size_t> count;
        uint8_t* alloc;
    };

    // A slice, its hold on the allocation already counted.
    RowBuffer(Holders* shared, uint8_t* data, size_t n, size_t room)
        : m_data(data), m_size(n), m_capacity(room), m_shared(shared)
    {
    }
    static void Copy(uint8_t* to, const uint8_t* from, size_t n)
    {
        if (n)
            std::memcpy(to, from, n);
    }
    void Grow(size_t n)
    {
        if (n > m_capacity)
            Reallocate(std::max(n, 2 * m_capacity), m_size);
    }
    // New storage of capacity n holding the first keep bytes.
    void Reallocate(size_t n, size_t keep)
    {
        RowBuffer fresh;
        fresh.m_data = RowAllocator<uint8_t>().allocate(n ? n : 1);
        fresh.m_capacity = n;
        Copy(fresh.m_data, m_data, keep);
        fresh.m_size = keep;
        swap(fresh);
    }
    void Release()
    {
        if (m_shared)
            Leave(m_shared, m_data, m_data + m_capacity);
        else
            row_storage::Free(m_data);
        m_data = nullptr;
        m_shared = nullptr;
        m_size = m_capacity = 0;
    }
    // Drops one hold of a shared allocation. While others still hold it, the pages of the
    // range [first, last), which was this holder's alone, are the system's to take back:
    // otherwise a table that grew out of its slice, or went, would keep them for as long
    // as any other table lives. They are taken lazily (MADV_FREE), as the system needs
    // them, because the holders of a load mostly go together and the whole allocation may
    // then serve the next load (RowStorage.h) with its pages still in place.
    static void Leave(Holders* shared, uint8_t* first, uint8_t* last)
    {
        if (shared->count.load(std::memory_order_acquire) > 1)
            row_storage::GiveBack(first, last, MADV_FREE);
        if (shared->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            row_storage::Free(shared->alloc);
            delete shared;
        }
    }

    uint8_t* m_data = nullptr; // the allocation, or for a slice a place inside it
    size_t m_size = 0;
    size_t m_capacity = 0;
    Holders* m_shared = nullptr; // set for a slice of a shared allocation
};

// One allocation whose slices several row buffers keep as their storage: a received
// message decompressed whole, each large table keeping its rows where they lie. The
// allocation goes when this and every slice have gone, in any order.
class SharedRowBytes {
public:
    // n bytes left uninitialised, for a buffer written whole at once (a decompression target).
    explicit SharedRowBytes(size_t n) : m_size(n), m_shared(new RowBuffer::Holders{{1}, nullptr})
    {
        try {
            m_shared->alloc = static_cast<uint8_t*>(row_storage::Allocate(n, &m_reused));
        } catch (...) {
            delete m_shared;
            throw;
        }
    }
    ~SharedRowBytes() { RowBuffer::Leave(m_shared, nullptr, nullptr); }
    SharedRowBytes(const SharedRowBytes&) = delete;
    SharedRowBytes& operator=(const SharedRowBytes&) = delete;

    uint8_t* data() { return m_shared->alloc; }
    const uint8_t* data() const { return m_shared->alloc; }
    size_t size() const { return m_size; }
    // The storage a previous load freed, its pages already in place (nothing to fault in).
    bool Reused() const { return m_reused; }
    // A buffer of contents [offset, offset + n) with room up to offset + room. The
    // slices handed out must not overlap, rooms included: each writes into its room.
    RowBuffer Slice(size_t offset, size_t n, size_t room)
    {
        if (offset > m_size || room > m_size - offset || n > room)
            throw std::out_of_range("SharedRowBytes::Slice");
        m_shared->count.fetch_add(1, std::memory_order_relaxed);
        return RowBuffer(m_shared, m_shared->alloc + offset, n, room);
    }

private:
    size_t m_size;
    RowBuffer::Holders* m_shared;
    bool m_reused = false;
};

// Bytes left uninitialised, for a buffer that is written whole at once (the target of
// a decompression): zero-filling tens of megabytes first would cost as much again.
class RawBytes {
public:
    explicit RawBytes(size_t n)
        : m_size(n), m_data(static_cast<uint8_t*>(row_storage::Allocate(n, &m_reused)))
    {
    }
    ~RawBytes() { row_storage::Free(m_data); }
    RawBytes(const RawBytes&) = delete;
    RawBytes& operator=(const RawBytes&) = delete;
    uint8_t* data() { return m_data; }
    size_t size() const { return m_size; }
    // The storage a previous load freed, its pages already in place (nothing to fault in).
    bool Reused() const { return m_reused; }

private:
    size_t m_size;
    bool m_reused = false; // set while m_data is made: declared before it
    uint8_t* m_data;
};

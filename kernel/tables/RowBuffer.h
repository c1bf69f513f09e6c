// The storage of a table's rows. A buffer of many megabytes (the node table
// of a large network) asks the kernel for huge pages: filling it then costs a few
// hundred page faults instead of tens of thousands, which is most of the time a large
// table takes to arrive.
#pragma once

#include <algorithm>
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
    static constexpr size_t kHugePage = size_t(2) << 20;
    static constexpr size_t kLarge = size_t(4) << 20;

    RowAllocator() = default;
    template <class U> RowAllocator(const RowAllocator<U>&) {}

    T* allocate(size_t n)
    {
        size_t bytes = n * sizeof(T);
        if (bytes < kLarge) {
            void* p = std::malloc(bytes ? bytes : 1);
            if (!p)
                throw std::bad_alloc();
            return static_cast<T*>(p);
        }
        size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        void* p = std::aligned_alloc(kHugePage, rounded);
        if (!p)
            throw std::bad_alloc();
        madvise(p, rounded, MADV_HUGEPAGE); // advice only: without it the buffer works the same
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { std::free(p); }

    template <class U> bool operator==(const RowAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const RowAllocator<U>&) const { return false; }
};

// The byte buffer of a table's rows: a growable array like std::vector<uint8_t> whose
// elements may start part-way into its allocation. That lets a table take over, in
// place, the rows of a received message decompressed into one large buffer, instead of
// copying hundreds of megabytes into fresh pages. Iterators are plain pointers; room
// past the end (capacity) is never read before it is written.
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
    // Keeps [offset, offset + n) of the buffer as its contents; the bytes after them stay
    // as room to grow into (an append whose source lies there moves it down in place).
    void Narrow(size_t offset, size_t n)
    {
        if (offset > m_size || n > m_size - offset)
            throw std::out_of_range("RowBuffer::Narrow");
        m_data += offset;
        m_capacity -= offset;
        m_size = n;
    }

    // Frees the allocation's bytes outside the contents. Bytes before them are moved
    // away only when they are many: a few leading bytes cost less than moving the rows.
    void ShrinkToFit()
    {
        const size_t lead = size_t(m_data - m_alloc);
        if (!m_alloc || (lead == 0 && m_capacity == m_size))
            return;
        if (m_size == 0) {
            Release();
            return;
        }
        size_t keep = lead + m_size;
        if (lead > m_size / 16) {
            std::memmove(m_alloc, m_data, m_size);
            m_capacity += lead;
            m_data = m_alloc;
            keep = m_size;
        }
        // Shrinking in place: a large allocation gives its tail pages back to the system.
        if (void* shrunk = std::realloc(m_alloc, keep)) {
            m_data = static_cast<uint8_t*>(shrunk) + (m_data - m_alloc);
            m_alloc = static_cast<uint8_t*>(shrunk);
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
        std::swap(m_alloc, other.m_alloc);
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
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
        uint8_t* fresh = RowAllocator<uint8_t>().allocate(n ? n : 1);
        Copy(fresh, m_data, keep);
        std::free(m_alloc);
        m_alloc = m_data = fresh;
        m_size = keep;
        m_capacity = n;
    }
    void Release()
    {
        std::free(m_alloc);
        m_alloc = m_data = nullptr;
        m_size = m_capacity = 0;
    }

    uint8_t* m_alloc = nullptr; // what was allocated; m_data may lie past it
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// Bytes left uninitialised, for a buffer that is written whole at once (the target of
// a decompression): zero-filling tens of megabytes first would cost as much again.
class RawBytes {
public:
    explicit RawBytes(size_t n) : m_size(n), m_data(RowAllocator<uint8_t>().allocate(n ? n : 1)) {}
    ~RawBytes() { RowAllocator<uint8_t>().deallocate(m_data, m_size); }
    RawBytes(const RawBytes&) = delete;
    RawBytes& operator=(const RawBytes&) = delete;
    uint8_t* data() { return m_data; }
    size_t size() const { return m_size; }

private:
    size_t m_size;
    uint8_t* m_data;
};

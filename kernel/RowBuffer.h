// The byte buffer that holds a table's rows. A buffer of many megabytes (the node table
// of a large network) asks the kernel for huge pages: filling it then costs a few
// hundred page faults instead of tens of thousands, which is most of the time a large
// table takes to arrive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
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

using RowBuffer = std::vector<uint8_t, RowAllocator<uint8_t>>;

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

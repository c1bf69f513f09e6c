// The two shared LZO codecs of the data model, one for table blocks and one for
// database messages, each compressing under its own lock, and the buffer their streams
// go into. Decompression needs neither codec nor lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// An allocator whose containers grow without zero-filling: bytes that are written whole
// right after a resize (a compression target) need no initial value.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept
    {
    }

    template <class U>
    void construct(U* p) noexcept(noexcept(::new (static_cast<void*>(p)) U))
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Bytes of a message being built, grown without zero-filling.
using PackedBytes = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

enum class BodyCodec { TableBlock, DbMessage };

// Appends the LZO1X-1 stream of n bytes to out, written straight into it. False when
// compression fails. out first grows by the worst case without zero-filling it, and keeps
// that capacity.
bool CompressBody(BodyCodec codec, const uint8_t* in, size_t n, PackedBytes& out);
// Decompresses into exactly expected bytes; false for any damage or other length. Any
// thread, any number at once.
bool DecompressBody(const uint8_t* in, size_t n, uint8_t* out, size_t expected);
// Decompresses the first prefix bytes only, into out: true when the body holds at least
// that many, undamaged as far as they go. For a look at what a body claims to hold
// before room for all of it is taken.
bool DecompressBodyPrefix(const uint8_t* in, size_t n, uint8_t* out, size_t prefix);
// A stated uncompressed size the compressed bytes could possibly expand to: LZO gains
// at most 255 bytes per input byte, so a larger claim is refused before any allocation.
bool PlausibleExpansion(size_t compressed, size_t expected);

// Gives the storage of a refused message's expanded body back to the system instead of
// keeping it for the next load (RowStorage.h): what a refused message claimed may be of
// any size. Declared before the storage, so that it acts once the storage has gone.
class RefusedBodyGoesBack {
public:
    RefusedBodyGoesBack() = default;
    RefusedBodyGoesBack(const RefusedBodyGoesBack&) = delete;
    RefusedBodyGoesBack& operator=(const RefusedBodyGoesBack&) = delete;
    ~RefusedBodyGoesBack();
    // A body was expanded.
    void Expanded() { m_expanded = true; }
    // The message was taken: its storage may serve the next load.
    bool Taken()
    {
        m_taken = true;
        return true;
    }

private:
    bool m_expanded = false;
    bool m_taken = false;
};

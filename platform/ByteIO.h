// The one reader and writer of little-endian wire and file bytes. Every read checks
// the bytes left first; a failed read leaves the reader failed (sticky), so a parser
// can read a whole structure and test ok() once. Nothing is ever cast to a struct.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteReader {
public:
    ByteReader(const void* data, size_t size) : m_data(static_cast<const uint8_t*>(data)), m_size(size) {}
    explicit ByteReader(const std::vector<uint8_t>& v) : ByteReader(v.data(), v.size()) {}

    bool ok() const { return m_ok; }
    size_t pos() const { return m_pos; }
    size_t size() const { return m_size; }
    size_t remaining() const { return m_ok ? m_size - m_pos : 0; }
    const uint8_t* current() const { return m_data + m_pos; }

    // Moves to an absolute offset; fails past the end.
    bool Seek(size_t offset)
    {
        if (!m_ok || offset > m_size)
            return Fail();
        m_pos = offset;
        return true;
    }
    bool Skip(size_t n) { return Need(n) ? (m_pos += n, true) : false; }

    bool U8(uint8_t& v) { return Read(&v, 1); }
    bool U16(uint16_t& v) { return ReadLE(v); }
    bool U32(uint32_t& v) { return ReadLE(v); }
    bool U64(uint64_t& v) { return ReadLE(v); }
    bool I8(int8_t& v) { return Read(&v, 1); }
    bool I16(int16_t& v) { return ReadSigned<uint16_t>(v); }
    bool I32(int32_t& v) { return ReadSigned<uint32_t>(v); }
    bool I64(int64_t& v) { return ReadSigned<uint64_t>(v); }
    bool F32(float& v)
    {
        uint32_t bits;
        if (!U32(bits))
            return false;
        std::memcpy(&v, &bits, 4);
        return true;
    }
    bool F64(double& v)
    {
        uint64_t bits;
        if (!U64(bits))
            return false;
        std::memcpy(&v, &bits, 8);
        return true;
    }
    bool Read(void* out, size_t n)
    {
        if (!Need(n))
            return false;
        if (n)
            std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    bool Bytes(std::vector<uint8_t>& out, size_t n)
    {
        if (!Need(n))
            return false;
        out.assign(m_data + m_pos, m_data + m_pos + n);
        m_pos += n;
        return true;
    }
    // A fixed-size text field: the bytes up to the first NUL within n bytes.
    bool FixedText(std::string& out, size_t n)
    {
        if (!Need(n))
            return false;
        const char* s = reinterpret_cast<const char*>(m_data + m_pos);
        out.assign(s, strnlen(s, n));
        m_pos += n;
        return true;
    }

    bool Fail()
    {
        m_ok = false;
        return false;
    }

private:
    bool Need(size_t n)
    {
        if (!m_ok || n > m_size - m_pos)
            return Fail();
        return true;
    }
    template <class T> bool ReadLE(T& v)
    {
        if (!Need(sizeof(T)))
            return false;
        T r = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            r |= T(m_data[m_pos + i]) << (8 * i);
        v = r;
        m_pos += sizeof(T);
        return true;
    }
    template <class U, class S> bool ReadSigned(S& v)
    {
        U u;
        if (!ReadLE(u))
            return false;
        v = static_cast<S>(u);
        return true;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

class ByteWriter {
public:
    ByteWriter() = default;
    explicit ByteWriter(std::vector<uint8_t>& target) : m_out(&target) {}
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    std::vector<uint8_t>& bytes() { return *m_out; }
    size_t size() const { return m_out->size(); }

    void U8(uint8_t v) { m_out->push_back(v); }
    void U16(uint16_t v) { WriteLE(v); }
    void U32(uint32_t v) { WriteLE(v); }
    void U64(uint64_t v) { WriteLE(v); }
    void I16(int16_t v) { WriteLE(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { WriteLE(static_cast<uint32_t>(v)); }
    void I64(int64_t v) { WriteLE(static_cast<uint64_t>(v)); }
    void F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void F64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        U64(bits);
    }
    void Write(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        m_out->insert(m_out->end(), b, b + n);
    }
    void Fill(uint8_t value, size_t n) { m_out->insert(m_out->end(), n, value); }
    // Text in a fixed-size field: cut to n-1 bytes, NUL-terminated, rest filled with pad.
    void FixedText(const std::string& s, size_t n, uint8_t pad = 0)
    {
        if (n == 0)
            return;
        size_t len = s.size() < n - 1 ? s.size() : n - 1;
        Write(s.data(), len);
        U8(0);
        Fill(pad, n - len - 1);
    }
    // Overwrites 4 bytes at an offset already written (lengths known only at the end).
    void PatchU32(size_t offset, uint32_t v)
    {
        for (size_t i = 0; i < 4; ++i)
            (*m_out)[offset + i] = uint8_t(v >> (8 * i));
    }

private:
    template <class T> void WriteLE(T v)
    {
        for (size_t i = 0; i < sizeof(T); ++i)
            m_out->push_back(uint8_t(v >> (8 * i)));
    }

    std::vector<uint8_t> m_own;
    std::vector<uint8_t>* m_out = &m_own;
};

// An integer field of `width` bytes (1 to 8) at `at`, as the kernel's row fields hold
// them: little-endian, sign-extended from the field's width.
inline int64_t LoadIntLE(const uint8_t* at, size_t width)
{
    uint64_t v = 0;
    for (size_t i = 0; i < width && i < 8; ++i)
        v |= uint64_t(at[i]) << (8 * i);
    if (width > 0 && width < 8 && ((v >> (8 * width - 1)) & 1))
        v |= ~uint64_t(0) << (8 * width);
    return int64_t(v);
}

// Stores the low `width` bytes (at most 8) of value little-endian at `at`.
inline void StoreIntLE(uint8_t* at, size_t width, uint64_t value)
{
    for (size_t i = 0; i < width && i < 8; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// A serialisable array of bits, as carried in status messages: a 16-bit bit count
// followed by the smallest number of bytes that holds the bits. Bit i lives in byte
// i / 8 under 1 << (i % 8); the spare high bits of the last byte travel with it.
#pragma once

#include "platform/ByteIO.h"
#include "kernel/tables/BaseNetMsg.h"

#include <cstdint>
#include <string>
#include <vector>

class CBitArray : public CNetObject {
public:
    // Version written into the archive form; a stored object of a later version is refused.
    static constexpr uint8_t kSchema = 1;

    CBitArray() = default;
    CBitArray(const CBitArray&) = default;
    CBitArray& operator=(const CBitArray&) = default;
    CBitArray(CBitArray&&) = default;
    CBitArray& operator=(CBitArray&&) = default;
    explicit CBitArray(uint16_t bitCount) { Resize(bitCount); }
    // Reads the wire form; a short source leaves the array empty and the reader failed.
    explicit CBitArray(ByteReader& source) { FromBuffer(source); }
    ~CBitArray() override = default;

    static uint16_t ByteCountFor(uint16_t bitCount) { return uint16_t((bitCount + 7u) / 8u); }

    uint16_t GetBitCount() const { return m_bitCount; }
    uint16_t GetByteCount() const { return uint16_t(m_bytes.size()); }
    const uint8_t* GetBits() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    bool IsEmpty() const { return m_bitCount == 0; }

    // Callers size the array first; an index at or past the count changes nothing.
    void SetBit(unsigned index, bool value);
    // False for a negative index or one at or past the bit count.
    bool GetBit(long index) const;
    // Fills every byte, spare bits included.
    void Fill(uint8_t value);

    // Wire form: bit count (16 bits), then the bytes.
    uint32_t GetSize() const override { return uint32_t(GetByteCount()) + 2; }
    bool ToBuffer(ByteWriter& target) const override;
    // Reads count and bytes; on a short source the array is left empty and false returned.
    bool FromBuffer(ByteReader& source) override;

    // Replaces the bits: count bits taken from ByteCountFor(count) bytes at source.
    void Assign(uint16_t bitCount, const uint8_t* source);
    // A zero-filled array of that many bits.
    void Resize(uint16_t bitCount);
    int Create(uint16_t bitCount)
    {
        Resize(bitCount);
        return 0;
    }
    void Free();

    // Archive form: version byte, bit count, bytes. Loading a later version fails with
    // the text the console shows and leaves the bits as they were.
    void Store(ByteWriter& archive) const;
    bool Load(ByteReader& archive, std::string* error = nullptr);

    // Eight '0'/'1' characters per byte, lowest bit first, spare bits included.
    void ToString(std::string& out) const;
    std::string ToString() const
    {
        std::string s;
        ToString(s);
        return s;
    }

    bool operator==(const CBitArray& other) const
    {
        return m_bitCount == other.m_bitCount && m_bytes == other.m_bytes;
    }

private:
    uint16_t m_bitCount = 0;
    std::vector<uint8_t> m_bytes;
};

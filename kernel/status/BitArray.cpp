/*
 * Keeps a bit count and its packed bytes in step: sizing, assigning and reading replace both
 * together. The archive form is the wire form behind a version byte, so storing and loading reuse
 * the buffer methods. Single-bit access checks against the bit count, while filling, comparing and
 * printing work on whole bytes.
 */
#include "kernel/status/BitArray.h"

void CBitArray::SetBit(unsigned index, bool value)
{
    if (index >= m_bitCount)
        return;
    // Bit 10, for example, is in byte 1 under the mask 1 << 2 = 0x04.
    const uint8_t mask = uint8_t(1u << (index % 8));
    if (value)
        m_bytes[index / 8] |= mask;
    else
        m_bytes[index / 8] &= uint8_t(~mask);
}

bool CBitArray::GetBit(long index) const
{
    if (index < 0 || index >= long(m_bitCount))
        return false;
    return (m_bytes[size_t(index) / 8] >> (index % 8)) & 1;
}

void CBitArray::Fill(uint8_t value)
{
    for (auto& b : m_bytes)
        b = value;
}

bool CBitArray::ToBuffer(ByteWriter& target) const
{
    target.U16(m_bitCount);
    if (!m_bytes.empty())
        target.Write(m_bytes.data(), m_bytes.size());
    return true;
}

bool CBitArray::FromBuffer(ByteReader& source)
{
    Free();
    uint16_t count = 0;
    if (!source.U16(count))
        return false;
    // Count and bytes are set only once both have been read, so a short source leaves the array as
    // emptied above. A count of 10 asks for (10 + 7) / 8 = 2 bytes.
    std::vector<uint8_t> bytes;
    if (!source.Bytes(bytes, ByteCountFor(count)))
        return false;
    m_bitCount = count;
    m_bytes = std::move(bytes);
    return true;
}

void CBitArray::Assign(uint16_t bitCount, const uint8_t* source)
{
    Free();
    // With a count of zero the source is not touched, so it may be null.
    if (bitCount == 0)
        return;
    m_bitCount = bitCount;
    m_bytes.assign(source, source + ByteCountFor(bitCount));
}

void CBitArray::Resize(uint16_t bitCount)
{
    // Earlier bits are discarded, not carried over, even when the array grows.
    m_bitCount = bitCount;
    m_bytes.assign(ByteCountFor(bitCount), 0);
}

void CBitArray::Free()
{
    m_bitCount = 0;
    m_bytes.clear();
}

void CBitArray::Store(ByteWriter& archive) const
{
    archive.U8(kSchema);
    ToBuffer(archive);
}

bool CBitArray::Load(ByteReader& archive, std::string* error)
{
    uint8_t version = 0;
    if (!archive.U8(version)) {
        if (error)
            *error = "The bit array is cut short";
        return false;
    }
    if (version > kSchema) {
        if (error)
            *error = "Invalid file version (Bad object version)";
        return false;
    }
    // Reading empties its target first, so a temporary takes the data and the present bits survive
    // a failure.
    CBitArray loaded;
    if (!loaded.FromBuffer(archive)) {
        if (error)
            *error = "The bit array is cut short";
        return false;
    }
    *this = std::move(loaded);
    return true;
}

void CBitArray::ToString(std::string& out) const
{
    out.clear();
    out.reserve(m_bytes.size() * 8);
    for (uint8_t b : m_bytes)
        for (int i = 0; i < 8; ++i)
            out.push_back((b >> i) & 1 ? '1' : '0');
}

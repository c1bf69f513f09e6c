#include "infra/Diamond2.h"

#include <array>
#include <cstdint>
#include <cstring>

using CryptoPP::byte;

namespace {

constexpr unsigned kBlock = 16;
constexpr unsigned kBoxSize = 256;
// Past this many tries in one draw, an out-of-range value is folded into range rather
// than thrown away (it never happens in practice, but it bounds the loop).
constexpr unsigned kFoldAfterAttempts = 97;

constexpr std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t t = i;
        for (int bit = 0; bit < 8; ++bit)
            t = (t & 1) ? (t >> 1) ^ 0xEDB88320u : t >> 1;
        table[i] = t;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrc = MakeCrcTable();

// The key-driven number source. Its CRC register and key position run straight
// through the whole key setup; they are never reset between boxes.
class KeyDraw {
public:
    KeyDraw(const byte* key, unsigned length) : m_key(key), m_length(length) {}

    // A number in 0..n. The key byte is fed through the previous box when there is one.
    unsigned Draw(unsigned n, const byte* prev)
    {
        if (n == 0)
            return 0;
        unsigned mask = 1;
        while (mask < n)
            mask = (mask << 1) | 1;
        for (unsigned attempts = 1;; ++attempts) {
            byte b = m_key[m_pos];
            if (prev)
                b = prev[b];
            Step(b);
            if (++m_pos == m_length) {
                m_pos = 0;
                Step(byte(m_length & 0xFF));
                Step(byte((m_length >> 8) & 0xFF));
            }
            unsigned v = m_crc & mask;
            if (attempts > kFoldAfterAttempts && v > n)
                v -= n;
            if (v <= n)
                return v;
        }
    }

private:
    void Step(byte b) { m_crc = (m_crc >> 8) ^ kCrc[(m_crc ^ b) & 0xFF]; }

    const byte* m_key;
    unsigned m_length;
    unsigned m_pos = 0;
    uint32_t m_crc = 0xFFFFFFFFu;
};

// Bit b of output byte i comes from input byte i + b.
void Permute(const byte* in, byte* out)
{
    for (unsigned i = 0; i < kBlock; ++i) {
        byte y = 0;
        for (unsigned b = 0; b < 8; ++b)
            y |= in[(i + b) % kBlock] & byte(1u << b);
        out[i] = y;
    }
}

// Bit b of output byte i comes from input byte i - b.
void PermuteInverse(const byte* in, byte* out)
{
    for (unsigned i = 0; i < kBlock; ++i) {
        byte x = 0;
        for (unsigned b = 0; b < 8; ++b)
            x |= in[(i + kBlock - b) % kBlock] & byte(1u << b);
        out[i] = x;
    }
}

void Substitute(const byte* boxes, unsigned round, byte* s)
{
    const byte* roundBoxes = boxes + size_t(round) * kBlock * kBoxSize;
    for (unsigned j = 0; j < kBlock; ++j)
        s[j] = roundBoxes[j * kBoxSize + s[j]];
}

void Finish(const byte* s, const byte* xorBlock, byte* out)
{
    for (unsigned i = 0; i < kBlock; ++i)
        out[i] = xorBlock ? byte(s[i] ^ xorBlock[i]) : s[i];
}

} // namespace

void Diamond2::Base::UncheckedSetKey(const byte* key, unsigned int length, const CryptoPP::NameValuePairs& params)
{
    BuildBoxes(key, length, GetRoundsAndThrowIfInvalid(params, this));
}

void Diamond2::Base::BuildBoxes(const byte* key, unsigned int length, unsigned int rounds)
{
    m_rounds = rounds;
    m_boxes.New(size_t(rounds) * kBlock * kBoxSize);
    KeyDraw draw(key, length);
    const byte* prev = nullptr;
    for (unsigned box = 0; box < rounds * kBlock; ++box) {
        byte* out = m_boxes.data() + size_t(box) * kBoxSize;
        bool filled[kBoxSize] = {};
        for (int n = kBoxSize - 1; n >= 0; --n) {
            unsigned pos = draw.Draw(unsigned(n), prev);
            // The value n goes into the (pos+1)-th slot still empty.
            unsigned slot = 0;
            for (unsigned empty = 0;; ++slot) {
                if (filled[slot])
                    continue;
                if (empty++ == pos)
                    break;
            }
            filled[slot] = true;
            out[slot] = byte(n);
        }
        prev = out;
    }
}

void Diamond2::Enc::ProcessAndXorBlock(const byte* in, const byte* xorBlock, byte* out) const
{
    byte s[kBlock], t[kBlock];
    std::memcpy(s, in, kBlock);
    Substitute(m_boxes.data(), 0, s);
    for (unsigned r = 1; r < m_rounds; ++r) {
        Permute(s, t);
        Substitute(m_boxes.data(), r, t);
        std::memcpy(s, t, kBlock);
    }
    Finish(s, xorBlock, out);
}

void Diamond2::Dec::UncheckedSetKey(const byte* key, unsigned int length, const CryptoPP::NameValuePairs& params)
{
    Base::UncheckedSetKey(key, length, params);
    // Decryption needs only the inverse boxes; turn each box around in place.
    byte forward[kBoxSize];
    for (size_t box = 0; box < size_t(m_rounds) * kBlock; ++box) {
        byte* b = m_boxes.data() + box * kBoxSize;
        std::memcpy(forward, b, kBoxSize);
        for (unsigned v = 0; v < kBoxSize; ++v)
            b[forward[v]] = byte(v);
    }
}

void Diamond2::Dec::ProcessAndXorBlock(const byte* in, const byte* xorBlock, byte* out) const
{
    byte s[kBlock], t[kBlock];
    std::memcpy(s, in, kBlock);
    Substitute(m_boxes.data(), m_rounds - 1, s);
    for (unsigned r = m_rounds - 1; r-- > 0;) {
        PermuteInverse(s, t);
        Substitute(m_boxes.data(), r, t);
        std::memcpy(s, t, kBlock);
    }
    Finish(s, xorBlock, out);
}

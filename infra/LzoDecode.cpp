#include "infra/LzoDecode.h"

#include <algorithm>
#include <cstring>

namespace {

// A stream being read and the output being written, each checked before every step.
class Decoder {
public:
    Decoder(const uint8_t* in, size_t n, uint8_t* out, size_t expected, bool prefixOnly = false)
        : m_ip(in), m_ipEnd(in + n), m_out(out), m_op(out), m_opEnd(out + expected), m_prefixOnly(prefixOnly)
    {
    }

    bool Run();
    // Decoding a prefix only: the output was filled by a copy that goes on past it.
    bool Filled() const { return m_filled; }

private:
    size_t InputLeft() const { return size_t(m_ipEnd - m_ip); }
    size_t OutputLeft() const { return size_t(m_opEnd - m_op); }

    // A length held in the instruction's bits under mask; all zero, it is the mask and
    // goes on in the bytes that follow: 255 for each zero byte, then the first other byte.
    bool Length(unsigned op, unsigned mask, size_t& length)
    {
        if ((op & mask) != 0) {
            length = op & mask;
            return true;
        }
        const uint8_t* first = m_ip;
        while (m_ip < m_ipEnd && *m_ip == 0)
            ++m_ip;
        if (m_ip == m_ipEnd)
            return false;
        length = mask + size_t(m_ip - first) * 255 + *m_ip;
        ++m_ip;
        return true;
    }

    bool Literals(size_t count)
    {
        if (count > InputLeft())
            return false;
        if (count > OutputLeft()) {
            if (m_prefixOnly) {
                std::memcpy(m_op, m_ip, OutputLeft());
                Fill();
            }
            return false;
        }
        // Short runs, the most common, in one fixed copy that may run past the run inside
        // both buffers: what it wrote too much is written again next.
        if (InputLeft() >= 16 && OutputLeft() >= 16 && count <= 16)
            std::memcpy(m_op, m_ip, 16);
        else
            std::memcpy(m_op, m_ip, count);
        m_ip += count;
        m_op += count;
        return true;
    }

    // A copy of length bytes from distance back, which may overlap what it writes (a
    // repeated pattern). Whole runs as one fill or a few block copies.
    bool Match(size_t distance, size_t length)
    {
        if (distance == 0 || distance > size_t(m_op - m_out))
            return false;
        const uint8_t* from = m_op - distance;
        if (length > OutputLeft()) {
            if (m_prefixOnly) {
                for (uint8_t* to = m_op; to < m_opEnd; ++to, ++from)
                    *to = *from; // byte by byte: the copy may overlap what it writes
                Fill();
            }
            return false;
        }
        if (distance >= 8 && length <= 16 && OutputLeft() >= 16) {
            // Two 8-byte halves: the second reads what the first wrote when the distance
            // is under 16, and neither overlaps what it writes.
            std::memcpy(m_op, from, 8);
            std::memcpy(m_op + 8, from + 8, 8);
        } else if (distance >= length) {
            std::memcpy(m_op, from, length);
        } else if (distance == 1) {
            std::memset(m_op, *from, length);
        } else {
            // The output repeats every distance bytes: each copy takes the whole pattern
            // written so far, a whole number of periods, so it doubles every time.
            size_t done = 0;
            while (done < length) {
                const size_t chunk = std::min(length - done, done + distance);
                std::memcpy(m_op + done, from, chunk);
                done += chunk;
            }
        }
        m_op += length;
        return true;
    }

    void Fill()
    {
        m_op = m_opEnd;
        m_filled = true;
    }

    const uint8_t* m_ip;
    const uint8_t* const m_ipEnd;
    uint8_t* const m_out;
    uint8_t* m_op;
    uint8_t* const m_opEnd;
    const bool m_prefixOnly;
    bool m_filled = false;
};

bool Decoder::Run()
{
    if (m_ip == m_ipEnd)
        return false;
    // What the instruction before copied as literals after itself: 0, 1 to 3, or 4 for a
    // run of its own; an instruction below 16 means another thing after each.
    unsigned state = 0;
    // A first byte above 17 is a run of literals alone.
    if (*m_ip > 17) {
        const size_t count = size_t(*m_ip++) - 17;
        if (!Literals(count))
            return false;
        state = count < 4 ? unsigned(count) : 4;
    }
    for (;;) {
        if (m_ip == m_ipEnd)
            return false;
        const unsigned op = *m_ip++;
        size_t length = 0, distance = 0;
        if (op >= 64) {
            // 1LLDDDSS: 5 to 8 bytes, or 01LDDDSS: 3 or 4 bytes, from within 2 kB.
            if (InputLeft() < 1)
                return false;
            distance = (size_t(*m_ip++) << 3) + ((op >> 2) & 7) + 1;
            length = op >= 128 ? 5 + ((op >> 5) & 3) : 3 + ((op >> 5) & 1);
            state = op & 3;
        } else if (op >= 16) {
            // 001LLLLL: from within 16 kB; 0001HLLL: from 16 to 48 kB, or the end.
            const bool near = op >= 32;
            if (!Length(op, near ? 31u : 7u, length))
                return false;
            if (InputLeft() < 2)
                return false;
            const size_t word = size_t(m_ip[0]) | size_t(m_ip[1]) << 8;
            m_ip += 2;
            if (near) {
                distance = (word >> 2) + 1;
            } else {
                distance = 16384 + (size_t(op & 8) << 11) + (word >> 2);
                if (distance == 16384) // the end mark: the stream is whole and nothing follows
                    return m_ip == m_ipEnd && m_op == m_opEnd;
            }
            length += 2;
            state = unsigned(word & 3);
        } else if (state == 0) {
            // 0000LLLL after a copy without literals: a run of 4 or more literals.
            if (!Length(op, 15u, length) || !Literals(length + 3))
                return false;
            state = 4;
            continue;
        } else {
            // 0000DDSS: 2 bytes from within 1 kB after 1 to 3 literals; 3 bytes from 2 to
            // 3 kB back after a run.
            if (InputLeft() < 1)
                return false;
            const size_t high = size_t(*m_ip++) << 2;
            if (state == 4) {
                distance = high + ((op >> 2) & 3) + 2049;
                length = 3;
            } else {
                distance = high + ((op >> 2) & 3) + 1;
                length = 2;
            }
            state = op & 3;
        }
        if (!Match(distance, length) || !Literals(state))
            return false;
    }
}

} // namespace

bool LzoDecode(const uint8_t* in, size_t n, uint8_t* out, size_t expected)
{
    if (!in || (!out && expected != 0))
        return false;
    return Decoder(in, n, out, expected).Run();
}

bool LzoDecodePrefix(const uint8_t* in, size_t n, uint8_t* out, size_t prefix)
{
    if (!in || (!out && prefix != 0))
        return false;
    Decoder decoder(in, n, out, prefix, true);
    return decoder.Run() || decoder.Filled();
}

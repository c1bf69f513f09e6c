#include "infra/LzoDecode.h"

#include <algorithm>
#include <cstring>

namespace {

// A stream being read and the output being written, each checked before every step. The
// cursors live in the decoding function's own variables, not in an object: every byte
// the decoder writes could otherwise be one of them, so the compiler would store and
// reload them around each copy.
//
// prefixOnly: only the first expected bytes are wanted, and a copy that goes on past them
// fills them (filled is then set).
bool Decode(const uint8_t* in, size_t n, uint8_t* const out, size_t expected, const bool prefixOnly, bool& filled)
{
    const uint8_t* ip = in;
    const uint8_t* const ipEnd = in + n;
    uint8_t* op = out;
    uint8_t* const opEnd = out + expected;

    auto inputLeft = [&] { return size_t(ipEnd - ip); };
    auto outputLeft = [&] { return size_t(opEnd - op); };
    auto fill = [&] {
        op = opEnd;
        filled = true;
    };

    // A length held in the instruction's bits under mask; all zero, it is the mask and
    // goes on in the bytes that follow: 255 for each zero byte, then the first other byte.
    auto lengthOf = [&](unsigned op8, unsigned mask, size_t& length) {
        if ((op8 & mask) != 0) {
            length = op8 & mask;
            return true;
        }
        const uint8_t* first = ip;
        while (ip < ipEnd && *ip == 0)
            ++ip;
        if (ip == ipEnd)
            return false;
        length = mask + size_t(ip - first) * 255 + *ip;
        ++ip;
        return true;
    };

    auto literals = [&](size_t count) {
        if (count > inputLeft())
            return false;
        if (count > outputLeft()) {
            if (prefixOnly) {
                std::memcpy(op, ip, outputLeft());
                fill();
            }
            return false;
        }
        // Short runs, the most common, in one fixed copy that may run past the run inside
        // both buffers: what it wrote too much is written again next.
        if (inputLeft() >= 16 && outputLeft() >= 16 && count <= 16)
            std::memcpy(op, ip, 16);
        else
            std::memcpy(op, ip, count);
        ip += count;
        op += count;
        return true;
    };

    // A copy of length bytes from distance back, which may overlap what it writes (a
    // repeated pattern). Whole runs as one fill or a few block copies.
    auto match = [&](size_t distance, size_t length) {
        if (distance == 0 || distance > size_t(op - out))
            return false;
        const uint8_t* from = op - distance;
        if (length > outputLeft()) {
            if (prefixOnly) {
                for (uint8_t* to = op; to < opEnd; ++to, ++from)
                    *to = *from; // byte by byte: the copy may overlap what it writes
                fill();
            }
            return false;
        }
        if (distance >= 8 && length <= 16 && outputLeft() >= 16) {
            // Two 8-byte halves: the second reads what the first wrote when the distance
            // is under 16, and neither overlaps what it writes.
            std::memcpy(op, from, 8);
            std::memcpy(op + 8, from + 8, 8);
        } else if (distance >= length) {
            std::memcpy(op, from, length);
        } else if (distance == 1) {
            std::memset(op, *from, length);
        } else {
            // The output repeats every distance bytes: each copy takes the whole pattern
            // written so far, a whole number of periods, so it doubles every time.
            size_t done = 0;
            while (done < length) {
                const size_t chunk = std::min(length - done, done + distance);
                std::memcpy(op + done, from, chunk);
                done += chunk;
            }
        }
        op += length;
        return true;
    };

    if (ip == ipEnd)
        return false;
    // What the instruction before copied as literals after itself: 0, 1 to 3, or 4 for a
    // run of its own; an instruction below 16 means another thing after each.
    unsigned state = 0;
    // A first byte above 17 is a run of literals alone.
    if (*ip > 17) {
        const size_t count = size_t(*ip++) - 17;
        if (!literals(count))
            return false;
        state = count < 4 ? unsigned(count) : 4;
    }
    for (;;) {
        if (ip == ipEnd)
            return false;
        const unsigned op8 = *ip++;
        size_t length = 0, distance = 0;
        if (op8 >= 64) {
            // 1LLDDDSS: 5 to 8 bytes, or 01LDDDSS: 3 or 4 bytes, from within 2 kB.
            if (inputLeft() < 1)
                return false;
            distance = (size_t(*ip++) << 3) + ((op8 >> 2) & 7) + 1;
            length = op8 >= 128 ? 5 + ((op8 >> 5) & 3) : 3 + ((op8 >> 5) & 1);
            state = op8 & 3;
        } else if (op8 >= 16) {
            // 001LLLLL: from within 16 kB; 0001HLLL: from 16 to 48 kB, or the end.
            const bool near = op8 >= 32;
            if (!lengthOf(op8, near ? 31u : 7u, length))
                return false;
            if (inputLeft() < 2)
                return false;
            const size_t word = size_t(ip[0]) | size_t(ip[1]) << 8;
            ip += 2;
            if (near) {
                distance = (word >> 2) + 1;
            } else {
                distance = 16384 + (size_t(op8 & 8) << 11) + (word >> 2);
                if (distance == 16384) // the end mark: the stream is whole and nothing follows
                    return ip == ipEnd && op == opEnd;
            }
            length += 2;
            state = unsigned(word & 3);
        } else if (state == 0) {
            // 0000LLLL after a copy without literals: a run of 4 or more literals.
            if (!lengthOf(op8, 15u, length) || !literals(length + 3))
                return false;
            state = 4;
            continue;
        } else {
            // 0000DDSS: 2 bytes from within 1 kB after 1 to 3 literals; 3 bytes from 2 to
            // 3 kB back after a run.
            if (inputLeft() < 1)
                return false;
            const size_t high = size_t(*ip++) << 2;
            if (state == 4) {
                distance = high + ((op8 >> 2) & 3) + 2049;
                length = 3;
            } else {
                distance = high + ((op8 >> 2) & 3) + 1;
                length = 2;
            }
            state = op8 & 3;
        }
        if (!match(distance, length) || !literals(state))
            return false;
    }
}

} // namespace

bool LzoDecode(const uint8_t* in, size_t n, uint8_t* out, size_t expected)
{
    if (!in || (!out && expected != 0))
        return false;
    bool filled = false;
    return Decode(in, n, out, expected, false, filled);
}

bool LzoDecodePrefix(const uint8_t* in, size_t n, uint8_t* out, size_t prefix)
{
    if (!in || (!out && prefix != 0))
        return false;
    bool filled = false;
    return Decode(in, n, out, prefix, true, filled) || filled;
}

// Refusal cases shared by the table block and database message tests: both frames start
// with a header stating the frame's length at byte 5 and, uncompressed, its data length at 9.
#pragma once

#include "platform/ByteIO.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace corvane::test {

inline void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    ByteWriter w(b);
    w.PatchU32(at, v);
}

inline uint32_t GetU32(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

// An exact-size heap copy of the bytes (of none too), so that a parser reading even one
// byte past them is caught by the sanitizer.
inline std::unique_ptr<uint8_t[]> HeapCopy(const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
    if (!bytes.empty())
        std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

// Hands every cut of a frame to expectRefused, then (once the header is whole) the same cut
// with the stated sizes made to agree with it.
template <class ExpectRefused>
void ForEachCut(const std::vector<uint8_t>& full, bool compress, ExpectRefused expectRefused)
{
    for (size_t n = 0; n < full.size(); ++n) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + n);
        expectRefused(cut, "cut at " + std::to_string(n));
        if (n >= 13) {
            PutU32(cut, 5, uint32_t(n));
            if (!compress)
                PutU32(cut, 9, uint32_t(n));
            expectRefused(cut, "cut and restated at " + std::to_string(n));
        }
    }
}

} // namespace corvane::test

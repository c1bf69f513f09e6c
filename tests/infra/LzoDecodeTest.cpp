// The console's own LZO1X decoder against the library's checked one: every stream the
// library's compressor makes decodes to its input, and any stream at all, sound or
// damaged, gets the same verdict and the same bytes from both.
#include "infra/LzoDecode.h"

#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Compress(const Bytes& body)
{
    static std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_init();
    Bytes stream(body.size() + body.size() / 16 + 64 + 3);
    lzo_uint n = 0;
    static const unsigned char kEmpty = 0;
    EXPECT_EQ(lzo1x_1_compress(body.empty() ? &kEmpty : body.data(), body.size(), stream.data(), &n, work.data()),
              LZO_E_OK);
    stream.resize(n); // exactly as long as the stream
    return stream;
}

// The library's verdict on a stream that must give exactly expected bytes, and its bytes.
bool LibraryDecodes(const Bytes& stream, size_t expected, Bytes& out)
{
    out.assign(expected, 0xAB);
    lzo_uint produced = expected;
    static unsigned char dummy;
    const int rc =
        lzo1x_decompress_safe(stream.data(), stream.size(), expected ? out.data() : &dummy, &produced, nullptr);
    return rc == LZO_E_OK && produced == expected;
}

bool OursDecodes(const Bytes& stream, size_t expected, Bytes& out)
{
    out.assign(expected, 0xAB);
    return LzoDecode(stream.data(), stream.size(), expected ? out.data() : nullptr, expected);
}

// Rows as a node table holds them: fixed-width fields, mostly empty, a few short texts
// and numbers that change from row to row.
Bytes TableRows(size_t rows, size_t width)
{
    Bytes bytes(rows * width, 0);
    for (size_t r = 0; r < rows; ++r) {
        const std::string number = std::to_string(10000 + r), name = "Desk " + std::to_string(r % 97);
        std::copy(number.begin(), number.end(), bytes.begin() + long(r * width));
        std::copy(name.begin(), name.end(), bytes.begin() + long(r * width + 40));
        bytes[r * width + width / 2] = uint8_t(r);
    }
    return bytes;
}

Bytes Pattern(size_t n, size_t period, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes unit(period);
    for (uint8_t& b : unit)
        b = uint8_t(random());
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = unit[i % period];
    return bytes;
}

Bytes Random(size_t n, unsigned seed, unsigned alphabet = 256)
{
    std::mt19937 random(seed);
    Bytes bytes(n);
    for (uint8_t& b : bytes)
        b = uint8_t(random() % alphabet);
    return bytes;
}

std::vector<std::pair<std::string, Bytes>> Bodies()
{
    std::vector<std::pair<std::string, Bytes>> bodies = {
        {"empty", {}},
        {"one byte", {7}},
        {"three bytes", {1, 2, 3}},
        {"zeros", Bytes(1 << 20, 0)},
        {"incompressible", Random(70000, 1)},
        {"few symbols", Random(100000, 2, 3)},
        {"table rows", TableRows(3000, 600)},
        {"long literal then runs",
         [] {
             Bytes b = Random(5000, 3);
             b.resize(300000, 0);
             return b;
         }()},
    };
    for (size_t period : {2, 3, 5, 7, 8, 9, 12, 15, 16, 17, 31, 64, 1000, 3000, 20000})
        bodies.push_back({"period " + std::to_string(period), Pattern(200000, period, unsigned(period))});
    return bodies;
}

TEST(LzoDecode, EveryStreamOfTheLibrarysCompressorDecodesToItsInput)
{
    for (const auto& [name, body] : Bodies()) {
        SCOPED_TRACE(name);
        const Bytes stream = Compress(body);
        Bytes out;
        ASSERT_TRUE(OursDecodes(stream, body.size(), out));
        EXPECT_TRUE(out == body);
        // One byte more or less than the stream gives is refused.
        EXPECT_FALSE(OursDecodes(stream, body.size() + 1, out));
        if (!body.empty()) {
            EXPECT_FALSE(OursDecodes(stream, body.size() - 1, out));
        }
    }
}

// A prefix of any length gives the first bytes of the whole, whatever copy it ends
// inside; a stream shorter than the prefix, or damaged before it ends, is refused.
TEST(LzoDecode, APrefixIsTheStartOfTheWhole)
{
    for (const auto& [name, body] : Bodies()) {
        SCOPED_TRACE(name);
        const Bytes stream = Compress(body);
        for (size_t prefix : {size_t(0), size_t(1), size_t(3), size_t(17), size_t(88), size_t(4096), body.size()}) {
            if (prefix > body.size())
                continue;
            Bytes out(prefix + 1, 0xAB); // one byte more than asked, left alone
            ASSERT_TRUE(LzoDecodePrefix(stream.data(), stream.size(), out.data(), prefix)) << prefix;
            EXPECT_TRUE(std::equal(out.begin(), out.begin() + long(prefix), body.begin())) << prefix;
            EXPECT_EQ(out.back(), 0xAB) << prefix;
        }
        Bytes out(body.size() + 1);
        EXPECT_FALSE(LzoDecodePrefix(stream.data(), stream.size(), out.data(), body.size() + 1));
        if (stream.size() > 8) {
            Bytes cut(stream.begin(), stream.begin() + 3);
            EXPECT_FALSE(LzoDecodePrefix(cut.data(), cut.size(), out.data(), body.size()));
        }
    }
}

// Cut, extended, damaged and foreign streams: whatever the library says of each, this
// decoder says too, with the same bytes when it decodes; it never writes past its output
// (the sanitizer watches).
TEST(LzoDecode, AnyStreamGetsTheLibrarysVerdict)
{
    std::mt19937 random(11);
    size_t agreedGood = 0, agreedBad = 0;
    auto compare = [&](const Bytes& stream, size_t expected, const std::string& what) {
        Bytes theirs, ours;
        const bool library = LibraryDecodes(stream, expected, theirs);
        const bool mine = OursDecodes(stream, expected, ours);
        ASSERT_EQ(mine, library) << what;
        if (library) {
            EXPECT_TRUE(ours == theirs) << what;
            ++agreedGood;
        } else {
            ++agreedBad;
        }
    };
    for (const auto& [name, full] : Bodies()) {
        // Small enough that many variants stay quick.
        const Bytes body(full.begin(), full.begin() + long(std::min<size_t>(full.size(), 6000)));
        const Bytes stream = Compress(body);
        for (size_t cut = 1; cut < stream.size(); cut += 1 + stream.size() / 40)
            compare(Bytes(stream.begin(), stream.end() - long(cut)), body.size(), name + " cut " + std::to_string(cut));
        Bytes longer = stream;
        longer.push_back(0);
        compare(longer, body.size(), name + " a byte after the end");
        for (int i = 0; i < 200; ++i) {
            Bytes damaged = stream;
            damaged[random() % damaged.size()] ^= uint8_t(1 + random() % 255);
            if (i % 4 == 0)
                damaged[random() % damaged.size()] = uint8_t(random());
            compare(damaged, body.size(), name + " damaged " + std::to_string(i));
        }
    }
    // Forms the library's fast compressor never writes, made by hand: a long run of
    // literals whose length goes on in extra bytes, then a 3-byte copy from 2 kB back;
    // 3 literals, then a 2-byte copy with 2 literals after it. And both cut short.
    Bytes farAfterRun = {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 42}; // 3 + 15 + 8 * 255 + 42 = 2100 literals
    const Bytes literals = Random(2100, 5);
    farAfterRun.insert(farAfterRun.end(), literals.begin(), literals.end());
    farAfterRun.insert(farAfterRun.end(), {0x04, 0x01, 0x11, 0x00, 0x00}); // 3 bytes from 2054 back
    const Bytes nearAfterLiterals = {20, 'a', 'b', 'c', 0x06, 0x00, 'd', 'e', 0x11, 0x00, 0x00};
    for (const auto& [stream, expected] :
         {std::pair{farAfterRun, size_t(2103)}, std::pair{nearAfterLiterals, size_t(7)}}) {
        Bytes theirs;
        ASSERT_TRUE(LibraryDecodes(stream, expected, theirs));
        compare(stream, expected, "hand-made");
        for (size_t cut = 1; cut <= 4; ++cut)
            compare(Bytes(stream.begin(), stream.end() - long(cut)), expected, "hand-made cut");
    }
    for (int i = 0; i < 2000; ++i) {
        Bytes foreign = Random(1 + random() % 64, unsigned(100 + i));
        if (i % 3 == 0) {
            // A valid end mark after the noise, so that more of it gets decoded.
            foreign.insert(foreign.end(), {0x11, 0x00, 0x00});
        }
        compare(foreign, random() % 300, "foreign " + std::to_string(i));
    }
    EXPECT_GT(agreedGood, 0u);
    EXPECT_GT(agreedBad, 0u);
}

} // namespace

/*
 * Compresses bodies of very different shapes with CLzoCodec, decompresses them again and checks
 * which inputs are refused. The helpers at the top make repeatable bodies and wrap the two
 * directions: CompressCopy takes the result out of the codec's buffer, and DecompressExact reduces
 * a decode to success or failure. Success means that Decompress hands back the very target pointer
 * it was given. Several tests run many calls through one codec, so state left over from an earlier
 * call would show up too.
 */
#include "infra/LzoCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<char> RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<char> v(n);
    for (auto& c : v)
        c = char(rng());
    return v;
}

std::vector<char> TextLike(size_t n)
{
    static const char kWords[] = "NodeBase Gateway Zone Bandwidth 10.1.2.3 Alias=Room ";
    std::vector<char> v(n);
    // The step is 7 places, and 8 after each 13 bytes, so the text doesn't simply repeat. At i =
    // 13 the index is (91 + 1) % 52 = 40. The modulus leaves out the terminating zero.
    for (size_t i = 0; i < n; ++i)
        v[i] = kWords[(i * 7 + i / 13) % (sizeof kWords - 1)];
    return v;
}

// The compressed stream in a heap buffer of exactly its size, so ASan sees an over-read.
std::vector<char> CompressCopy(CLzoCodec& codec, const std::vector<char>& body)
{
    // Starts at -1 so that a length the codec never set fails the check below.
    int len = -1;
    const char* out = codec.Compress(body.data(), unsigned(body.size()), &len);
    EXPECT_NE(out, nullptr);
    EXPECT_GT(len, 0);
    // EXPECT_NE doesn't stop the helper, so a null result must not reach the copy.
    return out ? std::vector<char>(out, out + len) : std::vector<char>{};
}

bool DecompressExact(CLzoCodec& codec, const std::vector<char>& stream, int expected)
{
    // A negative length cast to size_t would ask for a huge vector, so it becomes zero here, while
    // Decompress still gets the original value.
    std::vector<char> out(size_t(expected > 0 ? expected : 0));
    char dummy = 0;
    // An empty vector may have a null data(), which would look the same as the null result of a
    // refusal.
    char* target = out.empty() ? &dummy : out.data();
    return codec.Decompress(stream.data(), int(stream.size()), target, expected) == target;
}

} // namespace

TEST(LzoCodec, RoundTripsBodiesOfEveryKind)
{
    struct Case {
        const char* name;
        std::vector<char> body;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {'x'}},
        {"incompressible", RandomBytes(70000, 1)},
        {"text", TextLike(200000)},
        {"zeros", std::vector<char>(1 << 20, 0)},
    };
    CLzoCodec codec;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> stream = CompressCopy(codec, c.body);
        const size_t n = c.body.size();
        // For 70000 random bytes this allows 70000 + 1093 + 19 = 71112.
        EXPECT_LE(stream.size(), n + n / 64 + 19); // the documented bound for LZO1X-1
        std::vector<char> out(n);
        char dummy = 0;
        char* target = n ? out.data() : &dummy;
        ASSERT_EQ(codec.Decompress(stream.data(), int(stream.size()), target, int(n)), target);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), c.body.begin()));
    }
    // The bound above lets a stream outgrow its body, so it alone would pass a codec that never
    // shrinks anything.
    EXPECT_LT(CompressCopy(codec, std::vector<char>(1 << 20, 0)).size(), size_t(10000));
}

TEST(LzoCodec, RefusesWrongLengthTruncationAndDamage)
{
    CLzoCodec codec;
    const std::vector<char> body = TextLike(5000);
    const std::vector<char> stream = CompressCopy(codec, body);
    const int n = int(body.size());

    EXPECT_TRUE(DecompressExact(codec, stream, n));
    EXPECT_FALSE(DecompressExact(codec, stream, n + 1)); // the library alone would accept this
    EXPECT_FALSE(DecompressExact(codec, stream, n - 1));
    EXPECT_FALSE(DecompressExact(codec, stream, 0));
    EXPECT_FALSE(DecompressExact(codec, stream, -1));

    // The cut stays below the stream size, so at least one byte is always left.
    for (size_t cut = 1; cut < stream.size(); cut += 7) {
        std::vector<char> truncated(stream.begin(), stream.begin() + long(stream.size() - cut));
        EXPECT_FALSE(DecompressExact(codec, truncated, n)) << "cut " << cut;
    }
    std::vector<char> extra = stream;
    extra.push_back('\0');
    EXPECT_FALSE(DecompressExact(codec, extra, n));

    // Damage anywhere may decode to garbage but never past the buffers (ASan watches).
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        std::vector<char> damaged = stream;
        // The XOR value lies between 1 and 255, never 0, so the chosen byte really changes.
        damaged[rng() % damaged.size()] ^= char(1 + rng() % 255);
        // The result is ignored because a changed literal can still decode to the full length.
        DecompressExact(codec, damaged, n);
    }
    std::vector<char> foreign = RandomBytes(300, 3);
    EXPECT_FALSE(DecompressExact(codec, foreign, n));
    EXPECT_EQ(codec.Decompress(nullptr, 0, nullptr, 0), nullptr);
}

TEST(LzoCodec, ResultStaysTheCodecsUntilTheNextCompression)
{
    CLzoCodec codec;
    std::vector<char> big = RandomBytes(100000, 9);
    int len1 = 0, len2 = 0;
    const char* first = codec.Compress(big.data(), unsigned(big.size()), &len1);
    ASSERT_NE(first, nullptr);
    // Must come before the next Compress, after which first is no longer read.
    std::vector<char> copy(first, first + len1);
    const char* second = codec.Compress("abc", 3, &len2);
    ASSERT_NE(second, nullptr);
    char out[3];
    ASSERT_EQ(codec.Decompress(second, len2, out, 3), out);
    EXPECT_EQ(std::string(out, 3), "abc");
    std::vector<char> back(big.size());
    ASSERT_NE(codec.Decompress(copy.data(), int(copy.size()), back.data(), int(back.size())), nullptr);
    EXPECT_EQ(back, big);
}

TEST(LzoCodec, CompressesIntoTheCallersBufferOnlyWithRoomForTheWorstCase)
{
    CLzoCodec codec;
    const std::vector<char> body = RandomBytes(20000, 5); // incompressible: near the worst case
    const size_t worst = CLzoCodec::MaxCompressedSize(body.size());

    // One byte short of the worst case: refused, nothing written.
    std::vector<char> tight(worst - 1, 'u');
    EXPECT_FALSE(codec.CompressInto(body.data(), body.size(), tight.data(), tight.size()));
    EXPECT_EQ(std::count(tight.begin(), tight.end(), 'u'), long(tight.size()));
    // The buffer is ample for five bytes, so this refusal is due to the null source.
    EXPECT_FALSE(codec.CompressInto(nullptr, 5, tight.data(), tight.size()));

    std::vector<char> room(worst);
    const std::optional<size_t> produced = codec.CompressInto(body.data(), body.size(), room.data(), room.size());
    ASSERT_TRUE(produced);
    // Trimmed to the produced length, since the comparison below covers size as well as content.
    room.resize(*produced);
    EXPECT_EQ(room, CompressCopy(codec, body)); // the same stream as the codec's own buffer
    EXPECT_TRUE(DecompressExact(codec, room, int(body.size())));
}

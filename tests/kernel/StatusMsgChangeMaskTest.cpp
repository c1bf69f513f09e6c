// The bit array carried in status messages and the change mask laid over it.
#include "kernel/status/BitArray.h"
#include "kernel/status/StatusChangeMask.h"

#include <gtest/gtest.h>

namespace {

// Returns what ToBuffer sends, which the tests below expect to be a 16-bit bit count, low byte
// first, and then the bit bytes.
std::vector<uint8_t> Wire(const CBitArray& a)
{
    std::vector<uint8_t> out;
    ByteWriter w(out);
    a.ToBuffer(w);
    return out;
}

TEST(StatusMsgChangeMask, WireFormSizes)
{
    struct Case {
        uint16_t bits;
        std::vector<uint8_t> head; // bit count as sent
        size_t size;
    };
    // Size is 2 plus the bits divided by 8, rounded up: 9 bits take 2 + 2 = 4 bytes, and 336 bits
    // (0x0150, sent as 50 01) take 2 + 42 = 44.
    const Case cases[] = {
        {0, {0x00, 0x00}, 2},
        {1, {0x01, 0x00}, 3},
        {8, {0x08, 0x00}, 3},
        {9, {0x09, 0x00}, 4},
        {336, {0x50, 0x01}, 44}, // seven record sets
    };
    for (const auto& c : cases) {
        CBitArray a(c.bits);
        // With a count of 0, index 0 is already past the end, and the checks below require the
        // call to leave the array empty.
        a.SetBit(c.bits ? c.bits - 1u : 0u, true);
        const auto bytes = Wire(a);
        ASSERT_EQ(bytes.size(), c.size) << c.bits;
        EXPECT_EQ(a.GetSize(), c.size);
        EXPECT_EQ(bytes[0], c.head[0]);
        EXPECT_EQ(bytes[1], c.head[1]);
        ByteReader r(bytes);
        CBitArray back(r);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.remaining(), 0u);
        EXPECT_EQ(back, a);
        EXPECT_EQ(back.GetBits() == nullptr, c.bits == 0);
    }
}

TEST(StatusMsgChangeMask, BitsLiveLowestFirstAndSpareBitsTravel)
{
    const std::vector<uint8_t> wire = {0x09, 0x00, 0x05, 0xFF};
    ByteReader r(wire);
    CBitArray a(r);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(a.GetBit(0));
    EXPECT_FALSE(a.GetBit(1));
    EXPECT_TRUE(a.GetBit(2));
    EXPECT_TRUE(a.GetBit(8));
    EXPECT_FALSE(a.GetBit(9)); // past the count, although the spare bit is set
    EXPECT_FALSE(a.GetBit(-1));
    // The text covers the stored bytes, not just the nine counted bits: 0x05 prints as 10100000
    // and 0xFF as 11111111.
    EXPECT_EQ(a.ToString(), "1010000011111111");
    EXPECT_EQ(Wire(a), wire);
}

TEST(StatusMsgChangeMask, ShortWireFormIsRefused)
{
    // No count at all, half a count, and a count of 16 bits with one of its two bytes.
    for (const auto& bytes : std::vector<std::vector<uint8_t>>{{}, {0x10}, {0x10, 0x00, 0xAA}}) {
        ByteReader r(bytes);
        // Starting with three bits shows that a failed FromBuffer drops the old contents, whereas
        // a failed Load further down keeps them.
        CBitArray a(3);
        EXPECT_FALSE(a.FromBuffer(r));
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(a.IsEmpty());
    }
}

TEST(StatusMsgChangeMask, ArchiveFormAndLaterVersionRefused)
{
    CBitArray a(12);
    a.SetBit(3, true);
    a.SetBit(11, true);
    std::vector<uint8_t> stored;
    ByteWriter w(stored);
    a.Store(w);
    // Version 1, count 12 as 0C 00, then bit 3 as 0x08 in the first byte and bit 11 as 0x08 in the
    // second.
    EXPECT_EQ(stored, (std::vector<uint8_t>{0x01, 0x0C, 0x00, 0x08, 0x08}));

    CBitArray loaded;
    ByteReader r(stored);
    ASSERT_TRUE(loaded.Load(r));
    EXPECT_EQ(loaded, a);

    stored[0] = 2;
    CBitArray kept(4);
    kept.SetBit(1, true);
    const CBitArray before = kept;
    ByteReader r2(stored);
    std::string error;
    EXPECT_FALSE(kept.Load(r2, &error));
    EXPECT_EQ(error, "Invalid file version (Bad object version)");
    EXPECT_EQ(kept, before);

    // Three bytes hold the version and the count but neither of the two bit bytes.
    ByteReader r3(stored.data(), 3);
    stored[0] = 1;
    EXPECT_FALSE(kept.Load(r3, &error));
    EXPECT_EQ(kept, before);
}

TEST(StatusMsgChangeMask, GroupsOfFortyEightBits)
{
    CStatusChangeMask mask;
    mask.SetRecordCount(3);
    EXPECT_EQ(mask.GetBits()->GetBitCount(), 144);
    EXPECT_EQ(mask.GetRecordCount(), 3);
    mask.SetRecordChanged(1, true);
    mask.SetFieldChanged(1, 0, true);
    // Record r starts at bit 48r with its own flag, and field f follows at 48r + 1 + f. Field 46
    // of record 2 is therefore 96 + 1 + 46 = 143, the last of the 144 bits.
    mask.SetFieldChanged(2, 46, true);
    EXPECT_TRUE(mask.GetBits()->GetBit(48));
    EXPECT_TRUE(mask.GetBits()->GetBit(49));
    EXPECT_TRUE(mask.GetBits()->GetBit(143));
    EXPECT_TRUE(mask.IsRecordChanged(1));
    EXPECT_TRUE(mask.IsFieldChanged(1, 0));
    EXPECT_TRUE(mask.IsFieldChanged(2, 46));
    EXPECT_FALSE(mask.IsRecordChanged(0));
    EXPECT_FALSE(mask.IsRecordChanged(3)); // first group past the end
    EXPECT_FALSE(mask.IsRecordChanged(-1));
    EXPECT_FALSE(mask.IsFieldChanged(-1, 0));

    mask.ClearRecord(1, 2);
    EXPECT_FALSE(mask.IsRecordChanged(1));
    EXPECT_FALSE(mask.IsFieldChanged(1, 0));
    mask.SetAll(true);
    EXPECT_TRUE(mask.IsRecordChanged(0));
    mask.SetAll(false);
    EXPECT_FALSE(mask.IsFieldChanged(2, 46));

    // Setting past the end or at negative indexes changes nothing.
    mask.SetRecordChanged(5, true);
    mask.SetRecordChanged(-2, true);
    EXPECT_EQ(mask.GetBits()->ToString().find('1'), std::string::npos);
}

TEST(StatusMsgChangeMask, WrappedArrayIsSharedNotOwned)
{
    CBitArray bits(48);
    {
        CStatusChangeMask mask(&bits);
        mask.SetRecordChanged(0, true);
        CBitArray other(96);
        // Bit 50 is 48 + 1 + 1, so it reads back as field 1 of record 1.
        other.SetBit(50, true);
        CStatusChangeMask copy;
        copy.CopyFrom(other);
        EXPECT_TRUE(copy.IsFieldChanged(1, 1));
    }
    // The mask wrote straight into this array and is gone by now; had it freed the array, it would
    // have freed a local variable.
    EXPECT_TRUE(bits.GetBit(0));
}

} // namespace

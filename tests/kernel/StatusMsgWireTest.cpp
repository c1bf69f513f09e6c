// Message 76 on the wire: golden bytes written out from the layout, the sizes of its
// parts, and refusal of messages whose parts run past their length or disagree with it.
#include "kernel/tables/DataSet.h"
#include "kernel/status/EndpointRecordSets.h"
#include "kernel/status/StatusChangeMask.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/status/StatusNetMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Writes multi-byte values low byte first without using ByteWriter, so a mistake in the production
// writer cannot cancel itself out in the expected bytes.
struct Bytes {
    std::vector<uint8_t> b;
    void U8(uint8_t v) { b.push_back(v); }
    void U16(uint16_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }
    void Fill(uint8_t v, size_t n) { b.insert(b.end(), n, v); }
    // Pads the text with zeros up to the field width. The text must not be longer than the field,
    // because field - n is unsigned and would wrap to a huge fill count.
    void Text(const char* s, size_t field)
    {
        size_t n = std::strlen(s);
        b.insert(b.end(), s, s + n);
        Fill(0, field - n);
    }
    // Overwrites four existing bytes in place, so the message keeps its size and the offsets
    // behind them stay valid. The caller must pass an offset with four bytes left.
    void Put32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    }
};

// One schema entry takes 64 + 4 + 2 + 1 = 71 bytes: the size field lies at offset 68 of the entry
// and the key flag at 70. The refusal cases below rely on these offsets.
void Descriptor(Bytes& out, const char* name, uint32_t type, uint16_t size, bool key)
{
    out.Text(name, 64);
    out.U32(type);
    out.U16(size);
    out.U8(key ? 1 : 0);
}

// Message 76 for node "1234", value 0x01020304, a mask of two groups (96 bits) marking
// set 1 and its field 1, and the ISDN interface set (id 1) holding BRI 2 in state 3.
std::vector<uint8_t> GoldenMessage()
{
    // The table block: bytes the builder does not write hold 0x01.
    Bytes block;
    block.U8(18);                        // msg_id
    block.Fill(0x01, 4);                 // code
    block.U32(239);                      // Length = 88 + (5 + 4) + 2 x 71
    // Equal to Length, which marks the body as not compressed; one of the refusal cases below
    // changes just the outer copy of this field to make the body count as compressed.
    block.U32(239);                      // lOriginUnCompressedSize
    block.U32(2);                        // MoreInfo: DB_UPDATE in every block
    block.Fill(0x01, 4 + 4 + 4 + 1 + 8); // lRemoteUniqueID .. AckNumber, reserved
    block.U32(1);                        // table id
    block.U8(1);                         // schema flag
    block.U32(5);                        // row length
    block.U32(4);                        // key-row length
    block.U16(1);                        // row count
    block.U16(2);                        // field count
    block.Text("ISDNInterfaces", 32);
    block.U8(0x01);                      // 33rd name byte
    EXPECT_EQ(block.b.size(), 88u);
    block.U32(2), block.U8(3);           // row: BRI_ID 2, F_CABLES_STATE 3
    block.U32(2);                        // saved key
    Descriptor(block, "BRI_ID", 4, 4, true);
    Descriptor(block, "F_CABLES_STATE", 2, 1, false);
    EXPECT_EQ(block.b.size(), 239u);

    // This header takes 42 bytes: 30 up to the marker, then 4 for the marker, 4 for relations, 2
    // for tables and 2 for the action. With the 239-byte block that gives 281.
    Bytes sets; // the database message around it
    sets.U8(18);
    sets.U32(0);
    sets.U32(281), sets.U32(281); // Length, lOriginUnCompressedSize
    sets.U32(65);                 // MoreInfo
    sets.Fill(0, 13);
    sets.U32(0x4485BB95);         // marker
    sets.U32(0);                  // relation count
    sets.U16(1);                  // table count
    sets.U16(0);                  // action
    sets.b.insert(sets.b.end(), block.b.begin(), block.b.end());

    Bytes m;
    m.U8(0x4C);
    m.U32(0x01020304);                // value
    // The fixed 31 bytes include the NUL behind the node key, so the 4 counts just the characters
    // of "1234".
    m.U32(31 + 4 + 2 + 12 + 281);    // Length = 330
    m.Fill(0, 21);
    m.Text("1234", 5);                // key and its NUL at 30
    m.U16(96);                        // bit count at 31 + K
    m.Fill(0, 6);                     // group of set 0
    // The group of set 1 begins at byte 6 of the mask, so bit 48 is this byte's lowest bit, and
    // field 1 sits at 48 + 1 + 1 = 50, its third bit.
    m.U8(0x01 | 0x04);                // bit 48 (set 1 changed), bit 50 (its field 1)
    m.Fill(0, 5);
    m.b.insert(m.b.end(), sets.b.begin(), sets.b.end());
    return m.b;
}

TEST(StatusMsgWire, GoldenBytesParseAndBuild)
{
    const auto golden = GoldenMessage();
    ASSERT_EQ(golden.size(), 330u);

    CStatusNetMsg msg;
    std::string error;
    ASSERT_TRUE(msg.ParseMsg(golden.data(), golden.size(), false, &error)) << error;
    EXPECT_EQ(msg.GetValue(), 0x01020304);
    EXPECT_EQ(msg.GetNodeKey(), "1234");
    ASSERT_NE(msg.GetChangeMask(), nullptr);
    EXPECT_EQ(msg.GetChangeMask()->GetBitCount(), 96);
    // Wraps the message's own array without taking ownership, so the message has to outlive this
    // mask.
    CStatusChangeMask mask(msg.GetChangeMask());
    EXPECT_EQ(mask.GetRecordCount(), 2);
    EXPECT_FALSE(mask.IsRecordChanged(0));
    EXPECT_TRUE(mask.IsRecordChanged(1));
    EXPECT_FALSE(mask.IsFieldChanged(1, 0));
    EXPECT_TRUE(mask.IsFieldChanged(1, 1));

    ASSERT_NE(msg.GetDataSet(), nullptr);
    const CBaseData* bri = msg.GetDataSet()->GetTable(ENDPOINT_SET_BRI);
    ASSERT_NE(bri, nullptr);
    EXPECT_STREQ(bri->GetName(), "ISDNInterfaces");
    ASSERT_EQ(bri->GetRowCount(), 1u);
    int64_t v = 0;
    ASSERT_TRUE(ReadRecordNumber(*bri, 0, 0, v));
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(ReadRecordNumber(*bri, 0, 1, v));
    EXPECT_EQ(v, 3);

    // Build from values: the same bytes.
    CDataSet sets;
    ASSERT_TRUE(AddBRIRecord(sets, 2, 3));
    // Starts empty and becomes 96 bits long through outMask, which writes straight into it. The
    // message below is handed this array, not the mask.
    CBitArray bits;
    CStatusChangeMask outMask(&bits);
    outMask.SetRecordCount(2);
    outMask.SetRecordChanged(1, true);
    outMask.SetFieldChanged(1, 1, true);
    CStatusNetMsg out(&bits, &sets, 0x01020304, "1234");
    EXPECT_EQ(out.GetSize(), 330u);
    ASSERT_EQ(out.ToBuffer(), 330u);
    EXPECT_EQ(*out.GetBuffer(), golden);
    // BuildStatusMessage takes the same parts in one call and has to agree byte for byte with the
    // message object.
    EXPECT_EQ(BuildStatusMessage("1234", sets, &bits, 0x01020304), golden);
}

// Offsets in the golden message.
constexpr size_t kLengthAt = 5;
// The key starts at 30 and takes 5 bytes with its NUL, so the mask count is at 35. The offsets
// here hold for the golden message alone and must move with its key or mask size.
constexpr size_t kMaskAt = 35;
// 35 + 2 bytes of count + 12 bytes of mask.
constexpr size_t kSetsAt = 49;
// The table block follows the 42-byte header of the record sets.
constexpr size_t kBlockAt = kSetsAt + 42;

// Holds the error text of the latest ParseExact call, empty after a success. The next call
// overwrites it, so read it straight away.
std::string g_lastError;

// Parses and also checks that an error text is given exactly when the parse fails. The heap copy
// is freed on return, and callers go on reading the message afterwards, so the message must not
// keep pointers into its input.
bool ParseExact(CStatusNetMsg& msg, const std::vector<uint8_t>& bytes, bool headerOnly = false)
{
    // An exact-size heap copy, so that a read past the end trips the sanitizer.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    std::string error;
    const bool ok = msg.ParseMsg(exact.get(), bytes.size(), headerOnly, &error);
    EXPECT_EQ(ok, error.empty());
    g_lastError = error;
    return ok;
}

TEST(StatusMsgWire, TruncatedOrInconsistentMessagesAreRefused)
{
    using Edit = std::function<void(Bytes&)>;
    // Makes Length match the edited size again. Without it a shortened message would already fail
    // the check of Length against the bytes received, and the check the case is meant for would
    // not be reached.
    auto setLength = [](Bytes& m) { m.Put32(kLengthAt, uint32_t(m.b.size())); };
    // Each edit spoils one thing in a valid message. The schema case goes past the block header
    // (88), the row and saved key (9) and the first descriptor (71) to the size of F_CABLES_STATE
    // at 68; with 2 there the fields add up to 6 while the row length says 5.
    const struct Case {
        const char* name;
        Edit edit;
    } cases[] = {
        {"empty", [](Bytes& m) { m.b.clear(); }},
        {"shorter than the header", [](Bytes& m) { m.b.resize(29); }},
        {"length below the header", [](Bytes& m) { m.Put32(kLengthAt, 29); }},
        {"length past the bytes received", [](Bytes& m) { m.Put32(kLengthAt, 331); }},
        {"negative length", [](Bytes& m) { m.Put32(kLengthAt, 0xFFFFFFFF); }},
        {"node key without terminator",
         [&](Bytes& m) {
             // Keeps the key characters at 30 to 33 and drops the NUL at 34.
             m.b.resize(34);
             setLength(m);
         }},
        {"mask count past the message", [](Bytes& m) { m.b[kMaskAt] = 0xFF, m.b[kMaskAt + 1] = 0xFF; }},
        {"mask cut by the length",
         [&](Bytes& m) {
             // Leaves the two count bytes and three of the twelve mask bytes that 96 bits need.
             m.b.resize(kMaskAt + 5);
             setLength(m);
         }},
        {"record sets cut inside their header",
         [&](Bytes& m) {
             m.b.resize(kSetsAt + 20);
             setLength(m);
         }},
        {"record sets missing", [&](Bytes& m) {
             m.b.resize(kSetsAt);
             setLength(m);
         }},
        {"record-set length past the message", [](Bytes& m) { m.Put32(kSetsAt + 5, 282); }},
        {"record-set length short of the message",
         [&](Bytes& m) {
             // Length becomes 331 while the record sets still claim 281 bytes, leaving one byte
             // that belongs to no part.
             m.U8(0);
             setLength(m);
         }},
        {"table count above the blocks sent", [](Bytes& m) { m.b[kSetsAt + 38] = 2; }},
        {"table block length past the sets", [](Bytes& m) { m.Put32(kBlockAt + 5, 400); }},
        {"row count past the block", [](Bytes& m) { m.b[kBlockAt + 51] = 100; }},
        {"schema disagrees with the row length", [](Bytes& m) { m.b[kBlockAt + 88 + 9 + 71 + 68] = 2; }},
        {"compressed body that does not expand", [](Bytes& m) { m.Put32(kSetsAt + 9, 5000); }},
    };
    for (const auto& c : cases) {
        Bytes m{GoldenMessage()};
        c.edit(m);
        CStatusNetMsg msg;
        // The golden message goes in first, so the checks after the refusal have old contents to
        // compare with.
        ASSERT_TRUE(ParseExact(msg, GoldenMessage()));
        EXPECT_FALSE(ParseExact(msg, m.b)) << c.name;
        RecordProperty(c.name, g_lastError);
        // A refused message leaves what was read before.
        EXPECT_EQ(msg.GetNodeKey(), "1234") << c.name;
        EXPECT_EQ(msg.GetChangeMask()->GetBitCount(), 96) << c.name;
        EXPECT_EQ(msg.GetDataSet()->GetTableCount(), 1) << c.name;
    }
}

TEST(StatusMsgWire, BytesPastTheLengthAreNotRead)
{
    auto bytes = GoldenMessage();
    // Length still says 330; the seven extra bytes lie behind it and must not cause a refusal.
    bytes.resize(bytes.size() + 7, 0xEE);
    CStatusNetMsg msg;
    EXPECT_TRUE(ParseExact(msg, bytes));
}

TEST(StatusMsgWire, HeaderOnlyLeavesTheRecordSetsAlone)
{
    Bytes m{GoldenMessage()};
    // This is the low byte of the table count: nine tables announced, one sent.
    m.b[kSetsAt + 38] = 9; // record sets that would be refused
    CStatusNetMsg msg;
    ASSERT_TRUE(ParseExact(msg, m.b, true));
    EXPECT_EQ(msg.GetNodeKey(), "1234");
    EXPECT_EQ(msg.GetChangeMask()->GetBitCount(), 96);
    EXPECT_EQ(msg.GetDataSet(), nullptr);
}

TEST(StatusMsgWire, PartsArePlacedByKeyAndMaskSizes)
{
    using namespace std::string_literals;
    struct Case {
        std::string key;
        uint16_t bits;
        std::string onWire; // a key ends at its first NUL
    };
    // The last key is written as two literals because "\034" would be read as a single octal
    // escape. The s suffix keeps all five characters, NUL included, so the string really reaches
    // past its first NUL.
    const Case cases[] = {{"", 0, ""}, {"", 9, ""}, {"1234", 48, "1234"}, {"77", 336, "77"}, {"12\0" "34"s, 8, "12"}};
    for (const auto& c : cases) {
        CDataSet sets;
        ASSERT_TRUE(AddLineRecord(sets, 1, "5551234", 2, "5559876"));
        const uint32_t s = uint32_t(sets.GetMessageSize(true));
        CBitArray bits(c.bits);
        CStatusNetMsg out(&bits, &sets, 0, c.key);
        const size_t k = c.onWire.size();
        const size_t b = CBitArray::ByteCountFor(c.bits);
        // For "1234" with 48 bits this is 31 + 4 + 2 + 6 + s = 43 + s.
        EXPECT_EQ(out.GetSize(), 31 + k + 2 + b + s) << c.onWire << "/" << c.bits;
        ASSERT_EQ(out.ToBuffer(), out.GetSize());
        const auto& bytes = *out.GetBuffer();
        EXPECT_EQ(bytes[30 + k], 0);
        EXPECT_EQ(bytes[31 + k] | bytes[32 + k] << 8, c.bits);
        // 18 is the message id that opens the record sets. Finding it here shows that key and mask
        // have moved the sets by exactly their own sizes.
        EXPECT_EQ(bytes[33 + k + b], 18) << "record sets start behind the mask";

        CStatusNetMsg in;
        ASSERT_TRUE(ParseExact(in, bytes));
        EXPECT_EQ(in.GetNodeKey(), c.onWire);
        EXPECT_EQ(in.GetChangeMask()->GetBitCount(), c.bits);
        EXPECT_EQ(in.GetChangeMask()->GetBits() == nullptr, c.bits == 0);
        const CBaseData* lines = in.GetDataSet()->GetTable(ENDPOINT_SET_LINES);
        ASSERT_NE(lines, nullptr);
        std::string text;
        // Field 3 is the last value given to AddLineRecord, so the far end of the row is checked
        // after the trip.
        ASSERT_TRUE(ReadRecordText(*lines, 0, 3, text));
        EXPECT_EQ(text, "5559876");
    }
}

TEST(StatusMsgWire, ConversationRowsHaveTheirLayout)
{
    auto t = MakeConversationTable();
    EXPECT_EQ(t->GetRowLength(), 321u);
    // Field 22 starts at 317 in a row of 321 bytes, which leaves it four bytes at most. A field
    // added or resized before it would shift this offset.
    EXPECT_EQ(t->GetFieldOffset(22), 317u);
    EXPECT_EQ(MakeBRITable()->GetRowLength(), 5u);
    EXPECT_EQ(MakeLineTable()->GetFieldOffset(3), 36u);
}

TEST(StatusMsgWire, WrappedPartsAreFilledNotReplaced)
{
    // Both parts hold something else before the parse: a mask of 4 bits and a lines table.
    CBitArray mask(4);
    CDataSet sets;
    ASSERT_TRUE(AddLineRecord(sets, 9, "1", 1, "2"));
    {
        CStatusNetMsg msg(&mask, &sets, 0, "");
        ASSERT_TRUE(ParseExact(msg, GoldenMessage()));
        // The parse must fill the caller's objects, because code that holds these pointers would
        // otherwise go on looking at the old contents.
        EXPECT_EQ(msg.GetChangeMask(), &mask);
        EXPECT_EQ(msg.GetDataSet(), &sets);
    }
    // The message did not own them: they outlive it, holding what it read.
    EXPECT_EQ(mask.GetBitCount(), 96);
    // The lines table added beforehand stays, and the ISDN table from the message joins it. The
    // mask, in contrast, takes the message's size in place of its own 4 bits.
    EXPECT_EQ(sets.GetTableCount(), 2);
    EXPECT_NE(sets.GetTable(ENDPOINT_SET_BRI), nullptr);
}

} // namespace

// The table block: golden bytes written from the layout, round trips of every field
// type and of large tables, and the refusals of malformed blocks.
#include "FrameCuts.h"
#include "GoldenBytes.h"
#include "infra/LzoCodec.h"
#include "infra/MsgHeader.h"
#include "platform/ByteIO.h"
#include "kernel/tables/AdditionalData.h"
#include "kernel/tables/BaseData.h"
#include "kernel/tables/TableBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>

using corvane::test::ForEachCut;
using corvane::test::Golden;
using corvane::test::HeapCopy;
using corvane::test::PutU32;

namespace {

// Table 7 "Tiny": Id int(4) key, Name text(6), On bool(1); two rows.
void MakeTiny(CBaseData& t, int32_t nameType = FT_STRING)
{
    // Packed without gaps, a row is 4 + 6 + 1 = 11 bytes and its key row 4. The golden header and
    // the offsets in the refusal cases depend on these numbers.
    t.SetTypeId(7);
    t.SetName("Tiny");
    t.AddField("Id", 4, FT_INT, true);
    t.AddField("Name", 6, nameType, false);
    t.AddField("On", 1, FT_BOOL, false);
    const uint8_t r0[11] = {0x01, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 1};
    // Id is stored low byte first, so 02 01 00 00 is 0x102 = 258.
    const uint8_t r1[11] = {0x02, 0x01, 0, 0, 'x', 'y', 'z', 0, 0, 0, 0};
    // AddRow with data also has to record the row's key: the golden body expects the saved keys
    // although SaveKeys is not called here.
    t.AddRow(r0);
    t.AddRow(r1);
}

// Header of a block: Length and uncompressed size given, the rest as the layout says.
Golden& TinyHeader(Golden& g, const char* lengthLE, uint8_t schema, const char* moreInfoLE)
{
    // The same length goes in twice, as Length and as the uncompressed size, so this header suits
    // plain blocks only. The name field is 32 bytes plus one filler byte, which brings the header
    // to 88.
    return g.hex("12").fill(0x01, 4).hex(lengthLE).hex(lengthLE).hex(moreInfoLE)
        .fill(0x01, 21)       // lRemoteUniqueID, lOldCallID, lCallID, AckNumber, reserved
        .hex("07000000")       // table id
        .fill(schema, 1)
        .hex("0B000000")       // row length 11
        .hex("04000000")       // key-row length 4
        .hex("0200")           // rows
        .hex("0300")           // fields
        .text("Tiny", 32)
        .fill(0x01, 1);
}

// The body order is all rows, then all saved keys, then the descriptors if the schema is sent.
// Without the schema it is 2 x (11 + 4) = 30 bytes; the three descriptors add 213.
Golden TinyBody(bool schema)
{
    Golden g;
    g.hex("01000000").text("ab", 6).hex("01");
    g.hex("02010000").text("xyz", 6).hex("00");
    g.hex("01000000").hex("02010000"); // saved keys
    if (schema) {
        g.text("Id", 64).hex("04000000 0400 01");
        g.text("Name", 64).hex("0A000000 0600 00");
        g.text("On", 64).hex("01000000 0100 00");
    }
    return g;
}

// Copies the built block, so a later build on the same table cannot change it, and turns the null
// of a refused build into an empty vector that fails a comparison instead of crashing the test.
std::vector<uint8_t> Bytes(const std::vector<uint8_t>* b) { return b ? *b : std::vector<uint8_t>{}; }

// The rows as one run of bytes, empty if the table has no row buffer. The count is widened to
// size_t before multiplying, so a large table does not overflow a narrower type.
std::vector<uint8_t> RowsOf(const CBaseData& t)
{
    const uint8_t* p = t.GetRowBuffer();
    return p ? std::vector<uint8_t>(p, p + size_t(t.GetRowCount()) * t.GetRowLength()) : std::vector<uint8_t>{};
}

// Reads the saved keys, which are stored apart from the rows and can differ from the key fields in
// them until SaveKeys runs.
std::vector<uint8_t> KeysOf(const CBaseData& t)
{
    const uint8_t* p = t.GetKeyBuffer();
    return p ? std::vector<uint8_t>(p, p + size_t(t.GetRowCount()) * t.GetKeyRowLength()) : std::vector<uint8_t>{};
}

// Compares schema, identity, rows and saved keys. The counts are asserted first because the loops
// use a's counts to index b. A failed ASSERT leaves this helper only, and the calling test carries
// on.
void ExpectSameTable(const CBaseData& a, const CBaseData& b)
{
    ASSERT_EQ(a.GetFieldCount(), b.GetFieldCount());
    for (int i = 0; i < a.GetFieldCount(); ++i) {
        EXPECT_STREQ(a.GetFieldName(i), b.GetFieldName(i));
        EXPECT_EQ(a.GetFieldSizeByIndex(i), b.GetFieldSizeByIndex(i));
        EXPECT_EQ(a.GetFieldType(i), b.GetFieldType(i));
    }
    ASSERT_EQ(a.GetKeyCount(), b.GetKeyCount());
    for (int k = 0; k < a.GetKeyCount(); ++k)
        EXPECT_STREQ(a.GetKeyName(k), b.GetKeyName(k));
    EXPECT_EQ(a.GetTypeId(), b.GetTypeId());
    EXPECT_STREQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetRowCount(), b.GetRowCount());
    EXPECT_EQ(RowsOf(a), RowsOf(b));
    EXPECT_EQ(KeysOf(a), KeysOf(b));
}

} // namespace

TEST(TableBlock, GoldenBlockWithSchemaBuildsAndParses)
{
    // 88 + 2 x (11 + 4) + 3 x 71 = 331 = 0x14B
    Golden expected;
    TinyHeader(expected, "4B010000", 1, "02000000").bytes(TinyBody(true).get());
    ASSERT_EQ(expected.size(), 331u);

    CBaseData t;
    MakeTiny(t);
    EXPECT_EQ(t.GetBlockSize(true), 331u);
    // The arguments are the action sent as MoreInfo, the variant flag that changes the message id,
    // whether to send the schema, and whether to compress.
    EXPECT_EQ(Bytes(t.BuildBlock(2, false, true, false)), expected.get());
    EXPECT_TRUE(t.HasSchemaFlag());

    CBaseData back;
    ASSERT_TRUE(back.ParseBlock(expected.get().data(), expected.size()));
    ExpectSameTable(t, back);
    EXPECT_TRUE(back.IsKeyField("Id"));
    EXPECT_FALSE(back.IsKeyField("Name"));
    EXPECT_TRUE(back.HasSchemaFlag());
    // Building again from the parsed table must give the same bytes, so nothing in the block is
    // lost on the way in.
    EXPECT_EQ(Bytes(back.BuildBlock(2, false, true, false)), expected.get());
}

TEST(TableBlock, GoldenBlockWithoutSchemaParsesIntoATableWithFields)
{
    // 88 + 30 = 118 = 0x76; action 3 as MoreInfo; variant flag gives msg_id 31.
    Golden expected;
    TinyHeader(expected, "76000000", 0, "03000000").bytes(TinyBody(false).get());
    CBaseData t;
    MakeTiny(t);
    auto plain = Bytes(t.BuildBlock(3, false, false, false));
    EXPECT_EQ(plain, expected.get());
    EXPECT_EQ(Bytes(t.BuildBlock(3, true, false, false))[0], 31);

    // Without descriptors the block says nothing about its fields, so the receiving table must
    // define them before the parse.
    CBaseData typed;
    typed.AddField("Id", 4, FT_INT, true);
    typed.AddField("Name", 6, FT_STRING, false);
    typed.AddField("On", 1, FT_BOOL, false);
    ASSERT_TRUE(typed.ParseBlock(expected.get().data(), expected.size()));
    ExpectSameTable(t, typed);
    EXPECT_FALSE(typed.HasSchemaFlag());
}

TEST(TableBlock, SizesOfTheDocumentedShapes)
{
    CBaseData empty;
    auto b = Bytes(empty.BuildBlock(2, false, false, false));
    ASSERT_EQ(b.size(), 88u);
    ByteReader r(b);
    // Length is at offset 5, behind the id byte and the four code bytes, and the uncompressed size
    // follows it at 9.
    r.Seek(5);
    uint32_t len, orig;
    r.U32(len);
    r.U32(orig);
    EXPECT_EQ(len, 88u);
    EXPECT_EQ(orig, 88u);
    // The last eight of the 21 filler bytes, just before the table id at 38.
    for (size_t i = 30; i < 38; ++i)
        EXPECT_EQ(b[i], 0x01) << i;

    CBaseData three;
    three.AddField("a", 1, FT_CHAR);
    three.AddField("b", 2, FT_SHORT);
    three.AddField("c", 4, FT_INT);
    b = Bytes(three.BuildBlock(2, false, true, false));
    EXPECT_EQ(b.size(), 88u + 3 * 71);
    EXPECT_EQ(b[42], 1);

    CBaseData forty;
    forty.AddField("K", 8, FT_INT64, true);
    forty.AddField("T", 30, FT_STRING);
    forty.AddField("S", 2, FT_SHORT);
    forty.AddRow();
    forty.AddRow();
    // A row is 8 + 30 + 2 = 40 bytes with a key of 8, so 88 + 2 x 48 + 3 x 71 = 397.
    EXPECT_EQ(Bytes(forty.BuildBlock(2, false, true, false)).size(), 397u);
}

TEST(TableBlock, NameOf64CharactersTravelsWhole)
{
    CBaseData t;
    // Fills the 64-byte name field completely, leaving no room for a NUL. The parser has to stop
    // at the field's end, or the type code behind it would run into the name.
    std::string name(64, 'F');
    t.AddField(name, 4, FT_INT, true);
    t.AddRow();
    auto b = Bytes(t.BuildBlock(2, false, true, false));
    CBaseData back;
    ASSERT_TRUE(back.ParseBlock(b.data(), b.size()));
    EXPECT_EQ(std::string(back.GetFieldName(0)), name);
}

TEST(TableBlock, EveryFieldTypeRoundTrips)
{
    const int32_t types[] = {FT_BOOL,     FT_CHAR,     FT_SHORT,    FT_INT,     FT_DOUBLE,  FT_FLOAT,
                             FT_INT64,    FT_TIME,     FT_STRING,   FT_INT64_16, FT_DOUBLE_19, FT_DOUBLE_20,
                             FT_DOUBLE_21, FT_TIME_22, FT_TIME_23, FT_INT_100};
    // Parallel to types, entry by entry; both lists must grow together, since the loop runs over
    // the length of types alone.
    const uint16_t sizes[] = {1, 1, 2, 4, 8, 4, 8, 4, 12, 8, 8, 8, 8, 4, 4, 4};
    CBaseData t;
    t.SetTypeId(-2); // a negative id travels sign-extended
    t.SetName("AllTypes");
    // Every third field is a key, so the key row is gathered from six separate places: 1 + 4 + 8 +
    // 8 + 8 + 4 = 33 bytes.
    for (size_t i = 0; i < std::size(types); ++i)
        t.AddField(std::string("F").append(std::to_string(types[i])), sizes[i], types[i], i % 3 == 0);
    for (int r = 0; r < 5; ++r) {
        std::vector<uint8_t> row(t.GetRowLength());
        // Raw patterns, not valid times or texts, so any conversion on the way would show. The
        // largest value is 4 x 31 + 87 = 211, so no byte wraps.
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = uint8_t(r * 31 + i);
        t.AddRow(row.data());
    }
    for (bool compress : {false, true}) {
        auto b = Bytes(t.BuildBlock(2, false, true, compress));
        ASSERT_FALSE(b.empty());
        CBaseData back;
        ASSERT_TRUE(back.ParseBlock(b.data(), b.size())) << compress;
        ExpectSameTable(t, back);
    }
}

TEST(TableBlock, EmptyOneAndTenThousandRows)
{
    // The largest case is 10000 rows of 141 bytes with keys of 33, about 1.7 MB of body.
    for (uint32_t rows : {0u, 1u, 10000u}) {
        CBaseData t;
        t.SetTypeId(76);
        t.SetName("NodeBase");
        t.AddField("Number", 33, FT_STRING, true);
        t.AddField("Mask", 8, FT_INT64);
        t.AddField("Text", 100, FT_STRING);
        if (rows)
            t.SetRowCount(rows);
        for (uint32_t r = 0; r < rows; ++r) {
            t.Move(r);
            std::string n = std::string("N").append(std::to_string(r));
            int64_t m = int64_t(r) << 20;
            // The length counts the terminating NUL.
            t.SetField("Number", n.c_str(), n.size() + 1);
            t.SetField("Mask", &m, 8);
        }
        // The rows were written field by field after they were created, so the keys must be saved
        // now, or the block would carry keys that do not match its rows.
        t.SaveKeys();
        for (bool schema : {false, true})
            for (bool compress : {false, true}) {
                auto b = Bytes(t.BuildBlock(2, false, schema, compress));
                CBaseData back;
                // A block without descriptors needs a receiver that already has the fields, which
                // is what CopySchema provides.
                if (!schema)
                    back.CopySchema(t);
                ASSERT_TRUE(back.ParseBlock(b.data(), b.size())) << rows << schema << compress;
                ExpectSameTable(t, back);
            }
    }
}

// A compressed block carries the codec's stream of its plain body, whatever the rows: a
// body that does not compress fills most of the worst case's room.
TEST(TableBlock, CompressedBlockCarriesTheCodecsStreamOfItsBody)
{
    // One body repeats seven letters and shrinks; the other is random and does not.
    for (bool random : {false, true}) {
        CBaseData t;
        t.SetTypeId(9);
        t.SetName("Blobs");
        t.AddField("Id", 4, FT_INT, true);
        t.AddField("Blob", 252, 9); // a code outside the list: plain bytes
        t.SetRowCount(400);
        // A fixed seed gives the same bytes on each run, so the size comparison below cannot vary.
        std::mt19937 rng(11);
        for (uint32_t r = 0; r < 400; ++r) {
            uint8_t* row = t.GetRow(r);
            std::memcpy(row, &r, 4);
            // The row is 4 + 252 = 256 bytes, and the first four hold the Id.
            for (size_t i = 4; i < 256; ++i)
                row[i] = random ? uint8_t(rng()) : uint8_t('a' + i % 7);
        }
        t.SaveKeys();
        // The plain block is 88 + 400 x (256 + 4) + 2 x 71 = 104230 bytes. Its header and body are
        // the raw material for the expected compressed block.
        const std::vector<uint8_t> plain = Bytes(t.BuildBlock(2, false, true, false));
        const std::vector<uint8_t> packed = Bytes(t.BuildBlock(2, false, true, true));
        ASSERT_GT(plain.size(), tableblock::kHeaderSize);

        CLzoCodec codec;
        int length = 0;
        const char* stream = codec.Compress(plain.data() + tableblock::kHeaderSize,
                                            unsigned(plain.size() - tableblock::kHeaderSize), &length);
        ASSERT_NE(stream, nullptr);
        std::vector<uint8_t> expected(plain.begin(), plain.begin() + tableblock::kHeaderSize);
        expected.insert(expected.end(), stream, stream + length);
        // Length is the one header field that compression changes. The uncompressed size at offset
        // 9 stays at the plain block's total, header included, and tells the parser how far the
        // body must expand.
        PutU32(expected, MSG_LENGTH_OFFSET, uint32_t(expected.size()));
        EXPECT_EQ(packed, expected) << random;
        // Random rows come out larger than the plain block and are still sent compressed. A parser
        // therefore cannot expect Length to be below the uncompressed size; it has to treat any
        // difference as compression.
        EXPECT_EQ(packed.size() > plain.size(), random);

        auto exact = HeapCopy(packed);
        CBaseData back;
        ASSERT_TRUE(back.ParseBlock(exact.get(), packed.size())) << random;
        EXPECT_EQ(RowsOf(back), RowsOf(t)) << random;
    }
}

TEST(TableBlock, MoreRowsThanOneBlockCarriesIsRefusedNotCut)
{
    CBaseData t;
    t.AddField("B", 1, FT_CHAR);
    // The row count is sent in 16 bits, at most 65535. Cut to that width, 70000 would go out as
    // 4464 rows without any sign of loss.
    t.SetRowCount(70000);
    EXPECT_EQ(t.BuildBlock(2, false, true, false), nullptr);
}

TEST(TableBlock, AdditionalDataFromABlock)
{
    CBaseData t;
    MakeTiny(t);
    auto b = Bytes(t.BuildBlock(2, false, true, true));
    CAdditionalData add(b.data(), b.size());
    int32_t id = 0;
    ASSERT_TRUE(add.MoveLast());
    EXPECT_TRUE(add.GetInt("Id", id));
    // MoveLast lands on the second Tiny row, whose Id is 258.
    EXPECT_EQ(id, 0x102);
    // Forty bytes end inside the 88-byte header, and the object must come out without fields
    // instead of half filled.
    CAdditionalData bad(b.data(), 40);
    EXPECT_EQ(bad.GetFieldCount(), 0);
}

// ---------------------------------------------------------------- refusals

namespace {

std::vector<uint8_t> TinyBlock(bool schema, bool compress)
{
    CBaseData t;
    MakeTiny(t);
    return Bytes(t.BuildBlock(2, false, schema, compress));
}

// The parse must fail and leave a table that held one row exactly as it was.
void ExpectRefused(const std::vector<uint8_t>& block, const std::string& what)
{
    // The table already has the same fields and rows that the block describes, so a parser that
    // wrote into it before finishing its checks could change the rows compared below.
    CBaseData t;
    MakeTiny(t);
    auto before = RowsOf(t);
    // An allocation of exactly the block's size lets a memory checker catch a read past the end.
    auto exact = HeapCopy(block);
    EXPECT_FALSE(t.ParseBlock(exact.get(), block.size())) << what;
    EXPECT_EQ(RowsOf(t), before) << what;
    EXPECT_EQ(t.GetFieldCount(), 3) << what;
}

} // namespace

TEST(TableBlock, TruncatedAtEveryLengthIsRefused)
{
    // Both forms are cut, since a plain body is checked against the header's counts and a
    // compressed one must first expand to the stated size.
    for (bool compress : {false, true})
        ForEachCut(TinyBlock(true, compress), compress, ExpectRefused);
}

TEST(TableBlock, MalformedBlocksAreRefused)
{
    struct Case {
        const char* what;
        bool compress;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // Counted from here, 68 is the low byte of the first field's size, and 71 + 70 is the key flag
    // of the second field.
    const size_t desc = 88 + 30; // first descriptor
    // Header offsets used: 5 Length, 9 uncompressed size, 42 schema flag, 43 row length, 47
    // key-row length, 51 row count, 53 field count. Id widened to 5 makes the fields 5 + 6 + 1 =
    // 12 bytes in a row of 11; Name marked as a key makes the keys 4 + 6 = 10 in a key row of 4.
    // The compressed cases rebuild the stated size from its two low bytes, 0x14B = 331, and move
    // it to 332 or 330.
    const Case cases[] = {
        {"length below the header", false, [](auto& b) { PutU32(b, 5, 87); }},
        {"length past the data", false, [](auto& b) { PutU32(b, 5, uint32_t(b.size() + 1)); }},
        {"row count larger than the data", false, [](auto& b) { b[51] = 3; }},
        {"row count far larger than the data", false, [](auto& b) { b[51] = 0xFF; b[52] = 0xFF; }},
        {"field count larger than the data", false, [](auto& b) { b[53] = 4; }},
        {"row length larger than the data", false, [](auto& b) { PutU32(b, 43, 0x7FFFFFFF); }},
        {"key-row length larger than the data", false, [](auto& b) { PutU32(b, 47, 0xFFFFFFFF); }},
        {"rows without a row length", false, [](auto& b) { PutU32(b, 43, 0); }},
        {"field past the row", false, [=](auto& b) { b[desc + 68] = 5; }},
        {"key past the key row", false, [=](auto& b) { b[desc + 71 + 70] = 1; }},
        {"field of size 0", false, [=](auto& b) { b[desc + 68] = 0; }},
        {"unknown schema flag", false, [](auto& b) { b[42] = 2; }},
        {"compressed size one too large", true, [](auto& b) { PutU32(b, 9, b[9] + (b[10] << 8) + 1); }},
        {"compressed size one too small", true, [](auto& b) { PutU32(b, 9, b[9] + (b[10] << 8) - 1); }},
        {"compressed size out of reach", true, [](auto& b) { PutU32(b, 9, 0x7FFFFFF0); }},
        {"compressed size below the header", true, [](auto& b) { PutU32(b, 9, 20); }},
        {"damaged compressed body", true, [](auto& b) { b[88] ^= 0xFF; b[89] ^= 0x55; }},
    };
    for (const Case& c : cases) {
        // A fresh block for each case, so the damage does not add up.
        auto b = TinyBlock(true, c.compress);
        c.spoil(b);
        ExpectRefused(b, c.what);
    }
}

// A type code outside the list is no reason to refuse a block: the field is plain bytes
// of its size, kept with its code, and its bytes come through untouched.
TEST(TableBlock, UnknownFieldTypeIsCarriedAsBytesOfItsSize)
{
    for (bool compress : {false, true}) {
        CBaseData odd;
        // Same rows and sizes as the normal Tiny table; just the type code of Name differs.
        MakeTiny(odd, 9);
        const std::vector<uint8_t> b = Bytes(odd.BuildBlock(2, false, true, compress));
        auto exact = HeapCopy(b);
        CBaseData parsed;
        ASSERT_TRUE(parsed.ParseBlock(exact.get(), b.size())) << compress;
        ASSERT_EQ(parsed.GetFieldCount(), 3);
        EXPECT_EQ(parsed.GetFieldType(1), 9);
        EXPECT_EQ(parsed.GetFieldSizeByIndex(1), 6);
        EXPECT_EQ(ClassOfFieldType(9), FieldClass::Bytes);
        CBaseData tiny;
        MakeTiny(tiny);
        EXPECT_EQ(RowsOf(parsed), RowsOf(tiny));
        ASSERT_TRUE(parsed.MoveFirst());
        uint8_t name[6];
        ASSERT_TRUE(parsed.GetField("Name", name, sizeof name));
        // Compares all six bytes, so the zeros behind "ab" are checked as well; a string
        // comparison would stop at the first of them.
        EXPECT_EQ(std::memcmp(name, "ab\0\0\0\0", 6), 0);
        // And it goes out again with its code.
        CBaseData back;
        const std::vector<uint8_t> again = Bytes(parsed.BuildBlock(2, false, true, false));
        ASSERT_TRUE(back.ParseBlock(again.data(), again.size()));
        EXPECT_EQ(back.GetFieldType(1), 9);
    }
}

TEST(TableBlock, BlockWithoutSchemaMustMatchTheFields)
{
    auto b = TinyBlock(false, false);
    CBaseData other;
    // This table's rows are 4 bytes long, while the block announces 11. With no descriptors to go
    // by, the mismatch has to be refused.
    other.AddField("Id", 4, FT_INT, true);
    EXPECT_FALSE(other.ParseBlock(b.data(), b.size()));
    // A table with no fields keeps the rows whole.
    CBaseData plain;
    // With no fields defined there is nothing to contradict, so the row length comes from the
    // block header alone.
    ASSERT_TRUE(plain.ParseBlock(b.data(), b.size()));
    EXPECT_EQ(plain.GetRowCount(), 2u);
    EXPECT_EQ(plain.GetRowLength(), 11u);
}

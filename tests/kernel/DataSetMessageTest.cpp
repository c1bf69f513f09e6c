// The database message: golden bytes written from the layout (plain and compressed),
// round trips, tables in parts, and the refusals of malformed messages.
#include "FrameCuts.h"
#include "GoldenBytes.h"
#include "kernel/tables/BodyCodec.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/RowStorage.h"
#include "kernel/tables/TableBlock.h"

#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <cstring>
#include <functional>
#include <memory>

using corvane::test::ForEachCut;
using corvane::test::GetU32;
using corvane::test::Golden;
using corvane::test::HeapCopy;
using corvane::test::PutU32;

namespace {

// Table 7 "Tiny": Id int key, Name text(6), On bool; two rows.
std::unique_ptr<CBaseData> Tiny()
{
    auto t = std::make_unique<CBaseData>();
    t->SetTypeId(7);
    t->SetName("Tiny");
    t->AddField("Id", 4, FT_INT, true);
    t->AddField("Name", 6, FT_STRING, false);
    t->AddField("On", 1, FT_BOOL, false);
    const uint8_t r0[11] = {0x01, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 1};
    const uint8_t r1[11] = {0x02, 0x01, 0, 0, 'x', 'y', 'z', 0, 0, 0, 0};
    t->AddRow(r0);
    t->AddRow(r1);
    return t;
}

// Table 8 "Ref": RefId int key, TinyId int; one row (5, 1).
std::unique_ptr<CBaseData> Ref()
{
    auto t = std::make_unique<CBaseData>();
    t->SetTypeId(8);
    t->SetName("Ref");
    t->AddField("RefId", 4, FT_INT, true);
    t->AddField("TinyId", 4, FT_INT, false);
    const int32_t row[2] = {5, 1};
    t->AddRow(row);
    return t;
}

TABLE_RELATION TinyToRef()
{
    TABLE_RELATION r;
    r.SourceTableId = 7;
    r.SourceField = "Id";
    r.TargetTableId = 8;
    r.TargetField = "TinyId";
    r.ByKey = 0;
    return r;
}

void FillSet(CDataSet& set)
{
    set.AddTable(Tiny());
    set.AddTable(Ref());
    set.SetRelations({TinyToRef()});
}

// The body after the 42-byte header: two blocks with schema, then one relation record.
Golden GoldenBody()
{
    Golden g;
    // Block of "Tiny": 88 + 2 x 15 + 3 x 71 = 331 (0x14B); MoreInfo 2 whatever the message's action.
    g.hex("12").fill(0x01, 4).hex("4B010000 4B010000 02000000").fill(0x01, 21);
    g.hex("07000000 01 0B000000 04000000 0200 0300").text("Tiny", 32).fill(0x01, 1);
    g.hex("01000000").text("ab", 6).hex("01").hex("02010000").text("xyz", 6).hex("00");
    g.hex("01000000 02010000");
    g.text("Id", 64).hex("04000000 0400 01").text("Name", 64).hex("0A000000 0600 00");
    g.text("On", 64).hex("01000000 0100 00");
    // Block of "Ref": 88 + 1 x 12 + 2 x 71 = 242 (0xF2).
    g.hex("12").fill(0x01, 4).hex("F2000000 F2000000 02000000").fill(0x01, 21);
    g.hex("08000000 01 08000000 04000000 0100 0200").text("Ref", 32).fill(0x01, 1);
    g.hex("05000000 01000000").hex("05000000");
    g.text("RefId", 64).hex("04000000 0400 01").text("TinyId", 64).hex("04000000 0400 00");
    // Relation: Tiny.Id is referred to by Ref.TinyId, not by key.
    g.hex("07000000").text("Id", 65).fill(0, 3).hex("08000000").text("TinyId", 65).hex("00").fill(0, 2);
    return g;
}

// 42 + 331 + 242 + 144 = 759 = 0x2F7; action 3 (DB_DELETE).
Golden GoldenHeader(const char* lengthLE)
{
    Golden g;
    g.hex("12 00000000").hex(lengthLE).hex("F7020000 41000000 00000000 00000000 00000000 00");
    g.hex("95BB8544 01000000 0200 0300");
    return g;
}

// An LZO1X stream that holds the bytes as one literal run, then the end marker.
std::vector<uint8_t> LzoLiterals(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> s;
    size_t n = bytes.size();
    if (n <= 238) {
        s.push_back(uint8_t(17 + n));
    } else {
        size_t rest = n - 3 - 15;
        s.push_back(0);
        while (rest > 255) {
            s.push_back(0);
            rest -= 255;
        }
        s.push_back(uint8_t(rest));
    }
    s.insert(s.end(), bytes.begin(), bytes.end());
    s.insert(s.end(), {0x11, 0x00, 0x00});
    return s;
}

std::vector<uint8_t> RowsOf(const CBaseData& t)
{
    const uint8_t* p = t.GetRowBuffer();
    return p ? std::vector<uint8_t>(p, p + size_t(t.GetRowCount()) * t.GetRowLength()) : std::vector<uint8_t>{};
}

void ExpectLikeFillSet(const CDataSet& set)
{
    ASSERT_EQ(set.GetTableCount(), 2);
    CBaseData* tiny = set.GetTable(7);
    CBaseData* ref = set.GetTable(8);
    ASSERT_TRUE(tiny && ref);
    EXPECT_EQ(RowsOf(*tiny), RowsOf(*Tiny()));
    EXPECT_EQ(RowsOf(*ref), RowsOf(*Ref()));
    EXPECT_TRUE(tiny->IsKeyField("Id"));
    ASSERT_EQ(set.GetRelations().size(), 1u);
    EXPECT_EQ(set.GetRelations()[0].TargetField, "TinyId");
    EXPECT_EQ(set.GetAction(), DB_DELETE);
}

} // namespace

TEST(DataSetMessage, GoldenPlainMessageBuildsAndParses)
{
    Golden expected = GoldenHeader("F7020000");
    expected.bytes(GoldenBody().get());
    ASSERT_EQ(expected.size(), 759u);

    CDataSet set;
    FillSet(set);
    EXPECT_EQ(set.GetMessageSize(true), 759u - 144u);
    std::vector<uint8_t>* built = set.BuildMessage(DB_DELETE, false, true, true);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(*built, expected.get());

    CDataSet back;
    ASSERT_TRUE(back.ParseMessage(expected.get().data(), expected.size()));
    ExpectLikeFillSet(back);
}

TEST(DataSetMessage, GoldenCompressedMessageParsesAndBuildMatchesItsBody)
{
    auto stream = LzoLiterals(GoldenBody().get());
    char length[9];
    std::snprintf(length, sizeof length, "%02X%02X0000", unsigned((42 + stream.size()) & 0xFF),
                  unsigned((42 + stream.size()) >> 8));
    Golden message = GoldenHeader(length);
    message.bytes(stream);

    CDataSet back;
    ASSERT_TRUE(back.ParseMessage(message.get().data(), message.size()));
    ExpectLikeFillSet(back);

    // The builder's own LZO stream differs; its header (bar Length) and expanded body may not.
    CDataSet set;
    FillSet(set);
    std::vector<uint8_t> built = *set.BuildMessage(DB_DELETE, true, true, true);
    Golden header = GoldenHeader("00000000");
    for (size_t i = 0; i < 42; ++i) {
        if (i < 5 || i > 8) {
            EXPECT_EQ(built[i], header.get()[i]) << i;
        }
    }
    uint32_t len;
    std::memcpy(&len, &built[5], 4);
    EXPECT_EQ(len, built.size());
    EXPECT_LT(built.size(), 759u);
    std::vector<uint8_t> body(759 - 42);
    lzo_uint out = body.size();
    ASSERT_EQ(lzo1x_decompress_safe(&built[42], built.size() - 42, body.data(), &out, nullptr), LZO_E_OK);
    EXPECT_EQ(out, body.size());
    EXPECT_EQ(body, GoldenBody().get());
}

TEST(DataSetMessage, EmptySetGivesA42ByteMessage)
{
    CDataSet set;
    auto b = *set.BuildMessage(DB_ADDNEW, false, true);
    Golden expected;
    expected.hex("12 00000000 2A000000 2A000000 41000000 00000000 00000000 00000000 00");
    expected.hex("95BB8544 00000000 0000 0100");
    EXPECT_EQ(b, expected.get());
    CDataSet back;
    ASSERT_TRUE(back.ParseMessage(b.data(), b.size()));
    EXPECT_EQ(back.GetTableCount(), 0);
    EXPECT_EQ(back.GetAction(), DB_ADDNEW);
}

TEST(DataSetMessage, RoundTripsOfSeveralTablesAndSizes)
{
    for (uint32_t rows : {0u, 1u, 10000u, 70000u}) {
        CDataSet set;
        FillSet(set);
        auto big = std::make_unique<CBaseData>();
        big->SetTypeId(76);
        big->SetName("NodeBase");
        big->AddField("Number", 12, FT_STRING, true);
        big->AddField("Mask", 8, FT_INT64);
        if (rows)
            big->SetRowCount(rows);
        for (uint32_t r = 0; r < rows; ++r) {
            uint8_t* row = big->GetRow(r);
            std::snprintf(reinterpret_cast<char*>(row), 12, "N%u", r);
            std::memcpy(row + 12, &r, 4);
        }
        big->SaveKeys();
        auto expectedRows = RowsOf(*big);
        set.AddTable(std::move(big));
        for (bool compress : {false, true}) {
            std::vector<uint8_t> b = *set.BuildMessage(DB_REFRESH, compress, true, true);
            CDataSet back;
            ASSERT_TRUE(back.ParseMessage(b.data(), b.size())) << rows << compress;
            ASSERT_EQ(back.GetTableCount(), 3);
            CBaseData* node = back.GetTableByName("NodeBase");
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->GetRowCount(), rows);
            EXPECT_EQ(RowsOf(*node), expectedRows);
            EXPECT_EQ(node->FindRowIndexByKey("N9999\0\0\0\0\0\0"), rows > 9999 ? 9999 : -1);
            EXPECT_EQ(back.GetAction(), DB_REFRESH);
            EXPECT_EQ(back.GetRelations().size(), 1u);
        }
    }
}

// A pushed change reuses the fields its table's load gave only when its descriptors are
// those: same row and key lengths with other names, types, key or order, or other sizes,
// are read as they come, and a table changed after its parse leaves the kept fields alone.
TEST(DataSetMessage, PushedChangesTakeTheLoadedFieldsOnlyWhenTheirDescriptorsMatch)
{
    struct Field {
        const char* name;
        uint16_t size;
        int32_t type;
        bool key;
    };
    using Fields = std::vector<Field>;
    const Fields loaded{{"Id", 4, FT_INT, true}, {"Name", 6, FT_STRING, false}, {"On", 1, FT_BOOL, false}};
    const std::vector<Fields> layouts{
        loaded,
        {{"Id", 4, FT_INT, true}, {"Label", 6, FT_STRING, false}, {"On", 1, FT_BOOL, false}},
        {{"Id", 4, FT_TIME, true}, {"Name", 6, FT_STRING, false}, {"On", 1, FT_CHAR, false}},
        {{"Id", 4, FT_INT, false}, {"Name", 6, FT_STRING, true}, {"On", 1, FT_BOOL, false}},
        {{"On", 1, FT_BOOL, false}, {"Id", 4, FT_INT, true}, {"Name", 6, FT_STRING, false}},
        {{"Id", 4, FT_INT, true}, {"Name", 10, FT_STRING, false}},
        loaded,
    };
    auto message = [](const Fields& fields, uint8_t fill, bool compress) {
        auto t = std::make_unique<CBaseData>();
        t->SetTypeId(7);
        t->SetName("Tiny");
        for (const Field& f : fields)
            t->AddField(f.name, f.size, f.type, f.key);
        t->AddRow();
        for (uint32_t i = 0; i + 1 < t->GetRowLength(); ++i)
            t->GetRow(0)[i] = uint8_t(fill + i);
        t->SaveKeys();
        CDataSet set;
        set.AddTable(std::move(t));
        return *set.BuildMessage(DB_UPDATE, compress, true);
    };
    for (bool compress : {false, true}) {
        uint8_t fill = 1;
        for (const Fields& fields : layouts) {
            SCOPED_TRACE(testing::Message() << "compress " << compress << ", fields from " << fields[0].name
                                            << ", row fill " << int(fill));
            const std::vector<uint8_t> sent = message(fields, fill, compress);
            CDataSet back;
            const auto bytes = HeapCopy(sent);
            ASSERT_TRUE(back.ParseMessage(bytes.get(), sent.size()));
            CBaseData* t = back.GetTable(7);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(t->GetFieldCount(), int(fields.size()));
            uint32_t length = 0, keyLength = 0;
            for (size_t i = 0; i < fields.size(); ++i) {
                EXPECT_STREQ(t->GetFieldName(int(i)), fields[i].name);
                EXPECT_EQ(t->GetFieldSizeByIndex(int(i)), fields[i].size);
                EXPECT_EQ(t->GetFieldType(int(i)), fields[i].type);
                EXPECT_EQ(t->IsKeyField(fields[i].name), fields[i].key);
                EXPECT_EQ(t->GetFieldOffset(int(i)), length);
                length += fields[i].size;
                keyLength += fields[i].key ? fields[i].size : 0;
            }
            EXPECT_EQ(t->GetRowLength(), length);
            EXPECT_EQ(t->GetKeyRowLength(), keyLength);
            ASSERT_EQ(t->GetRowCount(), 1u);
            EXPECT_EQ(t->GetRow(0)[0], fill);
            EXPECT_EQ(t->GetRow(0)[length - 2], uint8_t(fill + length - 2));
            EXPECT_EQ(t->GetKeyRow(0)[0], t->GetRow(0)[t->GetFieldOffset(t->GetKeyFieldIndex(0))]);
            // What a caller does to the parsed table stays in it.
            t->AddField("Extra", 2, FT_SHORT);
            ++fill;
        }
    }
}

TEST(DataSetMessage, BlocksCarryUpdateAndTheHeaderTheAction)
{
    CDataSet set;
    set.AddTable(Tiny());
    auto b = *set.BuildMessage(DB_DELETE, false, false);
    EXPECT_EQ(b[13], 65);
    EXPECT_EQ(b[40], 3);
    EXPECT_EQ(b[42], 18);      // the block's msg_id
    EXPECT_EQ(b[42 + 13], 2);  // the block's MoreInfo
    EXPECT_EQ(b[42 + 42], 0);  // no schema
}

TEST(DataSetMessage, TwoBlocksOfOneNameMergeInMessageOrder)
{
    CDataSet a;
    a.AddTable(Tiny());
    std::vector<uint8_t> one = *a.BuildMessage(DB_ADDNEW, false, true);
    CDataSet set;
    ASSERT_TRUE(set.ParseMessage(one.data(), one.size()));
    ASSERT_TRUE(set.ParseMessage(one.data(), one.size())); // the set is not emptied first
    ASSERT_EQ(set.GetTableCount(), 1);
    EXPECT_EQ(set.GetTable(7)->GetRowCount(), 4u);
}

TEST(DataSetMessage, FactoryMakesTheRegisteredClasses)
{
    struct CTinyData : CBaseData {
        CTinyData()
        {
            AddField("Id", 4, FT_INT, true);
            AddField("Name", 6, FT_STRING, false);
            AddField("On", 1, FT_BOOL, false);
        }
        int16_t GetTypeId() const override { return 7; }
        const char* GetName() const override { return "Tiny"; }
        bool AppendRows(const CBaseData* other, uint32_t count) override
        {
            ++appends;
            return CBaseData::AppendRows(other, count);
        }
        int appends = 0;
    };
    CDataSet source;
    source.AddTable(Tiny());
    source.AddTable(Ref());
    std::vector<uint8_t> b = *source.BuildMessage(DB_ADDNEW, false, false); // no schema: fields from the class
    CDataSet set;
    set.SetTableFactory([](int16_t id) -> std::unique_ptr<CBaseData> {
        return id == 7 ? std::make_unique<CTinyData>() : nullptr;
    });
    // Without schema, "Ref" has no class: its rows are kept as they came.
    ASSERT_TRUE(set.ParseMessage(b.data(), b.size()));
    auto* tiny = dynamic_cast<CTinyData*>(set.GetTable(7));
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->GetRowCount(), 2u);
    EXPECT_EQ(dynamic_cast<CTinyData*>(set.GetTable(8)), nullptr);
    EXPECT_EQ(set.GetTable(8)->GetRowCount(), 1u);
    ASSERT_TRUE(set.ParseMessage(b.data(), b.size()));
    EXPECT_EQ(tiny->GetRowCount(), 4u);
    EXPECT_EQ(tiny->appends, 1); // merged through the virtual table
    CDataSet copy(set);
    EXPECT_NE(dynamic_cast<CTinyData*>(copy.GetTable(7)), nullptr);
}

// ---------------------------------------------------------------- refusals

namespace {

std::vector<uint8_t> SmallMessage(bool compress)
{
    CDataSet set;
    FillSet(set);
    return *set.BuildMessage(DB_UPDATE, compress, true, true);
}

// The parse must fail and leave a set that held one table exactly as it was.
void ExpectRefused(const std::vector<uint8_t>& message, const std::string& what)
{
    CDataSet set;
    set.AddTable(Tiny());
    set.SetAction(DB_ADDNEW);
    auto exact = HeapCopy(message);
    EXPECT_FALSE(set.ParseMessage(exact.get(), message.size())) << what;
    EXPECT_EQ(set.GetTableCount(), 1) << what;
    EXPECT_EQ(set.GetTable(7)->GetRowCount(), 2u) << what;
    EXPECT_EQ(set.GetAction(), DB_ADDNEW) << what;
    EXPECT_TRUE(set.GetRelations().empty()) << what;
}

} // namespace

TEST(DataSetMessage, TruncatedAtEveryLengthIsRefused)
{
    for (bool compress : {false, true})
        ForEachCut(SmallMessage(compress), compress, ExpectRefused);
}

TEST(DataSetMessage, MalformedMessagesAreRefused)
{
    struct Case {
        const char* what;
        bool compress;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    const size_t block2 = 42 + 331;
    const Case cases[] = {
        {"length below the header", false, [](auto& b) { PutU32(b, 5, 41); }},
        {"length past the data", false, [](auto& b) { PutU32(b, 5, uint32_t(b.size() + 1)); }},
        {"table count larger than the data", false, [](auto& b) { b[38] = 3; }},
        {"negative table count", false, [](auto& b) { b[39] = 0x80; }},
        {"relation count larger than the data", false, [](auto& b) { b[34] = 2; }},
        {"relation count far larger", false, [](auto& b) { PutU32(b, 34, 0x7FFFFFFF); }},
        {"negative relation count", false, [](auto& b) { PutU32(b, 34, 0xFFFFFFFF); }},
        {"block length past the message", false, [](auto& b) { PutU32(b, 42 + 5, 0x10000); }},
        {"block length below its header", false, [](auto& b) { PutU32(b, 42 + 5, 80); }},
        {"row count larger than its block", false, [=](auto& b) { b[block2 + 51] = 9; }},
        {"row length and count far beyond its block", false,
         [=](auto& b) {
             PutU32(b, block2 + 43, 0x7FFFFFFF);
             b[block2 + 51] = b[block2 + 52] = 0xFF;
         }},
        {"field past the row", false, [=](auto& b) { b[block2 + 88 + 12 + 68] = 8; }},
        {"second block of a name with another layout", false,
         [=](auto& b) {
             std::memcpy(&b[block2 + 55], "Tiny", 4);
         }},
        {"compressed size one too large", true, [](auto& b) { PutU32(b, 9, GetU32(b, 9) + 1); }},
        {"compressed size one too small", true, [](auto& b) { PutU32(b, 9, GetU32(b, 9) - 1); }},
        {"compressed size out of reach", true, [](auto& b) { PutU32(b, 9, 0x7FFFFFF0); }},
        {"compressed size below the header", true, [](auto& b) { PutU32(b, 9, 41); }},
        {"damaged compressed body", true, [](auto& b) { b[42] ^= 0xFF; }},
    };
    for (const Case& c : cases) {
        auto b = SmallMessage(c.compress);
        c.spoil(b);
        ExpectRefused(b, c.what);
    }
    // A block whose table the set holds with another layout is refused too.
    CDataSet other;
    auto tiny = std::make_unique<CBaseData>();
    tiny->SetTypeId(7);
    tiny->SetName("Tiny");
    tiny->AddField("Id", 8, FT_INT64, true);
    tiny->AddRow();
    other.AddTable(std::move(tiny));
    ExpectRefused(*other.BuildMessage(DB_UPDATE, false, true), "table held with another layout");
}

// ---------------------------------------------------------------- a large table in parts

namespace {

// Table 9 "Big": Key int key, Value int; rows of (r, r * 7).
std::unique_ptr<CBaseData> Big(uint32_t rows, bool wide = false)
{
    auto t = std::make_unique<CBaseData>();
    t->SetTypeId(9);
    t->SetName("Big");
    t->AddField("Key", 4, FT_INT, true);
    t->AddField("Value", wide ? 8 : 4, wide ? FT_INT64 : FT_INT);
    t->SetRowCount(rows);
    for (uint32_t r = 0; r < rows; ++r) {
        const uint32_t v = r * 7;
        std::memcpy(t->GetRow(r), &r, 4);
        std::memcpy(t->GetRow(r) + 4, &v, 4);
    }
    t->SaveKeys();
    return t;
}

struct Part {
    const CBaseData* table;
    uint32_t first, count;
};

// A compressed message of the given blocks in that order; spoil may damage the plain
// body (its block offsets given) before it is compressed.
std::vector<uint8_t> CompressedMessageOf(const std::vector<Part>& parts,
                                         const std::function<void(std::vector<uint8_t>&, const std::vector<size_t>&)>&
                                             spoil = nullptr)
{
    std::vector<uint8_t> body;
    std::vector<size_t> at;
    ByteWriter out(body);
    for (const Part& p : parts) {
        at.push_back(body.size());
        p.table->WriteBlock(out, DB_UPDATE, false, true, p.first, p.count);
    }
    if (spoil)
        spoil(body, at);
    std::vector<uint8_t> m;
    ByteWriter w(m);
    DB_MSG_HEADER h;
    h.msg.lOriginUnCompressedSize = int32_t(DB_MSG_HEADER::kSize + body.size());
    h.tableCount = int16_t(parts.size());
    h.action = DB_ADDNEW;
    h.Encode(w);
    PackedBytes packed;
    EXPECT_TRUE(CompressBody(BodyCodec::DbMessage, body.data(), body.size(), packed));
    m.insert(m.end(), packed.begin(), packed.end());
    PutU32(m, MSG_LENGTH_OFFSET, uint32_t(m.size()));
    return m;
}

std::vector<uint8_t> KeysOf(const CBaseData& t)
{
    const uint8_t* p = t.GetKeyBuffer();
    return p ? std::vector<uint8_t>(p, p + size_t(t.GetRowCount()) * t.GetKeyRowLength()) : std::vector<uint8_t>();
}

} // namespace

// The largest table keeps its rows in the expanded body and pulls its later blocks
// down over what lies between them: another table's block and its own saved keys.
TEST(DataSetMessage, LargeTableInPartsBetweenOtherBlocksComesOutWhole)
{
    const uint32_t rows = 2 * CBaseData::kMaxBlockRows + 1000;
    auto big = Big(rows);
    auto tiny = Tiny();
    const uint32_t m = CBaseData::kMaxBlockRows;
    auto message = CompressedMessageOf({{big.get(), 0, m}, {tiny.get(), 0, 2}, {big.get(), m, m}, {big.get(), 2 * m, 1000}});
    CDataSet set;
    ASSERT_TRUE(set.ParseMessage(message.data(), message.size()));
    ASSERT_TRUE(set.ParseMessage(message.data(), message.size())); // merged into the table held
    ASSERT_EQ(set.GetTableCount(), 2);
    CBaseData* back = set.GetTable(9);
    ASSERT_EQ(back->GetRowCount(), 2 * rows);
    std::vector<uint8_t> twice = RowsOf(*big), keys = KeysOf(*big);
    twice.insert(twice.end(), twice.begin(), twice.end());
    keys.insert(keys.end(), keys.begin(), keys.end());
    EXPECT_EQ(RowsOf(*back), twice);
    EXPECT_EQ(KeysOf(*back), keys);
    EXPECT_EQ(RowsOf(*set.GetTable(7)).size(), 4 * 11u);
    // It stays an ordinary table: rows added and deleted after the load.
    back->AddRow();
    EXPECT_TRUE(back->DeleteRow(0));
    EXPECT_EQ(back->GetRowCount(), 2 * rows);
    EXPECT_EQ(back->FindRowIndexByKey(&rows), -1);
    const uint32_t last = rows - 1;
    EXPECT_EQ(back->FindRowIndexByKey(&last), int64_t(2 * rows - 2));
}

// Two large tables keep their rows in one expanded body; taken out of the set, each is
// then changed and destroyed on its own, in either order, and neither's rows change
// with what the other does.
TEST(DataSetMessage, LargeTablesSharingTheBodyLiveOnAlone)
{
    const uint32_t m = CBaseData::kMaxBlockRows;
    auto big = Big(m + 3000);
    auto large = Big(40000, true);
    large->SetTypeId(10);
    large->SetName("Large");
    auto tiny = Tiny();
    const auto message =
        CompressedMessageOf({{big.get(), 0, m}, {tiny.get(), 0, 2}, {big.get(), m, 3000}, {large.get(), 0, 40000}});
    for (bool bigFirst : {true, false}) {
        CDataSet set;
        ASSERT_TRUE(set.ParseMessage(message.data(), message.size()));
        std::unique_ptr<CBaseData> b = set.TakeTable(set.GetTable(9)), l = set.TakeTable(set.GetTable(10));
        ASSERT_TRUE(b && l);
        EXPECT_EQ(RowsOf(*b), RowsOf(*big));
        EXPECT_EQ(RowsOf(*l), RowsOf(*large));
        EXPECT_EQ(KeysOf(*l), KeysOf(*large));
        // Shared, the later table's rows lie in the same allocation past the earlier's.
        EXPECT_GT(l->GetRowBuffer(), b->GetRowBuffer() + RowsOf(*big).size());
        EXPECT_LT(l->GetRowBuffer(), b->GetRowBuffer() + message.size() * 100);

        std::unique_ptr<CBaseData>& grows = bigFirst ? b : l;
        std::unique_ptr<CBaseData>& erases = bigFirst ? l : b;
        std::vector<uint8_t> grown = RowsOf(*grows), erased = RowsOf(*erases);
        std::vector<uint8_t> row(grows->GetRowLength(), 0x5C);
        for (int r = 0; r < 5000; ++r) // far past the room its slice has
            ASSERT_TRUE(grows->AddRow(row.data()));
        for (int r = 0; r < 5000; ++r)
            grown.insert(grown.end(), row.begin(), row.end());
        ASSERT_TRUE(erases->DeleteRow(1));
        erased.erase(erased.begin() + erases->GetRowLength(), erased.begin() + 2 * erases->GetRowLength());
        const uint32_t key = 0;
        ASSERT_TRUE(erases->Move(uint32_t(erases->FindRowIndexByKey(&key))));
        std::vector<uint8_t> replaced(erases->GetRowLength(), 0);
        replaced[4] = 0x77;
        ASSERT_TRUE(erases->SetRow(replaced.data()));
        std::copy(replaced.begin(), replaced.end(), erased.begin());
        EXPECT_EQ(RowsOf(*grows), grown);
        EXPECT_EQ(RowsOf(*erases), erased);

        grows.reset(); // its slice goes first: the other's rows stay
        EXPECT_EQ(RowsOf(*erases), erased);
        EXPECT_EQ(RowsOf(*set.GetTable(7)), RowsOf(*tiny));
    }
}

// A refusal after the largest table took over the body leaves the set as it was.
TEST(DataSetMessage, LargeTableInPartsRefusedAfterItsFirstBlock)
{
    const uint32_t m = CBaseData::kMaxBlockRows;
    auto big = Big(m + 10), wide = Big(10, true);
    auto tiny = Tiny();
    ExpectRefused(CompressedMessageOf({{big.get(), 0, m}, {wide.get(), 0, 10}}), "part of another layout");
    ExpectRefused(CompressedMessageOf({{big.get(), 0, m}, {big.get(), m, 10}, {tiny.get(), 0, 2}},
                                      [](std::vector<uint8_t>& body, const std::vector<size_t>& at) {
                                          body[at[2] + 42] = 2; // schema flag
                                      }),
                  "damaged block after the parts");
    auto large = Big(m, true);
    large->SetTypeId(10);
    large->SetName("Large");
    ExpectRefused(CompressedMessageOf({{big.get(), 0, m}, {big.get(), m, 10}, {large.get(), 0, m}, {tiny.get(), 0, 2}},
                                      [](std::vector<uint8_t>& body, const std::vector<size_t>& at) {
                                          body[at[3] + 42] = 2; // schema flag
                                      }),
                  "damaged part after two tables sharing the body");
}

// A body large enough that its pages are faulted in beside the decompression.
TEST(DataSetMessage, LargeCompressedBodyComesOutWhole)
{
    CDataSet set;
    auto big = std::make_unique<CBaseData>();
    big->SetTypeId(76);
    big->SetName("NodeBase");
    big->AddField("Number", 12, FT_STRING, true);
    big->AddField("Rest", 988, FT_STRING);
    const uint32_t rows = 40000;
    big->SetRowCount(rows);
    for (uint32_t r = 0; r < rows; ++r)
        std::snprintf(reinterpret_cast<char*>(big->GetRow(r)), 12, "N%u", r);
    big->SaveKeys();
    const CBaseData* source = set.AddTable(std::move(big));
    std::vector<uint8_t> b = *set.BuildMessage(DB_ADDNEW, true, true);
    ASSERT_LT(b.size(), size_t(rows) * 100); // compressed, from a plain body above PageFaulter::kMinBytes
    CDataSet back;
    ASSERT_TRUE(back.ParseMessage(b.data(), b.size()));
    CBaseData* node = back.GetTable(76);
    ASSERT_EQ(node->GetRowCount(), rows);
    EXPECT_EQ(std::memcmp(node->GetRowBuffer(), source->GetRowBuffer(), size_t(rows) * 1000), 0);
    EXPECT_EQ(std::memcmp(node->GetKeyBuffer(), source->GetKeyBuffer(), size_t(rows) * 12), 0);
}

// ---------------------------------------------------------------- decompression bombs

namespace {

// Table 12 "Wide": 60,000 rows of 604 bytes (with their keys some 36 MB), all zero.
std::unique_ptr<CBaseData> Wide()
{
    auto t = std::make_unique<CBaseData>();
    t->SetTypeId(12);
    t->SetName("Wide");
    t->AddField("Key", 4, FT_INT, true);
    t->AddField("Text", 600, FT_STRING);
    t->SetRowCount(60000);
    t->SaveKeys();
    return t;
}

// A block as sent, its plain body followed by extra zero bytes it does not count, its
// body compressed whole.
std::vector<uint8_t> BlockWithExtra(const CBaseData& table, uint32_t rows, size_t extra)
{
    std::vector<uint8_t> plain;
    ByteWriter out(plain);
    table.WriteBlock(out, DB_UPDATE, true, true, 0, rows);
    plain.resize(plain.size() + extra, 0);
    std::vector<uint8_t> block(plain.begin(), plain.begin() + tableblock::kHeaderSize);
    PackedBytes packed;
    EXPECT_TRUE(CompressBody(BodyCodec::TableBlock, plain.data() + tableblock::kHeaderSize,
                             plain.size() - tableblock::kHeaderSize, packed));
    block.insert(block.end(), packed.begin(), packed.end());
    PutU32(block, MSG_LENGTH_OFFSET, uint32_t(block.size()));
    PutU32(block, MSG_LENGTH_OFFSET + 4, uint32_t(plain.size()));
    return block;
}

} // namespace

// Bodies that expand to tens of megabytes, each within what the compression could
// produce, each claiming more than its blocks can need: refused, and the room taken for
// them (when any) is given back to the system, not kept for a next load.
TEST(DataSetMessage, DecompressionBombsAreRefusedAndLeaveNothingHeld)
{
    row_storage::DropKept();
    constexpr size_t kBomb = size_t(40) << 20;
    auto tiny = Tiny();
    auto wide = Wide();
    const struct {
        const char* what;
        std::vector<uint8_t> message;
    } cases[] = {
        {"zeros claimed as a table",
         CompressedMessageOf({}, [&](std::vector<uint8_t>& body, auto&) { body.assign(kBomb, 0); })},
        {"zeros after a small table",
         CompressedMessageOf({{tiny.get(), 0, 2}}, [&](std::vector<uint8_t>& body, auto&) { body.resize(kBomb); })},
        // Tens of megabytes of real rows, and a second block said to follow that is not there.
        {"a second block missing after a large one",
         [&] {
             auto m = CompressedMessageOf({{wide.get(), 0, 60000}});
             m[38] = 2; // table count
             return m;
         }()},
    };
    for (const auto& c : cases) {
        CDataSet set;
        EXPECT_FALSE(set.ParseMessage(c.message.data(), c.message.size())) << c.what;
        EXPECT_EQ(row_storage::KeptBytes(), 0u) << c.what;
    }

    // A block of its own claiming more than its rows need, refused before it is expanded.
    const std::vector<uint8_t> block = BlockWithExtra(*tiny, 2, kBomb);
    CBaseData table;
    EXPECT_FALSE(table.ParseBlock(block.data(), block.size()));
    EXPECT_EQ(row_storage::KeptBytes(), 0u);
    // Without the extra bytes the same block is taken.
    const std::vector<uint8_t> fair = BlockWithExtra(*tiny, 2, 0);
    ASSERT_TRUE(table.ParseBlock(fair.data(), fair.size()));
    EXPECT_EQ(table.GetRowCount(), 2u);
}

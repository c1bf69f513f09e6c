// The data set: merging by name, lookups, copies, relation cascades (chains, cycles,
// fields of other sizes), the trace dump, and the message object bases.
#include "infra/Trace.h"
#include "kernel/tables/BaseNetMsg.h"
#include "kernel/tables/DataSet.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A table of one text key "Name" (size) and an int "Val".
std::unique_ptr<CBaseData> Named(int16_t id, const char* name, uint16_t keySize, const char* field = "Name")
{
    // The text field is the key and "Val" follows it with no padding: with keySize 8, "Val" starts
    // at byte 8 and a row takes 12 bytes. Tables that share a name and keySize therefore have the
    // same layout and can merge.
    auto t = std::make_unique<CBaseData>();
    t->SetTypeId(id);
    t->SetName(name);
    t->AddField(field, keySize, FT_STRING, true);
    t->AddField("Val", 4, FT_INT, false);
    return t;
}

// Expects a table laid out as Named() builds it: text in field 0, a 4-byte int in field 1.
void AddNamed(CBaseData& t, const char* text, int32_t val)
{
    // The row starts as zeros and strncpy copies at most the field size less one, so the text
    // always ends in a zero and the rest of the field is padded with zeros. Keys are compared over
    // the whole field, so stray bytes here could break a match.
    std::vector<uint8_t> row(t.GetRowLength(), 0);
    std::strncpy(reinterpret_cast<char*>(row.data()), text, t.GetFieldSizeByIndex(0) - 1);
    // Copied bytewise because the offset need not be a multiple of 4: a key of 10 bytes puts the
    // int at byte 10.
    std::memcpy(&row[t.GetFieldOffset(1)], &val, 4);
    t.AddRow(row.data());
}

std::string TextAt(CBaseData& t, uint32_t row, int field = 0)
{
    // The length is bounded by the field size, so a text that fills its field without a closing
    // zero does not run into the next field.
    const char* p = reinterpret_cast<const char*>(t.GetRow(row) + t.GetFieldOffset(field));
    return std::string(p, strnlen(p, t.GetFieldSizeByIndex(field)));
}

TABLE_RELATION Rel(int32_t from, const char* sourceField, int32_t to, const char* targetField, uint8_t byKey)
{
    TABLE_RELATION r;
    r.SourceTableId = from;
    r.SourceField = sourceField;
    r.TargetTableId = to;
    r.TargetField = targetField;
    r.ByKey = byKey;
    return r;
}

} // namespace

TEST(DataSet, AddTableMergesByNameAndLookupsFindTheFirst)
{
    CDataSet set;
    auto a = Named(1, "A", 8);
    AddNamed(*a, "one", 1);
    // AddTable takes ownership, so the test goes on with the returned pointer. When a table
    // merges, that pointer is the table already in the set, and the new rows are appended to it:
    // "two" becomes row 1.
    CBaseData* kept = set.AddTable(std::move(a));
    auto again = Named(1, "A", 8);
    AddNamed(*again, "two", 2);
    EXPECT_EQ(set.AddTable(std::move(again)), kept);
    EXPECT_EQ(kept->GetRowCount(), 2u);
    EXPECT_EQ(TextAt(*kept, 1), "two");

    // Another layout under a name the set holds is refused, not appended.
    auto wrong = Named(1, "A", 20);
    // The key is 20 bytes here against 8 in the held table. The null result and the unchanged row
    // count together show that nothing was taken over.
    AddNamed(*wrong, "x", 0);
    EXPECT_EQ(set.AddTable(std::move(wrong)), nullptr);
    EXPECT_EQ(kept->GetRowCount(), 2u);

    // Tables merge by name, not by id, so this one stays separate and the set holds two tables
    // with id 1. Lookup by id answers with the one added first.
    set.AddTable(Named(1, "B", 8)); // same id, other name
    EXPECT_EQ(set.GetTable(1), kept);
    EXPECT_EQ(set.GetTableCount(), 2);
    EXPECT_EQ(set.GetTableByName("a"), nullptr); // names compare exactly
    EXPECT_EQ(set.GetTable(99), nullptr);
    // A filter against a table id that the set does not hold reports -1, which differs from a
    // count of zero rows.
    EXPECT_EQ(set.FilterTableRowsInt(*kept, 99, "Val", 1, false), -1);

    ASSERT_TRUE(set.MoveFirstTable());
    ASSERT_TRUE(set.MoveNextTable());
    EXPECT_STREQ(set.GetCurrentTable()->GetName(), "B");
    // Stepping past the last table leaves the cursor at the end with no current table, so the
    // removal below has nothing to remove and fails. Only after MoveFirstTable does it take out
    // "A", leaving "B".
    EXPECT_FALSE(set.MoveNextTable());
    EXPECT_TRUE(set.IsEndOfTables());
    EXPECT_FALSE(set.RemoveCurrentTable());
    set.MoveFirstTable();
    EXPECT_TRUE(set.RemoveCurrentTable());
    EXPECT_EQ(set.GetTableCount(), 1);
    EXPECT_TRUE(set.DeleteTableByName("B"));
    EXPECT_EQ(set.GetTableCount(), 0);
}

// A set as large as a server's cache finds its tables by id without scanning: the lookup
// must answer as a scan would through every way the tables change.
TEST(DataSet, LookupByIdInALargeSetFollowsEveryChange)
{
    CDataSet set;
    // The reference answer: a plain walk in table order that returns the first match. It moves the
    // set's cursor, so no step of this test may rely on the cursor position.
    auto scan = [&](int16_t id) -> CBaseData* {
        for (bool more = set.MoveFirstTable(); more; more = set.MoveNextTable())
            if (set.GetCurrentTable()->GetTypeId() == id)
                return set.GetCurrentTable();
        return nullptr;
    };
    // Compares both lookups for ids that have a table, ids that lose or gain one during the test,
    // and ids that never have one, such as -1, 0, 1023 and 1024, where both must give null.
    auto agrees = [&](const char* after) {
        for (int16_t id : {int16_t(-1), int16_t(0), int16_t(1), int16_t(5), int16_t(20), int16_t(39), int16_t(40),
                           int16_t(1023), int16_t(1024), int16_t(2000)})
            EXPECT_EQ(set.GetTable(id), scan(id)) << "id " << id << " after " << after;
    };
    // Each table gets its own name, T1 to T39, since equal names would merge into one table.
    for (int16_t id = 1; id <= 39; ++id)
        set.AddTable(Named(id, std::string("T").append(std::to_string(id)).c_str(), 8));
    set.AddTable(Named(2000, "Far", 8)); // beyond the indexed ids
    set.AddTable(Named(5, "SecondOfFive", 8));
    agrees("the adds");
    EXPECT_STREQ(set.GetTable(5)->GetName(), "T5"); // the first of an id

    EXPECT_TRUE(set.DeleteTable(5)); // the second of the id is found now
    EXPECT_STREQ(set.GetTable(5)->GetName(), "SecondOfFive");
    agrees("a delete");
    // TakeTable hands the table over to the caller: it leaves the set but lives on in "taken", so
    // a lookup that still found it would return a valid pointer and not crash. The null check is
    // what catches that.
    std::unique_ptr<CBaseData> taken = set.TakeTable(set.GetTable(20));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(set.GetTable(20), nullptr);
    agrees("a take");
    // A table whose id is set after the set took it is still found by its new id.
    set.GetTable(39)->SetTypeId(40);
    EXPECT_STREQ(set.GetTable(40)->GetName(), "T39");
    EXPECT_EQ(set.GetTable(39), nullptr);
    agrees("an id set later");
    // T1 is now the only table with a row, so the purge leaves exactly one table.
    AddNamed(*set.GetTable(1), "row", 1);
    set.PurgeEmptyTables();
    EXPECT_EQ(set.GetTableCount(), 1);
    agrees("a purge");

    // Refills the set to 21 tables, so that the move and the copy below are again tested on more
    // than a handful.
    for (int16_t id = 100; id < 120; ++id)
        set.AddTable(Named(id, std::string("U").append(std::to_string(id)).c_str(), 8));
    CDataSet moved(std::move(set));
    EXPECT_STREQ(moved.GetTable(110)->GetName(), "U110");
    EXPECT_EQ(set.GetTable(110), nullptr); // NOLINT(bugprone-use-after-move): a moved-from set is empty
    // The copy owns its own tables: the same id gives equal content at another address, and
    // clearing "moved" does not reach it.
    CDataSet copy(moved);
    EXPECT_STREQ(copy.GetTable(110)->GetName(), "U110");
    EXPECT_NE(copy.GetTable(110), moved.GetTable(110));
    moved.RemoveAll();
    EXPECT_EQ(moved.GetTable(1), nullptr);
}

TEST(DataSet, KeylessTablesMergeByAppending)
{
    CDataSet set;
    // Without a key field there is nothing to match rows by, so the second table's row is added
    // after the first: values 4 and 5 end up as two rows. The int itself serves as the whole
    // 4-byte row.
    for (int32_t v : {4, 5}) {
        auto t = std::make_unique<CBaseData>();
        t->SetName("TextSize");
        t->AddField("Size", 4, FT_INT);
        t->AddRow(&v);
        set.AddTable(std::move(t));
    }
    ASSERT_EQ(set.GetTableCount(), 1);
    EXPECT_EQ(set.GetTableByName("TextSize")->GetRowCount(), 2u);
    CDataSet copy(set);
    EXPECT_EQ(copy.GetTableByName("TextSize")->GetRowCount(), 2u);
}

TEST(DataSet, CopiesSchemasAndClears)
{
    CDataSet set;
    auto a = Named(3, "A", 8);
    AddNamed(*a, "r", 1);
    set.AddTable(std::move(a));
    set.SetRelations({Rel(3, "Name", 4, "Name", 1)});
    CDataSet copy = set;
    EXPECT_EQ(copy.GetTable(3)->GetRowCount(), 1u);
    EXPECT_EQ(copy.GetRelations().size(), 1u);
    CDataSet schema;
    // Only the fields are taken over, both "Name" and "Val", while the source's row stays behind.
    // An id the source does not hold gives null.
    CBaseData* s = schema.AddTableSchemaById(&set, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetRowCount(), 0u);
    EXPECT_EQ(s->GetFieldCount(), 2);
    EXPECT_EQ(schema.AddTableSchemaById(&set, 9), nullptr);
    // ClearAllRows empties the tables but keeps them in the set; RemoveAll drops the tables and
    // the relations too.
    set.ClearAllRows();
    EXPECT_EQ(set.GetTable(3)->GetRowCount(), 0u);
    set.RemoveAll();
    EXPECT_EQ(set.GetTableCount(), 0);
    EXPECT_TRUE(set.GetRelations().empty());
}

TEST(DataSet, KeyChangeCascadesThroughAChain)
{
    CDataSet set;
    auto a = Named(1, "A", 10);
    AddNamed(*a, "old", 0);
    auto b = Named(2, "B", 10, "Ref");
    AddNamed(*b, "OLD", 1); // found without regard to case
    AddNamed(*b, "other", 2);
    auto c = Named(3, "C", 10, "Ref");
    AddNamed(*c, "old", 3);
    set.AddTable(std::move(a));
    set.AddTable(std::move(b));
    set.AddTable(std::move(c));
    // Only A is changed directly. C has no relation to A, so its row can change only if the
    // cascade goes on from B, once through a relation by key and once through one that is not.
    set.SetRelations({Rel(1, "Name", 2, "Ref", 1), Rel(2, "Ref", 3, "Ref", 0)});

    CBaseData* ta = set.GetTable(1);
    // The old key is copied out before the edit, because the cascade needs both values: the new
    // one from the row, the old one to find the related rows.
    std::vector<uint8_t> keyRow(ta->GetKeyRow(0), ta->GetKeyRow(0) + ta->GetKeyRowLength());
    ta->MoveFirst();
    // The length 4 includes the closing zero.
    ta->SetField("Name", "new", 4);
    ASSERT_TRUE(set.CascadeKeyChange(1, ta->GetRow(0), ta->GetRowLength(), keyRow.data(), keyRow.size()));
    EXPECT_EQ(TextAt(*set.GetTable(2), 0), "new");
    EXPECT_EQ(TextAt(*set.GetTable(2), 1), "other");
    EXPECT_EQ(TextAt(*set.GetTable(3), 0), "new");
    // The related rows' saved keys follow their new values.
    EXPECT_EQ(set.GetTable(2)->FindRowIndexByKey("new\0\0\0\0\0\0\0"), 0);
}

TEST(DataSet, CyclicRelationsEnd)
{
    CDataSet set;
    auto a = Named(1, "A", 8);
    AddNamed(*a, "k", 0);
    auto b = Named(2, "B", 8);
    AddNamed(*b, "k", 0);
    set.AddTable(std::move(a));
    set.AddTable(std::move(b));
    // Two tables that point at each other, and one that points at itself. A cascade that followed
    // relations without noticing where it had been would not return.
    set.SetRelations({Rel(1, "Name", 2, "Name", 0), Rel(2, "Name", 1, "Name", 0), Rel(1, "Name", 1, "Name", 0)});
    // Each literal is 8 bytes with its implicit closing zero, the full width of the field. The
    // cascade starts from A's field 0 and reaches A's own row through the relations that lead
    // back.
    set.CascadeFieldChange(set.GetTable(1), "z\0\0\0\0\0\0", "k\0\0\0\0\0\0", 0);
    EXPECT_EQ(TextAt(*set.GetTable(1), 0), "z");
    EXPECT_EQ(TextAt(*set.GetTable(2), 0), "z");
    set.CascadeFieldDelete(set.GetTable(1), "z\0\0\0\0\0\0", 0);
    EXPECT_EQ(set.GetTable(2)->GetRowCount(), 0u);
    EXPECT_EQ(set.GetTable(1)->GetRowCount(), 0u);
}

TEST(DataSet, CascadesStayWithinTheTargetField)
{
    CDataSet set;
    auto a = Named(1, "A", 40);
    AddNamed(*a, "short", 0);
    auto b = Named(2, "B", 6); // narrower text
    AddNamed(*b, "short", 7);
    auto c = std::make_unique<CBaseData>(); // a 2-byte number cannot take a text
    c->SetTypeId(3);
    c->SetName("C");
    c->AddField("Name", 2, FT_SHORT);
    c->AddRow();
    set.AddTable(std::move(a));
    set.AddTable(std::move(b));
    set.AddTable(std::move(c));
    set.SetRelations({Rel(1, "Name", 2, "Name", 1), Rel(1, "Name", 3, "Name", 0)});
    // 39 letters and the closing zero fill the 40-byte source field exactly. In B's 6 bytes this
    // must become five letters and a zero.
    std::string now(39, 'L');
    // Sized like the source field and padded with zeros, so the whole 40 bytes can be read as the
    // old value.
    char old[40] = "short";
    set.CascadeFieldChange(set.GetTable(1), now.c_str(), old, 0);
    CBaseData* tb = set.GetTable(2);
    EXPECT_EQ(TextAt(*tb, 0), "LLLLL");
    int32_t val;
    // "Val" starts at byte 6, right behind the text, so a copy of the source's length would
    // overwrite it.
    std::memcpy(&val, tb->GetRow(0) + 6, 4);
    EXPECT_EQ(val, 7); // the neighbouring field is untouched
    EXPECT_EQ(set.GetTable(3)->GetRow(0)[0], 0);
}

TEST(DataSet, KeyDeleteCascades)
{
    CDataSet set;
    auto a = Named(1, "A", 8);
    AddNamed(*a, "gone", 0);
    auto b = Named(2, "B", 8, "Ref");
    AddNamed(*b, "gone", 1);
    AddNamed(*b, "stay", 2);
    AddNamed(*b, "GONE", 3);
    set.AddTable(std::move(a));
    set.AddTable(std::move(b));
    set.SetRelations({Rel(1, "Name", 2, "Ref", 0)});
    CBaseData* ta = set.GetTable(1);
    // Rows match without regard to case, so "gone" and "GONE" both go, and "stay" remains as the
    // only row.
    ASSERT_TRUE(set.CascadeKeyDelete(1, ta->GetKeyRow(0), ta->GetKeyRowLength()));
    ASSERT_EQ(set.GetTable(2)->GetRowCount(), 1u);
    EXPECT_EQ(TextAt(*set.GetTable(2), 0), "stay");
    // The key takes 8 bytes; a length of 2 is refused and not read as a shorter key.
    EXPECT_FALSE(set.CascadeKeyDelete(1, ta->GetKeyRow(0), 2)); // key row too short
}

// The level-8 dump shows every field by its type, a field whose size its type does not
// have as bytes, and a password field only masked; below the module's level it says nothing.
TEST(DataSet, DumpShowsEveryFieldTypeAndMasksSecrets)
{
    corvane::test::ScopedEnv output("TARN_DEBUG_OUTPUT", "1");
    // The level is raised to 8 so that the dump at 8 prints and the one at 9 stays silent. It is
    // set back to 0 at the end, so later tests in the same process are not affected.
    dbg_SetModuleLevel("DBIn", 8);
    CDataSet set;
    auto t = std::make_unique<CBaseData>();
    t->SetName("All");
    struct Field {
        const char* name;
        int32_t type;
        uint16_t size;
        // The raw field content, low byte first: 0xD4, 0xFE is 0xFED4, which is -300 as a signed
        // 16-bit number. The number of bytes must equal the size.
        std::vector<uint8_t> bytes;
        const char* shown; // null: any text
    } fields[] = {
        {"Flag", FT_BOOL, 1, {1}, "True"},
        {"Small", FT_CHAR, 1, {0xFE}, "-2"},
        {"Short", FT_SHORT, 2, {0xD4, 0xFE}, "-300"},
        {"Int", FT_INT, 4, {0x40, 0xE2, 0x01, 0x00}, "123456"},
        {"Double", FT_DOUBLE, 8, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, "1.5"},
        {"Float", FT_FLOAT, 4, {0, 0, 0x20, 0x40}, "2.5"},
        {"Wide", FT_INT64, 8, {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}, "0x1122334455667788"},
        {"When", FT_TIME, 4, {0, 0, 0, 0}, nullptr}, // local time: its text depends on the zone
        {"AdminPassword", FT_STRING, 7, {'S', 'E', 'C', 'R', 'E', 'T', 0}, "****"},
        {"UserPwd", FT_STRING, 7, {'S', 'E', 'C', 'R', 'E', 'T', 0}, "****"},
        {"Name", FT_STRING, 5, {'a', 'b', 0, 'z', 'z'}, "ab"},
        {"Odd", 9, 3, {'x', 'y', 'z'}, "xyz"},
        {"Narrow", FT_INT, 2, {'q', 0}, "q"},
    };
    std::vector<uint8_t> row;
    for (const Field& f : fields) {
        t->AddField(f.name, f.size, f.type);
        row.insert(row.end(), f.bytes.begin(), f.bytes.end());
    }
    // The fields are packed without gaps, 56 bytes in all. A byte list that does not fit its
    // declared size would shift every later field, so the test stops here.
    ASSERT_EQ(row.size(), t->GetRowLength());
    t->AddRow(row.data());
    set.AddTable(std::move(t));
    set.SetAction(DB_UPDATE);

    testing::internal::CaptureStderr();
    set.Dump(DBG_DBIN, 8);
    const std::string dump = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    set.Dump(DBG_DBIN, 9);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    dbg_SetModuleLevel("DBIn", 0);

    EXPECT_NE(dump.find("Content for table All"), std::string::npos) << dump;
    // The line break after the expected text makes the match end there: "ab" followed by the bytes
    // behind its zero would fail. For a field with no fixed text only the name and the equals sign
    // are looked for.
    for (const Field& f : fields)
        EXPECT_NE(dump.find(std::string(f.name) + " = " + (f.shown ? f.shown + std::string("\n") : "")),
                  std::string::npos)
            << f.name << "\n"
            << dump;
    EXPECT_EQ(dump.find("SECRET"), std::string::npos) << dump;
}

namespace {

// The size is a plain member, so a test can change it between two builds of the same message.
struct CFortyByteMsg : CBaseNetMsg {
    uint32_t size = 40;
    uint32_t GetSize() const override { return size; }
};

} // namespace

TEST(BaseNetMsg, BuildsItsBufferBehindAZeroHeader)
{
    CFortyByteMsg msg;
    EXPECT_EQ(msg.GetBuffer(), nullptr);
    ASSERT_EQ(msg.ToBuffer(), 40u);
    std::vector<uint8_t> expected(40, 0);
    // The total size, header included, is the one value that is not zero in a fresh buffer.
    expected[5] = 40;
    EXPECT_EQ(*msg.GetBuffer(), expected);
    (*msg.GetBuffer())[0] = 24;
    ASSERT_EQ(msg.ToBuffer(), 40u); // built again from scratch
    EXPECT_EQ((*msg.GetBuffer())[0], 0);
    // A refused build also drops the buffer of the last good one, so no stale content can be taken
    // for the new message.
    msg.size = 12; // smaller than its header: refused
    EXPECT_EQ(msg.ToBuffer(), 0u);
    EXPECT_EQ(msg.GetBuffer(), nullptr);
}

// The table object: schema, saved keys, cursor, searches, filters, copies and the
// checks of the typed accessors.
#include "kernel/tables/AdditionalData.h"
#include "kernel/tables/BaseData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Id int key, Name text(9) key, Value int: 17-byte rows, 13-byte saved-key rows.
struct Row {
    int32_t id;
    const char* name;
    int32_t value;
};

// Fields are packed without padding: Id at 0, Name at 4, Value at 13, 17 bytes in all. The helpers
// below use these offsets as plain numbers, so a change here has to be made there too.
void MakeTable(CBaseData& t)
{
    t.AddField("Id", 4, FT_INT, true);
    t.AddField("Name", 9, FT_STRING, true);
    t.AddField("Value", 4, FT_INT, false);
}

// Builds the raw bytes of a row. At most 8 characters are copied into the 9 bytes of Name, so the
// zero fill always leaves a terminator.
std::vector<uint8_t> Image(const CBaseData& t, const Row& r)
{
    std::vector<uint8_t> row(t.GetRowLength(), 0);
    std::memcpy(&row[0], &r.id, 4);
    std::strncpy(reinterpret_cast<char*>(&row[4]), r.name, 8);
    std::memcpy(&row[13], &r.value, 4);
    return row;
}

void Add(CBaseData& t, const Row& r)
{
    auto row = Image(t, r);
    ASSERT_TRUE(t.AddRow(row.data(), nullptr));
}

// The index must name an existing row. The bytes are copied out because offset 13 is not aligned
// for an int32_t.
int32_t ValueAt(CBaseData& t, uint32_t index)
{
    int32_t v = -1;
    std::memcpy(&v, t.GetRow(index) + 13, 4);
    return v;
}

// A saved-key row holds the key fields alone, one after the other: Id at 0 and Name at 4, which
// makes 4 + 9 = 13 bytes.
std::vector<uint8_t> KeyOf(int32_t id, const char* name)
{
    std::vector<uint8_t> key(13, 0);
    std::memcpy(&key[0], &id, 4);
    std::strncpy(reinterpret_cast<char*>(&key[4]), name, 8);
    return key;
}

} // namespace

TEST(BaseData, NewTableAndSchemaLayout)
{
    CBaseData t;
    EXPECT_TRUE(t.IsBOF());
    EXPECT_TRUE(t.IsEOF());
    EXPECT_EQ(t.GetTypeId(), 0);
    EXPECT_STREQ(t.GetName(), "");
    EXPECT_FALSE(t.MoveNext());
    EXPECT_TRUE(t.IsEOF());

    // A key after a non-key field: its offset in the saved-key row is the sum of the keys before it.
    t.AddField("A", 4, FT_INT, true);
    t.AddField("B", 2, FT_SHORT, false);
    t.AddField("C", 8, FT_STRING, true);
    // All fields count here, 4 + 2 + 8 = 14, but only A and C in the key row, 4 + 8 = 12.
    EXPECT_EQ(t.GetRowLength(), 14u);
    EXPECT_EQ(t.GetKeyRowLength(), 12u);
    // C follows A and B in the row, at 4 + 2 = 6, but only A in the key row, at 4.
    EXPECT_EQ(t.GetFieldOffset(2), 6u);
    EXPECT_EQ(t.GetKeyOffset(1), 4u);
    // The two indexes count differently: C is the third field but the second key.
    EXPECT_EQ(t.GetFieldIndex("C"), 2);
    EXPECT_EQ(t.GetKeyIndex("C"), 1);
    EXPECT_EQ(t.GetFieldIndex("Z"), -1);
    // Valid indexes are 0 to 2; one past the end gives null, and an unknown name gives size 0.
    EXPECT_EQ(t.GetFieldName(3), nullptr);
    EXPECT_EQ(t.GetFieldSize("Z"), 0);

    // A longer name is cut to 32 characters, not refused.
    t.SetName(std::string(40, 'n'));
    EXPECT_EQ(std::strlen(t.GetName()), 32u);
}

TEST(BaseData, SavedKeysFindUpdateAndDuplicates)
{
    CBaseData t;
    MakeTable(t);
    Add(t, {1, "Alpha", 10});
    Add(t, {2, "Beta", 20});
    Add(t, {1, "Alpha", 30}); // same key as row 0: lookups find this later row

    EXPECT_EQ(t.FindRowIndexByKey(KeyOf(1, "ALPHA").data()), 2); // text keys ignore case
    EXPECT_EQ(t.FindRowIndexByKey(KeyOf(3, "Alpha").data()), -1);

    // AddRow without a key row saved the row's keys; UpdateRow by them refreshes them.
    t.MoveFirst();
    auto updated = Image(t, {7, "Gamma", 99});
    // The second argument finds the row by its old keys while the first brings the new ones. Row 1
    // is therefore found as Gamma afterwards and no longer as Beta.
    ASSERT_TRUE(t.UpdateRow(updated.data(), KeyOf(2, "beta").data()));
    EXPECT_EQ(t.GetCurrentIndex(), 0u); // cursor kept
    EXPECT_EQ(t.FindRowIndexByKey(KeyOf(7, "gamma").data()), 1);
    EXPECT_EQ(t.FindRowIndexByKey(KeyOf(2, "Beta").data()), -1);

    // Rows 0 and 2 share this key. The later one, with value 30, is deleted, so 10 and 99 remain.
    ASSERT_TRUE(t.DeleteRowByKey(KeyOf(1, "alpha").data()));
    ASSERT_EQ(t.GetRowCount(), 2u);
    EXPECT_EQ(ValueAt(t, 0), 10);
    EXPECT_EQ(ValueAt(t, 1), 99);

    // One key by name, with its value alone.
    const char name[] = "GAMMA";
    // The size counts the terminator: 6 bytes for five letters.
    EXPECT_TRUE(t.DeleteRowByKeyField("Name", name, sizeof name));
    EXPECT_FALSE(t.DeleteRowByKeyField("Value", name, sizeof name)); // not a key
    EXPECT_EQ(t.GetRowCount(), 1u);
}

TEST(BaseData, DeleteCurrentRowMovesTheCursorAsDocumented)
{
    CBaseData t;
    MakeTable(t);
    for (int i = 0; i < 3; ++i)
        Add(t, {i, "x", i});
    t.MoveLast();
    t.DeleteCurrentRow();
    EXPECT_EQ(t.GetCurrentIndex(), 1u);
    // The cursor stands on row 1, a valid row, and the end flag is set all the same. Code that
    // walks a table while deleting must expect this.
    EXPECT_TRUE(t.IsEOF());

    // Brings the table back to three rows, so the deletion at the front starts from 0, 1, 2.
    Add(t, {2, "x", 2});
    t.MoveFirst();
    t.DeleteCurrentRow();
    EXPECT_EQ(t.GetCurrentIndex(), 0u);
    // The same at the front: index 0 now holds the former second row, yet the begin flag is set.
    EXPECT_TRUE(t.IsBOF());
    EXPECT_EQ(ValueAt(t, 0), 1);

    t.DeleteCurrentRow();
    t.DeleteCurrentRow();
    EXPECT_EQ(t.GetRowCount(), 0u);
    EXPECT_TRUE(t.IsBOF() && t.IsEOF());
    // Deleting from an empty table counts as success.
    EXPECT_TRUE(t.DeleteCurrentRow());
}

TEST(BaseData, FilterRowsKeepsReverseOrderAndStopsAtFirst)
{
    CBaseData t, target;
    MakeTable(t);
    MakeTable(target);
    Add(t, {1, "a", 1});
    Add(t, {2, "b", 2});
    Add(t, {3, "c", 1});
    // Rows 1 and 3 match and arrive last match first, so id 3 is row 0 of the target.
    EXPECT_EQ(t.FilterRowsInt(target, "Value", 1, false), 2);
    ASSERT_EQ(target.GetRowCount(), 2u);
    EXPECT_EQ(ValueAt(target, 0), 1);
    int32_t id;
    std::memcpy(&id, target.GetRow(0), 4);
    EXPECT_EQ(id, 3);
    // With the last argument true the search ends at its first match, which is id 3 again because
    // the rows are taken from the end.
    EXPECT_EQ(t.FilterRowsInt(target, "Value", 1, true), 1);
    std::memcpy(&id, target.GetRow(0), 4);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(t.FilterRowsString(target, "Name", "B", false), 1); // text ignores case
    // A field the table does not have matches every row.
    EXPECT_EQ(t.FilterRowsInt(target, "Nope", 1, false), 3);

    CBaseData other;
    other.AddField("X", 1, FT_CHAR);
    // The target must have the layout of the source; otherwise the result is -1, which sets a
    // refusal apart from 0 matches.
    EXPECT_EQ(t.FilterRowsInt(other, "Value", 1, false), -1);
}

TEST(BaseData, FindFirstSetsTheCursor)
{
    CBaseData t;
    MakeTable(t);
    Add(t, {1, "a", 5});
    Add(t, {2, "bee", 6});
    ASSERT_NE(t.FindFirstString("Name", "BEE"), nullptr);
    EXPECT_EQ(t.GetCurrentIndex(), 1u);
    // A search without a match returns null and also moves the cursor to the end, so the earlier
    // position is lost.
    EXPECT_EQ(t.FindFirstInt("Value", 7), nullptr);
    EXPECT_TRUE(t.IsEOF());
    // A value narrower than the field never matches, nor reads past the value.
    EXPECT_EQ(t.FindFirstShort("Value", 5), nullptr);
    // Row 0 is found although the misses left the cursor at the end: a search does not go on from
    // the cursor.
    EXPECT_NE(t.FindFirstInt("Value", 5), nullptr);
}

TEST(BaseData, TextFieldsAreCutAndTerminated)
{
    CBaseData t;
    t.AddField("Text", 33, FT_STRING);
    t.AddRow();
    // The longest text that fits: 32 characters and the terminator fill the 33 bytes.
    std::string full(32, 'q');
    ASSERT_TRUE(t.SetField("Text", full.c_str(), full.size() + 1));
    // Filled with a visible character, so that a terminator that was not written shows up at
    // out[32].
    char out[40];
    std::memset(out, 'X', sizeof out);
    ASSERT_TRUE(t.GetField("Text", out, 33));
    EXPECT_EQ(std::string(out), full);
    EXPECT_EQ(out[32], '\0');
    EXPECT_EQ(t.GetRow(0)[32], 0);

    std::string tooLong(50, 'w');
    ASSERT_TRUE(t.SetField("Text", tooLong.c_str(), tooLong.size() + 1));
    std::string back;
    ASSERT_TRUE(t.GetFieldText("Text", back));
    EXPECT_EQ(back, std::string(32, 'w'));

    // A text buffer may be smaller than its field: 5 bytes receive four characters and a
    // terminator.
    char small[5];
    ASSERT_TRUE(t.GetField("Text", small, sizeof small));
    EXPECT_STREQ(small, "wwww");
}

TEST(BaseData, RawAccessRefusesBuffersNarrowerThanTheField)
{
    CBaseData t;
    t.AddField("Big", 8, FT_INT64);
    EXPECT_FALSE(t.SetField("Big", "x", 1)); // no row yet
    t.AddRow();
    int32_t narrow = 5;
    // Numbers are refused, not cut as text is: copying 8 bytes from or to this variable would run
    // 4 bytes past it.
    EXPECT_FALSE(t.SetField("Big", &narrow, sizeof narrow));
    EXPECT_FALSE(t.GetField("Big", &narrow, sizeof narrow));
    int64_t wide = 0x1122334455667788;
    EXPECT_TRUE(t.SetField("Big", &wide, sizeof wide));
    EXPECT_FALSE(t.SetField("Missing", &wide, sizeof wide));
}

TEST(BaseData, TypedAccessorsCheckTypeAndWidth)
{
    CAdditionalData t;
    EXPECT_FALSE(t.AddField("Zero", 0, FT_INT));
    ASSERT_TRUE(t.AddField("Flag", 1, FT_BOOL));
    ASSERT_TRUE(t.AddField("Small", 1, FT_CHAR));
    ASSERT_TRUE(t.AddField("Short", 2, FT_SHORT));
    ASSERT_TRUE(t.AddField("Int", 4, FT_INT));
    ASSERT_TRUE(t.AddField("When", 4, FT_TIME));
    ASSERT_TRUE(t.AddField("Real", 8, FT_DOUBLE));
    ASSERT_TRUE(t.AddField("Single", 4, FT_FLOAT));
    ASSERT_TRUE(t.AddField("Wide", 8, FT_INT64));
    ASSERT_TRUE(t.AddField("Text", 6, FT_STRING));
    ASSERT_TRUE(t.AddField("OddInt", 2, FT_INT)); // declared narrower than its type
    int32_t i = 0;
    EXPECT_FALSE(t.GetInt("Int", i)); // no row
    // The accessors work on the current row, and this creates one without a call to move to it.
    ASSERT_TRUE(t.SetRowCount(1));

    EXPECT_TRUE(t.SetBool("Flag", true));
    EXPECT_TRUE(t.SetChar("Small", -3));
    EXPECT_TRUE(t.SetShort("Short", -300));
    EXPECT_TRUE(t.SetInt("Int", 123456));
    // Time fields go through the int accessors; there is a separate field type but the same 4-byte
    // width.
    EXPECT_TRUE(t.SetInt("When", 1700000000));
    EXPECT_TRUE(t.SetDouble("Real", 2.5));
    EXPECT_TRUE(t.SetFloat("Single", 1.5f));
    EXPECT_TRUE(t.SetInt64("Wide", -5));
    // Six bytes hold five characters and the terminator, so "abcde" is read back below.
    EXPECT_TRUE(t.SetString("Text", "abcdefgh"));

    bool b = false;
    int8_t c = 0;
    int16_t s = 0;
    double d = 0;
    float f = 0;
    int64_t w = 0;
    std::string text;
    EXPECT_TRUE(t.GetBool("Flag", b) && b);
    EXPECT_TRUE(t.GetChar("Small", c) && c == -3);
    EXPECT_TRUE(t.GetShort("Short", s) && s == -300);
    EXPECT_TRUE(t.GetInt("Int", i) && i == 123456);
    EXPECT_TRUE(t.GetDouble("Real", d) && d == 2.5);
    EXPECT_TRUE(t.GetFloat("Single", f) && f == 1.5f);
    EXPECT_TRUE(t.GetInt64("Wide", w) && w == -5);
    EXPECT_TRUE(t.GetString("Text", text) && text == "abcde");

    // Wrong type or width: refused both ways, nothing read past a field.
    EXPECT_FALSE(t.GetInt("Small", i));
    EXPECT_FALSE(t.GetInt("Real", i));
    EXPECT_FALSE(t.GetInt("OddInt", i));
    EXPECT_FALSE(t.GetShort("Int", s));
    // Both are 8 bytes wide, so the width alone would let this pass; the field type has to match
    // as well.
    EXPECT_FALSE(t.GetInt64("Real", w));
    EXPECT_FALSE(t.GetDouble("Wide", d));
    EXPECT_FALSE(t.GetFloat("Int", f));
    EXPECT_FALSE(t.GetString("Int", text));
    EXPECT_FALSE(t.GetInt("Missing", i));
    EXPECT_FALSE(t.SetInt64("Int", 1));
    EXPECT_FALSE(t.SetInt("Short", 1));
    EXPECT_FALSE(t.SetString("Int", "x"));
    EXPECT_FALSE(t.SetBool("Int", true));
    EXPECT_FALSE(t.SetValue(nullptr, &i, 4));
    EXPECT_TRUE(t.SetValue("Int", &i, 4));
}

TEST(BaseData, KeylessTablesKeepEveryRowOnCopyAndAppend)
{
    CBaseData a;
    a.AddField("Size", 4, FT_INT);
    // The row consists of a single 4-byte field, so the address of v serves as the whole row.
    for (int32_t v = 1; v <= 3; ++v)
        a.AddRow(&v);
    CBaseData copy;
    ASSERT_TRUE(copy.CopyFrom(a));
    EXPECT_EQ(copy.GetRowCount(), 3u);
    ASSERT_TRUE(copy.AppendRows(&a, 2));
    EXPECT_EQ(copy.GetRowCount(), 5u);
    ASSERT_TRUE(copy.AppendRows(&copy, 5)); // onto itself
    EXPECT_EQ(copy.GetRowCount(), 10u);
    int32_t v;
    std::memcpy(&v, copy.GetRow(9), 4);
    // The rows are 1, 2, 3 from the copy, then 1, 2 from the first append, then those five again.
    // Row 9 is the last of the repeat, hence 2.
    EXPECT_EQ(v, 2);
}

TEST(BaseData, AppendRefusesAnotherLayout)
{
    CBaseData a, b;
    MakeTable(a);
    b.AddField("Id", 4, FT_INT, true);
    Add(a, {1, "x", 1});
    b.AddRow();
    // The first field is the same in both tables, but the rows are 4 bytes against 17, so the
    // whole layout has to agree.
    EXPECT_FALSE(a.AppendRows(&b, 1));
    EXPECT_EQ(a.GetRowCount(), 1u);
}

TEST(BaseData, LoadRowsRefusesPartialRowsAndWrongKeyBytes)
{
    CBaseData t;
    MakeTable(t);
    Add(t, {1, "keep", 1});
    // 37 bytes: two whole rows and 3 bytes of a third.
    std::vector<uint8_t> rows(17 * 2 + 3, 0);
    EXPECT_FALSE(t.LoadRows(rows.data(), rows.size(), nullptr, 0));
    std::vector<uint8_t> keys(13, 0);
    // Two rows need 2 * 13 = 26 key bytes; these cover only one.
    EXPECT_FALSE(t.LoadRows(rows.data(), 34, keys.data(), keys.size()));
    EXPECT_EQ(t.GetRowCount(), 1u); // unchanged
    ASSERT_TRUE(t.LoadRows(rows.data(), 34, nullptr, 0));
    // Loading replaces the rows: the one kept so far is gone, otherwise there would be three.
    EXPECT_EQ(t.GetRowCount(), 2u);
    CBaseData empty;
    EXPECT_FALSE(empty.LoadRows(rows.data(), 4, nullptr, 0)); // no fields: no row length
}

TEST(BaseData, AddFieldWidensExistingRows)
{
    CBaseData t;
    t.AddField("A", 4, FT_INT, true);
    int32_t v = 42;
    t.AddRow(&v);
    t.AddRow(&v);
    // The two rows of 4 bytes must be laid out anew at 6 bytes each, so row 1 now starts at byte
    // 6.
    t.AddField("B", 2, FT_SHORT, true, true);
    EXPECT_EQ(t.GetRowLength(), 6u);
    ASSERT_NE(t.GetRow(1), nullptr);
    int16_t s = 7;
    t.Move(1);
    ASSERT_TRUE(t.SetField("B", &s, 2));
    // A in the second row must survive the widening, and the write to B next to it.
    std::memcpy(&v, t.GetRow(1), 4);
    EXPECT_EQ(v, 42);
    // B starts at offset 4, and its low byte comes first on a little-endian machine.
    EXPECT_EQ(t.GetRow(1)[4], 7);
    EXPECT_EQ(t.GetKeyRowLength(), 6u);
}

// Tables of one layout share their field list: a field added to one, or fields cleared,
// must leave the others' fields, keys and offsets as they were.
TEST(BaseData, AFieldAddedToACopiedSchemaLeavesTheOriginalAlone)
{
    CBaseData original;
    MakeTable(original);
    CBaseData copy;
    copy.CopySchema(original);
    copy.AddField("Extra", 2, FT_SHORT, true);
    CBaseData cleared;
    cleared.CopySchema(original);
    cleared.ClearFields();

    EXPECT_EQ(original.GetFieldCount(), 3);
    EXPECT_EQ(original.GetKeyCount(), 2);
    // Had the key field Extra reached the shared list, this would be 19 and the key row 15.
    EXPECT_EQ(original.GetRowLength(), 17u);
    EXPECT_EQ(original.GetKeyRowLength(), 13u);
    EXPECT_EQ(original.GetFieldIndex("Extra"), -1);
    EXPECT_EQ(original.GetFieldOffset(2), 13u);
    EXPECT_EQ(copy.GetFieldCount(), 4);
    EXPECT_EQ(copy.GetKeyCount(), 3);
    // A new field goes behind the existing ones, at the former row length.
    EXPECT_EQ(copy.GetFieldOffset(copy.GetFieldIndex("Extra")), 17u);
    EXPECT_EQ(cleared.GetFieldCount(), 0);
    // A row written through the original's fields reads back through them.
    Add(original, {5, "five", 55});
    EXPECT_EQ(ValueAt(original, 0), 55);
}

TEST(BaseData, SetFieldInAllRowsAndReplace)
{
    CBaseData t;
    MakeTable(t);
    Add(t, {1, "Same", 1});
    Add(t, {2, "same", 2});
    // Replace compares text with regard to case.
    EXPECT_TRUE(t.ReplaceFieldValue("Name", "same", "new", 5));
    std::string n;
    t.Move(1);
    t.GetFieldText("Name", n);
    EXPECT_EQ(n, "new");
    t.Move(0);
    t.GetFieldText("Name", n);
    EXPECT_EQ(n, "Same");
    int32_t nine = 9;
    EXPECT_TRUE(t.SetFieldInAllRows("Value", &nine, 4));
    EXPECT_EQ(ValueAt(t, 0), 9);
    EXPECT_EQ(ValueAt(t, 1), 9);
    // Returns how many rows were deleted; only the replaced one holds "new".
    EXPECT_EQ(t.DeleteRowsByValue("Name", "new", 4), 1);
}

TEST(BaseData, EqualityCopyAndAdditionalFromTable)
{
    CBaseData a;
    MakeTable(a);
    a.SetTypeId(12);
    Add(a, {1, "Mixed", 1});
    CBaseData b;
    b.CopyTable(a);
    // Holds only if the copy took over the type id along with fields and rows, since a different
    // id alone makes tables unequal below.
    EXPECT_TRUE(a.IsEqual(b));
    b.MoveFirst();
    b.SetField("Name", "MIXED", 6);
    EXPECT_TRUE(a.IsEqual(b)); // text without regard to case
    // Comparing single rows is stricter than comparing tables: here case counts.
    EXPECT_FALSE(a.IsRowEqual(0, b.GetRow(0)));
    b.SetTypeId(13);
    EXPECT_TRUE(a.IsDifferent(b));

    CAdditionalData add(a);
    // Fields and rows are taken over but not the key marks: Id and Name were keys in the source.
    EXPECT_EQ(add.GetKeyCount(), 0);
    EXPECT_EQ(add.GetRowCount(), 1u);
    int32_t id = 0;
    EXPECT_TRUE(add.GetInt("Id", id));
    EXPECT_EQ(id, 1);
}

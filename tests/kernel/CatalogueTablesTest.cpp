// The table classes made from the catalogue: every table's class by id and by name,
// every field through its typed setter and back, the typed views, and every table
// through a table block with its schema.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/tables/DataSet.h"
#include "kernel/tables/TableClasses.h"
#include "kernel/tables/TableFactory.h"

namespace {

// A value for field `index` of a table that differs from field to field and from row to
// row, uses the whole width of the type (high bits, sign, time values past 2038) and, for
// text, fills the field to its last character.
template <class T> T Sample(int16_t table, uint16_t index, uint16_t size, int row)
{
    // The row part multiplies by an odd 64-bit constant, which spreads a small row number over all
    // 64 bits. The shifted table id and field index are then mixed in by XOR.
    uint64_t seed = (uint64_t(table) << 40) ^ (uint64_t(index) << 20) ^ uint64_t(row + 1) * 0x9E3779B97F4A7C15ull;
    if constexpr (std::is_same_v<T, std::string>) {
        // The field size counts the terminating NUL, so a field of 33 bytes gets 32 characters.
        // The size has to be at least 1, because the subtraction is unsigned and 0 would wrap to a
        // huge length.
        std::string text(size - 1u, ' ');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = char('A' + (seed >> (i % 7)) % 26 + ((i + row) % 2) * 32);  // mixed case
        // No character is a NUL, since each one is a letter, so the text has its full length when
        // read back. The case flips with the row: row 0 starts with a capital and row 1 with a
        // small letter, so the two rows differ at each position.
        return text;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Field 0 is true in row 0 and false in row 1, and field 1 the other way round, so
        // neighbouring flags and neighbouring rows never agree.
        return ((index + row) % 2) == 0;
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        // The low 28 bits come from the seed and the top four are forced on. The smallest result
        // is 0xF0000000, or 4026531840, well above the 2147483647 where a signed 32-bit time ends.
        return uint32_t(0xF0000000u | uint32_t(seed & 0xFFFFFFF));
    } else {
        // The sign bit is set before the cast cuts the seed down to the width of T. For int16_t
        // that is bit 15 (0x8000), so a getter that widened the value without its sign would
        // return a different number.
        return T(seed | (uint64_t(1) << (8 * sizeof(T) - 1)));  // top bit set: negative
    }
}

// Writes every field of the current row through the typed setter.
struct FillRow {
    template <class Table, class Field> void operator()(Table& table, const Field& field, int row) const
    {
        using T = typename Field::value_type;
        // There is no Move here: the setter writes to the current row, and ForEveryTable has just
        // added the row it passes in.
        EXPECT_TRUE(table.Set(field, Sample<T>(Table::Fields::kId, field.index, field.size, row)))
            << Table::Fields::kName << "." << field.name;
    }
};

// Reads every field back: through the typed getter, through the row view, and as raw
// little-endian bytes at the catalogue's row offset; key fields also in the saved keys.
struct CheckRow {
    template <class Table, class Field> void operator()(Table& table, const Field& field, int row) const
    {
        using T = typename Field::value_type;
        const T expected = Sample<T>(Table::Fields::kId, field.index, field.size, row);
        SCOPED_TRACE(std::string(Table::Fields::kName) + "." + field.name + " row " + std::to_string(row));
        // After filling, the current row is the last one added, so the typed getter needs this
        // Move. The row view, the raw pointer and the key view take the row number themselves.
        table.Move(uint32_t(row));
        EXPECT_EQ(table.Get(field), expected);
        EXPECT_EQ(table.Rows()[uint32_t(row)].Get(field), expected);
        // This reads around the getters. A setter and a getter that agreed on the same wrong
        // offset would pass the checks above but fail against the catalogue's offset here.
        const uint8_t* raw = table.GetRow(uint32_t(row)) + field.offset;
        EXPECT_EQ(tablefield::Load<T>(raw, field.size), expected);
        EXPECT_EQ(table.GetFieldOffset(field.index), field.offset);
        // The key view shows the separate buffer of saved keys, so the caller must have called
        // SaveKeys after the last write.
        if (field.IsKey()) {
            EXPECT_EQ(table.Keys()[uint32_t(row)].Get(field), expected);
        } else {
            EXPECT_EQ(table.Keys()[uint32_t(row)].Get(field), T{});  // a key view has no other field
        }
    }
};

// Calls `op` for every field of every table, with the table's class filled with `rows`
// zeroed rows, then `done` with the table.
template <class Op, class Done> void ForEveryTable(int rows, Op op, Done done)
{
// The names `table`, `Table` and `row` are not parameters: they are declared by the table macro
// below, in whose row loop this call is expanded. Renaming one there breaks it here.
#define CATALOGUE_FIELD(index, name, type, size, keyOffset, offset) op(table, Table::Fields::name, row);
// A table's field entries arrive as the variable arguments and expand inside the row loop, so a
// new row is filled completely before the next is added. The outer braces give each table its own
// scope, which lets `Table` and `table` be declared again for the next one.
#define CATALOGUE_TABLE(id, name, fieldCount, rowBytes, keyBytes, ...) \
    {                                                                  \
        using Table = C##name##Data;                                   \
        Table table;                                                   \
        for (int row = 0; row < rows; ++row) {                         \
            table.AddRow();                                            \
            __VA_ARGS__                                                \
        }                                                              \
        done(table);                                                   \
    }
#include "kernel/tables/TableCatalogue.inc"
#undef CATALOGUE_TABLE
#undef CATALOGUE_FIELD
}

// Gives a table known only by its base class back its own type, which the typed fields need. The
// catalogue expands to a chain of casts, and the first that fits runs `op` for that table's fields
// and returns.
template <class Op> void ForEveryField(CBaseData& base, int row, Op op)
{
// Here `row` is the function's parameter, so the fields are visited for that one row and no rows
// are added.
#define CATALOGUE_FIELD(index, name, type, size, keyOffset, offset) op(table, Table::Fields::name, row);
#define CATALOGUE_TABLE(id, name, fieldCount, rowBytes, keyBytes, ...)       \
    if (auto* typed = dynamic_cast<C##name##Data*>(&base)) {                 \
        using Table = C##name##Data;                                         \
        Table& table = *typed;                                               \
        __VA_ARGS__                                                          \
        return;                                                              \
    }
#include "kernel/tables/TableCatalogue.inc"
#undef CATALOGUE_TABLE
#undef CATALOGUE_FIELD
    // A match returns from inside the chain, so this is reached when no cast fitted, as with a
    // plain CBaseData. Without it such a table would pass with nothing checked.
    ADD_FAILURE() << "not a table class: " << base.GetName();
}

// Compares a table's own description of itself with its catalogue entry. It takes the base class,
// so it serves both the tables made by the factory and the plain ones parsed from a block.
void ExpectCatalogueSchema(const CBaseData& table, const CatalogueTable& entry)
{
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(table.GetTypeId(), entry.id);
    EXPECT_STREQ(table.GetName(), entry.name);
    // The loop below uses catalogue positions as indexes into the table, so a different field
    // count ends the check here. The ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ(table.GetFieldCount(), int(entry.fields.size()));
    EXPECT_EQ(table.GetRowLength(), entry.rowBytes);
    EXPECT_EQ(table.GetKeyRowLength(), entry.keyBytes);
    // Keys are numbered on their own, in field order, while the other getters take the field's
    // position. If fields 0 and 2 were keys, field 2 would be key 1.
    int key = 0;
    for (size_t i = 0; i < entry.fields.size(); ++i) {
        const CatalogueField& f = entry.fields[i];
        EXPECT_STREQ(table.GetFieldName(int(i)), f.name);
        EXPECT_EQ(table.GetFieldSizeByIndex(int(i)), f.size) << f.name;
        EXPECT_EQ(table.GetFieldType(int(i)), int32_t(f.type)) << f.name;
        EXPECT_EQ(table.GetFieldOffset(int(i)), f.offset) << f.name;
        EXPECT_EQ(table.IsKeyField(f.name), f.IsKey()) << f.name;
        if (f.IsKey()) {
            EXPECT_EQ(table.GetKeyOffset(key), uint32_t(f.keyOffset)) << f.name;
            EXPECT_EQ(table.GetKeyFieldIndex(key), int(i)) << f.name;
            ++key;
        }
    }
    // The loop looks up keys the catalogue knows, so a surplus key in the table would show up only
    // in this count.
    EXPECT_EQ(table.GetKeyCount(), key);
}

}  // namespace

TEST(CatalogueTables, FactoryMakesTheClassOfEveryIdAndName)
{
    for (const CatalogueTable& entry : TableCatalogue()) {
        std::unique_ptr<CBaseData> byId = CreateTable(entry.id);
        std::unique_ptr<CBaseData> byName = CreateTable(entry.name);
        ASSERT_TRUE(byId && byName) << entry.name;
        // Through the dereferenced pointers typeid gives the class of the object itself, so this
        // compares the concrete table classes and not the shared base.
        EXPECT_EQ(typeid(*byId), typeid(*byName)) << entry.name;
        ExpectCatalogueSchema(*byId, entry);
        // A fresh table: no rows, no current row, both views null.
        EXPECT_EQ(byId->GetRowCount(), 0u);
        EXPECT_TRUE(byId->IsBOF() && byId->IsEOF());
        EXPECT_EQ(byId->GetRowBuffer(), nullptr);
        EXPECT_EQ(byId->GetKeyBuffer(), nullptr);
    }
    // The temporary owner lives to the end of the statement, so the cast result is compared while
    // the table still exists.
    EXPECT_NE(dynamic_cast<CNodeBaseData*>(CreateTable(76).get()), nullptr);
    EXPECT_NE(dynamic_cast<CRPXHWGeneralData*>(CreateTable("RPXHWGeneral").get()), nullptr);
    EXPECT_NE(dynamic_cast<CTextSizeData*>(CreateTable(99).get()), nullptr);
    // An id without a class gives null and not a plain table, and that includes negative ids and
    // the largest 16-bit one.
    for (int id : {0, 69, 70, 136, -1, 32767})
        EXPECT_EQ(CreateTable(id), nullptr) << id;
    // The name has to match whole and in its case. The table is called "NodeBase", and the name of
    // its C++ class does not find it.
    for (const char* name : {"", "nodebase", "NodeBaseData", "CNodeBaseData"})
        EXPECT_EQ(CreateTable(name), nullptr) << name;
}

TEST(CatalogueTables, EveryFieldOfEveryTableThroughItsTypedSetter)
{
    int tables = 0;
    ForEveryTable(2, FillRow{}, [&](CBaseData& table) {
        ++tables;
        // One call after both rows are filled must save the keys of both, as CheckRow reads them
        // for rows 0 and 1. Checking starts when all writes are done, so a write that spilled into
        // a neighbouring field or row is noticed.
        table.SaveKeys();
        for (int row = 0; row < 2; ++row)
            ForEveryField(table, row, CheckRow{});
    });
    // The count shows that the catalogue really was expanded: with no tables in it the checks
    // above would pass without having run.
    EXPECT_EQ(tables, 133);
}

TEST(CatalogueTables, TextIsCutToItsField)
{
    CNodeBaseData nodes;
    nodes.AddRow();
    // The field takes 33 bytes: 32 characters at offsets 0 to 31 and the NUL at 32. The next field
    // starts at 33.
    const auto& number = CNodeBaseData::Fields::Number;
    EXPECT_TRUE(nodes.Set(number, std::string(32, 'n')));
    EXPECT_EQ(nodes.Get(number), std::string(32, 'n'));
    // 44 characters go in and the first 32 stay. The cut is not reported as a failure: Set still
    // returns true.
    EXPECT_TRUE(nodes.Set(number, std::string(40, 'x') + "tail"));
    EXPECT_EQ(nodes.Get(number), std::string(32, 'x'));
    EXPECT_EQ(nodes.GetRow(0)[32], 0);
    EXPECT_EQ(nodes.GetRow(0)[33], 0);  // the next field is untouched
    // A short value after a long one must end at its own NUL, with none of the earlier x's behind
    // it.
    EXPECT_TRUE(nodes.Set(number, "short"));
    EXPECT_EQ(nodes.Get(number), "short");
    // Without a current row nothing is written or read.
    CNodeBaseData empty;
    EXPECT_FALSE(empty.Set(number, "x"));
    EXPECT_EQ(empty.Get(number), "");
    EXPECT_EQ(empty.Get(CNodeBaseData::Fields::NodeTypeMask), 0);
}

TEST(CatalogueTables, TypedViewsFollowTheBuffers)
{
    CNodeBaseData nodes;
    EXPECT_EQ(nodes.Rows().data(), nullptr);
    EXPECT_EQ(nodes.Keys().data(), nullptr);
    EXPECT_EQ(nodes.Rows().size(), 0u);
    // Indexing a view that has no rows is allowed and gives a row view on null, so callers can
    // test data() without checking the size first.
    EXPECT_EQ(nodes.Rows()[0].data(), nullptr);

    nodes.AddRow();
    nodes.Set(CNodeBaseData::Fields::Number, "100");
    nodes.SaveKeys(true);
    EXPECT_EQ(nodes.Rows().data(), nodes.GetRowBuffer());
    EXPECT_EQ(nodes.Keys().data(), nodes.GetKeyBuffer());
    EXPECT_EQ(nodes.Keys()[0].Get(CNodeBaseData::Fields::Number), "100");

    // Row 0 must survive the move, and Rows() and Keys() have to show the new addresses. The
    // comparisons with GetRowBuffer and GetKeyBuffer below would fail for a view that remembered
    // the old ones.
    nodes.AddRow();  // the buffers grow and move
    nodes.Set(CNodeBaseData::Fields::Number, "200");
    nodes.SaveKeys(true);
    ASSERT_EQ(nodes.Rows().size(), 2u);
    EXPECT_EQ(nodes.Rows().data(), nodes.GetRowBuffer());
    EXPECT_EQ(nodes.Rows()[1].data(), nodes.GetRow(1));
    EXPECT_EQ(nodes.Keys()[1].data(), nodes.GetKeyRow(1));
    EXPECT_EQ(nodes.Rows()[0].Get(CNodeBaseData::Fields::Number), "100");
    EXPECT_EQ(nodes.Keys()[1].Get(CNodeBaseData::Fields::Number), "200");
    // With two rows, index 2 is the first one past the end.
    EXPECT_EQ(nodes.Rows()[2].data(), nullptr);

    // A view writes into the row it shows.
    EXPECT_TRUE(nodes.Rows()[0].Set(CNodeBaseData::Fields::UniqueID, -7));
    // Row 1 is still current from the last AddRow, so the value written through the view of row 0
    // needs a Move before the getter can see it.
    nodes.Move(0);
    EXPECT_EQ(nodes.Get(CNodeBaseData::Fields::UniqueID), -7);
    EXPECT_FALSE(nodes.Keys()[0].Set(CNodeBaseData::Fields::UniqueID, 1));  // not a key

    nodes.RemoveAllRows();
    EXPECT_EQ(nodes.Rows().data(), nullptr);
    EXPECT_EQ(nodes.Keys().data(), nullptr);
}

TEST(CatalogueTables, RowFilterIntoATableClass)
{
    CNodeBaseData all;
    for (const char* number : {"1", "2", "3"}) {
        all.AddRow();
        all.Set(CNodeBaseData::Fields::Number, number);
        // The std::string makes this a comparison of characters; two char pointers would compare
        // addresses.
        all.Set(CNodeBaseData::Fields::Description, std::string(number) == "2" ? "other" : "same");
        all.SaveKeys(true);
    }
    CNodeBaseData matching;
    EXPECT_EQ(all.FilterRowsString(matching, "Description", "same", false), 2);
    ASSERT_EQ(matching.Rows().size(), 2u);
    EXPECT_EQ(matching.Rows()[0].Get(CNodeBaseData::Fields::Number), "3");  // last row first
    // Rows 1 and 3 match and arrive as 3, 1. Their saved keys come along in the same order,
    // without a SaveKeys on the target.
    EXPECT_EQ(matching.Keys()[1].Get(CNodeBaseData::Fields::Number), "1");

    CNodeBaseData none;
    EXPECT_EQ(all.FilterRowsString(none, "Description", "absent", false), 0);
    EXPECT_EQ(none.GetRowCount(), 0u);
    EXPECT_EQ(none.Rows().data(), nullptr);
    EXPECT_EQ(none.Keys().data(), nullptr);
}

TEST(CatalogueTables, SavedKeysOfTheTablesWithoutLeadingKeys)
{
    CTextSizeData sizes;
    sizes.AddRow();
    sizes.Set(CTextSizeData::Fields::Table, "NodeBase");
    EXPECT_EQ(sizes.GetKeyRowLength(), 0u);
    // The row exists, but a table without key fields has a key length of 0 and so no key buffer to
    // show.
    EXPECT_EQ(sizes.Keys().data(), nullptr);

    CSDPSessionsData sessions;
    sessions.AddRow();
    sessions.Set(CSDPSessionsData::Fields::Version, int16_t(3));
    sessions.Set(CSDPSessionsData::Fields::Origin, "origin-1");
    sessions.SaveKeys(true);
    ASSERT_EQ(sessions.GetKeyRowLength(), 256u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sessions.GetKeyRow(0))), "origin-1");
    // Version takes the first 2 bytes of the row, so Origin starts at row offset 2 but at offset 0
    // of the saved key.
    EXPECT_EQ(std::memcmp(sessions.GetKeyRow(0), sessions.GetRow(0) + 2, 256), 0);

    CVIPAudioDelayData delays;
    delays.AddRow();
    delays.Set(CVIPAudioDelayData::Fields::TxNodeType, int16_t(0x0102));
    delays.Set(CVIPAudioDelayData::Fields::RxNodeType, int16_t(0x0304));
    delays.Set(CVIPAudioDelayData::Fields::CallBW, int32_t(0x05060708));
    delays.Set(CVIPAudioDelayData::Fields::Delay, int16_t(0x0A0B));
    delays.Set(CVIPAudioDelayData::Fields::RecordType, int8_t(0x0C));
    delays.SaveKeys(true);
    // The keys are packed without gaps, low byte first: 2 + 2 + 4 + 1 = 9 bytes. Delay is not a
    // key, so its 0x0A0B is missing between CallBW and RecordType.
    const uint8_t expected[9] = {0x02, 0x01, 0x04, 0x03, 0x08, 0x07, 0x06, 0x05, 0x0C};
    ASSERT_EQ(delays.GetKeyRowLength(), 9u);
    EXPECT_EQ(std::memcmp(delays.GetKeyRow(0), expected, 9), 0);
    EXPECT_EQ(delays.Keys()[0].Get(CVIPAudioDelayData::Fields::RecordType), 0x0C);
    EXPECT_TRUE(delays.FindRowByKey(expected) != nullptr);
}

// A table built by its class goes out in a table block with its schema and comes back as
// a plain table equal in schema, rows and saved keys.
TEST(CatalogueTables, BlockRoundTripOfEveryTable)
{
    int tables = 0;
    // An ASSERT that fails in this lambda leaves the lambda only, so the remaining tables are
    // still tried. The counter goes up first and stays right even then.
    ForEveryTable(2, FillRow{}, [&](CBaseData& table) {
        ++tables;
        table.SaveKeys();
        const CatalogueTable& entry = *FindCatalogueTable(table.GetTypeId());
        for (bool compress : {false, true}) {
            SCOPED_TRACE(std::string(entry.name) + (compress ? " compressed" : ""));
            const std::vector<uint8_t>* block = table.BuildBlock(1, false, true, compress);
            ASSERT_NE(block, nullptr);
            // A new plain table for each pass has no fields of its own, so the schema checked
            // below can have come only from the block.
            CBaseData received;
            ASSERT_TRUE(received.ParseBlock(block->data(), block->size()));
            ExpectCatalogueSchema(received, entry);
            ASSERT_EQ(received.GetRowCount(), 2u);
            for (uint32_t row = 0; row < 2; ++row) {
                EXPECT_EQ(std::memcmp(received.GetRow(row), table.GetRow(row), entry.rowBytes), 0) << row;
                // A table without keys has no key row to compare, and memcmp must not be given
                // null pointers even for a length of 0.
                if (entry.keyBytes) {
                    EXPECT_EQ(std::memcmp(received.GetKeyRow(row), table.GetKeyRow(row), entry.keyBytes), 0) << row;
                }
            }
            EXPECT_TRUE(received.IsEqual(table));
        }
    });
    EXPECT_EQ(tables, 133);
}

// A data set given the catalogue as its table factory parses and copies tables into their
// classes; without it they stay plain tables.
TEST(CatalogueTables, DataSetWithTheCatalogueFactory)
{
    CDataSet source;
    // The set takes over the table and hands back a base pointer to it. The static_cast is right
    // because that is the very object passed in.
    auto* nodes = static_cast<CNodeBaseData*>(source.AddTable(std::make_unique<CNodeBaseData>()));
    nodes->AddRow();
    nodes->Set(CNodeBaseData::Fields::Number, "1000");
    nodes->Set(CNodeBaseData::Fields::NodeTypeMask, int64_t(0x200));
    nodes->SaveKeys();
    auto* text = static_cast<CTextSizeData*>(source.AddTable(std::make_unique<CTextSizeData>()));
    text->AddRow();
    text->Set(CTextSizeData::Fields::Size, 51);

    // Without a schema in the message, the receiver has to take the layout from the class its
    // factory makes for the table id.
    for (bool schema : {true, false}) {
        SCOPED_TRACE(schema ? "with schema" : "without schema");
        std::vector<uint8_t> message = *source.BuildMessage(DB_ADDNEW, true, schema);
        CDataSet typed;
        // This has to come before ParseMessage, which creates the tables. CreateTable is
        // overloaded for ids and names, and the parameter type of SetTableFactory selects the one
        // that fits.
        typed.SetTableFactory(CreateTable);
        ASSERT_TRUE(typed.ParseMessage(message.data(), message.size()));
        auto* received = dynamic_cast<CNodeBaseData*>(typed.GetTable(76));
        ASSERT_NE(received, nullptr);
        EXPECT_EQ(received->Rows()[0].Get(CNodeBaseData::Fields::Number), "1000");
        EXPECT_EQ(received->Rows()[0].Get(CNodeBaseData::Fields::NodeTypeMask), 0x200);
        EXPECT_NE(dynamic_cast<CTextSizeData*>(typed.GetTable(99)), nullptr);

        CDataSet copy;
        copy.SetTableFactory(CreateTable);
        EXPECT_NE(dynamic_cast<CNodeBaseData*>(copy.AddTableCopy(*received)), nullptr);
    }
    // This set gets no factory, so the schema must travel with the message. Table 76 then arrives,
    // but not as a catalogue class.
    std::vector<uint8_t> message = *source.BuildMessage(DB_ADDNEW, false, true);
    CDataSet plain;
    ASSERT_TRUE(plain.ParseMessage(message.data(), message.size()));
    ASSERT_NE(plain.GetTable(76), nullptr);
    EXPECT_EQ(dynamic_cast<CCatalogueData*>(plain.GetTable(76)), nullptr);
}

// A table class that received another schema for its table (a kernel of another
// version): typed access refuses rather than read at offsets the rows no longer have.
TEST(CatalogueTables, TypedAccessRefusesAReplacedSchema)
{
    // The table poses as NodeBase by id and name but has another layout: Number as before, then a
    // field the catalogue does not have.
    CBaseData other;
    other.SetTypeId(76);
    other.SetName("NodeBase");
    other.AddField("Number", 33, FT_STRING, true);
    other.AddField("Extra", 2, FT_SHORT);
    other.AddRow();
    // The length 3 includes the NUL after "n1".
    other.SetField("Number", "n1", 3);
    other.SaveKeys();
    const std::vector<uint8_t>* block = other.BuildBlock(DB_ADDNEW, false, true, false);
    ASSERT_NE(block, nullptr);

    CNodeBaseData nodes;
    ASSERT_TRUE(nodes.ParseBlock(block->data(), block->size()));
    // 33 bytes for Number and 2 for Extra: the parsed schema has replaced the one the class
    // started with.
    ASSERT_EQ(nodes.GetRowLength(), 35u);
    EXPECT_FALSE(nodes.HasCatalogueLayout());
    EXPECT_EQ(nodes.Get(CNodeBaseData::Fields::Number), "n1");  // the one field still as declared
    EXPECT_EQ(nodes.Get(CNodeBaseData::Fields::Description), "");
    EXPECT_EQ(nodes.Get(CNodeBaseData::Fields::NodeTypeMask), 0);
    EXPECT_FALSE(nodes.Set(CNodeBaseData::Fields::UniqueID, 5));
    // The getters decide field by field, which is why Number is still readable above. The views
    // stand for the whole catalogue layout and stay null although the table has a row.
    EXPECT_EQ(nodes.Rows().data(), nullptr);
    EXPECT_EQ(nodes.Keys().data(), nullptr);
    EXPECT_EQ(nodes.Rows()[0].Get(CNodeBaseData::Fields::BuildNumber), "");
}

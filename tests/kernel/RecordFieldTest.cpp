// Typed field references read a received table by its own layout: found by name on
// their own table with their catalogue type, at the received offsets, and empty where
// the received table does not have them as declared.
#include "CacheFixture.h"

#include "kernel/tables/RecordFields.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace corvane::test;

namespace {

using N = tables::NodeBase;

// A node table as a newer kernel might send it: a field the catalogue lacks comes first,
// Description is shorter, and NodeTypeMask is only 32 bits wide.
std::unique_ptr<CBaseData> ReceivedNodes()
{
    auto t = std::make_unique<CBaseData>();
    t->SetTypeId(N::kId);
    t->SetName("NodeBase");
    t->AddField("Extra", 7, FT_STRING);
    t->AddField("Number", 33, FT_STRING, true);
    t->AddField("Description", 5, FT_STRING);
    t->AddField("FONEnabled", 1, FT_BOOL);
    t->AddField("UniqueID", 4, N::UniqueID.type);
    t->AddField("NodeTypeMask", 4, CATALOGUE_INT32);
    std::vector<uint8_t> row(t->GetRowLength(), 0);
    SetValues(*t, row, {{"Extra", std::string("xxxxxx")}, {"Number", std::string("100")},
                        {"Description", std::string("Desk one")}, {"FONEnabled", int64_t(1)},
                        {"UniqueID", int64_t(-7)}, {"NodeTypeMask", int64_t(0x200)}});
    t->AddRow(row.data(), nullptr);
    return t;
}

TEST(RecordField, ReadsTheReceivedLayout)
{
    auto nodes = ReceivedNodes();
    const uint8_t* row = nodes->GetRow(0);
    EXPECT_EQ(RecordField(nodes.get(), N::Number).Get(row), "100");
    EXPECT_EQ(RecordField(nodes.get(), N::Description).Get(row), "Desk") << "cut at the received size";
    EXPECT_TRUE(RecordField(nodes.get(), N::FONEnabled).Get(row));
    EXPECT_EQ(RecordField(nodes.get(), N::UniqueID).Get(row), -7);
    EXPECT_EQ(KeyField(nodes.get(), N::Number).Get(nodes->GetKeyRow(0)), "100");
}

TEST(RecordField, WhatTheReceivedTableLacksReadsEmpty)
{
    auto nodes = ReceivedNodes();
    const uint8_t* row = nodes->GetRow(0);
    RecordField wider(nodes.get(), N::NodeTypeMask); // 64 bits declared, 32 received
    EXPECT_FALSE(wider.ok());
    EXPECT_EQ(wider.Get(row), 0);
    EXPECT_FALSE(RecordField(nodes.get(), N::MACAddress).ok()) << "not received";
    EXPECT_FALSE(KeyField(nodes.get(), N::Description).ok()) << "not a key";
    EXPECT_EQ(RecordField(nodes.get(), N::Number).Get(nullptr), "");
    EXPECT_FALSE(RecordField(static_cast<CBaseData*>(nullptr), N::Number).ok());

    // Another table with a field of the same name: a node field is not found there.
    Rows h323(tables::H323::kId);
    h323.Add({{"Number", std::string("100")}});
    EXPECT_FALSE(RecordField(h323.table.get(), N::Number).ok());
    EXPECT_EQ(RecordField(h323.table.get(), tables::H323::Number).Get(h323.table->GetRow(0)), "100");
}

TEST(RecordField, WritesLandInTheReceivedLayoutAndNowhereElse)
{
    auto nodes = ReceivedNodes();
    std::vector<uint8_t> row(nodes->GetRow(0), nodes->GetRow(0) + nodes->GetRowLength());
    const std::vector<uint8_t> before = row;
    EXPECT_TRUE(RecordField(nodes.get(), N::Description).Set(row.data(), "Board room"));
    EXPECT_TRUE(RecordField(nodes.get(), N::UniqueID).Set(row.data(), 12345));
    EXPECT_FALSE(RecordField(nodes.get(), N::NodeTypeMask).Set(row.data(), 1)) << "declared wider than received";
    EXPECT_FALSE(RecordField(nodes.get(), N::MACAddress).Set(row.data(), "00")) << "not received";

    EXPECT_EQ(RecordField(nodes.get(), N::Description).Get(row.data()), "Boar") << "cut to the received size";
    EXPECT_EQ(RecordField(nodes.get(), N::UniqueID).Get(row.data()), 12345);
    EXPECT_EQ(RecordField(nodes.get(), N::Number).Get(row.data()), "100");
    EXPECT_EQ(RecordField(nodes.get(), N::NodeTypeMask).Get(row.data()), 0);
    const int extra = nodes->GetFieldIndex("Extra");
    EXPECT_EQ(0, std::memcmp(row.data() + nodes->GetFieldOffset(extra), before.data() + nodes->GetFieldOffset(extra),
                             nodes->GetFieldSizeByIndex(extra)))
        << "the field before the written ones is untouched";
}

// The type-erased form (what a page's table of bindings holds) finds the same place as
// the typed one and reads numbers widened: flags 0/1, texts up to their NUL.
TEST(RecordField, TheTypeErasedFormResolvesOncePerTable)
{
    auto nodes = ReceivedNodes();
    std::vector<uint8_t> row(nodes->GetRow(0), nodes->GetRow(0) + nodes->GetRowLength());
    struct Case {
        AnyField field;
        bool found;
        bool text;
        int64_t number;
        std::string_view shown;
    } const cases[] = {
        {N::Number, true, true, 0, "100"},       {N::Description, true, true, 0, "Desk"},
        {N::FONEnabled, true, false, 1, ""},     {N::UniqueID, true, false, -7, ""},
        {N::NodeTypeMask, false, false, 0, ""},  {tables::H323::Number, false, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.name);
        const FieldSlot slot = c.field.Resolve(*nodes);
        EXPECT_EQ(slot.ok(), c.found);
        int64_t number = 0;
        std::string text;
        EXPECT_EQ(slot.ReadInt(row.data(), number), c.found && !c.text);
        EXPECT_EQ(slot.ReadText(row.data(), text), c.found && c.text);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(text, c.shown);
        EXPECT_EQ(slot.View(row.data()), c.shown);
    }

    const FieldSlot flag = AnyField(N::FONEnabled).Resolve(*nodes);
    EXPECT_TRUE(flag.WriteInt(row.data(), 5));
    EXPECT_EQ(RecordField(nodes.get(), N::FONEnabled).Get(row.data()), true);
    EXPECT_EQ(row[nodes->GetFieldOffset(nodes->GetFieldIndex("FONEnabled"))], 1) << "a flag is stored as 0/1";
    EXPECT_FALSE(flag.WriteText(row.data(), "1")) << "a number takes no text";
    const FieldSlot description = AnyField(N::Description).Resolve(*nodes);
    EXPECT_TRUE(description.WriteText(row.data(), "Lobby"));
    EXPECT_FALSE(description.WriteInt(row.data(), 1)) << "a text takes no number";
    EXPECT_EQ(RecordField(nodes.get(), N::Description).Get(row.data()), "Lobb");
}

// A text asked for in place reads as the field shows it: up to its NUL, or the whole
// field where the kernel filled it to the last byte.
TEST(RecordField, TextIsComparesAsTheFieldReads)
{
    auto nodes = ReceivedNodes();
    std::vector<uint8_t> row(nodes->GetRow(0), nodes->GetRow(0) + nodes->GetRowLength());
    const RecordField description(nodes.get(), N::Description);
    struct Case {
        std::string_view stored; // written whole, without a NUL of its own
        std::string_view asked;
        bool is;
    } const cases[] = {
        {"Desk", "Desk", true},   {"Desk", "Des", false},   {"Desk", "Desk ", false}, {"Desk", "", false},
        {"Board", "Board", true}, {"Board", "Boar", false}, {"Board", "Boards", false}, {"", "", true},
    };
    const size_t at = nodes->GetFieldOffset(nodes->GetFieldIndex("Description"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + std::string(c.asked));
        std::memset(row.data() + at, 0, 5);
        std::memcpy(row.data() + at, c.stored.data(), c.stored.size());
        EXPECT_EQ(description.TextIs(row.data(), c.asked), c.is);
        EXPECT_EQ(description.TextIs(row.data(), c.asked), description.View(row.data()) == c.asked);
    }
    EXPECT_FALSE(description.TextIs(nullptr, ""));
    EXPECT_FALSE(RecordField(nodes.get(), N::MACAddress).TextIs(row.data(), "")) << "not received";
}

} // namespace

// Typed field references read a received table by its own layout: found by name on
// their own table with their catalogue type, at the received offsets, and empty where
// the received table does not have them as declared.
#include "CacheFixture.h"

#include "kernel/tables/RecordFields.h"

#include <gtest/gtest.h>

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

} // namespace

// The node rows of a server by number, checked against an ordered map through enough
// rows to grow the table several times, removals inside long slot runs, renumbering, and
// the refusals that keep a row another sheet still lists.
#include "views/nodestatus/NodeRowIndex.h"
#include "views/nodestatus/NodeStatusDB.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::unique_ptr<NSV_NODE_ROW> MakeRow(const std::string& number)
{
    auto row = std::make_unique<NSV_NODE_ROW>();
    row->number = number;
    return row;
}

// Short numbers as the demo uses, long ones sharing their first eight characters, and
// the empty one.
std::string Number(int i)
{
    switch (i % 3) {
    case 0: return std::to_string(10000 + i);
    case 1: return "sip:conference-room-" + std::to_string(i);
    default: return i == 2 ? std::string() : std::to_string(i) + "#";
    }
}

void ExpectSame(const NodeRowIndex& index, const std::map<std::string, NSV_NODE_ROW*>& model, int span)
{
    ASSERT_EQ(index.size(), model.size());
    for (int i = 0; i < span; ++i) {
        const std::string n = Number(i);
        auto it = model.find(n);
        EXPECT_EQ(index.Find(n), it == model.end() ? nullptr : it->second) << "number '" << n << "'";
    }
}

TEST(NodeRowIndex, FollowsInsertsRemovalsAndRenumbering)
{
    NodeRowIndex index;
    std::map<std::string, NSV_NODE_ROW*> model;
    EXPECT_EQ(index.Find("10000"), nullptr);
    EXPECT_FALSE(index.Erase("10000"));
    EXPECT_FALSE(index.Rekey("10000", "10001"));

    constexpr int kSpan = 6000;
    for (int i = 0; i < kSpan; ++i) {
        NSV_NODE_ROW* placed = index.Insert(MakeRow(Number(i)));
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->number, Number(i));
        model[Number(i)] = placed;
    }
    ExpectSame(index, model, kSpan + 30);

    // Removals in every part of the table, so runs shift back across its end too.
    for (int i = 0; i < kSpan; i += 2) {
        EXPECT_TRUE(index.Erase(Number(i)));
        model.erase(Number(i));
    }
    EXPECT_FALSE(index.Erase(Number(0)));
    ExpectSame(index, model, kSpan + 30);

    // Renumbered rows keep their object under the new number.
    for (int i = 1; i < kSpan; i += 10) {
        const std::string to = "renumbered-" + std::to_string(i);
        NSV_NODE_ROW* row = model[Number(i)];
        ASSERT_TRUE(index.Rekey(Number(i), to));
        EXPECT_EQ(row->number, to);
        EXPECT_EQ(index.Find(to), row);
        model.erase(Number(i));
        model[to] = row;
    }
    ExpectSame(index, model, kSpan + 30);

    // Back in, past another growth.
    for (int i = 0; i < kSpan * 2; i += 2) {
        NSV_NODE_ROW* placed = index.Insert(MakeRow(Number(i)));
        ASSERT_NE(placed, nullptr);
        model[Number(i)] = placed;
    }
    ExpectSame(index, model, kSpan * 2);
}

TEST(NodeRowIndex, KeepsTheRowAlreadyUnderANumber)
{
    NodeRowIndex index;
    NSV_NODE_ROW* first = index.Insert(MakeRow("10002"));
    NSV_NODE_ROW* second = index.Insert(MakeRow("10003"));
    EXPECT_EQ(index.Insert(MakeRow("10002")), nullptr);
    EXPECT_EQ(index.Insert(nullptr), nullptr);
    EXPECT_EQ(index.Find("10002"), first);
    // Onto a number another row has: refused, both rows as they were.
    EXPECT_FALSE(index.Rekey("10002", "10003"));
    EXPECT_EQ(first->number, "10002");
    EXPECT_EQ(index.Find("10003"), second);
    EXPECT_TRUE(index.Rekey("10002", "10002"));
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(index.count("10002"), 1u);
    EXPECT_EQ(index.count("1000"), 0u);
}

} // namespace

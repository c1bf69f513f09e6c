// The cache index against the table's own search: after any mix of appends, key and
// id changes, deletes, duplicates and changes made behind its back, every lookup gives
// the row the table's scan gives.
#include "kernel/data/CacheIndex.h"
#include "kernel/tables/BaseData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A small keyed table: a text key (compared without regard to case) and a UniqueID.
struct Table {
    Table()
    {
        t.SetTypeId(76);
        t.SetName("NodeBase");
        t.AddField("Number", 6, FT_STRING, true);
        t.AddField("UniqueID", 4, FT_INT, false);
    }
    std::vector<uint8_t> Row(const std::string& key, int32_t id) const
    {
        std::vector<uint8_t> row(t.GetRowLength(), 0);
        std::memcpy(row.data(), key.data(), std::min<size_t>(key.size(), 5));
        std::memcpy(row.data() + t.GetFieldOffset(1), &id, 4);
        return row;
    }
    std::vector<uint8_t> Key(const std::string& key) const
    {
        std::vector<uint8_t> k(t.GetKeyRowLength(), 0);
        std::memcpy(k.data(), key.data(), std::min<size_t>(key.size(), 5));
        return k;
    }
    int64_t ScanId(int32_t id) const
    {
        for (uint32_t r = t.GetRowCount(); r-- > 0;) {
            int32_t v;
            std::memcpy(&v, t.GetRow(r) + t.GetFieldOffset(1), 4);
            if (v == id)
                return r;
        }
        return -1;
    }
    // The row at r rewritten in place as a merge does, the index told of the old key and id.
    void Replace(CCacheIndex& index, uint32_t r, const std::string& key, int32_t id)
    {
        std::vector<uint8_t> oldKey(t.GetKeyRow(r), t.GetKeyRow(r) + t.GetKeyRowLength());
        int32_t oldId;
        ReadUniqueId(t, t.GetRow(r), oldId);
        t.Move(r);
        t.SetRow(Row(key, id).data());
        t.SaveKeys(true);
        index.RowReplaced(t, r, oldKey.data(), oldId);
    }
    CBaseData t;
};

std::string RandomKey(std::mt19937& rng)
{
    static const char* keys[] = {"a", "A", "b", "c", "Cc", "cc", "d1", "d2", "e", "f"};
    return keys[rng() % 10];
}

TEST(LookupIndex, AgreesWithTheTableScanThroughAnyMergeSequence)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        Table table;
        CBaseData& t = table.t;
        CCacheIndex index;
        for (int step = 0; step < 200; ++step) {
            int op = int(rng() % 10);
            std::string key = RandomKey(rng);
            int32_t id = int32_t(rng() % 8);
            if (op < 4 || t.GetRowCount() == 0) {
                t.AddRow(table.Row(key, id).data(), nullptr);
                index.RowAppended(t, t.GetRowCount() - 1);
            } else if (op < 7) {
                table.Replace(index, rng() % t.GetRowCount(), key, id);
            } else if (op < 9) {
                uint32_t r = rng() % t.GetRowCount();
                index.RowDeleting(t, r);
                t.DeleteRow(r);
            } else {
                // Changed without telling the index (a cascade): it must notice or be told.
                uint32_t r = rng() % t.GetRowCount();
                t.Move(r);
                t.SetRow(table.Row(key, id).data());
                t.SaveKeys(true);
                index.Invalidate(&t);
            }
            // Each index is built on its own first use: asking only one of them now and
            // then leaves the other stale through the steps that follow.
            const unsigned ask = rng() % 3;
            for (const char* probe : {"a", "b", "cc", "d1", "e", "f", "zz"}) {
                if (ask == 1)
                    break;
                std::vector<uint8_t> k = table.Key(probe);
                ASSERT_EQ(index.FindByKey(t, k.data()), t.FindRowIndexByKey(k.data()))
                    << "seed " << seed << " step " << step << " key " << probe;
            }
            for (int32_t probe = 0; probe < 9 && ask != 0; ++probe)
                ASSERT_EQ(index.FindByUniqueId(t, probe), table.ScanId(probe))
                    << "seed " << seed << " step " << step << " id " << probe;
        }
    }
}

// A merge announces its keys while the key index is cold (a large table just refreshed):
// lookups of those keys (in other case, repeated, absent) and of others agree with the
// scan through rows rewritten in place, key changes, appends, deletes and refreshes.
TEST(LookupIndex, KeysAMergeAnnouncedAgreeWithTheScanThroughAnyMergeSequence)
{
    auto keyOf = [](unsigned i) { return std::string(1, "abc"[i % 3]).append(std::to_string(i % 3000)); };
    Table large;
    for (unsigned i = 0; i < 6000; ++i) // every key twice: the later row holds it
        large.t.AddRow(large.Row(keyOf(i), int32_t(i)).data(), nullptr);
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        Table table;
        CBaseData& t = table.t;
        t.CopyFrom(large.t, -1);
        std::vector<std::string> announced;
        for (int k = 0; k < 40; ++k) {
            std::string key = keyOf(rng() % 6000);
            if (rng() % 2)
                key[0] = char(key[0] - 'a' + 'A');
            announced.push_back(key);
        }
        announced.push_back("z1");
        announced.push_back(announced.front());
        Table received;
        for (const std::string& key : announced)
            received.t.AddRow(received.Row(key, 0).data(), nullptr);
        CCacheIndex index;
        if (seed % 2)
            index.Prepare(t); // then refreshed
        index.Invalidate(&t);
        index.Expect(t, received.t);
        auto replace = [&](uint32_t r, const std::string& key, int32_t id) { table.Replace(index, r, key, id); };
        for (int step = 0; step < 40; ++step) {
            const unsigned op = rng() % 12;
            const std::string& mine = announced[rng() % announced.size()];
            const int32_t id = int32_t(rng() % 9000);
            if (op < 6) {
                // What a merge does most: the row of an announced key rewritten, its key kept.
                const int64_t r = t.FindRowIndexByKey(table.Key(mine).data());
                if (r >= 0)
                    replace(uint32_t(r), mine, id);
            } else if (op == 6) {
                replace(rng() % t.GetRowCount(), rng() % 2 ? mine : keyOf(rng() % 6000), id);
            } else if (op == 7) {
                t.AddRow(table.Row(rng() % 2 ? mine : keyOf(rng() % 6000), id).data(), nullptr);
                index.RowAppended(t, t.GetRowCount() - 1);
            } else if (op == 8) {
                const uint32_t r = rng() % t.GetRowCount();
                index.RowDeleting(t, r);
                t.DeleteRow(r);
            } else if (op == 9) {
                // Refreshed: the next merge announces its keys again.
                t.Move(rng() % t.GetRowCount());
                t.SetRow(table.Row(keyOf(rng() % 6000), id).data());
                t.SaveKeys(true);
                index.Invalidate(&t);
                index.Expect(t, received.t);
            }
            index.Prefetch(t, table.Key(mine).data(), rng() % 2 == 0);
            for (int k = 0; k < 6; ++k) {
                const std::string& probe = k == 0 ? mine : announced[rng() % announced.size()];
                const int64_t r = t.FindRowIndexByKey(table.Key(probe).data());
                ASSERT_EQ(index.FindByKey(t, table.Key(probe).data()), r)
                    << "seed " << seed << " step " << step << " key " << probe;
                int32_t held = 0, scanned = 0;
                if (r >= 0) {
                    ASSERT_TRUE(index.ReadId(t, t.GetRow(uint32_t(r)), held));
                    ASSERT_TRUE(ReadUniqueId(t, t.GetRow(uint32_t(r)), scanned));
                    ASSERT_EQ(held, scanned) << "seed " << seed << " step " << step << " key " << probe;
                }
            }
            if (rng() % 8 == 0) { // a key no merge announced: the whole index takes over
                const std::string other = keyOf(rng() % 6000);
                ASSERT_EQ(index.FindByKey(t, table.Key(other).data()), t.FindRowIndexByKey(table.Key(other).data()))
                    << "seed " << seed << " step " << step << " key " << other;
            }
        }
    }
}

// A table large enough that its two indexes are built side by side, with repeated ids
// (the last row wins): lookups agree with the scan after the load and after merges.
TEST(LookupIndex, LargeTableBuiltAtTheLoadAgreesWithTheScan)
{
    Table table;
    CBaseData& t = table.t;
    constexpr int kRows = 60000;
    for (int i = 0; i < kRows; ++i)
        t.AddRow(table.Row(std::to_string(10000 + i), i % 50000).data(), nullptr);
    CCacheIndex index;
    index.Prepare(t);
    auto check = [&](const char* when) {
        for (int i = 0; i < kRows; i += 599) {
            std::vector<uint8_t> k = table.Key(std::to_string(10000 + i));
            ASSERT_EQ(index.FindByKey(t, k.data()), t.FindRowIndexByKey(k.data())) << when << " key " << i;
            ASSERT_EQ(index.FindByUniqueId(t, i % 50000), table.ScanId(i % 50000)) << when << " id " << i;
        }
    };
    check("after the load");
    t.AddRow(table.Row("10003", 3).data(), nullptr); // a later row of a key and an id held
    index.RowAppended(t, t.GetRowCount() - 1);
    index.RowDeleting(t, 5);
    t.DeleteRow(5);
    check("after the merges");
    EXPECT_EQ(index.FindByKey(t, table.Key("10003").data()), int64_t(t.GetRowCount() - 1));
}

// Keys of every length up to their field's size and beyond a word, in mixed case, with
// bytes left behind their NUL, in front of a number: one key under the table's rule is
// found wherever its bytes differ only in case or past the text's end.
TEST(LookupIndex, KeysOfAnyLengthAndCaseAreFoundAsTheScanFindsThem)
{
    CBaseData t;
    t.SetTypeId(76);
    t.SetName("NodeBase");
    t.AddField("Number", 21, FT_STRING, true);
    t.AddField("Port", 4, FT_INT, true);
    std::mt19937 rng(3);
    auto keyRow = [&](size_t length, int32_t port, bool upper, bool junk) {
        std::vector<uint8_t> row(t.GetRowLength(), 0);
        for (size_t i = 0; i < length; ++i)
            row[i] = uint8_t((upper && i % 2 ? 'A' : 'a') + i % 26);
        if (junk)
            for (size_t i = length + 1; i < 21; ++i)
                row[i] = uint8_t('@' + rng() % 60);
        std::memcpy(row.data() + 21, &port, 4);
        return row;
    };
    for (size_t length = 0; length <= 21; ++length)
        for (int32_t port : {0, 7})
            t.AddRow(keyRow(length, port, false, false).data(), nullptr);
    CCacheIndex index;
    index.Prepare(t);
    for (size_t length = 0; length <= 21; ++length)
        for (int32_t port : {0, 7, 8})
            for (bool upper : {false, true}) {
                std::vector<uint8_t> probe = keyRow(length, port, upper, length < 20);
                std::vector<uint8_t> key(t.GetKeyRowLength());
                std::memcpy(key.data(), probe.data(), key.size());
                ASSERT_EQ(index.FindByKey(t, key.data()), t.FindRowIndexByKey(key.data()))
                    << "length " << length << " port " << port << " upper " << upper;
            }
}

TEST(LookupIndex, ATableWithoutKeysOrIdsFindsNothing)
{
    CBaseData t;
    t.AddField("Text", 8, FT_STRING, false);
    t.AddRow(nullptr, nullptr);
    CCacheIndex index;
    uint8_t key[8] = {};
    EXPECT_EQ(index.FindByKey(t, key), -1);
    EXPECT_EQ(index.FindByUniqueId(t, 0), -1);
}

} // namespace

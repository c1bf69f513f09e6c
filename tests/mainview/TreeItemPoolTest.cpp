// The tree's item slabs: a freed item's slot is taken again before the slab grows, and
// under the address sanitizer a freed item cannot be read unnoticed.
#include "mainview/TreeItemPool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

TEST(TreeItemPool, FreedSlotsAreTakenAgainAndPoisonedWhileFree)
{
    CTreeItemPool pool;
    std::vector<CTreeItem*> items;
    for (int i = 0; i < 300; ++i) { // more than one slab
        items.push_back(pool.New());
        EXPECT_EQ(items.back()->GetParent(), nullptr);
        EXPECT_TRUE(items.back()->GetText().empty());
    }
    EXPECT_EQ(std::set<CTreeItem*>(items.begin(), items.end()).size(), items.size());

    CTreeItem* freed = items[17];
    pool.Delete(freed);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(__asan_address_is_poisoned(freed));
#endif
    CTreeItem* again = pool.New();
    EXPECT_EQ(again, freed);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_FALSE(__asan_address_is_poisoned(again));
#endif
    EXPECT_EQ(&again->GetParam().key, &again->GetKey()); // a whole item again
    items[17] = again;
    for (CTreeItem* item : items)
        pool.Delete(item);
}

TEST(TreeItemPool, RoomReservedHoldsEveryItemAskedFor)
{
    // Reserved with slots freed and room left in a slab, and with none: every item asked
    // for is a whole one of its own (the address sanitizer sees any slot past a slab).
    for (size_t freed : {0, 5}) {
        CTreeItemPool pool;
        std::vector<CTreeItem*> items;
        for (int i = 0; i < 40; ++i)
            items.push_back(pool.New());
        for (size_t i = 0; i < freed; ++i) {
            pool.Delete(items.back());
            items.pop_back();
        }
        pool.Reserve(1000);
        for (int i = 0; i < 1000; ++i)
            items.push_back(pool.New());
        pool.Reserve(10); // room enough: nothing changes
        items.push_back(pool.New());
        EXPECT_EQ(std::set<CTreeItem*>(items.begin(), items.end()).size(), items.size());
        for (CTreeItem* item : items)
            pool.Delete(item);
    }
}

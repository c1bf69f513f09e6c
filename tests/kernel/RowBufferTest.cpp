// Row buffers sliced out of one shared allocation: each lives, grows, shrinks and goes on
// its own, and whatever one does never changes the bytes of another, not even those on
// the page where one slice ends and the next begins.
#include "kernel/tables/RowBuffer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

uint8_t Pattern(size_t at)
{
    return uint8_t(at * 7 + at / 251);
}

struct Held {
    std::optional<RowBuffer> buffer;
    std::vector<uint8_t> expected;
};

void ExpectHolds(const std::vector<Held>& held, const std::string& when)
{
    for (size_t i = 0; i < held.size(); ++i) {
        if (!held[i].buffer)
            continue;
        const RowBuffer& b = *held[i].buffer;
        ASSERT_EQ(b.size(), held[i].expected.size()) << "slice " << i << " " << when;
        EXPECT_TRUE(std::equal(b.begin(), b.end(), held[i].expected.begin())) << "slice " << i << " " << when;
    }
}

} // namespace

TEST(RowBuffer, SlicesOfOneAllocationChangeAndGoInAnyOrder)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Three slices, each over several whole pages, their edges part-way into a page: the
    // rooms end where the next slice's rows begin.
    const size_t starts[] = {100, 3 * page + 50, 6 * page + 1000};
    const size_t sizes[] = {2 * page, 2 * page + 7, 3 * page};
    const size_t total = 10 * page + 33;
    const size_t rooms[] = {starts[1] - starts[0], starts[2] - starts[1], total - starts[2]};

    struct Case {
        const char* what;
        std::vector<int> order; // 0-2 the slices, 3 the allocation's own hold
    };
    const Case cases[] = {
        {"allocation first", {3, 0, 1, 2}},
        {"allocation last", {0, 1, 2, 3}},
        {"allocation between", {1, 3, 2, 0}},
        {"backwards", {2, 1, 0, 3}},
    };
    for (const Case& c : cases) {
        auto bytes = std::make_unique<SharedRowBytes>(total);
        for (size_t at = 0; at < total; ++at)
            bytes->data()[at] = Pattern(at);
        std::vector<Held> held(3);
        for (size_t i = 0; i < 3; ++i) {
            held[i].buffer = bytes->Slice(starts[i], sizes[i], rooms[i]);
            held[i].expected.assign(bytes->data() + starts[i], bytes->data() + starts[i] + sizes[i]);
        }

        // The first gives its room back, then grows into it and past it: copied out alone.
        RowBuffer& first = *held[0].buffer;
        first.ShrinkToFit();
        ExpectHolds(held, std::string("after a room was given back, ") + c.what);
        const std::vector<uint8_t> more(rooms[0], 0xAB);
        first.insert(first.end(), more.data(), more.data() + page / 2);
        held[0].expected.insert(held[0].expected.end(), more.begin(), more.begin() + long(page / 2));
        ExpectHolds(held, std::string("after rows were added in the room, ") + c.what);
        first.insert(first.end(), more.data(), more.data() + more.size());
        held[0].expected.insert(held[0].expected.end(), more.begin(), more.end());
        ExpectHolds(held, std::string("after one grew out of its slice, ") + c.what);

        // The second erases rows and has one replaced; the third is assigned in its room.
        RowBuffer& second = *held[1].buffer;
        second.erase(second.begin() + 10, second.begin() + long(page));
        held[1].expected.erase(held[1].expected.begin() + 10, held[1].expected.begin() + long(page));
        std::fill(second.begin(), second.begin() + 5, uint8_t(0xCD));
        std::fill(held[1].expected.begin(), held[1].expected.begin() + 5, uint8_t(0xCD));
        RowBuffer& third = *held[2].buffer;
        third.assign(third.begin() + 3, third.end());
        held[2].expected.erase(held[2].expected.begin(), held[2].expected.begin() + 3);
        ExpectHolds(held, std::string("after erase and assign, ") + c.what);

        for (int gone : c.order) {
            if (gone == 3)
                bytes.reset();
            else
                held[size_t(gone)].buffer.reset();
            ExpectHolds(held, std::string("after ") + std::to_string(gone) + " went, " + c.what);
        }
    }
}

// A copy or a move of a slice: the copy is a buffer of its own, the move still a slice.
TEST(RowBuffer, CopiesAndMovesOfASliceOutliveTheAllocation)
{
    auto bytes = std::make_unique<SharedRowBytes>(1000);
    for (size_t at = 0; at < 1000; ++at)
        bytes->data()[at] = Pattern(at);
    RowBuffer slice = bytes->Slice(10, 100, 500);
    RowBuffer copy(slice);
    RowBuffer moved(std::move(slice));
    bytes.reset();
    EXPECT_TRUE(slice.empty());
    for (size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(copy[i], Pattern(10 + i));
        EXPECT_EQ(moved[i], Pattern(10 + i));
    }
    moved[0] = 0;
    EXPECT_EQ(copy[0], Pattern(10));
}

// The storage a load frees serves the next load of about its size, so that a refresh or
// a reconnect writes into pages the process has rather than fresh ones; it is never handed
// to a much smaller buffer, a load that outgrew it lets it go, and of two the larger stays.
TEST(RowStorage, AFreedLoadServesTheNextLoadOfItsSize)
{
    using namespace row_storage;
    constexpr size_t kMB = size_t(1) << 20;
    DropKept();
    ASSERT_EQ(KeptBytes(), 0u);

    // A buffer too small to keep is freed.
    Free(AllocateLarge(kLarge));
    EXPECT_EQ(KeptBytes(), 0u);

    // A load's storage, written whole and freed, comes back to the next load of its size.
    const size_t load = kKeptMin + 8 * kMB;
    auto* first = static_cast<uint8_t*>(AllocateLarge(load));
    std::memset(first, 0x5A, load);
    Free(first);
    EXPECT_GE(KeptBytes(), load);
    void* small = AllocateLarge(kLarge); // far smaller: fresh storage
    EXPECT_NE(small, first);
    EXPECT_GE(KeptBytes(), load);
    Free(small);
    auto* again = static_cast<uint8_t*>(AllocateLarge(load - kMB));
    EXPECT_EQ(again, first);
    EXPECT_EQ(KeptBytes(), 0u);
    std::memset(again, 0xA5, load - kMB); // all of it is the caller's

    // Of two freed, the larger waits; a load larger than it lets it go.
    auto* larger = static_cast<uint8_t*>(AllocateLarge(load + 16 * kMB));
    Free(larger);
    Free(again);
    EXPECT_GE(KeptBytes(), load + 16 * kMB);
    void* grown = AllocateLarge(2 * load + 32 * kMB);
    EXPECT_EQ(KeptBytes(), 0u);
    Free(grown);
    DropKept();
    EXPECT_EQ(KeptBytes(), 0u);

    // A decompression target says whether its pages are the previous load's.
    {
        SharedRowBytes fresh(load);
        EXPECT_FALSE(fresh.Reused());
    }
    SharedRowBytes next(load);
    EXPECT_TRUE(next.Reused());
    RawBytes other(load);
    EXPECT_FALSE(other.Reused());
}

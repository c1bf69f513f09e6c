// The page faulter runs beside a writer filling the same fresh buffer: whatever the
// order in which the two reach a page, every byte written stays written.
#include "kernel/tables/PageFaulter.h"
#include "kernel/tables/RowBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(PageFaulter, NeverChangesBytesWrittenBesideIt)
{
    const size_t n = PageFaulter::kMinBytes + 3 * 4096 + 123; // a tail shorter than a page
    for (int round = 0; round < 3; ++round) {
        RowBuffer buffer = RowBuffer::Uninitialised(n);
        {
            PageFaulter faulter(buffer.data(), n);
            // Written in small steps from the start, as a decompressor does.
            for (size_t at = 0; at < n; at += 4000)
                std::memset(buffer.data() + at, int(0x5A ^ (at / 4000)), std::min<size_t>(4000, n - at));
        }
        size_t wrong = 0;
        for (size_t at = 0; at < n; ++at)
            wrong += buffer[at] != uint8_t(0x5A ^ (at / 4000));
        EXPECT_EQ(wrong, 0u) << round;
    }
}

TEST(PageFaulter, StopsWhenTheWriterIsDoneEarly)
{
    RowBuffer buffer = RowBuffer::Uninitialised(PageFaulter::kMinBytes * 4);
    {
        PageFaulter faulter(buffer.data(), buffer.size());
        buffer[0] = 1; // the writer gave up: the destructor joins without filling the rest first
    }
    EXPECT_EQ(buffer[0], 1);
}

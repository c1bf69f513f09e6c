// Message 24 on the wire: golden bytes from the layout, and refusal of messages that
// are cut short or whose length disagrees with what arrived.
#include "kernel/status/DistributionStatusMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// The 148 bytes of a message written by hand from the layout: header, node number at
// 30, node state at 63/67, call value at 71/75, text at 79, call type at 144.
std::vector<uint8_t> GoldenMessage()
{
    std::vector<uint8_t> b(148, 0);
    b[0] = 24;
    Put32(b, 1, 0x11223344);   // code
    Put32(b, 5, 148);          // Length
    Put32(b, 21, 7);           // lOldCallID
    Put32(b, 25, 9);           // lCallID
    std::memcpy(&b[30], "4711", 4);
    Put32(b, 63, 0x400);       // node state low
    Put32(b, 67, 0x40101);     // node state high: data connect, create call, connect
    Put32(b, 71, 0x40000);     // call value low: bandwidth event
    Put32(b, 75, 0);
    std::memcpy(&b[79], "384", 3);
    Put32(b, 144, 1);          // endpoint call
    return b;
}

TEST(NodeStatusMsg24, GoldenBytesParseAndBuild)
{
    const auto golden = GoldenMessage();
    DISTRIBUTION_STATUS_MESSAGE m;
    std::string error;
    ASSERT_TRUE(m.Parse(golden.data(), golden.size(), &error)) << error;
    EXPECT_EQ(m.msg_id, 24);
    EXPECT_EQ(m.code, 0x11223344);
    EXPECT_EQ(m.Length, 148u);
    EXPECT_EQ(m.lOldCallID, 7);
    EXPECT_EQ(m.lCallID, 9);
    EXPECT_EQ(m.NodeNumber, "4711");
    EXPECT_EQ(m.NodeStateLow, 0x400u);
    EXPECT_EQ(m.NodeStateHigh, 0x40101u);
    EXPECT_EQ(m.CallValueLow, 0x40000u);
    EXPECT_EQ(m.CallValueHigh, 0u);
    EXPECT_EQ(m.Text, "384");
    EXPECT_EQ(m.CallType, 1);
    EXPECT_EQ(m.Build(), golden);

    std::string number;
    ASSERT_TRUE(ReadDistributionNodeNumber(golden.data(), golden.size(), number));
    EXPECT_EQ(number, "4711");
}

TEST(NodeStatusMsg24, TextsAreBoundByTheirFields)
{
    // A node number and a text that fill their fields with no terminator are read
    // within their fields, never into the next one.
    auto b = GoldenMessage();
    std::memset(&b[30], '5', 33);
    std::memset(&b[79], 'x', 65);
    DISTRIBUTION_STATUS_MESSAGE m;
    ASSERT_TRUE(m.Parse(b.data(), b.size()));
    EXPECT_EQ(m.NodeNumber, std::string(33, '5'));
    EXPECT_EQ(m.Text, std::string(65, 'x'));
    EXPECT_EQ(m.NodeStateLow, 0x400u);
    std::string number;
    ASSERT_TRUE(ReadDistributionNodeNumber(b.data(), b.size(), number));
    EXPECT_EQ(number, std::string(33, '5'));

    // Building cuts them to their field less the terminator.
    const auto rebuilt = m.Build();
    ASSERT_EQ(rebuilt.size(), 148u);
    EXPECT_EQ(rebuilt[62], 0);
    EXPECT_EQ(rebuilt[143], 0);
}

TEST(NodeStatusMsg24, MalformedMessagesAreRefused)
{
    struct Case {
        const char* name;
        size_t size;     // bytes handed to the parser
        uint32_t length; // Length written into the header
    };
    const Case cases[] = {
        {"empty", 0, 148},
        {"header only", 30, 148},
        {"cut inside the node number", 50, 148},
        {"one byte short", 147, 148},
        {"length below the layout", 148, 147},
        {"length zero", 148, 0},
        {"length beyond the bytes", 148, 149},
        {"length huge", 148, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        auto b = GoldenMessage();
        Put32(b, 5, c.length);
        // Exact-size heap copy so that any over-read is caught.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[c.size]);
        std::memcpy(exact.get(), b.data(), std::min(c.size, b.size()));
        DISTRIBUTION_STATUS_MESSAGE m;
        m.NodeNumber = "untouched";
        std::string error;
        EXPECT_FALSE(m.Parse(exact.get(), c.size, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(m.NodeNumber, "untouched") << c.name;
    }
    std::string number;
    EXPECT_FALSE(ReadDistributionNodeNumber(GoldenMessage().data(), 40, number));
}

TEST(NodeStatusMsg24, LongerMessageIsReadOverItsLayout)
{
    auto b = GoldenMessage();
    b.resize(160, 0xEE);
    Put32(b, 5, 160);
    DISTRIBUTION_STATUS_MESSAGE m;
    ASSERT_TRUE(m.Parse(b.data(), b.size()));
    EXPECT_EQ(m.CallType, 1);
}

} // namespace

// The event log's fixed tables: severities, application types and the compare modes
// with their texts from the string table.
#include "document/archive/LogTables.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

TEST(LogTables, SeveritiesAndApplicationTypes)
{
    EXPECT_EQ(GetSeverityCount(), 4);
    // The last entry asks for index 4, one past the end, and expects bit 0 and an empty name
    // instead of a failure.
    const struct {
        int index;
        uint32_t bit;
        const char* name;
    } severities[] = {{0, 1, "Information"}, {1, 2, "Warning"}, {2, 4, "Severe"}, {3, 8, "Alarm"}, {4, 0, ""}};
    for (const auto& s : severities) {
        EXPECT_EQ(GetSeverityBit(s.index), s.bit);
        EXPECT_EQ(GetSeverityName(s.bit), s.name);
    }
    // 0x102 has 2 in its low byte, which is "Warning"; the 0x100 above it is ignored.
    EXPECT_EQ(GetSeverityName(0x102), "Warning"); // the low byte names it
    // 3 is 1 | 2, two severities at once, and a combination has no name.
    EXPECT_EQ(GetSeverityName(3), "");

    // An ASSERT, because entry 39 is read further down.
    ASSERT_EQ(LogAppTypes().size(), 40u);
    // Together with the single bit required of each type below, 40 bits for 40 types mean that no
    // two share one.
    EXPECT_EQ(std::popcount(AllLogAppTypesMask()), 40);
    for (const LogAppType& t : LogAppTypes()) {
        EXPECT_EQ(std::popcount(t.value), 1) << t.name;
        EXPECT_FALSE(t.name.empty()) << t.stringId;
        EXPECT_LE(t.name.size(), 35u);
    }
    EXPECT_EQ(LogAppTypes()[0].name, "Administrator");
    EXPECT_EQ(LogAppTypes()[39].name, "Bandwidth Group");
    EXPECT_EQ(GetAppTypeName(0x8000), "Quorvel-TARN ZRB");
    // 0x8001 adds the bit 0x1 to the type named above.
    EXPECT_EQ(GetAppTypeName(0x8001), ""); // exactly one type
}

TEST(LogTables, CompareModesInTheDialogsOrder)
{
    // Joins number and text, as in "5 Contains", so one comparison covers order, mode and wording.
    auto texts = [](std::span<const LogModeChoice> list) {
        std::vector<std::string> out;
        for (const LogModeChoice& m : list) {
            // The longest texts, such as "Doesn't contain", have 15 characters.
            EXPECT_LT(m.text.size(), 16u);
            out.push_back(std::to_string(m.mode) + " " + m.text);
        }
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(texts(LogAddressModes()), (V{"0 Any address", "1 Equals", "2 Doesn't equal", "6 Begins with",
                                           "7 Ends with", "5 Contains", "12 Doesn't contain"}));
    // This list has no "any" entry; in the filter dialog that choice is a radio button of its own.
    EXPECT_EQ(texts(LogTimeModes()), (V{"11 On or after", "10 On or before", "3 Between", "9 Before", "8 After"}));
    EXPECT_EQ(texts(LogCodeModes()), (V{"0 Any code", "1 Equals", "2 Doesn't equal", "11 At least", "10 At most",
                                        "9 Less than", "8 More than"}));
    EXPECT_EQ(texts(LogDescriptionModes()), (V{"0 Any description", "5 Contains", "12 Doesn't contain",
                                               "6 Begins with", "7 Ends with", "1 Equals", "2 Doesn't equal"}));
}

} // namespace

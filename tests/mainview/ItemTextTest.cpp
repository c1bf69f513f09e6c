// The column texts items keep in place or on the heap: every length on either side of the
// room in place, copied, moved and assigned over each other, reads back as it was given.
#include "mainview/ItemText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(ItemText, KeepsEveryTextThroughCopiesMovesAndAssignments)
{
    // Lengths around the room in place (22 bytes), with bytes that are no characters too.
    std::vector<std::string> texts;
    for (size_t length : {0, 1, 15, 16, 21, 22, 23, 24, 64, 300}) {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += char(i % 7 == 3 ? '\0' : 'a' + char(i % 26));
        texts.push_back(text);
    }
    for (const std::string& a : texts) {
        ItemText first(a);
        EXPECT_EQ(first.View(), a);
        EXPECT_EQ(first.empty(), a.empty());
        for (const std::string& b : texts) {
            SCOPED_TRACE(std::to_string(a.size()) + " then " + std::to_string(b.size()));
            ItemText x(a);
            x = std::string_view(b);
            EXPECT_EQ(x.Str(), b);
            ItemText copy(x);
            ItemText y(a);
            y = copy;
            EXPECT_EQ(y.View(), b);
            ItemText moved(std::move(copy));
            EXPECT_EQ(moved.View(), b);
            EXPECT_TRUE(copy.empty());
            ItemText z(a);
            z = std::move(moved);
            EXPECT_EQ(z.View(), b);
            // A part of its own text.
            z = z.View().substr(b.size() / 2);
            EXPECT_EQ(z.View(), b.substr(b.size() / 2));
        }
    }
}

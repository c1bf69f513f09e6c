// Stored texts written for printf take their arguments in order, as plain text: an
// argument (a server's name, an address) is never read as a format itself.
#include "res/StringTable.h"

#include <gtest/gtest.h>

TEST(FormatInOrder, ConversionsTakeTheArgumentsAsTheyAre)
{
    struct Case {
        const char* text;
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {"OVX %s by %s (IP Address %s).", {"north", "admin", "10.0.0.1"}, "OVX north by admin (IP Address 10.0.0.1)."},
        {"code %ld, %d of %u", {"5", "1", "2"}, "code 5, 1 of 2"},
        {"%s", {"%s%d%n%1"}, "%s%d%n%1"},
        {"100%% sure, %s", {"x"}, "100% sure, x"},
        {"too few %s %s", {"one"}, "too few one %s"},
        {"odd %x %l and a trailing %", {"unused"}, "odd %x %l and a trailing %"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatInOrder(c.text, c.args), c.expected) << c.text;
}

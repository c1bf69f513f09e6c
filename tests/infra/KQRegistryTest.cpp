/*
 * Exercises CKQRegistry in an isolated registry: typed reads with defaults, calls without an open
 * key, and deletion of a key tree. A CKQRegistry is first connected to a hive and then opened or
 * created on a key, which later reads and writes use. A failed read returns false but still writes
 * the default to the output, so callers may use the value without looking at the result.
 */
#include "infra/KQRegistry.h"
#include "support/TestEnv.h"

using namespace corvane::test;

namespace {

class KQRegistryTest : public IsolatedTest {};

TEST_F(KQRegistryTest, ReadsFallBackToTheDefaultWhenTheValueIsMissingOrOfAnotherType)
{
    CKQRegistry writer;
    writer.Connect(platform::Hive::LocalMachine);
    ASSERT_TRUE(writer.Create("SOFTWARE\\TARN\\Administrator\\1.0"));
    ASSERT_TRUE(writer.SetStringValue("IpToUse", "127.0.0.1"));
    ASSERT_TRUE(writer.SetDWordValue("Port", 26505));

    CKQRegistry reg;
    reg.Connect(platform::Hive::LocalMachine);
    // The key was created in mixed case; opening it in lower case shows that key names are matched
    // without regard to case.
    ASSERT_TRUE(reg.Open("software\\tarn\\administrator\\1.0"));

    uint32_t dw = 1;
    EXPECT_TRUE(reg.GetDWordValue("Port", &dw, 7));
    EXPECT_EQ(dw, 26505u);
    EXPECT_FALSE(reg.GetDWordValue("Missing", &dw, 7));
    EXPECT_EQ(dw, 7u);
    EXPECT_FALSE(reg.GetDWordValue("IpToUse", &dw, 9));  // a string is no DWORD
    EXPECT_EQ(dw, 9u);

    std::string text = "old";
    EXPECT_TRUE(reg.GetStringValue("IpToUse", text, "x"));
    EXPECT_EQ(text, "127.0.0.1");
    EXPECT_FALSE(reg.GetStringValue("Missing", text, "fallback"));
    EXPECT_EQ(text, "fallback");
    // A null default is allowed and empties the string, so the old text does not survive.
    EXPECT_FALSE(reg.GetStringValue("Port", text, nullptr));
    EXPECT_EQ(text, "");
}

TEST_F(KQRegistryTest, ReadsWithoutAnOpenKeyGiveTheDefault)
{
    CKQRegistry reg;
    reg.Connect(platform::Hive::LocalMachine);
    EXPECT_FALSE(reg.Open("SOFTWARE\\TARN\\NoSuchKey"));
    uint32_t dw = 0;
    EXPECT_FALSE(reg.GetDWordValue("Any", &dw, 42));
    EXPECT_EQ(dw, 42u);
    // Writing does not create a key: without an open one it fails.
    EXPECT_FALSE(reg.SetStringValue("Any", "x"));
}

TEST_F(KQRegistryTest, DeleteKeyRemovesTheTreeAndAMissingKeyIsNoFailure)
{
    CKQRegistry reg;
    reg.Connect(platform::Hive::LocalMachine);
    ASSERT_TRUE(reg.Create("SOFTWARE\\TARN\\FW\\Rules\\APP\\Sub"));
    ASSERT_TRUE(reg.SetDWordValue("AppID", 7));
    reg.Close();
    EXPECT_TRUE(reg.DeleteKey("SOFTWARE\\TARN\\FW\\Rules\\APP"));
    EXPECT_FALSE(reg.Open("SOFTWARE\\TARN\\FW\\Rules\\APP\\Sub"));
    // Only APP and what lies below it are gone; the parent key stays.
    EXPECT_TRUE(reg.Open("SOFTWARE\\TARN\\FW\\Rules"));
    EXPECT_TRUE(reg.DeleteKey("SOFTWARE\\TARN\\FW\\Rules\\APP"));
    EXPECT_TRUE(reg.DeleteKey("SOFTWARE\\Nowhere\\At\\All"));
}

} // namespace

// The hive text form: what hand-written files may hold, and that a cut-off file is never
// taken for a whole one.
#include "platform/RegistryNode.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Flattens a tree into one string so that two trees can be compared at once: a node's values in
// stored order, then each subkey in brackets with its contents one space deeper. Data goes in as
// raw bytes, so a zero byte inside a value counts in the comparison.
std::string Dump(const RegistryNode& node, const std::string& indent = "")
{
    std::string out;
    for (const auto& v : node.values)
        out += indent + v.name + ":" + std::to_string(v.type) + ":" + v.data + "\n";
    for (const auto& sub : node.subkeys)
        out += indent + "[" + sub->name + "]\n" + Dump(*sub, indent + " ");
    return out;
}

RegistryNode SampleTree()
{
    RegistryNode root;
    // A reference into the tree that root owns, so everything set through it below is part of what
    // is returned.
    RegistryNode& tarn = root.AddSubKey("SOFTWARE").AddSubKey("TARN");
    tarn.SetValue("", 1, "default");
    // The explicit length keeps the three zero bytes, which a plain literal would lose. The bytes
    // are little-endian, so the written text must show them as dword:0000000a.
    tarn.SetValue("Level", 4, std::string("\x0a\0\0\0", 4));
    // One string with a backslash, quotes, a line feed, a control byte and a byte above 127.
    tarn.SetValue("Path", 1, "C:\\Tarn\\\"x\"\n\x01\xe9");
    tarn.SetValue("Blob", 3, std::string(100, '\xab'));
    tarn.SetValue("Multi", 7, std::string("a\0b\0\0", 5));
    tarn.AddSubKey("Empty");
    tarn.AddSubKey("odd ] name ").SetValue("x", 3, "");
    return root;
}

TEST(RegistryNodeTest, WrittenTextReadsBackToTheSameTree)
{
    RegistryNode root = SampleTree();
    std::string text = WriteHive(root, "HKEY_LOCAL_MACHINE");
    RegistryNode back;
    std::string error;
    ASSERT_TRUE(ParseHive(text, "HKEY_LOCAL_MACHINE", back, error)) << error << "\n" << text;
    EXPECT_EQ(Dump(root), Dump(back));
    // Writing the tree that was read must give the same bytes again, so loading and saving without
    // a change leaves the text alone.
    EXPECT_EQ(text, WriteHive(back, "HKEY_LOCAL_MACHINE"));
    EXPECT_NE(std::string::npos, text.find("\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\TARN]\n@=\"default\"\n\"Level\"=dword:0000000a\n"));
}

TEST(RegistryNodeTest, ReadsWhatPeopleWriteByHand)
{
    const std::string text = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
                             "\r\n"
                             "; a comment\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Tarn]  \r\n"
                             "\"Bin\"=hex:01,02,\\\r\n"
                             "  03,04\r\n"
                             "\"Expand\"=hex(2):41,00\r\n"
                             "\"Dir\"=\"C:\\Tarn\"\r\n"
                             "[hkey_current_user\\SOFTWARE\\tarn\\Sub]\r\n"
                             "@ = \"x\"\r\n";
    RegistryNode root;
    std::string error;
    ASSERT_TRUE(ParseHive(text, "HKEY_CURRENT_USER", root, error)) << error;
    // The length of 78 is needed because the data of Expand ends in a zero byte, where a plain
    // literal would stop. Sub lands beneath Software and Tarn although its header line spells them
    // in another case.
    EXPECT_EQ(std::string("[Software]\n"
                          " [Tarn]\n"
                          "  Bin:3:\x01\x02\x03\x04\n"
                          "  Expand:2:A\0\n"
                          "  Dir:1:C:\\Tarn\n"
                          "  [Sub]\n"
                          "   :1:x\n",
                          78),
              Dump(root));
}

TEST(RegistryNodeTest, RefusesDamagedText)
{
    const std::string head = "Windows Registry Editor Version 5.00\n\n";
    // Apart from the missing header and the binary text, each case starts with a good header, so
    // the refusal comes from what follows it.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no header", "[HKEY_LOCAL_MACHINE\\A]\n"},
        {"other root", head + "[HKEY_CURRENT_USER\\A]\n"},
        {"delete form", head + "[-HKEY_LOCAL_MACHINE\\A]\n"},
        {"value before key", head + "\"a\"=dword:00000001\n"},
        {"short dword", head + "[HKEY_LOCAL_MACHINE]\n\"a\"=dword:1\n"},
        {"odd hex", head + "[HKEY_LOCAL_MACHINE]\n\"a\"=hex:1,02\n"},
        {"continuation at end", head + "[HKEY_LOCAL_MACHINE]\n\"a\"=hex:01,\\\n"},
        {"text after value", head + "[HKEY_LOCAL_MACHINE]\n\"a\"=\"x\" y\n"},
        {"empty key name", head + "[HKEY_LOCAL_MACHINE\\A\\\\B]\n"},
        {"stray line", head + "[HKEY_LOCAL_MACHINE]\nhello\n"},
        {"binary", std::string("\0\1\2\3\n", 5)},
    };
    for (const auto& [what, text] : cases) {
        RegistryNode root;
        std::string error;
        EXPECT_FALSE(ParseHive(text, "HKEY_LOCAL_MACHINE", root, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    std::string deep = head + "[HKEY_LOCAL_MACHINE";
    // Runs from 0 to kRegMaxDepth inclusive, so the path gets kRegMaxDepth + 1 keys below the
    // root. The closing bracket is added in the call, which leaves the depth as the only reason to
    // refuse.
    for (size_t i = 0; i <= kRegMaxDepth; ++i)
        deep += "\\k";
    RegistryNode root;
    std::string error;
    EXPECT_FALSE(ParseHive(deep + "]\n", "HKEY_LOCAL_MACHINE", root, error));
}

// A file cut anywhere inside a line is refused; cut at a line end it is a shorter whole
// file (or refused, inside a continued hex list).
TEST(RegistryNodeTest, CutOffTextIsNeverTakenForWhole)
{
    const std::string text = WriteHive(SampleTree(), "HKEY_LOCAL_MACHINE");
    for (size_t cut = 0; cut < text.size(); ++cut) {
        RegistryNode root;
        std::string error;
        bool parsed = ParseHive(std::string_view(text).substr(0, cut), "HKEY_LOCAL_MACHINE", root, error);
        // Testing for zero first keeps text[cut - 1] in range and also demands that empty text is
        // refused. After a line feed either result is accepted.
        if (cut == 0 || text[cut - 1] != '\n') {
            EXPECT_FALSE(parsed) << "cut at " << cut;
        }
    }
}

} // namespace

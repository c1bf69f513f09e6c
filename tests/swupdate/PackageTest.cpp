// Accepting an update package: each refusal with its message byte for byte, the install
// file beside the description, what a description reads as (document order, case, white
// space, encodings, entities, a deep nest), an install file that is a link, a special file
// or outside the folder, and the install target codes both ways.
#include "SwUpdateTestSupport.h"
#include "support/TestEnv.h"

#include "swupdate/PackageCheck.h"
#include "swupdate/SUxml.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace swupdatetest;

namespace {

// Writes small XML descriptions to disk and checks what is read from them and why a package is
// refused. Description builds the text, the fixture's Write stores it, and Accept runs the full
// acceptance and hands back the refusal. Read goes around the acceptance rules and only creates
// and loads the document, for the tests on text order, encodings, entities and depth. The install
// file is looked up beside the description, so its files have to be in place before Accept is
// called. The last test needs no files and converts target codes to masks and back.
const std::string kMissing = "element is missing or invalid - please report this to your software provider.";

// A package description; each text may be left out (nullptr) or changed.
struct Description {
    // The defaults together make a package that is accepted, provided kivo41.exe lies beside it,
    // so a case names only what it changes. Designated initializers must follow the order of
    // declaration: a case that sets both build and name has to set build first.
    const char* root = "OVXSU";
    const char* rpx = "50000";
    const char* app = "40100";
    const char* build = "00401.00007";
    const char* name = "TARN Kivo";
    const char* desc = "Kivo 4.1";
    const char* node = "KV";
    const char* file = "kivo41.exe";

    // A nullptr leaves the whole element out, while an empty text still writes it, as in
    // <Node></Node>; the reader has to refuse both. Texts go in unescaped, so a value with markup
    // in it would change the document.
    std::string Text() const
    {
        auto element = [](const char* tag, const char* text) {
            return text ? std::string("<").append(tag).append(">").append(text).append("</").append(tag).append(">")
                        : std::string();
        };
        return "<?xml version=\"1.0\"?>\n<" + std::string(root) + "><Version>" + element("RPX", rpx) +
               element("App", app) + element("Build", build) + "</Version><App>" + element("Name", name) +
               element("Desc", desc) + element("Node", node) + "</App><Install>" + element("File", file) +
               "<Default>/S</Default></Install></" + root + ">\n";
    }
};

// Each call to Write with the default name replaces the same package.xml, so a test holds one
// description at a time while its install files stay in place around it.
class Package : public corvane::test::IsolatedTest {
protected:
    std::string Write(const std::string& xml, const std::string& name = "package.xml")
    {
        WriteFile(m_dir.file(name), xml);
        return m_dir.file(name);
    }
    // Accepts the package at path; the refusal's text, or "" when accepted.
    std::string Accept(const std::string& path, SUMessage* refusal = nullptr)
    {
        // The document is only given its path here; AcceptPackage does the loading, so a file that
        // is absent or no XML also ends in a refusal message.
        SUxml xml(path);
        SUMessage message;
        const bool ok = AcceptPackage(xml, message);
        if (refusal)
            *refusal = message;
        return ok ? "" : message.text;
    }
    // Reads a description without the acceptance rules.
    bool Read(const std::string& bytes, SUxml& xml)
    {
        WriteFile(xml.GetPath(), bytes);
        // Create has to succeed before Load is tried. The bytes are written to the document's own
        // path, so the caller chooses the file when it builds xml.
        return xml.Create() && xml.Load();
    }
};

TEST_F(Package, EachStepRefusesWithItsMessage)
{
    mkdir(m_dir.file("bin").c_str(), 0755);
    // Twenty bytes is the smallest install file accepted here, and the file of 19 bytes below is
    // refused as no valid exe.
    WriteFile(m_dir.file("kivo41.exe"), Pattern(20));
    WriteFile(m_dir.file("short.exe"), Pattern(19));
    WriteFile(m_dir.file("bin/setup.exe"), Pattern(4096));
    const std::string missingFile = m_dir.file("gone.exe");
    // The cases mostly differ from the default in one value. Where build and name are both left
    // out, the answer about the name shows which is tested first. A path with a parent step, an
    // absolute path and a drive are refused on their text: ..\x does not exist either, yet the
    // message is about the File element and not about a missing file.
    const struct Case {
        const char* what;
        Description d;
        std::string text; // "" accepted
    } cases[] = {
        {"a whole package, install file of 20 bytes", {}, ""},
        {"a code the table lacks", {.node = "TOASTER"}, ""},
        {"a code in lower case", {.node = "kivohd"}, ""},
        {"an RPX version without digits", {.rpx = "beta"}, ""},
        {"an install file in a folder beside it", {.file = "bin\\setup.exe"}, ""},
        {"another root element", {.root = "PKG"}, "<Name>" + kMissing},
        {"no name", {.name = nullptr}, "<Name>" + kMissing},
        {"an empty node code", {.node = ""}, "<Node>" + kMissing},
        {"no RPX version", {.rpx = nullptr}, "<RPX>" + kMissing},
        {"blank application version", {.app = "  "}, "<App>" + kMissing},
        {"no build", {.build = nullptr}, "<Build>" + kMissing},
        {"no install file", {.file = nullptr}, "<File>" + kMissing},
        {"name tested before build", {.build = nullptr, .name = nullptr}, "<Name>" + kMissing},
        {"a parent folder step", {.file = "..\\x"}, "<File>" + kMissing},
        {"a parent folder step, other separator", {.file = "bin/../../x"}, "<File>" + kMissing},
        {"an absolute path", {.file = "/etc/passwd"}, "<File>" + kMissing},
        {"a drive", {.file = "C:\\setup.exe"}, "<File>" + kMissing},
        {"a missing install file", {.file = "gone.exe"},
         "The install file, " + missingFile +
             ", is missing. Software update can not continue without this file. Assuming you have removed or erased "
             "this file you will need to restore it manually in order to upgrade. "},
        {"an install file of 19 bytes", {.file = "short.exe"},
         "The install file provided is not a valid exe file - please contact the dealer who provided you with the "
         "update and report this problem."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Accept(Write(c.d.Text())), c.text);
    }

    SUMessage refusal;
    EXPECT_EQ(Accept(m_dir.file("nothing.xml"), &refusal), "There is a problem with the selected folder - please reselect");
    EXPECT_EQ(refusal.id, 1202u);
    EXPECT_EQ(Accept(m_dir.path(), &refusal), refusal.text) << "a folder is no description";
    EXPECT_EQ(refusal.id, 1202u);
    EXPECT_EQ(Accept(Write("kivo 4.1, build 7"), &refusal),
              "The file you chose is not an XML file - please check and if the problem persists contact the software "
              "upgrade provider.");
    EXPECT_EQ(refusal.id, 1194u);
    EXPECT_FALSE(refusal.errorIcon);
    // The texts of these refusals are compared in the table above, so only the id and the icon are
    // looked at here.
    Accept(Write(Description{.file = "short.exe"}.Text()), &refusal);
    EXPECT_EQ(refusal.id, 1246u);
    EXPECT_TRUE(refusal.errorIcon);
    Accept(Write(Description{.file = "..\\x"}.Text()), &refusal);
    EXPECT_EQ(refusal.id, 1198u);
}

TEST_F(Package, TextsAreTheFirstInDocumentOrderTrimmedAndCaseSensitive)
{
    SUxml xml(m_dir.file("p.xml"));
    // The name is gathered from its pieces: " TARN ", "Kivo" from the nested element and "HD &
    // more" from the CDATA section. The blank between </b> and the CDATA section is white space
    // alone and is dropped, so Kivo and HD meet without a gap.
    ASSERT_TRUE(Read("<OVXSU>"
                     "<Version><App>1</App></Version>"
                     "<Version><RPX>\n  123abc\t</RPX><App>2</App><build>lower</build></Version>"
                     "<App><Name> TARN <b>Kivo</b> <![CDATA[HD & more]]> </Name><Name>second</Name></App>"
                     "<Install><Parameters><Log>a</Log><Quiet>yes</Quiet><Log>b</Log></Parameters></Install>"
                     "</OVXSU>",
                     xml));
    EXPECT_EQ(xml.GetVersionRPX(), "123abc") << "the first RPX, though in the second Version";
    EXPECT_EQ(PackageNumber(xml.GetVersionRPX()), 123);
    EXPECT_EQ(PackageNumber("beta"), 0);
    // A number too large for 32 bits stops at the largest signed value instead of wrapping to a
    // small or negative one; the leading digits of 123abc count and the rest is ignored.
    EXPECT_EQ(PackageNumber("99999999999"), 2147483647);
    EXPECT_EQ(xml.GetVersionApp(), "1");
    EXPECT_EQ(xml.GetVersionBuild(), "") << "element names are case-sensitive";
    EXPECT_EQ(xml.GetAppName(), "TARN KivoHD & more") << "white space alone between elements is no text";
    EXPECT_EQ(xml.GetInstallDefault(), "");
    // A parameter named twice keeps its last value, unlike the texts above, where the first one
    // wins.
    EXPECT_EQ(xml.GetParameters(), (std::map<std::string, std::string>{{"Log", "b"}, {"Quiet", "yes"}}));
}

// Latin-1 text as UTF-16 (little-endian) with its mark.
std::string Utf16(const std::string& latin1)
{
    std::string out = "\xFF\xFE";
    for (char c : latin1) {
        out += c;
        // The first 256 Unicode characters are those of Latin-1, so a zero high byte is enough:
        // 0xE9 becomes the bytes E9 00. A Windows-1252 byte such as 0x80 could not be converted
        // this way.
        out += '\0';
    }
    return out;
}

TEST_F(Package, EncodingsAreReadAsDeclaredOrRefused)
{
    const std::string body = "<OVXSU><App><Name>";
    const std::string tail = "</Name></App></OVXSU>";
    // Names come out as Windows-1252 whatever the file uses: the euro sign, E2 82 AC in UTF-8,
    // becomes the single byte 0x80. A character without a place there makes the load fail rather
    // than turn into a substitute, and bytes that do not fit the encoding in force fail as well.
    const struct Case {
        const char* what;
        std::string bytes;
        bool loads;
        std::string name;
    } cases[] = {
        {"UTF-8 without a declaration", body + "Caf\xC3\xA9 \xE2\x82\xAC" + tail, true, "Caf\xE9 \x80"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + body + "\xC3\xA9" + tail, true, "\xE9"},
        {"declared windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + body + "Caf\xE9 \x80" + tail, true,
         "Caf\xE9 \x80"},
        {"declared ISO-8859-1", "<?xml version='1.0' encoding='iso-8859-1'?>" + body + "\xE9" + tail, true, "\xE9"},
        {"UTF-16 with a mark", Utf16(body + "Caf\xE9" + tail), true, "Caf\xE9"},
        {"undeclared bytes that are no UTF-8", body + "Caf\xE9" + tail, false, ""},
        {"a character Windows-1252 lacks", body + "\xE4\xB8\xAD" + tail, false, ""},
        {"an encoding not read", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + body + "x" + tail, false, ""},
        {"an empty file", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SUxml xml(m_dir.file("p.xml"));
        EXPECT_EQ(Read(c.bytes, xml), c.loads);
        if (c.loads) {
            EXPECT_EQ(xml.GetAppName(), c.name);
        }
    }
}

TEST_F(Package, NoEntityOfADoctypeIsExpanded)
{
    WriteFile(m_dir.file("secret.txt"), "top secret");
    SUxml xml(m_dir.file("p.xml"));
    // One entity names a file on disk and the other holds its text in the document itself. The
    // load has to succeed with neither replaced, while &amp;&#65; in the same element still
    // becomes &A.
    ASSERT_TRUE(Read("<?xml version=\"1.0\"?>\n<!DOCTYPE OVXSU [\n<!ENTITY outside SYSTEM \"file://" +
                         m_dir.file("secret.txt") + "\">\n<!ENTITY inside \"expanded\">\n]>\n"
                         "<OVXSU><App><Name>a&outside;b</Name><Desc>&inside;&amp;&#65;</Desc></App></OVXSU>",
                     xml));
    EXPECT_EQ(xml.GetAppName().find("secret"), std::string::npos);
    EXPECT_EQ(xml.GetAppDesc().find("expanded"), std::string::npos);
    EXPECT_NE(xml.GetAppDesc().find("&A"), std::string::npos) << "predefined entities and references still are";
}

TEST_F(Package, TheInstallFileIsAPlainFileInsideThePackageFolder)
{
    const std::string notPlain = ", is a link, a special file or outside the package's folder. Software update copies "
                                 "only a plain file that lies in the package's folder.";
    mkdir(m_dir.file("pkg").c_str(), 0755);
    mkdir(m_dir.file("outside").c_str(), 0755);
    WriteFile(m_dir.file("outside/id_key"), Pattern(64));
    chmod(m_dir.file("outside/id_key").c_str(), 0600);
    WriteFile(m_dir.file("pkg/real.exe"), Pattern(64));
    ASSERT_EQ(symlink(m_dir.file("outside/id_key").c_str(), m_dir.file("pkg/key.exe").c_str()), 0);
    // This link leads to a plain file in the same folder and is refused all the same: being a link
    // is enough, wherever it points.
    ASSERT_EQ(symlink("real.exe", m_dir.file("pkg/alias.exe").c_str()), 0);
    // Here the folder is the link. The last part of bin\id_key is a plain file, so a look at that
    // part alone would miss that the path leaves the package's folder.
    ASSERT_EQ(symlink(m_dir.file("outside").c_str(), m_dir.file("pkg/bin").c_str()), 0);
    ASSERT_EQ(mkfifo(m_dir.file("pkg/fifo.exe").c_str(), 0644), 0);
    mkdir(m_dir.file("pkg/folder.exe").c_str(), 0755);
    const struct {
        const char* file;
        bool accepted;
    } cases[] = {
        {"real.exe", true},     {"key.exe", false},  {"alias.exe", false},
        {"bin\\id_key", false}, {"fifo.exe", false}, {"folder.exe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SUMessage refusal;
        const std::string text = Accept(Write(Description{.file = c.file}.Text(), "pkg/package.xml"), &refusal);
        if (c.accepted) {
            EXPECT_EQ(text, "");
            continue;
        }
        std::string path;
        // The path is formed from the names alone and succeeds for the refused files too; it
        // supplies the spelling the message is expected to use.
        ASSERT_TRUE(InstallFilePath(m_dir.file("pkg/package.xml"), c.file, path));
        EXPECT_EQ(text, "The install file, " + path + notPlain);
        EXPECT_EQ(refusal.id, 41405u);
        EXPECT_TRUE(refusal.errorIcon);
    }
}

TEST_F(Package, ADescriptionNestedDeepLoadsWithoutRecursion)
{
    // A hundred thousand elements within the name: some 700 KB, under the size cap.
    std::string nested;
    // A reader that called itself once for each level would run out of stack at this depth, so the
    // test would crash rather than report a wrong text.
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    nested += "deep";
    for (int i = 0; i < 100000; ++i)
        nested += "</a>";
    SUxml xml(m_dir.file("p.xml"));
    ASSERT_TRUE(Read("<OVXSU><App><Name>x" + nested +
                         "y</Name><Node>KV</Node></App>"
                         "<Install><Parameters><P>" +
                         nested + "</P></Parameters></Install></OVXSU>",
                     xml));
    EXPECT_EQ(xml.GetAppName(), "xdeepy");
    EXPECT_EQ(xml.GetAppNode(), "KV") << "the walk comes back out to the next element";
    EXPECT_EQ(xml.GetParameters(), (std::map<std::string, std::string>{{"P", "deep"}}));
}

TEST(TargetCodes, BothWays)
{
    // The mask puts high in the upper 32 bits: QJ has 0x100000 there, which is bit 52 of the
    // whole. Codes are found in any case, but the way back gives the spelling of this table.
    const struct {
        const char* code;
        uint32_t low, high;
    } rows[] = {{"RPX", 0x400, 0},        {"ADMIN", 0x1, 0},          {"ZRB", 0x8000, 0},      {"DT", 0x200, 0},
                {"STRV-SERVER", 0, 0x1000}, {"STRV-CLIENT", 0, 0x10000}, {"KV", 0x1000, 0},       {"QJ", 0, 0x100000},
                {"Corsa", 0x2000, 0},     {"Zephra", 0x10000, 0},     {"KivoHD", 0, 0x80000}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        const uint64_t mask = (uint64_t(r.high) << 32) | r.low;
        EXPECT_EQ(NodeTypeMaskFromCode(r.code), mask);
        std::string lower = r.code;
        for (char& ch : lower)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(NodeTypeMaskFromCode(lower), mask);
        EXPECT_EQ(NodeTypeCodeFromMask(r.low, r.high), r.code);
    }
    EXPECT_EQ(NodeTypeMaskFromCode("TOASTER"), 0u);
    EXPECT_EQ(NodeTypeMaskFromCode(""), 0u);
    // The two directions do not mirror each other at the edges: an unknown code gives 0, and 0
    // reads back as Corsa. A mix such as 0x1001, the bits of KV and ADMIN, matches no row either.
    EXPECT_EQ(NodeTypeCodeFromMask(0, 0), "Corsa") << "a version that matches no node reads as Corsa";
    EXPECT_EQ(NodeTypeCodeFromMask(0x1001, 0), "Corsa") << "only a whole row's mask has its code";
}

} // namespace

// The registry as programs see it: typed values shared between processes, concurrent
// writers, name case, tree deletion and damaged hive files.
#include "platform/Registry.h"
#include "platform/Report.h"

#include "ProbeRunner.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <sstream>

using namespace platform;
using corvane::test::RunProbe;
using corvane::test::ToHex;

namespace {

// The counter is an int because one of eight bits would wrap before reaching 256 and the loop
// would not end. The result starts with a zero byte, so it has to be handled by length.
std::string AllBytes()
{
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    return s;
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Removing the old entry first makes this a new file: a link at that path is itself removed, and
// its target is not written to. A path that does not exist yet is fine.
void WriteFile(const std::string& path, const std::string& text)
{
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << text;
}

// Lines the registry reported, instead of stderr.
std::mutex g_reportMutex;
std::vector<std::string> g_reports;
// Has the plain function signature the sink needs, which is why the lines go to globals. Each line
// is copied into a string, so the pointer is not kept after the call.
void CollectReport(const char* line)
{
    std::lock_guard lock(g_reportMutex);
    g_reports.emplace_back(line);
}

// Each test starts with no collected reports and with the collector installed. Resetting the sink
// afterwards keeps later tests in the same program from feeding g_reports.
class RegistryTest : public corvane::test::IsolatedTest {
protected:
    void SetUp() override
    {
        g_reports.clear();
        SetReportSink(&CollectReport);
    }
    void TearDown() override { SetReportSink(nullptr); }

    std::string HiveFile(const char* name) const { return RegistryFolder() + "/" + name; }
};

// One text field serves all types, so the same table can drive the calls in this process and the
// command lines of the probe.
struct TypedValue {
    std::string name;
    RegType type;
    std::string data; // a DWORD as 8 hex digits, else the bytes
};

const std::vector<TypedValue>& SampleValues()
{
    // Holds the edges of each type: smallest and largest DWORD, empty data, the empty name, and
    // strings and blobs with all 256 byte values. The Latin literal is split before its "e"
    // because a hex escape takes every hex digit that follows, and \xdfe would be read as one
    // number. The control-character name is given with its length of 9.
    static const std::vector<TypedValue> values = {
        {"Zero", RegType::Dword, "00000000"},
        {"Max", RegType::Dword, "ffffffff"},
        {"Ten", RegType::Dword, "0000000a"},
        {"", RegType::String, "the default value"},
        {"Empty", RegType::String, ""},
        {"Quoted \"name\" with \\", RegType::String, "C:\\Program Files\\\"tarn\"\\"},
        {"Lines", RegType::String, "one\ntwo\r\nthree\ttab\x01\x7f"},
        {"Latin", RegType::String, "Gr\xfc\xdf" "e \x80 \xe9t\xe9"},
        {"Every byte", RegType::String, AllBytes()},
        {std::string("ctl\x02name\n", 9), RegType::Dword, "00000001"},
        {"NoBytes", RegType::Binary, ""},
        {"Bytes", RegType::Binary, AllBytes() + AllBytes()},
    };
    return values;
}

// Turns the table's text back into a typed call. DWORD text is read in base 16, so "0000000a"
// stores 10. Types other than Dword and String go through SetBinary.
RegResult SetTyped(const RegistryKey& key, const TypedValue& v)
{
    switch (v.type) {
    case RegType::Dword:
        return key.SetDword(v.name, static_cast<uint32_t>(std::stoul(v.data, nullptr, 16)));
    case RegType::String:
        return key.SetString(v.name, v.data);
    default:
        return key.SetBinary(v.name, std::vector<uint8_t>(v.data.begin(), v.data.end()));
    }
}

// Builds the line the probe is expected to print for a value: type number, space, data, line feed.
// Ten gives "4 0000000a"; strings and blobs are shown as hex, so control bytes cannot upset the
// comparison.
std::string Expected(const TypedValue& v)
{
    return std::to_string(static_cast<unsigned>(v.type)) + " " + (v.type == RegType::Dword ? v.data : ToHex(v.data)) +
           "\n";
}

TEST_F(RegistryTest, ValuesOfEachTypeRoundTripAcrossProcesses)
{
    RegistryKey key;
    ASSERT_EQ(REG_OK, RegistryKey::Create(Hive::CurrentUser, "SOFTWARE\\TARN\\Values", RegAccess::ReadWrite, key));
    for (const auto& v : SampleValues())
        ASSERT_EQ(REG_OK, SetTyped(key, v)) << v.name;

    // Another process reads what this one wrote...
    for (const auto& v : SampleValues())
        EXPECT_EQ(Expected(v), RunProbe({"reg-get", "u", "SOFTWARE\\TARN\\Values", ToHex(v.name)}).out) << v.name;

    // ...and this one sees what another wrote, although it has the hive cached.
    for (const auto& v : SampleValues()) {
        // Names and bytes travel as hex because a command-line argument ends at its first zero
        // byte, and the samples contain one.
        std::string data = v.type == RegType::Dword ? v.data : ToHex(v.data);
        ASSERT_EQ(0, RunProbe({"reg-set", "u", "SOFTWARE\\TARN\\Other", ToHex(v.name),
                               std::to_string(static_cast<unsigned>(v.type)), data})
                         .exitCode);
    }
    RegistryKey other;
    ASSERT_EQ(REG_OK, RegistryKey::Open(Hive::CurrentUser, "SOFTWARE\\TARN\\Other", RegAccess::Read, other));
    for (const auto& v : SampleValues()) {
        // The stored type is checked before the data, so a value written with the wrong type is
        // reported as such and not only as a failed query.
        RegType type{};
        ASSERT_EQ(REG_OK, other.QueryType(v.name, type)) << v.name;
        EXPECT_EQ(v.type, type);
        if (v.type == RegType::Dword) {
            uint32_t d = 0;
            EXPECT_EQ(REG_OK, other.QueryDword(v.name, d));
            EXPECT_EQ(std::stoul(v.data, nullptr, 16), d);
        } else if (v.type == RegType::String) {
            std::string s;
            EXPECT_EQ(REG_OK, other.QueryString(v.name, s));
            EXPECT_EQ(v.data, s);
        } else {
            std::vector<uint8_t> b;
            EXPECT_EQ(REG_OK, other.QueryBinary(v.name, b));
            EXPECT_EQ(v.data, std::string(b.begin(), b.end()));
        }
    }
    // The machine hive is a separate file and was not touched.
    EXPECT_FALSE(std::filesystem::exists(HiveFile("machine.reg")));
}

TEST_F(RegistryTest, ConcurrentWritersToOneKeyLoseNothing)
{
    constexpr int kWrites = 200;
    const std::string path = "SOFTWARE\\TARN\\Shared";
    // Both probes are started before this process writes, so that the three writers can overlap.
    int a = corvane::test::StartProbe({"reg-write-many", path, "A", std::to_string(kWrites)});
    int b = corvane::test::StartProbe({"reg-write-many", path, "B", std::to_string(kWrites)});
    // This process writes too, through its own cached hive.
    RegistryKey key;
    ASSERT_EQ(REG_OK, RegistryKey::Create(Hive::LocalMachine, path, RegAccess::ReadWrite, key));
    for (int i = 0; i < kWrites; ++i)
        ASSERT_EQ(REG_OK, key.SetDword(std::string("C").append(std::to_string(i)), static_cast<uint32_t>(i)));
    // Both writers must have ended before the values are read, or a value not yet written would
    // look like a lost one.
    ASSERT_EQ(0, corvane::test::WaitProbe(a));
    ASSERT_EQ(0, corvane::test::WaitProbe(b));

    // Every writer stored its own index under its own prefix. If one writer saved an old copy of
    // the hive over another's change, a name would be missing here.
    for (const char* prefix : {"A", "B", "C"}) {
        for (int i = 0; i < kWrites; ++i) {
            // Starts outside the expected range of 0 to 199, so a query that reports success
            // without filling d is noticed.
            uint32_t d = 0xDEAD;
            ASSERT_EQ(REG_OK, key.QueryDword(prefix + std::to_string(i), d)) << prefix << i;
            EXPECT_EQ(static_cast<uint32_t>(i), d);
        }
    }
    std::string name;
    // Three writers with 200 values each make 600, so index 599 must exist and 600 must not. This
    // also rules out extra or doubled entries.
    EXPECT_EQ(REG_OK, key.EnumValue(3 * kWrites - 1, name));
    EXPECT_EQ(REG_NO_MORE_ITEMS, key.EnumValue(3 * kWrites, name));
    EXPECT_FALSE(std::filesystem::exists(HiveFile("machine.reg.tmp")));
}

TEST_F(RegistryTest, KeyNamesIgnoreCaseAndKeepTheFirstCase)
{
    RegistryKey tarn;
    ASSERT_EQ(REG_OK, RegistryKey::Create(Hive::LocalMachine, "SOFTWARE\\TARN", RegAccess::ReadWrite, tarn));
    // These names come in neither alphabetical order (alpha, Mid, Zeta) nor byte order (Mid, Zeta,
    // alpha), so the enumeration below shows whether the order of creation is kept.
    for (const char* sub : {"Zeta", "alpha", "Mid"}) {
        RegistryKey k;
        ASSERT_EQ(REG_OK, tarn.CreateSubKey(sub, RegAccess::ReadWrite, k));
    }
    ASSERT_EQ(REG_OK, tarn.SetDword("Level", 1));
    ASSERT_EQ(REG_OK, tarn.SetDword("LEVEL", 2)); // the same value
    ASSERT_EQ(REG_OK, tarn.SetDword("Another", 3));

    RegistryKey found;
    ASSERT_EQ(REG_OK, RegistryKey::Open(Hive::LocalMachine, "software\\tarn", RegAccess::Read, found));
    // Path gives the case stored when the key was made, not the case it was opened with.
    EXPECT_EQ("SOFTWARE\\TARN", found.Path());
    uint32_t level = 0;
    EXPECT_EQ(REG_OK, found.QueryDword("level", level));
    EXPECT_EQ(2u, level);
    RegistryKey again;
    // Create on a path that exists in another case opens that key; it neither renames it nor adds
    // a second one.
    ASSERT_EQ(REG_OK, RegistryKey::Create(Hive::LocalMachine, "Software\\Tarn\\ZETA", RegAccess::Read, again));
    EXPECT_EQ("SOFTWARE\\TARN\\Zeta", again.Path());

    // Case folding covers the Windows-1252 letters too.
    RegistryKey latin, latinUpper;
    ASSERT_EQ(REG_OK, tarn.CreateSubKey("\xe9t\xe9", RegAccess::Read, latin));
    ASSERT_EQ(REG_OK, tarn.OpenSubKey("\xc9T\xc9", RegAccess::Read, latinUpper));
    EXPECT_EQ("SOFTWARE\\TARN\\\xe9t\xe9", latinUpper.Path());

    // Another process enumerates in order of creation, with the first case.
    EXPECT_EQ("SOFTWARE\n--\n", RunProbe({"reg-enum", "m", ""}).out);
    // Level was set again as LEVEL before Another was added, yet it keeps both its first spelling
    // and its place.
    EXPECT_EQ("Zeta\nalpha\nMid\n\xe9t\xe9\n--\nLevel\nAnother\n", RunProbe({"reg-enum", "m", "software\\TARN"}).out);
}

TEST_F(RegistryTest, DeletingATreeRemovesItsSubkeys)
{
    RegistryKey root;
    ASSERT_EQ(REG_OK, RegistryKey::Create(Hive::CurrentUser, "SOFTWARE\\TARN", RegAccess::ReadWrite, root));
    RegistryKey deep, sibling;
    // One call creates the missing keys on the way, Layout and Bars, as well as Bar0.
    ASSERT_EQ(REG_OK, root.CreateSubKey("Layout\\Bars\\Bar0", RegAccess::ReadWrite, deep));
    ASSERT_EQ(REG_OK, deep.SetDword("Visible", 1));
    ASSERT_EQ(REG_OK, root.CreateSubKey("Settings", RegAccess::ReadWrite, sibling));
    ASSERT_EQ(REG_OK, sibling.SetString("Server", "127.0.0.2"));

    ASSERT_EQ(REG_OK, root.DeleteSubKeyTree("layout"));
    RegistryKey gone;
    // Looking up a deleted key by name gives "not found", both for the key named in the deletion
    // and for one further down.
    EXPECT_EQ(REG_FILE_NOT_FOUND, root.OpenSubKey("Layout\\Bars\\Bar0", RegAccess::Read, gone));
    EXPECT_EQ(REG_FILE_NOT_FOUND, root.OpenSubKey("Layout", RegAccess::Read, gone));
    uint32_t d = 0;
    // A handle opened before the deletion gives a different error from a lookup by name. The write
    // must fail as well, and must not bring the key back.
    EXPECT_EQ(REG_KEY_DELETED, deep.QueryDword("Visible", d));
    EXPECT_EQ(REG_KEY_DELETED, deep.SetDword("Visible", 1));
    EXPECT_EQ(REG_FILE_NOT_FOUND, root.DeleteSubKeyTree("Layout"));
    // The sibling key and its value must survive the deletion of Layout.
    EXPECT_EQ("Settings\n--\n", RunProbe({"reg-enum", "u", "SOFTWARE\\TARN"}).out);
    EXPECT_EQ("1 " + ToHex("127.0.0.2") + "\n",
              RunProbe({"reg-get", "u", "SOFTWARE\\TARN\\Settings", ToHex("Server")}).out);

    // An empty name empties the key itself.
    ASSERT_EQ(REG_OK, root.SetDword("Top", 1));
    // Both the Settings subkey and the value Top go, but the key stays: the probe can still open
    // it and prints only the separator.
    ASSERT_EQ(REG_OK, root.DeleteSubKeyTree(""));
    EXPECT_EQ("--\n", RunProbe({"reg-enum", "u", "SOFTWARE\\TARN"}).out);
}

TEST_F(RegistryTest, ErrorsKeepTheirWin32Numbers)
{
    // none is never opened, so it stands for a handle without a key.
    RegistryKey key, readOnly, none;
    ASSERT_EQ(REG_OK, RegistryKey::Create(Hive::LocalMachine, "SOFTWARE\\TARN", RegAccess::ReadWrite, key));
    ASSERT_EQ(REG_OK, key.SetString("Text", "x"));
    ASSERT_EQ(REG_OK, RegistryKey::Open(Hive::LocalMachine, "SOFTWARE\\TARN", RegAccess::Read, readOnly));

    uint32_t d = 0;
    std::string s;
    std::vector<uint8_t> b;
    RegistryKey out;
    EXPECT_EQ(REG_ACCESS_DENIED, readOnly.SetDword("Text", 1));
    EXPECT_EQ(REG_ACCESS_DENIED, readOnly.CreateSubKey("Sub", RegAccess::ReadWrite, out));
    // Sub does not exist, so this also shows that access is checked before the name is looked up.
    EXPECT_EQ(REG_ACCESS_DENIED, readOnly.DeleteSubKeyTree("Sub"));
    EXPECT_EQ(REG_WRONG_TYPE, key.QueryDword("Text", d));
    EXPECT_EQ(REG_WRONG_TYPE, key.QueryBinary("Text", b));
    EXPECT_EQ(REG_FILE_NOT_FOUND, key.QueryString("Missing", s));
    EXPECT_EQ(REG_FILE_NOT_FOUND, key.DeleteValue("Missing"));
    EXPECT_EQ(REG_FILE_NOT_FOUND, RegistryKey::Open(Hive::LocalMachine, "SOFTWARE\\Nope", RegAccess::Read, out));
    EXPECT_EQ(REG_INVALID_PARAMETER, key.CreateSubKey("bad\nname", RegAccess::ReadWrite, out));
    // Win32 allows 255 characters in a key name, so 256 is the shortest length that must fail.
    EXPECT_EQ(REG_INVALID_PARAMETER, key.CreateSubKey(std::string(256, 'k'), RegAccess::ReadWrite, out));
    EXPECT_EQ(REG_INVALID_HANDLE, none.QueryString("Text", s));
    // The key still has no subkeys, so the refused creations above left nothing behind.
    EXPECT_EQ(REG_NO_MORE_ITEMS, key.EnumSubKey(0, s));
    EXPECT_EQ(REG_OK, key.DeleteValue("TEXT"));
    // The read-only handle was opened before the deletion and must see it all the same.
    EXPECT_EQ(REG_FILE_NOT_FOUND, readOnly.QueryString("Text", s));

    // A folder that cannot be made: reads find nothing, writes are refused.
    std::ofstream(m_dir.file("plainfile")) << "x";
    // A folder cannot be made beneath a plain file, so this path fails whatever the user's rights
    // are. It comes last because the variable stays changed until the end of the test.
    corvane::test::ScopedEnv blocked("TARN_REGISTRY", m_dir.file("plainfile") + "/registry");
    EXPECT_EQ(REG_FILE_NOT_FOUND, RegistryKey::Open(Hive::LocalMachine, "SOFTWARE", RegAccess::Read, out));
    EXPECT_EQ(REG_ACCESS_DENIED, RegistryKey::Create(Hive::LocalMachine, "SOFTWARE", RegAccess::ReadWrite, out));
}

TEST_F(RegistryTest, LeftOverOrLinkedTemporaryFileLeavesTheHiveOwnerOnlyInPlace)
{
    const std::string hive = HiveFile("user.reg");
    const std::string tmp = hive + ".tmp";
    const std::string elsewhere = m_dir.file("elsewhere");
    // Each case plants something under the name of the temporary file before the hive is first
    // saved. The functions return void because ASSERT macros can only be used in such functions.
    struct Case {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a left-over file others may write", [&] {
             WriteFile(tmp, "stale");
             ::chmod(tmp.c_str(), 0666);
         }},
        {"a link to a file elsewhere", [&] {
             WriteFile(elsewhere, "not the registry's");
             ASSERT_EQ(0, ::symlink(elsewhere.c_str(), tmp.c_str()));
         }},
    };
    // Counts on across the cases, so the second one expects 2 and cannot pass on a value left from
    // the first.
    uint32_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts again with an empty folder, opened to everyone on purpose, so that the 0700
        // checked below must have been set by the registry.
        std::filesystem::remove_all(RegistryFolder());
        std::filesystem::create_directories(RegistryFolder());
        ::chmod(RegistryFolder().c_str(), 0777);
        c.plant();
        RegistryKey key;
        ASSERT_EQ(REG_OK, RegistryKey::Create(Hive::CurrentUser, "SOFTWARE\\TARN", RegAccess::ReadWrite, key));
        ASSERT_EQ(REG_OK, key.SetDword("N", ++n));

        struct stat st{};
        // lstat does not follow links, so a link left at the hive's path would be seen as a link
        // and fail the test for a regular file.
        ASSERT_EQ(0, ::lstat(hive.c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(0600u, st.st_mode & 0777);
        ASSERT_EQ(0, ::lstat(RegistryFolder().c_str(), &st));
        EXPECT_EQ(0700u, st.st_mode & 0777);
        // symlink_status looks at the entry itself, so a link whose target is gone would still
        // count as a left-over.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tmp)));
        EXPECT_EQ("4 " + std::string(n == 1 ? "00000001" : "00000002") + "\n",
                  RunProbe({"reg-get", "u", "SOFTWARE\\TARN", ToHex("N")}).out);
    }
    // The file the link pointed to must keep its text, which shows that the save did not write
    // through the link.
    EXPECT_EQ("not the registry's", ReadFile(elsewhere));
}

TEST_F(RegistryTest, DamagedHiveIsSetAsideAndNothingElseIsLost)
{
    RegistryKey machine, user;
    ASSERT_EQ(REG_OK, RegistryKey::Create(Hive::LocalMachine, "SOFTWARE\\TARN", RegAccess::ReadWrite, machine));
    ASSERT_EQ(REG_OK, machine.SetString("Greeting", "hello world, this is long enough to cut"));
    ASSERT_EQ(REG_OK, RegistryKey::Create(Hive::CurrentUser, "SOFTWARE\\TARN", RegAccess::ReadWrite, user));
    ASSERT_EQ(REG_OK, user.SetDword("Kept", 7));
    // Both files are copied while good: the damaged versions are made from one, and the other is
    // put back for each case.
    const std::string good = ReadFile(HiveFile("machine.reg"));
    const std::string userBefore = ReadFile(HiveFile("user.reg"));

    // The cut removes the last ten characters, which ends the file inside the quoted greeting. In
    // the last case everything but the added line is good, so a single unknown value form is
    // enough to condemn the file.
    const std::vector<std::pair<const char*, std::string>> damages = {
        {"cut in a line", good.substr(0, good.size() - 10)},
        {"empty", ""},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0binary", 16)},
        {"unknown value form", good + "\"X\"=qword:1\n"},
    };
    for (const auto& [what, bad] : damages) {
        SCOPED_TRACE(what);
        g_reports.clear();
        // Clears away the copies set aside by earlier cases, so that exactly one can be expected
        // below.
        std::filesystem::remove_all(RegistryFolder());
        std::filesystem::create_directories(RegistryFolder());
        WriteFile(HiveFile("user.reg"), userBefore);
        WriteFile(HiveFile("machine.reg"), bad);

        // The program goes on with an empty hive...
        std::string s;
        // The handle dates from before the damage. This query is the first to meet the damaged
        // file, and since the hive is now empty, the handle's key counts as deleted.
        EXPECT_EQ(REG_KEY_DELETED, machine.QueryString("Greeting", s));
        RegistryKey fresh;
        EXPECT_EQ(REG_FILE_NOT_FOUND, RegistryKey::Open(Hive::LocalMachine, "SOFTWARE", RegAccess::Read, fresh));
        // ...with the damaged file kept byte for byte, and one report about it.
        std::vector<std::string> kept;
        for (const auto& e : std::filesystem::directory_iterator(RegistryFolder()))
            if (e.path().filename().string().rfind("machine.reg.corrupt-", 0) == 0)
                kept.push_back(e.path());
        ASSERT_EQ(1u, kept.size());
        EXPECT_EQ(bad, ReadFile(kept[0]));
        // Two calls have looked at the hive by now, but only the first may report it. The report
        // must name the file that was kept.
        ASSERT_EQ(1u, g_reports.size());
        EXPECT_NE(std::string::npos, g_reports[0].find(kept[0]));

        // The other hive is untouched, and the machine hive takes new values again.
        uint32_t d = 0;
        // The handle to the user hive was opened before the folder was replaced and must still
        // find its value.
        EXPECT_EQ(REG_OK, user.QueryDword("Kept", d));
        EXPECT_EQ(7u, d);
        ASSERT_EQ(REG_OK, RegistryKey::Create(Hive::LocalMachine, "SOFTWARE\\TARN", RegAccess::ReadWrite, fresh));
        ASSERT_EQ(REG_OK, fresh.SetDword("New", 1));
        EXPECT_EQ("4 00000001\n", RunProbe({"reg-get", "m", "SOFTWARE\\TARN", ToHex("New")}).out);
        // Reading the user hive and writing the machine hive must leave this file the same byte
        // for byte.
        EXPECT_EQ(userBefore, ReadFile(HiveFile("user.reg")));
    }
}

TEST_F(RegistryTest, DamagedHiveSeenFirstByAnotherProcessIsSetAsideOnce)
{
    std::filesystem::create_directories(RegistryFolder());
    // The header and the key are good, but the dword has one digit where eight are needed, so the
    // whole file counts as damaged.
    WriteFile(HiveFile("user.reg"), "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n\"v\"=dword:1\n");
    // Error 2 is the Win32 number for "file not found": the probe meets the damage first and
    // answers as if the hive were empty.
    EXPECT_EQ("error 2\n", RunProbe({"reg-get", "u", "", ToHex("v")}).out);
    RegistryKey key;
    EXPECT_EQ(REG_FILE_NOT_FOUND, RegistryKey::Open(Hive::CurrentUser, "A", RegAccess::Read, key));
    EXPECT_TRUE(g_reports.empty()); // the other process set it aside already
    int kept = 0;
    // The comparison adds 1 for each name that begins with the prefix and 0 for the others.
    for (const auto& e : std::filesystem::directory_iterator(RegistryFolder()))
        kept += e.path().filename().string().rfind("user.reg.corrupt-", 0) == 0;
    EXPECT_EQ(1, kept);
    // Setting the file aside moves it away, and neither of the two reads may create a new one in
    // its place.
    EXPECT_FALSE(std::filesystem::exists(HiveFile("user.reg")));
}

} // namespace

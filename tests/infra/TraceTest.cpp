/*
 * Drives the trace facility through its dbg_ calls and checks what arrives: mostly the text
 * captured from stderr, in one test also the shared memory buffer that a trace monitor reads. A
 * typical test sets module levels and layout, makes its calls inside Output, then compares the
 * part of the lines behind the level mark. Levels, layout and nesting depth stay in the process
 * from call to call, so the fixture resets the first two, and a test that leaves scopes open has
 * to close them. Two tests take their levels from the registry, one by a direct update and one by
 * a posted notice.
 */
#include "infra/Trace.h"
#include "infra/TraceInternal.h"
#include "platform/NoticeBus.h"
#include "platform/Registry.h"
#include "platform/Report.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <algorithm>
#include <cctype>
#include <semaphore.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using corvane::test::IsolatedTest;
using corvane::test::ScopedEnv;

namespace {

class TraceTest : public IsolatedTest {
protected:
    // Levels and layout outlive a test, so both are put back to a known state: the listed modules
    // at 0, which lets only level 0 lines through, and the default layout.
    TraceTest() : m_output("TARN_DEBUG_OUTPUT", "1")
    {
        for (const char* m : {"Corvane", "Main", "MainView", "Monitoring", "DBOut", "DBIn", "Network", "RCI"})
            dbg_SetModuleLevel(m, 0);
        dbg_SetLayout(DbgLayout{});
    }
    // What the calls wrote to the debugger output.
    static std::string Output(const std::function<void()>& calls)
    {
        testing::internal::CaptureStderr();
        calls();
        return testing::internal::GetCapturedStderr();
    }
    // Splits at newlines and drops them; a last piece without a newline still counts as a line,
    // and an empty text gives none.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
            lines.push_back(text.substr(start, nl - start));
        if (start < text.size())
            lines.push_back(text.substr(start));
        return lines;
    }
    // The part of a line behind "[level]".
    static std::string AfterLevel(const std::string& line) { return line.substr(line.find(']') + 1); }

    ScopedEnv m_output;
};

} // namespace

TEST_F(TraceTest, WritesALineOnlyUpToTheModulesLevel)
{
    // A line is shown if its level is at most the module's. -1 silences even level 0, and 0x10004
    // passes at 4 because the bit above the low part does not count.
    const struct {
        int moduleLevel;
        unsigned lineLevel;
        bool shown;
    } cases[] = {{0, 0, true},  {0, 1, false}, {4, 4, true},       {4, 5, false},
                 {8, 8, true},  {8, 9, false}, {4, 0x10004, true}, {-1, 0, false}};
    for (const auto& c : cases) {
        dbg_SetModuleLevel("Network", c.moduleLevel);
        std::string out = Output([&] { dbg_Message(DBG_NETWORK, c.lineLevel, "probe %d\n", 7); });
        EXPECT_EQ(out.find("probe 7") != std::string::npos, c.shown) << c.moduleLevel << " " << c.lineLevel;
    }
    EXPECT_FALSE(dbg_SetModuleLevel("LAST", 3));
    EXPECT_FALSE(dbg_SetModuleLevel("network", 3));
    // Still the -1 of the last case, so neither refused name has touched Network: names match by
    // exact case, and LAST is no module.
    EXPECT_EQ(dbg_GetModuleLevel(DBG_NETWORK), -1);
    EXPECT_EQ(Output([] { dbg_Message(DBG_MODULE_COUNT, 0, "x\n"); }), "");
}

TEST_F(TraceTest, PrefixCarriesTickIdsLevelAndPaddedHeader)
{
    dbg_SetModuleLevel("Network", 4);
    const std::string out = Output([] { dbg_Message(DBG_NETWORK, 4, "hello %s\n", "there"); });
    char ids[16];
    // Both ids are cut to their low 12 bits and padded with blanks to three places: a process id
    // of 0x1A2B appears as A2B.
    std::snprintf(ids, sizeof ids, "%3X.%3X", unsigned(getpid()) & 0xFFF, unsigned(gettid()) & 0xFFF);
    const size_t star = out.find('*');
    ASSERT_GE(star, 6u);
    for (size_t i = 0; i < star; ++i)
        EXPECT_TRUE(out[i] == ' ' || std::isdigit(static_cast<unsigned char>(out[i]))) << out;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(out[star - 1])));
    EXPECT_EQ(out.substr(star + 1), std::string(ids) + ": [4]Corvane-Network      hello there\n");

    // The header is cut or padded to the set length, and one blank follows in any case. For 100000
    // the bound is 200: 15 characters of name are followed by 185 of padding and that blank, which
    // make the 186.
    const struct {
        uint32_t headerLen;
        std::string header;
    } cases[] = {{10, "Corvane-Ne "},
                 {15, "Corvane-Network "},
                 {20, "Corvane-Network      "},
                 {0, " "},
                 {100000, "Corvane-Network" + std::string(186, ' ')}}; // bounded at 200
    for (const auto& c : cases) {
        DbgLayout layout;
        layout.headerLen = c.headerLen;
        dbg_SetLayout(layout);
        std::string line = Output([] { dbg_Message(DBG_NETWORK, 1, "text\n"); });
        EXPECT_EQ(AfterLevel(line), c.header + "text\n") << c.headerLen;
    }
}

TEST_F(TraceTest, OverlongLinesAreCutByTheTwoRules)
{
    dbg_SetModuleLevel("DBIn", 8);
    // A format too long to expand: shown unexpanded, 509 characters, marked.
    const std::string format = "%d" + std::string(598, 'f');
    std::string out = Output([&] { dbg_Message(DBG_DBIN, 2, format.c_str(), 12345); });
    // The 509 include the prefix and the 18 characters of the mark, so the line still ends in a
    // newline.
    ASSERT_EQ(out.size(), 509u);
    EXPECT_EQ(out.substr(509 - 18), "*** Truncated ***\n");
    EXPECT_NE(out.find("]Corvane-DBIn         %dfff"), std::string::npos);
    EXPECT_EQ(out.find("12345"), std::string::npos);

    // A short format whose expansion overflows: cut at 511 and announced first.
    const std::string big(1000, 'v');
    // Here the format fits but its expansion does not, so the line loses its end, newline
    // included, and the text runs up to a last 'v'.
    out = Output([&] { dbg_Message(DBG_DBIN, 2, "%s\n", big.c_str()); });
    const std::string notice = "*** THE FOLLOWING DBGMSG DOES NOT FIT IN STACK ALLOCATED STRING ***\n";
    ASSERT_EQ(out.substr(0, notice.size()), notice);
    EXPECT_EQ(out.size() - notice.size(), 511u);
    EXPECT_EQ(out.back(), 'v');
}

TEST_F(TraceTest, HugeLayoutSettingsStillLeaveRoomForTheText)
{
    DbgLayout layout;
    // Both settings lie near the 32-bit limits, and 35 levels times this indent would overflow 32
    // bits. They must be bounded before they are added up, or no room would be left for the text.
    layout.headerLen = 0xFFFFFFFF;
    layout.indentLen = 0x7FFFFFFF;
    dbg_SetLayout(layout);
    dbg_SetModuleLevel("Main", 8);
    Output([] {
        // These entries are left open on purpose: the nesting depth carries over from one Output
        // call to the next.
        for (int i = 0; i < 35; ++i)
            dbg_Enter("deep", 8, DBG_MAIN);
    });
    std::string out = Output([] { dbg_Message(DBG_MAIN, 3, "still here %d\n", 1); });
    EXPECT_LE(out.size(), 511u);
    EXPECT_NE(out.find("still here 1\n"), std::string::npos);
    const std::string format(600, 'q');
    out = Output([&] { dbg_Message(DBG_MAIN, 3, format.c_str()); });
    EXPECT_EQ(out.size(), 509u);
    EXPECT_NE(out.find("qqq*** Truncated ***\n"), std::string::npos);
    out = Output([&] { dbg_Message(DBG_MAIN, 3, "%s", format.c_str()); });
    // The announcement, then the line cut at 511.
    EXPECT_EQ(out.size(), std::strlen("*** THE FOLLOWING DBGMSG DOES NOT FIT IN STACK ALLOCATED STRING ***\n") + 511);
    EXPECT_EQ(out.back(), 'q');
    Output([] {
        // There were 35 enters against these 40 leaves. Were the depth to go below 0, the line
        // that follows could come out wrong, and later tests would inherit the depth.
        for (int i = 0; i < 40; ++i) // more leaves than enters: the depth stays at 0
            dbg_Leave("deep", 8, DBG_MAIN);
    });
    dbg_SetLayout(DbgLayout{});
    out = Output([] { dbg_Message(DBG_MAIN, 3, "flat\n"); });
    EXPECT_EQ(AfterLevel(out), "Corvane-Main         flat\n");
}

TEST_F(TraceTest, ScopesIndentWhatTheyEnclose)
{
    dbg_SetModuleLevel("Main", 5);
    std::string out = Output([] {
        // The scopes stand inside the lambda so that their destructors write the closing braces
        // before the capture ends; quiet is destroyed first and writes nothing.
        CDbgScope outer("Load", 5, DBG_MAIN);
        dbg_Message(DBG_MAIN, 5, "inside\n");
        CDbgScope quiet("Hidden", 6, DBG_MAIN); // above the level: no lines, no indent
        dbg_Enter("100%s", 5, DBG_MAIN);         // a name is text, never a format
        dbg_Message(DBG_MAIN, 5, "deeper\n");
        dbg_Leave("100%s", 5, DBG_MAIN);
    });
    const std::string h = "Corvane-Main         ";
    // Each open scope adds three dots, the default indent length. The name and the braces stand at
    // the depth outside the scope, the enclosed lines one step deeper.
    const std::vector<std::string> expected = {h + "Load()", h + "{",     h + "...inside", h + "...100%s()",
                                               h + "...{",   h + "......deeper", h + "...}", h + "}"};
    std::vector<std::string> got;
    for (const auto& line : Lines(out))
        got.push_back(AfterLevel(line));
    EXPECT_EQ(got, expected);
}

TEST_F(TraceTest, DumpsLayItemsOutPerLine)
{
    dbg_SetModuleLevel("Main", 3);
    // Aligned because the block is also dumped as words and dwords; each byte holds its own index,
    // so a misplaced item shows.
    alignas(4) unsigned char data[64];
    for (int i = 0; i < 64; ++i)
        data[i] = uint8_t(i);
    // Prints the low 32 bits of the address in two halves: 0x7FFC12345678 becomes [1234:5678].
    auto addr = [](const void* p) {
        char text[16];
        auto a = reinterpret_cast<uintptr_t>(p);
        std::snprintf(text, sizeof text, "[%04X:%04X] ", unsigned(a >> 16) & 0xFFFF, unsigned(a) & 0xFFFF);
        return std::string(text);
    };
    // Copies each item into v as it lies in memory, so it reads in the machine's byte order: on a
    // little-endian machine the first word, bytes 00 01, prints as 0100 and the first dword as
    // 03020100.
    auto items = [&](int first, int n, int width) {
        std::string s;
        char text[16];
        for (int i = first; i < first + n; ++i) {
            uint32_t v = 0;
            std::memcpy(&v, data + i * width, size_t(width));
            std::snprintf(text, sizeof text, width == 1 ? "%02X " : width == 2 ? "%04X " : "%08X ", v);
            s += text;
        }
        return s;
    };
    // A line holds 32 bytes, whatever the item width. When the count fills the last line exactly,
    // or is 0, a line with just the address follows: 64 bytes give two full lines and an empty
    // one, 3 bytes give a single line.
    const struct {
        void (*dump)(unsigned, const char*, const void*, uint16_t);
        int width;
        uint16_t count;
        std::vector<std::string> lines;
    } cases[] = {
        {dbg_DumpBytes, 1, 64, {"Block", addr(data) + items(0, 32, 1), addr(data + 32) + items(32, 32, 1), addr(data + 64)}},
        {dbg_DumpBytes, 1, 3, {"Block", addr(data) + items(0, 3, 1)}},
        {dbg_DumpWords, 2, 20, {"Block", addr(data) + items(0, 16, 2), addr(data + 32) + items(16, 4, 2)}},
        {dbg_DumpDwords, 4, 8, {"Block", addr(data) + items(0, 8, 4), addr(data + 32)}},
        {dbg_DumpDwords, 4, 0, {"Block", addr(data)}},
    };
    for (const auto& c : cases) {
        std::string out = Output([&] { c.dump(3, "Block", data, c.count); });
        std::vector<std::string> got;
        for (const auto& line : Lines(out))
            got.push_back(AfterLevel(line).substr(21)); // behind "Corvane-Main" and its padding
        EXPECT_EQ(got, c.lines) << c.width << " x " << c.count;
    }
    EXPECT_EQ(Output([&] { dbg_DumpBytes(4, "Block", data, 8); }), ""); // above Main's level
}

TEST_F(TraceTest, LevelsAndLayoutComeFromTheRegistry)
{
    using namespace platform;
    auto setDword = [](const std::string& path, const char* name, uint32_t v) {
        RegistryKey key;
        ASSERT_EQ(RegistryKey::Create(Hive::LocalMachine, path, RegAccess::ReadWrite, key), REG_OK);
        ASSERT_EQ(key.SetDword(name, v), REG_OK);
    };
    const std::string app = "SOFTWARE\\ZWQ\\Debug\\user\\Corvane\\";
    EXPECT_EQ(Output([] { dbg_Message(DBG_NETWORK, 8, "before\n"); }), "");
    setDword(app + "Network", "DebugLevel", 8);
    // LAST and Nobody name no module; the update has to pass over them and still return 0.
    setDword(app + "LAST", "DebugLevel", 8);
    setDword(app + "Nobody", "DebugLevel", 8);
    setDword(app + "Corvane", "DebugLevel", 2);
    {
        RegistryKey empty;
        ASSERT_EQ(RegistryKey::Create(Hive::LocalMachine, app + "Main", RegAccess::ReadWrite, empty), REG_OK);
    }
    setDword("SOFTWARE\\ZWQ\\util\\DErod", "HeaderLen", 10);
    RegistryKey layout;
    ASSERT_EQ(RegistryKey::Open(Hive::LocalMachine, "SOFTWARE\\ZWQ\\util\\DErod", RegAccess::ReadWrite, layout),
              REG_OK);
    // Only the first character of the value is taken, here '#'.
    ASSERT_EQ(layout.SetString("IndentChar", "#ignored"), REG_OK);

    dbg_SetModuleLevel("Main", 3);
    EXPECT_EQ(dbg_UpdateAllDebugLevels(), 0);
    EXPECT_EQ(dbg_GetModuleLevel(DBG_NETWORK), 8);
    EXPECT_EQ(dbg_GetModuleLevel(DBG_MAIN), 3); // no readable DebugLevel: unchanged
    EXPECT_EQ(dbg_GetModuleLevel(DBG_DBIN), 0);
    EXPECT_EQ(dbg_GetLayout().headerLen, 10u);
    EXPECT_EQ(dbg_GetLayout().indentChar, '#');
    EXPECT_EQ(dbg_GetLayout().indentLen, 3u); // absent: unchanged
    std::string out = Output([] { dbg_Message(DBG_NETWORK, 8, "after\n"); });
    EXPECT_EQ(AfterLevel(out), "Corvane-Ne after\n");

    // The platform layer now reports through the trace facility.
    out = Output([] { platform::Report("hive %s set aside", "machine.reg"); });
    EXPECT_EQ(AfterLevel(out), "Corvane-Co hive machine.reg set aside\n");
    // The update made the trace facility the sink for platform reports; taking it out keeps the
    // reports of later tests from going there.
    platform::SetReportSink(nullptr);
    EXPECT_EQ(dbg_UpdateAllDebugLevelsOfInst(nullptr), 1);
}

TEST_F(TraceTest, NotifyWindowReReadsTheLevelsOnTheNotice)
{
    using namespace platform;
    ASSERT_TRUE(dbg_CreateNotifyWindow("Probe"));
    EXPECT_FALSE(dbg_CreateNotifyWindow("Probe")); // one per process
    RegistryKey key;
    ASSERT_EQ(RegistryKey::Create(Hive::LocalMachine, "SOFTWARE\\ZWQ\\Debug\\user\\Corvane\\RCI", RegAccess::ReadWrite,
                                  key),
              REG_OK);
    // Writing the value changes nothing yet; the module keeps its level until the notice has been
    // handled.
    ASSERT_EQ(key.SetDword("DebugLevel", 6), REG_OK);
    Notice notice;
    notice.message = ZR_DBG_MSG_GET_REGISTRY_LEVEL;
    ASSERT_EQ(NoticeBus::PostTo("DBGModule_WClass", "DERODProbe", notice), PostResult::Posted);
    // The notice is handled at some later moment, so the level is polled, at most 500 times 10 ms,
    // about 5 s.
    for (int i = 0; i < 500 && dbg_GetModuleLevel(DBG_RCI) != 6; ++i)
        usleep(10000);
    EXPECT_EQ(dbg_GetModuleLevel(DBG_RCI), 6);
    platform::SetReportSink(nullptr);
}

TEST_F(TraceTest, NoMonitorMeansDebuggerOutputOnly)
{
    // The monitor's objects may exist while another test acts as the monitor; only the
    // lines' reaching the debugger output is certain.
    dbg_SetModuleLevel("RCI", 1);
    std::string out = Output([] {
        for (int i = 0; i < 3; ++i)
            dbg_Message(DBG_RCI, 1, "line %d\n", i);
    });
    EXPECT_EQ(Lines(out).size(), 3u);
}

// Acts as the trace monitor: creates the buffer and both semaphores, then reads back.
TEST_F(TraceTest, MonitorReadsLinesFromTheSharedBuffer)
{
    // Leftovers are removed first, because sem_open ignores the starting count for a semaphore
    // that already exists.
    shm_unlink(kDbgBufferName);
    sem_unlink(kDbgSemaphoreName);
    sem_unlink(kDbgEventName);
    int fd = shm_open(kDbgBufferName, O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, kDbgBufferSize), 0);
    auto* buffer = static_cast<unsigned char*>(mmap(nullptr, kDbgBufferSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    close(fd);
    ASSERT_NE(buffer, MAP_FAILED);
    // guard starts at 1, free for one holder; event starts at 0 and is posted by the writer.
    sem_t* guard = sem_open(kDbgSemaphoreName, O_CREAT, 0600, 1);
    sem_t* event = sem_open(kDbgEventName, O_CREAT, 0600, 0);
    ASSERT_NE(guard, SEM_FAILED);
    ASSERT_NE(event, SEM_FAILED);
    // Removes the names also when an assertion leaves the test early, so that later trace calls do
    // not find a monitor nobody serves.
    struct Cleanup {
        ~Cleanup()
        {
            shm_unlink(kDbgBufferName);
            sem_unlink(kDbgSemaphoreName);
            sem_unlink(kDbgEventName);
        }
    } cleanup;

    // The first four bytes hold the number of bytes used, low byte first; NUL-terminated lines
    // follow from offset 4.
    auto count = [&] { return uint32_t(buffer[0] | buffer[1] << 8 | buffer[2] << 16 | uint32_t(buffer[3]) << 24); };
    auto lines = [&] {
        std::vector<std::string> v;
        const uint32_t used = std::min<uint32_t>(count(), kDbgBufferSize - 4);
        for (uint32_t at = 0; at < used;) {
            std::string s(reinterpret_cast<const char*>(buffer + 4 + at));
            at += uint32_t(s.size()) + 1;
            v.push_back(s);
        }
        return v;
    };
    const std::string tag = "mon" + std::to_string(getpid()) + " ";

    dbg_SetModuleLevel("Monitoring", 4);
    Output([&] {
        dbg_Message(DBG_MONITORING, 4, "%sfirst %d\n", tag.c_str(), 1);
        dbg_Message(DBG_MONITORING, 4, "%ssecond\n", tag.c_str());
    });
    std::vector<std::string> mine;
    for (const auto& l : lines())
        if (l.find(tag) != std::string::npos)
            mine.push_back(AfterLevel(l));
    EXPECT_EQ(mine, (std::vector<std::string>{"Corvane-Monitoring   " + tag + "first 1\n",
                                              "Corvane-Monitoring   " + tag + "second\n"}));
    EXPECT_EQ(buffer[4 + count()], 0); // one more NUL behind the last line
    int posted = 0;
    sem_getvalue(event, &posted);
    EXPECT_GE(posted, 2);

    // A monitor that never drains: lines stop once fewer than line + 10 bytes are free,
    // and still reach the debugger output.
    const std::string filler(300, 'z');
    std::string out = Output([&] {
        for (int i = 0; i < 20; ++i)
            dbg_Message(DBG_MONITORING, 4, "%s%d %s\n", tag.c_str(), i, filler.c_str());
    });
    EXPECT_EQ(Lines(out).size(), 20u);
    EXPECT_LE(count() + 10, kDbgBufferSize);
    const auto full = lines();
    EXPECT_EQ(std::count_if(full.begin(), full.end(), [&](const std::string& l) { return l.find(tag + "19 ") != std::string::npos; }), 0);

    // A monitor holding the semaphore: the writer gives up, wakes the monitor, adds nothing.
    ASSERT_EQ(sem_wait(guard), 0);
    // Cleared while the semaphore is held, so the count of 0 further down proves that the blocked
    // line was not written.
    std::memset(buffer, 0, kDbgBufferSize);
    sem_getvalue(event, &posted);
    const int before = posted;
    Output([&] { dbg_Message(DBG_MONITORING, 4, "%sblocked\n", tag.c_str()); });
    sem_getvalue(event, &posted);
    EXPECT_GT(posted, before);
    EXPECT_EQ(count(), 0u);
    // Giving the semaphore back lets writing resume; one failed attempt has not switched the
    // buffer off for good.
    sem_post(guard);
    Output([&] { dbg_Message(DBG_MONITORING, 4, "%safter\n", tag.c_str()); });
    EXPECT_GT(count(), 0u);

    sem_close(guard);
    sem_close(event);
    munmap(buffer, kDbgBufferSize);
}

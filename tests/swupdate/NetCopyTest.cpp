// Copying an install file into a network folder on real files in a test's own folder:
// sizes around the chunk, the notices, a file already there, cancel and a source cut
// while it is read (nothing under the final name, no leftovers), the temporary folder,
// shares reached through their local mounts, and a link, a FIFO and the modes a copy
// may have.
#include "SwUpdateTestSupport.h"
#include "support/TestEnv.h"

#include "platform/Registry.h"
#include "swupdate/ShareMounts.h"
#include "swupdate/SUNetCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace swupdatetest;
namespace fs = std::filesystem;

namespace {

// Runs the copier on real files and checks its result, its error text and id, the order of its
// notices and the names left in the target folder. Source fills the src folder, Run collects the
// notices of one copy in a shared list, and the checks then read the target back from disk. The
// tests build a new copier for each copy, so what one copy passes on to the next is the state of
// the folders. A target already in place may be skipped or overwritten, so that state matters.
class NetCopy : public corvane::test::IsolatedTest {
protected:
    // The copier does not create its target folder, as the case of the folder nowhere shows, so
    // both ends have to exist before a test body runs.
    NetCopy()
    {
        fs::create_directories(m_dir.file("src"));
        fs::create_directories(m_dir.file("share"));
    }
    std::string Source(size_t size, const std::string& name = "Setup.exe")
    {
        WriteFile(m_dir.file("src/" + name), Pattern(size));
        return m_dir.file("src/" + name);
    }
    // Runs a copy, recording its notices; react runs inside each notice.
    bool Run(SUNetCopy& copy, std::function<void(SUNetCopy&, int)> react = {})
    {
        // Emptied here, so a test that runs several copies sees the notices of the latest one.
        notices.clear();
        copy.SetNotice([&](int percent, bool failed) {
            notices.push_back({percent, failed});
            if (react)
                react(copy, percent);
        });
        return copy.Run();
    }
    std::vector<Notice> notices;
};

// A notice follows each chunk of 4096 bytes except the last, with the percentage rounded down, and
// 200 marks the end. For 4097 bytes the first chunk gives 4096 * 100 / 4097 = 99 and the one byte
// left gives 200; for 12293 bytes three chunks give 33, 66 and 99.
TEST_F(NetCopy, CopiesEverySizeWithItsNotices)
{
    const struct {
        size_t size;
        std::vector<int> percents; // notices, in order
    } cases[] = {
        {1, {200}},
        {99, {200}},
        {4096, {200}},
        {4097, {99, 200}},
        {3 * 4096 + 5, {33, 66, 99, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // The sizes differ from case to case, so the Setup.exe left by the case before cannot pass
        // for the same file and is written over.
        const std::string source = Source(c.size);
        SUNetCopy copy(source, m_dir.file("share/"));
        ASSERT_TRUE(Run(copy)) << copy.GetError();
        EXPECT_EQ(notices, Progress(c.percents));
        EXPECT_EQ(copy.GetDestination(), m_dir.file("share/Setup.exe"));
        EXPECT_EQ(ReadFile(copy.GetDestination()), Pattern(c.size));
        EXPECT_EQ(Names(m_dir.file("share")), std::set<std::string>{"Setup.exe"});
        EXPECT_EQ(copy.GetError(), "");
    }

    // Having no bytes to copy is a failure, not an empty copy: the single notice carries percent 0
    // and the failed flag.
    SUNetCopy empty(Source(0), m_dir.file("share/"));
    EXPECT_FALSE(Run(empty));
    EXPECT_EQ(empty.GetError(), "Could not get source size or size is 0, Windows error is: 0");
    EXPECT_EQ(empty.GetErrorId(), 1253u);
    EXPECT_EQ(notices, (std::vector<Notice>{{0, true}}));
}

TEST_F(NetCopy, TheSameFileIsSkippedAnotherTimeIsOverwritten)
{
    const std::string source = Source(5000);
    struct stat before;
    ASSERT_EQ(stat(source.c_str(), &before), 0);
    // The target resolves to the source itself, so opening it for writing would destroy what is to
    // be read. The single notice 200, with no 81 before it, shows that no chunk was copied.
    SUNetCopy self(source, m_dir.file("src"));
    ASSERT_TRUE(Run(self));
    EXPECT_EQ(notices, (std::vector<Notice>{{200, false}})) << "nothing copied";
    EXPECT_EQ(Names(m_dir.file("src")), std::set<std::string>{"Setup.exe"});
    EXPECT_EQ(ReadFile(source), Pattern(5000));

    // Same size, other contents and time: copied over.
    const std::string stale = m_dir.file("share/Setup.exe");
    WriteFile(stale, std::string(5000, 'x'));
    const struct utimbuf old{1000000000, 1000000000};
    ASSERT_EQ(utime(stale.c_str(), &old), 0);
    EXPECT_FALSE(SUNetCopy::IsSameFile(source, stale));
    SUNetCopy over(source, m_dir.file("share"));
    ASSERT_TRUE(Run(over));
    // A skipped copy ends with the same 200, so the contents on the next line are what proves the
    // overwrite.
    EXPECT_EQ(notices.back(), (Notice{200, false}));
    EXPECT_EQ(ReadFile(stale), Pattern(5000));
}

TEST_F(NetCopy, CancelAndACutSourceLeaveNothingUnderTheFinalName)
{
    const std::string source = Source(10 * 4096);
    SUNetCopy cancelled(source, m_dir.file("share/"));
    // The cancel comes inside the first notice, after 4096 of 40960 bytes, which is 10 percent.
    // Run then returns true, so a caller has to ask IsCancelled to tell this end from a finished
    // copy.
    EXPECT_TRUE(Run(cancelled, [](SUNetCopy& c, int) { c.Cancel(); })) << "a cancel is no failure";
    EXPECT_TRUE(cancelled.IsCancelled());
    EXPECT_EQ(notices, (std::vector<Notice>{{10, false}})) << "no done notice";
    EXPECT_TRUE(Names(m_dir.file("share")).empty());

    // The source shrinks while it is read: the copy would be short.
    SUNetCopy cut(source, m_dir.file("share/"));
    // One chunk is through when the file is cut to three, so the data ends short of the 40960
    // bytes the copy began with. The remains have to go as well, since a short file under the
    // final name would look like a whole one.
    EXPECT_FALSE(Run(cut, [&](SUNetCopy&, int percent) {
        if (percent == 10) {
            ASSERT_EQ(truncate(source.c_str(), 3 * 4096), 0);
        }
    }));
    EXPECT_EQ(cut.GetError(), "Could not read source file, Windows error is: 5");
    EXPECT_EQ(cut.GetErrorId(), 41400u);
    EXPECT_EQ(notices.back(), (Notice{0, true}));
    EXPECT_TRUE(Names(m_dir.file("share")).empty());
}

TEST_F(NetCopy, FailuresSayWhichStep)
{
    const struct {
        const char* what;
        std::string source;
        std::string destination;
        std::string error;
    } cases[] = {
        {"no source", m_dir.file("src/none.exe"), m_dir.file("share/"), "Could not open source file, Windows error is: 2"},
        {"a folder that does not exist", Source(10), m_dir.file("nowhere/"),
         "Could not create destination file, Windows error is: 2"},
        {"a share not mounted here", Source(10), "\\\\other\\share\\",
         "The network folder \\\\other\\share\\ is not on a share mounted on this computer. Set the share's local mount "
         "point in the console's settings (Share Mounts)., Windows error is: 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SUNetCopy copy(c.source, c.destination);
        EXPECT_FALSE(Run(copy));
        EXPECT_EQ(copy.GetError(), c.error);
        EXPECT_EQ(notices, (std::vector<Notice>{{0, true}}));
    }
}

TEST_F(NetCopy, ALinkIsNotFollowedAndAPrivateFileStaysPrivate)
{
    // A link in place of the install file would publish what it names.
    WriteFile(m_dir.file("private.key"), Pattern(100));
    ASSERT_EQ(chmod(m_dir.file("private.key").c_str(), 0600), 0);
    ASSERT_EQ(symlink(m_dir.file("private.key").c_str(), m_dir.file("src/Setup.exe").c_str()), 0);
    // ELOOP is what open gives for a link in the last place of a path when told not to follow it,
    // so the refusal comes before a byte of the key is read.
    SUNetCopy linked(m_dir.file("src/Setup.exe"), m_dir.file("share/"));
    EXPECT_FALSE(Run(linked));
    EXPECT_EQ(linked.GetError(), "Could not open source file, Windows error is: " + std::to_string(ELOOP));
    EXPECT_TRUE(Names(m_dir.file("share")).empty());

    // A FIFO neither blocks the copy nor is read.
    ASSERT_EQ(mkfifo(m_dir.file("src/fifo.exe").c_str(), 0644), 0);
    SUNetCopy fifo(m_dir.file("src/fifo.exe"), m_dir.file("share/"));
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a copier
    // that waited would hang this test instead of failing it.
    EXPECT_FALSE(Run(fifo));
    EXPECT_EQ(fifo.GetError(), "Could not open source file, Windows error is: " + std::to_string(EINVAL));
    EXPECT_TRUE(Names(m_dir.file("share")).empty());

    // The copy is readable by the share's server, but never by more than its source is.
    const struct {
        // The expected mode is the source's mode masked with 0644: 0755 loses its execute bits and
        // becomes 0644, while 0600 gains nothing and stays 0600.
        mode_t source, copy;
    } modes[] = {{0600, 0600}, {0640, 0640}, {0755, 0644}, {0444, 0444}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.source);
        const std::string source = Source(100, "Mode.exe");
        ASSERT_EQ(chmod(source.c_str(), m.source), 0);
        // Each round writes 100 bytes under one name, so the last round's copy goes first; it
        // could otherwise pass for the same file and keep its old mode.
        fs::remove(m_dir.file("share/Mode.exe"));
        SUNetCopy copy(source, m_dir.file("share/"));
        ASSERT_TRUE(Run(copy)) << copy.GetError();
        struct stat st;
        ASSERT_EQ(stat(copy.GetDestination().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, m.copy);
        fs::remove(source);
    }
}

TEST_F(NetCopy, AnEmptyDestinationIsTheTemporaryFolder)
{
    fs::create_directories(m_dir.file("tmp"));
    corvane::test::ScopedEnv tmp("TMPDIR", m_dir.file("tmp"));
    SUNetCopy copy(Source(300), "");
    ASSERT_TRUE(Run(copy)) << copy.GetError();
    EXPECT_EQ(copy.GetDestination(), m_dir.file("tmp/Setup.exe"));
    EXPECT_EQ(ReadFile(copy.GetDestination()), Pattern(300));
}

TEST_F(NetCopy, SharesAreWrittenThroughTheirMounts)
{
    platform::RegistryKey mounts;
    ASSERT_EQ(platform::RegistryKey::Create(platform::Hive::LocalMachine, kShareMountsKey, platform::RegAccess::ReadWrite,
                                            mounts),
              platform::REG_OK);
    fs::create_directories(m_dir.file("share/kivo"));
    fs::create_directories(m_dir.file("deep"));
    mounts.SetString("\\\\files\\updates", m_dir.file("share"));
    // This mount lies below the other one, and the longer match has to win: the typed folder
    // ending in nightly\x becomes deep/x, not share/kivo/nightly/x.
    mounts.SetString("\\\\files\\updates\\kivo\\nightly", m_dir.file("deep"));
    // Share names match without regard to case and with either separator, but only at a whole
    // folder name, so updatesX is not under updates. A step to the parent folder is refused in
    // both a share and a local path, and a local path must be absolute.
    const struct {
        const char* typed;
        bool ok;
        std::string local;
    } cases[] = {
        {"\\\\FILES\\Updates", true, m_dir.file("share")},
        {"\\\\files\\updates\\kivo\\", true, m_dir.file("share/kivo")},
        {"//files/updates/kivo", true, m_dir.file("share/kivo")},
        {"\\\\files\\updates\\kivo\\nightly\\x", true, m_dir.file("deep/x")},
        {"\\\\files\\updatesX", false, ""},
        {"\\\\files\\updates\\..\\etc", false, ""},
        {"/srv/updates/", true, "/srv/updates/"},
        {"/srv/../etc", false, ""},
        {"updates", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string local;
        EXPECT_EQ(LocalFolderOf(c.typed, local), c.ok);
        if (c.ok) {
            EXPECT_EQ(local, c.local);
        }
    }
    SUNetCopy copy(Source(50), "\\\\files\\updates\\kivo\\");
    ASSERT_TRUE(Run(copy)) << copy.GetError();
    EXPECT_EQ(ReadFile(m_dir.file("share/kivo/Setup.exe")), Pattern(50));
}

} // namespace

// Notices between processes: lookup by class and window name, posting, broadcast, and
// the clean-up of endpoints whose program died.
#include "platform/NoticeBus.h"
#include "platform/Report.h"
#include "platform/RuntimeFolder.h"

#include "ProbeRunner.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace platform;
using namespace corvane::test;

namespace {

void IgnoreReport(const char*) {}

class NoticeBusTest : public IsolatedTest {
protected:
    // Reports are discarded while a test runs, since several tests provoke failures on purpose.
    void SetUp() override { SetReportSink(&IgnoreReport); }
    void TearDown() override { SetReportSink(nullptr); }
};

// Collects what a receiver's thread hands over.
class Inbox {
public:
    // The handler keeps a pointer to this inbox and runs on the receiver's thread, so the inbox
    // must outlive the receiver. Tests declare the inbox first, which destroys it last.
    NoticeReceiver::Handler Handler()
    {
        return [this](const Notice& n) {
            std::lock_guard lock(m_mutex);
            m_notices.push_back(n);
            m_cv.notify_all();
        };
    }
    // Returns a copy of everything gathered so far, which may be more than count, or less once 20
    // seconds have passed. Callers therefore check the size before indexing.
    std::vector<Notice> WaitFor(size_t count)
    {
        std::unique_lock lock(m_mutex);
        // The predicate is tested before sleeping, so notices that came in earlier count too and
        // no wake-up is missed.
        m_cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_notices.size() >= count; });
        return m_notices;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Notice> m_notices;
};

// Uses lstat, so a symbolic link put in a folder's place would show its own mode instead of the
// target's. The mask keeps the set-id and sticky bits, so a match with 0700 rules those out as
// well. A failed lstat leaves 0, which fails the caller's comparison too.
mode_t ModeOf(const std::string& path)
{
    struct stat st{};
    EXPECT_EQ(0, lstat(path.c_str(), &st)) << path;
    return st.st_mode & 07777;
}

// Compares against the names as they stand on disk, that is in encoded form, so a prefix should
// hold only characters that encoding leaves alone. The ~ after the class name keeps "Gone~" from
// counting a class such as "Gone2".
size_t CountEndpoints(const std::string& prefix)
{
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(NoticeBus::Folder()))
        files += e.path().filename().string().rfind(prefix, 0) == 0;
    return files;
}

TEST_F(NoticeBusTest, NoticeReachesAReceiverInAnotherProcess)
{
    const std::string ready = m_dir.file("ready");
    // The last argument is the number of notices the probe waits for before it ends, so its exit
    // code 0 below also shows that both posts arrived.
    int pid = StartProbe({"notice-receive", "CorvaneMainWnd", "Corvane - [demo.crv]", ready, "2"});
    ASSERT_TRUE(WaitForFile(ready));

    EXPECT_EQ(PostResult::Posted, NoticeBus::PostTo("CorvaneMainWnd", "NONE", Notice{0x4C8, 0, 0}));
    // Names match whatever their letter case. The values sit at the edges: all 32 bits set in the
    // second field, a negative number in the third.
    EXPECT_EQ(PostResult::Posted,
              NoticeBus::PostTo("corvanemainwnd", "CORVANE - [DEMO.CRV]", Notice{1, 0xFFFFFFFFu, -5}));
    ASSERT_EQ(0, WaitProbe(pid));

    // The folder is the user's alone.
    EXPECT_EQ(0700u, ModeOf(NoticeBus::Folder()));
    EXPECT_EQ(0700u, ModeOf(RuntimeFolder()));
    EXPECT_EQ(m_dir.file("run") + "/tarn/windows", NoticeBus::Folder());
}

TEST_F(NoticeBusTest, ReceiverOutputMatchesWhatWasPosted)
{
    const std::string ready = m_dir.file("ready");
    std::vector<std::string> args = {"notice-receive", "Cls", "Win", ready, "2"};
    // RunProbe waits, so post from a second probe started once the first is ready.
    int poster = -1;
    // RunProbe blocks this thread until the receiver has its two notices and ends, so the posting
    // has to happen on another one.
    std::thread t([&] {
        if (WaitForFile(ready)) {
            poster = StartProbe({"notice-post", "Cls", "Win", "0x4C8", "7", "-1"});
            // Waiting for the poster to end before posting again fixes the order of the two output
            // lines.
            EXPECT_EQ(0, WaitProbe(poster));
            EXPECT_EQ(PostResult::Posted, NoticeBus::PostTo("NONE", "win", Notice{2, 3, 4}));
        }
    });
    ProbeRun run = RunProbe(args);
    t.join();
    // The receiver prints one line per notice in decimal: 0x4C8 is 4*256 + 12*16 + 8 = 1224.
    EXPECT_EQ("1224 7 -1\n2 3 4\n", run.out);
}

TEST_F(NoticeBusTest, MissingWindowFailsCleanly)
{
    WindowRef ref;
    EXPECT_FALSE(NoticeBus::FindWindow("NoSuchWnd", "NONE", ref));
    EXPECT_EQ(PostResult::NotFound, NoticeBus::PostTo("NoSuchWnd", "NONE", Notice{0x4C8, 0, 0}));
    EXPECT_EQ(0, NoticeBus::Broadcast(Notice{0x4C8, 0, 0}));
    // A reference built by hand skips the lookup, so here the post itself has to notice that the
    // endpoint does not exist.
    EXPECT_FALSE(NoticeBus::Post(WindowRef{"A", "B", "A~B~1-1"}, Notice{}));
    EXPECT_EQ(1, RunProbe({"notice-post", "NoSuchWnd", "NONE", "1", "0", "0"}).exitCode);
}

TEST_F(NoticeBusTest, NoneMatchesAnyNameAndBroadcastReachesEveryWindow)
{
    Inbox inboxA, inboxB;
    NoticeReceiver a, b;
    ASSERT_TRUE(a.Register("ClassA", "Title One"));
    ASSERT_TRUE(b.Register("ClassB", "Title Two"));
    ASSERT_TRUE(a.Start(inboxA.Handler()));
    ASSERT_TRUE(b.Start(inboxB.Handler()));

    struct Lookup {
        const char* cls;
        const char* win;
        const char* found; // class found, or nullptr
    };
    // A pair must match on one and the same window: ClassA and Title Two both exist, but on
    // different receivers. An empty name is no wildcard, unlike NONE, and "Class" shows that a
    // mere prefix does not match.
    const Lookup lookups[] = {
        {"NONE", "title two", "ClassB"}, {"ClassA", "NONE", "ClassA"}, {"CLASSB", "Title Two", "ClassB"},
        {"ClassA", "Title Two", nullptr}, {"ClassA", "", nullptr},     {"Class", "NONE", nullptr},
    };
    for (const auto& l : lookups) {
        WindowRef ref;
        bool found = NoticeBus::FindWindow(l.cls, l.win, ref);
        EXPECT_EQ(l.found != nullptr, found) << l.cls << "/" << l.win;
        if (found && l.found) {
            EXPECT_EQ(l.found, ref.className);
        }
    }

    EXPECT_EQ(PostResult::Posted, NoticeBus::PostTo("NONE", "Title Two", Notice{10, 1, 2}));
    // The directed notice goes out before the broadcast. Had it strayed to the first receiver, it
    // would lie ahead of 0x4C8 there and the check on gotA[0] would fail.
    EXPECT_EQ(2, NoticeBus::Broadcast(Notice{0x4C8, 0, 0}));
    auto gotA = inboxA.WaitFor(1);
    auto gotB = inboxB.WaitFor(2);
    ASSERT_EQ(1u, gotA.size());
    EXPECT_EQ(0x4C8u, gotA[0].message);
    ASSERT_EQ(2u, gotB.size());
    EXPECT_EQ(10u, gotB[0].message);
    EXPECT_EQ(2, gotB[0].lParam);

    // Closing a receiver takes its endpoint away.
    b.Close();
    WindowRef ref;
    EXPECT_FALSE(NoticeBus::FindWindow("ClassB", "NONE", ref));
    // The count of windows reached drops from 2 to 1, as only the first receiver is left.
    EXPECT_EQ(1, NoticeBus::Broadcast(Notice{0x4C8, 0, 0}));
}

TEST_F(NoticeBusTest, AnyTextIsAWindowName)
{
    // Holds the characters most likely to break a file name: the ~ that separates the parts of an
    // endpoint name, the path separator, the % of the escapes, a newline, a control byte and a
    // byte that is not valid UTF-8 here.
    const std::string cls = "Odd~Class/with\\%\"bytes\"\n\x01\xe9";
    const std::string win(150, 'w'); // the endpoint path is longer than a socket address holds
    NoticeReceiver r;
    std::string error;
    ASSERT_TRUE(r.Register(cls, win, &error)) << error;
    WindowRef ref;
    ASSERT_TRUE(NoticeBus::FindWindow(cls, win, ref));
    EXPECT_EQ(cls, ref.className);
    EXPECT_EQ(win, ref.windowName);
    // The endpoint must stay a single path component, or the slash in the class name would lead
    // into another folder.
    EXPECT_EQ(std::string::npos, ref.endpoint.find('/'));
    ASSERT_TRUE(NoticeBus::Post(ref, Notice{5, 6, 7}));
    // No thread was started for this receiver: the posted notice waits in its socket until Receive
    // fetches it here.
    Notice n;
    ASSERT_TRUE(r.Receive(n));
    EXPECT_EQ(5u, n.message);
    // With nothing left to fetch, Receive returns false instead of blocking.
    EXPECT_FALSE(r.Receive(n));

    std::string decoded;
    // Unencoded, the empty text would name no file and ".." would name the parent folder, so both
    // need a form of their own that decodes back.
    for (std::string text : {std::string(""), cls, std::string("..")}) {
        ASSERT_TRUE(DecodeFileName(EncodeFileName(text), decoded));
        EXPECT_EQ(text, decoded);
    }
    // Decoding is strict: an escape cut short after one digit and a bare space are both refused.
    EXPECT_FALSE(DecodeFileName("a%4", decoded));
    EXPECT_FALSE(DecodeFileName("a b", decoded));
}

TEST_F(NoticeBusTest, StaleEndpointsAreRemovedAndBadDatagramsDropped)
{
    const std::string ready = m_dir.file("ready");
    // A thousand notices never come, so the probe cannot end by itself and tidy up before it is
    // killed.
    int pid = StartProbe({"notice-receive", "Gone", "NONE", ready, "1000"});
    ASSERT_TRUE(WaitForFile(ready));
    kill(pid, SIGKILL);
    WaitProbe(pid);
    ASSERT_EQ(1u, CountEndpoints("Gone~")); // the dead program left its endpoint behind

    NoticeReceiver live;
    ASSERT_TRUE(live.Register("Live", "x"));
    // The dead endpoint must not count as a window, and by the time this post has failed its entry
    // is gone from the folder. The live receiver's entry has to survive the same clean-up.
    EXPECT_EQ(PostResult::NotFound, NoticeBus::PostTo("Gone", "NONE", Notice{1, 0, 0}));
    EXPECT_EQ(0u, CountEndpoints("Gone~"));
    EXPECT_EQ(1u, CountEndpoints("Live~"));
    EXPECT_EQ(1, NoticeBus::Broadcast(Notice{1, 0, 0}));

    // Anything but a whole notice is dropped by the receiver.
    WindowRef ref;
    ASSERT_TRUE(NoticeBus::FindWindow("Live", "x", ref));
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // An endpoint is a folder whose socket is called "s". Writing to that socket directly goes
    // round NoticeBus, which would only send well-formed notices.
    std::string path = NoticeBus::Folder() + "/" + ref.endpoint + "/s";
    // Strictly less, so that the terminating zero copied below fits as well.
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // Three ways to be wrong: the four opening bytes alone, 16 bytes without that opening, and 17
    // bytes with it.
    for (std::string junk : {std::string("TNTC"), std::string(16, 'x'), std::string("TNTC") + std::string(13, '\0')})
        sendto(fd, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    close(fd);
    Notice n;
    // The broadcast was queued before the junk, so it comes out first. The next Receive then finds
    // nothing but junk and must return false.
    ASSERT_TRUE(live.Receive(n)); // the broadcast
    EXPECT_EQ(1u, n.message);
    EXPECT_FALSE(live.Receive(n));
}

TEST_F(NoticeBusTest, FallsBackToAPrivateFolderInTmp)
{
    // A runtime folder that does not exist counts as none, which forces the fallback.
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", m_dir.file("missing"));
    std::string folder = NoticeBus::Folder();
    EXPECT_EQ("/tmp/tarn-" + std::to_string(getuid()) + "/windows", folder);
    // Every user can write to /tmp, so the user id keeps the names apart and the outer folder must
    // be closed to others too, not just the inner one.
    EXPECT_EQ(0700u, ModeOf("/tmp/tarn-" + std::to_string(getuid())));
    EXPECT_EQ(0700u, ModeOf(folder));
}

} // namespace

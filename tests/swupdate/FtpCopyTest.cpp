// Uploading an install file to a real FTP server (pyftpdlib, started by the test on
// 127.0.0.2 with a port of its own): the upload under the remote name as built, the
// notices, a wrong password, cancel (nothing stays on the server), and the refusals
// before anything is sent; then servers that misbehave (HostileFtpServer.py): one that
// stores short, one that refuses the rename, one that records what it gets while control
// characters are refused, and one that never answers.
#include "SwUpdateTestSupport.h"
#include "support/TestEnv.h"

#include "swupdate/SUFtpCopy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <poll.h>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace swupdatetest;
namespace fs = std::filesystem;

namespace {

// The server is started with this user and password, and Copier uses them by default, so a test
// names only what it wants wrong.
constexpr const char* kUser = "upload";
constexpr const char* kPassword = "s3cret";

// The server process: started with a home folder, stopped with the test.
class FtpServer {
public:
    ~FtpServer()
    {
        // The check matters: kill with a pid of 0 would signal the test's own process group.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // False, with the reason, when the server does not say its port within the deadline.
    bool Start(const std::string& home, std::string& why)
    {
        return Start({CORVANE_SOURCE_DIR "/tests/swupdate/FtpServer.py", "127.0.0.2", home, kUser, kPassword}, why);
    }
    // The server that misbehaves: its mode, its home and the log of the commands it got.
    bool StartHostile(const std::string& mode, const std::string& home, const std::string& log, std::string& why)
    {
        return Start({CORVANE_SOURCE_DIR "/tests/swupdate/HostileFtpServer.py", mode, "127.0.0.2", home, log}, why);
    }
    // Runs the interpreter on scriptArgs, the script's path first and its arguments after it, with
    // stdout on a pipe. The script must print its port as the first line; that is how the test
    // learns it without fixing one in advance.
    bool Start(std::vector<std::string> scriptArgs, std::string& why)
    {
        int out[2];
        if (pipe(out) != 0) {
            why = "no pipe";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // The distribution's interpreter, which the package serves.
        std::vector<std::string> args = {"/usr/bin/python3"};
        args.insert(args.end(), scriptArgs.begin(), scriptArgs.end());
        std::vector<char*> argv;
        // The argv entries point into args, so args must be complete before this loop and must
        // outlive the spawn.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // Only the child may hold the write end now: if it dies before printing, read returns 0
        // and the loop ends at once instead of running to the deadline.
        close(out[1]);
        if (rc != 0) {
            // posix_spawn leaves the pid undefined when it fails, and the destructor must not
            // signal a stray number.
            m_pid = 0;
            close(out[0]);
            why = "cannot start /usr/bin/python3 (tools/install-deps installs python3-pyftpdlib)";
            return false;
        }
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            // Short waits let the loop look at the deadline ten times a second even when the
            // server prints nothing.
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buffer[64];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            // The line may come in pieces, so they are gathered until the line break: "21" and
            // then "21\n" make port 2121.
            line.append(buffer, size_t(n));
        }
        close(out[0]);
        // atoi gives 0 for an empty or non-numeric line, so 0 serves as the mark of failure. m_pid
        // is kept in that case, and the destructor still stops the process.
        m_port = uint16_t(std::atoi(line.c_str()));
        if (m_port == 0)
            why = "the FTP server did not start (is python3-pyftpdlib installed?)";
        return m_port != 0;
    }
    uint16_t Port() const { return m_port; }

private:
    pid_t m_pid = 0;
    uint16_t m_port = 0;
};

class FtpCopy : public corvane::test::IsolatedTest {
protected:
    void SetUp() override
    {
        fs::create_directories(m_dir.file("home"));
        fs::create_directories(m_dir.file("src"));
        std::string why;
        ASSERT_TRUE(StartServer(server, why)) << why;
    }
    // Called from SetUp, before the test body runs; a derived fixture overrides it to start its
    // server later.
    virtual bool StartServer(FtpServer& s, std::string& why) { return s.Start(m_dir.file("home"), why); }
    std::string Source(size_t size, const std::string& name = "Setup.exe")
    {
        WriteFile(m_dir.file("src/" + name), Pattern(size));
        return m_dir.file("src/" + name);
    }
    // Makes a copy object aimed at the running server, so the server must have been started first
    // for its port to be known. The recorded notices are cleared here, which lets a test make one
    // copier after another and check each by itself.
    std::unique_ptr<SUFtpCopy> Copier(const std::string& source, const std::string& folder,
                                      const std::string& password = kPassword, const std::string& user = kUser,
                                      const std::string& address = "127.0.0.2")
    {
        auto copy = std::make_unique<SUFtpCopy>(source, folder, address, user, password);
        copy->SetPort(server.Port());
        copy->SetTimeouts(std::chrono::seconds(10), std::chrono::seconds(10));
        notices.clear();
        // The notice is held by the copy itself, so the plain pointer stays valid for as long as
        // the notice can be called. It records first and cancels second, so the notice that
        // triggers a cancel is in the list.
        copy->SetNotice([this, c = copy.get()](int percent, bool failed) {
            notices.push_back({percent, failed});
            if (cancelAt && percent == cancelAt)
                c->Cancel();
        });
        return copy;
    }
    std::set<std::string> Home() { return Names(m_dir.file("home")); }

    FtpServer server;
    std::vector<Notice> notices;
    // The percentage at which the notice cancels the copy; 0 means never, so a failure notice,
    // which carries 0, does not trigger it.
    int cancelAt = 0;
};

TEST_F(FtpCopy, UploadsUnderTheRemoteNameAsBuilt)
{
    const struct {
        size_t size;
        const char* folder;
        std::string remote; // the name the server stored
        std::vector<int> percents;
    } cases[] = {
        {3 * 4096 + 5, "updates\\", "updates\\Setup.exe", {33, 66, 99, 100, 200}},
        {1, "\\", "\\Setup.exe", {100, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        auto copy = Copier(Source(c.size), c.folder);
        ASSERT_TRUE(copy->Run()) << copy->GetError();
        EXPECT_EQ(notices, Progress(c.percents));
        EXPECT_EQ(copy->GetDestination(), c.remote);
        // The backslash is an ordinary character of the stored file's name here, not a folder
        // separator: the server's home holds one file called "updates\Setup.exe". It is removed so
        // that the check below sees only leftovers, and the next case starts with an empty home.
        EXPECT_EQ(ReadFile(m_dir.file("home/" + c.remote)), Pattern(c.size)) << "binary, whole";
        fs::remove(m_dir.file("home/" + c.remote));
        EXPECT_TRUE(Home().empty()) << "no temporary name is left";
    }
}

TEST_F(FtpCopy, RefusalsAndFailuresSayWhichStep)
{
    const struct {
        const char* what;
        std::string source;
        std::string folder;
        std::string password;
        std::string error; // whole, or its start when it ends in ": "
        uint32_t id;
    } cases[] = {
        {"a wrong password", Source(10), "x\\", "wrong", "Logging on to FTP server Windows error is: ", 1257},
        {"no remote folder", Source(10), "", kPassword, "No destination was provided, Windows error is: 0", 1251},
        {"an empty source", Source(0, "empty.exe"), "x\\", kPassword,
         "Could not get source size or size is 0, Windows error is: 0", 1253},
        {"no source", m_dir.file("src/none.exe"), "x\\", kPassword,
         "Could not open source file Windows error is: No such file or directory", 1252},
        {"a line break in the remote name", Source(10, "a\r\nDELE b"), "x\\", kPassword,
         "The FTP address, folder, user name and password may not hold control characters such as a line break. "
         "Please check them on the Upload page.",
         41407},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto copy = Copier(c.source, c.folder, c.password);
        EXPECT_FALSE(copy->Run());
        // For an error that ends in ": " only the start is compared, and some text must follow it,
        // because the session's own wording is not fixed here.
        if (c.error.ends_with(": ")) {
            EXPECT_TRUE(copy->GetError().starts_with(c.error)) << copy->GetError();
            EXPECT_GT(copy->GetError().size(), c.error.size()) << "with the session's reason";
        } else {
            EXPECT_EQ(copy->GetError(), c.error);
        }
        EXPECT_EQ(copy->GetErrorId(), c.id);
        // Each refusal gives exactly one notice, a failure at 0 percent, and no progress before
        // it.
        EXPECT_EQ(notices, (std::vector<Notice>{{0, true}}));
        EXPECT_TRUE(Home().empty());
    }
}

TEST_F(FtpCopy, CancelLeavesNothingOnTheServer)
{
    // The source is ten blocks of 4096 bytes, so the first block makes 10 percent and its notice
    // cancels the copy from inside Run. Run still returns true: a cancel is told by IsCancelled,
    // not as an error.
    cancelAt = 10;
    auto copy = Copier(Source(10 * 4096), "updates\\");
    EXPECT_TRUE(copy->Run()) << copy->GetError();
    EXPECT_TRUE(copy->IsCancelled());
    EXPECT_EQ(notices, (std::vector<Notice>{{10, false}})) << "no done notice";
    EXPECT_TRUE(Home().empty());
}

// Each test starts the server in the mode it needs.
class HostileFtp : public FtpCopy {
protected:
    // The base SetUp runs before the test can name a mode, so this only reports success. Until
    // Serve is called there is no server and Port() is 0.
    bool StartServer(FtpServer&, std::string&) override { return true; }
    void Serve(const std::string& mode)
    {
        std::string why;
        ASSERT_TRUE(server.StartHostile(mode, m_dir.file("home"), m_dir.file("commands.log"), why)) << why;
    }
    // Reads the log anew at each call, so a test can poll it while the server runs.
    std::string Commands() { return ReadFile(m_dir.file("commands.log")); }
};

TEST_F(HostileFtp, AnUploadAcknowledgedShortIsAFailure)
{
    Serve("short");
    auto copy = Copier(Source(1000000), "updates\\");
    EXPECT_FALSE(copy->Run());
    EXPECT_EQ(copy->GetError(), "Error while searching or copying FTP file Windows error is: the server holds 65536 "
                                "of the file's 1000000 bytes");
    EXPECT_EQ(copy->GetErrorId(), 1256u);
    EXPECT_EQ(notices.back(), (Notice{0, true}));
    EXPECT_TRUE(Home().empty()) << "nothing under the final name, and the part removed";
    // RNTO is the FTP command that gives a file its new name. Its absence shows that the size was
    // checked before the rename, so a short upload never appears under the final name.
    EXPECT_EQ(Commands().find("RNTO"), std::string::npos) << Commands();
}

TEST_F(HostileFtp, ARefusedRenameIsAFailureWithTheServersReason)
{
    Serve("norename");
    auto copy = Copier(Source(100000), "updates\\");
    EXPECT_FALSE(copy->Run());
    const std::string& error = copy->GetError();
    EXPECT_TRUE(error.starts_with("Error while searching or copying FTP file Windows error is: ")) << error;
    // 550 is the FTP reply code for a refused file action; finding it shows that the server's
    // answer is passed on to the user.
    EXPECT_NE(error.find("550"), std::string::npos) << "the server's answer: " << error;
    EXPECT_EQ(error.find("inet_ntop"), std::string::npos) << error;
    EXPECT_TRUE(Home().empty()) << "the part removed";
}

TEST_F(HostileFtp, ControlCharactersNeverReachTheServer)
{
    Serve("record");
    // A file that an injected DELE could remove. Were "upload\r\nDELE victim" sent as it stands,
    // the server would read a USER command and then a DELE of its own.
    WriteFile(m_dir.file("home/victim"), "keep");
    const std::string source = Source(100);
    const struct {
        const char* what;
        std::string user, password, folder, address;
    } cases[] = {
        {"a user name", "upload\r\nDELE victim", kPassword, "x\\", "127.0.0.2"},
        {"a password", kUser, "s3cret\r\nDELE victim", "x\\", "127.0.0.2"},
        {"a folder", kUser, kPassword, "x\nDELE victim\r\n\\", "127.0.0.2"},
        {"an address", kUser, kPassword, "x\\", "127.0.0.2\r\nDELE victim"},
        {"a tab in a user name", "up\tload", kPassword, "x\\", "127.0.0.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto copy = Copier(source, c.folder, c.password, c.user, c.address);
        EXPECT_FALSE(copy->Run());
        EXPECT_EQ(copy->GetError(), "The FTP address, folder, user name and password may not hold control characters "
                                    "such as a line break. Please check them on the Upload page.");
        EXPECT_EQ(copy->GetErrorId(), 41407u);
    }
    // Two proofs are taken after all the cases: the command log holds no DELE, and the file still
    // has its content.
    EXPECT_EQ(Commands().find("DELE"), std::string::npos) << Commands();
    EXPECT_EQ(ReadFile(m_dir.file("home/victim")), "keep");
}

TEST_F(HostileFtp, ASilentServerFailsWithItsReasonOrEndsAtCancel)
{
    Serve("silent");
    // Its time-out, told as such.
    auto timedOut = Copier(Source(100), "x\\");
    // Replaces the ten seconds set by Copier, so this half of the test lasts about a second.
    timedOut->SetTimeouts(std::chrono::seconds(1), std::chrono::seconds(1));
    EXPECT_FALSE(timedOut->Run());
    EXPECT_TRUE(timedOut->GetError().starts_with("Logging on to FTP server Windows error is: Timeout was reached"))
        << timedOut->GetError();
    EXPECT_EQ(timedOut->GetError().find("inet_ntop"), std::string::npos) << timedOut->GetError();

    // Cancel from another thread ends the wait for the server's greeting, long before any
    // time-out would.
    auto copy = Copier(Source(100), "x\\");
    copy->SetTimeouts(std::chrono::seconds(60), std::chrono::seconds(60));
    // Atomic because this thread polls it while the worker runs. The plain result is read only
    // after the join, which makes that safe.
    std::atomic<bool> ended = false;
    bool result = false;
    std::thread worker([&] {
        result = copy->Run();
        ended = true;
    });
    // The server has the connection (it logs each one it accepts); the copy waits on it.
    ASSERT_TRUE(
        corvane::test::WaitUntil([&] { return Commands().find("(connected)") != Commands().rfind("(connected)"); }));
    EXPECT_FALSE(ended);
    copy->Cancel();
    // Five seconds is far below the 60-second time-outs, so an end within it can only come from
    // the cancel.
    EXPECT_TRUE(corvane::test::WaitUntil([&] { return ended.load(); }, std::chrono::seconds(5)));
    worker.join();
    EXPECT_TRUE(result) << "a cancel is no failure";
    EXPECT_TRUE(copy->IsCancelled());
    // The failure notice of the timed-out copy is not in the list, since making the second copier
    // cleared it.
    EXPECT_TRUE(notices.empty()) << "neither a failure nor done";
}

} // namespace

// Starting programs, opening documents, loading modules, device requests, clock and ids.
#include "platform/Clock.h"
#include "platform/CoreDumps.h"
#include "platform/DeviceControl.h"
#include "platform/ModuleLoader.h"
#include "platform/Spawn.h"

#include "ProbeRunner.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace platform;
using namespace corvane::test;

namespace {

// Arguments are stored with a zero byte after each, so newlines and empty arguments come back
// intact: "a", 0, 0, "b", 0 reads as "a", "", "b". A missing file gives an empty list.
std::vector<std::string> ReadArgs(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> args;
    for (std::string a; std::getline(in, a, '\0');)
        args.push_back(a);
    return args;
}

class ProcessTest : public IsolatedTest {};

TEST_F(ProcessTest, SpawnPassesArgumentsUnchanged)
{
    const std::string out = m_dir.file("args");
    // A shell would split, expand or run parts of these; they come back unchanged only if the
    // program is started without one.
    const std::vector<std::string> tricky = {
        "two words", "\"quoted\" and 'single'", "$HOME;echo x|cat>`id` && *", "", "back\\slash\nnewline", "-x",
    };
    std::vector<std::string> argv = {HelperProgram("platform_probe"), "argv-dump", out};
    argv.insert(argv.end(), tricky.begin(), tricky.end());
    pid_t pid = -1;
    ASSERT_EQ(0, Spawn(argv, &pid));
    // Starts at a value that is no exit code, so a WaitProcess that left it unset would show.
    int code = -2;
    ASSERT_EQ(0, WaitProcess(pid, &code));
    EXPECT_EQ(0, code);
    EXPECT_EQ(tricky, ReadArgs(out));

    // Failures come back as errno values from Spawn itself: the caller learns of a missing program
    // at once, not from a child's exit code.
    EXPECT_EQ(ENOENT, Spawn({"tarn-no-such-program-here"}, &pid));
    EXPECT_EQ(EINVAL, Spawn({}, &pid));
}

TEST_F(ProcessTest, ShellOpenOpensOnlyWebAddressesAndExistingPaths)
{
    const std::string out = m_dir.file("opened");
    // The opener's arguments are what is being tested, so it learns where to record them from the
    // environment instead.
    ScopedEnv capture("TARN_TEST_OPENER_OUT", out);
    const std::string opener = HelperProgram("platform_opener");
    const std::string doc = m_dir.file("-report.html");
    std::ofstream(doc) << "<html/>";

    struct Case {
        std::string target;
        std::string passed; // empty: refused
    };
    // A web address goes through as written, spaces and quotes included, with its scheme in either
    // letter case. A path is tidied first: "/./" drops out, so both spellings of the document
    // arrive as the same argument. Other schemes, options, missing files and text with a line
    // break are refused.
    const Case cases[] = {
        {"https://127.0.0.2/reports?user=a b&x=\"y\"", "https://127.0.0.2/reports?user=a b&x=\"y\""},
        {"HTTP://127.0.0.2/", "HTTP://127.0.0.2/"},
        {doc, doc},
        {m_dir.path() + "/./-report.html", doc},
        {"file:///etc/passwd", ""},
        {"ftp://127.0.0.2/x", ""},
        {"javascript:alert(1)", ""},
        {"--help", ""},
        {m_dir.file("missing.html"), ""},
        {"http://127.0.0.2/\nsecond line", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // A file left by the previous case would satisfy WaitForFile at once and be compared with
        // the wrong target.
        std::remove(out.c_str());
        std::string error;
        bool opened = ShellOpen(c.target, &error, opener);
        EXPECT_EQ(!c.passed.empty(), opened) << error;
        if (opened) {
            ASSERT_TRUE(WaitForFile(out));
            // Exactly one argument is expected, so a target split at its spaces would fail.
            EXPECT_EQ(std::vector<std::string>{c.passed}, ReadArgs(out));
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(ProcessTest, ModuleLoaderLoadsByNameOnly)
{
    ScopedEnv dir("TARN_MODULE_DIR", TestModuleDir());
    // None of these may reach the search for a file: a separator or a double dot could lead out of
    // the module folder.
    for (const char* bad : {"../x", "a/b", "a\\b", "..", "x..y", "", "/abs"}) {
        ModuleLoader loader;
        std::string error;
        EXPECT_FALSE(ModuleLoader::IsValidName(bad)) << bad;
        EXPECT_FALSE(loader.Load(bad, &error)) << bad;
        EXPECT_EQ("not a module name", error);
    }
    ModuleLoader loader;
    std::string error;
    ASSERT_TRUE(loader.Load("platform_testmodule", &error)) << error;
    auto update = reinterpret_cast<int (*)()>(loader.Symbol("dbg_UpdateAllDebugLevels"));
    ASSERT_NE(nullptr, update);
    EXPECT_EQ(4088, update());
    EXPECT_EQ(nullptr, loader.Symbol("NoSuchExport"));
    loader.Unload();
    // After Unload a lookup gives null. The update pointer taken earlier points into the unloaded
    // module and must not be called any more.
    EXPECT_EQ(nullptr, loader.Symbol("dbg_UpdateAllDebugLevels"));
    EXPECT_FALSE(loader.Load("NOTTHERE.DLL", &error));
    EXPECT_FALSE(error.empty());
}

// Without a folder named, modules are looked for beside the program: the install's lib
// folder first, then a build tree's; a module in neither says where it was looked for.
TEST_F(ProcessTest, ModuleLoaderLooksBesideTheProgramWithoutAFolderNamed)
{
    ScopedEnv dir("TARN_MODULE_DIR", "");
    // The link gives the program's real place, so the expected folders do not depend on the
    // working directory.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(ModuleLoader::Folders(), (std::vector<std::string>{exe + "/../lib", exe + "/lib"}));
    ModuleLoader loader;
    std::string error;
    EXPECT_FALSE(loader.Load("platform_testmodule", &error));
    // The file name is built from the module name by putting "lib" before it and ".so" after it,
    // and the message lists the folders in the order searched.
    EXPECT_EQ(error, "libplatform_testmodule.so is not in " + exe + "/../lib nor " + exe + "/lib");
}

// A library of the system loads by its soname alone; a path or an unknown name does not.
TEST_F(ProcessTest, ModuleLoaderLoadsSystemLibrariesBySonameOnly)
{
    ModuleLoader loader;
    std::string error;
    ASSERT_TRUE(loader.LoadSystemLibrary("libc.so.6", &error)) << error;
    EXPECT_NE(loader.Symbol("getpid"), nullptr);
    for (const char* bad : {"", "/lib/x86_64-linux-gnu/libc.so.6", "./libc.so.6"}) {
        EXPECT_FALSE(loader.LoadSystemLibrary(bad, &error)) << bad;
        EXPECT_EQ(error, "not a library name") << bad;
        // The loader held libc.so.6 when the loop began, so this also shows that a refused name
        // lets go of the library loaded before.
        EXPECT_FALSE(loader.IsLoaded());
    }
    EXPECT_FALSE(loader.LoadSystemLibrary("libcorvane-not-there.so.0", &error));
    EXPECT_NE(error.find("libcorvane-not-there.so.0"), std::string::npos) << error;
}

TEST_F(ProcessTest, DeviceControlOpensOnlyCharacterDevices)
{
    struct Case {
        const char* name;
        DeviceStep failedAt;
        int error;
    };
    // Each case stops at a different check. "null" opens and fails only at the request; a name
    // with a slash is refused as invalid; "." passes as a name but is a folder, not a character
    // device.
    const Case cases[] = {
        {"null", DeviceStep::Control, ENOTTY},      // a real character device without this request
        {"tarn-no-such-device", DeviceStep::Open, ENOENT},
        {"../etc/passwd", DeviceStep::Open, EINVAL},
        {".", DeviceStep::Open, ENODEV},            // the /dev folder itself
    };
    for (const auto& c : cases) {
        DeviceControlResult r = DeviceControl(c.name, 0xFF8);
        EXPECT_EQ(c.failedAt, r.failedAt) << c.name;
        EXPECT_EQ(c.error, r.error) << c.name;
        // The path is filled in even when the name was refused, so a message can always say what
        // was asked for.
        EXPECT_EQ(std::string("/dev/") + c.name, r.path);
    }
}

TEST_F(ProcessTest, ClockAndIds)
{
    uint32_t before = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Unsigned subtraction stays right when the counter wraps between the two readings: from
    // 0xFFFFFFF0 to 0x14 gives 0x24, that is 36.
    uint32_t elapsed = GetTickCount() - before;
    EXPECT_GE(elapsed, 30u);
    // The upper bound is wide so that a busy machine does not fail the test, yet it catches a
    // clock counting in a finer unit such as microseconds.
    EXPECT_LT(elapsed, 10000u);
    EXPECT_EQ(static_cast<uint32_t>(getpid()), GetCurrentProcessId());
    EXPECT_EQ(GetCurrentProcessId(), GetCurrentThreadId()); // gtest runs tests on the main thread
    uint32_t other = 0;
    // Joining before the comparison makes the other thread's write to the variable visible here.
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(0u, other);
    EXPECT_NE(GetCurrentThreadId(), other);
}

TEST_F(ProcessTest, CoreDumpsOffForGood)
{
    // In a child: the test process itself stays as it was.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit core{};
        // Both limits must be 0: a process without privileges can raise its soft limit up to the
        // hard one, but not the hard one itself. The dumpable flag is checked separately, as the
        // limits do not show it.
        const bool off = DisableCoreDumps() && ::getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur == 0 &&
                         core.rlim_max == 0 && ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
        ::_exit(off ? 0 : 1);
    }
    // The child leaves through _exit, without running the test framework's exit handlers a second
    // time, so its exit code is the only result. A child ended by a signal counts as a failure as
    // well.
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

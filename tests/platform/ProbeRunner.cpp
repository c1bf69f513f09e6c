/*
 * Starts the platform_probe helper with posix_spawn, handing it this process's environment, so
 * variables set by a test reach the child. A probe is either run to its end with its standard
 * output collected, or left running while the test goes on. In the second case the test usually
 * waits for a file the probe creates as its ready sign, and later reaps it by pid.
 */
#include "ProbeRunner.h"

#include "support/TestEnv.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace corvane::test {

namespace {

// The pointers lead into the strings of all, which must stay alive and unchanged until the spawn
// is done. The closing null ends the list.
std::vector<char*> MakeArgv(std::vector<std::string>& all)
{
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

ProbeRun RunProbe(const std::vector<std::string>& args)
{
    ProbeRun run;
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child; only the copy made on descriptor 1
    // survives there.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return run;
    std::vector<std::string> all{HelperProgram("platform_probe")};
    all.insert(all.end(), args.begin(), args.end());
    auto argv = MakeArgv(all);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, the read below would never see the end of the output.
    close(fds[1]);
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        // Drains the pipe before waiting for the child. The other way round, a child that filled
        // the pipe would block on writing while this side waited for its exit.
        while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                run.out.append(buf, static_cast<size_t>(n));
        run.exitCode = WaitProbe(pid);
    }
    close(fds[0]);
    return run;
}

int StartProbe(const std::vector<std::string>& args)
{
    std::vector<std::string> all{HelperProgram("platform_probe")};
    all.insert(all.end(), args.begin(), args.end());
    auto argv = MakeArgv(all);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

int WaitProbe(int pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitForFile(const std::string& path)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    struct stat st{};
    while (stat(path.c_str(), &st) != 0) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that bytes from 0x80 up do not give a negative index: 0xE9 gives digits 14 and
    // 9, "e9".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace corvane::test

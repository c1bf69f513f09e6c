/*
 * Starts child programs from an argument list and hands web addresses or local paths to an opener
 * program. ShellOpen reduces its target to one checked argument, then calls Spawn without a pid,
 * so a detached thread reaps the opener. A caller that takes the pid has to reap the child itself
 * through WaitProcess, or it stays a zombie after it ends.
 */
#include "platform/Spawn.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace platform {

namespace {

bool StartsWithNoCase(const std::string& s, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size())
            return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        if (c != prefix[i])
            return false;
    }
    return true;
}

bool HasControlBytes(const std::string& s)
{
    // Read as unsigned, so UTF-8 bytes from 0x80 up don't turn negative and count as below 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

} // namespace

int Spawn(const std::vector<std::string>& argv, pid_t* pid)
{
    if (argv.empty() || argv[0].empty())
        return EINVAL;
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = -1;
    // posix_spawnp returns the error number itself instead of setting errno.
    int rc = ::posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0)
        return rc;
    if (pid)
        *pid = child;
    else
        std::thread([child] {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    return 0;
}

int WaitProcess(pid_t pid, int* exitCode)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return errno;
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return 0;
}

bool ShellOpen(const std::string& target, std::string* error, const std::string& opener)
{
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    std::string argument;
    if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://")) {
        if (HasControlBytes(target))
            return fail("the address holds control characters");
        argument = target;
    } else if (target.find("://") != std::string::npos && target.find('/') > target.find(':')) {
        return fail("only http and https addresses are opened");
    } else {
        char resolved[PATH_MAX];
        struct stat st{};
        if (target.empty() || ::stat(target.c_str(), &st) != 0 || !::realpath(target.c_str(), resolved))
            return fail("no such file or folder");
        argument = resolved;
    }
    int rc = Spawn({opener, argument});
    // Success means only that the opener started; its exit status is not looked at.
    if (rc != 0)
        return fail("the program that opens documents could not be started");
    return true;
}

} // namespace platform

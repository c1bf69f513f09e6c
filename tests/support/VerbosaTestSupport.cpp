/*
 * Writes and reads registry values for tests, and drives a helper program over pipes. ConsoleChild
 * spawns the helper with its stdin and stdout on pipes and its stderr in the trace file. Commands
 * go out through Send; answers come back through NextLine, which cuts the byte stream into lines
 * and on which WaitFor builds. Emit joins both channels: it waits for the answer on stdout, then
 * looks in the trace file.
 */
#include "support/VerbosaTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>
#include <fstream>
#include <sstream>

extern char** environ;

namespace corvane::test {

using platform::Hive;
using platform::RegAccess;
using platform::RegistryKey;
using platform::REG_OK;

namespace {

RegistryKey CreateKey(const std::string& path)
{
    RegistryKey key;
    // A failure is recorded but does not end the test, so callers go on with whatever key they get
    // back.
    EXPECT_EQ(RegistryKey::Create(Hive::LocalMachine, path, RegAccess::ReadWrite, key), REG_OK) << path;
    return key;
}

std::string TreePath(const std::string& tree, const std::string& container)
{
    return "SOFTWARE\\ZWQ\\debug\\" + tree + "\\" + container;
}

} // namespace

void SeedModule(const std::string& tree, const std::string& container, const std::string& module, const ModuleSeed& seed)
{
    RegistryKey key = CreateKey(TreePath(tree, container) + "\\" + module);
    if (seed.type)
        key.SetDword("ModuleType", *seed.type);
    if (seed.level)
        key.SetDword("DebugLevel", *seed.level);
    if (seed.mon)
        key.SetString("MonLevel", *seed.mon);
}

void SeedContainer(const std::string& tree, const std::string& container, const std::string& className,
                   const std::string& windowName)
{
    RegistryKey key = CreateKey(TreePath(tree, container));
    key.SetString("ClassName", className);
    key.SetString("WindowName", windowName);
}

std::optional<uint32_t> ReadDword(const std::string& path, const std::string& name)
{
    RegistryKey key;
    uint32_t value = 0;
    // A key that does not open and a value that cannot be read give the same nullopt, so a test
    // cannot tell them apart here.
    if (RegistryKey::Open(Hive::LocalMachine, path, RegAccess::Read, key) != REG_OK ||
        key.QueryDword(name, value) != REG_OK)
        return std::nullopt;
    return value;
}

std::optional<std::string> ReadString(const std::string& path, const std::string& name)
{
    RegistryKey key;
    std::string value;
    if (RegistryKey::Open(Hive::LocalMachine, path, RegAccess::Read, key) != REG_OK ||
        key.QueryString(name, value) != REG_OK)
        return std::nullopt;
    return value;
}

void WriteDword(const std::string& path, const std::string& name, uint32_t value)
{
    EXPECT_EQ(CreateKey(path).SetDword(name, value), REG_OK);
}

void WriteString(const std::string& path, const std::string& name, const std::string& value)
{
    EXPECT_EQ(CreateKey(path).SetString(name, value), REG_OK);
}

ConsoleChild::ConsoleChild(const std::string& traceFile) : m_traceFile(traceFile)
{
    int in[2], out[2];
    // Close-on-exec keeps the child from inheriting the parent's ends: holding the write end of
    // its own stdin, it would never see end of file. The dup2 actions below give it descriptors 0
    // and 1 without that flag. On failure m_pid stays -1 and Started() is false.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, traceFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string program = HelperProgram("verbosa_console");
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // The child's trace lines go to its stderr (the trace file).
    std::vector<std::string> env;
    // An inherited setting is dropped first, so that the one added below is the only entry of that
    // name; 18 is the length of the name with its equals sign.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TARN_DEBUG_OUTPUT=", 18) != 0)
            env.emplace_back(*e);
    env.emplace_back("TARN_DEBUG_OUTPUT=1");
    std::vector<char*> envp;
    // The pointers are taken only once env is complete, since a growing vector may move its
    // strings.
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // With this copy of the write end left open, NextLine would never see end of file after the
    // child exits.
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
}

ConsoleChild::~ConsoleChild()
{
    if (m_pid > 0) {
        Send("quit");
        close(m_in);
        // The child gets ten seconds to leave by itself, checked every 10 ms, and is then killed.
        // Both ways end in a successful waitpid, so no zombie is left behind.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            usleep(10000);
        }
    } else if (m_in >= 0) {
        close(m_in);
    }
    if (m_out >= 0)
        close(m_out);
}

void ConsoleChild::Send(const std::string& line)
{
    const std::string text = line + "\n";
    if (m_in >= 0)
        (void)!write(m_in, text.data(), text.size());
}

std::optional<std::string> ConsoleChild::NextLine(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // One read may bring several lines or part of one, so the rest stays in m_buffer for the
        // next call: after "a\nb" this returns "a" and keeps "b". Buffered lines are served before
        // the deadline is looked at.
        const size_t nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            std::string line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd p{m_out, POLLIN, 0};
        // A time-out or an interrupted poll goes back to the top, where the deadline decides.
        if (poll(&p, 1, int(left.count())) <= 0)
            continue;
        char chunk[256];
        const ssize_t n = read(m_out, chunk, sizeof chunk);
        if (n <= 0)
            return std::nullopt;
        m_buffer.append(chunk, size_t(n));
    }
}

bool ConsoleChild::WaitFor(const std::string& expected, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Each line gets only the time that is left, so a stream of other lines cannot stretch the
        // wait beyond timeoutMs.
        std::optional<std::string> line = NextLine(int(left.count()));
        if (!line)
            return false;
        if (*line == expected)
            return true;
    }
}

bool ConsoleChild::Emit(int n)
{
    Send("emit " + std::to_string(n));
    const bool answered = WaitFor("done " + std::to_string(n));
    EXPECT_TRUE(answered) << "the stand-in console did not answer emit " << n;
    if (!answered)
        return false;
    std::ifstream in(m_traceFile);
    std::stringstream all;
    all << in.rdbuf();
    // The line break in the search text keeps probe 1 from matching "probe 12". The whole file is
    // searched, so a probe of the same number from an earlier call counts too: use a new n for
    // each call.
    return all.str().find("probe " + std::to_string(n) + "\n") != std::string::npos;
}

} // namespace corvane::test

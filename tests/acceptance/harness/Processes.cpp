// The harness's processes: the X server, simkernel and its journal, and the profile they
// run in.
#include "acceptance/harness/Harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Starts the outside programs a test needs, keeps track of them, and reads what they write.
// Profile makes the folder tree and the environment that confines a program to it; Process spawns
// a program with that environment and reaps it; Display and Kernel build on both. Neither is told
// a fixed number: the X server sends its display number through a pipe, and the kernel prints its
// port, which later starts ask for again. Journal keeps no lines between calls but rereads the
// kernel's file each time, so a mark is just a line count. Kernel and journal waits poll through
// WaitFor.
extern char** environ;

namespace acc {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- small things

bool WaitFor(const std::function<bool()>& condition, Millis deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    // Polls often at first, then less: a loaded machine is not made busier by waiting.
    auto pause = 5ms;
    for (;;) {
        // Tested before the deadline, so the condition is checked at least once even with a zero
        // deadline, and once more after the last pause.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(pause);
        // The pauses run 5, 10, 20, 40, 80 and then 100 ms, so a wait can overrun its deadline by
        // a pause and the condition's own time.
        pause = std::min<Millis>(pause * 2, 100ms);
    }
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // Ending when start reaches the size drops the empty part after a trailing separator: "a,,b"
    // gives "a", "", "b", but "a," gives only "a" and an empty text gives nothing.
    while (start < text.size()) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string Squeeze(const std::string& text)
{
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            // A blank is only remembered here and written before the next visible character, so
            // white space at the end never gets out; the test on out drops it at the start.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

namespace {

// A file that cannot be opened reads as empty text, so a poll may begin before the program has
// created its file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

Fields::Fields(const std::string& line) : m_values(agent::ParseReportLine(line)), m_line(line) {}

// A missing name and an empty value both give an empty string; Has tells them apart.
std::string Fields::Get(const std::string& name) const
{
    const auto it = m_values.find(name);
    return it == m_values.end() ? std::string() : it->second;
}

long Fields::Int(const std::string& name, long otherwise) const
{
    const std::string v = Get(name);
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    // The whole value must be a number: "12" gives 12, while "12px" or an empty value gives
    // otherwise.
    return v.empty() || *end ? otherwise : n;
}

Rect Fields::GetRect(const std::string& name) const
{
    Rect r;
    const std::vector<std::string> parts = Split(Get(name), ',');
    // Anything but four parts leaves the rectangle all zero, which Rect::Empty reports as empty.
    if (parts.size() == 4) {
        r.x = std::atoi(parts[0].c_str());
        r.y = std::atoi(parts[1].c_str());
        r.w = std::atoi(parts[2].c_str());
        r.h = std::atoi(parts[3].c_str());
    }
    return r;
}

std::vector<std::string> Fields::List(const std::string& name) const
{
    const std::string v = Get(name);
    if (v.empty())
        return {};
    std::vector<std::string> parts = Split(v, '\x1f');
    // Split drops an empty last part, but in a list it is a real entry: "a" followed by the
    // separator means "a" and "", so it is put back to keep positions and counts right.
    if (v.back() == '\x1f')
        parts.emplace_back();
    return parts;
}

std::string Describe(const Report& report)
{
    std::string out;
    for (const Fields& f : report)
        out += "  " + f.Line() + "\n";
    return out.empty() ? "  (nothing)\n" : out;
}

std::string ConsoleProgram()
{
    return std::string(CORVANE_BINARY_DIR) + "/corvane";
}

std::string KernelProgram()
{
    return std::string(CORVANE_BINARY_DIR) + "/simkernel/simkernel";
}

// ---------------------------------------------------------------- the profile

Profile::Profile()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane-acceptance.XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with its
    // own terminating zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()))
        m_root = buffer.data();
    for (const char* sub : {"home", "config", "data", "runtime", "registry", "cache"})
        fs::create_directories(m_root + "/" + sub);
    // The XDG rules want the runtime folder open to its owner only, whatever the umask left.
    chmod((m_root + "/runtime").c_str(), 0700);
}

Profile::~Profile()
{
    std::error_code ignored;
    // The variable only has to be set, even to nothing, for the folder to be kept. The error code
    // overload keeps a failed removal from throwing out of the destructor.
    if (!m_root.empty() && !std::getenv("CORVANE_ACCEPTANCE_KEEP"))
        fs::remove_all(m_root, ignored);
}

std::vector<std::string> Profile::Environment(const std::string& display) const
{
    // Built from nothing rather than copied from the test's own environment, so a variable of the
    // developer's session reaches a program only if it is named here or in the pass list below.
    std::vector<std::string> env = {
        "HOME=" + m_root + "/home",
        "XDG_CONFIG_HOME=" + m_root + "/config",
        "XDG_DATA_HOME=" + m_root + "/data",
        "XDG_CACHE_HOME=" + m_root + "/cache",
        "XDG_RUNTIME_DIR=" + m_root + "/runtime",
        "TARN_REGISTRY=" + m_root + "/registry",
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "LANG=C.UTF-8",
        // No session services to reach: accessibility bus, settings daemon.
        "NO_AT_BRIDGE=1",
        "GSETTINGS_BACKEND=memory",
        "GDK_BACKEND=x11",
        "ASAN_OPTIONS=detect_leaks=0",
        "UBSAN_OPTIONS=print_stacktrace=1",
    };
    if (!display.empty())
        env.push_back("DISPLAY=" + display);
    for (const char* pass : {"TMPDIR", "SIMKERNEL_ADMIN_PASSWORD", "SIMKERNEL_MONITOR_PASSWORD"})
        if (const char* value = std::getenv(pass))
            env.push_back(std::string(pass) + "=" + value);
    return env;
}

// ---------------------------------------------------------------- processes

Process::~Process()
{
    if (m_pid > 0 && !m_status)
        Stop(10s);
}

bool Process::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
                    const std::string& err, int passFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Truncating matters when a program is started again with the same file: Kernel::Start looks
    // for the listening line in it and must not find the one of the earlier run.
    posix_spawn_file_actions_addopen(&actions, 1, out.empty() ? "/dev/null" : out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.empty() ? "/dev/null" : err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The copy at descriptor 3 does not inherit close-on-exec, so it survives into the program
    // although the caller's pipe has that flag.
    if (passFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, passFd, 3);
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Its own process group, so that a stop reaches whatever it started.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's own pid, which is what lets Stop signal
    // the group as -m_pid.
    posix_spawnattr_setpgroup(&attr, 0);
    // There is no PATH search, so argv[0] must be a path. The pointer arrays borrow the callers'
    // strings, which outlive this call.
    const int rc = posix_spawn(&m_pid, argv[0].c_str(), &actions, &attr, args.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    m_status.reset();
    if (rc != 0)
        m_pid = -1;
    return rc == 0;
}

bool Process::Running()
{
    if (m_pid <= 0 || m_status)
        return false;
    int status = 0;
    // This also reaps the child. Once the status is stored, the pid may belong to another process,
    // so the check above keeps it from being asked about again.
    const pid_t got = waitpid(m_pid, &status, WNOHANG);
    if (got == m_pid) {
        // A death by signal is reported as a shell does: SIGKILL (9) gives 137, SIGTERM (15) gives
        // 143.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return got == 0;
}

bool Process::WaitExit(Millis deadline, int* status)
{
    const bool ended = WaitFor([&] { return !Running(); }, deadline);
    if (ended && status && m_status)
        *status = *m_status;
    return ended;
}

int Process::Stop(Millis deadline)
{
    if (m_pid <= 0)
        return -1;
    // Running reaps a child that has already ended, so no signal goes to a pid that is no longer
    // ours.
    if (Running()) {
        kill(m_pid, SIGTERM);
        if (!WaitExit(deadline)) {
            // The negative pid reaches the whole process group, including children the program
            // started.
            kill(-m_pid, SIGKILL);
            kill(m_pid, SIGKILL);
            // Even a killed child must be waited for, to reap it and record its status.
            WaitExit(10s);
        }
    }
    return m_status.value_or(-1);
}

// ---------------------------------------------------------------- the X server

Display::~Display()
{
    m_server.Stop(10s);
}

bool Display::Start(const Profile& profile, std::string& error)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = "no pipe for Xvfb";
        return false;
    }
    // The server writes its display number to fd 3 once it accepts clients.
    const std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24",
                                           "-nolisten", "tcp", "-noreset"};
    const bool started =
        m_server.Start(argv, profile.Environment(""), "", profile.File("xvfb.log"), fds[1]);
    // With our copy closed, the server holds the only write end: if it dies, read returns 0 and
    // the loop ends at once instead of waiting out the deadline.
    close(fds[1]);
    if (!started) {
        close(fds[0]);
        error = "Xvfb could not be started";
        return false;
    }
    std::string number;
    const auto end = std::chrono::steady_clock::now() + kStartWait;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        // Short polls let the loop look at its deadline again. The number may come in pieces, so
        // only the line break ends it.
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, size_t(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        error = "Xvfb gave no display number: " + ReadFile(profile.File("xvfb.log"));
        return false;
    }
    m_name = ":" + number.substr(0, number.find('\n'));
    return true;
}

// ---------------------------------------------------------------- the kernel

std::vector<std::string> Journal::Lines() const
{
    std::vector<std::string> lines;
    const std::string text = ReadFile(m_path);
    // Only whole lines: the kernel may be writing the last one.
    size_t start = 0;
    // An unfinished last line is not counted, so if a mark is taken while it is being written, the
    // line falls after the mark once complete.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::vector<std::string> Journal::Since(size_t mark) const
{
    std::vector<std::string> lines = Lines();
    // Also keeps the iterator below within the lines when the mark lies past their end.
    if (mark >= lines.size())
        return {};
    return std::vector<std::string>(lines.begin() + long(mark), lines.end());
}

std::vector<std::string> Journal::Matching(size_t mark, const std::vector<std::string>& parts) const
{
    std::vector<std::string> out;
    for (const std::string& line : Since(mark)) {
        bool all = true;
        // The parts may stand in any order but must all be in the same line; with no parts, every
        // line matches.
        for (const std::string& part : parts)
            all = all && Contains(line, part);
        if (all)
            out.push_back(line);
    }
    return out;
}

::testing::AssertionResult Journal::WaitFor(const std::vector<std::string>& parts, size_t mark, Millis deadline,
                                            std::string* line) const
{
    std::vector<std::string> found;
    // The acc:: is needed because the member of the same name hides the free function. The
    // condition leaves its last result in found.
    if (acc::WaitFor([&] { return !(found = Matching(mark, parts)).empty(); }, deadline)) {
        if (line)
            *line = found.front();
        return ::testing::AssertionSuccess();
    }
    std::string wanted;
    for (const std::string& p : parts)
        wanted += " [" + p + "]";
    std::string seen;
    for (const std::string& l : Since(mark))
        seen += "  " + l + "\n";
    return ::testing::AssertionFailure() << "no journal line with" << wanted << "; lines since the mark:\n"
                                         << (seen.empty() ? "  (none)\n" : seen);
}

bool Kernel::Start(const Profile& profile, std::string& error, const std::vector<std::string>& extra)
{
    m_profile = &profile;
    m_out = profile.File("simkernel.out");
    m_journal = acc::Journal(profile.File("journal.txt"));
    // The port is 0 on the first start, and afterwards the one read from the kernel's output
    // below, so a restart is found at the same address.
    std::vector<std::string> argv = {KernelProgram(), "--listen", m_address, "--port", std::to_string(m_port),
                                     "--journal", m_journal.Path()};
    // Its tables in the profile, as a real kernel keeps its database: a Start after Stop
    // in the same test finds what the console stored; each test's profile starts afresh.
    argv.insert(argv.end(), {"--state", profile.File("simkernel.state")});
    argv.insert(argv.end(), extra.begin(), extra.end());
    if (!m_process.Start(argv, profile.Environment(""), m_out, profile.File("simkernel.err"))) {
        error = "simkernel could not be started";
        return false;
    }
    const std::string prefix = "simkernel: listening on " + m_address + ":";
    std::string text;
    const bool up = WaitFor([&] {
        text = ReadFile(m_out);
        // The kernel's early end also stops the wait, so a failed start is reported at once; the
        // search for the prefix below tells the two cases apart.
        return Contains(text, prefix) || !m_process.Running();
    }, kStartWait);
    const size_t at = text.find(prefix);
    if (!up || at == std::string::npos) {
        error = "simkernel did not listen: " + text + ReadFile(profile.File("simkernel.err"));
        return false;
    }
    m_port = std::atoi(text.c_str() + at + prefix.size());
    return m_port > 0;
}

void Kernel::Stop()
{
    m_process.Stop();
}

std::string Kernel::Output() const
{
    return ReadFile(m_out);
}

} // namespace acc

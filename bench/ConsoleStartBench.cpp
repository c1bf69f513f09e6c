// The console as a person starts it: `corvane DOC` run as a process of its own, in a
// fresh profile, on the display the benchmarks run on (make bench gives them one), its
// document logging in to a server of 100,000 endpoints that has served loads before
// (warm). Timed from the exec to the main window shown and to the tree populated (the
// server's root named as logged in, with its items), both read through the console's
// test agent; the time reported is the second. Counters: ShownSeconds, the console's CPU
// time to its tree, and its peak resident memory then (VmHWM) against the raw bytes of
// the rows it loaded.
#include "kernel/tables/DataSet.h"
#include "shell/agent/AgentRequests.h"
#include "shell/agent/TestAgent.h"
#include "shell/app/DemoDocument.h"

#include "LoadNetwork.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDeadline = std::chrono::seconds(120);
// The window is asked for often; the tree, whose report takes the UI thread longer while
// the load also needs it, less so: its time is seconds.
constexpr auto kPoll = std::chrono::milliseconds(2);
constexpr auto kTreePoll = std::chrono::milliseconds(10);
constexpr const char* kUser = "admin";

// Polls until done or the deadline; true when done.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds poll = kPoll)
{
    const auto deadline = Clock::now() + kDeadline;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

// A temporary folder holding the console's home, settings, runtime sockets and output.
class Profile {
public:
    Profile()
    {
        char pattern[] = "/tmp/corvane-start-XXXXXX";
        if (const char* made = mkdtemp(pattern))
            m_root = made;
        for (const char* folder : {"home", "config", "data", "cache", "runtime", "registry"}) {
            std::filesystem::create_directories(File(folder));
            std::filesystem::permissions(File(folder), std::filesystem::perms::owner_all);
        }
    }
    ~Profile()
    {
        if (!m_root.empty())
            std::filesystem::remove_all(m_root);
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    bool Made() const { return !m_root.empty(); }
    std::string File(const std::string& name) const { return m_root + "/" + name; }
    std::vector<std::string> Environment(const std::string& display) const
    {
        std::vector<std::string> env = {
            "HOME=" + File("home"), "XDG_CONFIG_HOME=" + File("config"), "XDG_DATA_HOME=" + File("data"),
            "XDG_CACHE_HOME=" + File("cache"), "XDG_RUNTIME_DIR=" + File("runtime"),
            "TARN_REGISTRY=" + File("registry"), "PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8",
            // No session services to reach: accessibility bus, settings daemon.
            "NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory", "GDK_BACKEND=x11", "DISPLAY=" + display};
        // The display's key (xvfb-run makes one) and the temporary folder stay the benchmark's.
        for (const char* pass : {"XAUTHORITY", "TMPDIR"})
            if (const char* value = std::getenv(pass))
                env.push_back(std::string(pass) + "=" + value);
        return env;
    }

private:
    std::string m_root;
};

std::string ConsoleProgram()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path().parent_path() / "corvane").string();
}

// The raw bytes of the rows the server's load message carries: what the console's cache
// cannot do without.
double RawRowBytesOfLoad(SimKernel& kernel)
{
    static std::map<SimKernel*, double> known;
    double& bytes = known[&kernel];
    if (bytes == 0) {
        CDataSet set;
        const std::vector<uint8_t> message = kernel.CurrentLoadMessage();
        set.ParseMessage(message.data(), message.size());
        bytes = double(RawRowBytes(set));
    }
    return bytes;
}

// Kilobytes of a /proc/<pid>/status line ("VmHWM:"); 0 when absent.
double StatusKilobytes(pid_t pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0)
            return std::atof(line.c_str() + name.size());
    return 0;
}

// The CPU time the process has used so far, all its threads.
double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) // utime, stime
            ticks += std::stoull(field);
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// A report line's field.
std::string Field(std::string_view line, const std::string& name)
{
    const auto fields = agent::ParseReportLine(line);
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

// Whether a report holds a line that matches.
bool AnyLine(const std::optional<std::string>& report, const std::function<bool(std::string_view)>& match)
{
    if (!report)
        return false;
    std::string_view rest = *report;
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        if (match(rest.substr(0, end)))
            return true;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}

struct StartFigures {
    double shownSeconds = 0;
    double treeSeconds = 0;
    double peakBytes = 0;
    double anonBytes = 0;      // resident then, less the mapped files (the libraries)
    double shownPeakBytes = 0; // before the load has much begun: the program's own share
    double cpuSeconds = 0; // the console's, to the tree populated
};

// One console started on the document, until its tree is populated, then closed. The
// figures, or an error.
std::optional<StartFigures> StartConsole(uint16_t port, const std::string& display, std::string& error)
{
    Profile profile;
    const std::string document = profile.File("start.crv");
    if (!profile.Made() || !WriteDemoDocument(document, {"127.0.0.2", port, kUser, kUser}, error)) {
        error = "no profile or document: " + error;
        return std::nullopt;
    }
    std::vector<std::string> env = profile.Environment(display), args = {ConsoleProgram(), document};
    std::vector<char*> envp, argv;
    for (std::string& e : env)
        envp.push_back(e.data());
    for (std::string& a : args)
        argv.push_back(a.data());
    envp.push_back(nullptr);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, profile.File("corvane.out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, profile.File("corvane.err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const auto start = Clock::now();
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) {
        error = "the console did not start: " + args[0];
        return std::nullopt;
    }
    int status = 0;
    bool ended = false;
    const auto running = [&] { return !ended && !(ended = waitpid(pid, &status, WNOHANG) == pid); };
    const auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };

    StartFigures figures;
    const std::string socket = profile.File("runtime") + "/tarn/agent/corvane-" + std::to_string(pid);
    int fd = -1;
    const bool connected = WaitFor([&] { return !running() || (fd = agent::AgentConnect(socket)) >= 0; }) && fd >= 0;
    const int timeoutMs = int(std::chrono::milliseconds(kDeadline).count());
    // The agent answers on the UI thread: the window is shown by the time it answers.
    const bool shown = connected && WaitFor([&] {
        return !running() || AnyLine(agent::AgentReport(fd, agent::kReportWindows, {}, timeoutMs), [](auto line) {
                   return Field(line, "type").find("CMainFrame") != std::string::npos && Field(line, "shown") == "1";
               });
    }) && running();
    // The window paints its content once the first layout is through, after the answer
    // that found it shown: a request made after that answer is served after the paint.
    if (shown)
        agent::AgentReport(fd, agent::kReportWindows, {}, timeoutMs);
    figures.shownSeconds = seconds();
    figures.shownPeakBytes = StatusKilobytes(pid, "VmHWM:") * 1024;
    const std::string loggedIn = std::string(" - ") + kUser + " logged in";
    const bool populated = shown && WaitFor([&] {
        return !running() || AnyLine(agent::AgentReport(fd, agent::kReportTree, {}, timeoutMs), [&](auto line) {
                   const std::string text = Field(line, "c1");
                   return Field(line, "path").find(';') == std::string::npos && Field(line, "children") == "1" &&
                          text.size() > loggedIn.size() &&
                          text.compare(text.size() - loggedIn.size(), loggedIn.size(), loggedIn) == 0;
               });
    }, kTreePoll) && running();
    figures.treeSeconds = seconds();
    figures.peakBytes = StatusKilobytes(pid, "VmHWM:") * 1024;
    figures.anonBytes = StatusKilobytes(pid, "RssAnon:") * 1024;
    figures.cpuSeconds = CpuSeconds(pid);
    if (fd >= 0)
        ::close(fd);

    // Closed as the desktop closes it; killed when it does not end in time.
    if (running())
        ::kill(pid, SIGTERM);
    if (!WaitFor([&] { return !running(); })) {
        ::kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (!populated) {
        std::ifstream err(profile.File("corvane.err"));
        error = std::string(!connected ? "no test agent" : !shown ? "no main window" : "the tree was not populated") +
                "; stderr: " + std::string(std::istreambuf_iterator<char>(err), {}).substr(0, 2000);
        return std::nullopt;
    }
    return figures;
}

// Argument: the server's endpoints.
void BM_ConsoleStartToTree(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display (make bench runs the benchmarks under Xvfb)");
        return;
    }
    SimKernel& kernel = LoadKernel(int(state.range(0)));
    std::string error;
    // The first start in the run reads the program and its libraries from the disk and is
    // the server's first session with a console: neither is what a start costs.
    static bool warmed = false;
    if (!warmed && !(warmed = StartConsole(kernel.Port(), display, error).has_value())) {
        state.SkipWithError(error.c_str());
        return;
    }
    StartFigures figures;
    for (auto _ : state) {
        const std::optional<StartFigures> started = StartConsole(kernel.Port(), display, error);
        if (!started) {
            state.SkipWithError(error.c_str());
            return;
        }
        figures = *started;
        state.SetIterationTime(figures.treeSeconds);
    }
    const double raw = RawRowBytesOfLoad(kernel);
    state.counters["ShownSeconds"] = figures.shownSeconds;
    // Against the time to the tree: how much of it the console works rather than waits.
    state.counters["CpuSeconds"] = figures.cpuSeconds;
    state.counters["PeakMB"] = figures.peakBytes / 1e6;
    state.counters["ShownPeakMB"] = figures.shownPeakBytes / 1e6;
    state.counters["RawRowMB"] = raw / 1e6;
    state.counters["PeakPerRawRows"] = raw > 0 ? figures.peakBytes / raw : 0;
    // The peak holds the libraries' pages too (over 100 MB under Xvfb); the console's own
    // memory is this.
    state.counters["AnonPerRawRows"] = raw > 0 ? figures.anonBytes / raw : 0;
}
BENCHMARK(BM_ConsoleStartToTree)
    ->Arg(kLoadNodes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);

} // namespace

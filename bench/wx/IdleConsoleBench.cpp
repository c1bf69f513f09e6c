// The real console program logged in to a simulated kernel and left alone: an idle
// console must rest, and one whose server pushes 200 node states a second (on a network
// of 100,000 endpoints, as `simkernel --nodes 100000 --churn-rate 200` runs) must stay
// nearly idle. After the login and its load have settled, the console's CPU time and the
// wake-ups of its UI thread (context switches of the main thread, one or more per turn of
// its event loop) are measured over 20 seconds. Reported: cpu_percent (of one core) and
// ui_wakeups_per_s.
#include "kernel/link/ServerMsg.h"
#include "shell/app/DemoDocument.h"
#include "simkernel/SimKernel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kMeasured = std::chrono::seconds(20);
// The splash screen goes, the tree fills and the first keep-alive interval starts.
constexpr auto kSettle = std::chrono::seconds(5);

// Settings and runtime sockets of the console in a folder of the benchmark's own.
class Sandbox {
public:
    Sandbox()
    {
        char pattern[] = "/tmp/corvane-idle-XXXXXX";
        if (const char* made = mkdtemp(pattern))
            m_root = made;
        for (const char* name : {"TARN_REGISTRY", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const std::string folder = m_root + "/" + name;
            std::filesystem::create_directories(folder);
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
            setenv(name, folder.c_str(), 1);
        }
    }
    ~Sandbox()
    {
        if (!m_root.empty())
            std::filesystem::remove_all(m_root);
    }
    std::string File(const std::string& name) const { return m_root + "/" + name; }

private:
    std::string m_root;
};

struct Usage {
    double cpuSeconds = 0;
    long long uiSwitches = 0;
};

// The whole process's CPU time and the main thread's context switches.
std::optional<Usage> UsageOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    Usage u;
    u.cpuSeconds = double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            u.uiSwitches += std::stoll(line.substr(line.find(':') + 1));
    }
    return u;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string ConsoleProgram()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path().parent_path() / "corvane").string();
}

// Arguments: the endpoints of the network (0: the demo network) and the node status
// pushes a second.
void BM_LoggedInConsole(benchmark::State& state)
{
    Sandbox sandbox;
    std::optional<SimKernel> made;
    if (state.range(0) > 0)
        made.emplace(int(state.range(0)));
    else
        made.emplace();
    SimKernel& kernel = *made;
    kernel.SetAdmin("admin", "idle-pass", 3);
    if (!kernel.Start("127.0.0.2", 0)) {
        state.SkipWithError("simkernel did not start");
        return;
    }
    const std::string document = sandbox.File("idle.crv");
    std::string error;
    if (!WriteDemoDocument(document, {"127.0.0.2", kernel.Port(), "admin", "idle-pass"}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::string program = ConsoleProgram();
    std::vector<char*> argv = {program.data(), const_cast<char*>(document.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        state.SkipWithError("the console did not start");
        return;
    }
    const bool loaded = WaitFor([&] { return kernel.LoggedInCount() == 1 && kernel.ReceivedCount(MSG_SESSION) >= 1; },
                                std::chrono::seconds(60));
    std::this_thread::sleep_for(kSettle);
    if (state.range(1) > 0)
        kernel.StartStatusChurn(double(state.range(1)));
    std::optional<Usage> before = UsageOf(pid), after;
    for (auto _ : state) {
        before = UsageOf(pid);
        std::this_thread::sleep_for(kMeasured);
        after = UsageOf(pid);
    }
    kill(pid, SIGTERM);
    int status = 0;
    if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(30))) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (!loaded || !before || !after) {
        state.SkipWithError("the console did not log in");
        return;
    }
    const double seconds = std::chrono::duration<double>(kMeasured).count();
    state.counters["cpu_percent"] = 100.0 * (after->cpuSeconds - before->cpuSeconds) / seconds;
    state.counters["ui_wakeups_per_s"] = double(after->uiSwitches - before->uiSwitches) / seconds;
}
BENCHMARK(BM_LoggedInConsole)->Name("BM_IdleLoggedInConsole")->Args({0, 0})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_LoggedInConsole)
    ->Name("BM_ConsoleUnderLiveStatus")
    ->Args({100000, 200})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

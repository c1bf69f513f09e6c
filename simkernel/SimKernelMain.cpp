// simkernel: the simulated management server for the demo and for load tests.
//   simkernel [--listen ADDR] [--port N] [--nodes N] [--churn] [--churn-rate N] [--db PATH]
//             [--state FILE] [--refuse-next TEXT] [--journal FILE] [limits]
// The limits against hostile clients (LinkLimits.h) have options of their own.
// --refuse-next lets a person see how a console shows a refusal: the next change a console
// sends is refused with TEXT, and each SIGUSR1 arms the refusal again.
// The tables live in memory, kept in the file of --state when given (SimState.h: read at
// start in place of the demo network, written after changes and at exit), so a restarted
// kernel keeps what the consoles stored; the event log is kept in the SQLite file of --db
// (made when missing), else in memory too. The demo administrators' passwords are settings: the
// environment values SIMKERNEL_ADMIN_PASSWORD, SIMKERNEL_MONITOR_PASSWORD and
// SIMKERNEL_OPERATOR_PASSWORD, "admin", "monitor" and "operator" when unset (environment
// rather than arguments: arguments are public).
#include "platform/CoreDumps.h"
#include "platform/HeapSetup.h"
#include "simkernel/SimKernel.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>

namespace {

// The usage text: on stdout and success when asked for, on stderr and failure after a
// wrong option.
int Usage(const char* program, bool asked = false)
{
    std::fprintf(asked ? stdout : stderr,
                 "usage: %s [--listen ADDR] [--port N] [--nodes N] [--churn] [--churn-rate N] [--db PATH]\n"
                 "          [--state FILE] [--refuse-next TEXT] [--journal FILE] [limits]\n"
                 "  --listen ADDR  address to listen on (default 127.0.0.1)\n"
                 "  --port N       TCP port (default 26505; 0: a free one, printed once listening)\n"
                 "  --nodes N      endpoints in the demo network (default %d)\n"
                 "  --churn        endpoints register, call and hang up now and then, pushed to the consoles\n"
                 "  --churn-rate N node status pushes per second (log in, PBX call, bandwidth, hang up)\n"
                 "  --db PATH      keep the event log in this SQLite file\n"
                 "  --state FILE   keep the tables in this file: read at start in place of the demo network\n"
                 "                 when it exists, written a moment after changes and at exit\n"
                 "  --refuse-next TEXT  refuse the next change a console sends with this text;\n"
                 "                 SIGUSR1 refuses the next one again (with this text, or a text of its own)\n"
                 "  --journal FILE write one line per console request and its outcome to FILE\n"
                 "  -h, --help     show this text and end\n"
                 "number manipulation rules added with Test set are applied to their InString in RuleIndex\n"
                 "  order (ECMAScript expressions, $1.. in the replacement; a bad expression passes its\n"
                 "  input on), each rule's InString and OutString filled before they are stored and pushed\n"
                 "limits against hostile or broken clients:\n%s",
                 program, CSimDatabase::kDefaultEndpoints, LimitOptionsUsage().c_str());
    return asked ? 0 : 2;
}

bool ParseNumber(const char* text, long low, long high, long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    return errno == 0 && end && *end == '\0' && end != text && out >= low && out <= high;
}

} // namespace

int main(int argc, char** argv)
{
    platform::SetUpHeap();
    std::string address = "127.0.0.1";
    long port = 26505, nodes = CSimDatabase::kDefaultEndpoints;
    bool churn = false;
    long churnRate = 0;
    std::string db, journal, state;
    std::string refusal;
    bool refuseFirst = false;
    SimLimits limits;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h")
            return Usage(argv[0], true);
        if (const int taken = ParseLimitOption(arg, hasValue ? argv[i + 1] : nullptr, limits)) {
            if (taken < 0)
                return Usage(argv[0]);
            ++i;
        } else if (arg == "--listen" && hasValue)
            address = argv[++i];
        else if (arg == "--port" && hasValue) {
            if (!ParseNumber(argv[++i], 0, 65535, port))
                return Usage(argv[0]);
        } else if (arg == "--nodes" && hasValue) {
            if (!ParseNumber(argv[++i], 0, 10000000, nodes))
                return Usage(argv[0]);
        } else if (arg == "--churn")
            churn = true;
        else if (arg == "--churn-rate" && hasValue) {
            if (!ParseNumber(argv[++i], 1, 1000000, churnRate))
                return Usage(argv[0]);
        }
        else if (arg == "--db" && hasValue)
            db = argv[++i];
        else if (arg == "--state" && hasValue)
            state = argv[++i];
        else if (arg == "--refuse-next" && hasValue) {
            refusal = argv[++i];
            refuseFirst = true;
        }
        else if (arg == "--journal" && hasValue)
            journal = argv[++i];
        else
            return Usage(argv[0]);
    }
    // Its memory holds the administrators' passwords in clear.
    if (!platform::DisableCoreDumps())
        std::fprintf(stderr, "simkernel: core dumps could not be switched off\n");

    // Signals are taken by sigwait below, so every thread starts with them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    SimKernel kernel{int(nodes)};
    kernel.WithDatabase([](CSimDatabase& demo) { demo.AddSoftwareUpdateDemo(); });
    kernel.SetLimits(limits);
    if (std::string error; !state.empty() && !kernel.OpenStateFile(state, error)) {
        std::fprintf(stderr, "simkernel: --state %s\n", error.c_str());
        return 1;
    }
    for (const auto& [variable, admin, level] :
         {std::tuple{"SIMKERNEL_ADMIN_PASSWORD", "admin", 3}, std::tuple{"SIMKERNEL_MONITOR_PASSWORD", "monitor", 1},
          std::tuple{"SIMKERNEL_OPERATOR_PASSWORD", "operator", 3}}) {
        const char* password = std::getenv(variable);
        if (password && *password)
            kernel.SetAdmin(admin, password, level);
    }
    if (std::string error; !db.empty() && !kernel.OpenEventStore(db, error)) {
        std::fprintf(stderr, "simkernel: --db %s\n", error.c_str());
        return 1;
    }
    kernel.AddDemoHistory();
    if (std::string error; !journal.empty() && !kernel.OpenJournal(journal, error)) {
        std::fprintf(stderr, "simkernel: --journal %s\n", error.c_str());
        return 1;
    }
    // One line per console login and logout, so a person sees what happened.
    kernel.SetLoginReporter([](const std::string& line) {
        std::printf("simkernel: %s\n", line.c_str());
        std::fflush(stdout);
    });
    // The demo bridge's second service is in a session, so its pages show locked. Held
    // before the start, which builds the load message: held after, the call's registration
    // would leave that message stale, for the first login to build again.
    kernel.HoldCall("8102", 768, "7001"); // called from outside, through the head office's line
    if (!kernel.Start(address, uint16_t(port))) {
        std::fprintf(stderr, "simkernel: cannot listen on %s:%ld\n", address.c_str(), port);
        return 1;
    }
    if (churn)
        kernel.StartChurn(std::chrono::milliseconds(3000));
    if (churnRate > 0)
        kernel.StartStatusChurn(double(churnRate));
    std::printf("simkernel: listening on %s:%u with %ld endpoints\n", address.c_str(), unsigned(kernel.Port()), nodes);
    std::fflush(stdout);
    if (refusal.empty())
        refusal = "The demo kernel was told to refuse this change (SIGUSR1).";
    if (refuseFirst)
        kernel.FailNextRequest(refusal);
    int received = 0;
    while (sigwait(&signals, &received) == 0 && received == SIGUSR1) {
        kernel.FailNextRequest(refusal);
        std::printf("simkernel: the next change will be refused\n");
        std::fflush(stdout);
    }
    kernel.Stop();
    if (std::string error; !kernel.CloseStateFile(error)) {
        std::fprintf(stderr, "simkernel: --state %s\n", error.c_str());
        return 1;
    }
    return 0;
}

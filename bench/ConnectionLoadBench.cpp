// The console's initial load over its own link, through the production path: the
// server's data (CKernelData) log in, ask for the session and take the whole database
// into their cache, for networks of 100,000 and 300,000 endpoints, from a server that has
// served logins before (warm) and from the simkernel program started just before (fresh:
// its first login). The floor moves the same compressed message over loopback
// TCP and decompresses it with the console's own decoder; beside it, one copy of the
// plain bytes into row storage, which any load must write. Counters: nodes, and the heap the console holds afterwards
// against the raw bytes of its rows and saved keys, without and with the main view's
// tree of the loaded network. Run with --benchmark_filter=ConnectionLoad.
#include "document/AdminDoc.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/tables/BodyCodec.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/RowBuffer.h"
#include "kernel/tables/RowStorage.h"
#include "kernel/tables/TableCatalogue.h"
#include "mainview/MainTree.h"

#include "LoadNetwork.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <mutex>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The UI thread of the benchmark: sleeps until work is posted, as an event loop does.
class WaitingExecutor : public UiExecutor {
public:
    void Post(std::function<void()> task) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
        m_wake.notify_one();
    }
    // False when done does not hold by the deadline (a login that never ends must not
    // hold up the whole run). done is asked again now and then even without work: the
    // link's threads may end it without posting.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(300))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [&] { return !m_tasks.empty(); }))
                    continue;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
};

// Less the block the row storage keeps for the next load: free for that load to take.
size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd - row_storage::KeptBytes();
}

// The simkernel program started as a user starts it (beside the benchmark's own folder in
// the build), on a port of its own: its start neither warms nor cools the console's heap,
// and what is measured is its first login, with whatever the program does as it starts.
class SpawnedServer {
public:
    SpawnedServer() = default;
    SpawnedServer(const SpawnedServer&) = delete;
    SpawnedServer& operator=(const SpawnedServer&) = delete;
    ~SpawnedServer() { Stop(); }

    // The server's port, or 0 when it could not start.
    uint16_t Start(int nodes)
    {
        Stop();
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::error_code error;
        std::string program = (std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() /
                               "simkernel" / "simkernel")
                                  .string();
        std::string listen = "--listen", address = "127.0.0.2", port = "--port", any = "0", count = "--nodes",
                    n = std::to_string(nodes);
        char* argv[] = {program.data(), listen.data(), address.data(), port.data(),
                        any.data(),     count.data(),  n.data(),       nullptr};
        // The password the logins use, whatever the benchmark's own environment says.
        std::vector<std::string> variables = {"SIMKERNEL_MONITOR_PASSWORD=monitor"};
        for (char** v = environ; *v; ++v)
            if (std::strncmp(*v, "SIMKERNEL_", 10) != 0)
                variables.emplace_back(*v);
        std::vector<char*> env;
        for (std::string& v : variables)
            env.push_back(v.data());
        env.push_back(nullptr);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, env.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The program's output stays open until it ends: it reports each login there.
        m_output = out[0];
        std::string text;
        char chunk[256];
        const char* kListening = "listening on 127.0.0.2:";
        while (m_pid > 0) {
            const ssize_t got = ::read(m_output, chunk, sizeof chunk);
            if (got <= 0)
                break;
            text.append(chunk, size_t(got));
            if (const size_t at = text.find(kListening);
                at != std::string::npos && text.find(' ', at + 23) != std::string::npos)
                return uint16_t(std::strtoul(text.c_str() + at + std::strlen(kListening), nullptr, 10));
        }
        return 0;
    }

    void Stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
        if (m_output >= 0)
            ::close(m_output);
        m_output = -1;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

// Arguments: nodes, and 1 for a server started just before this login (its first).
void BM_ConnectionLoadLoginThroughKernelData(benchmark::State& state)
{
    SimKernel& kernel = LoadKernel(int(state.range(0)));
    const bool fresh = state.range(1) != 0;
    SpawnedServer started;
    KernelLoginResults login;
    login.address = "127.0.0.2";
    login.port = kernel.Port();
    login.userName = "monitor";
    login.password.SetPlainText("monitor");
    auto logIn = [&](WaitingExecutor& ui) {
        auto kd = std::make_unique<CKernelData>();
        kd->TakeLoginResults(login);
        kd->Connect(&ui);
        const bool ended = ui.RunUntil([&] {
            // The previous login's link may not be gone yet on the server's side.
            if (kd->GetLastLoginResult() == REGISTER_LOGGED_ELSEWHERE && !kd->IsLoggingIn())
                kd->Login(true);
            return (kd->GetTable(tables::NodeBase::kId) && !kd->IsInitialLoadPending()) ||
                   !kd->GetLoadError().empty() || !kd->GetConnection()->IsStarted();
        });
        return ended ? std::move(kd) : nullptr;
    };
    {
        // The process's first load also sets up what later ones reuse (allocator arenas,
        // the codec, the receive path): not what a login costs. The row storage kept from
        // a run of another size goes first: a block kept from a larger network is not
        // handed to a smaller one, whose every load would then fault in fresh pages, as
        // no console that only ever loads this network does.
        row_storage::DropKept();
        WaitingExecutor ui;
        logIn(ui);
    }
    double rows = 0, heap = 0, withTree = 0, raw = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh) {
            login.port = started.Start(int(state.range(0)));
            if (login.port == 0) {
                state.SkipWithError("the server did not start");
                break;
            }
        }
        const size_t before = HeapInUse();
        state.ResumeTiming();

        WaitingExecutor ui;
        std::unique_ptr<CKernelData> kd = logIn(ui);

        state.PauseTiming();
        if (!kd || !kd->GetTable(tables::NodeBase::kId)) {
            state.SkipWithError(kd ? "login or load failed" : "login or load did not end");
            break;
        }
        rows = kd->GetTable(tables::NodeBase::kId)->GetRowCount();
        heap = double(HeapInUse() - before);
        raw = double(RawRowBytes(*kd->GetCache()));
        {
            // The console shows what it loaded: the tree's items are part of what a load costs.
            CAdminDoc doc;
            doc.AddServer(std::move(kd));
            CMainTree tree(doc);
            tree.OnInitialUpdate();
            withTree = double(HeapInUse() - before);
        }
        state.ResumeTiming();
    }
    state.counters["NodeBaseRows"] = rows;
    state.counters["HeapPerRawRows"] = raw > 0 ? heap / raw : 0;
    state.counters["HeapWithTreePerRawRows"] = raw > 0 ? withTree / raw : 0;
    state.counters["RawRowMB"] = raw / 1e6;
    state.counters["ns/node"] =
        benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConnectionLoadLoginThroughKernelData)
    ->Args({kLoadNodes, 0})
    ->Args({kLargeLoadNodes, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0)
    ->Repetitions(5);
// A server started for each login: a few logins, each after a start that is not timed.
BENCHMARK(BM_ConnectionLoadLoginThroughKernelData)
    ->Args({kLoadNodes, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Repetitions(5);

// Floor: the same load message across a loopback TCP link, then its body decompressed,
// into a buffer that stays warm between iterations (second argument 0) or into the row
// storage a load takes (1).
void BM_ConnectionLoadFloor(benchmark::State& state)
{
    const bool intoRowStorage = state.range(1) != 0;
    std::vector<uint8_t> message;
    message = LoadKernel(int(state.range(0))).CurrentLoadMessage();
    DB_MSG_HEADER h;
    ByteReader in(message);
    h.Decode(in);
    const size_t plainBody = size_t(h.msg.lOriginUnCompressedSize) - DB_MSG_HEADER::kSize;
    std::vector<uint8_t> plain(plainBody);

    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = inet_addr("127.0.0.2");
    ::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t length = sizeof sa;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &length);
    ::listen(listener, 1);
    int writer = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(writer, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    int reader = ::accept(listener, nullptr, nullptr);
    std::vector<uint8_t> received(message.size());

    for (auto _ : state) {
        std::thread send([&] {
            size_t done = 0;
            while (done < message.size()) {
                const ssize_t n = ::send(writer, message.data() + done, message.size() - done, MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                done += size_t(n);
            }
        });
        size_t got = 0;
        while (got < received.size()) {
            const ssize_t n = ::recv(reader, received.data() + got, received.size() - got, 0);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        send.join();
        // Into the row storage a load takes, as the console's cache is: the block the
        // previous iteration freed, its pages given back to the system since.
        std::unique_ptr<RawBytes> stored = intoRowStorage ? std::make_unique<RawBytes>(plainBody) : nullptr;
        uint8_t* out = stored ? stored->data() : plain.data();
        // The console's own decoder: a floor the console cannot reach with it would not
        // be one.
        if (!DecompressBody(received.data() + DB_MSG_HEADER::kSize, received.size() - DB_MSG_HEADER::kSize, out,
                            plainBody)) {
            state.SkipWithError("decompression failed");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["WireMB"] = double(message.size()) / 1e6;
    state.counters["PlainMB"] = double(plainBody + DB_MSG_HEADER::kSize) / 1e6;
    ::close(reader);
    ::close(writer);
    ::close(listener);
}
BENCHMARK(BM_ConnectionLoadFloor)
    ->Args({kLoadNodes, 0})
    ->Args({kLoadNodes, 1})
    ->Args({kLargeLoadNodes, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0)
    ->Repetitions(5);

// What any load must at least do: write the plain bytes of the message's body into the
// row storage a load takes, here as one copy of them.
void BM_PlainBytesCopy(benchmark::State& state)
{
    std::vector<uint8_t> message = LoadKernel(int(state.range(0))).CurrentLoadMessage();
    DB_MSG_HEADER h;
    ByteReader in(message);
    h.Decode(in);
    const size_t plainBody = size_t(h.msg.lOriginUnCompressedSize) - DB_MSG_HEADER::kSize;
    std::vector<uint8_t> plain(plainBody);
    if (!DecompressBody(message.data() + DB_MSG_HEADER::kSize, message.size() - DB_MSG_HEADER::kSize, plain.data(),
                        plainBody)) {
        state.SkipWithError("decompression failed");
        return;
    }
    for (auto _ : state) {
        auto fresh = std::make_unique<RawBytes>(plainBody);
        std::memcpy(fresh->data(), plain.data(), plainBody);
        benchmark::DoNotOptimize(fresh->data());
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
    state.counters["PlainMB"] = double(plainBody) / 1e6;
}
BENCHMARK(BM_PlainBytesCopy)
    ->Arg(kLoadNodes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0)
    ->Repetitions(5);

// Where the rest goes: the same message parsed into a data set, without any link.
void BM_ConnectionLoadParseOnly(benchmark::State& state)
{
    std::vector<uint8_t> message;
    message = LoadKernel(int(state.range(0))).CurrentLoadMessage();
    for (auto _ : state) {
        auto set = std::make_unique<CDataSet>();
        if (!set->ParseMessage(message.data(), message.size())) {
            state.SkipWithError("parse failed");
            break;
        }
        state.PauseTiming();
        set.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConnectionLoadParseOnly)->Arg(kLoadNodes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

uint64_t RawRowBytes(CDataSet& set)
{
    uint64_t bytes = 0;
    for (set.MoveFirstTable(); !set.IsEndOfTables(); set.MoveNextTable()) {
        const CBaseData* t = set.GetCurrentTable();
        bytes += uint64_t(t->GetRowCount()) * (t->GetRowLength() + t->GetKeyRowLength());
    }
    return bytes;
}

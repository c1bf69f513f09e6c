// The initial load of a large network: from the login request to the database parsed
// into a data set, against its floor, moving the same compressed bytes over loopback
// TCP and decompressing them. Run with --benchmark_filter=SimKernel.
#include "infra/EncryptedString.h"
#include "infra/KQSocket.h"
#include "infra/MsgHeader.h"
#include "kernel/BodyCodec.h"
#include "kernel/DataSet.h"
#include "kernel/RegisterMsg.h"
#include "kernel/RowBuffer.h"
#include "kernel/ServerMsg.h"
#include "simkernel/SimKernel.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kNodes = 100000;

SimKernel& Kernel()
{
    static SimKernel* kernel = [] {
        auto* k = new SimKernel(kNodes);
        k->Start("127.0.0.2", 0);
        k->WithDatabase([](CSimDatabase& db) { db.LoadMessage(); }); // built once, as a running server has it
        return k;
    }();
    return *kernel;
}

std::unique_ptr<char[]> ReceiveWhole(CKQSocket& socket, int32_t& length)
{
    for (;;) {
        std::unique_ptr<char[]> m(socket.Receive(&length));
        if (m || length == -1)
            return m;
    }
}

std::vector<uint8_t> LoginRequest()
{
    CTARNRegisterMsg request(CTARNRegisterMsg::kAdministratorNodeType, 0);
    CEncryptedString password;
    password.SetPlainText("monitor", 'D');
    request.SetLoginName("monitor");
    request.SetPassword(password);
    request.SetRPXVersion(CTARNRegisterMsg::kConsoleRPXVersion);
    return *request.Build(true, true);
}

// Start-up of a large server: the demo network and its first load message.
void BM_SimKernelStartUp(benchmark::State& state)
{
    for (auto _ : state) {
        CSimDatabase db;
        db.BuildDemo(kNodes);
        benchmark::DoNotOptimize(db.LoadMessage().size());
    }
}
BENCHMARK(BM_SimKernelStartUp)->Unit(benchmark::kMillisecond)->Iterations(1);

// Login, session, the whole database received and parsed.
void BM_SimKernelLoginToLoad(benchmark::State& state)
{
    SimKernel& kernel = Kernel();
    const std::vector<uint8_t> login = LoginRequest();
    size_t bytes = 0;
    double receiveMs = 0, parseMs = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        CKQSocket socket(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, false);
        socket.Create(0, 0, SOCK_STREAM, false);
        socket.Connect("127.0.0.2", kernel.Port());
        socket.Send(login.data(), int(login.size()));
        int32_t length = 0;
        auto reply = ReceiveWhole(socket, length);
        CRegisterReplyMsg parsed;
        parsed.Parse(reinterpret_cast<uint8_t*>(reply.get()), size_t(length));
        const auto session = BuildHeaderMessage(MSG_SESSION, parsed.GetCode());
        const auto asked = Clock::now();
        socket.Send(session.data(), int(session.size()));
        auto load = ReceiveWhole(socket, length);
        const auto received = Clock::now();
        CDataSet db;
        if (!load || !db.ParseMessage(reinterpret_cast<uint8_t*>(load.get()), size_t(length)))
            state.SkipWithError("no database");
        receiveMs += std::chrono::duration<double, std::milli>(received - asked).count();
        parseMs += std::chrono::duration<double, std::milli>(Clock::now() - received).count();
        bytes = size_t(length);
        benchmark::DoNotOptimize(db.GetTableCount());
    }
    state.counters["wire_bytes"] = double(bytes);
    state.counters["receive_ms"] = benchmark::Counter(receiveMs, benchmark::Counter::kAvgIterations);
    state.counters["parse_ms"] = benchmark::Counter(parseMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SimKernelLoginToLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same compressed message over loopback TCP, then decompressed; with
// argument 1 into a fresh buffer each time, as a receiver that keeps nothing pays the
// first touch of its pages.
void BM_SimKernelLoadFloor(benchmark::State& state)
{
    const bool fresh = state.range(0) != 0;
    std::vector<uint8_t> message;
    Kernel().WithDatabase([&](CSimDatabase& db) { message = db.LoadMessage(); });
    MSG_HEADER h;
    DecodeMsgHeader(message.data(), message.size(), h);
    const size_t plain = size_t(h.lOriginUnCompressedSize) - DB_MSG_HEADER::kSize;

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.2", &sa.sin_addr);
    socklen_t len = sizeof sa;
    bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len);
    std::vector<uint8_t> received(message.size());
    std::vector<uint8_t> expanded(plain);
    for (auto _ : state) {
        std::thread sender([&] {
            const int fd = accept(listener, nullptr, nullptr);
            size_t done = 0;
            while (done < message.size()) {
                ssize_t n = send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                done += size_t(n);
            }
            close(fd);
        });
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        size_t got = 0;
        while (got < received.size()) {
            ssize_t n = recv(fd, received.data() + got, received.size() - got, 0);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        close(fd);
        sender.join();
        std::unique_ptr<RawBytes> own(fresh ? new RawBytes(plain) : nullptr);
        uint8_t* into = fresh ? own->data() : expanded.data();
        if (!DecompressBody(BodyCodec::DbMessage, received.data() + DB_MSG_HEADER::kSize,
                            received.size() - DB_MSG_HEADER::kSize, into, plain))
            state.SkipWithError("decompression failed");
        benchmark::DoNotOptimize(into);
    }
    close(listener);
    state.counters["wire_bytes"] = double(message.size());
    state.counters["plain_bytes"] = double(plain + DB_MSG_HEADER::kSize);
}
BENCHMARK(BM_SimKernelLoadFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

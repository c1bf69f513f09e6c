// The console's initial load over its own link: from the start of the connection
// through login and session to the whole database parsed into the cache, for a network
// of 100,000 endpoints. The floor moves the same compressed message over loopback TCP
// and decompresses it. Run with --benchmark_filter=ConnectionLoad.
#include "kernel/tables/BodyCodec.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/RowBuffer.h"
#include "kernel/link/ServerConnection.h"
#include "tests/support/ConsoleLink.h"

#include "LoadNetwork.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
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
    void RunUntil(const std::function<bool()>& done)
    {
        while (!done()) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return !m_tasks.empty(); });
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
};

void BM_ConnectionLoadLoginToCache(benchmark::State& state)
{
    SimKernel& kernel = LoadKernel();
    size_t rows = 0;
    for (auto _ : state) {
        WaitingExecutor ui;
        CKernelConnection connection;
        conntest::ConsoleLink link(connection, "monitor", "monitor");
        connection.SetPort(kernel.Port());
        connection.Start("127.0.0.2", nullptr, &ui);
        ui.RunUntil([&] { return link.cache != nullptr || (!link.results.empty() && link.results[0] != 1); });
        if (!link.cache) {
            state.SkipWithError("login failed");
            break;
        }
        rows = link.cache->GetTable(76)->GetRowCount();
        state.PauseTiming();
        connection.Stop();
        link.cache.reset();
        state.ResumeTiming();
    }
    state.counters["NodeBaseRows"] = double(rows);
}
BENCHMARK(BM_ConnectionLoadLoginToCache)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Floor: the same load message across a loopback TCP link, then its body decompressed,
// into a buffer that stays warm between iterations (0) or into new memory (1).
void BM_ConnectionLoadFloor(benchmark::State& state)
{
    const bool freshOutput = state.range(0) != 0;
    std::vector<uint8_t> message;
    LoadKernel().WithDatabase([&](CSimDatabase& db) { message = db.LoadMessage(); });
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
        // Fresh: the output in new memory each time, as a console's cache must be.
        std::unique_ptr<RawBytes> fresh = freshOutput ? std::make_unique<RawBytes>(plainBody) : nullptr;
        uint8_t* out = fresh ? fresh->data() : plain.data();
        const bool ok = DecompressBody(BodyCodec::DbMessage, received.data() + DB_MSG_HEADER::kSize,
                                       received.size() - DB_MSG_HEADER::kSize, out, plainBody);
        if (!ok) {
            state.SkipWithError("decompression failed");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["WireBytes"] = double(message.size());
    state.counters["PlainBytes"] = double(plainBody + DB_MSG_HEADER::kSize);
    ::close(reader);
    ::close(writer);
    ::close(listener);
}
BENCHMARK(BM_ConnectionLoadFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Where the rest goes: the same message parsed into a data set, without any link.
void BM_ConnectionLoadParseOnly(benchmark::State& state)
{
    std::vector<uint8_t> message;
    LoadKernel().WithDatabase([&](CSimDatabase& db) { message = db.LoadMessage(); });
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
BENCHMARK(BM_ConnectionLoadParseOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

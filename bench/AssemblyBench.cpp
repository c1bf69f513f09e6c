// Receive assembly of 1 MiB messages over a socket pair against a plain recv loop
// reading the same bytes: the price of framing, an exact buffer per message and handing it over.
#include "infra/KQSocket.h"
#include "infra/MsgHeader.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Measures how fast 1 MiB messages come off a local stream socket, once through CKQSocket::Receive
// and once through bare recv calls. Each benchmark builds its own Feeder, whose thread keeps the
// socket full, so the reading side sets the pace. Both count kMessage bytes per iteration, which
// makes their throughputs comparable.
constexpr int32_t kMessage = 1 << 20;

// A writer thread that sends whole messages until the reading end goes away.
class Feeder {
public:
    Feeder()
    {
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_fds);
        MSG_HEADER h;
        h.msg_id = 18;
        // Length counts the header too: the header overwrites the first bytes of a buffer that is
        // kMessage long in total.
        h.Length = kMessage;
        auto head = EncodeMsgHeader(h);
        m_message.assign(size_t(kMessage), 'm');
        std::copy(head.begin(), head.end(), m_message.begin());
        m_thread = std::thread([this] {
            for (;;) {
                size_t at = 0;
                while (at < m_message.size()) {
                    ssize_t n = send(m_fds[1], m_message.data() + at, m_message.size() - at, MSG_NOSIGNAL);
                    if (n <= 0)
                        return;
                    at += size_t(n);
                }
            }
        });
    }
    ~Feeder()
    {
        // Shutdown acts on the connection itself, so it ends a blocked send even while a dup of
        // this descriptor is open; close alone would not, and the join could hang.
        shutdown(m_fds[0], SHUT_RDWR);
        close(m_fds[0]);
        m_thread.join();
        close(m_fds[1]);
    }
    int reader() const { return m_fds[0]; }

private:
    int m_fds[2] = {-1, -1};
    std::vector<char> m_message;
    std::thread m_thread;
};

void BM_ReceiveAssembly1MiB(benchmark::State& state)
{
    Feeder feeder;
    CKQSocket socket(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, false);
    // The dup gives the socket a descriptor number of its own, apart from the one Feeder closes.
    socket.SetSocket(dup(feeder.reader()));
    for (auto _ : state) {
        int32_t length = 0;
        char* message = nullptr;
        // Null with a length still 0 means no whole message yet, so ask again; null with any other
        // length ends the run.
        while (!message && length == 0)
            message = socket.Receive(&length);
        if (!message) {
            state.SkipWithError("link broke");
            break;
        }
        benchmark::DoNotOptimize(message[length - 1]);
        // Each message arrives in its own array, which the caller must free.
        delete[] message;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kMessage);
}

void BM_RawRecv1MiB(benchmark::State& state)
{
    Feeder feeder;
    // One buffer serves every iteration, so this side pays for no allocation.
    std::vector<char> buffer(static_cast<size_t>(kMessage));
    for (auto _ : state) {
        size_t got = 0;
        while (got < buffer.size()) {
            ssize_t n = recv(feeder.reader(), buffer.data() + got, buffer.size() - got, 0);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        benchmark::DoNotOptimize(buffer[got - 1]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kMessage);
}

} // namespace

// Wall time is used because time spent blocked waiting for the feeder's thread would not show as
// CPU time.
BENCHMARK(BM_ReceiveAssembly1MiB)->UseRealTime();
BENCHMARK(BM_RawRecv1MiB)->UseRealTime();

// TCP message assembly of CKQSocket: the input is fed through a socket pair in chunks
// and every message that comes out must be whole and framed as its header says.
// Byte 0 picks the chunk size (bits 1-7) and whether the socket decompresses (bit 0).
#include "infra/KQSocket.h"
#include "infra/MsgHeader.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Small enough that a hostile Length costs the fuzzer nothing, large enough to matter.
constexpr int32_t kCap = 1 << 20;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Takes every message the bytes received so far complete; false once the link broke.
bool Drain(CKQSocket& socket, int fd)
{
    for (;;) {
        int32_t length = 0;
        char* message = socket.Receive(&length);
        if (message) {
            MSG_HEADER h;
            Check(length >= MSG_HEADER_SIZE && length <= kCap);
            Check(DecodeMsgHeader(message, size_t(length), h) && h.Length == length);
            delete[] message;
            continue;
        }
        if (length == -1)
            return false;
        Check(length == 0);
        int waiting = 0;
        if (ioctl(fd, FIONREAD, &waiting) != 0 || waiting == 0)
            return true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return 0;
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    {
        CKQSocket socket(MSG_HEADER_SIZE, MSG_LENGTH_OFFSET, (data[0] & 1) != 0);
        socket.SetSocket(fds[0]);
        socket.SetNonBlocking();
        socket.SetMaxMessageLength(kCap);
        const size_t chunk = (data[0] >> 1) == 0 ? 1 : size_t(data[0] >> 1) * 97;
        bool sound = true;
        for (size_t at = 1; at < size && sound;) {
            const size_t n = size - at < chunk ? size - at : chunk;
            const ssize_t sent = send(fds[1], data + at, n, MSG_NOSIGNAL);
            if (sent > 0)
                at += size_t(sent);
            sound = Drain(socket, fds[0]);
        }
        shutdown(fds[1], SHUT_WR);
        // Once the peer is gone every call makes progress, and the stream ends in a
        // broken link, never in a hang.
        for (size_t calls = 0; sound; ++calls) {
            Check(calls <= 2 * size + 4);
            int32_t length = 0;
            char* message = socket.Receive(&length);
            if (message) {
                MSG_HEADER h;
                Check(DecodeMsgHeader(message, size_t(length), h) && h.Length == length);
                delete[] message;
            }
            sound = length != -1;
        }
        close(fds[1]);
    } // the socket closes fds[0]
    return 0;
}

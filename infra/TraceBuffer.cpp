// The shared trace buffer of a trace monitor: a 4096-byte POSIX shared memory object
// (count of bytes in use, little-endian, then NUL-terminated lines), a semaphore that
// guards it across processes and a semaphore posted as the "line added" event. The
// monitor creates them; a program only opens them, and writes nothing when they are absent.
#include "infra/TraceInternal.h"
#include "platform/ByteIO.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 1000;

struct SharedObjects {
    sem_t* guard = SEM_FAILED;
    sem_t* event = SEM_FAILED;
    unsigned char* buffer = nullptr;
};

std::mutex g_openLock;
SharedObjects g_shared;
bool g_opened = false;

// Opened on the first line and kept for the life of the process; when one is missing
// the others are closed again and the next line tries anew.
bool OpenShared(SharedObjects& out)
{
    std::lock_guard<std::mutex> lock(g_openLock);
    if (!g_opened) {
        SharedObjects s;
        s.guard = sem_open(kDbgSemaphoreName, 0);
        if (s.guard != SEM_FAILED)
            s.event = sem_open(kDbgEventName, 0);
        int fd = s.event != SEM_FAILED ? shm_open(kDbgBufferName, O_RDWR | O_CLOEXEC, 0) : -1;
        struct stat st{};
        // A mapping shorter than the buffer would fault on write: not a usable monitor.
        if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size >= off_t(kDbgBufferSize)) {
            void* m = mmap(nullptr, kDbgBufferSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (m != MAP_FAILED)
                s.buffer = static_cast<unsigned char*>(m);
        }
        if (fd >= 0)
            close(fd);
        if (!s.buffer) {
            if (s.event != SEM_FAILED)
                sem_close(s.event);
            if (s.guard != SEM_FAILED)
                sem_close(s.guard);
            return false;
        }
        g_shared = s;
        g_opened = true;
    }
    out = g_shared;
    return true;
}

uint32_t LoadCount(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

void dbg_WriteSharedBuffer(const char* line)
{
    SharedObjects s;
    if (!OpenShared(s))
        return;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += kWaitMs / 1000;
    int rc;
    while ((rc = sem_clockwait(s.guard, CLOCK_MONOTONIC, &deadline)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        sem_post(s.event); // wake a monitor that is behind; the line is dropped
        return;
    }
    const uint32_t count = LoadCount(s.buffer);
    const size_t length = std::strlen(line);
    if (uint64_t(length) + count + 10 <= kDbgBufferSize) {
        std::memcpy(s.buffer + 4 + count, line, length + 1);
        const uint32_t grown = count + uint32_t(length) + 1;
        s.buffer[4 + grown] = 0;
        StoreIntLE(s.buffer, 4, grown);
        sem_post(s.event);
    }
    sem_post(s.guard);
}

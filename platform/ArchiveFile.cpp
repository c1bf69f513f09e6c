/*
 * Saves a document by writing a temporary file and renaming it over the old one, and loads a
 * regular file into memory under a size and a time limit. Both directions return false on the
 * first failure, after closing or removing what they had opened or created, and put the reason in
 * the caller's optional string.
 */
#include "platform/ArchiveFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Reads errno itself, so callers run it before close or unlink, which may overwrite the value.
// Returning false lets a caller report and leave in one statement.
bool Failed(std::string* error, const std::string& what)
{
    if (error)
        *error = what + ": " + std::strerror(errno);
    return false;
}

} // namespace

bool WriteDocumentFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    // Made in the target's folder because rename cannot cross file systems. mkstemp replaces the
    // six X's in place, so temp then holds the real name that unlink and rename need.
    std::string temp = path + ".tmpXXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return Failed(error, "cannot create a file beside " + path);
    // mkstemp already makes 0600; say so in case the default ever changes.
    fchmod(fd, S_IRUSR | S_IWUSR);
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of what it is given: of 10000 bytes, if 4096 go first, the
        // next call starts at 4096 with 5904 left.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Failed(error, "cannot write " + path);
            close(fd);
            unlink(temp.c_str());
            return false;
        }
        done += size_t(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the document's name
    // on incomplete contents.
    if (fsync(fd) != 0 || close(fd) != 0) {
        Failed(error, "cannot write " + path);
        unlink(temp.c_str());
        return false;
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        Failed(error, "cannot replace " + path);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error, size_t maxBytes,
                     std::chrono::milliseconds within, int* openError)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    if (openError)
        *openError = 0;
    // Opening a FIFO for reading waits for a writer, and a device may do anything when
    // opened: non-blocking, so that only the check below decides what is read.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (openError)
            *openError = errno;
        return Failed(error, "cannot open " + path);
    }
    // For refusals that have no errno behind them; failed system calls go through Failed instead.
    auto refuse = [&](const std::string& why) {
        close(fd);
        if (error)
            *error = why;
        return false;
    };
    struct stat st;
    if (fstat(fd, &st) != 0) {
        Failed(error, "cannot read " + path);
        close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode))
        return refuse(path + " is not a regular file");
    const std::string tooLarge = path + " is larger than " + std::to_string(maxBytes >> 20) + " MB";
    // Refuses an oversized file before reading it, and so also bounds the reserve below. Up to
    // here the caller's bytes are untouched; a later failure leaves them empty or partly filled.
    if (size_t(st.st_size) > maxBytes)
        return refuse(tooLarge);
    bytes.clear();
    bytes.reserve(size_t(st.st_size));
    uint8_t buffer[65536];
    for (;;) {
        // Checked before each read, so a file that arrives in slow pieces is given up between two
        // of them.
        if (std::chrono::steady_clock::now() > deadline)
            return refuse(path + " did not arrive within " +
                          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(within).count()) +
                          " seconds");
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Failed(error, "cannot read " + path);
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (bytes.size() + size_t(n) > maxBytes)
            return refuse(tooLarge);
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    close(fd);
    return true;
}

bool ReadDocumentFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error, size_t maxBytes)
{
    return ReadRegularFile(path, bytes, error, maxBytes, std::chrono::seconds(30));
}

} // namespace platform

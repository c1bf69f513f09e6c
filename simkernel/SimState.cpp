/*
 * Turns the simulated kernel's tables into the bytes of a state file and back, and moves such
 * bytes between memory and disk. Encode and Decode mirror each other field by field: the first
 * line, the checksum, the next unique id, the endpoint count and ids, then the load message's size
 * and its bytes. A field added to one must be added to the other at the same place. ReadFile and
 * WriteFile know nothing of that layout and handle whole byte vectors.
 */
#include "simkernel/SimState.h"

#include "kernel/tables/TableCatalogue.h"
#include "kernel/tables/TableFactory.h"
#include "platform/ByteIO.h"
#include "simkernel/SimDatabase.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace simstate {

namespace {

// sizeof counts the closing NUL, which is not stored, so the first line takes 19 bytes.
constexpr size_t kMagicSize = sizeof kMagic - 1;
// Endpoints beyond this many cannot come from a kernel of ours (its --nodes caps them).
constexpr uint32_t kMaxEndpoints = 10000000;

// FNV-1a: enough to tell a damaged file from a whole one.
uint64_t Checksum(const uint8_t* data, size_t size)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

std::string SystemError(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

} // namespace

std::vector<uint8_t> Encode(CSimDatabase& db, std::string& error)
{
    const std::vector<uint8_t>& load = db.LoadMessage();
    if (load.empty()) {
        error = "the tables do not fit one load message";
        return {};
    }
    std::vector<uint8_t> bytes(kMagic, kMagic + kMagicSize);
    ByteWriter out(bytes);
    // With the first line this makes 27 bytes, so covered is 27 and the sum takes in neither the
    // first line nor itself.
    out.U64(0); // the checksum, filled in below
    const size_t covered = bytes.size();
    out.I32(db.PeekNextUniqueId());
    out.U32(uint32_t(db.EndpointIds().size()));
    for (const int32_t id : db.EndpointIds())
        out.I32(id);
    out.U64(load.size());
    out.Write(load.data(), load.size());
    const uint64_t sum = Checksum(bytes.data() + covered, bytes.size() - covered);
    StoreIntLE(bytes.data() + kMagicSize, 8, sum);
    return bytes;
}

bool Decode(const uint8_t* data, size_t size, CSimDatabase& db, std::string& error)
{
    if (size < kMagicSize || std::memcmp(data, kMagic, kMagicSize) != 0) {
        error = "not a simkernel state file";
        return false;
    }
    ByteReader in(data + kMagicSize, size - kMagicSize);
    uint64_t sum = 0;
    // U64 moves the reader past the stored sum, so current() and remaining() then span just the
    // bytes that Encode summed.
    if (!in.U64(sum) || Checksum(in.current(), in.remaining()) != sum) {
        error = "the state file is damaged (its checksum does not match)";
        return false;
    }
    int32_t nextId = 0;
    uint32_t endpointCount = 0;
    // The count is held to the cap and to the bytes left before a vector is sized from it: 3
    // endpoints need 12 bytes. The reads in the loop below therefore cannot run short.
    if (!in.I32(nextId) || !in.U32(endpointCount) || endpointCount > kMaxEndpoints ||
        uint64_t(endpointCount) * 4 > in.remaining()) {
        error = "the state file is damaged (its header is cut short)";
        return false;
    }
    std::vector<int32_t> endpoints(endpointCount);
    for (int32_t& id : endpoints)
        in.I32(id);
    uint64_t loadSize = 0;
    // The size must match exactly, so extra bytes after the tables are refused as well as missing
    // ones.
    if (!in.U64(loadSize) || loadSize != in.remaining()) {
        error = "the state file is damaged (its tables are cut short)";
        return false;
    }
    // Parsed into empty tables of the catalogue: a table of another layout is refused.
    CSimDatabase loaded;
    if (!loaded.Tables().ParseMessage(in.current(), size_t(loadSize))) {
        error = "the state file's tables cannot be read";
        return false;
    }
    if (loaded.Tables().GetTableCount() != int(TableCatalogue().size())) {
        error = "the state file holds tables this kernel does not know";
        return false;
    }
    // The only change to db, made after the last check, so a refusal above leaves its tables as
    // they were.
    db.TakeState(std::move(loaded.Tables()), nextId, std::move(endpoints));
    return true;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, bool& exists, std::string& error)
{
    bytes.clear();
    exists = false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        // No file is a success with exists false and no bytes, which lets OpenStateFile start a
        // new one.
        if (errno == ENOENT)
            return true;
        error = SystemError("cannot open", path);
        return false;
    }
    exists = true;
    uint8_t chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    // fread gives 0 at the end of the file and on an error alike; ferror tells them apart.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = SystemError("cannot read", path);
        return false;
    }
    return true;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = SystemError("cannot write", temp);
        return false;
    }
    size_t done = 0;
    // One write may take only part: if 60 of 100 bytes go out, the next call starts at offset 60
    // with 40 left. An interrupted call is repeated, and a result of 0 counts as failure so the
    // loop cannot spin.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = SystemError("cannot write", temp);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = SystemError("cannot write", temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = SystemError("cannot rename over", path);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace simstate

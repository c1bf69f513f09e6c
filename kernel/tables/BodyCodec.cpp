#include "kernel/tables/BodyCodec.h"

#include "infra/LzoCodec.h"

#include <climits>
#include <mutex>

namespace {

// A codec and the lock held around each of its calls (its output buffer is shared).
struct SharedCodec {
    std::mutex lock;
    CLzoCodec codec;
};

SharedCodec& Codec(BodyCodec which)
{
    static SharedCodec block, message;
    return which == BodyCodec::TableBlock ? block : message;
}

} // namespace

bool CompressBody(BodyCodec which, const uint8_t* in, size_t n, std::vector<uint8_t>& out)
{
    if (n > size_t(UINT_MAX))
        return false;
    SharedCodec& shared = Codec(which);
    std::lock_guard<std::mutex> hold(shared.lock);
    int produced = 0;
    const char* packed = shared.codec.Compress(in, unsigned(n), &produced);
    if (!packed)
        return false;
    // The codec's buffer is valid only until its next use: copied out under the lock.
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(packed), reinterpret_cast<const uint8_t*>(packed) + produced);
    return true;
}

bool DecompressBody(BodyCodec which, const uint8_t* in, size_t n, uint8_t* out, size_t expected)
{
    if (n > size_t(INT_MAX) || expected > size_t(INT_MAX))
        return false;
    SharedCodec& shared = Codec(which);
    std::lock_guard<std::mutex> hold(shared.lock);
    return shared.codec.Decompress(in, int(n), reinterpret_cast<char*>(out), int(expected)) != nullptr;
}

bool PlausibleExpansion(size_t compressed, size_t expected)
{
    return expected <= compressed * 256 + 4096;
}

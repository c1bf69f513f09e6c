#include "kernel/tables/BodyCodec.h"

#include "infra/LzoCodec.h"
#include "infra/LzoDecode.h"
#include "kernel/tables/RowStorage.h"

#include <climits>
#include <mutex>
#include <new>
#include <optional>

namespace {

// A codec and the lock held around each compression (its work memory is shared).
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

// LZO1X-1 never checks its output room, so the stream goes into the worst case's room
// behind what out holds, and out is cut back to what was written.
bool CompressBody(BodyCodec which, const uint8_t* in, size_t n, PackedBytes& out)
{
    if (n > size_t(UINT_MAX))
        return false;
    const size_t old = out.size();
    const size_t room = CLzoCodec::MaxCompressedSize(n);
    try {
        out.resize(old + room);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::optional<size_t> produced;
    {
        SharedCodec& shared = Codec(which);
        std::lock_guard<std::mutex> hold(shared.lock);
        produced = shared.codec.CompressInto(in, n, out.data() + old, room);
    }
    out.resize(old + produced.value_or(0));
    return produced.has_value();
}

bool DecompressBody(const uint8_t* in, size_t n, uint8_t* out, size_t expected)
{
    if (n > size_t(INT_MAX) || expected > size_t(INT_MAX))
        return false;
    // No lock: a load decompressing on a link's thread for a tenth of a second must not
    // hold up the UI thread's next request, which compresses.
    return CLzoCodec::Decompress(in, int(n), reinterpret_cast<char*>(out), int(expected)) != nullptr;
}

bool DecompressBodyPrefix(const uint8_t* in, size_t n, uint8_t* out, size_t prefix)
{
    return LzoDecodePrefix(in, n, out, prefix);
}

bool PlausibleExpansion(size_t compressed, size_t expected)
{
    return expected <= compressed * 256 + 4096;
}

RefusedBodyGoesBack::~RefusedBodyGoesBack()
{
    if (m_expanded && !m_taken)
        row_storage::DropKept();
}

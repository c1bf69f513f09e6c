/*
 * Packs and unpacks bodies with LZO1X. Table blocks and messages each have their own lock and work
 * memory, so a call waits only for others of its kind.
 */
#include "kernel/BodyCodec.h"

#include <lzo/lzo1x.h>

#include <memory>
#include <mutex>

namespace {

struct SharedCodec {
    std::mutex lock;
    std::unique_ptr<lzo_align_t[]> work;
    SharedCodec()
        : work(new lzo_align_t[(LZO1X_1_MEM_COMPRESS + sizeof(lzo_align_t) - 1) / sizeof(lzo_align_t)])
    {
        static std::once_flag once;
        std::call_once(once, [] { lzo_init(); });
    }
};

SharedCodec& Codec(BodyCodec which)
{
    static SharedCodec block, message;
    return which == BodyCodec::TableBlock ? block : message;
}

} // namespace

bool CompressBody(BodyCodec which, const uint8_t* in, size_t n, std::vector<uint8_t>& out)
{
    SharedCodec& codec = Codec(which);
    size_t at = out.size();
    // Incompressible input can grow: 6400 bytes get room for 6400 + 100 + 19 = 6519, behind what
    // out already holds.
    out.resize(at + n + n / 64 + 19);
    lzo_uint produced = 0;
    int rc;
    {
        std::lock_guard<std::mutex> hold(codec.lock);
        rc = lzo1x_1_compress(in, n, out.data() + at, &produced, codec.work.get());
    }
    if (rc != LZO_E_OK) {
        out.resize(at);
        return false;
    }
    out.resize(at + produced);
    return true;
}

bool DecompressBody(BodyCodec which, const uint8_t* in, size_t n, uint8_t* out, size_t expected)
{
    SharedCodec& codec = Codec(which);
    // Goes in as the room in out and comes back as the bytes written; a shorter result fails as
    // well.
    lzo_uint produced = expected;
    int rc;
    {
        std::lock_guard<std::mutex> hold(codec.lock);
        rc = lzo1x_decompress_safe(in, n, out, &produced, nullptr);
    }
    return rc == LZO_E_OK && produced == expected;
}

bool PlausibleExpansion(size_t compressed, size_t expected)
{
    // 100 compressed bytes may claim at most 100 * 256 + 4096 = 29696.
    return expected <= compressed * 256 + 4096;
}

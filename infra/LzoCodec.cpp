/*
 * Compresses with the LZO library and decompresses with the project's own checked decoder.
 * Compress sizes a reusable buffer and passes it to CompressInto, which does the work for callers
 * with their own buffer too. Both write to the codec's work memory, so they must not overlap on
 * one codec; Decompress touches no member.
 */
#include "infra/LzoCodec.h"

#include "infra/LzoDecode.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <lzo/lzo1x.h>
#include <new>

namespace {
constexpr size_t kWorkSize = LZO1X_1_MEM_COMPRESS;
constexpr size_t kAlign = 16;
} // namespace

CLzoCodec::CLzoCodec() : m_workMemory(new unsigned char[kWorkSize + kAlign])
{
    std::memset(m_workMemory.get(), 0x01, kWorkSize + kAlign);
    auto raw = reinterpret_cast<uintptr_t>(m_workMemory.get());
    // An address ending in 8 moves up by 8; one already aligned gives 16 % 16 = 0 and stays. The
    // extra kAlign bytes cover the shift.
    m_work = m_workMemory.get() + ((kAlign - raw % kAlign) % kAlign);
    lzo_init();
}

CLzoCodec::~CLzoCodec() = default;

const char* CLzoCodec::Compress(const void* input, unsigned n, int* outLength)
{
    *outLength = 0;
    // The size must still fit the int the caller gets back.
    const size_t need = MaxCompressedSize(n);
    if (need > size_t(INT_MAX) || (input == nullptr && n != 0))
        return nullptr;
    // The buffer only grows: 1600 input bytes need 1600 + 100 + 67 = 1767, and smaller inputs then
    // reuse it. Capacity is zeroed first, so a failed allocation leaves a consistent empty state.
    if (need > m_outputCapacity) {
        m_output.reset();
        m_outputCapacity = 0;
        m_output.reset(new (std::nothrow) char[need]);
        if (!m_output)
            return nullptr;
        m_outputCapacity = need;
    }
    const std::optional<size_t> produced = CompressInto(input, n, m_output.get(), m_outputCapacity);
    if (!produced) {
        m_output.reset();
        m_outputCapacity = 0;
        return nullptr;
    }
    *outLength = int(*produced);
    return m_output.get();
}

std::optional<size_t> CLzoCodec::CompressInto(const void* input, size_t n, void* output, size_t room)
{
    // LZO1X-1 never checks its output room: only a buffer that holds the library's worst
    // case is safe.
    if ((input == nullptr && n != 0) || output == nullptr || n > size_t(UINT_MAX) || room < MaxCompressedSize(n))
        return std::nullopt;
    // Gives the library a non-null source when there is no input.
    static const unsigned char kEmpty = 0;
    const auto* src = n ? static_cast<const unsigned char*>(input) : &kEmpty;
    lzo_uint produced = 0;
    if (lzo1x_1_compress(src, lzo_uint(n), static_cast<unsigned char*>(output), &produced, m_work) != LZO_E_OK)
        return std::nullopt;
    return size_t(produced);
}

char* CLzoCodec::Decompress(const void* input, int inputLength, char* output, int expectedLength)
{
    // Negative lengths must be stopped before the casts to size_t make them huge. A later failure
    // may leave output partly written.
    if (input == nullptr || output == nullptr || inputLength <= 0 || expectedLength < 0)
        return nullptr;
    if (!LzoDecode(static_cast<const uint8_t*>(input), size_t(inputLength), reinterpret_cast<uint8_t*>(output),
                   size_t(expectedLength)))
        return nullptr;
    return output;
}

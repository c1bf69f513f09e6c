// LZO1X-1 compression and checked LZO1X decompression of message bodies. One codec
// keeps its work memory and its last output, so repeated compressions allocate little.
// Compression is not safe for two threads at once (shared codecs sit behind their users'
// locks); decompression needs no state, so any thread may run it at any time.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

class CLzoCodec {
public:
    CLzoCodec();
    ~CLzoCodec();
    CLzoCodec(const CLzoCodec&) = delete;
    CLzoCodec& operator=(const CLzoCodec&) = delete;

    // Compresses n bytes. The result belongs to the codec and stays valid until the
    // next Compress or the codec's end; null with *outLength 0 on failure.
    const char* Compress(const void* input, unsigned n, int* outLength);
    // Compresses n bytes into output, which has room for room bytes: at least
    // MaxCompressedSize(n), or nothing is written. The bytes written, or nullopt on failure.
    std::optional<size_t> CompressInto(const void* input, size_t n, void* output, size_t room);
    // Decompresses into output (capacity expectedLength). Returns output only when the
    // stream is sound and yields exactly expectedLength bytes; null otherwise.
    static char* Decompress(const void* input, int inputLength, char* output, int expectedLength);

    // Bytes Compress may write for n input bytes (the library's worst case).
    static size_t MaxCompressedSize(size_t n) { return n + n / 16 + 64 + 3; }

private:
    unsigned char* m_work = nullptr; // m_workMemory rounded up to 16 bytes
    std::unique_ptr<char[]> m_output;
    size_t m_outputCapacity = 0;
    std::unique_ptr<unsigned char[]> m_workMemory;
};

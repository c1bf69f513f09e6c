// The two shared LZO codecs of the data model, one for table blocks and one for
// database messages, each used under its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class BodyCodec { TableBlock, DbMessage };

// Appends the LZO1X-1 stream of n bytes to out. False when compression fails.
bool CompressBody(BodyCodec codec, const uint8_t* in, size_t n, std::vector<uint8_t>& out);
// Decompresses into exactly expected bytes; false for any damage or other length.
bool DecompressBody(BodyCodec codec, const uint8_t* in, size_t n, uint8_t* out, size_t expected);
// A stated uncompressed size the compressed bytes could possibly expand to: LZO gains
// at most 255 bytes per input byte, so a larger claim is refused before any allocation.
bool PlausibleExpansion(size_t compressed, size_t expected);

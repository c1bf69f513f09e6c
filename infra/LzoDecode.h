// A checked LZO1X decoder of our own. The streams the kernel sends are mostly long
// copies of what came before (rows of fixed-width fields, most of them empty): 620 MB of
// a large network's load come from 10 MB. The library's decoder copies those a few bytes
// at a time; this one copies each run whole, as memset or memcpy do, which on such a
// stream is two to three times as fast. Streams of any content decode the same.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes the stream in[0, n) into out, which must come out exactly expected bytes long.
// False for any damage: a stream cut short or running on past its end mark, a copy from
// before the output's start, more or fewer bytes than expected. Nothing is written
// outside out[0, expected). Stateless: any thread, any number at once.
bool LzoDecode(const uint8_t* in, size_t n, uint8_t* out, size_t expected);
// Decodes only the first prefix bytes the stream expands to, into out[0, prefix): true
// when the stream holds at least that many, undamaged as far as they go. It stops there,
// so a glance at the start of a stream that claims gigabytes costs next to nothing.
bool LzoDecodePrefix(const uint8_t* in, size_t n, uint8_t* out, size_t prefix);

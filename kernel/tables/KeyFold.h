// The rule by which the kernel's saved keys compare as text: without regard to the case of
// ASCII letters. Its texts are 8-bit ANSI; folding only ASCII keeps the rule locale-free.
#pragma once

#include <cstdint>

inline uint8_t FoldKeyByte(uint8_t c)
{
    return c >= 'A' && c <= 'Z' ? uint8_t(c + ('a' - 'A')) : c;
}

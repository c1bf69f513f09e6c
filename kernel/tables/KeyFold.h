// The rule by which the kernel's saved keys compare as text: without regard to the case of
// ASCII letters. Its texts are 8-bit ANSI; folding only ASCII keeps the rule locale-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline uint8_t FoldKeyByte(uint8_t c)
{
    return c >= 'A' && c <= 'Z' ? uint8_t(c + ('a' - 'A')) : c;
}

// The text as the rule sees it: two texts are the same key when their folded forms are equal.
inline std::string FoldKeyText(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = char(FoldKeyByte(uint8_t(c)));
    return folded;
}

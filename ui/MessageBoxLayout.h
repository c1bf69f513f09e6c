// How the message box lays its text out: the width the text may take, measured against
// the owner window (or the whole screen when the owner is too small, as a minimised
// main window is), and the word wrap that fits the text into that width. Pixel sizes
// come from the toolkit through BoxMetrics and a measuring function.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct BoxMetrics {
    int32_t ownerWidth = 0, ownerHeight = 0;   // the owner's client area
    int32_t minWidth = 0, minHeight = 0;       // the smallest size of a window
    int32_t screenWidth = 0;                   // the full-screen width
    int32_t frameWidth = 0;                    // one dialog frame edge
    int32_t iconWidth = 0;                     // an icon, 0 when the box shows none
    int32_t baseUnitX = 4;                     // the dialog base unit of the message font
};

// The widest text the box allows, in pixels (may be 0 or less for a very narrow owner).
int32_t MessageBoxTextWidth(const BoxMetrics& m);

// Inserts line breaks so that no line is wider than maxWidth: before the word that would
// overflow, or in place of the space that would, that space then starting the next line.
// Breaks already in the text stay. A word wider than maxWidth on its own is broken where
// it overflows; a character wider than maxWidth is left alone on its line. Always ends.
std::string WrapMessageText(std::string_view text, int32_t maxWidth,
                            const std::function<int32_t(std::string_view line)>& measure);

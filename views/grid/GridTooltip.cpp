/*
 * Measures a cell's text at 100% and decides whether its area shows it whole. GridTextFits brings
 * the area to 100%, has GridWrappedLines count the lines when a wrapping text is too wide, then
 * applies the zoom to the text's size and compares on screen.
 */
#include "views/grid/GridTooltip.h"

#include <algorithm>

namespace {

int32_t Width(GridTextMeasure& m, const CGridFont& font, const std::string& text)
{
    int32_t w = 0, h = 0;
    m.Extent(font, text, w, h);
    return w;
}

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) < '!';
}

} // namespace

int32_t GridWrappedLines(GridTextMeasure& m, const CGridFont& font, const std::string& text, int32_t width)
{
    if (text.empty())
        return 1;
    width = std::max(width, 1);
    int32_t lines = 1;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        // The next word with the blanks before it.
        size_t end = i;
        while (end < text.size() && IsBlank(text[end]))
            ++end;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        const std::string piece = text.substr(i, end - i);
        // With one pixel a character and a width of 5, "abc defgh" keeps "abc", finds "abc defgh"
        // too wide and starts again at "defgh", which gives 2 lines.
        if (Width(m, font, line + piece) <= width) {
            line += piece;
            i = end;
            continue;
        }
        if (!line.empty()) {
            // The word starts the next line, without its leading blanks.
            ++lines;
            line.clear();
            while (i < end && IsBlank(text[i]))
                ++i;
            continue;
        }
        // A word longer than a line breaks where it overflows (at least one character a line).
        size_t fit = 1;
        // Starting at one character keeps i moving even when no character fits, so the loop ends.
        while (fit < piece.size() && Width(m, font, piece.substr(0, fit + 1)) <= width)
            ++fit;
        i += fit;
        if (i < text.size())
            ++lines;
    }
    return lines;
}

bool GridTextFits(GridTextMeasure& m, const CGridFont& font, bool wrap, const std::string& text, int32_t areaWidth,
                  int32_t areaHeight, int32_t zoom, bool whollyVisible)
{
    if (areaWidth < 1 || areaHeight < 1)
        return true;
    zoom = std::max(zoom, 1);
    int32_t width = 0, height = 0;
    m.Extent(font, text, width, height);
    // At zoom 200 an area 300 wide is 150 at 100%; a text wrapped to 150 scales back to 300 and
    // fits. The 64-bit products keep large sizes from overflowing.
    const int32_t area100 = int32_t(int64_t(areaWidth) * 100 / zoom);
    if (wrap && width > area100) {
        height *= GridWrappedLines(m, font, text, area100);
        width = area100;
    }
    width = int32_t(int64_t(width) * zoom / 100);
    height = int32_t(int64_t(height) * zoom / 100);
    return whollyVisible && areaWidth >= width && areaHeight >= height;
}

#include "ui/MessageBoxLayout.h"

#include <cctype>

namespace {

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    return c == 0 ? 0 : static_cast<int32_t>((static_cast<int64_t>(a) * b) / c);
}

} // namespace

int32_t MessageBoxTextWidth(const BoxMetrics& m)
{
    const int32_t x = m.baseUnitX > 0 ? m.baseUnitX : 1;
    const bool tooSmall = m.ownerWidth < m.minWidth || m.ownerHeight < m.minHeight;
    const int32_t reference = tooSmall ? m.screenWidth : m.ownerWidth;
    const int32_t widestUnits = MulDiv(reference - 2 * m.frameWidth, 4, x);
    const int32_t iconArea = m.iconWidth > 0 ? MulDiv(8, x, 4) + m.iconWidth : 0;
    return MulDiv(widestUnits, x, 4) - MulDiv(16, x, 4) - iconArea;
}

std::string WrapMessageText(std::string_view text, int32_t maxWidth,
                            const std::function<int32_t(std::string_view line)>& measure)
{
    constexpr size_t kNone = std::string::npos;
    std::string out;
    out.reserve(text.size() * 2 + 1);
    size_t lineStart = 0;
    size_t wordOut = kNone;  // where the word under way starts in out
    size_t wordText = kNone; // and in text
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        out.push_back(c);
        if (c == '\n') {
            lineStart = out.size();
            wordOut = kNone;
            ++i;
            continue;
        }
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (space)
            wordOut = kNone;
        else if (wordOut == kNone) {
            wordOut = out.size() - 1;
            wordText = i;
        }
        if (measure(std::string_view(out).substr(lineStart)) <= maxWidth) {
            ++i;
            continue;
        }
        if (!space && wordOut != kNone && wordOut > lineStart) {
            // The word goes to the next line whole.
            out.resize(wordOut);
            i = wordText;
        } else if (out.size() - 1 > lineStart) {
            // A space, or a word too wide for any line: break before this character,
            // which is copied again after the break.
            out.pop_back();
        } else {
            // One character wider than the line: it stays alone on its line.
            ++i;
            continue;
        }
        out.push_back('\n');
        lineStart = out.size();
        wordOut = kNone;
    }
    return out;
}

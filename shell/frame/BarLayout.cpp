/*
 * Decides whether a saved bar layout is acceptable, reading its text without changing it. The text
 * is cut at "|" into a heading, dock sizes and panes; panes are cut again at ";" and their numbers
 * checked against a table of ranges. The first bad part refuses the whole layout, and even a
 * faultless one needs a pane name the caller knows. The string views passed between the helpers
 * point into the caller's text, which must stay in place during the call.
 */
#include "shell/frame/BarLayout.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace {

// The ranges of the numbers a saved layout holds: positions and sizes stay within the
// screen coordinates the window system has (16 bits), -1 meaning "none".
struct NumericField {
    // Compared with keys already turned to lower case, so a name in the table must be lower case
    // too.
    std::string_view name;
    // Both limits are valid values: "layer" accepts 0 and 1000 and refuses 1001.
    int64_t least;
    int64_t most;
};
constexpr int64_t kCoordinate = 32000;
constexpr NumericField kPaneFields[] = {
    {"state", 0, UINT32_MAX},      {"dir", 0, 5},
    {"layer", 0, 1000},            {"row", 0, 1000},
    {"pos", 0, kCoordinate},       {"prop", 0, 100000000},
    {"bestw", -1, kCoordinate},    {"besth", -1, kCoordinate},
    {"minw", -1, kCoordinate},     {"minh", -1, kCoordinate},
    {"maxw", -1, kCoordinate},     {"maxh", -1, kCoordinate},
    {"floatx", -kCoordinate, kCoordinate}, {"floaty", -kCoordinate, kCoordinate},
    {"floatw", -1, kCoordinate},   {"floath", -1, kCoordinate},
};

std::string_view Trim(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t\r\n");
    // Text of white space alone has no first character to keep, and substr would throw on npos.
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool Number(std::string_view text, int64_t least, int64_t most, int64_t* out = nullptr)
{
    text = Trim(text);
    int64_t value = 0;
    // Parsing stops at the first character that is no digit, so the end test is what refuses
    // "12px". A number too large for 64 bits comes back as an error. out is written on success
    // only.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return false;
    if (out)
        *out = value;
    return true;
}

// The parts between separators, a separator escaped with a backslash staying inside.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    // The backslash stays in the part: "a\|b|c" gives "a\|b" and "c". Empty parts are kept, and
    // empty text gives one empty part.
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

// "dock_size(dir,layer,row)=size"
bool SoundDockSize(std::string_view part)
{
    // Once the text before the first "(" is known to be just "dock_size", no ")" can stand before
    // it, so the length taken below cannot wrap. "dock_size(4,0,1)=32" passes; a first number of 6
    // does not.
    const size_t open = part.find('('), close = part.find(')'), equals = part.find('=');
    if (Trim(part.substr(0, open)) != "dock_size" || open == std::string_view::npos || close == std::string_view::npos ||
        equals != close + 1)
        return false;
    const std::vector<std::string_view> numbers = Split(part.substr(open + 1, close - open - 1), ',');
    return numbers.size() == 3 && Number(numbers[0], 0, 5) && Number(numbers[1], 0, 1000) &&
           Number(numbers[2], 0, 1000) && Number(part.substr(equals + 1), 0, kCoordinate);
}

// One pane's fields; name gets its name.
bool SoundPane(std::string_view part, std::string_view& name)
{
    bool named = false;
    for (std::string_view field : Split(part, ';')) {
        const size_t equals = field.find('=');
        // Without "=" the whole field becomes the key, so a blank field still ends the pane while
        // other text is refused below.
        std::string key(Trim(field.substr(0, equals)));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (key.empty())
            break; // where the toolkit stops reading a pane
        if (equals == std::string_view::npos)
            return false;
        const std::string_view value = field.substr(equals + 1);
        if (key == "name") {
            // A repeated name replaces the earlier one, so the last decides, even when it is
            // empty.
            name = Trim(value);
            named = !name.empty();
            continue;
        }
        if (key == "caption")
            continue;
        const auto numeric = std::find_if(std::begin(kPaneFields), std::end(kPaneFields),
                                          [&](const NumericField& f) { return f.name == key; });
        int64_t number = 0;
        if (numeric == std::end(kPaneFields) || !Number(value, numeric->least, numeric->most, &number))
            return false;
        // The range alone does not settle a state: 4096 fits in 32 bits but is bit 12, which
        // kBarStateFlags leaves out, so it is refused.
        if (key == "state" && (uint64_t(number) & ~uint64_t(kBarStateFlags)) != 0)
            return false;
    }
    return named;
}

} // namespace

bool IsSoundBarLayout(std::string_view layout, std::span<const std::string> panes)
{
    const std::vector<std::string_view> parts = Split(layout, '|');
    if (parts.empty() || Trim(parts[0]) != "layout2")
        return false;
    bool namesOne = false;
    for (size_t i = 1; i < parts.size(); ++i) {
        // The toolkit trims a part at its end only: a blank before "dock_size" makes it a pane.
        std::string_view part = parts[i];
        // For white space alone the search gives npos, and npos + 1 wraps to 0, which makes the
        // part empty.
        part = part.substr(0, part.find_last_not_of(" \t\r\n") + 1);
        if (part.empty())
            break; // where the toolkit stops reading
        if (part.starts_with("dock_size")) {
            if (!SoundDockSize(part))
                return false;
            continue;
        }
        std::string_view name;
        if (!SoundPane(part, name))
            return false;
        // Panes with unknown names are let through once one name matches; the loop still goes on,
        // as a later part may be bad.
        namesOne = namesOne || std::find(panes.begin(), panes.end(), name) != panes.end();
    }
    return namesOne;
}

#include "res/StringTable.h"

#include <algorithm>
#include <span>

namespace {

// Every row of res/strings' files in one table; the build lists the files
// (res/StringRows.inc), so a new part only adds its file. A row is STR(NAME, id, "text");
// res/StringIds.h, generated from the same rows, names the ids.
#define STR(name, id, text) {id, text},
const StringEntry kRows[] = {
#include "res/StringRows.inc"
};
#undef STR

// Sorted by id once, on first use.
const std::vector<StringEntry>& Sorted()
{
    static const std::vector<StringEntry> sorted = [] {
        std::vector<StringEntry> all = AllResStrings();
        std::stable_sort(all.begin(), all.end(), [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
        return all;
    }();
    return sorted;
}

} // namespace

std::vector<StringEntry> AllResStrings()
{
    return std::vector<StringEntry>(std::begin(kRows), std::end(kRows));
}

bool LoadResString(uint32_t id, std::string& out)
{
    const auto& v = Sorted();
    auto it = std::lower_bound(v.begin(), v.end(), id, [](const StringEntry& e, uint32_t key) { return e.id < key; });
    if (it == v.end() || it->id != id)
        return false;
    out = it->text;
    return true;
}

std::string LoadResString(uint32_t id)
{
    std::string s;
    LoadResString(id, s);
    return s;
}

std::string FormatPlaceholders(const std::string& text, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(text[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string FormatResString(uint32_t id, const std::vector<std::string>& args)
{
    return FormatPlaceholders(LoadResString(id), args);
}

std::string FormatInOrder(const std::string& text, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(text.size());
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        if (text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t end = i + 1;
        if (text[end] == 'l' && end + 1 < text.size())
            ++end;
        const char c = text[end];
        if ((c == 's' || c == 'd' || c == 'u') && next < args.size()) {
            out += args[next++];
            i = end;
            continue;
        }
        out += text[i];
    }
    return out;
}

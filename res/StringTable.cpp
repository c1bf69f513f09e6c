/*
 * Joins the constant text tables of the program's parts into one list, looks texts up in it by id
 * and fills in their arguments. The first lookup copies the rows in kTables order and sorts the
 * copy by id; later lookups search that copy by halving. The rows point at string literals, so
 * copying them never copies text. Of the two formatters, one picks arguments by number and the
 * other uses them up in order. Neither passes a text to printf, so a missing argument leaves its
 * mark visible in the result.
 */
#include "res/StringTable.h"

#include <algorithm>
#include <span>

namespace {

// One table per part of the program; a new part adds its file and one line below. A row
// is STR(NAME, id, "text"); res/StringIds.h, generated from the rows, names the ids.
#define STR(name, id, text) {id, text},
// STR drops the name here, so STR(NAME, 5, "Open") becomes the row {5, "Open"}. Each included file
// needs at least one row, since standard C++ has no arrays of size zero.
const StringEntry kFramework[] = {
#include "res/strings/Framework.inc"
};
const StringEntry kKernelLink[] = {
#include "res/strings/KernelLink.inc"
};
const StringEntry kKernelData[] = {
#include "res/strings/KernelData.inc"
};
const StringEntry kSharedControls[] = {
#include "res/strings/SharedControls.inc"
};
const StringEntry kNodeStatus[] = {
#include "res/strings/NodeStatus.inc"
};
const StringEntry kEventLog[] = {
#include "res/strings/EventLog.inc"
};
const StringEntry kDocument[] = {
#include "res/strings/Document.inc"
};
const StringEntry kNodeNames[] = {
#include "res/strings/NodeNames.inc"
};
const StringEntry kMainView[] = {
#include "res/strings/MainView.inc"
};
const StringEntry kMainViewCommands[] = {
#include "res/strings/MainViewCommands.inc"
};
const StringEntry kFrame[] = {
#include "res/strings/Frame.inc"
};
const StringEntry kSheet[] = {
#include "res/strings/Sheet.inc"
};
const StringEntry kSystemPages[] = {
#include "res/strings/SystemPages.inc"
};
const StringEntry kTableViews[] = {
#include "res/strings/TableViews.inc"
};
const StringEntry kCalls[] = {
#include "res/strings/Calls.inc"
};
const StringEntry kDevices[] = {
#include "res/strings/Devices.inc"
};
const StringEntry kEndpointPages[] = {
#include "res/strings/EndpointPages.inc"
};
const StringEntry kNodePages[] = {
#include "res/strings/NodePages.inc"
};
const StringEntry kNodes[] = {
#include "res/strings/Nodes.inc"
};
const StringEntry kSoftwareUpdate[] = {
#include "res/strings/SoftwareUpdate.inc"
};
const StringEntry kLcr[] = {
#include "res/strings/Lcr.inc"
};
const StringEntry kEndpointBrisaPages[] = {
#include "res/strings/EndpointBrisaPages.inc"
};

#undef STR

// A table left out of this list still compiles, but its texts are not found. The order counts too:
// for a repeated id, the row of the earlier table is the one looked up.
const std::span<const StringEntry> kTables[] = {
    kFramework,
    kKernelLink,
    kKernelData,
    kSharedControls,
    kNodeStatus,
    kEventLog,
    kDocument,
    kNodeNames,
    kMainView,
    kMainViewCommands,
    kFrame,
    kSheet,
    kSystemPages,
    kTableViews,
    kCalls,
    kDevices,
    kEndpointPages,
    kNodePages,
    kNodes,
    kSoftwareUpdate,
    kLcr,
    kEndpointBrisaPages,
};

// Sorted by id once, on first use.
const std::vector<StringEntry>& Sorted()
{
    static const std::vector<StringEntry> sorted = [] {
        std::vector<StringEntry> all = AllResStrings();
        // The sort must be stable to keep rows with equal ids in table order, because the lookup
        // takes the first of them.
        std::stable_sort(all.begin(), all.end(), [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
        return all;
    }();
    return sorted;
}

} // namespace

std::vector<StringEntry> AllResStrings()
{
    std::vector<StringEntry> all;
    for (const auto& table : kTables)
        all.insert(all.end(), table.begin(), table.end());
    return all;
}

bool LoadResString(uint32_t id, std::string& out)
{
    const auto& v = Sorted();
    auto it = std::lower_bound(v.begin(), v.end(), id, [](const StringEntry& e, uint32_t key) { return e.id < key; });
    // With ids 10 and 20, a search for 15 stops at 20, so the id is compared before the row is
    // used.
    if (it == v.end() || it->id != id)
        return false;
    out = it->text;
    return true;
}

std::string LoadResString(uint32_t id)
{
    std::string s;
    // The result can be ignored: on failure s is untouched and still empty.
    LoadResString(id, s);
    return s;
}

std::string FormatPlaceholders(const std::string& text, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Just one digit is read, so "%10" is the first argument followed by "0". "%0" is copied
        // as it stands.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(text[i + 1] - '1');
            // A number beyond the arguments falls through and stays in the text. Inserted
            // arguments are not scanned again, so a "%1" inside one is kept.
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
        // A percent sign at the very end has nothing after it to read and is copied.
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
        // Skips a single "l", so "%ld" is used up whole. Widths such as "%5d" are not recognised
        // and stay as written.
        if (text[end] == 'l' && end + 1 < text.size())
            ++end;
        const char c = text[end];
        if ((c == 's' || c == 'd' || c == 'u') && next < args.size()) {
            out += args[next++];
            i = end;
            continue;
        }
        // Copies the percent sign alone; the next passes copy the rest. "%d of %d" with the one
        // argument "3" gives "3 of %d".
        out += text[i];
    }
    return out;
}

/*
 * Answers numbered requests about a tree, a tool bar or a report by reading parameters from the
 * exchange area and writing the results over them. Since input and output share the same bytes,
 * each handler takes its parameters out before it writes. Long texts go out in chunks: the request
 * for the first chunk builds the whole text and keeps it in the handler, and later chunks are cut
 * from that copy, so a caller must begin with the first and use the same RequestHandler
 * throughout. A return of 0 mostly means a refused request, while a negative answer to a question
 * is usually written into the area.
 */
#include "shell/agent/AgentRequests.h"

#include "shell/agent/TestAgent.h"

#include "res/StringTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <fstream>

namespace agent {

namespace {

// The values are the request codes themselves and count on from 19 to kScreenOrigin at 41, so a
// new name in the middle would renumber those after it.
enum Tree : uint32_t {
    kEnsureVisible = 19, kExpand, kCollapse, kSelect, kHitItem, kIsSelected, kIsExpanded, kPathOf, kFindPath,
    kFirstSelected, kTreeClass, kRowCount, kRowPaths, kCheckedPaths, kCheckedCount, kCheckState, kCheckPoint,
    kRowOf, kItemOfRow, kSelectedPaths, kSelectedCount, kOnCheckBox, kScreenOrigin,
};
// Code 29 asks for the class name here as in Tree; which handler is called decides the meaning.
// The codes from kRealCount on run from 47 to 53.
enum Bar : uint32_t {
    kBarClass = 29, kRealCount = 47, kButtonRect, kCurrent, kRealText, kFindText, kRawText, kRawToReal,
};

constexpr uint32_t kSeparatorStyle = 0x1;
constexpr uint32_t kHiddenStyle = 0x80000;
constexpr size_t kMaxSeparator = 64;
constexpr size_t kCompared = 256;

bool IsReal(const AgentToolbar::Button& b)
{
    return !(b.style & kSeparatorStyle) && !(b.style & kHiddenStyle);
}

// Prefers the tool tip after the first line break: "Open a file\nOpen" gives "Open". When nothing
// follows the break, as in "Open\n", only the break is dropped. The result is cut to 255 bytes.
std::string ButtonText(const AgentToolbar& bar, uint32_t command)
{
    std::string s = bar.CommandString(command);
    const size_t nl = s.find('\n');
    if (nl != std::string::npos) {
        std::string tip = s.substr(nl + 1);
        if (!tip.empty())
            s = tip;
        else
            s.pop_back();
    }
    if (s.size() > 255)
        s.resize(255);
    return s;
}

void SetRect(Area& area, const Rect& r)
{
    area.SetD(0, r.left);
    area.SetD(1, r.top);
    area.SetD(2, r.right);
    area.SetD(3, r.bottom);
}

// Joins the paths of items; false when one cannot be built.
bool JoinPaths(const AgentTree& tree, const std::vector<ItemId>& items, const std::string& separator, std::string& out)
{
    // No items give an empty text and true, so an empty list still counts as built. After a
    // failure out holds the paths joined so far and must not be used.
    out.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        std::string path;
        if (!ItemPath(tree, items[i], path))
            return false;
        if (i)
            out += separator;
        out += path;
    }
    return true;
}

// Starts from the visible rows, so a checked item inside a collapsed branch is neither listed nor
// counted.
std::vector<ItemId> CheckedRows(const AgentTree& tree)
{
    std::vector<ItemId> rows = tree.Rows();
    std::erase_if(rows, [&](ItemId item) { return tree.StateImage(item) != 2; });
    return rows;
}

// The check box's click point: the middle of the run of points on the state image, on a
// line through the middle of the item from its left edge to its icon (or label).
bool CheckPoint(AgentTree& tree, ItemId item, int32_t& x, int32_t& y)
{
    Rect whole, stop;
    // Rectangles and hit tests use client points, so the item has to be scrolled into view before
    // either is asked for.
    if (!tree.EnsureVisible(item) || !tree.ItemRect(item, whole))
        return false;
    if (!tree.IconRect(item, stop) && !tree.LabelRect(item, stop))
        return false;
    y = (whole.top + whole.bottom) / 2;
    int32_t first = -1;
    // Probes every second pixel. With the state image hit from 20 to 33, first is 20, the probe at
    // 34 misses, and x becomes 27.
    for (int32_t px = whole.left; px < stop.left; px += 2) {
        uint32_t flags = 0;
        tree.HitTest(px, y, flags);
        const bool on = (flags & kOnStateImage) != 0;
        if (on && first < 0)
            first = px;
        else if (!on && first >= 0) {
            x = (first + px) / 2;
            return true;
        }
    }
    if (first < 0)
        return false;
    // The run reached the icon or label without a miss, so that edge serves as its end.
    x = (first + stop.left) / 2;
    return true;
}

} // namespace

// ---------------------------------------------------------------- area

int32_t Area::D(int index) const
{
    // Putting the value together byte by byte keeps it little-endian on any host and needs no
    // alignment. The index is not checked; it must lie within 0..1023 for a 4096-byte area.
    const uint8_t* p = bytes.data() + 4 * index;
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void Area::SetD(int index, int32_t value)
{
    uint8_t* p = bytes.data() + 4 * index;
    const auto v = uint32_t(value);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

std::string Area::Text(size_t limit) const
{
    limit = std::min(limit, kAreaSize);
    const auto* p = reinterpret_cast<const char*>(bytes.data());
    return std::string(p, strnlen(p, limit));
}

void Area::SetText(std::string_view text)
{
    const size_t n = std::min(text.size(), kAreaSize);
    std::memcpy(bytes.data(), text.data(), n);
    // Bytes behind the terminator keep what the request brought, so a reader must stop at the NUL.
    if (n < kAreaSize)
        bytes[n] = 0;
}

// ---------------------------------------------------------------- paths

bool ItemPath(const AgentTree& tree, ItemId item, std::string& out)
{
    if (item == 0 || !tree.Exists(item))
        return false;
    std::vector<std::string> parts;
    // A tree is never deeper than it has items; the bound keeps a broken parent chain finite.
    for (ItemId at = item; at != 0 && parts.size() < 100000; at = tree.Parent(at))
        parts.push_back(tree.Text(at));
    out.clear();
    // The parts were gathered from the item upwards, so they are joined backwards: "c", "b", "a"
    // become "a;b;c".
    for (size_t i = parts.size(); i-- > 0;) {
        out += parts[i];
        if (i)
            out += ';';
    }
    return true;
}

// For "a;b" the first pass looks for "a" among the top-level items and the second for "b" among
// its children. The first of several siblings with the same text wins. The item found is not
// expanded itself, and items expanded on the way stay so even when a later part is missing.
ItemId FindPath(AgentTree& tree, std::string_view path, bool expand)
{
    ItemId current = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find(';', start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        // Expanding comes before FirstChild, so a tree that fills a branch only on expansion has
        // its children by then.
        if (expand && current != 0)
            tree.Expand(current);
        ItemId child = tree.FirstChild(current);
        while (child != 0 && tree.Text(child) != part)
            child = tree.NextSibling(child);
        if (child == 0)
            return 0;
        current = child;
        if (end == std::string_view::npos)
            return current;
        start = end + 1;
    }
}

// ---------------------------------------------------------------- separator

std::string DefaultProfilePath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_CONFIG_HOME counts as unset, and $HOME/.config takes its place.
    const std::string base = config && *config ? config : std::string(home ? home : "") + "/.config";
    return base + "/tarn/wrun.ini";
}

std::string ReadListSeparator(const std::string& profilePath)
{
    std::ifstream in(profilePath);
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            // strncasecmp looks only at the characters inside the brackets, so a shorter name such
            // as "[Wr]" would match too; the length test demands all 5.
            inSection = close != std::string::npos && strncasecmp(line.c_str() + 1, "WrCfg", close - 1) == 0 &&
                        close - 1 == 5;
            continue;
        }
        const size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq);
        // Blanks before the equals sign are dropped, but the value is taken as it stands: "= ;"
        // gives a separator of a space and a semicolon.
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.pop_back();
        if (strcasecmp(key.c_str(), "HL_LISTVIEW_ITEM_SEPARATOR_STRING") == 0)
            return line.substr(eq + 1, kMaxSeparator);
    }
    return {};
}

std::string AgentToolbar::CommandString(uint32_t command) const
{
    return LoadResString(command);
}

// ---------------------------------------------------------------- requests

RequestHandler::RequestHandler(std::string profilePath) : m_profilePath(std::move(profilePath)) {}

// The profile is read anew on each call, so a changed separator takes effect with the next list
// that is built.
std::string RequestHandler::Separator() const
{
    return ReadListSeparator(m_profilePath);
}

int32_t RequestHandler::CopyChunk(const ChunkedList& list, int64_t k, Area& area)
{
    const auto length = int64_t(list.text.size());
    const int64_t offset = k * int64_t(kAreaSize);
    // A chunk must start inside the list (the first one of an empty list too).
    if (!list.built || k < 0 || k > (int64_t(1) << 40) || (offset >= length && k != 0))
        return 0;
    area.SetText(std::string_view(list.text).substr(size_t(offset)));
    // With 5000 bytes, chunk 0 answers -1 and chunk 1, starting at 4096, copies the last 904 and
    // answers 1. Exactly 4096 bytes fit in chunk 0, which answers 1.
    return length - offset > int64_t(kAreaSize) ? -1 : 1;
}

int32_t RequestHandler::HandleTree(AgentTree* tree, uint32_t code, Area& area)
{
    if (!tree)
        return 0;
    // Read for every code, but it is a handle only where D0 carries one; for codes that pass a
    // text, a point or a chunk number it goes unused.
    const auto item = ItemId(area.D(0));
    switch (code) {
    case kEnsureVisible: {
        if (!tree->Exists(item) || !tree->EnsureVisible(item))
            return 0;
        Rect r;
        tree->LabelRect(item, r);
        SetRect(area, r);
        return 1;
    }
    case kExpand:
        // Handles come from earlier answers and may name an item that is gone by now, hence the
        // Exists test before the tree is touched.
        return tree->Exists(item) && tree->Expand(item);
    case kCollapse:
        return tree->Exists(item) && tree->Collapse(item);
    case kSelect:
        return tree->Exists(item) && tree->EnsureVisible(item) && tree->Select(item);
    case kHitItem: {
        uint32_t flags = 0;
        area.SetD(0, int32_t(tree->HitTest(area.D(0), area.D(1), flags)));
        return 1;
    }
    case kIsSelected:
        // An item that no longer exists reads as not selected; the request itself still succeeds.
        area.SetD(0, tree->Exists(item) && tree->IsSelected(item));
        return 1;
    case kIsExpanded:
        area.SetD(0, tree->Exists(item) && tree->IsExpanded(item));
        return 1;
    case kPathOf: {
        std::string path;
        if (!ItemPath(*tree, item, path))
            return 0;
        area.SetText(path);
        return 1;
    }
    case kFindPath: {
        const ItemId found = FindPath(*tree, area.Text(), true);
        if (!found)
            return 0;
        area.SetD(0, int32_t(found));
        return 1;
    }
    case kFirstSelected: {
        const std::vector<ItemId> selected = tree->SelectedItems();
        if (selected.empty())
            return 0;
        area.SetD(0, int32_t(selected.front()));
        return 1;
    }
    case kTreeClass:
        area.SetText(tree->ClassName());
        return 1;
    case kRowCount:
        area.SetD(0, int32_t(tree->Rows().size()));
        return 1;
    case kRowPaths: {
        const int32_t k = area.D(0);
        if (k == 0) {
            // Only chunk 0 rebuilds the list, so changes in the tree between two requests cannot
            // shift the later chunks. If a path fails, built stays false and those chunks answer
            // 0.
            m_rows.built = JoinPaths(*tree, tree->Rows(), "\r\n", m_rows.text);
            if (!m_rows.built)
                return 0;
        }
        return CopyChunk(m_rows, k, area);
    }
    case kCheckedPaths: {
        const int32_t k = area.D(0);
        // Both 0 and -1 build the list and return its first chunk; 0 joins with the separator from
        // the profile, -1 with CR LF. Chunks from 1 on continue whichever was built last.
        if (k == 0 || k == -1) {
            m_checked.built = JoinPaths(*tree, CheckedRows(*tree), k == 0 ? Separator() : "\r\n", m_checked.text);
            if (!m_checked.built)
                return 0;
            return CopyChunk(m_checked, 0, area);
        }
        return CopyChunk(m_checked, k, area);
    }
    case kCheckedCount:
        area.SetD(0, int32_t(CheckedRows(*tree).size()));
        return 1;
    case kCheckState: {
        const int image = tree->Exists(item) ? tree->StateImage(item) : 0;
        // Shifts the image to a state counted from 0: unchecked 0, checked 1, third state 2. No
        // image or a missing item gives -1.
        area.SetD(0, image >= 1 && image <= 3 ? image - 1 : -1);
        return 1;
    }
    case kCheckPoint: {
        // The search expands nothing; CheckPoint opens the ancestors through EnsureVisible once
        // the item is found.
        const ItemId found = FindPath(*tree, area.Text(), false);
        int32_t x = 0, y = 0;
        if (!found || !CheckPoint(*tree, found, x, y))
            return 0;
        area.SetD(0, x);
        area.SetD(1, y);
        return 1;
    }
    case kRowOf: {
        const std::vector<ItemId> rows = tree->Rows();
        const auto it = std::find(rows.begin(), rows.end(), item);
        // An item that is not among the visible rows gives -1 in D0, and the answer is still 1.
        area.SetD(0, it == rows.end() ? -1 : int32_t(it - rows.begin()));
        return 1;
    }
    case kItemOfRow: {
        const std::vector<ItemId> rows = tree->Rows();
        const int32_t row = area.D(0);
        if (row < 0 || size_t(row) >= rows.size())
            return 0;
        area.SetD(0, int32_t(rows[size_t(row)]));
        return 1;
    }
    case kSelectedPaths: {
        // The caller's separator must be copied out here, since the answer overwrites it. Unlike
        // the row lists this one is not chunked: SetText cuts it to the area.
        std::string separator = area.Text();
        if (separator.empty())
            separator = Separator();
        std::string text;
        const std::vector<ItemId> selected = tree->SelectedItems();
        if (selected.empty() || !JoinPaths(*tree, selected, separator, text))
            return 0;
        area.SetText(text);
        return 1;
    }
    case kSelectedCount:
        area.SetD(0, int32_t(tree->SelectedItems().size()));
        return 1;
    case kOnCheckBox: {
        uint32_t flags = 0;
        if (!tree->HitTest(area.D(0), area.D(1), flags))
            return 0;
        area.SetD(0, (flags & kOnStateImage) != 0);
        return 1;
    }
    case kScreenOrigin: {
        int32_t x = 0, y = 0;
        if (!tree->ScreenOrigin(x, y))
            return 0;
        // Adding this origin to a client point, such as the one kCheckPoint gives, yields the
        // point on the screen.
        area.SetD(0, x);
        area.SetD(1, y);
        return 1;
    }
    default:
        return 0;
    }
}

// Takes TAB and line breaks out of values, so a raw one in a report can only be a separator; the
// backslash is doubled to keep the escapes unambiguous.
std::string EscapeReportValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string UnescapeReportValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char c = value[++i];
        // Any other escaped character stands for itself, which also turns a doubled backslash into
        // one. Skipping the pair at once keeps a following t from being read as a TAB.
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// Splits at raw TABs before unescaping, so escaped ones stay inside their values. The first equals
// sign ends the name: "title=a=b" gives "a=b" for title. Fields without one are skipped, and a
// repeated name keeps its last value.
std::map<std::string, std::string> ParseReportLine(std::string_view line)
{
    std::map<std::string, std::string> fields;
    while (!line.empty()) {
        const size_t end = std::min(line.find('\t'), line.size());
        const std::string_view field = line.substr(0, end);
        const size_t eq = field.find('=');
        if (eq != std::string_view::npos)
            fields[std::string(field.substr(0, eq))] = UnescapeReportValue(field.substr(eq + 1));
        // The last field has no TAB behind it, so end + 1 would pass the end of the line without
        // the min.
        line.remove_prefix(std::min(end + 1, line.size()));
    }
    return fields;
}

// Parts are not escaped here. An empty list and a list of one empty part both give an empty text.
std::string JoinReportList(const std::vector<std::string>& parts)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += '\x1f';
        out += parts[i];
    }
    return out;
}

int32_t RequestHandler::HandleReport(AgentTargets& targets, uint32_t code, Area& area)
{
    const int32_t k = area.D(0);
    if (k == 0) {
        // D0 takes the first four bytes, which leaves at most 4092 for the argument. It is copied
        // before CopyChunk writes over the area.
        const auto* p = reinterpret_cast<const char*>(area.bytes.data() + 4);
        const std::string argument(p, strnlen(p, kAreaSize - 4));
        m_report.text.clear();
        m_report.built = targets.Report(code, argument, m_report.text);
        if (!m_report.built)
            return 0;
    }
    // For k above 0 neither the code nor the argument is looked at; the chunk comes from the
    // report held in m_report.
    return CopyChunk(m_report, k, area);
}

int32_t RequestHandler::HandleToolbar(const AgentToolbar* toolbar, uint32_t code, Area& area)
{
    if (!toolbar)
        return 0;
    const std::vector<AgentToolbar::Button> buttons = toolbar->Buttons();
    // These pointers lead into buttons, which must stay unchanged while they are used. Real
    // indexes count only these entries, raw indexes count all of buttons.
    std::vector<const AgentToolbar::Button*> real;
    for (const auto& b : buttons)
        if (IsReal(b))
            real.push_back(&b);
    const int32_t index = area.D(0);
    switch (code) {
    case kBarClass:
        area.SetText("SECCustomToolBar");
        return 1;
    case kRealCount:
        area.SetD(0, int32_t(real.size()));
        return 1;
    case kButtonRect:
        if (index < 0 || size_t(index) >= real.size())
            return 0;
        SetRect(area, real[size_t(index)]->rect);
        return 1;
    case kCurrent:
        area.SetD(0, toolbar->CurrentIndex());
        return 1;
    case kRealText:
        if (index < 0 || size_t(index) >= real.size())
            return 0;
        area.SetText(ButtonText(*toolbar, real[size_t(index)]->command));
        return 1;
    case kFindText: {
        const std::string wanted = area.Text(kCompared);
        int32_t realIndex = 0;
        for (const auto& b : buttons) {
            if (!IsReal(b))
                continue;
            if (ButtonText(*toolbar, b.command).substr(0, kCompared) == wanted) {
                area.SetD(0, realIndex);
                return 1;
            }
            ++realIndex;
        }
        // Here a miss is reported twice, as -1 in D0 and as the answer 0.
        area.SetD(0, -1);
        return 0;
    }
    case kRawText:
        if (index < 0 || size_t(index) >= buttons.size())
            return 0; // an index past the buttons names none
        area.SetText(ButtonText(*toolbar, buttons[size_t(index)].command));
        return 1;
    case kRawToReal: {
        if (index < 0 || size_t(index) >= buttons.size())
            return 0;
        int32_t notReal = 0;
        // Counts the entries up to and including index that are not real. For button, separator,
        // button, raw index 2 gives 2 - 1 = 1; the separator itself gives 0, the real button
        // before it, and a leading separator gives -1.
        for (int32_t i = 0; i <= index; ++i)
            notReal += !IsReal(buttons[size_t(i)]);
        area.SetD(0, index - notReal);
        return 1;
    }
    default:
        // An unlisted code answers 1 with the area untouched, whereas HandleTree answers 0.
        return 1;
    }
}

} // namespace agent

/*
 * Loads an XML file in stages: the bytes are read under a size cap, brought to an encoding pugixml
 * is told about, parsed, and handed to the derived class's Parse. That class calls back into
 * GetNodeText and ReadChildPairs, which select elements by path and convert their UTF-8 text to
 * Windows-1252. A failed conversion does not stop Parse; it sets a flag that Load checks
 * afterwards. Create has to come before Load.
 */
#include "swupdate/XMLParser.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string_view>
#include <vector>

namespace {

// Unicode of the bytes 0x80..0x9F in Windows-1252; the five bytes the code page leaves
// undefined stand for the C1 controls of the same value, as the system's converter has it.
constexpr std::array<uint16_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are the longest form needed, as the caller passes only byte values and entries of
// the table above. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string Utf8From1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    // Outside 0x80..0x9F a Windows-1252 byte equals its code point: 0xE9 is U+00E9 and becomes C3
    // A9.
    for (unsigned char c : bytes)
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kHigh1252[c - 0x80] : c);
    return out;
}

// Decodes one UTF-8 sequence at text[i], strictly (no overlong forms, surrogates or
// values past U+10FFFF); false for a malformed one.
bool NextCodePoint(std::string_view text, size_t& i, uint32_t& cp)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = 0;
    if (c < 0x80) {
        cp = c;
        ++i;
        return true;
    }
    // C0 and C1 could only start overlong forms, and F5 upwards only values past U+10FFFF, so they
    // fall through to the refusal.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 3;
        cp = c & 0x07;
    } else {
        return false;
    }
    // The lead byte and its n continuation bytes must all be there; a text cut off in mid-sequence
    // is malformed.
    if (text.size() - i <= n)
        return false;
    for (size_t k = 1; k <= n; ++k) {
        const unsigned char t = static_cast<unsigned char>(text[i + k]);
        if ((t & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (t & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by the number of continuation bytes. E0 80 80 decodes to 0, below the
    // 0x800 that three bytes must reach, and is refused as overlong.
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    // The index moves only on success; after a failure it still points at the bad sequence, so
    // callers must stop there.
    i += n + 1;
    return true;
}

bool IsValidUtf8(std::string_view text)
{
    uint32_t cp = 0;
    for (size_t i = 0; i < text.size();)
        if (!NextCodePoint(text, i, cp))
            return false;
    return true;
}

bool Utf8To1252(std::string_view text, std::string& out)
{
    out.clear();
    uint32_t cp = 0;
    for (size_t i = 0; i < text.size();) {
        if (!NextCodePoint(text, i, cp))
            return false;
        // U+0080..U+009F are left to the table: U+0081 is found in it, U+0085 is not and fails the
        // conversion.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += char(cp);
            continue;
        }
        size_t b = 0;
        while (b < kHigh1252.size() && kHigh1252[b] != cp)
            ++b;
        if (b == kHigh1252.size())
            return false;
        // The position in the table gives the byte: U+2013 is entry 22, hence 0x96.
        out += char(0x80 + b);
    }
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// The encoding the XML declaration at the start names; empty when it names none.
std::string DeclaredEncoding(std::string_view bytes)
{
    if (bytes.substr(0, 5) != "<?xml")
        return {};
    const size_t end = bytes.find("?>");
    if (end == std::string_view::npos)
        return {};
    const std::string_view decl = bytes.substr(0, end);
    size_t at = decl.find("encoding");
    if (at == std::string_view::npos)
        return {};
    // Steps over the eight letters of "encoding"; white space may stand on both sides of the
    // equals sign.
    at += 8;
    while (at < decl.size() && (decl[at] == ' ' || decl[at] == '\t' || decl[at] == '\r' || decl[at] == '\n'))
        ++at;
    if (at >= decl.size() || decl[at] != '=')
        return {};
    ++at;
    while (at < decl.size() && (decl[at] == ' ' || decl[at] == '\t' || decl[at] == '\r' || decl[at] == '\n'))
        ++at;
    if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\''))
        return {};
    // The value ends at the same kind of quote that opened it.
    const size_t close = decl.find(decl[at], at + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(decl.substr(at + 1, close - at - 1));
}

// A byte-order mark or the first character's zero bytes: UTF-16 or UTF-32, which the
// reader converts itself.
bool IsWideEncoding(std::string_view b)
{
    auto starts = [&](std::initializer_list<unsigned char> p) {
        if (b.size() < p.size())
            return false;
        size_t i = 0;
        for (unsigned char c : p)
            if (static_cast<unsigned char>(b[i++]) != c)
                return false;
        return true;
    };
    // FF FE also opens the little-endian UTF-32 mark, so it covers both. The last three patterns
    // are a "<" in 16 or 32 bits without a mark.
    return starts({0xFF, 0xFE}) || starts({0xFE, 0xFF}) || starts({0x00, 0x00, 0xFE, 0xFF}) ||
           starts({0x3C, 0x00}) || starts({0x00, 0x3C}) || starts({0x00, 0x00, 0x00, 0x3C});
}

// The file's bytes as UTF-8 for the reader, with the encoding to tell it; false when the
// encoding is one this reader does not take or the bytes are not valid in it.
bool ToReaderText(std::string& bytes, pugi::xml_encoding& encoding)
{
    // A UTF-8 mark outranks the declaration, which is not even looked at, and is removed before
    // parsing.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
        encoding = pugi::encoding_utf8;
        return IsValidUtf8(bytes);
    }
    if (IsWideEncoding(bytes)) {
        encoding = pugi::encoding_auto;
        return true;
    }
    // Without a mark or wide characters the bytes are ASCII-compatible enough to read the
    // declaration directly.
    encoding = pugi::encoding_utf8;
    const std::string declared = DeclaredEncoding(bytes);
    if (declared.empty() || EqualsNoCase(declared, "UTF-8"))
        return IsValidUtf8(bytes);
    static constexpr const char* kAnsi[] = {"windows-1252", "cp1252", "ISO-8859-1", "latin1", "US-ASCII", "ASCII"};
    for (const char* name : kAnsi)
        if (EqualsNoCase(declared, name)) {
            bytes = Utf8From1252(bytes);
            return true;
        }
    // A declared "UTF-16" ends here too when the bytes themselves are not wide.
    return false;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Walks the subtree in document order without recursion: a file nests as deep as it likes
// within the size cap, and the stack of the UI thread is not the place to find its end.
void CollectText(const pugi::xml_node& top, std::string& out)
{
    pugi::xml_node node = top.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            out += node.value();
        else if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until a node with a following sibling turns up or the top is reached; stopping at
        // the top keeps the text after the element itself out. For "<a>x<b>y</b>z</a>" the result
        // is "xyz".
        while (node != top && !node.next_sibling())
            node = node.parent();
        if (node == top)
            break;
        node = node.next_sibling();
    }
}

// The first element, in document order, whose path below node is the components from i on.
pugi::xml_node Select(const pugi::xml_node& node, const std::vector<std::string_view>& components, size_t i)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element || components[i] != child.name())
            continue;
        if (i + 1 == components.size())
            return child;
        // A matching element without the rest of the path does not end the search: if the first
        // "A" has no "B", "A/B" is still found in a later "A". The recursion goes no deeper than
        // the path has components, however deep the file nests.
        if (pugi::xml_node found = Select(child, components, i + 1))
            return found;
    }
    return {};
}

pugi::xml_node SelectPath(const pugi::xml_node& node, const char* path)
{
    std::vector<std::string_view> components;
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        // A trailing slash is ignored, but a leading or doubled one yields an empty component,
        // which matches no parsed element.
        const size_t slash = rest.find('/');
        components.push_back(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    // Select reads components[0] at once, so an empty path must be turned away here.
    if (components.empty() || !node)
        return {};
    return Select(node, components, 0);
}

} // namespace

CXMLParser::CXMLParser(std::string path) : m_path(std::move(path)) {}

CXMLParser::~CXMLParser() = default;

bool CXMLParser::Create()
{
    // A repeated call replaces the document, and node handles into the former one become invalid.
    m_doc.reset(new (std::nothrow) pugi::xml_document);
    return m_doc != nullptr;
}

bool CXMLParser::Load()
{
    if (!m_doc)
        return false;
    std::ifstream file(m_path, std::ios::binary);
    if (!file)
        return false;
    std::string bytes;
    char chunk[4096];
    // The last, short read reports failure yet delivers bytes, hence the gcount test. A file of
    // 5000 bytes gives 4096, then 904, then 0, which ends the loop.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.append(chunk, size_t(file.gcount()));
        // Checked after every chunk, so a huge file is given up at most one chunk past the cap.
        if (bytes.size() > kMaxFileSize)
            return false;
    }
    if (file.bad())
        return false;
    pugi::xml_encoding encoding = pugi::encoding_auto;
    if (!ToReaderText(bytes, encoding))
        return false;
    // DOCTYPE stays out of the parse flags: it is skipped, never applied.
    const pugi::xml_parse_result result =
        m_doc->load_buffer(bytes.data(), bytes.size(), pugi::parse_default, encoding);
    if (!result)
        return false;
    // Cleared for each load, so an earlier file's failure does not count against this one.
    m_unconvertible = false;
    const bool parsed = Parse(*m_doc);
    return parsed && !m_unconvertible;
}

std::string CXMLParser::TextOf(const pugi::xml_node& element)
{
    std::string utf8;
    CollectText(element, utf8);
    // Trimming comes before conversion, so an unconvertible character is always part of the
    // remaining text. Only the four XML blanks go; a non-breaking space stays.
    size_t begin = 0, end = utf8.size();
    while (begin < end && IsBlank(utf8[begin]))
        ++begin;
    while (end > begin && IsBlank(utf8[end - 1]))
        --end;
    std::string text;
    if (!Utf8To1252(std::string_view(utf8).substr(begin, end - begin), text)) {
        m_unconvertible = true;
        return {};
    }
    return text;
}

std::string CXMLParser::GetNodeText(const pugi::xml_node& node, const char* path)
{
    const pugi::xml_node found = SelectPath(node, path);
    // A missing element and an empty one look alike to the caller.
    return found ? TextOf(found) : std::string();
}

bool CXMLParser::ReadChildPairs(const pugi::xml_node& node, const char* path, std::map<std::string, std::string>& map)
{
    const pugi::xml_node found = SelectPath(node, path);
    bool any = false;
    // When the path selects nothing, the null node has no children and the loop does not run.
    for (pugi::xml_node child : found.children()) {
        if (child.type() != pugi::node_element)
            continue;
        std::string name;
        if (!Utf8To1252(child.name(), name)) {
            // The pair is skipped and the remaining ones are still read, but Load will report
            // failure.
            m_unconvertible = true;
            continue;
        }
        map[name] = TextOf(child);
        any = true;
    }
    return any;
}

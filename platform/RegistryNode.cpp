/*
 * Turns hive text into a tree of RegistryNode and back. ParseHive runs a HiveParser over the
 * lines: a section line finds or creates the node that the value lines after it fill, and the
 * first bad line ends the run. WriteHive walks the tree depth first and builds the section paths
 * in one shared string. The two directions must change together, since ParseValue has to get back
 * the type and bytes that WriteValue put out. Names are looked up through RegNameEqual, so another
 * spelling in case finds the same key or value.
 */
#include "platform/RegistryNode.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace platform {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";
// These three have a text form of their own; other type numbers are carried as hex(n) and so
// survive a load and save.
constexpr uint32_t kTypeString = 1;
constexpr uint32_t kTypeBinary = 3;
constexpr uint32_t kTypeDword = 4;

// Upper case to lower case for ASCII and the Windows-1252 letters that have both.
constexpr std::array<uint8_t, 256> MakeFoldTable()
{
    std::array<uint8_t, 256> t{};
    // Bytes without a case pair map to themselves.
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<uint8_t>(i);
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = static_cast<uint8_t>(c + 32);
    // 0xD7 is the multiplication sign, and 32 above it is the division sign, so folding it would
    // make two different symbols equal. 0xDF has no partner in this range and is left out.
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)
            t[c] = static_cast<uint8_t>(c + 32);
    t[0x8A] = 0x9A; // S caron
    t[0x8C] = 0x9C; // OE
    t[0x8E] = 0x9E; // Z caron
    t[0x9F] = 0xFF; // Y diaeresis
    return t;
}
constexpr std::array<uint8_t, 256> kFold = MakeFoldTable();

// Returns -1 for anything but a hex digit; callers test for that before they combine digits.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && RegNameEqual(s.substr(0, prefix.size()), prefix);
}

// Reads a quoted text starting after its opening quote; leaves s after the closing one.
bool ParseQuoted(std::string_view& s, std::string& out)
{
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return true;
        }
        // A backslash that is the last character has nothing to escape and falls through as plain
        // text.
        if (c == '\\' && i + 1 < s.size()) {
            char e = s[i + 1];
            if (e == '\\' || e == '"') {
                out += e;
                i += 2;
                continue;
            }
            // Both digits must be there: \x07 gives the single byte 7, while \x7 followed by the
            // closing quote is kept as written.
            if (e == 'x' && i + 3 < s.size() && HexDigit(s[i + 2]) >= 0 && HexDigit(s[i + 3]) >= 0) {
                out += static_cast<char>(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3]));
                i += 4;
                continue;
            }
            // A lone backslash written by hand is kept as it stands.
        }
        out += c;
        ++i;
    }
    // The text ran out before a closing quote; s has not been moved in this case.
    return false;
}

bool ParseHexList(std::string_view s, std::string& out)
{
    out.clear();
    s = TrimLeft(TrimRight(s));
    // An empty list is valid: it is how a value with no bytes is written.
    if (s.empty())
        return true;
    while (true) {
        s = TrimLeft(s);
        // Each byte needs exactly two digits, so "1,02" fails, and so does "01," because nothing
        // follows its comma.
        if (s.size() < 2 || HexDigit(s[0]) < 0 || HexDigit(s[1]) < 0)
            return false;
        out += static_cast<char>(HexDigit(s[0]) * 16 + HexDigit(s[1]));
        s = TrimLeft(s.substr(2));
        if (s.empty())
            return true;
        if (s.front() != ',')
            return false;
        s.remove_prefix(1);
    }
}

void AppendEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        // Escaping the backslash itself keeps a literal \x41 in the data from being read back as
        // the letter A: it is written as \\x41.
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", b);
            out += buf;
        } else {
            out += c;
        }
    }
}

// Writes the bytes as comma-separated pairs and breaks long lists with a backslash, which
// ParseHexData joins again.
void AppendHex(std::string& out, std::string_view prefix, std::string_view data)
{
    out += prefix;
    // The width already used on this line counts the value's name too: "a"=hex: starts the data at
    // column 8.
    size_t column = out.size() - out.rfind('\n') - 1;
    for (size_t i = 0; i < data.size(); ++i) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(data[i]));
        out += buf;
        column += 2;
        // A comma or a line break is added only when another byte follows, so the list does not
        // end in a comma or a backslash.
        if (i + 1 < data.size()) {
            out += ',';
            ++column;
            // A continuation line starts at column 2 and grows by 3 for each byte, so it passes 76
            // at 77, after 25 bytes.
            if (column > 76) {
                out += "\\\n  ";
                column = 2;
            }
        }
    }
}

void WriteValue(std::string& out, const RegValue& v)
{
    // The empty name is the key's default value, written as @.
    if (v.name.empty()) {
        out += '@';
    } else {
        out += '"';
        AppendEscaped(out, v.name);
        out += '"';
    }
    out += '=';
    if (v.type == kTypeString) {
        out += '"';
        AppendEscaped(out, v.data);
        // Control bytes, line ends among them, were escaped above, so a string stays on one line
        // however its data looks.
        out += '"';
    } else if (v.type == kTypeDword && v.data.size() == 4) {
        // The data is little-endian, so it is gathered from the last byte down: 2a 00 00 00
        // becomes 0000002a. A dword whose data is not 4 bytes long goes out as hex(4) instead,
        // which keeps its bytes.
        uint32_t d = 0;
        for (int i = 3; i >= 0; --i)
            d = (d << 8) | static_cast<unsigned char>(v.data[i]);
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", d);
        out += buf;
    } else if (v.type == kTypeBinary) {
        AppendHex(out, "hex:", v.data);
    } else {
        char buf[24];
        std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
        AppendHex(out, buf, v.data);
    }
    out += '\n';
}

// Writes a key and then its subkeys, calling itself once per level. path holds the full name of
// node and is back to that on return.
void WriteNode(std::string& out, const RegistryNode& node, std::string& path, bool isRoot)
{
    // A key without values still gets its section, or it would be lost on the next load. Only an
    // empty root is left out, since the parser starts with a root anyway.
    if (!isRoot || !node.values.empty()) {
        out += "\n[";
        out += path;
        out += "]\n";
        for (const auto& v : node.values)
            WriteValue(out, v);
    }
    for (const auto& sub : node.subkeys) {
        size_t mark = path.size();
        path += '\\';
        path += sub->name;
        WriteNode(out, *sub, path, false);
        // Cuts the subkey's name off again, so that its sibling is appended to the parent's path.
        path.resize(mark);
    }
}

// Parses the data part of a value line (after '='); may take continuation lines.
class HiveParser {
public:
    // text and rootName are kept as views and root as a reference, so all three must outlive the
    // parser.
    HiveParser(std::string_view text, std::string_view rootName, RegistryNode& root)
        : m_text(text), m_rootName(rootName), m_root(root)
    {
    }

    bool Run(std::string& error)
    {
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
            m_text.remove_prefix(3);
        // Our writer ends every line; a last line without its end is a cut-off file.
        if (!m_text.empty() && m_text.back() != '\n') {
            m_line = static_cast<size_t>(std::count(m_text.begin(), m_text.end(), '\n')) + 1;
            return Fail(error, "file ends in the middle of a line");
        }
        std::string_view line;
        // An empty file fails here too, so it counts as a bad hive and not as an empty one.
        if (!NextLine(line) || (TrimRight(line) != kHeader && TrimRight(line) != kOldHeader))
            return Fail(error, "missing the header line");
        // The node of the latest section; it stays null until the first one, so a value before
        // that is a fault.
        RegistryNode* key = nullptr;
        while (NextLine(line)) {
            std::string_view s = TrimLeft(line);
            // Comment lines are not stored in the tree, so they are gone once the hive is written
            // again.
            if (s.empty() || s.front() == ';')
                continue;
            if (s.front() == '[') {
                key = ParseSection(TrimRight(s));
                if (!key)
                    return Fail(error, "bad key line");
            } else if (s.front() == '"' || s.front() == '@') {
                if (!key)
                    return Fail(error, "value outside a key");
                if (!ParseValue(s, *key))
                    return Fail(error, "bad value line");
            } else {
                return Fail(error, "unrecognised line");
            }
        }
        return true;
    }

private:
    // Hands out the next line without its end, taking both LF and CRLF. ParseHexData calls it as
    // well, so m_line is the last line read, not where a value began.
    bool NextLine(std::string_view& line)
    {
        if (m_pos >= m_text.size())
            return false;
        size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos)
            end = m_text.size();
        line = m_text.substr(m_pos, end - m_pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_pos = end + 1;
        ++m_line;
        return true;
    }

    bool Fail(std::string& error, const char* what) const
    {
        error = std::string(what) + " at line " + std::to_string(m_line);
        return false;
    }

    // Walks from the root to the named key and creates the missing ones on the way, so a section
    // for A\B works without an earlier one for A. Returns null on a bad line.
    RegistryNode* ParseSection(std::string_view s)
    {
        if (s.size() < 2 || s.back() != ']')
            return nullptr;
        // Only the outer brackets are dropped, so a ] inside a key name is kept.
        s = s.substr(1, s.size() - 2);
        if (!StartsWithNoCase(s, m_rootName))
            return nullptr;
        s.remove_prefix(m_rootName.size());
        // The root name has to end here: with root R, [R\A] passes this check but [Rx\A] does not.
        if (!s.empty() && s.front() != '\\')
            return nullptr;
        RegistryNode* node = &m_root;
        size_t depth = 0;
        while (!s.empty()) {
            // s starts with a backslash on each round. For \A\B the first round takes A and leaves
            // \B; a trailing backslash yields an empty name, which is refused below.
            s.remove_prefix(1);
            size_t cut = std::min(s.find('\\'), s.size());
            std::string_view part = s.substr(0, cut);
            s.remove_prefix(cut);
            // The depth limit also bounds how deep WriteNode calls itself on a loaded tree.
            if (!RegIsValidKeyName(part) || ++depth > kRegMaxDepth)
                return nullptr;
            // A section that appears twice, even in other case, adds to the same node, which keeps
            // the first spelling.
            RegistryNode* sub = node->FindSubKey(part);
            node = sub ? sub : &node->AddSubKey(std::string(part));
        }
        return node;
    }

    // Splits a line into name, type and data and stores them in key; nothing is stored unless the
    // whole value is well formed. The default value's name stays empty, so @ and "" mean the same
    // value.
    bool ParseValue(std::string_view s, RegistryNode& key)
    {
        std::string name;
        if (s.front() == '@') {
            s.remove_prefix(1);
        } else {
            s.remove_prefix(1);
            if (!ParseQuoted(s, name) || name.size() > kRegMaxValueNameLength)
                return false;
        }
        s = TrimLeft(s);
        if (s.empty() || s.front() != '=')
            return false;
        s = TrimLeft(s.substr(1));
        std::string data;
        uint32_t type = 0;
        if (!s.empty() && s.front() == '"') {
            s.remove_prefix(1);
            // Only blanks may follow the closing quote.
            if (!ParseQuoted(s, data) || !TrimLeft(s).empty())
                return false;
            type = kTypeString;
        } else if (StartsWithNoCase(s, "dword:")) {
            s = TrimRight(s.substr(6));
            // Exactly eight digits are wanted, which fill 32 bits without overflow.
            if (s.size() != 8)
                return false;
            uint32_t d = 0;
            for (char c : s) {
                if (HexDigit(c) < 0)
                    return false;
                d = d * 16 + static_cast<uint32_t>(HexDigit(c));
            }
            // The low byte goes first: dword:0000002a is stored as 2a 00 00 00, whatever the byte
            // order of the machine.
            for (int i = 0; i < 4; ++i)
                data += static_cast<char>((d >> (8 * i)) & 0xFF);
            type = kTypeDword;
        } else if (StartsWithNoCase(s, "hex")) {
            if (!ParseHexType(s, type) || !ParseHexData(s, data))
                return false;
        } else {
            return false;
        }
        // If a name occurs twice under one key, the later line wins but keeps the earlier one's
        // place.
        key.SetValue(name, type, std::move(data));
        return true;
    }

    // Expects s to begin with hex and leaves it after the colon. Plain hex: is binary, while
    // hex(2): gives type 2.
    static bool ParseHexType(std::string_view& s, uint32_t& type)
    {
        s.remove_prefix(3);
        type = kTypeBinary;
        if (!s.empty() && s.front() == '(') {
            size_t close = s.find(')');
            // With the opening bracket at 0, a closing one at 2 to 9 means one to eight digits, so
            // type cannot overflow.
            if (close == std::string_view::npos || close < 2 || close > 9)
                return false;
            type = 0;
            for (char c : s.substr(1, close - 1)) {
                if (HexDigit(c) < 0)
                    return false;
                type = type * 16 + static_cast<uint32_t>(HexDigit(c));
            }
            s.remove_prefix(close + 1);
        }
        if (s.empty() || s.front() != ':')
            return false;
        s.remove_prefix(1);
        return true;
    }

    // A list that ends in a backslash goes on in the next line.
    bool ParseHexData(std::string_view s, std::string& data)
    {
        std::string joined;
        std::string_view part = TrimRight(s);
        // The backslash is dropped and the next line joined on without its indent: "01,\" and "
        // 02" become "01,02".
        while (!part.empty() && part.back() == '\\') {
            joined += part.substr(0, part.size() - 1);
            std::string_view next;
            // The text ended although the list was to go on, so the value is incomplete.
            if (!NextLine(next))
                return false;
            part = TrimRight(TrimLeft(next));
        }
        joined += part;
        return ParseHexList(joined, data);
    }

    std::string_view m_text;
    std::string_view m_rootName;
    RegistryNode& m_root;
    size_t m_pos = 0;
    size_t m_line = 0;
};

} // namespace

bool RegNameEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The casts matter where char is signed: a byte such as 0xE4 would otherwise index below the
    // table.
    for (size_t i = 0; i < a.size(); ++i)
        if (kFold[static_cast<unsigned char>(a[i])] != kFold[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

bool RegIsValidKeyName(std::string_view name)
{
    if (name.empty() || name.size() > kRegMaxKeyNameLength)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

// Returns null when there is no such key. The nodes are held by pointer, so a result stays valid
// while siblings are added.
RegistryNode* RegistryNode::FindSubKey(std::string_view key) const
{
    for (const auto& sub : subkeys)
        if (RegNameEqual(sub->name, key))
            return sub.get();
    return nullptr;
}

// Does not look for an existing key or check the name; ParseSection does both before it calls
// this.
RegistryNode& RegistryNode::AddSubKey(std::string key)
{
    auto node = std::make_unique<RegistryNode>();
    node->name = std::move(key);
    subkeys.push_back(std::move(node));
    return *subkeys.back();
}

bool RegistryNode::RemoveSubKey(std::string_view key)
{
    auto it = std::find_if(subkeys.begin(), subkeys.end(),
                           [&](const auto& sub) { return RegNameEqual(sub->name, key); });
    if (it == subkeys.end())
        return false;
    // The whole subtree goes with the node, so pointers to keys below it are no longer valid.
    subkeys.erase(it);
    return true;
}

// The result points into the values vector, so adding or removing a value may leave it dangling.
const RegValue* RegistryNode::FindValue(std::string_view value) const
{
    for (const auto& v : values)
        if (RegNameEqual(v.name, value))
            return &v;
    return nullptr;
}

bool RegistryNode::SetValue(std::string_view value, uint32_t type, std::string data)
{
    for (auto& v : values) {
        if (RegNameEqual(v.name, value)) {
            // Nothing differs, and false lets a caller tell that there is nothing to save.
            if (v.type == type && v.data == data)
                return false;
            v.type = type;
            v.data = std::move(data);
            return true;
        }
    }
    values.push_back(RegValue{std::string(value), type, std::move(data)});
    return true;
}

bool RegistryNode::RemoveValue(std::string_view value)
{
    auto it = std::find_if(values.begin(), values.end(), [&](const auto& v) { return RegNameEqual(v.name, value); });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

// Keys are added to whatever root already holds, and on failure those read so far stay in it, so
// pass an empty tree and drop it on false.
bool ParseHive(std::string_view text, std::string_view rootName, RegistryNode& root, std::string& error)
{
    return HiveParser(text, rootName, root).Run(error);
}

// The top of each path comes from rootName; the root node's own name is not used.
std::string WriteHive(const RegistryNode& root, std::string_view rootName)
{
    std::string out(kHeader);
    out += '\n';
    std::string path(rootName);
    WriteNode(out, root, path, true);
    return out;
}

} // namespace platform


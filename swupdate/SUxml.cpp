/*
 * Reads a package description into texts and translates its install target code to and from the
 * kernel's node type. The base class's Load calls Parse with the document node, which is why the
 * paths start at the root element. One table serves both directions of the translation, so a row
 * added to it extends both.
 */
#include "swupdate/SUxml.h"

#include "kernel/tables/RecordFields.h"

#include <algorithm>
#include <limits>

namespace {

struct TargetCode {
    const char* code;
    uint32_t low;
    uint32_t high;
};
constexpr TargetCode kTargetCodes[] = {
    {"RPX", 0x400, 0},
    {"ADMIN", 0x1, 0},
    {"ZRB", 0x8000, 0},
    {"DT", 0x200, 0},
    {"STRV-SERVER", 0, 0x1000},
    {"STRV-CLIENT", 0, 0x10000},
    {"KV", 0x1000, 0},
    {"QJ", 0, 0x100000},
    {"Corsa", 0x2000, 0},
    {"Zephra", 0x10000, 0},
    {"KivoHD", 0, 0x80000},
};

} // namespace

bool SUxml::Parse(const pugi::xml_node& root)
{
    m_rpx = GetNodeText(root, "OVXSU/Version/RPX");
    m_app = GetNodeText(root, "OVXSU/Version/App");
    m_build = GetNodeText(root, "OVXSU/Version/Build");
    m_name = GetNodeText(root, "OVXSU/App/Name");
    m_desc = GetNodeText(root, "OVXSU/App/Desc");
    m_node = GetNodeText(root, "OVXSU/App/Node");
    m_file = GetNodeText(root, "OVXSU/Install/File");
    m_default = GetNodeText(root, "OVXSU/Install/Default");
    ReadChildPairs(root, "OVXSU/Install/Parameters", m_parameters);
    // Absent elements are no failure here, they leave empty texts; a text that could not be
    // converted makes Load fail after this returns.
    return true;
}

uint64_t NodeTypeMaskFromCode(const std::string& code)
{
    for (const TargetCode& t : kTargetCodes)
        if (TextEqualsNoCase(code, t.code))
            return (uint64_t(t.high) << 32) | t.low;
    return 0;
}

std::string NodeTypeCodeFromMask(uint32_t low, uint32_t high)
{
    // Both halves must match exactly: a mask combining two rows' bits, such as low 0x401, finds
    // none and gets the fallback.
    for (const TargetCode& t : kTargetCodes)
        if (t.low == low && t.high == high)
            return t.code;
    return "Corsa";
}

int32_t PackageNumber(const std::string& text)
{
    // Ten times the 32-bit maximum plus a digit still fits 64 bits, so the cap applies before
    // anything overflows. "12b3" gives 12.
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Digits past the 32-bit range hold the largest value rather than wrapping.
        value = std::min<int64_t>(value * 10 + (c - '0'), std::numeric_limits<int32_t>::max());
    }
    return int32_t(value);
}

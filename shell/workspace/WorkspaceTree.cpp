/*
 * Turns window placements into fixed 44-byte records and back, and puts typed values on workspace
 * nodes. The reads test the stored type, and for integers also the size, before they touch the
 * output, so a caller's default survives a failed read. The writes silently skip a value whose
 * name is too long or holds control characters.
 */
#include "shell/workspace/WorkspaceTree.h"

#include "platform/ByteIO.h"
#include "platform/Registry.h"

namespace {

constexpr uint32_t kDword = static_cast<uint32_t>(platform::RegType::Dword);
constexpr uint32_t kString = static_cast<uint32_t>(platform::RegType::String);
constexpr uint32_t kBinary = static_cast<uint32_t>(platform::RegType::Binary);

// Value names are free text in the tree; only key names are restricted.
bool ValidValueName(std::string_view name)
{
    if (name.size() > platform::kRegMaxValueNameLength)
        return false;
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would be
    // negative and be refused as control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

} // namespace

std::vector<uint8_t> WindowPlacement::Encode() const
{
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    // The record begins with its own length, then flags and show state, then eight coordinates: 3
    // * 4 + 8 * 4 = 44 bytes. Decode must read in this same order.
    w.U32(kBytes);
    w.U32(flags);
    w.U32(showCmd);
    for (int32_t v : {minX, minY, maxX, maxY, left, top, right, bottom})
        w.I32(v);
    return bytes;
}

bool WindowPlacement::Decode(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() != kBytes)
        return false;
    ByteReader r(bytes);
    uint32_t length = 0;
    // Reading goes into a local, so bytes that are refused leave this placement unchanged.
    WindowPlacement p;
    r.U32(length);
    r.U32(p.flags);
    r.U32(p.showCmd);
    for (int32_t* v : {&p.minX, &p.minY, &p.maxX, &p.maxY, &p.left, &p.top, &p.right, &p.bottom})
        r.I32(*v);
    // The length inside the record must agree too, so 44 bytes of something else are mostly turned
    // away here.
    if (!r.ok() || length != kBytes)
        return false;
    *this = p;
    return true;
}

bool WindowPlacement::NormalRect(Rect& out) const
{
    constexpr int32_t kLeast = 100, kMost = 20000, kCoordinate = 32000;
    for (int32_t v : {left, top, right, bottom})
        if (v < -kCoordinate || v > kCoordinate)
            return false;
    // Each value now lies within 16 bits of zero: the differences cannot overflow.
    const int32_t width = right - left, height = bottom - top;
    // Both limits are exclusive: 100 is refused and 101 accepted, 19999 accepted and 20000
    // refused. Sides in the wrong order give a negative size and fail the lower test.
    if (width <= kLeast || height <= kLeast || width >= kMost || height >= kMost)
        return false;
    out = {left, top, width, height};
    return true;
}

namespace workspace {

WorkspaceNode* Child(WorkspaceNode& node, std::string_view name)
{
    // An existing child is returned before the name is checked; the check only guards the making
    // of new ones.
    if (WorkspaceNode* found = node.FindSubKey(name))
        return found;
    if (!platform::RegIsValidKeyName(name))
        return nullptr;
    return &node.AddSubKey(std::string(name));
}

const WorkspaceNode* Find(const WorkspaceNode& node, std::string_view name)
{
    return node.FindSubKey(name);
}

void WriteInt(WorkspaceNode& node, std::string_view name, int32_t value)
{
    if (!ValidValueName(name))
        return;
    std::vector<uint8_t> bytes;
    ByteWriter(bytes).I32(value);
    // The four bytes travel in a std::string, which keeps its length, so zero bytes inside a
    // number do no harm.
    node.SetValue(name, kDword, std::string(bytes.begin(), bytes.end()));
}

bool ReadInt(const WorkspaceNode& node, std::string_view name, int32_t& out)
{
    const platform::RegValue* v = node.FindValue(name);
    if (!v || v->type != kDword || v->data.size() != 4)
        return false;
    ByteReader r(v->data.data(), v->data.size());
    return r.I32(out);
}

void WriteText(WorkspaceNode& node, std::string_view name, const std::string& value)
{
    if (ValidValueName(name))
        node.SetValue(name, kString, value);
}

bool ReadText(const WorkspaceNode& node, std::string_view name, std::string& out)
{
    const platform::RegValue* v = node.FindValue(name);
    if (!v || v->type != kString)
        return false;
    out = v->data;
    return true;
}

void WriteBytes(WorkspaceNode& node, std::string_view name, const std::vector<uint8_t>& value)
{
    if (ValidValueName(name))
        node.SetValue(name, kBinary, std::string(value.begin(), value.end()));
}

bool ReadBytes(const WorkspaceNode& node, std::string_view name, std::vector<uint8_t>& out)
{
    const platform::RegValue* v = node.FindValue(name);
    if (!v || v->type != kBinary)
        return false;
    out.assign(v->data.begin(), v->data.end());
    return true;
}

} // namespace workspace

// A saved workspace is a tree of named nodes holding named values (integers, texts and
// byte strings), the same shape as a registry key, so it is a platform::RegistryNode and
// keeps that form in the registry and in .crw files alike (WorkspaceStore). These are
// the typed reads and writes the workspace code uses on it; a read of a value that is
// absent or of another type fails and leaves the output alone.
#pragma once

#include "platform/RegistryNode.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using WorkspaceNode = platform::RegistryNode;

// Windows' window placement, 44 bytes on disk: the show state, the minimised and
// maximised positions and the normal rectangle.
struct WindowPlacement {
    static constexpr size_t kBytes = 44;
    uint32_t flags = 0;
    uint32_t showCmd = 0; // 1 normal, 2 minimised, 3 maximised
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    std::vector<uint8_t> Encode() const;
    // False for bytes that are not a 44-byte placement.
    bool Decode(const std::vector<uint8_t>& bytes);
    // The normal rectangle as position and size, when it is one a screen can show: sides
    // in order, 100 to 20000 pixels wide and high, within the window system's 16-bit
    // coordinates. The values come from a file, so they are checked before any arithmetic.
    struct Rect {
        int32_t x, y, width, height;
    };
    bool NormalRect(Rect& out) const;
    bool operator==(const WindowPlacement&) const = default;
};

namespace workspace {

// The child of that name, made when missing. Names that cannot be stored (a backslash,
// control bytes, too long) give null.
WorkspaceNode* Child(WorkspaceNode& node, std::string_view name);
const WorkspaceNode* Find(const WorkspaceNode& node, std::string_view name);

void WriteInt(WorkspaceNode& node, std::string_view name, int32_t value);
bool ReadInt(const WorkspaceNode& node, std::string_view name, int32_t& out);
void WriteText(WorkspaceNode& node, std::string_view name, const std::string& value);
bool ReadText(const WorkspaceNode& node, std::string_view name, std::string& out);
void WriteBytes(WorkspaceNode& node, std::string_view name, const std::vector<uint8_t>& value);
bool ReadBytes(const WorkspaceNode& node, std::string_view name, std::vector<uint8_t>& out);

} // namespace workspace

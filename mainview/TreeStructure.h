// Where each kind of item sits in the main view's tree: the structure table of (item
// kind, parent kind) rows, the chain of ancestor kinds a node needs between a root and
// itself, and the kind classes the placement rules name.
#pragma once

#include "kernel/tables/NodeKind.h"

#include <cstdint>
#include <span>
#include <vector>

struct TreeStructureRow {
    uint64_t kind;
    uint64_t parent;
};

// The 93 rows, in the order the placement uses them: a kind's rows in table order, and
// the parent of a folder from the first row of the folder's kind.
std::span<const TreeStructureRow> TreeStructureTable();

// The rows whose item kind is kind, in table order.
std::vector<const TreeStructureRow*> RowsOfKind(uint64_t kind);

// The ancestor kinds a row's item needs below a root of kind rootKind, innermost first:
// the row's parent, then the parent of the first row of each kind listed, until the
// root's kind (not listed). A chain that passes the server root without meeting the
// root's kind ends with 0, which places nothing.
std::vector<uint64_t> GetParentChain(const TreeStructureRow& row, uint64_t rootKind);

// A kind of one word: KindLow(0x200) is the Desktop, KindHigh(0x1000) the Kivo.
constexpr uint64_t KindLow(uint32_t bits)
{
    return MakeMask(bits, 0);
}
constexpr uint64_t KindHigh(uint32_t bits)
{
    return MakeMask(0, bits);
}

// Folders carry the kind of what they hold with the folder bit.
constexpr uint64_t FolderOf(uint64_t kind)
{
    return kind | NODE_KIND_FOLDER;
}
constexpr bool IsFolderKind(uint64_t kind)
{
    return (kind & NODE_KIND_FOLDER) != 0;
}

// Kinds that carry node status (folders pass the mask too; callers test them apart).
bool IsMonitoredKind(uint64_t kind);
// Devices other nodes sit below: MCU, Gateway, Rurare Gateway, the bridges.
bool IsParentDeviceKind(uint64_t kind);
// A parent device or a zone: placed once below a position however often it is reached.
bool IsPlacedOnceKind(uint64_t kind);
// Kinds whose items may hold other items besides folders and roots: zones, parent
// devices, groups, bandwidth groups.
bool CanHoldItems(uint64_t kind);

inline constexpr uint64_t kGroupFolderKind = FolderOf(NODE_KIND_GROUP);
inline constexpr uint64_t kSystemItemsFolderKind = FolderOf(NODE_KIND_SYSTEM_ITEMS);
inline constexpr uint64_t kZoneFolderKind = FolderOf(NODE_KIND_ZONE);
inline constexpr uint64_t kBandwidthFolderKind = FolderOf(NODE_KIND_BANDWIDTH_GROUP);
inline constexpr uint64_t kLoginFolderKind = FolderOf(NODE_KIND_LOGIN_REQUEST);

// Where the main view's selected items may go, by drag and drop or copy and paste: the
// transfer flags of a selection, the drop rule of a target item, and the form the flags
// take on the clipboard under the document's private format (CAdminDoc::RegisterClipboardFormat).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CKernelData;
class CTreeItem;

// The transfer flags: a set of nodes for the Node Status view and for a bandwidth group,
// nodes for an administrative group of the same server, MCUs and gateways for a
// neighbouring zone of another server.
enum : uint32_t {
    TRANSFER_NODE_SET = 1,
    TRANSFER_GROUP = 2,
    TRANSFER_ZONE = 4,
};

struct TransferFlags {
    uint32_t flags = 0;
    CKernelData* source = nullptr; // the first item's server
};

// The flags of the selected items in selection order; all three with no item.
TransferFlags GetTransferFlags(const std::vector<CTreeItem*>& items);

// The drop rule: a group takes group sets of its own server, a zone takes MCUs and
// gateways of another server, a bandwidth group takes node sets of its own server; the
// target's server needs a login with change rights. paste: bandwidth groups are never
// paste targets.
bool DropAllowed(const CTreeItem* target, const TransferFlags& transfer, bool paste = false);

// The flags as the clipboard holds them: four bytes, little-endian.
std::vector<uint8_t> EncodeClipboardFlags(uint32_t flags);
// Nothing for data of another length.
std::optional<uint32_t> DecodeClipboardFlags(const uint8_t* data, size_t size);

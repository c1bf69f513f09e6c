/*
 * Sums up a selection as flags for the kinds of target that may take it, then judges a single
 * target against them. GetTransferFlags starts with each flag granted and lets the items strike
 * them out, so one unfit item spoils a flag for the whole selection. DropAllowed needs the source
 * server beside the flags, because its rules turn on whether source and target share a server. The
 * clipboard form carries the flags alone.
 */
#include "mainview/commands/TransferFlags.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/TableClasses.h"
#include "mainview/TreeItem.h"
#include "mainview/TreeStructure.h"


namespace {

// The monitored kinds without the Non-Registered Device: what the Node Status view shows.
constexpr uint64_t kNodeSetKinds = MakeMask(0x267FBF12, 0x87FF779F);
// Server root, template, login request, the system-items folder, Non-Registered Device.
constexpr uint32_t kNoGroupLow = 0x100000A5;
constexpr uint64_t kZoneDevices = NODE_KIND_MCU | NODE_KIND_GATEWAY | NODE_KIND_RURARE_GATEWAY;
constexpr uint8_t kChangeLevel = 3;

bool InZone(const CTreeItem* item)
{
    CKernelData* server = item->GetServer();
    // An item without a server or key has no record to look up and counts as outside a zone, so it
    // keeps the zone flag.
    if (!server || item->GetKey().empty())
        return false;
    const uint8_t* record = server->FindRecord(item->GetKey().c_str(), tables::NodeBase::kId);
    // A record that is gone tells nothing about its zone.
    return record && server->GetZoneNode(record) != nullptr;
}

} // namespace

TransferFlags GetTransferFlags(const std::vector<CTreeItem*>& items)
{
    TransferFlags out;
    if (items.empty()) {
        // The source stays null here, so DropAllowed still refuses each target despite the full
        // flags.
        out.flags = TRANSFER_NODE_SET | TRANSFER_GROUP | TRANSFER_ZONE;
        return out;
    }
    out.source = items.front()->GetServer();
    bool nodeSet = true, group = true, zone = true, notBandwidth = true;
    for (const CTreeItem* item : items) {
        const uint64_t kind = item->GetKind();
        const bool empty = !item->HasChildren();
        // A folder or group stands for the nodes below it, so an empty one has none to give.
        if (!(kind & kNodeSetKinds) || ((item->IsFolder() || kind == NODE_KIND_GROUP) && empty))
            nodeSet = false;
        if (kind == 0 || kind == kGroupFolderKind || item->GetServer() != out.source || (MaskLow(kind) & kNoGroupLow))
            group = false;
        // InZone comes last because it looks up a record, which is needless once zone is lost or
        // the kind is wrong.
        if (zone && (!(kind & kZoneDevices) || item->GetServer() != out.source || InZone(item)))
            zone = false;
        if (kind & NODE_KIND_BANDWIDTH_GROUP)
            notBandwidth = false;
        if (!nodeSet && !group && !zone && !notBandwidth)
            break;
    }
    out.flags = (nodeSet ? uint32_t(TRANSFER_NODE_SET) : 0u) | (group ? uint32_t(TRANSFER_GROUP) : 0u) |
                (zone && notBandwidth ? uint32_t(TRANSFER_ZONE) : 0u);
    return out;
}

bool DropAllowed(const CTreeItem* target, const TransferFlags& transfer, bool paste)
{
    if (!target || !target->GetServer() || target->GetServer()->GetAdminLevel() < kChangeLevel)
        return false;
    const uint64_t kind = target->GetKind();
    const bool same = transfer.source == target->GetServer();
    if (kind == NODE_KIND_GROUP)
        return (transfer.flags & TRANSFER_GROUP) && same;
    // A null source also differs from the target's server, hence the separate test for it.
    if (kind == NODE_KIND_ZONE)
        return (transfer.flags & TRANSFER_ZONE) && !same && transfer.source;
    if (kind == NODE_KIND_BANDWIDTH_GROUP)
        return !paste && (transfer.flags & TRANSFER_NODE_SET) && same;
    return false;
}

std::vector<uint8_t> EncodeClipboardFlags(uint32_t flags)
{
    // The lowest byte goes first: node set with zone, 5, becomes 5, 0, 0, 0.
    return {uint8_t(flags), uint8_t(flags >> 8), uint8_t(flags >> 16), uint8_t(flags >> 24)};
}

std::optional<uint32_t> DecodeClipboardFlags(const uint8_t* data, size_t size)
{
    if (!data || size != 4)
        return std::nullopt;
    // Each byte is widened before its shift, as 0x80 shifted by 24 would overflow a signed int.
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

/*
 * Answers questions about selected endpoints from server records without changing them. The
 * version checks treat a missing record differently: CheckMinimumVersion skips the node, while
 * CheckVersionRange fails when too few records come back.
 */
#include "sheet/EndpointChecks.h"

#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One 64-bit mask for both types: the high word's 0x1 sits at bit 32, the low word's 0x10000 at
// bit 16.
constexpr uint64_t kUncheckedTypes = (uint64_t(0x1) << 32) | 0x10000;

} // namespace

bool CheckMinimumVersion(CKernelData* server, const SelectionInfo& selection, int32_t minimum, bool* noneReached)
{
    if (noneReached)
        *noneReached = true;
    if (!server)
        return true;
    using N = tables::NodeBase;
    RecordField type(server->GetTable(N::kId), N::NodeTypeMask);
    RecordField build(server->GetTable(N::kId), N::BuildNumber);
    bool all = true;
    for (const SelectionInfo::Item& item : selection.GetItems()) {
        const uint8_t* node = server->FindRecord(item.key.c_str(), N::kId);
        if (!node || (uint64_t(type.Get(node)) & kUncheckedTypes))
            continue;
        // Parsing stops at the first non-digit: "62a1" gives 62. An empty text gives 0.
        const std::string head = build.Get(node).substr(0, 4);
        if (std::strtol(head.c_str(), nullptr, 10) >= minimum) {
            if (noneReached)
                *noneReached = false;
        } else {
            all = false;
        }
    }
    return all;
}

bool CheckVersionRange(CKernelData* server, const SelectionInfo& selection, int32_t minimum, uint32_t maximum)
{
    if (selection.IsEmpty())
        return true;
    if (!server)
        return false;
    std::vector<std::string> keys;
    for (const SelectionInfo::Item& item : selection.GetItems())
        keys.push_back(item.key);
    std::vector<uint8_t*> records;
    server->GetRecords(keys, tables::TARN::kId, records);
    if (records.size() < selection.GetCount())
        return false;
    RecordField version(server->GetTable(tables::TARN::kId), tables::TARN::RPXVersion);
    for (const uint8_t* record : records) {
        const int32_t v = version.Get(record);
        // The signed test comes first: with minimum 0, a version of -1 fails there, before the
        // cast could make it 4294967295.
        if (v < minimum || uint32_t(v) > maximum)
            return false;
    }
    return true;
}

bool HasIsdnInterface(int32_t boardType)
{
    // Higher bits are ignored: 0x104 counts as 4 and gives false.
    switch (boardType & 0xFF) {
    case 0:
    case 4:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
        return false;
    default:
        return true;
    }
}

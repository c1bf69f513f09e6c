// The fields of a server's NodeBase table that the tree reads, resolved once against the
// received layout and then read from any row of that table.
#pragma once

#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"

#include <algorithm>
#include <string>
#include <vector>

struct TreeNodeFields {
    using N = tables::NodeBase;

    TreeNodeFields() = default;
    explicit TreeNodeFields(CKernelData* server)
        : table(server ? server->GetTable(N::kId) : nullptr), number(table, N::Number),
          description(table, N::Description), address(table, N::StrIPAddress), type(table, N::NodeTypeMask),
          uniqueId(table, N::UniqueID), parentId(table, N::ParentUniqueID), mac(table, N::MACAddress),
          bwGroup(table, N::BWGroup), buildNumber(table, N::BuildNumber), appVersion(table, N::AppVersion),
          rpxVersion(table, N::RPXVersion)
    {
        // The cache lines of a row that placing a node reads: a row is some 5 KB, its
        // fields lie far apart, and no hardware prefetcher follows a stride that long.
        for (const char* name : {N::Number.name, N::Description.name, N::StrIPAddress.name, N::NodeTypeMask.name,
                                 N::UniqueID.name, N::ParentUniqueID.name, N::BWGroup.name}) {
            const int index = table ? table->GetFieldIndex(name) : -1;
            if (index < 0)
                continue;
            const uint32_t first = table->GetFieldOffset(index) / 64;
            const uint32_t last = (table->GetFieldOffset(index) + table->GetFieldSizeByIndex(index) - 1) / 64;
            for (uint32_t line = first; line <= last; ++line)
                if (std::find(rowLines.begin(), rowLines.end(), line * 64) == rowLines.end())
                    rowLines.push_back(line * 64);
        }
    }

    // Starts loading what placing the node of a row reads, so that the work on the rows
    // before it hides the wait for memory.
    void Prefetch(const uint8_t* row) const
    {
        for (uint32_t offset : rowLines)
            __builtin_prefetch(row + offset);
    }

    std::string Number(const uint8_t* row) const { return number.Get(row); }
    std::string Description(const uint8_t* row) const { return description.Get(row); }
    std::string Address(const uint8_t* row) const { return address.Get(row); }
    uint64_t Type(const uint8_t* row) const { return uint64_t(type.Get(row)); }
    int32_t UniqueId(const uint8_t* row) const { return uniqueId.Get(row); }
    int32_t ParentId(const uint8_t* row) const { return parentId.Get(row); }
    int32_t BWGroup(const uint8_t* row) const { return bwGroup.Get(row); }
    bool IsBandwidthGroup(const uint8_t* row) const { return Type(row) == NODE_TYPE_BANDWIDTH_GROUP; }

    // The server has desktop user records, which user-named items show (when false, they
    // show their Description: no lookup per item). Kept current by the tree.
    bool desktopUsers = true;

    CBaseData* table = nullptr;
    std::vector<uint32_t> rowLines; // offsets of the cache lines Prefetch loads
    FieldReader<N::Number> number;
    FieldReader<N::Description> description;
    FieldReader<N::StrIPAddress> address;
    FieldReader<N::NodeTypeMask> type;
    FieldReader<N::UniqueID> uniqueId;
    FieldReader<N::ParentUniqueID> parentId;
    FieldReader<N::MACAddress> mac;
    FieldReader<N::BWGroup> bwGroup;
    FieldReader<N::BuildNumber> buildNumber;
    FieldReader<N::AppVersion> appVersion;
    FieldReader<N::RPXVersion> rpxVersion;
};

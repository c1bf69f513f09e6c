// The fields of a server's NodeBase table that the tree reads, resolved once against the
// received layout and then read from any row of that table.
#pragma once

#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"

#include <string>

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

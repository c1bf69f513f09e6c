#include "mainview/TreeStructure.h"

#include <iterator>

namespace {

constexpr auto L = KindLow;
constexpr auto H = KindHigh;
constexpr uint64_t F(uint64_t kind)
{
    return FolderOf(kind);
}

constexpr uint64_t S = NODE_KIND_SERVER;

constexpr TreeStructureRow kRows[] = {
    {S, 0},                                      // 1 server root
    {F(L(0x400000)), F(L(0x80))},                // 2 Quorvel-TARN Systems
    {F(H(0x1000)), F(L(0x400000))},              // 3 Kivo folder
    {H(0x1000), F(H(0x1000))},                   // 4 Kivo
    {F(H(0x2000)), F(H(0x1000))},                // 5 Palo (high) folder
    {F(H(0x4000)), F(H(0x1000))},                // 6 Software Only folder
    {H(0x2000), F(H(0x2000))},                   // 7 Palo (high)
    {H(0x4000), F(H(0x4000))},                   // 8 Software Only
    {F(H(0x800000)), F(L(0x400000))},            // 9 Kivo HD folder
    {H(0x800000), F(H(0x800000))},               // 10 Kivo HD
    {F(L(0x200000)), F(L(0x400000))},            // 11 Group Systems
    {F(L(0x200)), F(L(0x400000))},               // 12 Desktop folder
    {L(0x200), F(L(0x200))},                     // 13 Desktop
    {F(L(0x20000)), F(L(0x200))},                // 14 Mivra folder
    {L(0x20000), F(L(0x20000))},                 // 15 Mivra
    {F(L(0x40000)), F(L(0x200))},                // 16 Tevlo folder
    {L(0x40000), F(L(0x40000))},                 // 17 Tevlo
    {F(L(0x80000)), F(L(0x200000))},             // 18 Pernix folder
    {L(0x80000), F(L(0x80000))},                 // 19 Pernix
    {H(0x8), F(L(0x80000))},                     // 20 Tessin
    {L(0x2000000), F(L(0x80000))},               // 21 Halvo
    {F(L(0x100000)), F(L(0x200))},               // 22 Palo (low) folder
    {L(0x100000), F(L(0x100000))},               // 23 Palo (low)
    {F(L(0x40)), S},                             // 24 Group folder
    {L(0x40), F(L(0x40))},                       // 25 Group
    {F(L(0x80)), S},                             // 26 System Items
    {F(L(0x2)), F(L(0x80))},                     // 27 Administrator folder
    {L(0x2), F(L(0x2))},                         // 28 Administrator
    {F(L(0x4)), F(L(0x80))},                     // 29 Template folder
    {L(0x4), F(L(0x4))},                         // 30 Template
    {F(L(0x8)), F(L(0x80))},                     // 31 Hunting Group folder
    {L(0x8), F(L(0x8))},                         // 32 Hunting Group
    {F(L(0x8000)), F(L(0x200000))},              // 33 Brisa folder
    {L(0x8000), F(L(0x8000))},                   // 34 Brisa
    {F(H(0x80000)), F(L(0x200000))},             // 35 Zephra folder
    {H(0x80000), F(H(0x80000))},                 // 36 Zephra
    {F(H(0x100000)), F(L(0x200000))},            // 37 Corsa folder
    {H(0x100000), F(H(0x100000))},               // 38 Corsa
    {F(L(0x4000)), F(L(0x80))},                  // 39 Gateway Service Hunting Group folder
    {L(0x4000), F(L(0x4000))},                   // 40 Gateway Service Hunting Group
    {F(L(0x10)), F(L(0x80))},                    // 41 H.323 End Point folder
    {L(0x10), F(L(0x10))},                       // 42 H.323 End Point
    {F(L(0x10000)), F(L(0x80))},                 // 43 LDAP Proxy folder (the system servers)
    {L(0x100), F(L(0x10000))},                   // 44 H.323 Gatekeeper
    {L(0x100), F(L(0x4000000))},                 // 45 H.323 Gatekeeper, again below the zones
    {L(0x10000), F(L(0x10000))},                 // 46 LDAP Proxy
    {F(L(0x1000)), F(L(0x80))},                  // 47 Gateway folder
    {L(0x1000), F(L(0x1000))},                   // 48 Gateway
    {F(L(0x400)), F(L(0x80))},                   // 49 MCU folder
    {L(0x400), F(L(0x400))},                     // 50 MCU
    {L(0x800), L(0x400)},                        // 51 MCU Service
    {L(0x2000), L(0x1000)},                      // 52 Gateway Service
    {F(L(0x1000000)), F(L(0x80))},               // 53 MCU Permission Group folder
    {L(0x1000000), F(L(0x1000000))},             // 54 MCU Permission Group
    {F(L(0x800000)), F(L(0x80))},                // 55 Rurare Hunting Group folder
    {L(0x800000), F(L(0x800000))},               // 56 Rurare Hunting Group
    {F(L(0x4000000)), S},                        // 57 Zone folder
    {L(0x4000000), F(L(0x4000000))},             // 58 Zone
    {L(0x10000000), F(L(0x10000000))},           // 59 Non-Registered Device
    {F(L(0x10000000)), F(L(0x80))},              // 60 its folder
    {L(0x20000000), F(L(0x20000000))},           // 61 Permanent Non-Registered Device
    {F(L(0x20000000)), F(L(0x80))},              // 62 its folder
    {L(0x40000000), F(L(0x40000000))},           // 63 Short Dial
    {F(L(0x40000000)), F(L(0x80))},              // 64 its folder
    {F(L(0x80000000)), F(L(0x80))},              // 65 Rurare Meeting Room folder
    {L(0x80000000), F(L(0x80000000))},           // 66 Rurare Meeting Room
    {F(H(0x1)), F(L(0x80))},                     // 67 Quorvel-TARN ZRB folder
    {H(0x1), F(H(0x1))},                         // 68 Quorvel-TARN ZRB
    {H(0x10000), H(0x1)},                        // 69 ZRB Service
    {F(H(0x400000)), F(H(0x1))},                 // 70 ZRB-A Bridges folder
    {H(0x400000), F(H(0x400000))},               // 71 ZRB-A Bridges
    {H(0x2000000), H(0x400000)},                 // 72 ZRB Service
    {F(H(0x1000000)), F(H(0x1))},                // 73 ZRB-B Bridges folder
    {H(0x1000000), F(H(0x1000000))},             // 74 ZRB-B Bridges
    {H(0x4000000), H(0x1000000)},                // 75 ZRB Service
    {F(H(0x200)), F(L(0x80))},                   // 76 SIP User Agent folder
    {H(0x200), F(H(0x200))},                     // 77 SIP User Agent
    {H(0x100), F(L(0x10000))},                   // 78 SIP Proxy
    {F(H(0x20000)), F(L(0x80))},                 // 79 ALG Proxy Server folder
    {H(0x20000), F(H(0x20000))},                 // 80 ALG Proxy Server
    {H(0x10), F(L(0x10000))},                    // 81 Authentication Proxy
    {F(H(0x20)), S},                             // 82 PBX folder
    {H(0x2), F(L(0x10000))},                     // 83 QLM Server
    {F(H(0x4)), F(H(0x20))},                     // 84 Sonara Phone folder
    {H(0x4), F(H(0x4))},                         // 85 Sonara Phone
    {H(0x80), F(L(0x10000))},                    // 86 Strovia
    {H(0x200000), F(L(0x10000))},                // 87 Presidio
    {F(H(0x400)), F(L(0x80))},                   // 88 Rurare Gateway folder
    {H(0x400), F(H(0x400))},                     // 89 Rurare Gateway
    {F(H(0x8000)), F(L(0x80))},                  // 90 Ad-Hoc Permission Group folder
    {H(0x8000), F(H(0x8000))},                   // 91 Ad-Hoc Permission Group
    {F(H(0x40000)), F(L(0x80))},                 // 92 Bandwidth Group folder
    {H(0x40000), F(H(0x40000))},                 // 93 Bandwidth Group
};
static_assert(std::size(kRows) == 93);

constexpr uint64_t kMonitored = MakeMask(0x367FBF12, 0x87FF779F);
constexpr uint64_t kPlacedOnce = MakeMask(0x4001400, 0x1400401);

const TreeStructureRow* FirstRow(uint64_t kind)
{
    for (const TreeStructureRow& row : kRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

} // namespace

std::span<const TreeStructureRow> TreeStructureTable()
{
    return kRows;
}

std::vector<const TreeStructureRow*> RowsOfKind(uint64_t kind)
{
    std::vector<const TreeStructureRow*> rows;
    for (const TreeStructureRow& row : kRows)
        if (row.kind == kind)
            rows.push_back(&row);
    return rows;
}

std::vector<uint64_t> GetParentChain(const TreeStructureRow& row, uint64_t rootKind)
{
    std::vector<uint64_t> chain;
    // The table is a tree of kinds below the server root, so a chain is never longer
    // than its rows; the bound keeps a bad row from looping.
    for (uint64_t kind = row.parent; kind != rootKind && chain.size() <= std::size(kRows);) {
        if (kind == 0) {
            chain.push_back(0);
            break;
        }
        chain.push_back(kind);
        const TreeStructureRow* parent = FirstRow(kind);
        kind = parent ? parent->parent : 0;
    }
    return chain;
}

bool IsMonitoredKind(uint64_t kind)
{
    return (kind & kMonitored) != 0;
}

bool IsParentDeviceKind(uint64_t kind)
{
    return kind == NODE_KIND_MCU || kind == NODE_KIND_GATEWAY || kind == NODE_KIND_RURARE_GATEWAY ||
           kind == NODE_KIND_QUORVEL_TARN_ZRB || kind == NODE_KIND_ZRB_A_BRIDGES || kind == NODE_KIND_ZRB_B_BRIDGES;
}

bool IsPlacedOnceKind(uint64_t kind)
{
    return (kind & kPlacedOnce) != 0;
}

bool CanHoldItems(uint64_t kind)
{
    return IsParentDeviceKind(kind) || kind == NODE_KIND_ZONE || kind == NODE_KIND_GROUP ||
           kind == NODE_KIND_BANDWIDTH_GROUP;
}

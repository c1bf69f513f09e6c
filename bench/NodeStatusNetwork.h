// What the Node Status benchmarks share: a sheet "Watch" of the administrator holding
// 10,000 endpoints of the demo network (every tenth), and whole cycles of node status
// pushes over its members (log in, a PBX call, its bandwidth, its end), so a run of them
// leaves every node as it found it.
#pragma once

#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/status/TelState.h"
#include "kernel/tables/TableClasses.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"

#include <string>
#include <vector>

namespace nsvbench {

constexpr int kEndpoints = 100000;
constexpr int kMembers = 10000;

inline std::string Member(int k)
{
    return std::to_string(10000 + 10 * k);
}

inline void AddWatchSheet(CSimDatabase& db)
{
    CBaseData* tabs = db.Tables().GetTable(tables::DistributionTabs::kId);
    std::vector<uint8_t> tab(tabs->GetRowLength(), 0);
    simrow::PutText(tab.data(), tables::DistributionTabs::ParentNumber, "admin");
    simrow::PutText(tab.data(), tables::DistributionTabs::Name, "Watch");
    tabs->AddRow(tab.data());
    CBaseData* groups = db.Tables().GetTable(tables::DistributionGroups::kId);
    for (int k = 0; k < kMembers; ++k) {
        std::vector<uint8_t> row(groups->GetRowLength(), 0);
        simrow::PutText(row.data(), tables::DistributionGroups::ParentNumber, "admin");
        simrow::PutText(row.data(), tables::DistributionGroups::MemberNumber, Member(k));
        groups->AddRow(row.data());
    }
}

// count pushes (a multiple of four) over count / 4 members.
inline std::vector<std::vector<uint8_t>> MakePushes(int count)
{
    std::vector<std::vector<uint8_t>> pushes;
    for (int i = 0; i < count; ++i) {
        NodeStatusValues v;
        const int k = (i / 4) % kMembers;
        v.node = Member(k);
        v.callId = 500000 + k;
        switch (i % 4) {
        case 0: v.stateHigh = TEL_NODE_CONNECT_STATE; v.stateLow = TEL_ONHOOK_STATE; v.callId = 0; break;
        case 1: v.stateHigh = TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL; v.valueLow = TEL_STATE_TALKING; v.text = "2001"; break;
        case 2: v.valueLow = TEL_SET_BW_EVENT; v.text = "384"; break;
        default: v.stateHigh = TEL_NODE_CONNECT_STATE | TEL_DESTROY_CALL; break;
        }
        pushes.push_back(BuildNodeStatusMessage(v));
    }
    return pushes;
}

} // namespace nsvbench

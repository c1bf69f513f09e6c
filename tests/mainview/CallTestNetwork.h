// The demo network as the call tests need it: two units that can place ISDN calls
// (10003, a Corsa, and 10004, a Brisa) with their hardware records and six line numbers
// each, and small helpers to change nodes and add records.
#pragma once

#include "kernel/CacheFixture.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/tables/TableCatalogue.h"
#include "simkernel/SimDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace calltest {

using corvane::test::Values;

inline void SetNode(CSimDatabase& db, const std::string& number, const Values& values)
{
    CBaseData* nodes = db.Tables().GetTable(tables::NodeBase::kId);
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        std::string n;
        nodes->Move(r);
        nodes->GetFieldText("Number", n);
        if (n != number)
            continue;
        std::vector<uint8_t> row(nodes->GetRow(r), nodes->GetRow(r) + nodes->GetRowLength());
        corvane::test::SetValues(*nodes, row, values);
        nodes->SetRow(row.data());
        return;
    }
    FAIL() << "no node " << number;
}

inline void AddRecord(CSimDatabase& db, int16_t id, const Values& values)
{
    CBaseData* t = db.Tables().GetTable(id);
    std::vector<uint8_t> row(t->GetRowLength(), 0);
    corvane::test::SetValues(*t, row, values);
    t->AddRow(row.data());
}

inline void AddIsdnUnits(CSimDatabase& db)
{
    const std::string corsa = "00-00-5E-00-10-03", brisa = "00-00-5E-00-10-04";
    SetNode(db, "10003", {{"MACAddress", corsa}});
    SetNode(db, "10004", {{"MACAddress", brisa}});
    AddRecord(db, tables::RPXHWGeneral::kId, {{"HWUniqueID", corsa}, {"BoardType", int64_t(13)}});
    AddRecord(db, tables::RPXHWISDNGeneral::kId,
              {{"HWUniqueID", corsa}, {"ISDNEnabled", int64_t(1)}, {"NumberOfUsedBChannels", int64_t(6)}});
    Values corsaLines{{"HWUniqueID", corsa}};
    Values brisaLines{{"HWUniqueID", brisa}, {"ISDNsupport", int64_t(1)}, {"BRINumbers", int64_t(1)}};
    const char* channels[] = {"BChannel1Number", "BChannel2Number", "BChannel3Number",
                              "BChannel4Number", "BChannel5Number", "BChannel6Number"};
    const char* locals[] = {"ISDNLocalNumber1", "ISDNLocalNumber2", "ISDNLocalNumber3",
                            "ISDNLocalNumber4", "ISDNLocalNumber5", "ISDNLocalNumber6"};
    for (int i = 0; i < 6; ++i) {
        corsaLines.push_back({channels[i], "3000" + std::to_string(i + 1)});
        brisaLines.push_back({locals[i], "4000" + std::to_string(i + 1)});
    }
    AddRecord(db, tables::RPXHWBChannelNumbers::kId, corsaLines);
    AddRecord(db, tables::BrisaISDN::kId, brisaLines);
    AddRecord(db, tables::TARN::kId, {{"Number", std::string("10004")}, {"SecurityMode", int64_t(0)}});
}

// A node status message of a node's flags (and a call when callId is not 0).
inline std::vector<uint8_t> Status(const std::string& node, uint32_t stateHigh, int32_t callId = 0)
{
    NodeStatusValues v;
    v.node = node;
    v.stateHigh = stateHigh;
    v.callId = callId;
    v.callType = 1;
    return BuildNodeStatusMessage(v);
}

} // namespace calltest

// Status reports applied to a node's record: the first is copied whole, later ones
// merge the sets their mask names, and a node that leaves the endpoint status link
// drops them. Records are found by key through the schema that came with them.
#include "kernel/tables/DataSet.h"
#include "kernel/status/DistributionStatusMessage.h"
#include "kernel/status/EndpointRecordSets.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/StatusChangeMask.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/status/StatusNetMsg.h"

#include "infra/Trace.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Sends a report through the wire form, as the console receives it.
void Report(CNodeStatus& s, CDataSet& sets, const CBitArray* mask = nullptr)
{
    const auto bytes = BuildStatusMessage("300", sets, mask);
    ASSERT_FALSE(bytes.empty());
    CStatusNetMsg msg;
    ASSERT_TRUE(msg.ParseMsg(bytes.data(), bytes.size()));
    s.OnEndpointStatusReport(msg);
    EXPECT_EQ(s.GetUpdateFlags(), CNodeStatus::kEndpointReport);
}

CBitArray MaskOf(std::initializer_list<int16_t> changedSets)
{
    CBitArray bits;
    CStatusChangeMask mask(&bits);
    mask.SetRecordCount(3);
    for (int16_t set : changedSets)
        mask.SetRecordChanged(set, true);
    return bits;
}

int64_t Number(const CNodeStatus& s, int16_t set, uint32_t row, int field)
{
    int64_t v = -999;
    const CBaseData* t = s.GetRecordSets()->GetTable(set);
    EXPECT_NE(t, nullptr);
    if (t)
        ReadRecordNumber(*t, row, field, v);
    return v;
}

void NodeState(CNodeStatus& s, uint32_t high, int32_t createCall = 0)
{
    DISTRIBUTION_STATUS_MESSAGE m;
    m.NodeNumber = "300";
    m.NodeStateHigh = high | (createCall ? TEL_CREATE_NEW_CALL : 0);
    m.lCallID = createCall;
    m.CallType = CallRecord::kEndpointCall;
    s.OnDistributionStatus(m);
}

TEST(NodeStatusReports, FirstReportIsCopiedWholeLaterOnesMergeMarkedSets)
{
    CNodeStatus s;
    CDataSet first;
    ASSERT_TRUE(AddBRIRecord(first, 1, 0));
    ASSERT_TRUE(AddLineRecord(first, 7, "100", 1, ""));
    const CBitArray none = MaskOf({});
    Report(s, first, &none); // nothing marked, copied anyway
    ASSERT_NE(s.GetRecordSets(), nullptr);
    EXPECT_EQ(s.GetRecordSets()->GetTableCount(), 2);
    EXPECT_EQ(Number(s, ENDPOINT_SET_BRI, 0, 1), 0);

    // BRI 1 changes, BRI 2 is new, the lines set changes too but is not marked.
    CDataSet second;
    ASSERT_TRUE(AddBRIRecord(second, 2, 3));
    ASSERT_TRUE(AddBRIRecord(second, 1, 2));
    ASSERT_TRUE(AddLineRecord(second, 7, "100", 3, "200"));
    ASSERT_TRUE(AddConversationRecord(second, 11, 1, 0, 384, "G.711", "H.264"));
    const CBitArray briOnly = MaskOf({ENDPOINT_SET_BRI, ENDPOINT_SET_CONVERSATIONS});
    Report(s, second, &briOnly);

    const CBaseData* bri = s.GetRecordSets()->GetTable(ENDPOINT_SET_BRI);
    ASSERT_EQ(bri->GetRowCount(), 2u);
    EXPECT_EQ(Number(s, ENDPOINT_SET_BRI, 0, 0), 1);
    EXPECT_EQ(Number(s, ENDPOINT_SET_BRI, 0, 1), 2);
    EXPECT_EQ(Number(s, ENDPOINT_SET_BRI, 1, 0), 2);
    EXPECT_EQ(Number(s, ENDPOINT_SET_LINES, 0, 2), 1) << "unmarked set left alone";
    ASSERT_NE(s.GetRecordSets()->GetTable(ENDPOINT_SET_CONVERSATIONS), nullptr) << "marked new set added";
    EXPECT_EQ(Number(s, ENDPOINT_SET_CONVERSATIONS, 0, 4), 384);
    EXPECT_EQ(s.GetLastRecordSets()->GetTableCount(), 3);
    EXPECT_TRUE(s.GetChangeMask()->IsRecordChanged(ENDPOINT_SET_BRI));

    // A report without BRI 2 removes nothing.
    CDataSet third;
    ASSERT_TRUE(AddBRIRecord(third, 1, 1));
    Report(s, third, &briOnly);
    EXPECT_EQ(s.GetRecordSets()->GetTable(ENDPOINT_SET_BRI)->GetRowCount(), 2u);
    EXPECT_EQ(Number(s, ENDPOINT_SET_BRI, 0, 1), 1);
}

TEST(NodeStatusReports, FindRecordsByKey)
{
    CNodeStatus s;
    EXPECT_EQ(s.FindBRIRecord(1), nullptr);
    CDataSet sets;
    ASSERT_TRUE(AddBRIRecord(sets, 1, 2));
    ASSERT_TRUE(AddBRIRecord(sets, 3, 1));
    ASSERT_TRUE(AddLineRecord(sets, 5, "42", 1, "43"));
    Report(s, sets);
    ASSERT_NE(s.FindBRIRecord(3), nullptr);
    EXPECT_EQ(s.GetRecordSets()->GetTable(ENDPOINT_SET_BRI)->GetCurrentIndex(), 1u);
    EXPECT_EQ(s.FindBRIRecord(2), nullptr);
    int32_t state = -1;
    ASSERT_TRUE(s.GetBRIState(1, state));
    EXPECT_EQ(state, 2);
    EXPECT_FALSE(s.GetBRIState(2, state));
    EXPECT_NE(s.FindLineRecord(5), nullptr);
    EXPECT_EQ(s.FindConversationRecord(5), nullptr);
}

TEST(NodeStatusReports, RecordsOfAnotherLayoutAreReadThroughTheirSchema)
{
    // A sender whose BRI set has a 2-byte key and a wider state: lookups by a 4-byte key
    // find nothing, readers take the widths the schema gives.
    CDataSet sets;
    auto odd = std::make_unique<CBaseData>();
    odd->SetTypeId(ENDPOINT_SET_BRI);
    odd->SetName("ISDNInterfaces");
    odd->AddField(kBriIdField, 2, FT_SHORT, true);
    odd->AddField("F_CABLES_STATE", 4, FT_INT);
    ASSERT_TRUE(odd->AddRow());
    ASSERT_TRUE(WriteRecordNumber(*odd, 0, 1));
    ASSERT_TRUE(WriteRecordNumber(*odd, 1, -2));
    odd->SaveKeys(true);
    sets.AddTable(std::move(odd));

    CNodeStatus s;
    Report(s, sets);
    EXPECT_EQ(s.FindBRIRecord(1), nullptr);
    EXPECT_EQ(Number(s, ENDPOINT_SET_BRI, 0, 1), -2);
    int32_t state = 0;
    EXPECT_FALSE(s.GetBRIState(1, state));

    // The set arrives again with the expected layout: it replaces the odd one.
    CDataSet normal;
    ASSERT_TRUE(AddBRIRecord(normal, 1, 3));
    const CBitArray bri = MaskOf({ENDPOINT_SET_BRI});
    Report(s, normal, &bri);
    ASSERT_NE(s.FindBRIRecord(1), nullptr);
    EXPECT_EQ(Number(s, ENDPOINT_SET_BRI, 0, 1), 3);
    ASSERT_TRUE(s.GetBRIState(1, state));
    EXPECT_EQ(state, 3);
    EXPECT_EQ(s.GetRecordSets()->GetTable(ENDPOINT_SET_BRI)->GetRowLength(), 5u);
}

TEST(NodeStatusReports, LeavingTheEndpointLinkDropsTheSets)
{
    CNodeStatus s;
    // Without record sets, a state lacking the data link keeps the endpoint calls.
    NodeState(s, TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE, 21);
    NodeState(s, TEL_NODE_CONNECT_STATE);
    EXPECT_EQ(s.GetEndpointCalls().size(), 1u);

    CDataSet sets;
    ASSERT_TRUE(AddBRIRecord(sets, 1, 2));
    Report(s, sets);
    NodeState(s, TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE);
    EXPECT_NE(s.GetRecordSets(), nullptr) << "data link still up";
    NodeState(s, TEL_NODE_CONNECT_STATE);
    EXPECT_EQ(s.GetRecordSets(), nullptr);
    EXPECT_EQ(s.GetLastRecordSets(), nullptr);
    EXPECT_EQ(s.GetChangeMask(), nullptr);
    EXPECT_TRUE(s.GetEndpointCalls().empty());

    // The next report starts over as a first report.
    CDataSet again;
    ASSERT_TRUE(AddBRIRecord(again, 2, 0));
    const CBitArray none = MaskOf({});
    Report(s, again, &none);
    ASSERT_NE(s.GetRecordSets(), nullptr);
    EXPECT_NE(s.FindBRIRecord(2), nullptr);
    EXPECT_EQ(s.FindBRIRecord(1), nullptr);
}

TEST(NodeStatusReports, CopiesAreDeep)
{
    CNodeStatus a;
    NodeState(a, TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE, 4);
    CDataSet sets;
    ASSERT_TRUE(AddBRIRecord(sets, 1, 2));
    Report(a, sets);

    CNodeStatus b(a);
    CNodeStatus c;
    c = a;
    NodeState(a, TEL_NODE_CONNECT_STATE); // drops a's sets
    for (const CNodeStatus* copy : {&b, &c}) {
        ASSERT_NE(copy->GetRecordSets(), nullptr);
        EXPECT_EQ(copy->GetRecordSets()->GetTable(ENDPOINT_SET_BRI)->GetRowCount(), 1u);
        ASSERT_NE(copy->GetChangeMask(), nullptr);
        EXPECT_EQ(copy->GetEndpointCalls().size(), 1u);
        EXPECT_EQ(copy->GetStateHigh(), TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE);
    }
}

} // namespace

namespace {

// The finest traces of both messages, written out, on records with odd contents.
TEST(NodeStatusReports, TracesAtTheFinestLevel)
{
    corvane::test::ScopedEnv out("TARN_DEBUG_OUTPUT", "1");
    const int before = dbg_GetModuleLevel(DBG_MONITORING);
    dbg_SetModuleLevel("Monitoring", 8);

    CNodeStatus s;
    NodeState(s, TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE, 9);
    CDataSet sets;
    ASSERT_TRUE(AddConversationRecord(sets, 9, 1, 1, 512, std::string(80, 'a'), "%s%n"));
    Report(s, sets);
    CDataSet next;
    ASSERT_TRUE(AddConversationRecord(next, 9, 2, 1, 768, "G.722", "%s%n"));
    ASSERT_TRUE(AddConversationRecord(next, 10, 1, 0, 64, "", ""));
    CBitArray all = MakeChangeMask(next);
    Report(s, next, &all);
    EXPECT_EQ(s.GetRecordSets()->GetTable(ENDPOINT_SET_CONVERSATIONS)->GetRowCount(), 2u);
    EXPECT_EQ(GetConnectStateStringId(false, true, s), 1151);

    dbg_SetModuleLevel("Monitoring", before);
}

} // namespace

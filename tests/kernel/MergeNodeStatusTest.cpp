// Node-status messages merged into a server: the entry of the node and the five status
// totals (calls, multicast sessions, ISDN calls and their bandwidths).
#include "CacheFixture.h"

#include "kernel/status/DistributionStatusMessage.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/status/StatusNetMsg.h"
#include "kernel/status/TelState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace corvane::test;

namespace {

// Turns a few fields of a distribution status message into its bytes. The defaults stand for a
// message about the node alone: call id 0, no low bits, no text, a PBX call. A step thus names no
// more than it needs, such as the text "384" for a bandwidth.
std::vector<uint8_t> Status(const char* node, uint32_t high, int32_t call = 0, uint32_t callLow = 0,
                            const char* text = "", int32_t callType = CallRecord::kPbxCall)
{
    DISTRIBUTION_STATUS_MESSAGE m;
    m.NodeNumber = node;
    m.NodeStateHigh = high;
    m.lCallID = call;
    m.CallValueLow = callLow;
    m.Text = text;
    m.CallType = callType;
    return m.Build();
}

// The defaulted comparison covers the five members together, so a step that moves a total it
// should leave alone fails as well.
struct Totals {
    int calls, callBandwidth, multicast, multicastBandwidth, isdn;
    bool operator==(const Totals&) const = default;
};

Totals TotalsOf(const CKernelData& kd)
{
    // The values go to the members by position and are all int, so a swapped pair would still
    // compile; keep this order the same as in the struct.
    return {kd.GetCallCount(), kd.GetCallBandwidth(), kd.GetMulticastCount(), kd.GetMulticastBandwidth(),
            kd.GetIsdnCallCount()};
}

// Lets a failed comparison print the totals by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Totals& t)
{
    return os << "{calls " << t.calls << ", " << t.callBandwidth << " kbps, multicast " << t.multicast << ", "
              << t.multicastBandwidth << " kbps, isdn " << t.isdn << "}";
}

TEST(MergeNodeStatus, TotalsFollowTheMessages)
{
    CacheFixture f;
    // The steps run on one cache, so each expected value builds on the messages before it. Call 7
    // brings the count to 1 and then the bandwidth to 384; call 8, sent with countCalls false,
    // moves neither. The end of call 7 carries no text, so the 384 taken off must come from what
    // was kept earlier.
    struct Step {
        const char* what;
        std::vector<uint8_t> message;
        bool countCalls;
        Totals after;
    } steps[] = {
        {"a talking call", Status("100", TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL, 7, TEL_STATE_TALKING), true,
         {1, 0, 0, 0, 0}},
        {"its bandwidth", Status("100", 0, 7, TEL_SET_BW_EVENT, "384"), true, {1, 384, 0, 0, 0}},
        {"not counted", Status("101", TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL, 8, TEL_STATE_TALKING), false,
         {1, 384, 0, 0, 0}},
        {"the call ends", Status("100", TEL_NODE_CONNECT_STATE | TEL_DESTROY_CALL, 7), true, {0, 0, 0, 0, 0}},
        {"a multicast session", Status("200", TEL_NODE_CONNECT_STATE | TEL_MULTICAST_MASTER, 0, 0, "768"), true,
         {0, 0, 1, 768, 0}},
        {"the session ends", Status("200", TEL_NODE_CONNECT_STATE | TEL_MULTICAST_END), true, {0, 0, 0, 0, 0}},
        {"an ISDN call", Status("300", TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL, 9, 0, "", CallRecord::kEndpointCall),
         true, {0, 0, 0, 0, 1}},
        {"a message cut short", std::vector<uint8_t>(40, 0), true, {0, 0, 0, 0, 1}},
    };
    for (auto& s : steps) {
        f.kd.UpdateNodeStatus(s.message.data(), s.message.size(), s.countCalls);
        EXPECT_EQ(TotalsOf(f.kd), s.after) << s.what;
    }
    // The 40 zero bytes came last, yet the node before them is still the last one named.
    EXPECT_EQ(f.kd.GetLastStatusNode(), "300");
    ASSERT_NE(f.kd.GetNodeStatus("100"), nullptr);
    // The last message for this node also had the destroy bit; the entry keeps the connect state
    // and not the call event.
    EXPECT_EQ(f.kd.GetNodeStatus("100")->GetStateHigh(), TEL_NODE_CONNECT_STATE);
    // Nodes 100, 101, 200 and 300: a call left out of the totals still gives its node an entry,
    // and the message cut short adds none.
    EXPECT_EQ(f.kd.GetNodeStatusCount(), 4u);

    // The ISDN call is still up here, so its total must fall from 1 to 0 without an end message.
    f.kd.ClearDatabase();
    EXPECT_EQ(TotalsOf(f.kd), (Totals{0, 0, 0, 0, 0}));
    EXPECT_EQ(f.kd.GetNodeStatusCount(), 0u);
}

TEST(MergeNodeStatus, StatusMessagesFillTheEntryAndLeaveTheTotals)
{
    CacheFixture f;
    CDataSet sets;
    ASSERT_TRUE(AddBRIRecord(sets, 1, 2));
    std::vector<uint8_t> report = BuildStatusMessage("555", sets);
    ASSERT_FALSE(report.empty());
    CStatusNetMsg parsed;
    ASSERT_TRUE(parsed.ParseMsg(report.data(), report.size(), false));
    f.kd.SetNodeStatus(parsed);
    EXPECT_EQ(f.kd.GetLastStatusNode(), "555");
    ASSERT_NE(f.kd.GetNodeStatus("555"), nullptr);
    EXPECT_NE(f.kd.GetNodeStatus("555")->FindBRIRecord(1), nullptr);
    EXPECT_EQ(TotalsOf(f.kd), (Totals{0, 0, 0, 0, 0}));
}

// The views told of a push read the pushed node's entry without a search; any change of
// the entries since (stored, moved, dropped) leaves them to search again.
TEST(MergeNodeStatus, TheLastEntryIsKnownUntilTheEntriesChange)
{
    // The closure returned runs later, inside the loop. It copies action and node, but of the old
    // row just the pointer, so what before points to must live until then; kOld, being static,
    // does.
    auto merged = [](int16_t action, Values node, const Values* before = nullptr) {
        return [=](CacheFixture& f) {
            Rows nodes(tables::NodeBase::kId);
            if (before)
                nodes.AddChanged(node, *before);
            else
                nodes.Add(node);
            f.Merge(MakeSet(action, {&nodes}));
        };
    };
    static const Values kOld = Node("100", 0x200, 1);
    struct Case {
        const char* what;
        std::function<void(CacheFixture&)> change;
    } cases[] = {
        {"nothing", [](CacheFixture&) {}},
        {"an entry stored", [](CacheFixture& f) { f.kd.SetNodeStatusEntry("100", std::make_shared<CNodeStatus>()); }},
        {"the node renumbered", merged(DB_UPDATE, Node("101", 0x200, 1), &kOld)},
        {"another node deleted", merged(DB_DELETE, Node("999", 0x200, 2))},
        {"the entries cleared", [](CacheFixture& f) { f.kd.ClearDatabase(); }},
    };
    for (const Case& c : cases) {
        CacheFixture f;
        Rows nodes(tables::NodeBase::kId);
        nodes.Add(kOld).Add(Node("999", 0x200, 2));
        f.Load({&nodes});
        EXPECT_EQ(f.kd.GetLastStatus(), nullptr) << c.what;
        const std::vector<uint8_t> m = Status("100", TEL_NODE_CONNECT_STATE);
        f.kd.UpdateNodeStatus(m.data(), m.size(), true);
        ASSERT_NE(f.kd.GetLastStatus(), nullptr) << c.what;
        EXPECT_EQ(f.kd.GetLastStatus(), f.kd.GetNodeStatus("100")) << c.what;
        // Node 999 has had no status message, yet its deletion resets the last entry too. Storing
        // a new entry for 100 does so because the pointer held would lead to the replaced object.
        c.change(f);
        // The untouched case is the control: without it, a GetLastStatus that forgot its entry at
        // once would pass the others.
        if (std::string(c.what) == "nothing") {
            EXPECT_EQ(f.kd.GetLastStatus(), f.kd.GetNodeStatus("100"));
        }
        else
            EXPECT_EQ(f.kd.GetLastStatus(), nullptr) << c.what;
    }
    // A report names its entry too; a message cut short leaves the last one as it was.
    CacheFixture f;
    CDataSet sets;
    ASSERT_TRUE(AddBRIRecord(sets, 1, 2));
    const std::vector<uint8_t> report = BuildStatusMessage("555", sets);
    CStatusNetMsg parsed;
    ASSERT_TRUE(parsed.ParseMsg(report.data(), report.size(), false));
    f.kd.SetNodeStatus(parsed);
    EXPECT_EQ(f.kd.GetLastStatus(), f.kd.GetNodeStatus("555"));
    const std::vector<uint8_t> cut(40, 0);
    f.kd.UpdateNodeStatus(cut.data(), cut.size(), true);
    EXPECT_EQ(f.kd.GetLastStatusNode(), "555");
    EXPECT_EQ(f.kd.GetLastStatus(), f.kd.GetNodeStatus("555"));
}

} // namespace

// How node status messages move a node's record: connect, disconnect, calls starting
// and ending, bandwidth added and removed, multicast sessions joined and left.
#include "kernel/status/DistributionStatusMessage.h"
#include "kernel/status/NodeStatus.h"
#include "res/StringTable.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Feeds short message sequences to a fresh CNodeStatus and compares what the record holds
// afterwards. Msg is a compact form of the fields used here; Make turns it into the message
// struct, which goes straight to OnDistributionStatus without passing through bytes. The builders
// cover the usual create, value and destroy messages, and the table test replays them in order,
// because calls and totals build up from one message to the next. The remaining tests look at
// single calls and at the helpers that turn texts and state bits into numbers, string ids and
// names.
struct Msg {
    // Messages are written by position, so reordering these members would silently change the
    // cases; trailing members left out take the defaults.
    uint32_t stateLow = 0, stateHigh = 0;
    uint32_t valueLow = 0, valueHigh = 0;
    int32_t callId = 0, oldCallId = 0;
    const char* text = "";
    int32_t callType = 0;
};

DISTRIBUTION_STATUS_MESSAGE Make(const Msg& s)
{
    DISTRIBUTION_STATUS_MESSAGE m;
    m.NodeNumber = "100";
    m.NodeStateLow = s.stateLow;
    m.NodeStateHigh = s.stateHigh;
    m.CallValueLow = s.valueLow;
    m.CallValueHigh = s.valueHigh;
    m.lCallID = s.callId;
    m.lOldCallID = s.oldCallId;
    m.Text = s.text;
    m.CallType = s.callType;
    return m;
}

// Messages that set up a case, built on the connect state.
const Msg kConnect{0, TEL_NODE_CONNECT_STATE};
// Repeats the connect bit, so the node state stays as it was. valueLow is the call's first state,
// and type picks the list: 0 goes to the PBX calls, 1 to the endpoint calls, and 2 is kept in
// neither.
Msg CreateCall(int32_t id, uint32_t valueLow = 0, int32_t type = 0)
{
    return {0, TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL, valueLow, 0, id, 0, "", type};
}
constexpr uint32_t kSlave = TEL_NODE_CONNECT_STATE | TEL_MULTICAST_SLAVE;
// Both node state words are zero, so the message leaves the node state alone and acts on the call
// named by id.
Msg CallValue(int32_t id, uint32_t low, const char* text = "") { return {0, 0, low, 0, id, 0, text, 0}; }
// The text replaces the call's bandwidth rather than adding to it, so "0" after "384" brings the
// totals back to 0. Only leading digits count: "128kbps" is 128.
Msg Bandwidth(int32_t id, const char* kbps) { return CallValue(id, TEL_SET_BW_EVENT, kbps); }
Msg Destroy(int32_t id) { return {0, TEL_NODE_CONNECT_STATE | TEL_DESTROY_CALL, 0, 0, id}; }

struct Expect {
    uint32_t stateHigh;
    // Flags of the last message only. A connect followed by a create gives 0x5, 0x1 for the node
    // state and 0x4 for the added call; a later call value leaves just 0x10.
    uint32_t updateFlags;
    size_t pbxCalls;
    size_t endpointCalls;
    // Sums the PBX calls whatever their state, while active counts the talking ones: a 384 call
    // put on hold leaves total 384 and active 0. A multicast master join sets both from the
    // message text with no call present.
    int32_t total;
    int32_t active;
    uint16_t activeCalls;
    // Stays -1 until a call is created, and still names a call after it has been destroyed. A
    // destroy or value for an unknown id does not move it.
    int32_t lastCallId;
};

struct Case {
    const char* name;
    // The list only refers to its elements, which live as long as the Case it was written in; a
    // Case copied out of the table must not outlive the original.
    std::initializer_list<Msg> messages;
    Expect expect;
};

TEST(NodeStatusTransitions, TableOfCases)
{
    // Example: "call end of one of two" adds call 5 at 384 and call 6 at 128, both talking, for a
    // total of 512. Destroying call 5 leaves 128 in both sums, one active call and flags 0x9,
    // which is 0x1 for the node state and 0x8 for the removed call. In the duplicate case the
    // flags are 0x11 and not 0x5, because the second create is applied as a value change. In the
    // 32-bit case each bandwidth is already INT32_MAX, so the sum has to be capped instead of
    // wrapping negative.
    const Case cases[] = {
        {"connect", {kConnect}, {TEL_NODE_CONNECT_STATE, 0x1, 0, 0, 0, 0, 0, -1}},
        {"call start ringing",
         {kConnect, CreateCall(5, TEL_RINGING_STATE)},
         {TEL_NODE_CONNECT_STATE, 0x5, 1, 0, 0, 0, 0, 5}},
        {"call start talking counts at once",
         {kConnect, CreateCall(5, TEL_STATE_TALKING)},
         {TEL_NODE_CONNECT_STATE, 0x5, 1, 0, 0, 0, 1, 5}},
        {"call becomes talking",
         {kConnect, CreateCall(5), CallValue(5, TEL_STATE_TALKING)},
         {TEL_NODE_CONNECT_STATE, 0x10, 1, 0, 0, 0, 1, 5}},
        {"bandwidth added to a talking call",
         {kConnect, CreateCall(5, TEL_STATE_TALKING), Bandwidth(5, "384")},
         {TEL_NODE_CONNECT_STATE, 0x10, 1, 0, 384, 384, 1, 5}},
        {"bandwidth of an idle call counts in the total only",
         {kConnect, CreateCall(5), Bandwidth(5, "128kbps")},
         {TEL_NODE_CONNECT_STATE, 0x10, 1, 0, 128, 0, 0, 5}},
        {"bandwidth removed",
         {kConnect, CreateCall(5, TEL_STATE_TALKING), Bandwidth(5, "384"), Bandwidth(5, "0")},
         {TEL_NODE_CONNECT_STATE, 0x10, 1, 0, 0, 0, 1, 5}},
        {"talking call goes on hold",
         {kConnect, CreateCall(5, TEL_STATE_TALKING), Bandwidth(5, "384"), CallValue(5, TEL_INHOLD_STATE)},
         {TEL_NODE_CONNECT_STATE, 0x10, 1, 0, 384, 0, 0, 5}},
        {"call end of the only talking call",
         {kConnect, CreateCall(5, TEL_STATE_TALKING), Bandwidth(5, "384"), Destroy(5)},
         {TEL_NODE_CONNECT_STATE, 0x9, 0, 0, 0, 0, 0, 5}},
        {"call end of one of two",
         {kConnect, CreateCall(5, TEL_STATE_TALKING), Bandwidth(5, "384"), CreateCall(6, TEL_STATE_TALKING),
          Bandwidth(6, "128"), Destroy(5)},
         {TEL_NODE_CONNECT_STATE, 0x9, 1, 0, 128, 128, 1, 5}},
        {"endpoint call kept apart",
         {kConnect, CreateCall(8, TEL_STATE_TALKING, 1)},
         {TEL_NODE_CONNECT_STATE, 0x5, 0, 1, 0, 0, 0, 8}},
        {"endpoint call end",
         {kConnect, CreateCall(8, 0, 1), Destroy(8)},
         {TEL_NODE_CONNECT_STATE, 0x9, 0, 0, 0, 0, 0, 8}},
        {"call of another type is not kept",
         {kConnect, CreateCall(8, 0, 2)},
         {TEL_NODE_CONNECT_STATE, 0x5, 0, 0, 0, 0, 0, 8}},
        {"duplicate add is not added, its value is applied",
         {kConnect, CreateCall(5, TEL_STATE_TALKING), CreateCall(5, TEL_STATE_TALKING)},
         {TEL_NODE_CONNECT_STATE, 0x11, 1, 0, 0, 0, 1, 5}},
        {"destroy of an unknown call changes nothing",
         {kConnect, CreateCall(5), Destroy(77)},
         {TEL_NODE_CONNECT_STATE, 0x1, 1, 0, 0, 0, 0, 5}},
        {"value for an unknown call changes nothing",
         {kConnect, CreateCall(5), Bandwidth(77, "64")},
         {TEL_NODE_CONNECT_STATE, 0x0, 1, 0, 0, 0, 0, 5}},
        {"disconnect drops the PBX calls and totals",
         {kConnect, CreateCall(5, TEL_STATE_TALKING), Bandwidth(5, "384"), CreateCall(9, 0, 1),
          {0, TEL_NODE_DISCONNECT_STATE}},
         {TEL_NODE_DISCONNECT_STATE, 0x1, 0, 1, 0, 0, 0, 9}},
        {"multicast join takes the session bandwidth",
         {kConnect, {0, TEL_NODE_CONNECT_STATE | TEL_MULTICAST_MASTER, 0, 0, 0, 0, "384"}},
         {TEL_NODE_CONNECT_STATE | TEL_MULTICAST_MASTER, 0x3, 0, 0, 384, 384, 0, -1}},
        {"multicast leave resets the totals",
         {kConnect, {0, TEL_NODE_CONNECT_STATE | TEL_MULTICAST_MASTER, 0, 0, 0, 0, "384"},
          {0, TEL_NODE_CONNECT_STATE | TEL_MULTICAST_MASTER | TEL_MULTICAST_END}},
         {TEL_NODE_CONNECT_STATE | TEL_MULTICAST_MASTER | TEL_MULTICAST_END, 0x3, 0, 0, 0, 0, 0, -1}},
        {"multicast slave calls carry no bandwidth",
         {{0, kSlave}, {0, kSlave | TEL_CREATE_NEW_CALL, TEL_STATE_TALKING, 0, 5}, Bandwidth(5, "384")},
         {TEL_NODE_CONNECT_STATE | TEL_MULTICAST_SLAVE, 0x12, 1, 0, 0, 0, 1, 5}},
        {"bandwidth sums stay within 32 bits",
         {kConnect, CreateCall(5, TEL_STATE_TALKING), Bandwidth(5, "4000000000"), CreateCall(6, TEL_STATE_TALKING),
          Bandwidth(6, "2147483647")},
         {TEL_NODE_CONNECT_STATE, 0x10, 2, 0, INT32_MAX, INT32_MAX, 2, 6}},
        {"state zero and value zero only clear the flags",
         {kConnect, {}},
         {TEL_NODE_CONNECT_STATE, 0x0, 0, 0, 0, 0, 0, -1}},
    };
    for (const auto& c : cases) {
        // A new record for each case, so no calls, totals or flags carry over from the one before.
        CNodeStatus s;
        for (const auto& msg : c.messages)
            s.OnDistributionStatus(Make(msg));
        const Expect& e = c.expect;
        EXPECT_EQ(s.GetStateHigh(), e.stateHigh) << c.name;
        EXPECT_EQ(s.GetUpdateFlags(), e.updateFlags) << c.name;
        EXPECT_EQ(s.GetPbxCalls().size(), e.pbxCalls) << c.name;
        EXPECT_EQ(s.GetEndpointCalls().size(), e.endpointCalls) << c.name;
        EXPECT_EQ(s.GetTotalBandwidth(), e.total) << c.name;
        EXPECT_EQ(s.GetActiveBandwidth(), e.active) << c.name;
        EXPECT_EQ(s.GetActiveCallCount(), e.activeCalls) << c.name;
        EXPECT_EQ(s.GetLastCallId(), e.lastCallId) << c.name;
    }
}

TEST(NodeStatusTransitions, CreateCommandAloneKeepsTheNodeState)
{
    CNodeStatus s;
    s.OnDistributionStatus(Make({0, TEL_NODE_CONNECT_STATE | TEL_FOLLOWON_STATE, 0, 0, 0, 0, "2000"}));
    EXPECT_EQ(s.GetStateText(), "2000");
    // With no node state bit beside the create bit, the stored state, follow-on bit included, is
    // kept and the 0x1 flag is not raised. The state text is tied to the message and is cleared
    // all the same.
    s.OnDistributionStatus(Make({0, TEL_CREATE_NEW_CALL, 0, 0, 3}));
    EXPECT_EQ(s.GetStateHigh(), TEL_NODE_CONNECT_STATE | TEL_FOLLOWON_STATE);
    EXPECT_EQ(s.GetUpdateFlags(), CNodeStatus::kCallAdded);
    EXPECT_EQ(s.GetStateText(), ""); // no follow-on bit in this message
    ASSERT_EQ(s.GetPbxCalls().size(), 1u);
    // The create message carried a zero call value, which is stored as on-hook.
    EXPECT_EQ(s.GetPbxCalls()[0].stateLow, TEL_ONHOOK_STATE);
}

TEST(NodeStatusTransitions, RenumberingKeepsTheLastCallAndFindsTheLaterDuplicate)
{
    CNodeStatus s;
    s.OnDistributionStatus(Make(CreateCall(1)));
    s.OnDistributionStatus(Make(CreateCall(2)));
    // The new id is 2 and the old id is 1, so the first call takes an id that the second already
    // has.
    s.OnDistributionStatus(Make({0, TEL_NODE_CONNECT_STATE | TEL_SET_CALL_ID, 0, 0, 2, 1}));
    EXPECT_EQ(s.GetLastCallId(), 2);
    ASSERT_EQ(s.GetPbxCalls().size(), 2u);
    EXPECT_EQ(s.GetPbxCalls()[0].callId, 2);
    EXPECT_EQ(s.GetPbxCalls()[1].callId, 2);
    // Of two calls with the same id the later one is found, so the bandwidth sent next lands on
    // index 1 and index 0 stays at 0.
    EXPECT_EQ(s.FindPbxCallIndex(2), 1);
    s.OnDistributionStatus(Make(Bandwidth(2, "64")));
    EXPECT_EQ(s.GetPbxCalls()[1].bandwidth, 64);
    EXPECT_EQ(s.GetPbxCalls()[0].bandwidth, 0);
}

TEST(NodeStatusTransitions, CallValuesSetCodecsAndStatus)
{
    CNodeStatus s;
    s.OnDistributionStatus(Make(CreateCall(4)));
    struct Step {
        uint32_t low, high;
        const char* text;
        uint32_t flag;
    };
    // The call's flags are replaced at each step, so every row expects a single value. The last
    // row sets a talking state together with the audio codec bit: the state wins, "ctl" goes to
    // the control text and the codec stays "G.722".
    const Step steps[] = {
        {TEL_SET_AUDIO_CODEC, 0, "G.722", CallRecord::kAudioCodecChanged},
        {TEL_SET_VIDEO_CODEC, 0, "H.264", CallRecord::kVideoCodecChanged},
        {0, TEL_SET_VIDEO_CODEC2_HIGH, "H.263", CallRecord::kVideoCodec2Changed},
        {TEL_SET_BW_EVENT, 0, "768", CallRecord::kBandwidthChanged},
        {TEL_STATE_TALKING | TEL_SET_AUDIO_CODEC, 0, "ctl", CallRecord::kStatusChanged},
    };
    for (const auto& st : steps) {
        DISTRIBUTION_STATUS_MESSAGE m = Make({0, 0, st.low, st.high, 4, 0, st.text});
        s.OnDistributionStatus(m);
        ASSERT_NE(s.FindLastCall(), nullptr);
        EXPECT_EQ(s.FindLastCall()->updateFlags, st.flag) << st.text;
    }
    const CallRecord& call = s.GetPbxCalls()[0];
    EXPECT_EQ(call.audioCodec, "G.722");
    EXPECT_EQ(call.videoCodec, "H.264");
    EXPECT_EQ(call.videoCodec2, "H.263");
    EXPECT_EQ(call.bandwidth, 768);
    EXPECT_EQ(call.stateLow, TEL_STATE_TALKING | TEL_SET_AUDIO_CODEC);
    EXPECT_EQ(call.controlText, "ctl");
    // The 768 was set while the call was idle; it counts as active only because the last step made
    // the call talking.
    EXPECT_EQ(s.GetActiveBandwidth(), 768);
    EXPECT_EQ(s.GetActiveCallCount(), 1);
}

TEST(NodeStatusTransitions, LeadingDecimalReadsDigitsOnly)
{
    // Reading stops at the first character that is not a digit, so a minus sign gives 0, and a
    // number too large for 32 bits is capped.
    EXPECT_EQ(LeadingDecimal(""), 0);
    EXPECT_EQ(LeadingDecimal("abc"), 0);
    EXPECT_EQ(LeadingDecimal("-5"), 0);
    EXPECT_EQ(LeadingDecimal("384kbps"), 384);
    EXPECT_EQ(LeadingDecimal("99999999999999999999"), INT32_MAX);
}

TEST(NodeStatusTransitions, ConnectStateStringIds)
{
    struct Case {
        bool server, endpoint;
        uint32_t high;
        int id;
    };
    // For an endpoint, node connect alone gives 1187, data connect alone 1188, and both 1151. With
    // all four bits set the result is 1187: data disconnect cancels data connect, but node
    // disconnect does not cancel node connect. For a server, data disconnect gives 1150 even when
    // the node is connected.
    const Case cases[] = {
        {false, false, 0, 0},
        {false, false, TEL_NODE_DISCONNECT_STATE, 1150},
        {false, false, TEL_NODE_CONNECT_STATE, 1151},
        {false, false, TEL_DATA_CONNECT_STATE | TEL_NODE_DISCONNECT_STATE, 1188},
        {true, false, TEL_DATA_DISCONNECT_STATE | TEL_NODE_CONNECT_STATE, 1150},
        {false, true, TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE, 1151},
        {false, true, TEL_NODE_CONNECT_STATE, 1187},
        {false, true, TEL_DATA_CONNECT_STATE, 1188},
        {false, true, TEL_DATA_CONNECT_STATE | TEL_DATA_DISCONNECT_STATE | TEL_NODE_CONNECT_STATE |
                         TEL_NODE_DISCONNECT_STATE, 1187},
        {true, true, 0xFFFFFFFF, 1150},
    };
    for (const auto& c : cases) {
        CNodeStatus s;
        // Sets the bits directly, which allows contradictory combinations without going through
        // message handling.
        s.SetState(0, c.high);
        EXPECT_EQ(GetConnectStateStringId(c.server, c.endpoint, s), c.id) << std::hex << c.high;
    }
    const std::pair<int, const char*> texts[] = {{1150, "Not Logged In"},
                                                 {1151, "Logged In"},
                                                 {1187, "Logged in to Gatekeeper"},
                                                 {1188, "Logged in to Management Server"}};
    for (const auto& [id, text] : texts)
        EXPECT_EQ(LoadResString(uint32_t(id)), text);
}

TEST(NodeStatusTransitions, TelStateTextOrder)
{
    // Names follow a fixed order, not the order of the words: node connect comes before the
    // low-word talking state, and multicast master, also from the high word, comes after it.
    EXPECT_EQ(GetTelStateText(0, 0), "");
    EXPECT_EQ(GetTelStateText(TEL_STATE_TALKING, TEL_MULTICAST_MASTER | TEL_NODE_CONNECT_STATE),
              "TEL_NODE_CONNECT_STATE | TEL_STATE_TALKING | TEL_MULTICAST_MASTER");
    EXPECT_EQ(GetTelStateText(0x8, 0x8), ""); // unnamed bits
}

} // namespace

// Where a call to a node really goes: follow-on and forwarding by the node's live
// status, the question when the call would fail, and forwarding loops that end.
#include "CacheFixture.h"

#include "kernel/status/DistributionStatusMessage.h"
#include "kernel/status/TelState.h"
#include "res/StringTable.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <optional>

using namespace corvane::test;

namespace {

constexpr uint64_t DESKTOP = 0x200;

Values Desk(const char* number, Values more = {})
{
    Values v = Node(number, DESKTOP, 0, -1, (std::string("Desk ") + number).c_str());
    v.push_back({"MaxNumberOfCalls", int64_t(1)});
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

class CallDestination : public CacheFixture, public ::testing::Test {
protected:
    CallDestination()
    {
        Rows nodes(tables::NodeBase::kId);
        nodes.Add(Desk("100", {{"FOBEnabled", 1}, {"ForwardOnBusyNumber", std::string("200")}}))
            .Add(Desk("200"))
            .Add(Desk("300"))
            .Add(Desk("400", {{"FONAEnabled", 1}, {"ForwardOnNoAnswerNumber", std::string("200")}}))
            .Add(Desk("500"))
            .Add(Node("600", NODE_TYPE_ZONE, 0, -1, "Zone"))
            .Add(Desk("700", {{"FONEnabled", 1}, {"FollowOnNumber", std::string("200")}}))
            .Add(Desk("800", {{"FOBEnabled", 1}, {"ForwardOnBusyNumber", std::string("801")}}))
            .Add(Desk("801", {{"FOBEnabled", 1}, {"ForwardOnBusyNumber", std::string("800")}}))
            .Add(Desk("900", {{"FONEnabled", 1}, {"FollowOnNumber", std::string("*")}}))
            .Add(Desk("910", {{"FOBEnabled", 1}, {"ForwardOnBusyNumber", std::string("*")}}));
        Load({&nodes});
        for (const char* busy : {"100", "300", "800", "801", "910"})
            Report(busy, TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL, 1, TEL_STATE_TALKING);
        Report("200", TEL_NODE_CONNECT_STATE);
        Report("400", TEL_NODE_DISCONNECT_STATE);
        Report("500", TEL_NODE_DISCONNECT_STATE);
    }

    void Report(const char* node, uint32_t high, int32_t call = 0, uint32_t callLow = 0)
    {
        DISTRIBUTION_STATUS_MESSAGE m;
        m.NodeNumber = node;
        m.NodeStateHigh = high;
        m.lCallID = call;
        m.CallValueLow = callLow;
        std::vector<uint8_t> bytes = m.Build();
        kd.UpdateNodeStatus(bytes.data(), bytes.size(), true);
    }

    ScriptedPrompter prompts;
};

TEST_F(CallDestination, FollowsForwardingByStatus)
{
    struct Case {
        const char* party;
        bool ask;
        std::optional<PromptAnswer> answer; // queued answer
        bool result;
        const char* destination;
        uint32_t box; // string shown, 0 for none
    } cases[] = {
        {"200", true, {}, true, "200", 0},       // connected and free
        {"100", true, {}, true, "200", 0},       // busy, forwarded on busy to a free node
        {"300", false, {}, false, "300", 0},     // busy, no forward, no question
        {"300", true, PromptAnswer::Yes, true, "300", 1592},
        {"300", true, PromptAnswer::No, false, "300", 1592},
        {"400", true, {}, true, "200", 0},       // disconnected, forwarded on no answer
        {"500", true, PromptAnswer::No, false, "500", 1593},
        {"600", true, {}, true, "600", 0},       // a zone without a call limit
        {"700", true, {}, true, "200", 0},       // follow-on
        {"900", true, {}, true, "900", 0},       // follow-on to "*" is none
        {"910", false, {}, false, "910", 0},     // forward on busy to "*" is none
        {"800", false, {}, false, "800", 0},     // a forwarding loop ends where it started
        {"999", true, {}, false, "", 0},         // no such node
    };
    for (const Case& c : cases) {
        if (c.answer)
            prompts.Answer(*c.answer);
        std::string destination = "old";
        EXPECT_EQ(kd.GetDestForCallInitiation(c.party, destination, c.ask), c.result) << c.party;
        EXPECT_EQ(destination, c.destination) << c.party;
        if (c.box) {
            ASSERT_EQ(prompts.shown.size(), 1u) << c.party;
            std::string number = c.destination;
            EXPECT_EQ(prompts.shown[0].Text(), FormatResString(c.box, {"Desk " + number, number})) << c.party;
            EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::YesNo);
            EXPECT_EQ(prompts.shown[0].defaultAnswer, PromptAnswer::No) << "No is the default";
        } else {
            EXPECT_TRUE(prompts.shown.empty()) << c.party;
        }
        prompts.shown.clear();
    }
}

} // namespace

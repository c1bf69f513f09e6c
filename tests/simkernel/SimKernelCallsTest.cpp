// The simulated kernel's answers to call requests: a remote call starts a call on both
// parties and every console hears their node status; a hang-up ends what its rows name;
// an ISDN call command starts its endpoint's call; what it must not do it ignores.
#include "WireClient.h"
#include "support/TestEnv.h"

#include "kernel/link/NodeCommand.h"
#include "kernel/link/RemoteCall.h"
#include "kernel/status/DistributionStatusMessage.h"
#include "kernel/status/TelState.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"

#include <gtest/gtest.h>

using namespace simtest;
using namespace std::chrono_literals;

namespace {

// Each test gets its own running kernel and two logged-in consoles, admin and watcher. Call and
// HangUp only build message bytes, Handled sends them and waits for the kernel to count them, and
// the result is then read either from the kernel directly (CallOf, Received) or from what a
// console hears (Pushes).
class SimKernelCalls : public corvane::test::IsolatedTest {
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose a free port, so the clients have to ask kernel.Port()
        // after this succeeds.
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        kernel.KeepReceived(100, 1 << 20);
        admin = Logged("admin", "admin");
        watcher = Logged("monitor", "monitor");
    }

    // The checks are EXPECT because gtest's ASSERT macros can't be used in a function that returns
    // a value.
    std::unique_ptr<WireClient> Logged(const std::string& user, const std::string& password)
    {
        auto c = std::make_unique<WireClient>();
        EXPECT_TRUE(c->Connect(kernel.Port()));
        EXPECT_EQ(c->Login(user, password)->GetMoreInfo(), REGISTER_OK) << user;
        return c;
    }

    // Scans the node table for the number and returns 0 when no row has it.
    int32_t UniqueIdOf(const std::string& number)
    {
        int32_t id = 0;
        kernel.WithDatabase([&](CSimDatabase& db) {
            const CBaseData* nodes = db.Tables().GetTable(tables::NodeBase::kId);
            for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
                if (simrow::GetText(nodes->GetRow(r), tables::NodeBase::Number) == number)
                    id = int32_t(simrow::GetInt(nodes->GetRow(r), tables::NodeBase::UniqueID));
        });
        return id;
    }

    // The session is a parameter because a request carries it separately from the link it is sent
    // on.
    std::vector<uint8_t> Call(const std::string& a, const std::string& b, int32_t session)
    {
        CRemoteCallInitiation request;
        request.SetSessionId(session);
        RemoteCallParties call;
        call.callName = "test";
        call.partyA = a;
        call.partyB = b;
        call.bandwidth = 512000;
        request.SetCall(call);
        return *request.Build(true, true);
    }

    // Each row is a node's unique id and a call id, with -1 standing for any: {-1, -1} ends every
    // call, {a, -1} those of node a.
    std::vector<uint8_t> HangUp(std::vector<std::pair<int32_t, int32_t>> rows, int32_t session)
    {
        CRemoteCallOnHook request;
        for (auto [node, call] : rows)
            request.AddCall(node, call);
        request.SetRequestId(session);
        return *request.Build();
    }

    // Sends a request and waits until the kernel has handled it.
    void Handled(WireClient& from, const std::vector<uint8_t>& message)
    {
        // The first byte is the message id the kernel counts by. The count is taken before
        // sending, since a fast kernel could otherwise raise it first and the wait would be for a
        // message that never comes.
        const size_t before = kernel.ReceivedCount(message[0]);
        ASSERT_TRUE(from.Send(message));
        ASSERT_TRUE(kernel.WaitForReceived(message[0], before + 1, 10s));
    }

    // The next node status messages a console hears, by node.
    std::map<std::string, std::vector<DISTRIBUTION_STATUS_MESSAGE>> Pushes(WireClient& to, size_t count)
    {
        std::map<std::string, std::vector<DISTRIBUTION_STATUS_MESSAGE>> byNode;
        // Messages are used up as they are read, so a later call continues after them. On a
        // time-out the map is simply short, and the callers' size checks report it.
        for (size_t i = 0; i < count; ++i) {
            auto r = to.NextOf(MSG_NODE_STATUS, 10s);
            if (!r)
                break;
            DISTRIBUTION_STATUS_MESSAGE m;
            EXPECT_TRUE(m.Parse(r->bytes.data(), r->bytes.size()));
            byNode[m.NodeNumber].push_back(m);
        }
        return byNode;
    }

    // Declared before the clients so that it is destroyed after them.
    SimKernel kernel;
    std::unique_ptr<WireClient> admin, watcher;
};

TEST_F(SimKernelCalls, ARemoteCallStartsOnBothPartiesAndEveryConsoleHearsIt)
{
    Handled(*admin, Call("10000", "127.1.0.2", admin->session())); // the second party by its address
    const int32_t call = kernel.CallOf("10000");
    ASSERT_NE(call, 0);
    // The same call id on 10001 shows that the address was resolved to that node.
    EXPECT_EQ(kernel.CallOf("10001"), call);
    ASSERT_EQ(kernel.Received(MSG_REMOTE_CALL).size(), 1u);

    for (WireClient* console : {admin.get(), watcher.get()}) {
        // Two parties with two messages each make four; the order is checked within a party, not
        // between them.
        auto pushes = Pushes(*console, 4); // per party: the new call, then its bandwidth
        for (const char* node : {"10000", "10001"}) {
            SCOPED_TRACE(node);
            // Indexing a node nobody reported creates an empty list, so this check must come
            // before the elements are read.
            ASSERT_EQ(pushes[node].size(), 2u);
            EXPECT_EQ(pushes[node][0].NodeStateHigh, TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL);
            // A LAN call (a console lists it among the node's calls, not its ISDN calls),
            // talking from its start.
            EXPECT_EQ(pushes[node][0].CallType, 0);
            EXPECT_EQ(pushes[node][0].CallValueLow, TEL_STATE_TALKING);
            // Each party is told whom it talks to.
            EXPECT_EQ(pushes[node][0].Text, std::string(node) == "10000" ? "10001" : "10000");
            // The 512000 asked for in Call is reported in thousands.
            EXPECT_EQ(pushes[node][1].Text, "512");
            EXPECT_EQ(pushes[node][1].CallType, 0);
        }
    }

    // A party already in a call takes no second one.
    Handled(*admin, Call("10001", "10002", admin->session()));
    EXPECT_EQ(kernel.CallOf("10001"), call);
    // The free party must not be left in a half-started call when the other is busy.
    EXPECT_EQ(kernel.CallOf("10002"), 0);
}

TEST_F(SimKernelCalls, AHangUpEndsWhatItsRowsName)
{
    const int32_t a = UniqueIdOf("10000");
    const struct {
        const char* what;
        // A function, because the call id is known only once the case's call is running.
        std::function<std::vector<std::pair<int32_t, int32_t>>(int32_t call)> rows;
        bool ends;
    } cases[] = {
        {"every call", [](int32_t) { return std::vector<std::pair<int32_t, int32_t>>{{-1, -1}}; }, true},
        {"the node's calls", [&](int32_t) { return std::vector<std::pair<int32_t, int32_t>>{{a, -1}}; }, true},
        {"the call", [&](int32_t call) { return std::vector<std::pair<int32_t, int32_t>>{{a, call}}; }, true},
        {"another call", [&](int32_t call) { return std::vector<std::pair<int32_t, int32_t>>{{a, call + 99}}; }, false},
        {"an unknown node", [](int32_t) { return std::vector<std::pair<int32_t, int32_t>>{{424242, -1}}; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first three cases end their call, so the next one starts afresh; "another call"
        // leaves its call running and the last case reuses it.
        if (kernel.CallOf("10000") == 0)
            Handled(*admin, Call("10000", "10001", admin->session()));
        const int32_t call = kernel.CallOf("10000");
        ASSERT_NE(call, 0);
        Handled(*admin, HangUp(c.rows(call), admin->session()));
        EXPECT_EQ(kernel.CallOf("10000") == 0, c.ends);
        // Rows naming only 10000 must still free the other party.
        EXPECT_EQ(kernel.CallOf("10001") == 0, c.ends);
    }
}

TEST_F(SimKernelCalls, TheEndOfACallReachesBothParties)
{
    Handled(*admin, Call("10000", "10001", admin->session()));
    const int32_t call = kernel.CallOf("10000");
    // Reads away the four messages of the call's start, so the next two are those of its end.
    Pushes(*watcher, 4);
    // Only 10001 is named, yet 10000 must hear the end as well.
    Handled(*admin, HangUp({{UniqueIdOf("10001"), call}}, admin->session()));
    auto pushes = Pushes(*watcher, 2);
    for (const char* node : {"10000", "10001"}) {
        ASSERT_EQ(pushes[node].size(), 1u) << node;
        EXPECT_EQ(pushes[node][0].NodeStateHigh, TEL_NODE_CONNECT_STATE | TEL_DESTROY_CALL);
        EXPECT_EQ(pushes[node][0].NodeStateLow, TEL_ONHOOK_STATE);
    }
}

TEST_F(SimKernelCalls, RequestsItMustNotAnswerAreOnlyRecorded)
{
    // This running call is what a wrongly obeyed hang-up would end.
    Handled(*admin, Call("10000", "10001", admin->session()));
    const int32_t call = kernel.CallOf("10000");
    std::vector<uint8_t> cut = HangUp({{-1, -1}}, admin->session());
    cut.resize(cut.size() - 3);
    // The length field is set to the shortened size, so the kernel gets a complete message with a
    // body that ends early. With the old length it would wait for three more bytes and take them
    // from the next message.
    ByteWriter(cut).PatchU32(5, uint32_t(cut.size()));
    const struct {
        const char* what;
        WireClient& from;
        std::vector<uint8_t> message;
    } ignored[] = {
        {"a monitor's hang-up", *watcher, HangUp({{-1, -1}}, watcher->session())},
        {"another session's hang-up", *admin, HangUp({{-1, -1}}, watcher->session())},
        {"a cut hang-up", *admin, cut},
        {"a call to the same node", *admin, Call("10002", "10002", admin->session())},
        {"a call to an unknown party", *admin, Call("10002", "999999", admin->session())},
    };
    for (const auto& r : ignored) {
        SCOPED_TRACE(r.what);
        // Handled passes only if the ignored request was still counted as received.
        Handled(r.from, r.message);
        EXPECT_EQ(kernel.CallOf("10000"), call);
        // 10002 is the caller in the last two cases, so it must stay free.
        EXPECT_EQ(kernel.CallOf("10002"), 0);
    }
    EXPECT_TRUE(kernel.IsRunning());
}

TEST_F(SimKernelCalls, AnIsdnCallCommandStartsItsEndpointsCallAndARebootIsRecorded)
{
    CISDNRCICommand isdn("isdn", 128000, 1, false, {"5550001", "", "", "", "", ""});
    Handled(*admin, *isdn.Build(admin->session(), UniqueIdOf("10004")));
    EXPECT_NE(kernel.CallOf("10004"), 0);
    // Only the endpoint is a node here, so two messages come instead of the four of a call between
    // nodes.
    auto pushes = Pushes(*admin, 2);
    ASSERT_EQ(pushes["10004"].size(), 2u);
    EXPECT_EQ(pushes["10004"][0].CallType, 1) << "an ISDN call";
    EXPECT_EQ(pushes["10004"][0].Text, "5550001") << "the party is the number dialled";

    CNodeCommand reboot(CNodeCommand::kReboot);
    Handled(*admin, *reboot.Build(admin->session(), UniqueIdOf("10005")));
    EXPECT_EQ(kernel.CallOf("10005"), 0);
    const std::vector<SimRecord> commands = kernel.Received(MSG_NODE_COMMAND);
    // The ISDN call and the reboot share one message id, so both are recorded, and the reboot,
    // sent last, is at index 1.
    ASSERT_EQ(commands.size(), 2u);
    CNodeCommand read;
    // Reading the recorded bytes back shows that command and target arrived as they were built.
    ASSERT_TRUE(read.Parse(commands[1].bytes.data(), commands[1].bytes.size()));
    EXPECT_EQ(read.GetCommandType(), CNodeCommand::kReboot);
    EXPECT_EQ(read.GetTarget(), UniqueIdOf("10005"));
}

} // namespace

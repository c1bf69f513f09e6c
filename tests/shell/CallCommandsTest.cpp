// The document's call commands: their update checks over selections of the demo
// network, and, against the simulated kernel on 127.0.0.2, a console logged in as the
// program logs in that starts a call from the dialog, sees the call state the kernel
// pushes, ends it again, places an ISDN call and puts nodes on Node Status tabs.
#include "DocTestSupport.h"
#include "LoggedInConsole.h"
#include "kernel/ScriptServer.h"
#include "mainview/CallTestNetwork.h"
#include "mainview/ItemDisplay.h"
#include "support/TestEnv.h"

#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/NodeCommand.h"
#include "kernel/link/RemoteCall.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "kernel/tables/RecordFields.h"
#include "mainview/calls/InitiateISDNCallDlg.h"
#include "mainview/calls/InitiateP2PCallDlg.h"
#include "mainview/calls/NodeStatusTabs.h"
#include "res/StringTable.h"
#include "shell/commands/CallCommands.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "ui/AdminMessageBox.h"
#include "ui/KernelPromptBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

// What later parts of the program bring, recorded.
class RecordingServices : public CallCommandServices {
public:
    // Reports success without showing anything; the tests read the requested names from tabs, in
    // the order they were asked for.
    bool ShowNodeStatusTab(CAdminDoc&, const std::string& tabName) override
    {
        tabs.push_back(tabName);
        return true;
    }
    bool HasDialingSimulator() const override { return simulator; }
    // Keeps the server's address and the caller's number, so a test can check that the selected
    // node was handed on unchanged.
    void RunDialingSimulator(CAdminDoc&, CKernelData& server, const std::string& caller) override
    {
        simulated.emplace_back(&server, caller);
    }
    // Off by default, so a test of the routing command has to switch it on first.
    bool simulator = false;
    std::vector<std::string> tabs;
    std::vector<std::pair<CKernelData*, std::string>> simulated;
};

// Builds a selection of nodes on one server, in the order given. The kind of each node is looked
// up in the server's cache, so the database must be loaded before the call. The selection keeps a
// plain pointer to the server, which has to outlive it.
SelectionInfo Items(CKernelData& server, std::initializer_list<const char*> keys)
{
    SelectionInfo s;
    for (const char* key : keys)
        s.Add(GetNodeKindMaskByKey(server.GetCache(), key), key, &server);
    return s;
}

// Feeds an encoded status message straight into the server's data, so the checks can be tested
// without a link or a kernel.
void Apply(CKernelData& server, const std::vector<uint8_t>& status)
{
    server.UpdateNodeStatus(status.data(), status.size(), true);
}

// ---------------------------------------------------------------- the checks

TEST(CallCommandChecks, WhenEachCommandIsOn)
{
    // Two administrators and a monitor: the monitor shows what the user's rights change, and the
    // second administrator serves for selections that span two servers.
    auto admin = DemoServer("admin");
    auto monitor = DemoServer("monitor");
    auto other = DemoServer("admin");
    for (CKernelData* s : {admin.get(), monitor.get()}) {
        // Puts 10000 and 10001 into call 4 on both servers. 10002 is left without a call and
        // serves as the idle node in the cases below.
        Apply(*s, calltest::Status("10000", TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL, 4));
        Apply(*s, calltest::Status("10001", TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL, 4));
    }
    RecordingServices services;
    services.simulator = true;
    SetCallCommandServices(&services);
    SelectionInfo root;
    root.Add(NODE_KIND_SERVER, "", admin.get());
    SelectionInfo callItem;
    // The key of a call item is the node number, a tab and the call id, so this names call 4 as
    // seen from node 10000.
    callItem.Add(NODE_KIND_CALL_ITEM, "10000\t4", admin.get());
    SelectionInfo twoServers = Items(*admin, {"10000"});
    twoServers.Add(GetNodeKindMaskByKey(other->GetCache(), "10001"), "10001", other.get());
    const SelectionInfo none;

    // One idle node is enough to switch off hanging up for the whole selection, and a monitor may
    // start calls but not end them. Rows are also used by position further down: cases[13] is the
    // routing test from a single endpoint, so a new row must not go in front of it.
    const struct {
        const char* what;
        bool (*can)(const SelectionInfo*);
        SelectionInfo selection;
        bool on;
    } cases[] = {
        {"hang up a node in a call", &CanHangUpCalls, Items(*admin, {"10000", "10001"}), true},
        {"hang up as a monitor", &CanHangUpCalls, Items(*monitor, {"10000"}), false},
        {"hang up a node in no call", &CanHangUpCalls, Items(*admin, {"10000", "10002"}), false},
        {"hang up a hunting group", &CanHangUpCalls, Items(*admin, {"500"}), true},
        {"hang up the system", &CanHangUpCalls, root, true},
        {"hang up a call item", &CanHangUpCalls, callItem, true},
        {"hang up on two servers", &CanHangUpCalls, twoServers, false},
        {"hang up nothing", &CanHangUpCalls, none, false},
        {"call one node", &CanInitiateCall, Items(*admin, {"10002"}), true},
        {"call as a monitor", &CanInitiateCall, Items(*monitor, {"10002", "10003"}), true},
        {"call three nodes", &CanInitiateCall, Items(*admin, {"10002", "10003", "10004"}), false},
        {"call on two servers", &CanInitiateCall, twoServers, false},
        {"call nothing", &CanInitiateCall, none, false},
        {"test the routing from an endpoint", &CanRunLcrSimulator, Items(*admin, {"10000"}), true},
        {"test the routing from two", &CanRunLcrSimulator, Items(*admin, {"10000", "10001"}), false},
        {"test the routing from a group", &CanRunLcrSimulator, Items(*admin, {"600"}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.can(&c.selection), c.on) << c.what;
    // The commands are also asked with no selection at all and must then answer false.
    EXPECT_FALSE(CanHangUpCalls(nullptr));

    // Without a dialing simulator there is nothing to run.
    services.simulator = false;
    // The same selection was allowed a moment ago, so the refusal can come from nothing but the
    // missing simulator.
    EXPECT_FALSE(CanRunLcrSimulator(&cases[13].selection));
    services.simulator = true;
    CAdminDoc doc;
    RunLcrSimulator(doc, &cases[13].selection);
    ASSERT_EQ(services.simulated.size(), 1u);
    EXPECT_EQ(services.simulated[0], std::make_pair(admin.get(), std::string("10000")));
    // The services object is local to this test and is held through a global pointer, so it is
    // taken out before it goes away. The check must also cope with having no services.
    SetCallCommandServices(nullptr);
    EXPECT_FALSE(CanRunLcrSimulator(&cases[13].selection));

    // The rows the views call by command id.
    ASSERT_NE(FindCallCommand(33082), nullptr);
    EXPECT_EQ(FindCallCommand(33082)->can, &CanHangUpCalls);
    // This command has a row but no check function, so whoever uses the table must test can for
    // null before calling it.
    EXPECT_EQ(FindCallCommand(33155)->can, nullptr);
    EXPECT_EQ(CallCommandTable().size(), 5u);
}

TEST(CallCommandChecks, AnIsdnCallNeedsUnitsThatCanPlaceItAndAreFree)
{
    CSimDatabase db;
    db.BuildDemo(8);
    calltest::AddIsdnUnits(db);
    // Each row lists the selected units and the status sent before the check; a unit without a
    // status counts as not logged in. In the last row 10003 appears twice, and the selection must
    // be refused although both units are free.
    const struct {
        const char* what;
        std::vector<const char*> keys;
        std::vector<std::pair<const char*, uint32_t>> status;
        bool on;
    } cases[] = {
        {"two logged-in units", {"10003", "10004"}, {{"10003", TEL_DATA_CONNECT_STATE}, {"10004", TEL_DATA_CONNECT_STATE}}, true},
        {"a unit not logged in", {"10003", "10004"}, {{"10003", TEL_DATA_CONNECT_STATE}}, false},
        {"a unit in a call", {"10003"}, {{"10003", TEL_DATA_CONNECT_STATE | TEL_CREATE_NEW_CALL}}, false},
        {"a unit in a multicast", {"10003"}, {{"10003", TEL_DATA_CONNECT_STATE | TEL_MULTICAST_MASTER}}, false},
        {"an H.323 end point", {"10000"}, {{"10000", TEL_DATA_CONNECT_STATE}}, false},
        {"three units", {"10003", "10004", "10003"}, {{"10003", TEL_DATA_CONNECT_STATE}, {"10004", TEL_DATA_CONNECT_STATE}}, false},
    };
    for (const auto& c : cases) {
        // A new server for each row keeps the states of one case from leaking into the next.
        CKernelData server;
        LoadDatabase(server, db, "admin");
        // A call id is given just with the flag for a call: a unit in a call gets call 3, the
        // others get 0.
        for (auto [node, flags] : c.status)
            Apply(server, calltest::Status(node, flags, (flags & TEL_CREATE_NEW_CALL) ? 3 : 0));
        SelectionInfo s;
        for (const char* key : c.keys)
            s.Add(GetNodeKindMaskByKey(server.GetCache(), key), key, &server);
        EXPECT_EQ(CanInitiateIsdnCall(&s), c.on) << c.what;
    }
}

// ---------------------------------------------------------------- against the kernel

class CallsAgainstTheKernel : public LoggedInConsole {
protected:
    // The dialog host is in place before a test body runs, so a command that opens a dialog meets
    // the script and not a real window.
    CallsAgainstTheKernel() : LoggedInConsole(8), scope(&host) { SetCallCommandServices(&services); }
    // The commands hold a plain pointer to services, which is a member of this fixture, so it is
    // withdrawn before the members are destroyed.
    ~CallsAgainstTheKernel() override { SetCallCommandServices(nullptr); }
    // Connects before each test and adds the ISDN units to the demo network on the way, so 10003
    // and 10004 can place ISDN calls.
    void SetUp() override { Connect([](CSimDatabase& db) { calltest::AddIsdnUnits(db); }); }

    // Counts the calls of both kinds that the console knows of. A node without a status counts as
    // having none, so the result tells what has been pushed so far, not what the kernel is doing.
    size_t Calls(const char* node) const
    {
        const CNodeStatus* s = server->GetNodeStatus(node);
        return s ? s->GetEndpointCalls().size() + s->GetPbxCalls().size() : 0;
    }
    // Takes the newest entry of the PBX calls and looks at the endpoint calls just when there are
    // none. A result of 0 means no status or no call.
    int32_t CallIdOf(const char* node) const
    {
        const CNodeStatus* s = server->GetNodeStatus(node);
        if (!s)
            return 0;
        return !s->GetPbxCalls().empty()        ? s->GetPbxCalls().back().callId
               : !s->GetEndpointCalls().empty() ? s->GetEndpointCalls().back().callId
                                                : 0;
    }
    // Waits until each named node is in a call, or until each is out of one, and returns false if
    // that takes longer than ten seconds. Status arrives through the user interface's queue, so
    // waiting without pumping would never see a change.
    bool InCall(std::initializer_list<const char*> nodes, bool in)
    {
        return conntest::PumpUntil(ui, [&] {
            for (const char* n : nodes)
                if ((Calls(n) != 0) != in)
                    return false;
            return true;
        }, std::chrono::seconds(10));
    }
    // The call requests the kernel got, as it read them.
    std::vector<std::pair<int32_t, int32_t>> LastHangUp()
    {
        const auto got = kernel.Received(MSG_REMOTE_HANGUP);
        CRemoteCallOnHook request;
        // No request and an unreadable request both give an empty list, which fails the comparison
        // in the test instead of crashing it. With several requests the last one counts.
        if (got.empty() || !request.Parse(got.back().bytes.data(), got.back().bytes.size()))
            return {};
        return request.GetCalls();
    }
    // Requests to the kernel name a node by its unique id, not by its number, so the expected rows
    // are translated through the NodeBase table. The node must exist in the console's data.
    int32_t UniqueIdOf(const char* node)
    {
        return RecordField(server->GetTable(tables::NodeBase::kId), tables::NodeBase::UniqueID)
            .Get(server->FindRecord(node, tables::NodeBase::kId));
    }
    // The member rows of a tab of the admin's in the kernel's database.
    std::vector<std::string> TabMembers(const std::string& tab)
    {
        std::vector<std::string> members;
        kernel.WithDatabase([&](CSimDatabase& db) {
            // Stays -1 when no tab has the name. The second loop then looks for members of tab -1
            // and is expected to find none, so an absent tab gives an empty list.
            int64_t index = -1;
            const CBaseData* tabs = db.Tables().GetTable(tables::DistributionTabs::kId);
            for (uint32_t r = 0; r < tabs->GetRowCount(); ++r)
                if (simrow::GetText(tabs->GetRow(r), tables::DistributionTabs::Name) == tab)
                    index = simrow::GetInt(tabs->GetRow(r), tables::DistributionTabs::TabIndex);
            // Members are tied to their tab by its index alone, so the name has to be resolved
            // first. They come back in the order of the table's rows, and the tests compare that
            // order as well.
            const CBaseData* groups = db.Tables().GetTable(tables::DistributionGroups::kId);
            for (uint32_t r = 0; r < groups->GetRowCount(); ++r)
                if (simrow::GetInt(groups->GetRow(r), tables::DistributionGroups::TabIndex) == index)
                    members.push_back(simrow::GetText(groups->GetRow(r), tables::DistributionGroups::MemberNumber));
        });
        return members;
    }

    // Must be declared before scope, which is constructed with its address and destroyed before
    // it.
    ScriptedDialogHost host;
    ScopedDialogHost scope;
    RecordingServices services;
};

TEST_F(CallsAgainstTheKernel, ACallFromTheDialogShowsOnTheConsoleAndEndsFromIt)
{
    const SelectionInfo parties = Items({"10000", "10001"});
    ASSERT_TRUE(CanInitiateCall(&parties));
    // The script has to be registered before InitiateCall, because the dialog opens and closes
    // inside that call.
    host.Expect(CInitiateP2PCallDlg::IDD, [](CDialog& d) {
        DialogUser u(d);
        u.Retype(CInitiateP2PCallDlg::IDC_CALL_NAME, "Weekly");
        u.Retype(CInitiateP2PCallDlg::IDC_BANDWIDTH, "512");
        u.Click(CInitiateP2PCallDlg::IDC_SHOW_IN_TAB);
        u.Click(IDOK);
    });
    InitiateCall(doc, &parties);
    EXPECT_TRUE(host.errors.empty());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;

    // The kernel read the request, started the call and pushed the state of both parties.
    const auto calls = kernel.Received(MSG_REMOTE_CALL);
    // Exactly one request: a call between two parties is sent once, not once per party.
    ASSERT_EQ(calls.size(), 1u);
    CRemoteCallInitiation request;
    ASSERT_TRUE(request.Parse(calls[0].bytes.data(), calls[0].bytes.size()));
    RemoteCallParties call;
    ASSERT_TRUE(request.GetCall(0, call));
    EXPECT_EQ(call.callName, "Weekly");
    // The 512 typed into the dialog travels as 512000 in the request, while the status further
    // down reports 512 again. Code that touches either value has to keep the two units apart.
    EXPECT_EQ(call.bandwidth, 512000);
    // The script did not touch encryption, so this is the dialog's default reaching the request.
    EXPECT_TRUE(request.GetEncryption());
    EXPECT_EQ(request.GetSessionId(), server->GetSessionId());
    ASSERT_TRUE(InCall({"10000", "10001"}, true));
    EXPECT_EQ(CallIdOf("10000"), kernel.CallOf("10000"));
    // Both parties are compared with the id the kernel holds for 10000, which shows that they are
    // in the same call and not in two.
    EXPECT_EQ(CallIdOf("10001"), kernel.CallOf("10000"));
    // A call over the LAN, as the tree and the sheets show it (not an ISDN call).
    CTreeItemParam party;
    party.kind = GetNodeKindMaskByKey(server->GetCache(), "10000");
    party.key = "10000";
    party.server = server;
    // The text is computed anew on each turn of the wait, because the details of the call may
    // arrive after the first sign of it.
    EXPECT_TRUE(conntest::PumpUntil(ui, [&] { return ComputeStateText(party) == "In call : 2*512 Kbps"; }, std::chrono::seconds(10)))
        << ComputeStateText(party).value_or("<none>");
    ASSERT_EQ(server->GetNodeStatus("10000")->GetPbxCalls().size(), 1u);
    EXPECT_TRUE(server->GetNodeStatus("10000")->GetEndpointCalls().empty());
    EXPECT_EQ(server->GetNodeStatus("10000")->GetPbxCalls().back().bandwidth, 512);

    // The parties went on the tab named after the call, which the window was asked to show.
    EXPECT_EQ(TabMembers("Weekly"), (std::vector<std::string>{"10000", "10001"}));
    EXPECT_EQ(services.tabs, std::vector<std::string>{"Weekly"});

    // Hanging up the call item, after the question.
    const int32_t callId = CallIdOf("10001");
    SelectionInfo item;
    // The item belongs to 10001, yet ending it must free 10000 as well, since both share the call.
    item.Add(NODE_KIND_CALL_ITEM, "10001\t" + std::to_string(callId), server);
    ASSERT_TRUE(CanHangUpCalls(&item));
    // Queued in advance, as the question is asked inside HangUpCalls when its last argument is
    // true.
    boxes.Answer(IDYES);
    HangUpCalls(doc, &item, true);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, LoadResString(1185));
    ASSERT_TRUE(InCall({"10000", "10001"}, false));
    // A call item sends the node's unique id together with the call id, so that one call ends. The
    // tests below show the wider forms: -1 as the call id for a node, and -1 for both values for
    // the whole system.
    EXPECT_EQ(LastHangUp(), (std::vector<std::pair<int32_t, int32_t>>{{UniqueIdOf("10001"), callId}}));
}

TEST_F(CallsAgainstTheKernel, HangingUpTheSystemSendsOneRowAndNoAnswerSendsNothing)
{
    // Starts two separate calls by sending the requests directly, which leaves the dialog out of a
    // test about hanging up.
    for (auto [a, b] : {std::pair{"10000", "10001"}, {"10002", "10003"}}) {
        CRemoteCallInitiation request;
        // The request carries the session id of the logged-in console, the same value that the
        // dialog's request was checked for above.
        request.SetSessionId(server->GetSessionId());
        RemoteCallParties call;
        call.partyA = a;
        call.partyB = b;
        request.SetCall(call);
        ASSERT_GT(server->GetConnection()->Send(*request.Build(true, true)), 0);
    }
    ASSERT_TRUE(InCall({"10000", "10001", "10002", "10003"}, true));

    SelectionInfo system;
    system.Add(NODE_KIND_SERVER, "", server);
    // Adds a node that belongs to the system already selected. The system covers it, so no second
    // row may appear in the request.
    system.Add(GetNodeKindMaskByKey(server->GetCache(), "10000"), "10000", server);
    boxes.Answer(IDNO);
    HangUpCalls(doc, &system, true);
    EXPECT_EQ(boxes.shown.back().text, LoadResString(1186));
    EXPECT_EQ(boxes.shown.back().helpId, 128u);
    // Counted before the second attempt, so the refusal is judged by itself: answering No must
    // leave the kernel without a request.
    EXPECT_EQ(kernel.ReceivedCount(MSG_REMOTE_HANGUP), 0u);

    HangUpCalls(doc, &system, false); // no question
    ASSERT_TRUE(InCall({"10000", "10001", "10002", "10003"}, false));
    // The single row -1, -1 stands for the whole system and ends both calls, with no row for
    // 10000.
    EXPECT_EQ(LastHangUp(), (std::vector<std::pair<int32_t, int32_t>>{{-1, -1}}));
    // Still the one box from the first attempt, which shows that the second one asked nothing.
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(CallsAgainstTheKernel, HangingUpAFolderOfNodesEndsTheCallsOfThoseInOne)
{
    CRemoteCallInitiation request;
    request.SetSessionId(server->GetSessionId());
    RemoteCallParties call;
    call.partyA = "10000";
    call.partyB = "10001";
    request.SetCall(call);
    ASSERT_GT(server->GetConnection()->Send(*request.Build(true, true)), 0);
    ASSERT_TRUE(InCall({"10000", "10001"}, true));

    // What a folder's members or the devices being freed make: some in a call, some not.
    const SelectionInfo members = Items({"10002", "10000"});
    // HangUpCalls does not apply this check itself. A caller with a mixed selection may therefore
    // use it directly, as the next step does.
    ASSERT_FALSE(CanHangUpCalls(&members)) << "a node in no call fails the command's own check";
    HangUpCalls(doc, &members, false);
    ASSERT_TRUE(InCall({"10000", "10001"}, false));
    // A row goes out for both nodes in the order of the selection, including 10002, which is in no
    // call. The -1 takes the place of a call id because nodes were selected and not a certain
    // call.
    EXPECT_EQ(LastHangUp(), (std::vector<std::pair<int32_t, int32_t>>{{UniqueIdOf("10002"), -1},
                                                                      {UniqueIdOf("10000"), -1}}));
}

TEST_F(CallsAgainstTheKernel, AnIsdnCallFromTheDialog)
{
    for (const char* unit : {"10003", "10004"}) {
        NodeStatusValues v;
        v.node = unit;
        // With this flag the unit counts as logged in, which the check for an ISDN call demands.
        // The kernel pushes it, so the state reaches the console the way it does in the program.
        v.stateHigh = TEL_DATA_CONNECT_STATE;
        kernel.PushNodeStatus(v);
    }
    const SelectionInfo units = Items({"10003", "10004"});
    // Two separate pushes are on their way, and the command turns on just when both have been
    // handled.
    ASSERT_TRUE(conntest::PumpUntil(ui, [&] { return CanInitiateIsdnCall(&units); }, std::chrono::seconds(10)));
    // The dialog is accepted as it opens, so the numbers checked below are the ones it filled in
    // by itself.
    host.Expect(CInitiateISDNCallDlg::IDD, [](CDialog& d) {
        DialogUser u(d);
        u.Click(IDOK);
    });
    InitiateIsdnCall(doc, &units);
    EXPECT_TRUE(host.errors.empty());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    ASSERT_TRUE(InCall({"10003"}, true));
    // The call shows on the first unit, which places it. The second unit has no call in its
    // status.
    EXPECT_EQ(Calls("10004"), 0u);
    CISDNRCICommand command;
    const auto got = kernel.Received(MSG_NODE_COMMAND);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(command.Parse(got[0].bytes.data(), got[0].bytes.size()));
    // The command is addressed to the unit that dials, while the numbers inside it belong to the
    // other one.
    EXPECT_EQ(command.GetTarget(), UniqueIdOf("10003"));
    std::string number;
    EXPECT_TRUE(command.GetNumber(5, number));
    EXPECT_EQ(number, "40006"); // the other unit's sixth line
    EXPECT_FALSE(CanInitiateIsdnCall(&units)); // busy now
}

TEST_F(CallsAgainstTheKernel, NodeStatusTabsAreMadeOnceAndTakeOnlyNewMembers)
{
    // The tab does not exist yet, so this creates it and puts the first member on it.
    ASSERT_TRUE(PutNodesOnNodeStatusTab(*server, "Ops", {"10000"}, true));
    // The count so far, so that the next step can be measured by the requests it adds.
    const size_t requests = kernel.ReceivedCount(MSG_DB);
    // The same name again, a repeat and a node already on it: the tab stays, one row goes.
    ASSERT_TRUE(PutNodesOnNodeStatusTab(*server, "Ops", {"10001", "10000", "10001", ""}, true));
    EXPECT_EQ(kernel.ReceivedCount(MSG_DB), requests + 1);
    EXPECT_EQ(TabMembers("Ops"), (std::vector<std::string>{"10000", "10001"}));
    EXPECT_EQ(FindNodeStatusTab(*server, "Ops").index, 0);
    // For a name that is not in use the lookup gives the index a new tab would take: "Ops" has 0,
    // so "Next" gets 1.
    EXPECT_EQ(FindNodeStatusTab(*server, "Next").index, 1);

    // The command names its tab after the time and shows it.
    const SelectionInfo nodes = Items({"10002", "10003"});
    ShowInNodeStatus(doc, &nodes);
    ASSERT_EQ(services.tabs.size(), 1u);
    // The name depends on the time, so it is taken from the recorded request. The members are
    // stored in the reverse order of the selection.
    EXPECT_EQ(TabMembers(services.tabs[0]), (std::vector<std::string>{"10003", "10002"}));

    // A tab the server refuses: the reason is shown and no member is sent.
    kernel.FailNextRequest("No room for tabs.");
    // The first request for a new tab is the tab itself, so the failure set up above hits that
    // one, and the function must stop there.
    EXPECT_FALSE(PutNodesOnNodeStatusTab(*server, "Refused", {"10004"}, true));
    ASSERT_FALSE(boxes.shown.empty());
    // The message is filled with the server's address and the reason exactly as the kernel gave
    // it.
    EXPECT_EQ(boxes.shown.back().text,
              FormatResString(1579, {"127.0.0.2", "No room for tabs."}));
    EXPECT_TRUE(TabMembers("Refused").empty());
}

} // namespace

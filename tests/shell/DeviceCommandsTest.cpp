// The document's device commands against the simulated kernel: rebooting logged-in units
// (asked first, warned when a unit is in a call) and starting the maker's tools and
// telnet on a unit's address from its record.
#include "DocTestSupport.h"
#include "infra/KQRegistry.h"
#include "kernel/ScriptServer.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/NodeCommand.h"
#include "kernel/link/ServerDispInterface.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/status/TelState.h"
#include "kernel/tables/RecordFields.h"
#include "mainview/CallTestNetwork.h"
#include "res/StringTable.h"
#include "shell/tools/DeviceCommands.h"
#include "shell/tools/DeviceTools.h"
#include "simkernel/SimKernel.h"
#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "ui/KernelPromptBox.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace corvane::test;
using namespace tools;

namespace {

// Demo endpoints: 10003 a Corsa, 10004 a Brisa, 10005 and 10013 HD units.
constexpr const char* kBrisaMac = "00-00-5E-00-10-04";
constexpr const char* kHdMac = "00-00-5E-00-10-05";

class RecordingStarter : public ProgramStarter {
public:
    int Start(const std::vector<std::string>& argv) override
    {
        started.push_back(argv);
        return 0;
    }
    std::vector<std::vector<std::string>> started;
};

SelectionInfo Items(CKernelData& server, std::initializer_list<const char*> keys)
{
    SelectionInfo s;
    for (const char* key : keys)
        s.Add(GetNodeKindMaskByKey(server.GetCache(), key), key, &server);
    return s;
}

// Node status merged into the server, as the document's message handlers will do.
class StatusFeed : public CServerDispInterface {
public:
    explicit StatusFeed(CKernelData& server) : CServerDispInterface(true), m_server(server) {}
    void OnNodeStatus(CServerConnection* connection, const ServerMsgPtr& message)
    {
        if (connection == m_server.GetConnection())
            m_server.UpdateNodeStatus(message->Data(), message->Size(), true);
    }
    const SERVER_DISP_MAP* GetDispatchMap() const override { return &kMap; }
    static const SERVER_DISP_MAP_ENTRY kEntries[];
    static const SERVER_DISP_MAP kMap;

private:
    CKernelData& m_server;
};
const SERVER_DISP_MAP_ENTRY StatusFeed::kEntries[] = {
    {MSG_NODE_STATUS, ServerDispHandler(&StatusFeed::OnNodeStatus)},
    {0, nullptr},
};
const SERVER_DISP_MAP StatusFeed::kMap = {&CServerDispInterface::kDispatchMap, kEntries};

class DeviceCommandsAgainstTheKernel : public IsolatedTest {
protected:
    DeviceCommandsAgainstTheKernel() : kernel(16)
    {
        SetMessageBoxHost(&boxes);
        SetKernelPrompter(&prompter);
        SetProgramStarter(&starter);
    }
    ~DeviceCommandsAgainstTheKernel() override
    {
        SetProgramStarter(nullptr);
        SetKernelPrompter(nullptr);
        SetMessageBoxHost(nullptr);
    }
    void SetUp() override
    {
        kernel.WithDatabase([](CSimDatabase& db) {
            calltest::SetNode(db, "10004", {{"MACAddress", kBrisaMac}});
            calltest::SetNode(db, "10005", {{"MACAddress", kHdMac}, {"StrIPAddress", "10.9.8.7"}});
            calltest::SetNode(db, "10013", {{"StrIPAddress", "10.9.8.7;reboot"}});
            calltest::AddRecord(db, tables::BrisaGeneral::kId, {{"HWUniqueID", kBrisaMac}});
            calltest::AddRecord(db, tables::BrisaGeneral::kId, {{"HWUniqueID", kHdMac}, {"InConversation", int64_t(1)}});
        });
        kernel.KeepReceived(64, 1 << 20);
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        KernelLoginResults login;
        login.address = "127.0.0.2";
        login.port = kernel.Port();
        login.userName = "admin";
        login.password.SetPlainText("admin");
        server = doc.AddServer(std::make_unique<CKernelData>());
        server->SetOwner(&doc);
        server->TakeLoginResults(login);
        ASSERT_TRUE(server->Connect(&ui));
        server->GetConnection()->SetTimings(conntest::FastTimings(5000));
        ASSERT_TRUE(conntest::PumpUntil(ui, [&] {
            return server->GetCache() && !server->IsInitialLoadPending() && server->GetTable(tables::NodeBase::kId);
        }, 10000));
    }

    // The units log in: the kernel pushes their status and the console merges it.
    void LogIn(std::initializer_list<const char*> units)
    {
        if (!feed)
            feed = std::make_unique<StatusFeed>(*server);
        for (const char* unit : units) {
            NodeStatusValues v;
            v.node = unit;
            v.stateHigh = TEL_DATA_CONNECT_STATE;
            kernel.PushNodeStatus(v);
        }
        ASSERT_TRUE(conntest::PumpUntil(ui, [&] {
            for (const char* unit : units) {
                const CNodeStatus* s = server->GetNodeStatus(unit);
                if (!s || !(s->GetStateHigh() & TEL_DATA_CONNECT_STATE))
                    return false;
            }
            return true;
        }, 10000));
    }
    int32_t UniqueIdOf(const char* node)
    {
        return RecordField(server->GetTable(tables::NodeBase::kId), tables::NodeBase::UniqueID)
            .Get(server->FindRecord(node, tables::NodeBase::kId));
    }
    std::vector<int32_t> RebootTargets()
    {
        std::vector<int32_t> targets;
        for (const auto& got : kernel.Received(MSG_NODE_COMMAND)) {
            CNodeCommand command;
            if (command.Parse(got.bytes.data(), got.bytes.size()) && command.GetCommandType() == CNodeCommand::kReboot &&
                command.GetCode() == server->GetSessionId())
                targets.push_back(command.GetTarget());
        }
        return targets;
    }
    void RegisterTool(DeviceTool tool, const std::string& program)
    {
        CKQRegistry reg;
        ASSERT_TRUE(reg.Connect(platform::Hive::LocalMachine));
        ASSERT_TRUE(reg.Create(ToolOf(tool).key));
        ASSERT_TRUE(reg.SetStringValue(ToolOf(tool).value, program));
    }

    SimKernel kernel;
    ManualExecutor ui;
    CAdminDoc doc;
    CKernelData* server = nullptr;
    ScriptedMessageBox boxes;
    MessageBoxPrompter prompter;
    RecordingStarter starter;
    std::unique_ptr<StatusFeed> feed;
};

TEST_F(DeviceCommandsAgainstTheKernel, RebootAsksAndSendsOneCommandPerLoggedInUnit)
{
    const SelectionInfo two = Items(*server, {"10004", "10013"});
    const SelectionInfo three = Items(*server, {"10004", "10013", "10003"});
    EXPECT_FALSE(CanRebootEndpoints(&two)); // not logged in
    RebootEndpoints(doc, &two);
    EXPECT_TRUE(boxes.shown.empty());

    LogIn({"10003", "10004", "10013"});
    ASSERT_TRUE(CanRebootEndpoints(&two));
    EXPECT_FALSE(IsUnitInCall(&two));
    EXPECT_TRUE(IsUnitInCall(&three)); // a logged-in Corsa is always in a call
    const SelectionInfo desktop = Items(*server, {"10004", "10001"});
    EXPECT_FALSE(CanRebootEndpoints(&desktop));

    boxes.Answer(IDNO);
    RebootEndpoints(doc, &two);
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(LoadResString(1637), boxes.shown[0].text);

    boxes.Answer(IDYES);
    RebootEndpoints(doc, &three);
    ASSERT_EQ(2u, boxes.shown.size());
    EXPECT_EQ(LoadResString(1637) + "\n" + LoadResString(1666), boxes.shown[1].text);
    const std::vector<int32_t> expected = {UniqueIdOf("10004"), UniqueIdOf("10013"), UniqueIdOf("10003")};
    ASSERT_TRUE(conntest::PumpUntil(ui, [&] { return RebootTargets().size() >= 3; }, 10000));
    EXPECT_EQ(expected, RebootTargets()); // only the one answered Yes
}

TEST_F(DeviceCommandsAgainstTheKernel, ToolsStartOnTheUnitsCheckedAddress)
{
    RegisterTool(DeviceTool::HdUpgrade, m_dir.file("hd upgrade"));
    RegisterTool(DeviceTool::QdxUtility, m_dir.file("qdx"));
    for (const char* name : {"hd upgrade", "qdx"})
        std::ofstream(m_dir.file(name)) << "#!/bin/sh\n";
    const SelectionInfo hd = Items(*server, {"10005"});
    const SelectionInfo badAddress = Items(*server, {"10013"});
    ASSERT_TRUE(CanRunUnitTool(&hd));
    const SelectionInfo brisa = Items(*server, {"10004"});
    EXPECT_FALSE(CanRunUnitTool(&brisa)); // not an HD unit
    const SelectionInfo both = Items(*server, {"10005", "10013"});
    EXPECT_FALSE(CanRunUnitTool(&both));

    RunQdxUtility(doc, &hd);
    RunTelnet(doc, &hd);
    RunDataUtility(doc, &hd); // not installed
    RunTelnet(doc, &badAddress);
    const std::vector<std::vector<std::string>> expected = {{m_dir.file("qdx"), "10.9.8.7"}, {"telnet", "10.9.8.7"}};
    EXPECT_EQ(expected, starter.started);
    ASSERT_EQ(2u, boxes.shown.size());
    EXPECT_EQ(LoadResString(1576), boxes.shown[0].text);
    EXPECT_NE(std::string::npos, boxes.shown[1].text.find("not an IPv4 address"));

    // The upgrade is refused while the unit is in a call, and runs once it is not.
    LogIn({"10005"});
    RunHdUpgradeUtility(doc, &hd);
    ASSERT_EQ(3u, boxes.shown.size());
    EXPECT_EQ(LoadResString(1602), boxes.shown[2].text);
    EXPECT_EQ(2u, starter.started.size());
    const SelectionInfo other = Items(*server, {"10013"});
    RunHdUpgradeUtility(doc, &other); // logged out, so not in a call; but its address is refused
    EXPECT_EQ(2u, starter.started.size());
    EXPECT_EQ(4u, boxes.shown.size());
}

} // namespace

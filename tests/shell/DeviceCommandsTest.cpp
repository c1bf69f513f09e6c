// The document's device commands against the simulated kernel: rebooting logged-in units
// (asked first, warned when a unit is in a call) and starting the maker's tools and
// telnet on a unit's address from its record.
#include "LoggedInConsole.h"
#include "infra/KQRegistry.h"
#include "kernel/link/NodeCommand.h"
#include "kernel/tables/RecordFields.h"
#include "mainview/CallTestNetwork.h"
#include "res/StringTable.h"
#include "shell/tools/DeviceCommands.h"
#include "shell/tools/DeviceTools.h"

#include "DeviceFakes.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace corvane::test;
using namespace tools;

namespace {

// Demo endpoints: 10003 a Corsa, 10004 a Brisa, 10005 and 10013 HD units.
constexpr const char* kBrisaMac = "00-00-5E-00-10-04";
constexpr const char* kHdMac = "00-00-5E-00-10-05";

class DeviceCommandsAgainstTheKernel : public LoggedInConsole {
protected:
    DeviceCommandsAgainstTheKernel() : LoggedInConsole(16) { SetProgramStarter(&starter); }
    ~DeviceCommandsAgainstTheKernel() override { SetProgramStarter(nullptr); }
    void SetUp() override
    {
        Connect([](CSimDatabase& db) {
            calltest::SetNode(db, "10004", {{"MACAddress", kBrisaMac}, {"StrIPAddress", "10.9.8.4"}});
            calltest::AddRecord(db, tables::BrisaUser::kId, {{"Number", "10004"}, {"EnableRemoteAccess", int64_t(0)}});
            calltest::SetNode(db, "10005", {{"MACAddress", kHdMac}, {"StrIPAddress", "10.9.8.7"}});
            calltest::SetNode(db, "10013", {{"StrIPAddress", "10.9.8.7;reboot"}});
            calltest::AddRecord(db, tables::BrisaGeneral::kId, {{"HWUniqueID", kBrisaMac}});
            calltest::AddRecord(db, tables::BrisaGeneral::kId, {{"HWUniqueID", kHdMac}, {"InConversation", int64_t(1)}});
        });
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

    RecordingStarter starter;
};

TEST_F(DeviceCommandsAgainstTheKernel, RebootAsksAndSendsOneCommandPerLoggedInUnit)
{
    const SelectionInfo two = Items({"10004", "10013"});
    const SelectionInfo three = Items({"10004", "10013", "10003"});
    EXPECT_FALSE(CanRebootEndpoints(&two)); // not logged in
    RebootEndpoints(doc, &two);
    EXPECT_TRUE(boxes.shown.empty());

    LogIn({"10003", "10004", "10013"});
    ASSERT_TRUE(CanRebootEndpoints(&two));
    EXPECT_FALSE(IsUnitInCall(&two));
    EXPECT_TRUE(IsUnitInCall(&three)); // a logged-in Corsa is always in a call
    const SelectionInfo desktop = Items({"10004", "10001"});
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
    const SelectionInfo hd = Items({"10005"});
    const SelectionInfo badAddress = Items({"10013"});
    ASSERT_TRUE(CanRunUnitTool(&hd));
    const SelectionInfo brisa = Items({"10004"});
    EXPECT_FALSE(CanRunUnitTool(&brisa)); // not an HD unit
    const SelectionInfo both = Items({"10005", "10013"});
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
    const SelectionInfo other = Items({"10013"});
    RunHdUpgradeUtility(doc, &other); // logged out, so not in a call; but its address is refused
    EXPECT_EQ(2u, starter.started.size());
    EXPECT_EQ(4u, boxes.shown.size());
}

TEST_F(DeviceCommandsAgainstTheKernel, TheBrisaUpgradeSwitchesRemoteAccessOnFirst)
{
    RegisterTool(DeviceTool::BrisaUpgrade, m_dir.file("brisa upgrade"));
    std::ofstream(m_dir.file("brisa upgrade")) << "#!/bin/sh\n";
    const SelectionInfo brisa = Items({"10004"});
    ASSERT_TRUE(CanRunBrisaUpgrade(&brisa));
    const SelectionInfo hd = Items({"10005"});
    EXPECT_FALSE(CanRunBrisaUpgrade(&hd));
    LogIn({"10004"});

    boxes.Answer(IDCANCEL);
    RunBrisaUpgradeUtility(doc, &brisa);
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(LoadResString(1601), boxes.shown[0].text);
    EXPECT_TRUE(starter.started.empty());

    boxes.Answer(IDOK);
    RunBrisaUpgradeUtility(doc, &brisa);
    const std::vector<std::vector<std::string>> expected = {{m_dir.file("brisa upgrade"), "10.9.8.4"}};
    EXPECT_EQ(expected, starter.started);
    EXPECT_EQ(1, RecordField(server->GetTable(tables::BrisaUser::kId), tables::BrisaUser::EnableRemoteAccess)
                     .Get(server->FindRecord("10004", tables::BrisaUser::kId)));
}

} // namespace

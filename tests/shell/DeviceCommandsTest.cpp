// The document's device commands against the simulated kernel: rebooting logged-in units
// (asked first, warned when a unit is in a call) and starting the maker's tools and
// telnet on a unit's address from its record.
#include "LoggedInConsole.h"
#include "infra/KQRegistry.h"
#include "kernel/link/NodeCommand.h"
#include "kernel/tables/RecordFields.h"
#include "mainview/CallTestNetwork.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "shell/tools/DeviceCommands.h"
#include "shell/tools/DeviceTools.h"
#include "shell/tools/LaunchApp.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include "DeviceFakes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

using namespace corvane::test;
using namespace tools;

namespace {

// Demo endpoints: 10003 a Corsa, 10004 a Brisa, 10005 and 10013 HD units.
constexpr const char* kBrisaMac = "00-00-5E-00-10-04";
constexpr const char* kHdMac = "00-00-5E-00-10-05";

// Fixture for a console connected to a simulated kernel, with a recording starter in place of real
// programs. The starter is a member, so the destructor takes the pointer to it back before the
// member itself is destroyed.
class DeviceCommandsAgainstTheKernel : public LoggedInConsole {
protected:
    DeviceCommandsAgainstTheKernel() : LoggedInConsole(16) { SetProgramStarter(&starter); }
    ~DeviceCommandsAgainstTheKernel() override { SetProgramStarter(nullptr); }
    void SetUp() override
    {
        // Seeds what the tests rely on. A BrisaGeneral row belongs to a unit through HWUniqueID,
        // which equals the MACAddress of its node, so InConversation 1 applies to 10005 and not to
        // 10004. The addresses of 10013 and 10003 carry extra text after the digits and must be
        // refused wherever they are used.
        Connect([](CSimDatabase& db) {
            calltest::SetNode(db, "10004", {{"MACAddress", kBrisaMac}, {"StrIPAddress", "10.9.8.4"}});
            calltest::AddRecord(db, tables::BrisaUser::kId, {{"Number", "10004"}, {"EnableRemoteAccess", int64_t(0)}});
            calltest::SetNode(db, "10005", {{"MACAddress", kHdMac}, {"StrIPAddress", "10.9.8.7"}});
            calltest::SetNode(db, "10013", {{"StrIPAddress", "10.9.8.7;reboot"}});
            calltest::SetNode(db, "10003", {{"StrIPAddress", "10.9.8.3\" -o \"/tmp/x"}});
            calltest::AddRecord(db, tables::BrisaGeneral::kId, {{"HWUniqueID", kBrisaMac}});
            calltest::AddRecord(db, tables::BrisaGeneral::kId, {{"HWUniqueID", kHdMac}, {"InConversation", int64_t(1)}});
        });
    }
    // Reboot commands name their target by the UniqueID of the node's record, not by its number,
    // so expected targets are translated through the console's own node table.
    int32_t UniqueIdOf(const char* node)
    {
        return RecordField(server->GetTable(tables::NodeBase::kId), tables::NodeBase::UniqueID)
            .Get(server->FindRecord(node, tables::NodeBase::kId));
    }
    // Lists the targets of the reboots the kernel received, in order of arrival. Commands that do
    // not parse, are of another type or carry a code other than this console's session id are left
    // out, so a wrongly built command shows up as a missing target.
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
    // Writes only the registry entry for a tool. A test that wants the tool to be found must also
    // create the file, because a registered path without a program counts as missing.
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
    // Called directly although the rule says no: the command checks for itself, so not even the
    // question appears.
    RebootEndpoints(doc, &two);
    EXPECT_TRUE(boxes.shown.empty());

    LogIn({"10003", "10004", "10013"});
    ASSERT_TRUE(CanRebootEndpoints(&two));
    EXPECT_FALSE(IsUnitInCall(&two));
    EXPECT_TRUE(IsUnitInCall(&three)); // a logged-in Corsa is always in a call
    // The pair with 10013 was accepted above, so it is 10001 that rules out the whole selection;
    // the command does not fall back to the units that would qualify.
    const SelectionInfo desktop = Items({"10004", "10001"});
    EXPECT_FALSE(CanRebootEndpoints(&desktop));

    boxes.Answer(IDNO);
    RebootEndpoints(doc, &two);
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(LoadResString(1637), boxes.shown[0].text);

    boxes.Answer(IDYES);
    RebootEndpoints(doc, &three);
    ASSERT_EQ(2u, boxes.shown.size());
    // The warning about a call joins the question in the same box, on a second line, because 10003
    // is now among the units.
    EXPECT_EQ(LoadResString(1637) + "\n" + LoadResString(1666), boxes.shown[1].text);
    const std::vector<int32_t> expected = {UniqueIdOf("10004"), UniqueIdOf("10013"), UniqueIdOf("10003")};
    // Commands arrive over the link, so the test waits for three of them. Had the round answered
    // No been sent as well, the list would start 10004, 10013, 10004 and differ from the expected
    // one.
    ASSERT_TRUE(conntest::PumpUntil(ui, [&] { return RebootTargets().size() >= 3; }, std::chrono::seconds(10)));
    EXPECT_EQ(expected, RebootTargets()); // only the one answered Yes
}

TEST_F(DeviceCommandsAgainstTheKernel, ToolsStartOnTheUnitsCheckedAddress)
{
    // Only two tools are registered, and their files are written just below. The data utility is
    // left out on purpose, so running it ends in the message box 1576.
    RegisterTool(DeviceTool::HdUpgrade, m_dir.file("hd upgrade"));
    RegisterTool(DeviceTool::QdxUtility, m_dir.file("qdx"));
    for (const char* name : {"hd upgrade", "qdx"})
        std::ofstream(m_dir.file(name)) << "#!/bin/sh\n";
    const SelectionInfo hd = Items({"10005"});
    const SelectionInfo badAddress = Items({"10013"});
    ASSERT_TRUE(CanRunUnitTool(&hd));
    const SelectionInfo brisa = Items({"10004"});
    EXPECT_FALSE(CanRunUnitTool(&brisa)); // not an HD unit
    // One unit at a time: 10005 was accepted alone, but not together with a second unit.
    const SelectionInfo both = Items({"10005", "10013"});
    EXPECT_FALSE(CanRunUnitTool(&both));

    RunQdxUtility(doc, &hd);
    RunTelnet(doc, &hd);
    RunDataUtility(doc, &hd); // not installed
    RunTelnet(doc, &badAddress);
    // Four runs give two starts and two boxes. The boxes come in the order of the calls: first the
    // missing data utility, then the refused address of 10013.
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
    // Still the two starts from before the login: the refusal came ahead of the starter.
    EXPECT_EQ(2u, starter.started.size());
    const SelectionInfo other = Items({"10013"});
    RunHdUpgradeUtility(doc, &other); // logged out, so not in a call; but its address is refused
    EXPECT_EQ(2u, starter.started.size());
    EXPECT_EQ(4u, boxes.shown.size());
}

TEST_F(DeviceCommandsAgainstTheKernel, UpdateSoftwareOpensOneEndpointsUpdatePagesAsAWizard)
{
    // The Kivo and Corsa kinds take their software from the server; one unit at a time.
    const struct {
        std::initializer_list<const char*> keys;
        bool enabled;
    } cases[] = {
        {{"10002"}, true}, {{"10003"}, true}, {{"Corsa"}, true}, {{"10004"}, false},
        {{"10005"}, false}, {{"10003", "10011"}, false}, {{}, false},
    };
    for (const auto& c : cases) {
        const SelectionInfo s = Items(c.keys);
        // The label guards against the last case, whose list is empty and has no first key to
        // print.
        EXPECT_EQ(CanUpdateEndpointSoftware(&s), c.enabled) << (c.keys.size() ? *c.keys.begin() : "nothing");
    }
    const DeviceCommand* row = FindDeviceCommand(ID_UPDATE_ENDPOINT_SOFTWARE);
    ASSERT_NE(row, nullptr);
    // Ties the command id to the very function called below, so the checks on the sheet hold for
    // the menu command too.
    EXPECT_EQ(row->run, &UpdateEndpointSoftware);

    ScriptedDialogHost dialogs;
    SetDialogHost(&dialogs);
    bool wizard = false;
    // Stays -1 if no sheet opens or if the sheet is not a CMultiPropertySheet, so the category
    // check fails in both cases.
    int category = -1;
    dialogs.ExpectSheet([&](CPropertySheet& sheet) {
        wizard = sheet.IsWizard();
        if (auto* multi = dynamic_cast<CMultiPropertySheet*>(&sheet))
            category = multi->GetCategory();
        sheet.EndDialog(IDCANCEL);
    });
    // Two calls follow but only one sheet is scripted, for the Corsa; the Brisa has to be turned
    // away before a sheet is made.
    const SelectionInfo brisa = Items({"10004"});
    UpdateEndpointSoftware(doc, &brisa); // refused: no sheet
    const SelectionInfo corsa = Items({"10003"});
    UpdateEndpointSoftware(doc, &corsa);
    // The host is a local of this test, so the global pointer to it is cleared before it goes out
    // of scope.
    SetDialogHost(nullptr);
    EXPECT_TRUE(dialogs.AllPlayed());
    EXPECT_TRUE(wizard);
    EXPECT_EQ(category, PAGE_CATEGORY_SOFTWARE_UPDATE);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST(LaunchCommandLine, WordsSplitAtBlanksAndQuotesKeepBlanksInside)
{
    // Quotes group text without ending a word: a"b c"d becomes the single word ab cd. A pair of
    // quotes with nothing inside still counts as an empty word, while blanks alone give none, and
    // an unclosed quote runs to the end of the line.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"\"10.9.8.7\"", {"10.9.8.7"}},
        {" 10.9.8.7", {"10.9.8.7"}},
        {"\"/opt/my tool\" \"10.9.8.7\"", {"/opt/my tool", "10.9.8.7"}},
        {"prog  a\"b c\"d  ", {"prog", "ab cd"}},
        {"prog \"\"", {"prog", ""}},
        {"\"unterminated quote", {"unterminated quote"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& [line, words] : cases)
        EXPECT_EQ(SplitCommandLine(line), words) << line;
}

TEST_F(DeviceCommandsAgainstTheKernel, LaunchApplicationStartsTheChosenProgramOnTheNodesAddress)
{
    const std::string program = m_dir.file("my tool");
    std::string askedTitle;
    // Stands in for the file chooser: it notes the title and hands back a fixed path. The file is
    // never created, which does not matter because the starter only records.
    SetProgramChooser([&](const std::string& title, const std::string&, std::string& path) {
        askedTitle = title;
        path = program;
        return true;
    });
    ScriptedDialogHost host;
    ScopedDialogHost scope{&host};
    const SelectionInfo hd = Items({"10005"});
    ASSERT_TRUE(CanPingOrLaunch(&hd));
    const SelectionInfo both = Items({"10005", "10013"});
    EXPECT_FALSE(CanPingOrLaunch(&both));

    // The chosen program (its path has a blank) with the quoted address, then the bare one.
    host.Expect(CLaunchApp::IDD, [&](CDialog& d) {
        DialogUser user(d);
        EXPECT_EQ(d.GetDlgItemText(CLaunchApp::IDC_COMMAND_LINE), "\"10.9.8.7\"");
        EXPECT_TRUE(d.IsDlgButtonChecked(CLaunchApp::IDC_QUOTE_ADDRESS));
        // Browse puts the program, in quotes, before the address already on the line. The check
        // box then changes the quotes of the address alone; those around the program stay, since
        // its path has a blank.
        ASSERT_TRUE(user.Click(CLaunchApp::IDC_BROWSE));
        EXPECT_EQ(d.GetDlgItemText(CLaunchApp::IDC_COMMAND_LINE), "\"" + program + "\" \"10.9.8.7\"");
        ASSERT_TRUE(user.Click(CLaunchApp::IDC_QUOTE_ADDRESS));
        EXPECT_EQ(d.GetDlgItemText(CLaunchApp::IDC_COMMAND_LINE), "\"" + program + "\" 10.9.8.7");
        ASSERT_TRUE(user.Click(IDOK));
    });
    LaunchApplication(doc, &hd);
    EXPECT_EQ(askedTitle, "Choose Application to Launch");
    // What the user typed runs as its words, never through a shell.
    host.Expect(CLaunchApp::IDD, [&](CDialog& d) {
        DialogUser user(d);
        // Splits into two words, viewer and a b;reboot: the text after the closing quote belongs
        // to the same argument, and the semicolon is an ordinary character.
        ASSERT_TRUE(user.Retype(CLaunchApp::IDC_COMMAND_LINE, "viewer \"a b\";reboot"));
        ASSERT_TRUE(user.Click(IDOK));
    });
    LaunchApplication(doc, &hd);
    // Cancel starts nothing; a program that does not start says so.
    host.Expect(CLaunchApp::IDD, [&](CDialog& d) { ASSERT_TRUE(DialogUser(d).Click(IDCANCEL)); });
    LaunchApplication(doc, &hd);
    // Three dialogs so far but two starts, as the cancelled one adds none.
    const std::vector<std::vector<std::string>> expected = {{program, "10.9.8.7"}, {"viewer", "a b;reboot"}};
    EXPECT_EQ(starter.started, expected);
    EXPECT_TRUE(boxes.shown.empty());
    // The recorder stores the arguments before it returns this result, so the failed attempt can
    // still be read from the end of the list.
    starter.result = ENOENT;
    host.Expect(CLaunchApp::IDD, [&](CDialog& d) {
        DialogUser user(d);
        ASSERT_TRUE(user.Click(CLaunchApp::IDC_QUOTE_ADDRESS)); // no program chosen: " 10.9.8.7"
        EXPECT_EQ(d.GetDlgItemText(CLaunchApp::IDC_COMMAND_LINE), " 10.9.8.7");
        ASSERT_TRUE(user.Click(IDOK));
    });
    LaunchApplication(doc, &hd);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Could not launch application.");
    EXPECT_EQ(starter.started.back(), std::vector<std::string>{"10.9.8.7"});
    EXPECT_TRUE(host.AllPlayed());
    EXPECT_TRUE(host.errors.empty());
    // The chooser refers to locals of this test and must not outlive them.
    SetProgramChooser(nullptr);
}

// An address that is not dotted IPv4 (quotes and blanks would become more arguments of
// the launched program, a name would be looked up) is refused before anything is asked
// or sent.
TEST_F(DeviceCommandsAgainstTheKernel, PingAndLaunchRefuseAnAddressThatIsNotDottedIPv4)
{
    ScriptedDialogHost host;
    ScopedDialogHost scope{&host};
    for (const char* node : {"10003", "10013"}) {
        const SelectionInfo one = Items({node});
        // The rule does not look at the address, so the command is offered; the refusal comes when
        // it runs.
        ASSERT_TRUE(CanPingOrLaunch(&one));
        LaunchApplication(doc, &one);
        PingNode(doc, &one);
        // One box from the launch and one from the ping. They are cleared at the end of each round
        // so that the count starts again for the next node.
        ASSERT_EQ(boxes.shown.size(), 2u) << node;
        for (const auto& box : boxes.shown)
            EXPECT_NE(box.text.find("is not an IPv4 address"), std::string::npos) << node << ": " << box.text;
        boxes.shown.clear();
    }
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(host.shown.empty()); // no launch dialog was opened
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

    // Cancel gives up the upgrade as a whole: the program is not started.
    boxes.Answer(IDCANCEL);
    RunBrisaUpgradeUtility(doc, &brisa);
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(LoadResString(1601), boxes.shown[0].text);
    EXPECT_TRUE(starter.started.empty());

    boxes.Answer(IDOK);
    RunBrisaUpgradeUtility(doc, &brisa);
    const std::vector<std::vector<std::string>> expected = {{m_dir.file("brisa upgrade"), "10.9.8.4"}};
    EXPECT_EQ(expected, starter.started);
    // SetUp stored 0 for 10004, so the 1 read here was written by the run answered with OK.
    EXPECT_EQ(1, RecordField(server->GetTable(tables::BrisaUser::kId), tables::BrisaUser::EnableRemoteAccess)
                     .Get(server->FindRecord("10004", tables::BrisaUser::kId)));
}

} // namespace

// Help routing, wave-file playback, the window utilities and the cancellable progress
// dialog, headless.
#include "document/ConsoleSettings.h"
#include "kernel/data/ServerLists.h"
#include "shell/app/HelpHost.h"
#include "shell/util/CancelDialog.h"
#include "ui/SoundPlayer.h"

#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/SpinSteps.h"
#include "ui/UiServices.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

namespace {

using corvane::test::IsolatedTest;

// Notes each call as a short word, with the number for a topic, so a test compares both the order
// and the target of the calls with a plain list. Setting available to false lets the same object
// play a missing book.
class RecordingHelp : public IHelpHost {
public:
    bool IsAvailable() const override { return available; }
    void ShowTopic(uint32_t id) override { calls.push_back("topic " + std::to_string(id)); }
    void ShowIndex() override { calls.push_back("index"); }
    void ShowContents() override { calls.push_back("contents"); }
    void CloseAll() override { calls.push_back("close"); }
    bool available = true;
    std::vector<std::string> calls;
};

class ShellServicesTest : public IsolatedTest {
protected:
    ShellServicesTest() { SetMessageBoxHost(&boxes); }
    ~ShellServicesTest() override
    {
        // Both hooks were given addresses of objects with shorter lives: boxes dies with this
        // fixture, and the help host is a local of a test body that has already ended. Clearing
        // them keeps a later test from reaching either one.
        SetMessageBoxHost(nullptr);
        InstallMessageBoxHelp(nullptr);
    }
    ScriptedMessageBox boxes;
};

TEST_F(ShellServicesTest, HelpCallsReachTheirTopicsAndNothingWithoutABook)
{
    RecordingHelp help;
    // With HELP_CONTEXT the topic is the data less 0x20000: 0x20000 + 652 asks for topic 652. Both
    // ends of the range are ignored, topic 0 (0x20000) and topic 32767 (0x27FFF), while 32766
    // still goes through.
    const struct {
        uint32_t data;
        uint32_t command;
        const char* call; // null: ignored
    } cases[] = {
        {0x20000, HELP_CONTEXT, nullptr},  {0x20001, HELP_CONTEXT, "topic 1"}, {0x20000 + 652, HELP_CONTEXT, "topic 652"},
        {0x27FFE, HELP_CONTEXT, "topic 32766"}, {0x27FFF, HELP_CONTEXT, nullptr}, {0, HELP_QUIT, "close"},
        {0, HELP_INDEX, "index"},          {0, HELP_HELPONHELP, "contents"}, {0, HELP_FINDER, "contents"},
        {0, 99, nullptr},
    };
    for (const auto& c : cases) {
        help.calls.clear();
        WinHelp(&help, c.data, c.command);
        EXPECT_EQ(help.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.data;
    }
    help.calls.clear();
    // Here the number is the topic itself, without the 0x20000 base, and 0 asks for the contents
    // instead of being ignored.
    OnFrameHelp(&help, 0);
    OnFrameHelp(&help, 668);
    EXPECT_EQ(help.calls, (std::vector<std::string>{"contents", "topic 668"}));

    // A box's Help button asks the frame: the contents; the box stays up.
    InstallMessageBoxHelp(&help);
    help.calls.clear();
    // The script has to be queued before the box opens, because AfxMessageBox returns only when
    // the box is closed.
    boxes.Play([](MessageBoxSession& box) {
        box.PressButton(IDHELP);
        box.PressButton(IDOK);
    });
    AfxMessageBox("With help", MB_OK | MB_HELP);
    EXPECT_EQ(help.calls, std::vector<std::string>{"contents"});

    // No book: requests are ignored, and start-up says so until the user ticks the box.
    help.available = false;
    help.calls.clear();
    WinHelp(&help, 0, HELP_FINDER);
    EXPECT_TRUE(help.calls.empty());
    // One answer serves two calls: its true ticks the box, so the second CheckHelpAvailable must
    // stay silent.
    boxes.Answer(IDOK, true);
    CheckHelpAvailable(help);
    CheckHelpAvailable(help);
    ASSERT_EQ(boxes.shown.size(), 2u) << "the box with help, then the notice once";
    EXPECT_NE(boxes.shown[1].text.find("Help will not be available."), std::string::npos);
    EXPECT_EQ(boxes.shown[1].registryPath, ConsoleSettings::MessageBoxesKey() + "\\Help Condrol");
    EXPECT_EQ(ConsoleSettings::MessageBoxesKey(), "Software\\TARN\\Quorvel-TARN OVX Administrator 3.00\\Message Boxes");
}

TEST_F(ShellServicesTest, SettingsKeepTheirNamesAndDefaults)
{
    // The parts print as hexadecimal, the second padded to two digits: 0x10 and 5 give "10.05".
    // Only the low 16 bits count, so 0x10003 prints as 3 and 0x10000 as 00.
    EXPECT_EQ(ConsoleSettings::AppVersionText(3, 0, false), "3.00");
    EXPECT_EQ(ConsoleSettings::AppVersionText(0x10, 5, true), "Version 10.05");
    EXPECT_EQ(ConsoleSettings::AppVersionText(0x10003, 0x10000, false), "3.00") << "16-bit parts";
    EXPECT_EQ(ConsoleSettings::RegistryBase(), "Software\\TARN\\Quorvel-TARN OVX Administrator 3.00");
    EXPECT_EQ(ConsoleSettings::MaxIdleDisconnectTime(), 15u);
    EXPECT_TRUE(ConsoleSettings::LoadOnStart() && ConsoleSettings::SaveOnExit() && ConsoleSettings::RegistryMode());
    // A stored zero has to read back as zero and not be taken for a missing value, which would
    // bring back the default of 15.
    ConsoleSettings::SetMaxIdleDisconnectTime(0);
    EXPECT_EQ(ConsoleSettings::MaxIdleDisconnectTime(), 0u);
}

// Returns whatever code and reason the test has set, and keeps the paths, so the test can tell a
// call that failed from one that never reached the player.
class RecordingPlayer : public ISoundPlayer {
public:
    int32_t Play(const std::string& path, std::string& reason) override
    {
        played.push_back(path);
        // The parameter hides the member of the same name, hence this->.
        reason = this->reason;
        return code;
    }
    int32_t code = 0;
    std::string reason;
    std::vector<std::string> played;
};

TEST_F(ShellServicesTest, AFailedWaveFileBeepsAndTellsWhyWhenAsked)
{
    RecordingPlayer player;
    // The counter belongs to a shared service object, not to this test, so it starts from zero
    // here.
    GetHeadlessUiServices().beeps = 0;
    EXPECT_EQ(PlayWaveFile(&player, "/sounds/ring.wav", true), 0);
    player.code = 275;
    // With the last argument false a failure is only returned: no box and no beep. With true,
    // further down, the same failure gives both, and an empty reason becomes "Unknown Error".
    EXPECT_EQ(PlayWaveFile(&player, "/sounds/none.wav", false), 275);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(GetHeadlessUiServices().beeps, 0);
    EXPECT_EQ(PlayWaveFile(&player, "/sounds/none.wav", true), 275);
    player.reason = "The file cannot be found.";
    PlayWaveFile(&player, "/sounds/none.wav", true);
    EXPECT_NE(PlayWaveFile(nullptr, "/sounds/ring.wav", false), 0) << "no player";
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].title, "MCI Error");
    EXPECT_EQ(boxes.shown[0].text, "Unknown Error");
    EXPECT_EQ(boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(boxes.shown[1].text, "The file cannot be found.");
    EXPECT_EQ(GetHeadlessUiServices().beeps, 2);
    // One success and three failures reached the player; the call with a null player could not add
    // a path.
    EXPECT_EQ(player.played.size(), 4u);
}

TEST_F(ShellServicesTest, WindowUtilities)
{
    // A separator ends a part, and text after the last separator is dropped: "a;b" gives only "a",
    // while "a;;b;" gives "a", an empty part and "b".
    const struct {
        const char* text;
        std::vector<std::string> parts;
    } splits[] = {
        {"a;;b;", {"a", "", "b"}}, {"a;b", {"a"}}, {"no separator", {}}, {"", {}}, {";", {""}},
    };
    for (const auto& c : splits) {
        // The first entry shows that SplitString appends to the vector; once it is erased, exactly
        // the new parts must remain.
        std::vector<std::string> parts{"kept"};
        SplitString(c.text, parts);
        parts.erase(parts.begin());
        EXPECT_EQ(parts, c.parts) << c.text;
    }
    for (const char* group : {"Def Video GW Service HG", "No Group", "Attendant", "Def Ad-Hoc Permission Group"})
        EXPECT_TRUE(IsDefaultGroupName(group)) << group;
    // The match is exact: another case, a longer name or an empty one is no default group.
    for (const char* group : {"no group", "Attendants", ""})
        EXPECT_FALSE(IsDefaultGroupName(group)) << group;

    ShowUnitStepMessage(100);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Please type a value in 100 unit steps.");

    // CS_AUTOBUDDY ties spin 11 to the control listed just before it, edit 10, so the order of the
    // entries matters. Spin 12 lacks the style and has no buddy.
    const DialogTemplate tmpl{990, "Spin", 0, 0,
                              {{10, CtrlKind::Edit, "", CS_NONE, {}},
                               {11, CtrlKind::Spin, "", CS_AUTOBUDDY, {}},
                               {12, CtrlKind::Spin, "", CS_NONE, {}}}};
    CDialog dlg(&tmpl);
    ScriptedDialogHost host;
    ScopedDialogHost scope(&host);
    ASSERT_TRUE(dlg.Create());
    auto* spin = dlg.GetDlgItemAs<CSpinButtonCtrl>(11);
    SetSpinBuddyValue(spin, -42);
    EXPECT_EQ(dlg.GetDlgItemText(10), "-42");
    // Reading stops at the first character that is no digit, so "384kbps" gives 384; a number too
    // large for 32 bits is held at INT32_MAX instead of wrapping.
    dlg.SetDlgItemText(10, "384kbps");
    EXPECT_EQ(GetSpinBuddyValue(spin), 384);
    dlg.SetDlgItemText(10, "99999999999");
    EXPECT_EQ(GetSpinBuddyValue(spin), INT32_MAX);
    EXPECT_EQ(GetSpinBuddyValue(dlg.GetDlgItemAs<CSpinButtonCtrl>(12)), 0) << "no buddy";
    // There is no field to write to, so the call only has to return.
    SetSpinBuddyValue(dlg.GetDlgItemAs<CSpinButtonCtrl>(12), 5);
    dlg.DestroyWindow();
}

TEST_F(ShellServicesTest, CancelMarksTheProgressDialogAndLeavesItOpen)
{
    ScriptedDialogHost host;
    ScopedDialogHost scope(&host);
    CancelDialog dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetDlgItemText(CancelDialog::IDC_STATUS), "Not started");
    ASSERT_TRUE(dlg.m_progress.IsAttached());
    dlg.m_progress.SetPos(40);

    // The loop pumps between its steps; the user presses Cancel during the third pump.
    int pumps = 0;
    // The pump is set on the class and captures locals by reference, so it must be taken back
    // before this test returns.
    CancelDialog::SetMessagePump([&] {
        if (++pumps == 3)
            DialogUser(dlg).Click(IDCANCEL);
    });
    int steps = 0;
    // Checks one and two pump and find nothing, which makes two steps. The third check pumps the
    // click and must see it at once, so steps stays 2; the limit of 10 ends the loop if cancelling
    // fails.
    while (!dlg.CheckCancelButton() && steps < 10)
        ++steps;
    EXPECT_EQ(steps, 2);
    // Pressing Cancel again on a dialog already marked must not close it either.
    DialogUser(dlg).Click(IDCANCEL);
    EXPECT_TRUE(dlg.IsCancelled());
    EXPECT_FALSE(dlg.IsEnded()) << "it stays until its owner destroys it";
    CancelDialog::SetMessagePump(nullptr);
    dlg.DestroyWindow();
}

} // namespace

// The idle-time disconnection on a fake clock: which messages restart the timer, the
// countdown dialog, what it disconnects, and a check that falls due while another
// command's question is open, which waits until that command is through.
#include "shell/frame/IdleDisconnection.h"
#include "shell/frame/IdleTimeDisconnectionDlg.h"

#include "infra/UiExecutor.h"
#include "ui/AdminMessageBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UiServices.h"
#include "ui/UserInput.h"

#include "DocTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t WM_PAINT = 0x0F;
constexpr uint32_t WM_KEYDOWN = 0x100;
constexpr uint32_t WM_MOUSEMOVE = 0x200;
constexpr uint32_t WM_MOUSEWHEEL = 0x20A;
constexpr uint32_t kMinute = 60000;

TEST(IdleInput, OnlyMouseAndKeyMessagesCount)
{
    const struct {
        uint32_t message;
        bool input;
    } cases[] = {
        {0x200, true},  {0x209, true},  {WM_MOUSEWHEEL, false}, {0xA0, true},  {0xA9, true}, {0xAA, false},
        {0x100, true},  {0x108, true},  {0x109, false},         {0x113, false}, {WM_PAINT, false}, {0x9F, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsIdleUserInput(c.message), c.input) << std::hex << c.message;
}

class IdleTest : public ::testing::Test {
protected:
    IdleTest() : m_scope(&host)
    {
        SetMessageBoxHost(&boxes);
        doc.AddServer(corvane::test::DemoServer("admin"));
        doc.AddServer(corvane::test::DemoServer("monitor"));
        CIdleDisconnection::Services s;
        s.executor = &ui;
        s.idleLimit = [this] { return limit; };
        s.documents = [this] { return std::vector<CAdminDoc*>{&doc}; };
        s.askDisconnect = [this](uint32_t minutes) {
            ++asked;
            CIdleTimeDisconnectionDlg dlg(minutes);
            return dlg.DoModal();
        };
        idle = std::make_unique<CIdleDisconnection>(std::move(s));
    }
    ~IdleTest() override
    {
        idle.reset();
        SetMessageBoxHost(nullptr);
        EXPECT_EQ(clock.RunningTimers(), timersBefore) << "every timer went";
    }

    bool Connected() { return doc.HasChangeLogin(); }

    // The desktop's timers run on the headless clock.
    HeadlessUiServices& clock = GetHeadlessUiServices();
    const size_t timersBefore = clock.RunningTimers();
    ManualExecutor ui;
    ScriptedDialogHost host;
    ScriptedMessageBox boxes;
    CAdminDoc doc;
    uint32_t limit = 15;
    int asked = 0;
    std::unique_ptr<CIdleDisconnection> idle;

private:
    ScopedDialogHost m_scope;
};

TEST_F(IdleTest, InputRestartsTheTimerAndTheLimitRearmsOrStopsIt)
{
    const auto stay = [](CDialog& d) { DialogUser(d).Click(CIdleTimeDisconnectionDlg::IDC_STAY_CONNECTED); };
    idle->OnMessage(WM_PAINT); // the first message arms it
    clock.AdvanceClock(10 * kMinute);
    idle->OnMessage(WM_MOUSEWHEEL);
    idle->OnMessage(WM_PAINT);
    clock.AdvanceClock(4 * kMinute);
    idle->OnMessage(WM_KEYDOWN); // 14 minutes idle: starts again
    host.Expect(CIdleTimeDisconnectionDlg::IDD, stay);
    clock.AdvanceClock(14 * kMinute);
    EXPECT_EQ(asked, 0);
    clock.AdvanceClock(1 * kMinute);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Connected()) << "stayed connected";
    EXPECT_TRUE(idle->IsArmed()) << "restarted after the check";

    limit = 2; // the options changed it: the next message re-arms with the new period
    idle->OnMessage(WM_PAINT);
    host.Expect(CIdleTimeDisconnectionDlg::IDD, stay);
    clock.AdvanceClock(2 * kMinute - 1);
    EXPECT_EQ(asked, 1);
    clock.AdvanceClock(1);
    EXPECT_EQ(asked, 2);
    limit = 0;
    idle->OnMessage(WM_PAINT);
    EXPECT_FALSE(idle->IsArmed());
    EXPECT_EQ(clock.RunningTimers(), timersBefore);
    clock.AdvanceClock(60 * kMinute);
    EXPECT_EQ(asked, 2);

    // A timer that cannot be set leaves it off until the next input.
    limit = 5;
    clock.failNextTimer = true;
    idle->OnMessage(WM_PAINT);
    EXPECT_FALSE(idle->IsArmed());
    idle->OnMessage(WM_MOUSEMOVE);
    EXPECT_TRUE(idle->IsArmed());
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();
}

TEST_F(IdleTest, TheCountdownRunningOutDisconnectsTheChangingLoginsOnly)
{
    idle->OnMessage(WM_PAINT);
    std::vector<std::string> seen;
    host.Expect(CIdleTimeDisconnectionDlg::IDD, [&](CDialog& d) {
        // Return keeps the user connected: the focus is on the default button.
        ASSERT_NE(d.GetFocusState(), nullptr);
        EXPECT_EQ(d.GetFocusState()->id, int32_t(CIdleTimeDisconnectionDlg::IDC_STAY_CONNECTED));
        seen.push_back(d.GetDlgItemText(CIdleTimeDisconnectionDlg::IDC_INACTIVE_TEXT));
        seen.push_back(d.GetDlgItemText(CIdleTimeDisconnectionDlg::IDC_SECONDS_LEFT));
        clock.AdvanceClock(1000);
        seen.push_back(d.GetDlgItemText(CIdleTimeDisconnectionDlg::IDC_SECONDS_LEFT));
        clock.AdvanceClock(29000);
        EXPECT_TRUE(d.IsEnded());
    });
    clock.AdvanceClock(15 * kMinute);
    EXPECT_EQ(seen, (std::vector<std::string>{"You have been inactive for 15 minutes.", "30", "29"}));
    EXPECT_FALSE(Connected());
    EXPECT_EQ(doc.GetServer(0)->GetCache(), nullptr) << "the administrator's login went";
    EXPECT_NE(doc.GetServer(1)->GetCache(), nullptr) << "the monitor's stays";
    EXPECT_EQ(clock.RunningTimers(), timersBefore + 1) << "the countdown went; the idle timer runs";

    // With no changing login left the timer only restarts: no dialog.
    clock.AdvanceClock(15 * kMinute);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(idle->IsArmed());
    EXPECT_TRUE(host.AllPlayed());
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(IdleTest, DisconnectNowAndEscapeEndTheCountdown)
{
    const struct {
        int32_t press; // a button, or 0 for Escape
        bool disconnects;
    } cases[] = {{CIdleTimeDisconnectionDlg::IDC_DISCONNECT_NOW, true}, {0, false}};
    for (const auto& c : cases) {
        CIdleTimeDisconnectionDlg dlg(15);
        host.Expect(CIdleTimeDisconnectionDlg::IDD, [&](CDialog& d) {
            if (c.press)
                DialogUser(d).Click(c.press);
            else
                d.OnCancel();
        });
        EXPECT_EQ(dlg.DoModal(), c.disconnects ? IDOK : IDCANCEL);
        EXPECT_EQ(clock.RunningTimers(), timersBefore) << "the countdown went";
    }
}

TEST_F(IdleTest, ACheckDueDuringAnotherCommandsQuestionWaitsUntilThatCommandIsThrough)
{
    idle->OnMessage(WM_PAINT);
    // A command asks a question; the user leaves it open past the limit.
    bool serversDuringCommand = false;
    boxes.Play([&](MessageBoxSession& box) {
        clock.AdvanceClock(20 * kMinute);
        EXPECT_EQ(asked, 0) << "no countdown over the question";
        EXPECT_TRUE(idle->IsWaiting());
        box.PressButton(IDYES);
    });
    EXPECT_EQ(AfxMessageBox("Delete the nodes?", MB_YESNO), IDYES);
    serversDuringCommand = Connected(); // the command goes on with its servers
    EXPECT_TRUE(serversDuringCommand);
    EXPECT_EQ(asked, 0);

    host.Expect(CIdleTimeDisconnectionDlg::IDD, [](CDialog& d) { DialogUser(d).Click(CIdleTimeDisconnectionDlg::IDC_DISCONNECT_NOW); });
    ui.Pump(); // the command is through: the check runs now
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Connected());
    EXPECT_TRUE(idle->IsArmed());
}

TEST_F(IdleTest, InputWhileTheQuestionIsOpenDropsTheWaitingCheck)
{
    idle->OnMessage(WM_PAINT);
    boxes.Play([&](MessageBoxSession& box) {
        clock.AdvanceClock(16 * kMinute);
        EXPECT_TRUE(idle->IsWaiting());
        idle->OnMessage(WM_KEYDOWN); // the user is back and answers
        box.PressButton(IDNO);
    });
    EXPECT_EQ(AfxMessageBox("Delete the nodes?", MB_YESNO), IDNO);
    ui.Pump();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(idle->IsWaiting());
    EXPECT_TRUE(idle->IsArmed());
    EXPECT_TRUE(Connected());

    // The frame closing stops it; a check posted earlier finds nothing to do.
    idle->Stop();
    EXPECT_FALSE(idle->IsArmed());
    EXPECT_EQ(clock.RunningTimers(), timersBefore);
}

} // namespace

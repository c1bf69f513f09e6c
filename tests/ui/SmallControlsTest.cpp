// The small controls in the model: timers on a clock the test moves, statics that report
// clicks, the Help button reaching the help handler, and the tab order as the rights rules
// leave it (a read-only edit out of it, a radio group as one stop).
#include "UiTestSupport.h"

#include "ui/CommonControls.h"

namespace {

const DialogTemplate kTemplate{
    934,
    "Small",
    0,
    0,
    {
        {10, CtrlKind::Edit, "", CS_NONE, {}},
        {11, CtrlKind::Edit, "", CS_NONE, {}},
        {12, CtrlKind::RadioButton, "&A", CS_GROUP | CS_AUTO, {}},
        {13, CtrlKind::RadioButton, "&B", CS_AUTO, {}},
        {14, CtrlKind::Static, "LDAP Servers View", CS_NOTIFY | CS_LINK, {}},
        {15, CtrlKind::Static, "plain", CS_NONE, {}},
        {16, CtrlKind::CheckBox, "&Secure", CS_NOTABSTOP, {}},
        {IDHELP, CtrlKind::PushButton, "&Help", CS_NONE, {}},
    }};

struct SmallDialog : CDialog {
    SmallDialog() : CDialog(&kTemplate) {}
    void OnTimer(uint32_t id) override
    {
        ticks.push_back(id);
        if (id == 2)
            KillTimer(2); // a one-shot
    }
    BOOL OnCmdMsg(int32_t id, int32_t code) override
    {
        heard.push_back({id, code});
        return CDialog::OnCmdMsg(id, code);
    }
    std::vector<uint32_t> ticks;
    std::vector<std::pair<int32_t, int32_t>> heard;
};

class SmallControlsTest : public ScriptedUiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Create());
        dlg.heard.clear();
    }
    void TearDown() override { GetHeadlessUiServices().SetHelpHandler(nullptr); }
    SmallDialog dlg;
};

TEST_F(SmallControlsTest, TimersFireOnTheClockUntilKilledOrTheWindowGoes)
{
    HeadlessUiServices& ui = GetHeadlessUiServices();
    const size_t before = ui.RunningTimers();
    EXPECT_EQ(dlg.SetTimer(1, 1000), 1u);
    dlg.SetTimer(2, 1500);
    ui.AdvanceClock(3200);
    EXPECT_EQ(dlg.ticks, (std::vector<uint32_t>{1, 2, 1, 1}));
    EXPECT_TRUE(dlg.KillTimer(1));
    EXPECT_FALSE(dlg.KillTimer(2)); // it killed itself
    ui.AdvanceClock(5000);
    EXPECT_EQ(dlg.ticks.size(), 4u);
    dlg.SetTimer(3, 100);
    dlg.DestroyWindow();
    EXPECT_EQ(ui.RunningTimers(), before);
}

TEST_F(SmallControlsTest, NotifyingStaticsReportClicksAndHelpReachesItsHandler)
{
    EXPECT_TRUE(DialogUser(dlg).Click(14));
    EXPECT_FALSE(DialogUser(dlg).Click(15)); // a plain label takes no clicks
    ASSERT_EQ(dlg.heard.size(), 1u);
    EXPECT_EQ(dlg.heard[0], std::make_pair(14, int32_t(STN_CLICKED)));

    std::vector<uint32_t> help;
    GetHeadlessUiServices().SetHelpHandler([&](uint32_t id) { help.push_back(id); });
    dlg.SetHelpID(61);
    EXPECT_TRUE(DialogUser(dlg).Click(IDHELP));
    EXPECT_EQ(help, (std::vector<uint32_t>{61}));
}

TEST_F(SmallControlsTest, TabFollowsTheTabStopsAsTheRightsRulesLeaveThem)
{
    auto order = [&](bool back) {
        std::vector<int32_t> ids;
        dlg.SetFocusTo(dlg.FindState(10));
        for (int i = 0; i < 5; ++i) {
            UserInput::Tab(dlg, back);
            ids.push_back(dlg.GetFocusState()->id);
        }
        return ids;
    };
    dlg.CheckRadioButton(12, 13, 13);
    EXPECT_EQ(order(false), (std::vector<int32_t>{11, 13, IDHELP, 10, 11})); // one stop per radio group
    auto* readOnly = dlg.GetDlgItemAs<CEdit>(11);
    readOnly->SetReadOnly(TRUE);
    readOnly->ModifyStyle(CS_TABSTOP, 0); // the rights rules' read-only edit
    EXPECT_EQ(order(false), (std::vector<int32_t>{13, IDHELP, 10, 13, IDHELP}));
    EXPECT_EQ(order(true), (std::vector<int32_t>{IDHELP, 13, 10, IDHELP, 13}));
    readOnly->ModifyStyle(0, CS_TABSTOP);
    dlg.GetDlgItem(13)->EnableWindow(FALSE);
    EXPECT_EQ(order(false), (std::vector<int32_t>{11, 12, IDHELP, 10, 11})); // a disabled checked radio gives way
    ControlState* edit = dlg.FindState(11);
    dlg.SetDlgItemText(11, "typed");
    dlg.SetFocusTo(dlg.FindState(10));
    UserInput::Tab(dlg);
    EXPECT_EQ(edit->selEnd - edit->selStart, 5); // an edit reached by Tab has its text selected
}

} // namespace

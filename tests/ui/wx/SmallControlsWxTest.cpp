// The small controls as real widgets: a link static's click, Tab skipping a read-only
// edit the rights rules took out of the tab order, F1 reaching the help handler, a
// tooltip, and a drop-list on the platform's choice control.
#include "ui/UiServices.h"
#include "ui/wx/WxDialogHost.h"

#include "WxDialogFixture.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dialog.h>

namespace {

const DialogTemplate kTemplate{
    935,
    "Small",
    0,
    0,
    {
        {10, CtrlKind::Edit, "", CS_NONE, {}},
        {11, CtrlKind::Edit, "", CS_NONE, {}},
        {12, CtrlKind::ComboBox, "", CS_DROPLIST, {}},
        {13, CtrlKind::Static, "LDAP Servers View", CS_NOTIFY | CS_LINK, {}},
    }};

struct SmallDialog : CDialog {
    SmallDialog() : CDialog(&kTemplate) {}
    BOOL OnCmdMsg(int32_t id, int32_t code) override
    {
        if (id == 13 && code == STN_CLICKED)
            ++linkClicks;
        return CDialog::OnCmdMsg(id, code);
    }
    int linkClicks = 0;
};

using SmallControlsWxTest = WxDialogFixture<>;

void Key(wxWindow* target, int code, bool shift = false)
{
    wxKeyEvent e(wxEVT_CHAR_HOOK);
    e.m_keyCode = code;
    e.SetShiftDown(shift);
    e.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(e);
}

TEST_F(SmallControlsWxTest, LinksTabsHelpTipsAndChoices)
{
    SmallDialog dlg;
    ASSERT_TRUE(dlg.Create());
    DialogMirror* m = host.MirrorOf(dlg);
    wxDialog* window = host.WindowOf(dlg);

    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(m->FindWidget(13));
    m->FindWidget(13)->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(dlg.linkClicks, 1);
    EXPECT_TRUE(m->FindWidget(13)->GetFont().GetUnderlined());

    dlg.GetDlgItemAs<CComboBox>(12)->AddString("Always");
    auto* choice = dynamic_cast<wxChoice*>(m->FindWidget(12));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->GetCount(), 1u);

    dlg.GetDlgItem(11)->ModifyStyle(CS_TABSTOP, 0); // read-only for this user
    dlg.GotoDlgCtrl(dlg.GetDlgItem(10));
    ASSERT_EQ(wxWindow::FindFocus(), m->FindWidget(10));
    Key(window, WXK_TAB);
    EXPECT_EQ(dlg.GetFocusState(), dlg.FindState(12));
    Key(window, WXK_TAB, true);
    EXPECT_EQ(dlg.GetFocusState(), dlg.FindState(10));

    std::vector<uint32_t> help;
    GetUiServices().SetHelpHandler([&](uint32_t id) { help.push_back(id); });
    dlg.SetHelpID(42);
    Key(window, WXK_F1);
    GetUiServices().SetHelpHandler(nullptr);
    EXPECT_EQ(help, (std::vector<uint32_t>{42}));

    dlg.GetDlgItem(10)->SetToolTipText("Digits only");
    ASSERT_NE(m->FindWidget(10)->GetToolTip(), nullptr);
    EXPECT_EQ(m->FindWidget(10)->GetToolTipText(), "Digits only");
    dlg.DestroyWindow();
}

} // namespace

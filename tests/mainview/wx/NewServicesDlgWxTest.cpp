// The dialogs a grant opens, as real windows: the announced services are ticked in a
// check list, and a bridge's service count is typed into its field.
#include "support/TestEnv.h"

#include "shell/commands/nodes/NewServicesDlg.h"
#include "shell/commands/nodes/ZRBGrantServicesDlg.h"
#include "res/StringTable.h"
#include "ui/wx/WxDialogFixture.h"
#include "ui/wx/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {

using GrantDialogsWx = WxDialogFixture<corvane::test::IsolatedTest>;

// Everything asserted about the open window sits in the handler, which runs inside DoModal(). The
// ran flag proves that it ran; without it a dialog that never opened would skip those checks
// unnoticed.
TEST_F(GrantDialogsWx, TheTickedServicesAreChosen)
{
    // Each name ends in a semicolon, and the last one adds no empty row: two names give the two
    // rows counted below.
    CNewServicesDlg dialog("Gateway gw-1", "Video GW;Audio GW;");
    bool ran = false;
    host.onModalShown = [&](CDialog& d, wxDialog& window) {
        ran = true;
        EXPECT_EQ(window.GetTitle(), "Add New Services");
        auto* list = Widget<wxCheckListBox>(d, CNewServicesDlg::IDC_SERVICES);
        wxWindow* add = Widget<wxWindow>(d, IDOK);
        ASSERT_TRUE(list && add);
        ASSERT_EQ(list->GetCount(), 2u);
        EXPECT_EQ(list->GetString(1), "Audio GW");
        // The answer has to be ready before the press, because the refusal's message box comes up
        // while Press() is still running.
        boxes.Answer(IDOK);
        Press(add); // nothing ticked: refused
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, LoadResString(1529));
        EXPECT_FALSE(d.IsEnded());
        list->Check(1);
        // Check() called from code changes the box but sends no event, so the event a user's click
        // would cause is built and sent by hand.
        wxCommandEvent tick(wxEVT_CHECKLISTBOX, list->GetId());
        tick.SetEventObject(list);
        tick.SetInt(1);
        list->GetEventHandler()->ProcessEvent(tick);
        Press(add);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(dialog.Chosen(), (std::vector<std::string>{"Audio GW"}));
}

TEST_F(GrantDialogsWx, ABridgesServiceCountIsTyped)
{
    using Z = CZRBGrantServicesDlg;
    Z dialog;
    bool ran = false;
    host.onModalShown = [&](CDialog& d, wxDialog& window) {
        ran = true;
        EXPECT_EQ(window.GetTitle(), "Create ZRB services");
        auto* count = Widget<wxTextCtrl>(d, Z::IDC_SERVICE_COUNT);
        auto* later = Widget<wxRadioButton>(d, Z::IDC_ADD_LATER);
        wxWindow* ok = Widget<wxWindow>(d, IDOK);
        ASSERT_TRUE(count && later && ok);
        EXPECT_EQ(count->GetValue(), "1");
        // The field starts at "1". Selecting it first lets the typed "4" replace it instead of
        // joining it to make a two-digit count.
        count->SelectAll();
        TypeInto(count, "4");
        Press(ok);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(dialog.m_nServices, 4);
}

} // namespace

// The call dialogs as real windows: the point-to-point dialog, opened by the document's
// command on two demo endpoints of the simulated kernel, laid out as its description
// says, starts the call when its OK button is pressed; the ISDN dialog makes room when
// bonding hides its numbers.
#include "kernel/ScriptServer.h"
#include "mainview/CallTestNetwork.h"
#include "shell/DocTestSupport.h"
#include "support/TestEnv.h"

#include "kernel/link/AdminKernelConnection.h"
#include "mainview/calls/InitiateISDNCallDlg.h"
#include "mainview/calls/InitiateP2PCallDlg.h"
#include "shell/commands/CallCommands.h"
#include "simkernel/SimKernel.h"
#include "ui/wx/WxDialogFixture.h"
#include "ui/wx/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {

// Both tests examine a dialog while it is modal: a lambda in host.onModalShown gets the open
// window, works its controls and ends it by pressing a button, after which the call that opened
// the dialog returns. Message boxes raised meanwhile are collected in boxes.shown.
class CallDialogWx : public WxDialogFixture<corvane::test::IsolatedTest> {
protected:
    // Screen coordinates let controls with different parents be compared; a missing control gives
    // an empty rectangle instead of a crash.
    static wxRect Screen(wxWindow* w) { return w ? w->GetScreenRect() : wxRect(); }
    // SetValue changes the box without sending an event, so the click a user would cause is built
    // and sent by hand, after the new value is in place.
    static void Tick(wxCheckBox* box)
    {
        box->SetValue(!box->GetValue());
        wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
        click.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(click);
    }
};

TEST_F(CallDialogWx, StartsACallBetweenTwoDemoEndpoints)
{
    using Dlg = CInitiateP2PCallDlg;
    SimKernel kernel;
    // Port 0 lets the system pick a free port; the login below asks the kernel which one it got.
    ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
    ManualExecutor ui;
    CAdminDoc doc;
    KernelLoginResults login;
    login.address = "127.0.0.2";
    login.port = kernel.Port();
    login.userName = "admin";
    login.password.SetPlainText("admin");
    CKernelData* server = doc.AddServer(std::make_unique<CKernelData>());
    server->SetOwner(&doc);
    // Connect takes only the executor, so address, port and credentials must be handed over before
    // it.
    server->TakeLoginResults(login);
    ASSERT_TRUE(server->Connect(&ui));
    // The selection below looks up node kinds in the cache, so the test goes on only once the
    // cache exists, the first load is over and the node table is there.
    ASSERT_TRUE(conntest::PumpUntil(ui, [&] {
        return server->GetCache() && !server->IsInitialLoadPending() && server->GetTable(tables::NodeBase::kId);
    }, std::chrono::seconds(10)));

    SelectionInfo parties;
    // The order counts: the first key becomes party 1 and the second party 2.
    for (const char* key : {"10000", "10001"})
        parties.Add(GetNodeKindMaskByKey(server->GetCache(), key), key, server);
    ASSERT_TRUE(CanInitiateCall(&parties));
    // Shows that the lambda ran at all; otherwise its checks could be skipped and the test still
    // pass.
    bool ran = false;
    host.onModalShown = [&](CDialog& d, wxDialog& window) {
        ran = true;
        EXPECT_EQ(window.GetTitle(), "Initiate Point-to-Point Call");
        auto* name = Widget<wxTextCtrl>(d, Dlg::IDC_CALL_NAME);
        auto* party1 = Widget<wxComboBox>(d, Dlg::IDC_PARTY1);
        auto* party2 = Widget<wxComboBox>(d, Dlg::IDC_PARTY2);
        auto* initiator = Widget<wxComboBox>(d, Dlg::IDC_INITIATOR);
        auto* bandwidth = Widget<wxTextCtrl>(d, Dlg::IDC_BANDWIDTH);
        auto* show = Widget<wxRadioButton>(d, Dlg::IDC_SHOW_IN_TAB);
        auto* tab = Widget<wxComboBox>(d, Dlg::IDC_TAB_NAME);
        wxWindow* ok = Widget<wxWindow>(d, IDOK);
        // A failed ASSERT leaves only this lambda, not the test, but it does so before a null
        // control is used.
        ASSERT_TRUE(name && party1 && party2 && initiator && bandwidth && show && tab && ok);
        EXPECT_EQ(party1->GetValue(), "10000");
        EXPECT_EQ(party2->GetValue(), "10001");
        EXPECT_EQ(bandwidth->GetValue(), "384");

        // The fields stand one below the other, the tab beside its radio button, the
        // buttons under everything.
        EXPECT_LT(Screen(name).GetBottom(), Screen(party1).GetTop());
        EXPECT_LT(Screen(party1).GetBottom(), Screen(party2).GetTop());
        EXPECT_LT(Screen(initiator).GetBottom(), Screen(bandwidth).GetTop());
        EXPECT_EQ(Screen(party1).GetLeft(), Screen(bandwidth).GetLeft());
        EXPECT_LT(Screen(show).GetRight(), Screen(tab).GetLeft());
        EXPECT_LT(Screen(tab).GetBottom(), Screen(ok).GetTop());

        // Selecting everything first makes the typed text replace the old content instead of
        // joining it.
        name->SelectAll();
        TypeInto(name, "Demo call");
        EXPECT_EQ(tab->GetValue(), "Demo call");
        bandwidth->SelectAll();
        TypeInto(bandwidth, "100");
        Press(ok); // refused: not in 64 kbit/s steps
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_FALSE(d.IsEnded());
        bandwidth->SelectAll();
        // 768 is 12 times 64 and is accepted, whereas 100 lies between 64 and 128.
        TypeInto(bandwidth, "768");
        Press(ok);
    };
    InitiateCall(doc, &parties);
    EXPECT_TRUE(ran);
    // Still the one box from the refused bandwidth: the second press raised none.
    EXPECT_EQ(boxes.shown.size(), 1u);
    // The kernel learns of the call some time after the dialog closes. Waiting for a nonzero call
    // first also keeps the next comparison from passing with 0 on both sides.
    ASSERT_TRUE(kernel.WaitUntil([&] { return kernel.CallOf("10000") != 0; }, std::chrono::milliseconds(10000)));
    EXPECT_EQ(kernel.CallOf("10001"), kernel.CallOf("10000"));
}

TEST_F(CallDialogWx, BondingMakesRoomInTheIsdnDialog)
{
    using Dlg = CInitiateISDNCallDlg;
    CSimDatabase db;
    db.BuildDemo(8);
    // The units must be in the database before it is loaded into the server, or the selection
    // would not find them.
    calltest::AddIsdnUnits(db);
    CKernelData server;
    corvane::test::LoadDatabase(server, db, "admin");
    SelectionInfo units;
    for (const char* key : {"10003", "10004"})
        units.Add(GetNodeKindMaskByKey(server.GetCache(), key), key, &server);
    Dlg dlg(units);
    bool ran = false;
    host.onModalShown = [&](CDialog& d, wxDialog& window) {
        ran = true;
        auto* bonding = Widget<wxCheckBox>(d, Dlg::IDC_BONDING);
        wxWindow* second = Widget<wxWindow>(d, Dlg::IDC_NUMBER1 + 1);
        wxWindow* bandwidth = Widget<wxWindow>(d, Dlg::IDC_BANDWIDTH);
        wxWindow* group = Widget<wxWindow>(d, Dlg::IDC_STATUS_GROUP);
        ASSERT_TRUE(bonding && second && bandwidth && group);
        EXPECT_TRUE(second->IsShown());
        EXPECT_FALSE(bandwidth->IsShown());
        // Position and height are taken before the first tick, as the measure for both the
        // shrunken and the restored layout.
        const int groupTop = group->GetPosition().y;
        const int height = window.GetClientSize().GetHeight();

        Tick(bonding);
        ASSERT_TRUE(WaitFor([&] { return group->GetPosition().y < groupTop; }));
        EXPECT_FALSE(second->IsShown());
        EXPECT_TRUE(bandwidth->IsShown());
        EXPECT_LT(window.GetClientSize().GetHeight(), height);

        // The second tick must undo the first exactly: the group returns to its old top, not
        // merely lower down.
        Tick(bonding);
        ASSERT_TRUE(WaitFor([&] { return group->GetPosition().y == groupTop; }));
        EXPECT_TRUE(second->IsShown());
        Press(Widget<wxWindow>(d, IDCANCEL));
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(ran);
}

} // namespace

// The call dialogs without a display, over the demo network: what each refuses on OK,
// with its message and the field that keeps the focus; what they offer when they open;
// the ISDN dialog's bonding, restricted line and loopback; which units can place ISDN
// calls. Without a link to the server a call that passes every check fails to be sent,
// which the tests use to show that it passed.
#include "CallTestNetwork.h"
#include "shell/DocTestSupport.h"
#include "support/TestEnv.h"

#include "document/SelectionInfo.h"
#include "kernel/status/TelState.h"
#include "mainview/calls/ISDNCallParties.h"
#include "mainview/calls/InitiateISDNCallDlg.h"
#include "mainview/calls/InitiateP2PCallDlg.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"
#include "ui/KernelPromptBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using P2P = CInitiateP2PCallDlg;
using ISDN = CInitiateISDNCallDlg;

// Each test gets a new fixture, so the network, the recorded boxes and the queued answers start
// afresh. Within one test they are shared by the cases, and for that reason the loops below note
// how many boxes were shown before each case.
class CallDialogs : public corvane::test::IsolatedTest {
protected:
    // The message box host and the kernel prompter are set globally and point at members of this
    // object, so the destructor has to take them back. Both are in place before any test body can
    // open a dialog.
    CallDialogs()
    {
        SetMessageBoxHost(&boxes);
        SetKernelPrompter(&prompter);
        db.BuildDemo(8);
        calltest::AddIsdnUnits(db);
        // Forwarding from 10001 to 10002 is what makes a call to 10001 ask the redirection
        // question in the point-to-point checks.
        calltest::SetNode(db, "10001", {{"FONEnabled", int64_t(1)}, {"FollowOnNumber", std::string("10002")}});
        // Three owners with one tab each, of which the dialog should offer just "Lobby": "monitor"
        // is another owner, and "ADMIN" differs from "admin" in case alone, which catches a
        // comparison that ignores case.
        for (auto [admin, index, name] : {std::tuple{"admin", 0, "Lobby"}, {"monitor", 5, "Theirs"}, {"ADMIN", 1, "Board"}})
            calltest::AddRecord(db, tables::DistributionTabs::kId,
                                {{"ParentNumber", std::string(admin)}, {"TabIndex", int64_t(index)}, {"Name", std::string(name)}});
    }
    // The destructor body runs before the members are destroyed, so the global hosts are cleared
    // while the objects they point at still exist.
    ~CallDialogs() override
    {
        SetKernelPrompter(nullptr);
        SetMessageBoxHost(nullptr);
    }

    // The server as the admin sees it: 10003 and 10004 logged in, 10005 unreachable.
    std::unique_ptr<CKernelData> Server(const std::function<void(CKernelData&)>& prepare = {})
    {
        // Every call builds a new kernel from the fixture's database, so node states set for one
        // case don't reach the next.
        auto server = std::make_unique<CKernelData>();
        corvane::test::LoadDatabase(*server, db, "admin");
        for (auto [node, flags] : {std::pair{"10003", TEL_DATA_CONNECT_STATE}, {"10004", TEL_DATA_CONNECT_STATE},
                                   {"10005", TEL_NODE_DISCONNECT_STATE}}) {
            const std::vector<uint8_t> m = calltest::Status(node, flags);
            server->UpdateNodeStatus(m.data(), m.size(), true);
        }
        // The extra preparation runs after the standard states have been sent, so a status message
        // it sends for 10003 replaces the logged-in state given above.
        if (prepare)
            prepare(*server);
        return server;
    }
    // The order of the keys matters: with 10003 before 10004 the tests expect 10003 as the
    // initiating entity and the numbers of 10004 to be offered. The selection is given a pointer
    // to the server, so callers keep the server alive for as long as the dialog.
    static SelectionInfo Items(CKernelData& server, std::initializer_list<const char*> keys)
    {
        SelectionInfo s;
        for (const char* key : keys)
            s.Add(GetNodeKindMaskByKey(server.GetCache(), key), key, &server);
        return s;
    }

    // Runs the dialog with a script; the script's checks run while it is open.
    template <class Dlg> void Run(Dlg& dlg, const std::function<void(Dlg&, DialogUser&)>& script)
    {
        // The script is registered before DoModal, which then runs it. Capturing by reference is
        // sound because DoModal is called from this same function, while the dialog, the script
        // and their captures still exist.
        host.Expect(Dlg::IDD, [&](CDialog&) {
            DialogUser user(dlg);
            script(dlg, user);
            // A refused OK leaves the dialog open, so it is cancelled here to let DoModal return.
            // This also covers a script that a failed ASSERT leaves early, since that returns from
            // the script's lambda and not from Run.
            if (!dlg.IsEnded())
                user.Click(IDCANCEL);
        });
        dlg.DoModal();
        // The message is evaluated just when the expectation fails, so front() is not reached on
        // an empty list.
        EXPECT_TRUE(host.errors.empty()) << host.errors.front();
    }
    static int32_t Focused(CDialog& dlg) { return dlg.GetFocusState() ? dlg.GetFocusState()->id : 0; }
    // Collects the boxes shown since an earlier count, keeping one case's messages apart from
    // those of the cases before it.
    std::vector<std::string> Texts(size_t from) const
    {
        std::vector<std::string> texts;
        for (size_t i = from; i < boxes.shown.size(); ++i)
            texts.push_back(boxes.shown[i].text);
        return texts;
    }

    CSimDatabase db;
    ScriptedDialogHost host;
    // Declared after the host it refers to, and so destroyed before it.
    ScopedDialogHost scope{&host};
    ScriptedMessageBox boxes;
    MessageBoxPrompter prompter;
};

// One refusal: what the user does, how the questions are answered, what is shown and
// where the focus stays (0: not looked at).
template <class Dlg> struct Refusal {
    const char* what;
    std::function<void(Dlg&, DialogUser&)> act;
    // Queued before the dialog opens and used in order; left empty where no question is expected.
    std::vector<int32_t> answers;
    // Compared as a whole list, so a missing, additional or reordered message fails the case.
    std::vector<std::string> shown;
    int32_t focus;
};

TEST_F(CallDialogs, PointToPointChecksOnOK)
{
    const std::string redirected = "You are trying to call party 10001.\nHowever, because of current node state and call "
                                   "forwarding options, the call will be redirected to node Kivo 3 - 10002.\nWould you "
                                   "like to initiate the call?";
    // The inner lambda copies the pointer to the text, which stays valid because the callers pass
    // string literals.
    const auto party2 = [](const char* text) { return [=](P2P&, DialogUser& u) { u.Type(P2P::IDC_PARTY2, text); }; };
    const Refusal<P2P> cases[] = {
        {"no call name", [](P2P&, DialogUser& u) { u.Retype(P2P::IDC_CALL_NAME, ""); }, {}, {LoadResString(1572)},
         P2P::IDC_CALL_NAME},
        {"no party 2", {}, {}, {LoadResString(1574)}, P2P::IDC_PARTY2},
        {"a party that is not dialable", party2("nobody here"), {}, {LoadResString(1575)}, P2P::IDC_PARTY2},
        {"an MCU", party2("800"), {}, {LoadResString(1575)}, P2P::IDC_PARTY2},
        {"a forwarded party, not called", party2("10001"), {IDNO}, {redirected}, P2P::IDC_PARTY2},
        {"an unreachable party, not called", party2("10005"), {IDNO},
         {FormatResString(1593, {"Zephra 6", "10005"})}, P2P::IDC_PARTY2},
        {"no initiating entity",
         [](P2P&, DialogUser& u) {
             // A valid party 2 goes in first, which leaves the emptied initiator as the one thing
             // wrong.
             u.Type(P2P::IDC_PARTY2, "10002");
             u.Retype(P2P::IDC_INITIATOR, "");
         },
         {}, {LoadResString(1573)}, P2P::IDC_INITIATOR},
        {"100 kbit/s",
         [](P2P&, DialogUser& u) {
             u.Type(P2P::IDC_PARTY2, "10002");
             // 100 lies within 64 to 4096 but between the steps 64 and 128, so the step message is
             // expected and not the range message.
             u.Retype(P2P::IDC_BANDWIDTH, "100");
         },
         {}, {"Please type a value in 64 unit steps."}, P2P::IDC_BANDWIDTH},
        {"5000 kbit/s",
         [](P2P&, DialogUser& u) {
             u.Type(P2P::IDC_PARTY2, "10002");
             // 5000 is above 4096 and is no multiple of 64 either (78 x 64 = 4992); the range
             // message alone is expected, so the range takes precedence over the step.
             u.Retype(P2P::IDC_BANDWIDTH, "5000");
         },
         {}, {"Please enter an integer between 64 and 4096."}, P2P::IDC_BANDWIDTH},
        {"a tab without a name",
         [](P2P&, DialogUser& u) {
             u.Type(P2P::IDC_PARTY2, "10002");
             // The dialog opens with the call not shown, so the tab option is picked before its
             // name is emptied.
             u.Click(P2P::IDC_SHOW_IN_TAB);
             u.Retype(P2P::IDC_TAB_NAME, "");
         },
         {}, {LoadResString(1577)}, P2P::IDC_TAB_NAME},
        {"the same party twice", party2("10000"), {IDNO}, {LoadResString(1581)}, 0},
        // Passing every check, the call is sent, and without a link that fails.
        {"128 kbit/s to an unregistered device",
         [](P2P&, DialogUser& u) {
             u.Type(P2P::IDC_PARTY2, "10.20.30.40");
             // 128 is two steps of 64. The dotted address belongs to no node, yet it passes as a
             // party where plain words are refused, and the one box expected is the failure to
             // send.
             u.Retype(P2P::IDC_BANDWIDTH, "128");
         },
         {}, {LoadResString(1580)}, 0},
        {"a forwarded party, called all the same", party2("10001"), {IDYES}, {redirected, LoadResString(1580)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto server = Server();
        P2P dlg(Items(*server, {"10000"}));
        // Answers must be queued before the dialog runs, because the question comes up inside the
        // click on OK.
        for (int32_t answer : c.answers)
            boxes.Answer(answer);
        const size_t before = boxes.shown.size();
        Run<P2P>(dlg, [&](P2P& d, DialogUser& u) {
            // Some cases leave the action empty, and calling an empty std::function would throw.
            if (c.act)
                c.act(d, u);
            u.Click(IDOK);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(Texts(before), c.shown);
            if (c.focus) {
                EXPECT_EQ(Focused(d), c.focus);
            }
        });
    }
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(CallDialogs, PointToPointOpensOnTheSelection)
{
    auto server = Server();
    P2P dlg(Items(*server, {"10000"}));
    Run<P2P>(dlg, [&](P2P& d, DialogUser& u) {
        EXPECT_EQ(d.GetDlgItemText(P2P::IDC_PARTY1), "10000");
        EXPECT_EQ(d.GetDlgItemText(P2P::IDC_PARTY2), "");
        EXPECT_EQ(d.GetDlgItemText(P2P::IDC_INITIATOR), "10000");
        EXPECT_EQ(d.GetDlgItemText(P2P::IDC_BANDWIDTH), "384");
        EXPECT_EQ(d.IsDlgButtonChecked(P2P::IDC_ENCRYPTED), 1);
        EXPECT_EQ(d.GetCheckedRadioButton(P2P::IDC_DONT_SHOW, P2P::IDC_SHOW_IN_TAB), P2P::IDC_DONT_SHOW);
        EXPECT_FALSE(d.GetDlgItemText(P2P::IDC_CALL_NAME).empty());
        EXPECT_EQ(d.GetDlgItemText(P2P::IDC_TAB_NAME), d.GetDlgItemText(P2P::IDC_CALL_NAME));
        // The administrator's own tabs, from the last to the first: the rows under the
        // administrator node's number exactly, as the Node Status window reads them
        // ("ADMIN" is another owner's, whose sheets the window would never show).
        auto* tabs = d.GetDlgItemAs<CComboBox>(P2P::IDC_TAB_NAME);
        // An ASSERT rather than an EXPECT, so that the item below isn't read from an empty list.
        ASSERT_EQ(tabs->GetCount(), 1);
        EXPECT_EQ(tabs->GetItemText(0), "Lobby");

        // Retyping the call name carries the tab name along with it.
        u.Retype(P2P::IDC_CALL_NAME, "Weekly");
        EXPECT_EQ(d.GetDlgItemText(P2P::IDC_TAB_NAME), "Weekly");
        // The initiating entity is offered whatever the two parties hold.
        u.Type(P2P::IDC_PARTY2, "10002");
        auto* initiators = d.GetDlgItemAs<CComboBox>(P2P::IDC_INITIATOR);
        // Typing party 2 adds it to the list as a second choice, but the initiator chosen at
        // opening, 10000, stays selected.
        ASSERT_EQ(initiators->GetCount(), 2);
        EXPECT_EQ(initiators->GetItemText(1), "10002");
        EXPECT_EQ(d.GetDlgItemText(P2P::IDC_INITIATOR), "10000");
        // Input is cut at 64 characters: of the 70 typed, the last six are dropped.
        u.Retype(P2P::IDC_CALL_NAME, std::string(70, 'n'));
        EXPECT_EQ(d.GetDlgItemText(P2P::IDC_CALL_NAME), std::string(64, 'n'));
        // The spin moves by the bandwidth's step.
        ControlState& spin = *d.FindState(P2P::IDC_BANDWIDTH_SPIN);
        // From the initial 384 one step up gives 448; the two steps down that follow give 384 and
        // then 320.
        UserInput::Spin(spin, 1);
        EXPECT_EQ(d.GetDlgItemText(P2P::IDC_BANDWIDTH), "448");
        UserInput::Spin(spin, -1);
        UserInput::Spin(spin, -1);
        EXPECT_EQ(d.GetDlgItemText(P2P::IDC_BANDWIDTH), "320");
    });
}

TEST_F(CallDialogs, IsdnChecksOnOK)
{
    // The node stays logged in and gains call 9, so the refusal comes from the call and not from a
    // missing login.
    const auto busy = [](CKernelData& s) {
        const auto m = calltest::Status("10003", TEL_DATA_CONNECT_STATE | TEL_CREATE_NEW_CALL, 9);
        s.UpdateNodeStatus(m.data(), m.size(), true);
    };
    // Replaces the logged-in state that Server gave 10003, the unit that initiates the call in
    // these cases.
    const auto away = [](CKernelData& s) {
        const auto m = calltest::Status("10003", TEL_DATA_DISCONNECT_STATE);
        s.UpdateNodeStatus(m.data(), m.size(), true);
    };
    // The order of the steps counts: the bandwidth field has no area until bonding is on, and
    // switching to a restricted line rewrites the value (384 becomes 336), so the tested value is
    // typed last.
    const auto bandwidth = [](bool restricted, const char* value) {
        return [=](ISDN&, DialogUser& u) {
            u.Click(ISDN::IDC_BONDING);
            if (restricted)
                u.Click(ISDN::IDC_RESTRICTED);
            u.Retype(ISDN::IDC_BANDWIDTH, value);
        };
    };
    const struct {
        Refusal<ISDN> refusal;
        // Left empty, the case runs with the states Server sets by itself, in which both units are
        // logged in.
        std::function<void(CKernelData&)> prepare = {};
    } cases[] = {
        {{"a number of other characters", [](ISDN&, DialogUser& u) { u.Retype(ISDN::IDC_NUMBER1 + 2, "55a"); }, {},
          {LoadResString(2105)}, ISDN::IDC_NUMBER1 + 2}},
        {{"no call name", [](ISDN&, DialogUser& u) { u.Retype(ISDN::IDC_CALL_NAME, ""); }, {}, {LoadResString(1572)},
          ISDN::IDC_CALL_NAME}},
        {{"an endpoint not logged in", {}, {}, {FormatResString(1677, {"10003"})}, ISDN::IDC_INITIATOR}, away},
        {{"a busy endpoint", {}, {}, {FormatResString(1678, {"10003"})}, ISDN::IDC_INITIATOR}, busy},
        {{"200 kbit/s", bandwidth(false, "200"), {}, {"Please type a value in 64 unit steps."}, ISDN::IDC_BANDWIDTH}},
        {{"128 kbit/s restricted", bandwidth(true, "128"), {}, {"Please type a value in 56 unit steps."},
          ISDN::IDC_BANDWIDTH}},
        {{"384 kbit/s restricted", bandwidth(true, "384"), {}, {"Please enter an integer between 112 and 336."},
          ISDN::IDC_BANDWIDTH}},
        {{"a tab without a name",
          [](ISDN&, DialogUser& u) {
              u.Click(ISDN::IDC_SHOW_IN_TAB);
              u.Retype(ISDN::IDC_TAB_NAME, "");
          },
          {}, {LoadResString(1577)}, ISDN::IDC_TAB_NAME}},
        {{"256 kbit/s bonded", bandwidth(false, "256"), {}, {LoadResString(1580)}, 0}},
        {{"112 kbit/s restricted", bandwidth(true, "112"), {}, {LoadResString(1580)}, 0}},
        {{"168 kbit/s restricted", bandwidth(true, "168"), {}, {LoadResString(1580)}, 0}},
        {{"336 kbit/s restricted", bandwidth(true, "336"), {}, {LoadResString(1580)}, 0}},
    };
    // The restricted values show both checks: 128 is in range but lies between 112 (2 x 56) and
    // 168 (3 x 56), so the step is refused; 384 exceeds 336 (6 x 56), so the range is. 112, 168
    // and 336 pass, and their one box is the failure to send.
    for (const auto& [c, prepare] : cases) {
        SCOPED_TRACE(c.what);
        auto server = Server(prepare);
        ISDN dlg(Items(*server, {"10003", "10004"}));
        const size_t before = boxes.shown.size();
        Run<ISDN>(dlg, [&](ISDN& d, DialogUser& u) {
            if (c.act)
                c.act(d, u);
            u.Click(IDOK);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(Texts(before), c.shown);
            if (c.focus) {
                EXPECT_EQ(Focused(d), c.focus);
            }
        });
    }
}

TEST_F(CallDialogs, IsdnWithoutANumberStaysOpenSilently)
{
    auto server = Server();
    ISDN dlg(Items(*server, {"10003", "10004"}));
    Run<ISDN>(dlg, [&](ISDN& d, DialogUser& u) {
        CWnd* ok = d.GetDlgItem(IDOK);
        EXPECT_TRUE(ok->IsWindowEnabled());
        // The number fields have consecutive control ids, so an offset from the first reaches each
        // of them.
        for (int i = 0; i < ISDN::kNumberFields; ++i)
            u.Retype(ISDN::IDC_NUMBER1 + i, "");
        EXPECT_FALSE(ok->IsWindowEnabled());
        d.OnOK(); // as a key press would, with the button off
        EXPECT_FALSE(d.IsEnded());
        // The whole list can be checked here, as this test opens a single dialog.
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(Focused(d), ISDN::IDC_NUMBER1);
        // With bonding the first number alone counts.
        u.Type(ISDN::IDC_NUMBER1 + 1, "5551");
        EXPECT_TRUE(ok->IsWindowEnabled());
        u.Click(ISDN::IDC_BONDING);
        EXPECT_FALSE(ok->IsWindowEnabled());
    });
}

TEST_F(CallDialogs, IsdnOffersTheOtherPartysNumbersAndBondingMakesRoom)
{
    auto server = Server();
    ISDN dlg(Items(*server, {"10003", "10004"}));
    Run<ISDN>(dlg, [&](ISDN& d, DialogUser& u) {
        auto* initiators = d.GetDlgItemAs<CComboBox>(ISDN::IDC_INITIATOR);
        ASSERT_EQ(initiators->GetCount(), 2);
        EXPECT_EQ(d.GetDlgItemText(ISDN::IDC_INITIATOR), "10003");
        // The numbers run from 40001 to 40006, the lines AddIsdnUnits gave 10004, while 10003 is
        // the initiator.
        for (int i = 0; i < ISDN::kNumberFields; ++i)
            EXPECT_EQ(d.GetDlgItemText(ISDN::IDC_NUMBER1 + i), "4000" + std::to_string(i + 1)) << i;
        // Calling from the other end offers the first one's numbers.
        u.Select(ISDN::IDC_INITIATOR, 1);
        EXPECT_EQ(d.GetDlgItemText(ISDN::IDC_NUMBER1), "30001");
        // Loopback: the first unit's own lines 2, 4 and 6, the rest emptied.
        u.Click(ISDN::IDC_LOOPBACK);
        // The numbers are those of 10003 although 10004 has just been made the initiator: loopback
        // goes by the first selected unit.
        const char* looped[] = {"30002", "30004", "30006", "", "", ""};
        for (int i = 0; i < ISDN::kNumberFields; ++i)
            EXPECT_EQ(d.GetDlgItemText(ISDN::IDC_NUMBER1 + i), looped[i]) << i;

        // Bonding: one number, the bandwidth instead, and the group below moves up.
        CWnd* group = d.GetDlgItem(ISDN::IDC_STATUS_GROUP);
        // Kept to show that bonding moves the group up and that switching it off puts the group
        // back exactly.
        const int16_t top = group->GetControlRect().y;
        // A control that is not shown is recognised by its empty rectangle.
        EXPECT_TRUE(d.GetDlgItem(ISDN::IDC_BANDWIDTH)->GetControlRect().IsEmpty());
        u.Click(ISDN::IDC_BONDING);
        for (int32_t hidden : {int32_t(ISDN::IDC_NUMBER1 + 1), int32_t(ISDN::IDC_NUMBER1 + 5),
                               int32_t(ISDN::IDC_NUMBER_LABEL1), int32_t(ISDN::IDC_LOOPBACK)})
            EXPECT_TRUE(d.GetDlgItem(hidden)->GetControlRect().IsEmpty()) << hidden;
        EXPECT_FALSE(d.GetDlgItem(ISDN::IDC_BANDWIDTH)->GetControlRect().IsEmpty());
        EXPECT_LT(group->GetControlRect().y, top);
        u.Click(ISDN::IDC_BONDING);
        EXPECT_EQ(group->GetControlRect().y, top);

        // A restricted line counts in 56k steps: 384 becomes 336 and back, and the spin
        // moves by the step of the moment however often the line was switched.
        ControlState& spin = *d.FindState(ISDN::IDC_BANDWIDTH_SPIN);
        // The second click above switched bonding off, so it is switched on again to bring back
        // the bandwidth field.
        u.Click(ISDN::IDC_BONDING);
        u.Click(ISDN::IDC_RESTRICTED);
        // The number of steps is kept and their size changes: 384 is 6 x 64, and 6 x 56 is 336.
        EXPECT_EQ(d.GetDlgItemText(ISDN::IDC_BANDWIDTH), "336");
        UserInput::Spin(spin, -1);
        EXPECT_EQ(d.GetDlgItemText(ISDN::IDC_BANDWIDTH), "280");
        // Back up from 280 to 336, so that lifting the restriction gives 6 x 64 = 384 again; the
        // last step down then takes off 64, not 56.
        UserInput::Spin(spin, 1);
        u.Click(ISDN::IDC_RESTRICTED);
        EXPECT_EQ(d.GetDlgItemText(ISDN::IDC_BANDWIDTH), "384");
        UserInput::Spin(spin, -1);
        EXPECT_EQ(d.GetDlgItemText(ISDN::IDC_BANDWIDTH), "320");
    });
}

TEST_F(CallDialogs, WhichUnitsCanPlaceIsdnCalls)
{
    const struct {
        const char* what;
        std::function<void(CSimDatabase&)> change;
        const char* party;
        bool enabled;
        // Checked apart from the permission, since the two can differ: the Brisa in a secure mode
        // may not place calls but still reports six numbers.
        int32_t numbers;
    } cases[] = {
        {"a Corsa with ISDN", {}, "10003", true, 6},
        {"a Brisa with ISDN", {}, "10004", true, 6},
        {"a Brisa with two lines", [](CSimDatabase& d) { d.Tables().GetTable(tables::BrisaISDN::kId)->RemoveAllRows();
                                         // The new row replaces the one from AddIsdnUnits.
                                         // AddRecord starts from zeroed bytes, so BRINumbers and
                                         // the local numbers are unset here, and the expected
                                         // count falls from six to two.
                                         calltest::AddRecord(d, tables::BrisaISDN::kId,
                                                             {{"HWUniqueID", std::string("00-00-5E-00-10-04")},
                                                              {"ISDNsupport", int64_t(1)}}); },
         "10004", true, 2},
        {"a Brisa in a secure mode", [](CSimDatabase& d) { d.Tables().GetTable(tables::TARN::kId)->RemoveAllRows();
                                         // The old row is removed first, so that 10004 has a
                                         // single record, with mode 2 in place of 0.
                                         calltest::AddRecord(d, tables::TARN::kId, {{"Number", std::string("10004")},
                                                                                    {"SecurityMode", int64_t(2)}}); },
         "10004", false, 6},
        {"a Corsa with ISDN off", [](CSimDatabase& d) { d.Tables().GetTable(tables::RPXHWISDNGeneral::kId)->RemoveAllRows(); },
         "10003", false, 0},
        {"an H.323 end point", {}, "10000", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes a network of its own; in the fixture's database, removed rows would
        // still be missing for the later cases.
        CSimDatabase network;
        network.BuildDemo(8);
        calltest::AddIsdnUnits(network);
        if (c.change)
            c.change(network);
        // This kernel receives no status messages, so the answers are checked without any unit
        // having been reported as logged in.
        CKernelData server;
        corvane::test::LoadDatabase(server, network, "admin");
        EXPECT_EQ(IsISDNCallEnabled(&server, c.party, 0) == TRUE, c.enabled);
        EXPECT_EQ(GetISDNNumberCount(&server, c.party, 0), c.numbers);
    }
}

} // namespace

// The two dialogs a grant may open once the device's node exists: the services a device
// announced, offered as a check list, and the count and set-up of a bridge's services.
#include "support/TestEnv.h"

#include "shell/commands/nodes/NewServicesDlg.h"
#include "shell/commands/nodes/ZRBGrantServicesDlg.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fixture for both dialogs. The script host stands in for the user, and the scripted message box
// catches what a dialog says when it refuses something.
class GrantDialogs : public corvane::test::IsolatedTest {
protected:
    // Members are constructed before this body runs, so the registered box already exists. The
    // destructor body takes it back before the members go.
    GrantDialogs() { SetMessageBoxHost(&boxes); }
    ~GrantDialogs() override { SetMessageBoxHost(nullptr); }

    // Runs the dialog; the script plays the user while it is open.
    template <class Dlg> int32_t Run(Dlg& dlg, const std::function<void(Dlg&, DialogUser&)>& script)
    {
        // Queued before DoModal, because the script has to be waiting when the dialog opens. The
        // callback ignores its CDialog argument and uses the captured dlg, which gives the script
        // the dialog's own type.
        host.Expect(Dlg::IDD, [&](CDialog&) {
            DialogUser user(dlg);
            script(dlg, user);
        });
        const int32_t result = dlg.DoModal();
        // Catches a dialog that never opened and so left its script unplayed.
        EXPECT_TRUE(host.AllPlayed());
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(host.errors.empty()) << host.errors.front();
        return result;
    }
    static bool Checked(CDialog& d, int32_t id) { return d.IsDlgButtonChecked(id) == 1; }

    ScriptedDialogHost host;
    // Declared after host because it holds host's address, so it is also destroyed first.
    ScopedDialogHost scope{&host};
    ScriptedMessageBox boxes;
};

using Z = CZRBGrantServicesDlg;

// Each row starts from a new dialog, checks the same defaults, lets the user act, then compares
// the modal result with the two members left behind. Cancelling leaves the count at its default of
// 1.
TEST_F(GrantDialogs, BridgeServicesCountAndSetUp)
{
    const struct {
        const char* what;
        std::function<void(Z&, DialogUser&)> act;
        int32_t result, services, setup;
    } cases[] = {
        {"the defaults", [](Z&, DialogUser& u) { EXPECT_TRUE(u.Click(IDOK)); }, IDOK, 1, Z::kSetupInWizard},
        {"later with 5 typed", [](Z& d, DialogUser& u) {
             // The 5 does not survive the choice to add later: the row expects 0 services.
             EXPECT_TRUE(u.Retype(Z::IDC_SERVICE_COUNT, "5"));
             EXPECT_TRUE(u.Click(Z::IDC_ADD_LATER));
             // Adding later greys out the count and both ways of setting up, since none of them
             // applies any more.
             for (int32_t id : {Z::IDC_SERVICE_COUNT, Z::IDC_SETUP_NOW, Z::IDC_FROM_TEMPLATE})
                 EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
             EXPECT_TRUE(u.Click(IDOK));
         }, IDOK, 0, Z::kSetupInWizard},
        {"later with a count out of range", [](Z&, DialogUser& u) {
             // With services added later the count is not checked: 12 would be too many for adding
             // now, yet OK closes the dialog and the result is 0.
             EXPECT_TRUE(u.Retype(Z::IDC_SERVICE_COUNT, "12"));
             EXPECT_TRUE(u.Click(Z::IDC_ADD_LATER));
             EXPECT_TRUE(u.Click(IDOK));
         }, IDOK, 0, Z::kSetupInWizard},
        {"later, then now again", [](Z& d, DialogUser& u) {
             EXPECT_TRUE(u.Click(Z::IDC_ADD_LATER));
             EXPECT_TRUE(u.Click(Z::IDC_ADD_NOW));
             EXPECT_TRUE(d.GetDlgItem(Z::IDC_SERVICE_COUNT)->IsWindowEnabled());
             // 8 is the highest count accepted, the neighbour of the refused 9 in the next row.
             EXPECT_TRUE(u.Retype(Z::IDC_SERVICE_COUNT, "8"));
             EXPECT_TRUE(u.Click(Z::IDC_FROM_TEMPLATE));
             EXPECT_TRUE(u.Click(IDOK));
         }, IDOK, 8, Z::kFromTemplate},
        {"nine is too many", [this](Z& d, DialogUser& u) {
             EXPECT_TRUE(u.Retype(Z::IDC_SERVICE_COUNT, "9"));
             // The answer is queued first because the message box opens inside the click on OK.
             boxes.Answer(IDOK);
             EXPECT_TRUE(u.Click(IDOK));
             EXPECT_FALSE(d.IsEnded());
             // ASSERT guards the index on the next line. It leaves only this lambda; the checks
             // after Run still happen.
             ASSERT_EQ(boxes.shown.size(), 1u);
             EXPECT_NE(boxes.shown[0].text.find('8'), std::string::npos) << boxes.shown[0].text;
             // 0 is accepted even with services added now, so the range runs from 0 to 8.
             EXPECT_TRUE(u.Retype(Z::IDC_SERVICE_COUNT, "0"));
             EXPECT_TRUE(u.Click(IDOK));
         }, IDOK, 0, Z::kSetupInWizard},
        {"escape", [](Z& d, DialogUser&) { d.OnCmdMsg(IDCANCEL, BN_CLICKED); }, IDCANCEL, 1, Z::kSetupInWizard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the messages of the previous row by assignment. The object keeps its address, so
        // the registration made in the constructor still holds.
        boxes = {};
        Z dialog;
        // The template argument is spelled out because a lambda cannot be deduced as a
        // std::function; once Dlg is given, it converts.
        EXPECT_EQ(Run<Z>(dialog, [&](Z& d, DialogUser& u) {
                      EXPECT_EQ(d.GetWindowText(), "Create ZRB services");
                      EXPECT_EQ(d.GetDlgItemText(Z::IDC_SERVICE_COUNT), "1");
                      EXPECT_TRUE(Checked(d, Z::IDC_SETUP_NOW));
                      EXPECT_TRUE(Checked(d, Z::IDC_ADD_NOW));
                      c.act(d, u);
                  }),
                  c.result);
        EXPECT_EQ(dialog.m_nServices, c.services);
        EXPECT_EQ(dialog.m_nSetupMode, c.setup);
    }
}

TEST_F(GrantDialogs, NewServicesOfferedAndChosen)
{
    const struct {
        const char* services;
        std::vector<std::string> offered;
    } splits[] = {{"Video GW;Audio GW;", {"Video GW", "Audio GW"}}, {"Video GW;Audio GW", {"Video GW"}}, {"", {}}};
    // A name counts only when a semicolon closes it: "Video GW;Audio GW" offers just the first,
    // and an empty text offers nothing.
    for (const auto& s : splits)
        EXPECT_EQ(CNewServicesDlg("gw", s.services).Offered(), s.offered) << s.services;

    using D = CNewServicesDlg;
    D dialog("Gateway gw-1 (Address: 127.0.6.1)", "Video GW;Audio GW;ISDN GW;");
    EXPECT_EQ(Run<D>(dialog, [&](D& d, DialogUser& u) {
                  EXPECT_EQ(d.GetDlgItemText(D::IDC_DEVICE_TEXT),
                            "Gateway gw-1 (Address: 127.0.6.1) was added to the system. It has the following "
                            "&services:");
                  ControlState* list = d.FindState(D::IDC_SERVICES);
                  ASSERT_NE(list, nullptr);
                  ASSERT_EQ(list->items.size(), 3u);
                  // Nothing ticked: asked to tick one, the dialog stays with the list focused.
                  boxes.Answer(IDOK);
                  // Focus is put on OK first, so finding it on the list afterwards shows that the
                  // refusal moved it.
                  EXPECT_TRUE(u.Focus(IDOK));
                  EXPECT_TRUE(u.Click(IDOK));
                  EXPECT_FALSE(d.IsEnded());
                  ASSERT_EQ(boxes.shown.size(), 1u);
                  EXPECT_EQ(boxes.shown[0].text, LoadResString(1529));
                  ASSERT_NE(d.GetFocusState(), nullptr);
                  EXPECT_EQ(d.GetFocusState()->id, D::IDC_SERVICES);
                  // Ticked in the order 2, 0, while Chosen() is expected in list order: Video GW,
                  // then ISDN GW.
                  EXPECT_TRUE(UserInput::ToggleListBoxCheck(*list, 2));
                  EXPECT_TRUE(UserInput::ToggleListBoxCheck(*list, 0));
                  EXPECT_TRUE(u.Click(IDOK));
              }),
              IDOK);
    EXPECT_EQ(dialog.Chosen(), (std::vector<std::string>{"Video GW", "ISDN GW"}));

    // A tick alone chooses nothing: after Cancel the list of chosen services stays empty.
    D cancelled("gw", "Video GW;");
    EXPECT_EQ(Run<D>(cancelled, [](D& d, DialogUser& u) {
                  EXPECT_TRUE(UserInput::ToggleListBoxCheck(*d.FindState(D::IDC_SERVICES), 0));
                  EXPECT_TRUE(u.Click(IDCANCEL));
              }),
              IDCANCEL);
    EXPECT_TRUE(cancelled.Chosen().empty());
}

} // namespace

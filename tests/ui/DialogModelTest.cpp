/*
 * Runs dialogs, property sheets and a wizard from scripts, with DialogUser acting for the person
 * at the controls. Most tests build a SettingsDialog, whose template, data exchange and message
 * map work on the same control ids. A modal test queues its script with host.Expect before
 * DoModal, because the script runs inside that call; the others call Create and work on the open
 * window. Results are read from the dialog's members, which outlive its window. CountingPage plays
 * the same part for sheets, and the last test looks up strings and templates by id.
 */
#include "UiTestSupport.h"

#include "res/StringTable.h"
#include "ui/DataExchange.h"
#include "ui/ModalState.h"
#include "ui/PageHelpers.h"

#include <map>

namespace {

// A dialog in the shape the pages use: labels, an edit for a name, a port, a group of
// radios, a three-state box, a sorted combo and a spin.
const DialogTemplate kTemplate{
    903,
    "Settings",
    120,
    80,
    {
        {-1, CtrlKind::Static, "&Name:", CS_NONE, {}},
        {100, CtrlKind::Edit, "", CS_TABSTOP, {}},
        {-1, CtrlKind::Static, "&Port:", CS_NONE, {}},
        {101, CtrlKind::Edit, "", CS_TABSTOP, {}},
        {-1, CtrlKind::GroupBox, "Mode", CS_NONE, {}},
        {110, CtrlKind::RadioButton, "&Off", CS_GROUP | CS_AUTO, {}},
        {111, CtrlKind::RadioButton, "&On", CS_AUTO, {}},
        {112, CtrlKind::RadioButton, "&Auto", CS_AUTO, {}},
        {120, CtrlKind::CheckBox, "&Log", CS_3STATE | CS_AUTO | CS_GROUP, {}},
        {130, CtrlKind::ComboBox, "", CS_SORT | CS_DROPLIST, {}},
        {140, CtrlKind::Edit, "", CS_NONE, {}},
        {141, CtrlKind::Spin, "", CS_AUTOBUDDY | CS_SETBUDDYINT, {}},
        {1, CtrlKind::PushButton, "OK", CS_DEFAULT, {}},
        {2, CtrlKind::PushButton, "Cancel", CS_NONE, {}},
    }};

// DoDataExchange copies the first four members into the controls on load and back on save. The
// handlers only record what they heard, so a test can still check it once DoModal has returned.
struct SettingsDialog : CDialog {
    SettingsDialog() : CDialog(&kTemplate) {}

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        auto* combo = GetDlgItemAs<CComboBox>(130);
        // AddString returns the place the sorted list gave the entry, so the data must be attached
        // through that result. "alpha" is added second but lands at 0, ahead of "Zulu"; a running
        // counter would give entries the wrong data.
        for (auto [text, data] : {std::pair{"Zulu", 26}, {"alpha", 1}, {"Mike", 13}})
            combo->SetItemData(combo->AddString(text), static_cast<uint64_t>(data));
        // The spin writes into 140, the edit just before it in the template, and this range keeps
        // that number between 0 and 10.
        GetDlgItemAs<CSpinButtonCtrl>(141)->SetRange32(0, 10);
        return TRUE;
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        // Each DDV check directly follows the DDX call for its value, because a failed check is
        // charged to the control exchanged last. With the port's check elsewhere, the focus would
        // go back to the wrong edit.
        DDX_Text(pDX, 100, name);
        DDV_MaxChars(pDX, name, 8);
        DDX_Text(pDX, 101, port);
        DDV_MinMaxUInt(pDX, port, 1, 65535);
        // The value is the place of the checked button in the group that starts at 110, counted
        // from 0: 1 is button 111, 2 is 112, and -1 means none is checked.
        DDX_Radio(pDX, 110, mode);
        DDX_Check(pDX, 120, log);
    }

    BOOL OnCmdMsg(int32_t id, int32_t code) override
    {
        // The range entry passes the id of the clicked button to its handler, so one OnMode serves
        // all three radios.
        static const MsgEntry<SettingsDialog> map[] = {
            OnNotify(EN_CHANGE, 100, &SettingsDialog::OnChangeName),
            OnNotifyRange(BN_CLICKED, 110, 112, &SettingsDialog::OnMode),
            OnNotify(CBN_SELCHANGE, 130, &SettingsDialog::OnPick),
        };
        // The base class gets whatever the map does not take. IDOK and IDCANCEL have no entry
        // above, so they depend on this second call.
        return RouteMessage(*this, map, id, code) || CDialog::OnCmdMsg(id, code);
    }
    void OnChangeName() { ++nameChanges; }
    void OnMode(int32_t id) { clicked.push_back(id); }
    // Takes the data attached to the selected entry, not its index, so the result does not depend
    // on where sorting put the entry.
    void OnPick() { picked = static_cast<int32_t>(GetComboItemData(GetDlgItemAs<CComboBox>(130))); }

    std::string name = "box";
    uint32_t port = 26505;
    int32_t mode = 1;
    int32_t log = 0;
    int nameChanges = 0;
    std::vector<int32_t> clicked;
    int32_t picked = 0;
};

class DialogModelTest : public ScriptedUiTest {};

TEST_F(DialogModelTest, ModalDialogExchangesDataBothWays)
{
    SettingsDialog dlg;
    host.Expect(903, [](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(100), "box");
        EXPECT_EQ(d.GetDlgItemText(101), "26505");
        EXPECT_EQ(d.GetCheckedRadioButton(110, 112), 111);
        EXPECT_EQ(d.GetFocusState(), d.FindState(100)); // the first tab stop
        DialogUser u(d);
        u.Retype(100, "router and more"); // the load set the edit's limit to 8
        // Eight characters fit, and the space is one of them.
        EXPECT_EQ(d.GetDlgItemText(100), "router a");
        u.Retype(100, "router");
        u.Retype(101, "8080");
        u.Click(112);
        u.Click(120);
        u.Click(120); // a three-state box goes on to indeterminate
        u.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(dlg.name, "router");
    EXPECT_EQ(dlg.GetDlgItemText(100), ""); // (gone with the window)
    EXPECT_EQ(dlg.port, 8080u);
    EXPECT_EQ(dlg.mode, 2);
    EXPECT_EQ(dlg.log, BST_INDETERMINATE);
    // Loading checked 111 without a click being heard; only the user's click on 112 is in the
    // list.
    EXPECT_EQ(dlg.clicked, (std::vector<int32_t>{112}));
    EXPECT_GT(dlg.nameChanges, 0);
    EXPECT_EQ(dlg.GetDlgItem(100), nullptr); // the window is gone, the members stay
}

TEST_F(DialogModelTest, FailedCheckNamesTheControlShowsItsMessageAndKeepsTheDialogOpen)
{
    // "0" and "65536" are numbers just outside the range, so DDX_Text reads them and the DDV check
    // fails. The other three do not read as an unsigned 32-bit number (99999999999 is above
    // 4294967295), so DDX_Text itself fails, with the other message.
    struct Case {
        int32_t id;
        const char* text;
        const char* message;
    } cases[] = {
        {101, "0", "Please enter an integer between 1 and 65535."},
        {101, "65536", "Please enter an integer between 1 and 65535."},
        {101, "-1", "Please enter a positive integer."},
        {101, "12ab", "Please enter a positive integer."},
        {101, "99999999999", "Please enter a positive integer."},
    };
    for (const auto& c : cases) {
        SettingsDialog dlg;
        // Each case has its own recorder, so the count of boxes starts from zero for each text.
        ScriptedMessageBox local;
        SetMessageBoxHost(&local);
        host.Expect(903, [&](CDialog& d) {
            DialogUser u(d);
            u.Retype(c.id, c.text);
            // The focus leaves the edit first; finding it there again after OK shows that the
            // failed check moved it back.
            u.Focus(1);
            u.Click(IDOK);
            EXPECT_FALSE(d.IsEnded()) << c.text;
            EXPECT_EQ(d.GetFocusState(), d.FindState(c.id)) << c.text;
            ControlState* s = d.FindState(c.id);
            EXPECT_EQ(s->selEnd - s->selStart, static_cast<int32_t>(s->text.size())); // whole text selected
            // Cancel ends the dialog without running the checks, so the bad text still in the edit
            // brings no second message.
            u.Click(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_EQ(local.shown.size(), 1u) << c.text;
        EXPECT_EQ(local.shown[0].text, c.message);
    }
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(DialogModelTest, FirstFailureWinsAndLaterHelpersDoNothing)
{
    SettingsDialog dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.SetDlgItemText(101, "x");
    dlg.SetDlgItemText(100, "changed");
    CDataExchange dx(&dlg, TRUE);
    std::string name = "kept";
    uint32_t port = 7;
    EXPECT_FALSE(DDX_Text(&dx, 101, port));
    // This edit holds a usable text, but the exchange has already failed, so the call returns
    // FALSE and leaves name as it was.
    EXPECT_FALSE(DDX_Text(&dx, 100, name));
    // 0 is outside 1 to 2, yet this check must not replace the control and message recorded by the
    // first failure.
    EXPECT_FALSE(DDV_MinMaxUInt(&dx, 0, 1, 2));
    EXPECT_EQ(dx.FailedControl(), 101);
    EXPECT_EQ(dx.FailedMessage(), "Please enter a positive integer.");
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(port, 7u);
    dlg.DestroyWindow();
}

TEST_F(DialogModelTest, SavingChecksLengthAndRadioChoice)
{
    SettingsDialog dlg;
    ASSERT_TRUE(dlg.Create());
    CDataExchange dx(&dlg, TRUE);
    // The limit itself is allowed: 8 characters pass and 9 fail.
    EXPECT_TRUE(DDV_MaxChars(&dx, "12345678", 8));
    EXPECT_FALSE(DDV_MaxChars(&dx, "123456789", 8));
    EXPECT_EQ(dx.FailedMessage(), "Please enter no more than 8 characters.");

    dlg.CheckRadioButton(110, 112, 0); // no radio checked
    // A new exchange is needed because dx keeps its failure and would make DDX_Radio do nothing.
    // TRUE means controls to members, so this one saves, whatever its variable is called.
    CDataExchange load(&dlg, TRUE);
    int32_t mode = 5;
    EXPECT_TRUE(DDX_Radio(&load, 110, mode));
    EXPECT_EQ(mode, -1);
    dlg.DestroyWindow();
}

TEST_F(DialogModelTest, AModelessDialogDestroyedOpenLeavesNoWindowBehind)
{
    {
        // The inner scope ends with the window still open, so it is the dialog's destructor that
        // has to take it off the host's list.
        SettingsDialog dlg;
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(host.modeless.size(), 1u);
    }
    EXPECT_TRUE(host.modeless.empty());
}

TEST_F(DialogModelTest, ControlsBehaveAsTheirKindsSay)
{
    SettingsDialog dlg;
    ASSERT_TRUE(dlg.Create());
    auto* combo = dlg.GetDlgItemAs<CComboBox>(130);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetItemText(0), "alpha"); // sorted, case-insensitive
    EXPECT_EQ(combo->GetItemText(2), "Zulu");
    // A start of -1 searches from the top. The sorted order is alpha, Mike, Zulu, and case is
    // ignored, so the match is at 1.
    EXPECT_EQ(combo->FindStringExact(-1, "MIKE"), 1);
    // Adding entries selects none of them, and without a selection the helper gives MERGE_UNSET
    // instead of some entry's data.
    EXPECT_EQ(GetComboItemData(combo), MERGE_UNSET);
    DialogUser(dlg).Select(130, 2);
    // The user's selection sends CBN_SELCHANGE, which the message map leads to OnPick; 26 is the
    // data attached to "Zulu".
    EXPECT_EQ(dlg.picked, 26);
    EXPECT_EQ(combo->GetWindowText(), "Zulu");
    // DeleteString returns the number of entries left, 3 - 1 = 2. "Zulu" moves from place 2 to 1.
    EXPECT_EQ(combo->DeleteString(0), 2);
    EXPECT_EQ(combo->GetCurSel(), 1); // the selection follows its entry

    // The spin writes its position into its buddy, within its range.
    ControlState* spin = dlg.FindState(141);
    UserInput::Spin(*spin, +1);
    UserInput::Spin(*spin, +1);
    EXPECT_EQ(dlg.GetDlgItemText(140), "2");
    // The spin steps from the text in its buddy, not from the 2 it wrote last, or the next step
    // would give 3. From 10 a step up would leave the range, so the text stays.
    dlg.SetDlgItemText(140, "10");
    UserInput::Spin(*spin, +1);
    EXPECT_EQ(dlg.GetDlgItemText(140), "10");

    // Disabled and hidden controls take no user input.
    dlg.GetDlgItem(100)->EnableWindow(FALSE);
    EXPECT_FALSE(DialogUser(dlg).Type(100, "x"));
    dlg.GetDlgItem(110)->ShowWindow(SW_HIDE);
    EXPECT_FALSE(DialogUser(dlg).Click(110));
    dlg.DestroyWindow();
}

TEST_F(DialogModelTest, ModalDepthCountsNestedDialogsAndMessageBoxes)
{
    std::vector<int32_t> seen;
    const int32_t token = AddModalDepthListener([&](int32_t depth) { seen.push_back(depth); });
    SettingsDialog outer;
    SettingsDialog inner;
    host.Expect(903, [&](CDialog& d) {
        EXPECT_EQ(GetModalDepth(), 1);
        EXPECT_EQ(inner.DoModal(), IDCANCEL);
        // The answer is queued before the box is opened, because AfxMessageBox has to return with
        // it inside this script.
        boxes.Answer(IDNO);
        EXPECT_EQ(AfxMessageBox("Sure?", MB_YESNO), IDNO);
        d.EndDialog(IDOK);
    });
    // Both dialogs use template 903, so the scripts are handed out in the order they were queued:
    // the first to outer, this one to inner.
    host.Expect(903, [&](CDialog&) {
        EXPECT_EQ(GetModalDepth(), 2);
        DialogUser(inner).Click(IDCANCEL);
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    // The listener writes to seen by reference, so it has to be removed before seen goes out of
    // scope.
    RemoveModalDepthListener(token);
    EXPECT_EQ(GetModalDepth(), 0);
    // Outer opens (1), inner opens and closes (2, 1), the message box does the same (2, 1), and
    // outer closes (0).
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 1, 2, 1, 0}));
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(DialogModelTest, AScriptThatLeavesItsDialogOpenIsReportedNotHung)
{
    SettingsDialog dlg;
    // This script returns without ending the dialog. The host records an error and DoModal gives
    // IDCANCEL instead of waiting for input that cannot come.
    host.Expect(903, [](CDialog&) {});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(host.errors.size(), 1u);
    // No script is queued for this dialog, which counts as a second error.
    SettingsDialog unexpected;
    EXPECT_EQ(unexpected.DoModal(), IDCANCEL);
    EXPECT_EQ(host.errors.size(), 2u);
}

TEST_F(DialogModelTest, PageHelpersWorkInDialogOrder)
{
    SettingsDialog dlg;
    ASSERT_TRUE(dlg.Create());
    ShowRadioChoice(&dlg, 110, 112, 0);
    EXPECT_EQ(dlg.GetCheckedRadioButton(110, 112), 110);
    // A mixed value names no button, so the whole group is cleared; the 0 expected below is "no
    // id", not the first choice.
    ShowRadioChoice(&dlg, 110, 112, MERGE_MIXED);
    EXPECT_EQ(dlg.GetCheckedRadioButton(110, 112), 0);

    auto* box = dlg.GetDlgItemAs<CButton>(120);
    ShowCheck(box, MERGE_MIXED);
    EXPECT_EQ(box->GetCheck(), BST_INDETERMINATE);
    // A 7 counts as true and the indeterminate box as off, so field becomes 0 and changed is set.
    // With box and field both 1, further down, changed stays 0.
    uint8_t field = 7, changed = 0;
    ReadCheck(true, box, &field, &changed);
    EXPECT_EQ(field, 0); // indeterminate reads as off; the field differed as a boolean
    EXPECT_EQ(changed, 1);
    ShowCheck(box, 1);
    field = 1;
    changed = 0;
    ReadCheck(true, box, &field, &changed);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(GetCheck(box), 1);

    // state remembers what was last applied. -1 is neither on nor off, so the first call is sure
    // to act; the second finds its state already there and leaves alone the button enabled by hand
    // in between.
    int32_t state = -1;
    EnableRange(&dlg, 110, 120, false, &state);
    for (int32_t id : {110, 111, 112, 120})
        EXPECT_FALSE(dlg.GetDlgItem(id)->IsWindowEnabled()) << id;
    EXPECT_TRUE(dlg.GetDlgItem(130)->IsWindowEnabled());
    dlg.GetDlgItem(110)->EnableWindow(TRUE);
    EnableRange(&dlg, 110, 120, false, &state); // same state: nothing happens
    EXPECT_TRUE(dlg.GetDlgItem(110)->IsWindowEnabled());

    // shown works like state above: it starts at 1, so hiding is a change. The last id is not part
    // of this range, so 130 stays visible, whereas EnableRange also disabled its last id, 120.
    uint8_t shown = 1;
    ShowControlGroup(&dlg, 110, 130, false, &shown);
    EXPECT_FALSE(dlg.GetDlgItem(112)->IsWindowVisible());
    EXPECT_FALSE(dlg.GetDlgItem(120)->IsWindowVisible());
    EXPECT_TRUE(dlg.GetDlgItem(130)->IsWindowVisible());
    dlg.DestroyWindow();
}

// A page that refuses to be left while its edit is empty, and counts applies.
const DialogTemplate kPageTemplate{904, "General", 0, 0, {{200, CtrlKind::Edit, "", CS_NONE, {}}}};

struct CountingPage : CPropertyPage {
    CountingPage() : CPropertyPage(&kPageTemplate) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 200, value);
        // The check is for saving only; on load an empty value has to reach the edit without a
        // failure.
        if (pDX->m_bSaveAndValidate && value.empty())
            pDX->Fail("empty");
    }
    BOOL OnCmdMsg(int32_t id, int32_t code) override
    {
        // Marking the page as modified on a change in the edit is what enables the sheet's Apply
        // button.
        if (id == 200 && code == EN_CHANGE)
            SetModified(TRUE);
        return CPropertyPage::OnCmdMsg(id, code);
    }
    void OnOK() override { ++applied; }
    std::string value = "v";
    int applied = 0;
};

TEST_F(DialogModelTest, PropertySheetAppliesCreatedPagesAndGuardsPageChanges)
{
    CountingPage first, second, third;
    CPropertySheet sheet("Properties");
    for (auto* p : {&first, &second, &third})
        sheet.AddPage(p);
    host.ExpectSheet([&](CPropertySheet& s) {
        EXPECT_TRUE(first.IsCreated());
        EXPECT_FALSE(second.IsCreated()); // pages are made when first shown
        DialogUser(first).Retype(200, "");
        // A page is saved and checked before it is left. The empty edit fails that, so the sheet
        // stays on page 0.
        EXPECT_FALSE(s.SetActivePage(1));
        EXPECT_EQ(s.GetActiveIndex(), 0);
        DialogUser(first).Type(200, "x");
        EXPECT_TRUE(s.IsApplyEnabled());
        EXPECT_TRUE(s.SetActivePage(1));
        EXPECT_TRUE(s.PressButton(PSBTN_OK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(first.applied, 1);
    // The second page was shown but never edited. Having been created is enough for OK to apply
    // it.
    EXPECT_EQ(second.applied, 1);
    EXPECT_EQ(third.applied, 0); // never shown, never applied
    EXPECT_EQ(first.value, "x");
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(DialogModelTest, WizardWalksItsPagesAndFinishes)
{
    CountingPage a, b;
    CPropertySheet wizard("New item");
    wizard.AddPage(&a);
    wizard.AddPage(&b);
    wizard.SetWizardMode();
    host.ExpectSheet([&](CPropertySheet& s) {
        // The buttons on offer decide which presses are taken: with only Next set, Finish is
        // refused. The last page therefore needs its own set before Finish works.
        s.SetWizardButtons(PSWIZB_NEXT);
        EXPECT_FALSE(s.PressButton(PSBTN_FINISH));
        EXPECT_TRUE(s.PressButton(PSBTN_NEXT));
        EXPECT_EQ(s.GetActiveIndex(), 1);
        s.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        EXPECT_TRUE(s.PressButton(PSBTN_FINISH));
    });
    // A finished wizard returns its own code, where a sheet closed with OK returns IDOK.
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
}

TEST(Resources, StringsAndTemplatesAreFoundById)
{
    EXPECT_EQ(LoadResString(1017), "Login To %1");
    EXPECT_EQ(FormatResString(1017, {"10.0.0.1"}), "Login To 10.0.0.1");
    EXPECT_EQ(LoadResString(25502), "The password is too long. Please type a shorter password.");
    std::string out = "unchanged";
    EXPECT_FALSE(LoadResString(4, out));
    EXPECT_EQ(out, "unchanged");

    std::map<uint32_t, std::string> seen;
    for (const auto& e : AllResStrings()) {
        // An id may be listed more than once as long as its text is the same. emplace keeps the
        // first text, and later ones are compared with it.
        auto [it, fresh] = seen.emplace(e.id, e.text);
        EXPECT_TRUE(fresh || it->second == e.text) << "string " << e.id << " has two texts";
    }

    const DialogTemplate* login = FindDialogTemplate(654);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->caption, "Login To New OVX");
    // Find gives null for an id the template lacks; the assert stops the test before the next line
    // uses the pointer.
    ASSERT_NE(login->Find(2001), nullptr);
    EXPECT_TRUE(login->Find(2001)->style & CS_PASSWORD);
    EXPECT_EQ(FindDialogTemplate(1), nullptr);
}

} // namespace

// The wx mirror under Xvfb: real widgets built from a template, typing into them
// reaches the model, the model's changes reach them, and OK returns the values.
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"
#include "ui/FilterEdit.h"
#include "ui/KQIPCombo.h"
#include "ui/PropertySheet.h"
#include "ui/wx/WxDialogHost.h"

#include "WxDialogFixture.h"
#include "WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

namespace {

// Plays a user on real dialogs and checks both the widgets and the values that remain in the
// dialog object. Each test sets host.onModalShown before it calls DoModal, and the hook does the
// typing and clicking while the modal dialog is up. Inside the hook, host.MirrorOf leads from a
// dialog or page to its mirror, and FindWidget from a control id to the widget. A hook has to end
// its dialog itself, by pressing OK or by EndDialog, because DoModal returns only then. Checks of
// the saved values follow DoModal.
const DialogTemplate kTemplate{
    905,
    "Connection",
    0,
    0,
    {
        {-1, CtrlKind::Static, "Po&rt:", CS_NONE, {}},
        {10, CtrlKind::Edit, "", CS_TABSTOP, {}},
        {-1, CtrlKind::Static, "&Address:", CS_NONE, {}},
        {11, CtrlKind::Edit, "", CS_TABSTOP, {}},
        {-1, CtrlKind::GroupBox, "Options", CS_NONE, {}},
        {12, CtrlKind::CheckBox, "&Secure", CS_AUTO, {}},
        {-1, CtrlKind::Static, "&Server:", CS_NONE, {}},
        {13, CtrlKind::ComboBox, "", CS_SORT, {}},
        {1, CtrlKind::PushButton, "OK", CS_DEFAULT, {}},
        {2, CtrlKind::PushButton, "Cancel", CS_NONE, {}},
    }};

struct ConnectionDialog : CDialog {
    ConnectionDialog() : CDialog(&kTemplate) {}
    BOOL OnInitDialog() override
    {
        // The controls are bound and the combo filled before the base OnInitDialog, so the first
        // load of values already finds the filter and the entries in place.
        port.SubclassDlgItem(10, this);
        port.SetAllowedChars("0123456789");
        address.SubclassDlgItem(11, this);
        auto* servers = GetDlgItemAs<CComboBox>(13);
        // Added in reverse order on purpose: only the template's CS_SORT can put "alpha" first.
        servers->AddString("zeta");
        servers->AddString("alpha");
        CDialog::OnInitDialog();
        return TRUE;
    }
    // Runs in both directions, to fill the controls and to read them back on OK.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 10, portValue);
        DDV_MinMaxUInt(pDX, portValue, 1, 65535);
        DDX_Check(pDX, 12, secure);
        DDX_CBString(pDX, 13, server);
        // The address is only ever read, never loaded, so its field starts empty. A failed read on
        // saving reports control 11 and keeps the dialog open.
        if (pDX->m_bSaveAndValidate && !address.GetAddress(addressValue))
            pDX->FailOn(11, "Please type a valid IP network address");
    }
    CFilterEdit port;
    CKQIPEdit address;
    uint32_t portValue = 26505;
    int32_t secure = 0;
    std::string server;
    std::string addressValue;
};

using MirrorTest = WxDialogFixture<>;

TEST_F(MirrorTest, DialogBuiltFromTemplateMirrorsBothWaysAndOKReturnsValues)
{
    ConnectionDialog dlg;
    // Shows that the hook ran at all; without it, a hook that is never called would go unnoticed
    // here.
    bool ran = false;
    host.onModalShown = [&](CDialog& d, wxDialog& window) {
        ran = true;
        DialogMirror* mirror = host.MirrorOf(d);
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(window.GetTitle(), "Connection");

        auto* port = dynamic_cast<wxTextCtrl*>(mirror->FindWidget(10));
        auto* address = dynamic_cast<wxTextCtrl*>(mirror->FindWidget(11));
        auto* secure = dynamic_cast<wxCheckBox*>(mirror->FindWidget(12));
        auto* servers = dynamic_cast<wxComboBox*>(mirror->FindWidget(13));
        // A dynamic_cast gives null for a missing widget or one of another class, so this covers
        // both before the pointers are used.
        ASSERT_TRUE(port && address && secure && servers);
        EXPECT_EQ(port->GetValue(), "26505"); // the load reached the widget
        ASSERT_EQ(servers->GetCount(), 2u);
        EXPECT_EQ(servers->GetString(0), "alpha"); // sorted by the model

        // Typing goes through the filter and the mask of the model.
        port->SetSelection(-1, -1);
        // The old text is selected, so the first digit replaces 26505; of 8, a, 0, é, 8, 0 the
        // filter lets 8080 through. The literal is split because \xA9 would otherwise take the
        // following 8 and 0 as further hex digits.
        TypeInto(port, wxString::FromUTF8("8a0\xC3\xA9" "80")); // a non-ASCII letter is refused too
        EXPECT_EQ(port->GetValue(), "8080");
        EXPECT_EQ(d.GetDlgItemText(10), "8080");
        TypeInto(address, "10.1.2.3");
        EXPECT_EQ(address->GetValue(), "10 .1  .2  .3  "); // "." moves on to the next octet

        // A click on the box, a choice in the combo and typing into its edit part.
        secure->SetValue(true);
        // SetValue changes the box without sending an event, so the click is sent by hand for the
        // model to hear of it.
        wxCommandEvent click(wxEVT_CHECKBOX, secure->GetId());
        click.SetEventObject(secure);
        secure->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(d.IsDlgButtonChecked(12), BST_CHECKED);
        EXPECT_EQ(servers->GetValue(), "alpha"); // the empty value selected the first entry
        // With everything selected, the typed text replaces "alpha" instead of being added to it.
        servers->SelectAll();
        TypeInto(servers, "gamma");
        EXPECT_EQ(d.GetDlgItemText(13), "gamma");

        // The model's changes reach the widgets.
        d.GetDlgItem(12)->EnableWindow(FALSE);
        // Disabling the box does not lose its check: secure is still saved as 1 below.
        EXPECT_FALSE(secure->IsEnabled());
        d.SetWindowText("Connection 2");
        EXPECT_EQ(window.GetTitle(), "Connection 2");

        Press(mirror->FindWidget(IDOK));
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(dlg.portValue, 8080u);
    EXPECT_EQ(dlg.secure, 1);
    EXPECT_EQ(dlg.server, "gamma");
    EXPECT_EQ(dlg.addressValue, "10.1.2.3");
}

TEST_F(MirrorTest, FailedCheckKeepsTheWindowOpenUntilFixed)
{
    ConnectionDialog dlg;
    host.onModalShown = [&](CDialog& d, wxDialog& window) {
        DialogMirror* mirror = host.MirrorOf(d);
        // The port still holds its default 26505, which is within 1 to 65535, so the address alone
        // stops the save.
        Press(mirror->FindWidget(IDOK)); // the address is empty
        EXPECT_TRUE(window.IsModal());
        EXPECT_FALSE(d.IsEnded());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Please type a valid IP network address");
        TypeInto(mirror->FindWidget(11), "192.168.1.1");
        Press(mirror->FindWidget(IDOK));
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.addressValue, "192.168.1.1");
}

const DialogTemplate kPage{906, "Page", 0, 0, {{-1, CtrlKind::Static, "&Value:", CS_NONE, {}}, {20, CtrlKind::Edit, "", CS_NONE, {}}}};

struct ValuePage : CPropertyPage {
    ValuePage() : CPropertyPage(&kPage) {}
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 20, value); }
    // Marks the page as modified when its edit changes, then hands every command on to the base
    // class.
    BOOL OnCmdMsg(int32_t id, int32_t code) override
    {
        if (id == 20 && code == EN_CHANGE)
            SetModified(TRUE);
        return CPropertyPage::OnCmdMsg(id, code);
    }
    std::string value;
};

TEST_F(MirrorTest, SheetShowsPagesInANotebook)
{
    ValuePage first, second;
    first.SetTitle("First");
    second.SetTitle("Second");
    CPropertySheet sheet("Properties");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    host.onModalShown = [&](CDialog&, wxDialog& window) {
        wxNotebook* book = nullptr;
        // Takes the first notebook among the window's direct children; book stays null if there is
        // none, which the check after the loop catches.
        for (wxWindow* child : window.GetChildren())
            if ((book = dynamic_cast<wxNotebook*>(child)))
                break;
        ASSERT_NE(book, nullptr);
        ASSERT_EQ(book->GetPageCount(), 2u);
        EXPECT_EQ(book->GetPageText(1), "Second");
        TypeInto(host.MirrorOf(first)->FindWidget(20), "one");
        book->SetSelection(1); // the user picks the second tab
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        ASSERT_NE(host.MirrorOf(second), nullptr);
        TypeInto(host.MirrorOf(second)->FindWidget(20), "two");
        sheet.PressButton(PSBTN_OK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // OK saves the first page too, although the second is the active one.
    EXPECT_EQ(first.value, "one");
    EXPECT_EQ(second.value, "two");
}

} // namespace

namespace {

const DialogTemplate kAddress{908, "Address", 0, 0, {{40, CtrlKind::ComboBox, "", CS_NONE, {}}, {1, CtrlKind::PushButton, "OK", CS_DEFAULT, {}}}};

struct AddressDialog : CDialog {
    AddressDialog() : CDialog(&kAddress) {}
    BOOL OnInitDialog() override
    {
        combo.Init(40, this, FALSE, nullptr);
        // Stored in padded form, each octet right-aligned in three places, while typed digits
        // stand at the left of theirs.
        combo.AddString("192.168.  1. 10");
        return CDialog::OnInitDialog();
    }
    CKQIPCombo combo;
};

TEST_F(MirrorTest, AddressComboTypesThroughItsMaskAndShowsAChosenEntry)
{
    AddressDialog dlg;
    host.onModalShown = [&](CDialog& d, wxDialog&) {
        auto* box = dynamic_cast<wxComboBox*>(host.MirrorOf(d)->FindWidget(40));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetValue(), "   .   .   .   ");
        box->SetInsertionPoint(0);
        TypeInto(box, "10.0.0.1x");
        // Each "." jumps to the next octet and the "x" is refused, which leaves four octets of
        // three places each.
        EXPECT_EQ(box->GetValue(), "10 .0  .0  .1  ");
        std::string text;
        EXPECT_TRUE(dlg.combo.GetText(text));
        // GetText drops the padding that the box shows.
        EXPECT_EQ(text, "10.0.0.1");

        // Only the event carries the choice, index 0; the box's own selection is not set, so its
        // new text has to come from the handling of the event.
        wxCommandEvent pick(wxEVT_COMBOBOX, box->GetId());
        pick.SetInt(0);
        pick.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(pick);
        EXPECT_TRUE(dlg.combo.GetText(text));
        EXPECT_EQ(text, "192.168.1.10");
        EXPECT_EQ(box->GetValue(), "192.168.  1. 10");
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

} // namespace

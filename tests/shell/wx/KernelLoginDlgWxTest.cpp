// The login dialog as a real window: built by the generic mirror from its template,
// typing into its widgets reaches the model, a refusal keeps it open, OK returns the
// values with the password scrambled.
#include "infra/EncryptedString.h"
#include "shell/KernelLoginDlg.h"
#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "ui/wx/WxDialogHost.h"
#include "ui/wx/WxDialogFixture.h"
#include "ui/wx/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>

namespace {

using Dlg = CKernelLoginDlg;

using KernelLoginDlgWxTest = WxDialogFixture<corvane::test::IsolatedTest>;

// The host calls onModalShown from within DoModal with both the dialog's model (d) and its real
// window, so each step can act on a widget and read the result back from the model. The values the
// dialog hands out are checked after DoModal has returned.
TEST_F(KernelLoginDlgWxTest, NewServerTypedIntoTheWidgetsComesBackOnOK)
{
    Dlg dlg(FALSE, std::vector<std::string>{}, nullptr);
    // The checks live in a callback, so a dialog that never showed would skip them silently; this
    // flag is tested after DoModal to rule that out.
    bool ran = false;
    host.onModalShown = [&](CDialog& d, wxDialog& window) {
        ran = true;
        EXPECT_EQ(window.GetTitle(), "Login To New OVX");
        auto* address = Widget<wxComboBox>(d, Dlg::IDC_ADDRESS);
        auto* user = Widget<wxTextCtrl>(d, Dlg::IDC_USER);
        auto* password = Widget<wxTextCtrl>(d, Dlg::IDC_PASSWORD);
        auto* port = Widget<wxTextCtrl>(d, Dlg::IDC_PORT);
        auto* save = Widget<wxCheckBox>(d, Dlg::IDC_SAVE);
        // The pointers are dereferenced from here on. A failed ASSERT inside the lambda leaves the
        // lambda alone, not the test.
        ASSERT_TRUE(address && user && password && port && save);
        EXPECT_TRUE(password->HasFlag(wxTE_PASSWORD));
        EXPECT_FALSE(save->IsShown());
        EXPECT_EQ(port->GetValue(), "26505");

        TypeInto(address, "127.0.0.2");
        // In wx, -1, -1 selects the whole text, so the typed digits replace the default 26505
        // instead of being added to it.
        port->SetSelection(-1, -1);
        // The letters are dropped one by one as they are typed: 2, 6, 5, 1 and 0 remain, which
        // gives 26510.
        TypeInto(port, "2a6b5c1d0");
        TypeInto(user, "admin");
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_ADDRESS), "127.0.0.2");
        EXPECT_EQ(port->GetValue(), "26510"); // the model's filter decided
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_USER), "admin");

        // Without a password the dialog stays up with the focus on the password.
        Press(Widget<wxWindow>(d, IDOK));
        // Address, port and user name are filled in by now, so the one box must be about the
        // password.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Please type a password.");
        EXPECT_FALSE(d.IsEnded());
        ASSERT_NE(d.GetFocusState(), nullptr);
        EXPECT_EQ(d.GetFocusState()->id, Dlg::IDC_PASSWORD);

        TypeInto(password, "open sesame");
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_PASSWORD), "open sesame");
        Press(Widget<wxWindow>(d, IDOK));
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(dlg.m_strAddress, "127.0.0.2");
    EXPECT_EQ(dlg.m_nPort, 26510u);
    EXPECT_EQ(dlg.m_strUserName, "admin");
    // The scrambled text must not contain the password, yet it must be reversible: decrypting it
    // below gives back what was typed.
    EXPECT_EQ(dlg.m_strEncryptedPassword.find("open sesame"), std::string::npos);
    CDecryptedString plain;
    plain.SetEncryptedText(dlg.m_strEncryptedPassword.c_str());
    EXPECT_EQ(plain, "open sesame");
}

TEST_F(KernelLoginDlgWxTest, ConnectedServerShowsItsAddressAndPortDisabled)
{
    // Title, address, port and user name are all taken from this server, so the password is the
    // one thing left to type.
    const KernelLoginServer server{"127.0.0.2", 26510, true, "operator", false};
    Dlg dlg(FALSE, {}, &server);
    bool ran = false;
    host.onModalShown = [&](CDialog& d, wxDialog& window) {
        ran = true;
        EXPECT_EQ(window.GetTitle(), "Login To 127.0.0.2");
        auto* address = Widget<wxComboBox>(d, Dlg::IDC_ADDRESS);
        auto* port = Widget<wxTextCtrl>(d, Dlg::IDC_PORT);
        auto* user = Widget<wxTextCtrl>(d, Dlg::IDC_USER);
        auto* password = Widget<wxTextCtrl>(d, Dlg::IDC_PASSWORD);
        ASSERT_TRUE(address && port && user && password);
        EXPECT_EQ(address->GetValue(), "127.0.0.2");
        // Address and port are locked against editing, but OK must still return them in the
        // dialog's fields, as checked at the end.
        EXPECT_FALSE(address->IsEnabled());
        EXPECT_EQ(port->GetValue(), "26510");
        EXPECT_FALSE(port->IsEnabled());
        EXPECT_EQ(user->GetValue(), "operator");
        EXPECT_EQ(d.GetFocusState()->id, Dlg::IDC_PASSWORD);
        TypeInto(password, "pw");
        Press(Widget<wxWindow>(d, IDOK));
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(dlg.m_strAddress, "127.0.0.2");
    EXPECT_EQ(dlg.m_nPort, 26510u);
    EXPECT_EQ(dlg.m_strUserName, "operator");
}

// Keys from the X server, as a person's keyboard sends them: a character typed over the
// selected text replaces it, however the text was selected.
TEST_F(KernelLoginDlgWxTest, ACharacterTypedOverTheSelectedPortReplacesIt)
{
    Dlg dlg(FALSE, std::vector<std::string>{}, nullptr);
    bool ran = false;
    // Kept as a lambda of its own: a failed ASSERT returns from it to onModalShown, which then
    // still presses Cancel and lets DoModal end.
    const auto typeOver = [&](CDialog& d, wxDialog& window) {
        auto* port = Widget<wxTextCtrl>(d, Dlg::IDC_PORT);
        ASSERT_NE(port, nullptr);
        // Simulated keys go to whichever window has the keyboard focus, so the test waits until
        // the port field really has it.
        window.Raise();
        port->SetFocus();
        ASSERT_TRUE(WaitLong([&] { return wxWindow::FindFocus() == port; }, std::chrono::seconds(10)));
        wxUIActionSimulator keyboard;
        const struct {
            const char* how;
            std::function<void()> select;
            wxString typed;
            wxString expected;
        } cases[] = {
            {"selected by the program", [&] { port->SelectAll(); }, "0", "0"},
            {"selected with Shift+Home", [&] {
                 // End puts the caret behind the last digit first, so that Shift+Home selects the
                 // whole text backwards.
                 keyboard.Char(WXK_END);
                 keyboard.Char(WXK_HOME, wxMOD_SHIFT);
             }, "7", "7"},
            {"the last two digits selected", [&] { port->SetSelection(3, 5); }, "1", "2651"},
        };
        // In the last case the selection from 3 to 5 covers the "05" of 26505, so typing 1 leaves
        // 2651.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.how);
            // Each case starts again from the same text, set through the model. Waiting for the
            // widget to show it keeps the earlier case's text from being selected.
            d.SetDlgItemText(Dlg::IDC_PORT, "26505");
            ASSERT_TRUE(WaitLong([&] { return port->GetValue() == "26505"; }, std::chrono::seconds(5)));
            c.select();
            keyboard.Text(c.typed.c_str());
            // The key events arrive through the event loop some time after they are sent, so the
            // result is polled for and not read at once.
            EXPECT_TRUE(WaitLong([&] { return port->GetValue() == c.expected; }, std::chrono::seconds(10)))
                << port->GetValue();
            // The replacement must have reached the model too, not just the widget.
            EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_PORT), std::string(c.expected.utf8_str()));
        }
    };
    host.onModalShown = [&](CDialog& d, wxDialog& window) {
        ran = true;
        typeOver(d, window);
        Press(Widget<wxWindow>(d, IDCANCEL)); // also after a failed assertion
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(ran);
}

} // namespace

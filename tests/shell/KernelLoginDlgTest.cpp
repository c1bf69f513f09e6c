// The login dialog without a display: what it shows for a new, a known and a refused
// server, what it refuses and where it puts the focus, the recent servers it remembers,
// and the password that leaves it only scrambled.
#include "infra/EncryptedString.h"
#include "res/StringTable.h"
#include "shell/KernelLoginDlg.h"
#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "ui/AppProfile.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Dlg = CKernelLoginDlg;

// Fixture for the dialog built from plain values instead of document servers. LoginTo goes through
// Run and PressOK, and Recent reads back what an accepted login stored in the profile. Several
// tests rely on that list being empty when they start.
class KernelLoginDlgTest : public corvane::test::IsolatedTest {
protected:
    // The box is registered once it is constructed and withdrawn before it is destroyed.
    KernelLoginDlgTest() { SetMessageBoxHost(&boxes); }
    ~KernelLoginDlgTest() override { SetMessageBoxHost(nullptr); }

    // Runs the dialog with a script that plays the user.
    int32_t Run(Dlg& dlg, const std::function<void(Dlg&, DialogUser&)>& script)
    {
        // The script has to be queued before DoModal opens the dialog. It works on the captured
        // dlg, so it can use members that CDialog lacks.
        host.Expect(Dlg::IDD, [&](CDialog&) {
            DialogUser user(dlg);
            script(dlg, user);
        });
        const int32_t result = dlg.DoModal();
        EXPECT_TRUE(host.errors.empty()) << host.errors.front();
        return result;
    }

    // Presses OK; returns the message shown when it was refused (empty when accepted).
    std::string PressOK(Dlg& dlg, DialogUser& user)
    {
        // Counting first lets a script press OK several times and still tell a new message from an
        // earlier one.
        const size_t before = boxes.shown.size();
        user.Click(IDOK);
        // An ended dialog means OK was accepted. Otherwise exactly one new message is expected.
        if (dlg.IsEnded())
            return std::string();
        EXPECT_EQ(boxes.shown.size(), before + 1);
        // A refusal without a message gives "(no message)", which cannot be mistaken for the empty
        // string of an accepted OK.
        return boxes.shown.size() > before ? boxes.shown.back().text : std::string("(no message)");
    }

    // 0 stands for no focus at all, so a comparison with a control's id fails instead of following
    // a null pointer.
    static int32_t Focused(Dlg& dlg) { return dlg.GetFocusState() ? dlg.GetFocusState()->id : 0; }

    // Reads the stored list straight from the profile, oldest address first: a count, then the
    // entries "Address 0" up to count - 1. A missing count gives an empty list.
    static std::vector<std::string> Recent()
    {
        std::vector<std::string> out;
        const uint32_t n = GetProfileInt(Dlg::kRecentSection, "List Count", 0);
        for (uint32_t i = 0; i < n; ++i)
            out.push_back(GetProfileString(Dlg::kRecentSection, "Address " + std::to_string(i)));
        return out;
    }

    // Logs in to a new server with an address, as the user types it.
    int32_t LoginTo(const std::string& address)
    {
        // The empty list names its type because the dialog can also be built from a list of
        // CKernelData pointers, and a bare {} would not say which is meant.
        Dlg dlg(FALSE, std::vector<std::string>{}, nullptr);
        return Run(dlg, [&](Dlg& d, DialogUser& u) {
            u.Type(Dlg::IDC_ADDRESS, address);
            u.Type(Dlg::IDC_USER, "admin");
            u.Type(Dlg::IDC_PASSWORD, "pw");
            // The port is not typed: the dialog's default is enough for OK to pass.
            EXPECT_EQ(PressOK(d, u), "");
        });
    }

    ScriptedDialogHost host;
    ScopedDialogHost scope{&host};
    ScriptedMessageBox boxes;
};

// A null server means a new one: the address starts empty and can be edited, and the port has its
// default. The test then follows the typed values into the members, the recent list and the
// scrambled password.
TEST_F(KernelLoginDlgTest, NewServerAsksForEverythingAndReturnsTheValues)
{
    Dlg dlg(FALSE, {"10.0.0.9"}, nullptr);
    const int32_t result = Run(dlg, [&](Dlg& d, DialogUser& u) {
        EXPECT_EQ(d.GetWindowText(), "Login To New OVX");
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_PORT), "26505");
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_ADDRESS), "");
        EXPECT_EQ(Focused(d), Dlg::IDC_ADDRESS); // the framework's first tab stop
        CWnd* save = d.GetDlgItem(Dlg::IDC_SAVE);
        // The save box is hidden and disabled here, and the result below is FALSE.
        EXPECT_FALSE(save->IsWindowVisible());
        EXPECT_FALSE(save->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(Dlg::IDC_ADDRESS)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(Dlg::IDC_PORT)->IsWindowEnabled());

        // A host name is an address too; the port takes digits only; the user name
        // stops at 32 characters.
        u.Type(Dlg::IDC_ADDRESS, "kernel-east.lab");
        // The x and the dash are dropped and the digits 2, 6, 6, 0, 0 remain. Retype still reports
        // success, although not every character was taken.
        EXPECT_TRUE(u.Retype(Dlg::IDC_PORT, "2x6-600"));
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_PORT), "26600");
        u.Type(Dlg::IDC_USER, std::string(40, 'u'));
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_USER), std::string(32, 'u'));
        u.Type(Dlg::IDC_PASSWORD, "s3cret");
        EXPECT_EQ(PressOK(d, u), "");
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(dlg.m_strAddress, "kernel-east.lab");
    EXPECT_EQ(dlg.m_nPort, 26600u);
    EXPECT_EQ(dlg.m_strUserName, std::string(32, 'u'));
    EXPECT_EQ(dlg.m_bSavePassword, FALSE);
    // Only the address is remembered, without the port or the user.
    EXPECT_EQ(Recent(), (std::vector<std::string>{"kernel-east.lab"}));

    // The password leaves the dialog only scrambled.
    const std::string& scrambled = dlg.m_strEncryptedPassword;
    ASSERT_FALSE(scrambled.empty());
    EXPECT_EQ(scrambled.find("s3cret"), std::string::npos);
    // The scrambled text ends in a capital from A to R. The plain password ends in a small t, so
    // this also tells the two apart.
    EXPECT_GE(scrambled.back(), 'A');
    EXPECT_LE(scrambled.back(), 'R');
    CDecryptedString plain;
    // Not finding the plain text would also be true of garbage; turning it back proves that the
    // password is really in there.
    plain.SetEncryptedText(scrambled.c_str());
    EXPECT_EQ(plain, "s3cret");
    // The password must not slip out through the other text members either.
    for (const std::string* member : {&dlg.m_strAddress, &dlg.m_strUserName})
        EXPECT_EQ(member->find("s3cret"), std::string::npos);
}

// A known server fills in everything but the password, which is why the focus goes there. The
// link's state decides whether address and port can be edited, and a retry changes the caption.
TEST_F(KernelLoginDlgTest, KnownServerShowsItsSettings)
{
    struct Case {
        const char* name;
        // Locks address and port when true; the checks below use its negation.
        bool connected;
        // Takes precedence in the caption: the retry row has an address too, but shows the
        // wrong-login text.
        BOOL retry;
        const char* caption;
    };
    const Case cases[] = {
        {"connected", true, FALSE, "Login To 10.0.0.5"},
        {"link down", false, FALSE, "Login To 10.0.0.5"},
        {"retry", true, TRUE, "Wrong Login User/Password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the dialog, which receives a pointer to it, so it lives longer than the
        // dialog.
        const KernelLoginServer server{"10.0.0.5", 26510, c.connected, "operator", true};
        // The other server with the same address matters only while the address may change.
        Dlg dlg(c.retry, {"10.0.0.7"}, &server);
        const int32_t result = Run(dlg, [&](Dlg& d, DialogUser& u) {
            EXPECT_EQ(d.GetWindowText(), c.caption);
            EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_ADDRESS), "10.0.0.5");
            EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_PORT), "26510");
            EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_USER), "operator");
            EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_PASSWORD), "");
            EXPECT_EQ(d.GetDlgItem(Dlg::IDC_ADDRESS)->IsWindowEnabled(), !c.connected);
            EXPECT_EQ(d.GetDlgItem(Dlg::IDC_PORT)->IsWindowEnabled(), !c.connected);
            EXPECT_EQ(Focused(d), Dlg::IDC_PASSWORD);
            // A disabled address takes no typing.
            EXPECT_EQ(u.Type(Dlg::IDC_ADDRESS, "9"), !c.connected);
            // With the link down the 9 was accepted and changed the address. It is typed afresh so
            // that all three rows can expect 10.0.0.5.
            if (!c.connected)
                u.Retype(Dlg::IDC_ADDRESS, "10.0.0.5");
            u.Type(Dlg::IDC_PASSWORD, "pw");
            EXPECT_EQ(PressOK(d, u), "");
        });
        ASSERT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_strAddress, "10.0.0.5");
        EXPECT_EQ(dlg.m_nPort, 26510u);
        EXPECT_EQ(dlg.m_strUserName, "operator");
        EXPECT_EQ(dlg.m_bSavePassword, TRUE); // the hidden box keeps the server's choice
    }
}

// With no known server the focus would normally start on the address; a retry moves it to the
// password even though the address is empty.
TEST_F(KernelLoginDlgTest, RetryForANewServerFocusesThePassword)
{
    Dlg dlg(TRUE, std::vector<std::string>{}, nullptr);
    Run(dlg, [&](Dlg& d, DialogUser&) {
        EXPECT_EQ(d.GetWindowText(), "Wrong Login User/Password");
        EXPECT_EQ(Focused(d), Dlg::IDC_PASSWORD);
        // The script has to end the dialog itself, here by cancelling, which must not add to the
        // recent servers.
        d.OnCancel();
    });
    EXPECT_EQ(dlg.GetModalResult(), IDCANCEL);
    EXPECT_TRUE(Recent().empty());
}

// Each row spoils one field and keeps the others valid, so the message and the focus can only come
// from that field.
TEST_F(KernelLoginDlgTest, EachRefusalNamesItsFieldAndKeepsTheDialogOpen)
{
    // Built from the same string resource with the limits 1 and 65535, so both port rows just
    // outside the range, 0 and 65536, expect one text.
    const std::string range = FormatResString(IDP_PARSE_INT_RANGE, {"1", "65535"});
    struct Case {
        const char* name;
        const char* address;
        const char* port;
        const char* user;
        const char* password;
        std::string message;
        // Id of the control that must hold the focus after the refusal, so the user can correct it
        // at once.
        int32_t focus;
    };
    const Case cases[] = {
        {"no address", "", "26505", "admin", "pw", "Please type a valid IP network address", Dlg::IDC_ADDRESS},
        {"address of another server", "10.0.0.9", "26505", "admin", "pw",
         "You already have a connection to this OVX.\nPlease type a different network address.", Dlg::IDC_ADDRESS},
        {"port 0", "10.0.0.1", "0", "admin", "pw", range, Dlg::IDC_PORT},
        {"port 65536", "10.0.0.1", "65536", "admin", "pw", range, Dlg::IDC_PORT},
        {"no port", "10.0.0.1", "", "admin", "pw", LoadResString(IDP_PARSE_UINT), Dlg::IDC_PORT},
        {"no user", "10.0.0.1", "26505", "", "pw", "Please type a user name.", Dlg::IDC_USER},
        {"no password", "10.0.0.1", "26505", "admin", "", "Please type a password.", Dlg::IDC_PASSWORD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dlg dlg(FALSE, {"10.0.0.9"}, nullptr);
        Run(dlg, [&](Dlg& d, DialogUser& u) {
            // Address and port are replaced, not added to: the port already holds its default, and
            // the row without a port needs it emptied.
            u.Retype(Dlg::IDC_ADDRESS, c.address);
            u.Retype(Dlg::IDC_PORT, c.port);
            u.Type(Dlg::IDC_USER, c.user);
            u.Type(Dlg::IDC_PASSWORD, c.password);
            EXPECT_EQ(PressOK(d, u), c.message);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(Focused(d), c.focus);
            // The refusal left the dialog open, so the script has to close it.
            d.OnCancel();
        });
        // Even where a password was typed, a refused dialog hands out no scrambled text.
        EXPECT_TRUE(dlg.m_strEncryptedPassword.empty());
    }
    EXPECT_TRUE(Recent().empty()); // nothing refused is remembered

    // The bounds themselves pass.
    for (const char* port : {"1", "65535"}) {
        // A new dialog for each bound, with all other fields valid, so only the port could be
        // refused.
        Dlg dlg(FALSE, std::vector<std::string>{}, nullptr);
        Run(dlg, [&](Dlg& d, DialogUser& u) {
            u.Type(Dlg::IDC_ADDRESS, "10.0.0.1");
            u.Retype(Dlg::IDC_PORT, port);
            u.Type(Dlg::IDC_USER, "admin");
            u.Type(Dlg::IDC_PASSWORD, "pw");
            EXPECT_EQ(PressOK(d, u), "");
        });
        EXPECT_EQ(dlg.m_nPort, std::stoul(port));
    }
}

// After a refusal only the address is typed again; user and password are still there, and the
// second OK passes.
TEST_F(KernelLoginDlgTest, ARefusedFieldCanBeMendedInTheSameDialog)
{
    Dlg dlg(FALSE, {"10.0.0.9"}, nullptr);
    const int32_t result = Run(dlg, [&](Dlg& d, DialogUser& u) {
        u.Type(Dlg::IDC_ADDRESS, "10.0.0.9");
        u.Type(Dlg::IDC_USER, "admin");
        u.Type(Dlg::IDC_PASSWORD, "pw");
        EXPECT_NE(PressOK(d, u), "");
        u.Retype(Dlg::IDC_ADDRESS, "10.0.0.10");
        EXPECT_EQ(PressOK(d, u), "");
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strAddress, "10.0.0.10");
    EXPECT_EQ(Recent(), (std::vector<std::string>{"10.0.0.10"}));
}

// Passwords of up to 39 bytes fit the kernel's 128 characters under some cipher and
// are taken, scrambled with one that fits; from 40 bytes on none fits and the dialog
// refuses them.
TEST_F(KernelLoginDlgTest, PasswordsAreTakenWhileSomeCipherFitsTheScrambledLimit)
{
    Dlg dlg(FALSE, std::vector<std::string>{}, nullptr);
    // Created without a modal loop, so that UpdateData can be called again and again without the
    // dialog closing.
    ASSERT_TRUE(dlg.Create());
    DialogUser u(dlg);
    // Address and user are filled in and the port has its default, so only the password can make
    // UpdateData fail.
    u.Type(Dlg::IDC_ADDRESS, "10.0.0.1");
    u.Type(Dlg::IDC_USER, "admin");
    // 39 is the last length that fits; the refused 40 follows after the loop.
    for (size_t length : {31, 32, 36, 39}) {
        SCOPED_TRACE(length);
        const std::string password(length, 'x');
        u.Retype(Dlg::IDC_PASSWORD, password);
        // The same password is scrambled 20 times, so that the size limit and the way back are
        // checked on repeated results instead of a single one.
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(dlg.UpdateData(TRUE));
            const std::string& s = dlg.m_strEncryptedPassword;
            ASSERT_LE(s.size(), Dlg::kMaxScrambled);
            // Fitting the limit is not enough: a text cut to size would pass the check above but
            // would not turn back into the password.
            CDecryptedString back;
            back.SetEncryptedText(s.c_str());
            EXPECT_EQ(back, password);
        }
    }
    // Taken before the refused attempt, so that exactly one message can be put down to it.
    const size_t shown = boxes.shown.size();
    u.Retype(Dlg::IDC_PASSWORD, std::string(40, 'x'));
    // One byte past the limit: UpdateData returns FALSE, and the dialog explains why and puts the
    // focus back on the password.
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    ASSERT_EQ(boxes.shown.size(), shown + 1);
    EXPECT_EQ(boxes.shown.back().text, "The password is too long. Please type a shorter password.");
    EXPECT_EQ(Focused(dlg), Dlg::IDC_PASSWORD);
    // No modal loop ends this dialog, so the window is destroyed explicitly.
    dlg.DestroyWindow();
}

// The list holds five addresses. Each login uses its own dialog, so the order can only have been
// kept in the profile.
TEST_F(KernelLoginDlgTest, TheSixthServerPushesOutTheOldest)
{
    for (const char* a : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5"})
        ASSERT_EQ(LoginTo(a), IDOK);
    ASSERT_EQ(LoginTo("10.0.0.3"), IDOK); // an address already there is not stored again
    EXPECT_EQ(Recent(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5"}));

    ASSERT_EQ(LoginTo("kernel-six"), IDOK);
    const std::vector<std::string> expected{"10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "kernel-six"};
    EXPECT_EQ(Recent(), expected);

    // The next dialog offers them, and choosing one fills the address.
    Dlg dlg(FALSE, std::vector<std::string>{}, nullptr);
    Run(dlg, [&](Dlg& d, DialogUser& u) {
        auto* combo = d.GetDlgItemAs<CComboBox>(Dlg::IDC_ADDRESS);
        ASSERT_NE(combo, nullptr);
        std::vector<std::string> listed;
        // The box must offer the addresses in stored order, oldest first.
        for (int32_t i = 0; i < combo->GetCount(); ++i)
            listed.push_back(combo->GetItemText(i));
        EXPECT_EQ(listed, expected);
        // Indexes start at 0, so 4 is the last of the five, the server added most recently.
        u.Select(Dlg::IDC_ADDRESS, 4);
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_ADDRESS), "kernel-six");
        d.OnCancel();
    });
}

} // namespace

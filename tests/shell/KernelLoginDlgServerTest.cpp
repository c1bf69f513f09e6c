// The login dialog over a document's real servers: settings, user and save choice from
// the per-server data, the link's state from a connection up on a local test server,
// and the other servers' addresses as the ones refused.
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/data/KernelData.h"
#include "kernel/ScriptServer.h"
#include "shell/KernelLoginDlg.h"
#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

namespace {

using Dlg = CKernelLoginDlg;

// Fixture with two described servers, east and west. A test opens the dialog for one of them and
// lets the other supply the address that must be refused.
class KernelLoginDlgServerTest : public corvane::test::IsolatedTest {
protected:
    KernelLoginDlgServerTest()
    {
        SetMessageBoxHost(&boxes);
        Describe(east, "127.0.0.2", 26510, "operator", true);
        Describe(west, "10.0.0.9", 26505, "admin", false);
    }
    ~KernelLoginDlgServerTest() override { SetMessageBoxHost(nullptr); }

    // Reads the current settings and writes them back with a new address and port, so the other
    // settings keep their values.
    static void Describe(CKernelData& d, const char* address, uint16_t port, const char* user, bool save)
    {
        ConnectionSettings settings = d.GetConnectionSettings();
        settings.address = address;
        settings.port = port;
        d.SetConnectionSettings(settings);
        d.SetUserName(user);
        d.SetSavePassword(save);
    }

    CKernelData east, west;
    // Plain pointers to the two members above, which own the data. They must be declared first,
    // and the order here is the order in which addresses are listed.
    std::vector<CKernelData*> servers{&east, &west};
    ScriptedDialogHost host;
    ScopedDialogHost scope{&host};
    ScriptedMessageBox boxes;
};

// While the link is up, address and port are shown but locked, and the dialog still returns them
// along with the user's input.
TEST_F(KernelLoginDlgServerTest, ServerWhoseLinkIsUpKeepsItsAddressAndPort)
{
    conntest::ScriptServer server;
    ASSERT_TRUE(server.Listen());
    ManualExecutor ui;
    east.SetConnection(std::make_unique<CAdminKernelConnection>());
    // Replaces the fixture's port 26510 with the one the test server really listens on.
    Describe(east, "127.0.0.2", server.Port(), "operator", true);
    CAdminKernelConnection& link = *east.GetConnection();
    // Without this link the dialog would leave the address open, so the test stops here if it does
    // not come up.
    ASSERT_TRUE(link.ConnectAndWait(5, "127.0.0.2", nullptr, &ui));
    const std::string port = std::to_string(server.Port());

    Dlg dlg(FALSE, servers, &east);
    host.Expect(Dlg::IDD, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Login To 127.0.0.2");
        EXPECT_FALSE(d.GetDlgItem(Dlg::IDC_ADDRESS)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(Dlg::IDC_PORT)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_PORT), port);
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_USER), "operator");
        ASSERT_NE(d.GetFocusState(), nullptr);
        EXPECT_EQ(d.GetFocusState()->id, Dlg::IDC_PASSWORD);
        DialogUser u(d);
        u.Type(Dlg::IDC_PASSWORD, "pw");
        u.Click(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // east is itself in the list of servers, yet its own address raises no complaint.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(dlg.m_strAddress, "127.0.0.2");
    EXPECT_EQ(dlg.m_nPort, server.Port());
    EXPECT_EQ(dlg.m_bSavePassword, TRUE);
    // The connection belongs to east, which outlives this function, while the executor and the
    // test server are locals. It is stopped while both still exist.
    link.Stop();
}

// Two rounds, first with no connection object and then with one that was never started. Both leave
// the address editable: what locks it is a link that is up, not the mere existence of a
// connection.
TEST_F(KernelLoginDlgServerTest, ServerWithoutLinkMayKeepItsAddressButNotTakeAnothers)
{
    for (bool withConnection : {false, true}) {
        if (withConnection) { // made, never started
            east.SetConnection(std::make_unique<CAdminKernelConnection>());
            // Written again after the connection is set, so both rounds open with the same values.
            Describe(east, "127.0.0.2", 26510, "operator", true);
        }
        // The second round again expects exactly one message.
        boxes.shown.clear();
        Dlg dlg(FALSE, servers, &east);
        host.Expect(Dlg::IDD, [&](CDialog& d) {
            EXPECT_TRUE(d.GetDlgItem(Dlg::IDC_ADDRESS)->IsWindowEnabled());
            DialogUser u(d);
            u.Type(Dlg::IDC_PASSWORD, "pw");
            // This is west's address. The password is already typed, so the address is the only
            // thing left to refuse.
            u.Retype(Dlg::IDC_ADDRESS, "10.0.0.9");
            u.Click(IDOK);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text,
                      "You already have a connection to this OVX.\nPlease type a different network address.");
            u.Retype(Dlg::IDC_ADDRESS, "127.0.0.2"); // its own address
            u.Click(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strAddress, "127.0.0.2");
    }
    // With no server left out, both addresses come back in list order; naming west leaves only
    // east's.
    EXPECT_EQ(OtherServerAddresses(servers, nullptr), (std::vector<std::string>{"127.0.0.2", "10.0.0.9"}));
    EXPECT_EQ(OtherServerAddresses(servers, &west), (std::vector<std::string>{"127.0.0.2"}));
}

} // namespace

// The document's commands on whole servers: their checks over selections, and the
// commands themselves on a server logged in over real TCP to the simulated kernel.
#include "DocTestSupport.h"

#include "document/LoginPrompt.h"
#include "kernel/link/AdminKernelConnection.h"
#include "platform/Registry.h"
#include "shell/KernelLoginDlg.h"
#include "simkernel/SimKernel.h"
#include "support/ScopedLoginPrompter.h"
#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

namespace {

using namespace corvane::test;
using Dlg = CKernelLoginDlg;

SelectionInfo ServerItems(const std::vector<CKernelData*>& servers)
{
    SelectionInfo s;
    for (CKernelData* server : servers)
        s.Add(NODE_KIND_SERVER, "", server);
    return s;
}

class ServerCommands : public IsolatedTest {
protected:
    ServerCommands()
    {
        SetMessageBoxHost(&boxes);
        doc.SetLinkServices({nullptr, &ui});
        doc.AddView(&view);
    }
    ~ServerCommands() override
    {
        doc.RemoveView(&view);
        SetMessageBoxHost(nullptr);
    }

    // Logs in to the kernel through the command and its dialog.
    CKernelData* LoginToNewServer()
    {
        host.Expect(Dlg::IDD, [&](CDialog& d) {
            DialogUser u(d);
            u.Type(Dlg::IDC_ADDRESS, "127.0.0.2");
            u.Retype(Dlg::IDC_PORT, std::to_string(kernel.Port()));
            u.Type(Dlg::IDC_USER, "chief");
            u.Type(Dlg::IDC_PASSWORD, "secret");
            u.Click(IDOK);
        });
        const size_t before = doc.GetServerCount();
        doc.OnLoginToNewServer();
        if (doc.GetServerCount() != before + 1)
            return nullptr;
        return doc.GetServer(before);
    }

    bool Loaded(CKernelData* server)
    {
        return PumpUntil(ui, [&] { return server->GetCache() && !server->IsInitialLoadPending(); });
    }

    bool Heard(DocHintCode code) const
    {
        return std::find(log.codes.begin(), log.codes.end(), code) != log.codes.end();
    }

    ScriptedDialogHost host;
    ScopedLoginDialog loginDialog;
    ScopedDialogHost scope{&host};
    ScriptedMessageBox boxes;
    SimKernel kernel;
    ManualExecutor ui;
    HintLog log;
    RecordingView view{log, "view"};
    CAdminDoc doc;
};

// Without any link: which command each selection enables.
TEST_F(ServerCommands, ChecksFollowTheKindsAndTheLinksOfTheSelection)
{
    CKernelData* idle = doc.AddServer(std::make_unique<CKernelData>());
    CKernelData* other = doc.AddServer(std::make_unique<CKernelData>());
    SelectionInfo mixed = ServerItems({idle});
    mixed.Add(NODE_KIND_ADMINISTRATOR, "7", idle);
    const struct {
        const char* what;
        SelectionInfo selection;
        bool connect, disconnect, refresh, remove;
    } cases[] = {
        {"nothing", SelectionInfo{}, false, false, false, false},
        {"a server never started", ServerItems({idle}), true, false, false, true},
        {"two servers, one item each", ServerItems({idle, other}), true, false, false, true},
        {"a server and one of its nodes", mixed, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(doc.CanConnectServers(c.selection), c.connect);
        EXPECT_EQ(doc.CanDisconnectServers(c.selection), c.disconnect);
        EXPECT_EQ(doc.CanRefreshServers(c.selection), c.refresh);
        EXPECT_EQ(doc.CanRemoveServers(c.selection), c.remove);
    }
}

TEST_F(ServerCommands, RefreshDisconnectConnectAndRemoveALoggedInServer)
{
    kernel.SetAdmin("chief", "secret", 3);
    ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
    CKernelData* server = LoginToNewServer();
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(Heard(HINT_SERVER_ADDED));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(Loaded(server));
    const SelectionInfo selected = ServerItems({server});
    EXPECT_FALSE(doc.CanConnectServers(selected));

    // Refresh drops the data and the server sends them whole again.
    ASSERT_TRUE(doc.CanRefreshServers(selected));
    doc.RefreshServers(selected);
    EXPECT_TRUE(Heard(HINT_REFRESH));
    EXPECT_TRUE(server->IsInitialLoadPending());
    EXPECT_FALSE(doc.CanRefreshServers(selected)) << "not while it loads";
    ASSERT_TRUE(Loaded(server));
    EXPECT_NE(server->GetTable(tables::NodeBase::kId), nullptr);

    // Disconnect stops the link and drops the data; a saved password stays (as one
    // read from a document), so Connect below logs in without asking.
    server->SetSavePassword(true);
    ASSERT_TRUE(doc.CanDisconnectServers(selected));
    doc.DisconnectServers(selected);
    EXPECT_TRUE(Heard(HINT_DISCONNECTED));
    EXPECT_EQ(server->GetCache(), nullptr);
    EXPECT_FALSE(server->GetPassword().empty());
    EXPECT_FALSE(doc.CanDisconnectServers(selected));

    // Connect starts it again and it logs in by itself.
    log = HintLog{};
    ASSERT_TRUE(doc.CanConnectServers(selected));
    doc.ConnectServers(selected);
    EXPECT_TRUE(Heard(HINT_CONNECTED));
    ASSERT_TRUE(Loaded(server));

    // Remove asks first; No keeps the server, Yes removes it after hint 2.
    boxes.Answer(IDNO);
    doc.RemoveServers(selected);
    EXPECT_EQ(doc.GetServerCount(), 1u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("(127.0.0.2)"), std::string::npos) << boxes.shown[0].text;
    boxes.Answer(IDYES);
    doc.RemoveServers(selected);
    EXPECT_EQ(doc.GetServerCount(), 0u);
    EXPECT_TRUE(Heard(HINT_SERVER_REMOVED));
}

TEST_F(ServerCommands, RemovingAServerThatNeverConnectedNamesItsAddressWithoutAGap)
{
    auto never = std::make_unique<CKernelData>();
    KernelLoginResults login{"127.0.0.61", 26505, "admin", {}, false};
    never->TakeLoginResults(login);
    CKernelData* server = doc.AddServer(std::move(never));
    ASSERT_TRUE(server->GetServerName().empty());
    boxes.Answer(IDNO);
    doc.RemoveServers(ServerItems({server}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Are you sure you want to remove OVX (127.0.0.61) from your document?");
}

TEST_F(ServerCommands, RemovingSeveralServersAsksOnceWithTheirCount)
{
    CKernelData* a = doc.AddServer(std::make_unique<CKernelData>());
    CKernelData* b = doc.AddServer(std::make_unique<CKernelData>());
    boxes.Answer(IDYES);
    doc.RemoveServers(ServerItems({a, b}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Are you sure you want to remove 2 OVX from your document?");
    EXPECT_EQ(doc.GetServerCount(), 0u);
    EXPECT_EQ(std::count(log.codes.begin(), log.codes.end(), HINT_SERVER_REMOVED), 2);
}

// A management server installed on this machine: the first server of a document is
// proposed there, a later one is not; without it nothing is proposed.
TEST_F(ServerCommands, TheFirstServerIsProposedOnThisMachineWhenAServerIsInstalledHere)
{
    const auto proposed = [&] {
        std::string address = "(not shown)";
        host.Expect(Dlg::IDD, [&](CDialog& d) {
            address = d.GetDlgItemText(Dlg::IDC_ADDRESS);
            d.EndDialog(IDCANCEL);
        });
        doc.OnLoginToNewServer();
        return address;
    };
    EXPECT_EQ(proposed(), "");
    using namespace platform;
    RegistryKey key;
    ASSERT_EQ(RegistryKey::Create(Hive::LocalMachine, "SOFTWARE\\TARN_1\\OVX\\1.0", RegAccess::ReadWrite, key), REG_OK);
    EXPECT_EQ(proposed(), "127.0.0.1");
    EXPECT_EQ(doc.GetServerCount(), 0u) << "a cancelled login adds nothing";
    doc.AddServer(std::make_unique<CKernelData>());
    EXPECT_EQ(proposed(), "");
}

// The document asks whatever login prompter is installed; the dialog is only the one the
// program installs. A cancel adds nothing; an answer becomes the new server's login.
TEST_F(ServerCommands, ANewServerTakesWhatTheInstalledLoginPrompterAnswers)
{
    struct Script : LoginPrompter {
        std::optional<KernelLoginResults> Ask(const LoginRequest& request) override
        {
            asked.push_back(request);
            return answer;
        }
        std::vector<LoginRequest> asked;
        std::optional<KernelLoginResults> answer;
    } script;
    ScopedLoginPrompter installed(&script);

    doc.OnLoginToNewServer();
    EXPECT_EQ(doc.GetServerCount(), 0u) << "a cancelled login adds nothing";

    script.answer = KernelLoginResults{"127.0.0.2", kernel.Port(), "chief", {}, false};
    script.answer->password.SetPlainTextWithin("secret", CKernelLoginDlg::kMaxScrambled);
    ASSERT_FALSE(script.answer->password.empty());
    doc.OnLoginToNewServer();
    ASSERT_EQ(doc.GetServerCount(), 1u);
    CKernelData* server = doc.GetServer(0);
    EXPECT_EQ(server->GetUserName(), "chief");
    EXPECT_EQ(server->GetAddress(), "127.0.0.2");
    EXPECT_FALSE(server->GetPassword().empty());

    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[1].server, nullptr) << "a new server";
    EXPECT_FALSE(script.asked[1].retry);
}

} // namespace

// The document's part of its servers' sessions, over real TCP to the simulated kernel on
// 127.0.0.2: what the user sees for every login result (scripted boxes and login
// dialogs), a lost link that comes back, the hints of a push in their order, the
// initial-load rule, the status messages of nodes, and the console's own upgrade as a
// server orders it.
#include "DocTestSupport.h"
#include "support/ScopedLoginPrompter.h"
#include "support/TestEnv.h"

#include "infra/EncryptedString.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/status/TelState.h"
#include "platform/Registry.h"
#include "platform/Spawn.h"
#include "shell/KernelLoginDlg.h"
#include "simkernel/SimKernel.h"
#include "ui/AdminMessageBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace corvane::test;

namespace {

using Dlg = CKernelLoginDlg;

// One simulated server and a document of the console; the document goes first.
struct Site {
    explicit Site(ManualExecutor& ui)
    {
        EXPECT_TRUE(kernel.Start("127.0.0.2", 0));
        doc.SetLinkServices({nullptr, &ui});
    }
    // A server of the document that logs in as the user, its link started.
    CKernelData* Add(const std::string& user, const std::string& password, bool save = false)
    {
        CKernelData* s = doc.AddServer(std::make_unique<CKernelData>());
        KernelLoginResults login{"127.0.0.2", kernel.Port(), user, {}, save};
        login.password.SetPlainText(password.c_str());
        s->TakeLoginResults(login);
        EXPECT_TRUE(doc.StartServerLink(*s));
        return s;
    }
    SimKernel kernel;
    CAdminDoc doc;
};

bool Loaded(const CKernelData* s)
{
    return s->GetCache() && !s->IsInitialLoadPending() && s->GetTable(tables::NodeBase::kId) &&
           s->GetConnection()->IsConnected();
}

bool Stopped(const CKernelData* s)
{
    return !s->GetConnection()->IsStarted();
}

class DocumentSession : public IsolatedTest {
public:
    DocumentSession() { SetMessageBoxHost(&boxes); }
    ~DocumentSession() override { SetMessageBoxHost(nullptr); }

    bool Until(const std::function<bool()>& done) { return PumpUntil(ui, done); }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& box : boxes.shown)
            texts.push_back(box.text);
        return texts;
    }
    void Reset()
    {
        boxes = {};
        host.errors.clear();
        host.shown.clear();
    }
    // The user types the password into the login dialog and presses OK.
    void ExpectPassword(const std::string& password)
    {
        host.Expect(Dlg::IDD, [password](CDialog& d) {
            DialogUser u(d);
            u.Retype(Dlg::IDC_PASSWORD, password);
            u.Click(IDOK);
        });
    }

    ManualExecutor ui;
    ScriptedDialogHost host;
    ScopedLoginDialog loginDialog;
    ScopedDialogHost scope{&host};
    ScriptedMessageBox boxes;
};

// What each login result shows and where the server ends up. The holder, when named,
// is logged in first from the same document, as the same or another administrator.
TEST_F(DocumentSession, EveryLoginResultsReaction)
{
    enum class End { LoggedIn, Stopped };
    struct Case {
        const char* what;
        const char* holder;
        const char* user;
        const char* password;
        std::function<void(SimKernel&)> rules;
        std::function<void(DocumentSession&)> user_acts; // the answers queued for the user
        std::vector<std::string> shown;                  // the boxes, in order
        End end;
        bool holderStays;
    };
    const std::string kTakenOver = "You have been disconnected from OVX 127.0.0.2 because Administartor admin has "
                                   "logged on from another network location (IP Address ";
    const Case cases[] = {
        {"logged in, a newer version exists", nullptr, "admin", "admin", [](SimKernel& k) { k.SetLatestAppVersion(400); },
         nullptr,
         {"A newer version of your application is available. Contact you system Administrator in order to upgrade."},
         End::LoggedIn, true},
        {"wrong password typed again", nullptr, "admin", "wrong", nullptr,
         [](DocumentSession& t) { t.ExpectPassword("admin"); }, {}, End::LoggedIn, true},
        {"unknown user, the dialog cancelled", nullptr, "nobody", "admin", nullptr,
         [](DocumentSession& t) { t.host.Expect(Dlg::IDD, [](CDialog& d) { DialogUser(d).Click(IDCANCEL); }); }, {},
         End::Stopped, true},
        {"version refused", nullptr, "admin", "admin", [](SimKernel& k) { k.SetAcceptedRPXVersion(40000); }, nullptr,
         {"Login failed. This application version is incompatible with this OVX."}, End::Stopped, true},
        {"another writer is logged in", "admin", "writer", "writer", [](SimKernel& k) { k.SetAdmin("writer", "writer", 3); },
         nullptr, {"Login failed (Another Administrator with change level permission logged on)"}, End::Stopped, true},
        {"logged in elsewhere, taken over", "admin", "admin", "admin", nullptr,
         [](DocumentSession& t) { t.boxes.Answer(IDYES); t.boxes.Answer(IDOK); },
         {"Administrator admin has already logged on from another network location (IP Address ", kTakenOver},
         End::LoggedIn, false},
        {"logged in elsewhere, left alone", "admin", "admin", "admin", nullptr,
         [](DocumentSession& t) { t.boxes.Answer(IDNO); },
         {"Administrator admin has already logged on from another network location (IP Address "}, End::Stopped, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Site site(ui);
        if (c.rules)
            c.rules(site.kernel);
        CKernelData* holder = c.holder ? site.Add(c.holder, c.holder) : nullptr;
        if (holder) {
            ASSERT_TRUE(Until([&] { return Loaded(holder); }));
        }
        if (c.user_acts)
            c.user_acts(*this);
        CKernelData* s = site.Add(c.user, c.password);
        if (c.end == End::LoggedIn) {
            ASSERT_TRUE(Until([&] { return Loaded(s) && boxes.shown.size() == c.shown.size(); }));
        } else {
            ASSERT_TRUE(Until([&] { return Stopped(s) && boxes.shown.size() == c.shown.size(); }));
        }
        if (holder && !c.holderStays) {
            ASSERT_TRUE(Until([&] { return Stopped(holder); }));
        }

        const std::vector<std::string> texts = Texts();
        ASSERT_EQ(texts.size(), c.shown.size());
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i].substr(0, c.shown[i].size()), c.shown[i]) << texts[i];
        EXPECT_TRUE(host.AllPlayed());
        EXPECT_TRUE(host.errors.empty());
        EXPECT_EQ(boxes.unexpected, 0);
        if (c.end == End::Stopped) {
            EXPECT_EQ(s->GetCache(), nullptr);
            EXPECT_TRUE(s->GetPassword().empty());
        }
        if (holder) {
            EXPECT_EQ(Stopped(holder), !c.holderStays);
        }
        // The question and the taken-over message name where the other login is.
        for (const std::string& text : texts)
            if (text.find("IP Address ") != std::string::npos) {
                EXPECT_NE(text.find("IP Address 127."), std::string::npos) << text;
            }
    }
}

// A reply that parses as nothing (result 13) is a plain failure; a load the server
// refuses is shown with its text.
TEST_F(DocumentSession, OtherFailuresAreShown)
{
    Site site(ui);
    CKernelData* s = site.Add("admin", "admin");
    ASSERT_TRUE(Until([&] { return Loaded(s); }));
    std::vector<uint8_t> empty = BuildHeaderMessage(MSG_REGISTER, 0);
    ASSERT_GT(s->GetConnection()->Send(empty), 0);
    ASSERT_TRUE(Until([&] { return Stopped(s) && !boxes.shown.empty(); }));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Login failed"});
    EXPECT_EQ(s->GetLastLoginResult(), REGISTER_NO_REPLY);
    EXPECT_EQ(s->GetCache(), nullptr);

    Reset();
    site.kernel.SetLoadLimit(1000);
    CKernelData* big = site.Add("monitor", "monitor");
    ASSERT_TRUE(Until([&] { return Stopped(big) && !boxes.shown.empty(); }));
    EXPECT_EQ(Texts(), std::vector<std::string>{big->GetLoadError()});
    EXPECT_NE(big->GetLoadError().find("too large"), std::string::npos);
}

// The link drops and comes back by itself: a saved password logs in again unseen; an
// unsaved one was forgotten with the link, so the login dialog asks for it.
TEST_F(DocumentSession, LostLinkComesBackAndLogsInAgain)
{
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "password saved" : "password not saved");
        Reset();
        Site site(ui);
        CKernelData* s = site.Add("admin", "admin", save);
        ASSERT_TRUE(Until([&] { return Loaded(s); }));
        HintLog log;
        RecordingView view(log, "view");
        site.doc.AddView(&view);
        if (!save)
            ExpectPassword("admin");
        site.kernel.DisconnectAll();
        ASSERT_TRUE(Until([&] {
            return std::count(log.codes.begin(), log.codes.end(), HINT_DB_APPLIED) == 1 && Loaded(s);
        }));
        EXPECT_EQ(log.codes, (std::vector<int>{HINT_DISCONNECTED, HINT_CONNECTED, HINT_LOGIN_RESULT, HINT_DB_RECEIVED,
                                               HINT_DATA_CHANGED, HINT_DB_APPLIED}));
        EXPECT_EQ(host.shown.size(), save ? 0u : 1u);
        EXPECT_TRUE(host.AllPlayed());
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(site.kernel.ReceivedCount(MSG_REGISTER), 2u);
        site.doc.RemoveView(&view);
    }
}

// The user takes longer over the login dialog than the server waits for a login: the
// server closes the link, which comes back by itself. A password typed while the link is
// down logs in on the link that comes back, and one typed once it is back logs in on it;
// either way the dialog is shown once, and only one login goes out.
TEST_F(DocumentSession, APasswordTypedAsTheServerDropsTheWaitingLinkLogsInWhenItComesBack)
{
    using namespace std::chrono_literals;
    for (bool typedOnceBack : {false, true}) {
        SCOPED_TRACE(typedOnceBack ? "typed once the link is back" : "typed while the link is down");
        Reset();
        Site site(ui);
        const SimLimits patient = site.kernel.Limits();
        SimLimits hasty = patient;
        hasty.loginTimeout = 300ms;
        site.kernel.SetLimits(hasty);
        HintLog log;
        RecordingView view(log, "view");
        site.doc.AddView(&view);
        CKernelData* s = site.doc.AddServer(std::make_unique<CKernelData>());
        s->TakeLoginResults({"127.0.0.2", site.kernel.Port(), "admin", {}, false});
        bool dropSeen = false;
        host.Expect(Dlg::IDD, [&](CDialog& d) {
            // The dialog's modal loop runs the link's reports (pumped) or has not come to
            // them yet (not pumped).
            const auto connects = [&] { return std::count(log.codes.begin(), log.codes.end(), HINT_CONNECTED); };
            if (typedOnceBack)
                dropSeen = PumpUntil(ui, [&] { return connects() == 2 && s->GetConnection()->IsConnected(); });
            else
                dropSeen = WaitUntil([&] { return !s->GetConnection()->IsConnected(); });
            site.kernel.SetLimits(patient);
            DialogUser u(d);
            u.Retype(Dlg::IDC_PASSWORD, "admin");
            u.Click(IDOK);
        });
        ASSERT_TRUE(site.doc.StartServerLink(*s));
        ASSERT_TRUE(Until([&] { return Loaded(s) || !host.errors.empty() || Stopped(s); }));
        EXPECT_TRUE(dropSeen);
        EXPECT_TRUE(Loaded(s));
        EXPECT_EQ(host.shown.size(), 1u);
        EXPECT_TRUE(host.errors.empty()) << host.errors.front();
        EXPECT_EQ(site.kernel.ReceivedCount(MSG_REGISTER), 1u);
        site.doc.RemoveView(&view);
    }
}

// A pushed change reaches the sheet, the views and every server's frames, hint 6 before
// the merge and 7 after. While the session's load is awaited, an add-new of another
// session is not merged, yet its hints go out; the session's own load then is.
TEST_F(DocumentSession, PushedHintsInOrderAndTheInitialLoadRule)
{
    Site site(ui);
    CKernelData* s = site.Add("admin", "admin");
    ASSERT_TRUE(Until([&] { return Loaded(s); }));
    HintLog log;
    site.doc.SetPropertySheet(std::make_unique<RecordingSheet>(log));
    RecordingView view(log, "view");
    RecordingFrame frame(log, "frame");
    site.doc.AddView(&view);
    s->AddFrame(&frame);

    CBaseData* nodes = s->GetTable(tables::NodeBase::kId);
    const uint32_t last = nodes->GetRowCount() - 1;
    CDataSet change;
    CBaseData* t = change.AddTableSchema(*nodes);
    std::vector<uint8_t> row(nodes->GetRow(last), nodes->GetRow(last) + nodes->GetRowLength());
    const int description = nodes->GetFieldIndex("Description");
    std::memset(row.data() + nodes->GetFieldOffset(description), 0, nodes->GetFieldSizeByIndex(description));
    std::memcpy(row.data() + nodes->GetFieldOffset(description), "pushed", 6);
    t->AddRow(row.data(), nodes->GetKeyRow(last));
    ASSERT_TRUE(site.kernel.ApplyChange(change, DB_UPDATE));
    ASSERT_TRUE(Until([&] { return log.codes.size() == 6; }));
    EXPECT_EQ(log.heard, (std::vector<std::string>{"sheet", "view", "frame", "sheet", "view", "frame"}));
    EXPECT_EQ(log.codes, (std::vector<int>{6, 6, 6, 7, 7, 7}));

    // An upgrade record that orders nothing (mode 0), pushed while the load is awaited.
    site.doc.SetPropertySheet(nullptr);
    s->RemoveFrame(&frame);
    log = {};
    s->SetInitialLoadPending(true);
    CDataSet upgrade;
    CBaseData* u = upgrade.AddTableSchema(*s->GetTable(tables::AppUpgrade::kId));
    u->AddRow();
    u->SetField("Number", "admin", 6);
    u->SaveKeys(true);
    ASSERT_TRUE(site.kernel.ApplyChange(upgrade, DB_ADDNEW));
    ASSERT_TRUE(Until([&] { return log.codes.size() == 3; }));
    EXPECT_EQ(log.codes, (std::vector<int>{HINT_DB_RECEIVED, HINT_DATA_CHANGED, HINT_DB_APPLIED}));
    EXPECT_EQ(s->GetTable(tables::AppUpgrade::kId)->GetRowCount(), 0u);
    EXPECT_TRUE(s->IsInitialLoadPending());

    std::vector<uint8_t> session = BuildHeaderMessage(MSG_SESSION, s->GetSessionId());
    ASSERT_GT(s->GetConnection()->Send(session), 0);
    ASSERT_TRUE(Until([&] { return !s->IsInitialLoadPending(); }));
    EXPECT_EQ(s->GetTable(tables::AppUpgrade::kId)->GetRowCount(), 1u);
    EXPECT_TRUE(Loaded(s)) << "an upgrade record of mode 0 orders nothing";
    EXPECT_TRUE(boxes.shown.empty());
    site.doc.RemoveView(&view);
}

// A node's status reaches its bandwidth group's node as well, unless it is a multicast
// session's; a status message is stored with its node.
TEST_F(DocumentSession, NodeStatusAndStatusMessages)
{
    Site site(ui);
    CKernelData* s = site.Add("admin", "admin");
    ASSERT_TRUE(Until([&] { return Loaded(s); }));
    HintLog log;
    RecordingView view(log, "view");
    site.doc.AddView(&view);

    std::string node, group;
    CBaseData* nodes = s->GetTable(tables::NodeBase::kId);
    const int numberField = nodes->GetFieldIndex("Number");
    for (uint32_t r = 0; r < nodes->GetRowCount() && group.empty(); ++r) {
        node = reinterpret_cast<const char*>(nodes->GetRow(r) + nodes->GetFieldOffset(numberField));
        if (const uint8_t* g = s->GetBWGroupNode(node.c_str()))
            group = reinterpret_cast<const char*>(g + nodes->GetFieldOffset(numberField));
    }
    ASSERT_FALSE(group.empty()) << "the demo network has a node in a bandwidth group";
    auto stateOf = [&](const std::string& number) {
        const CNodeStatus* status = s->GetNodeStatus(number);
        return status ? status->GetStateHigh() : 0u;
    };

    struct Case {
        uint32_t stateHigh;
        int hints;
        bool groupToo;
    };
    for (const Case& c : {Case{TEL_NODE_CONNECT_STATE, 2, true}, Case{TEL_DATA_CONNECT_STATE | 0x8000, 1, false}}) {
        SCOPED_TRACE(c.stateHigh);
        log = {};
        const uint32_t groupBefore = stateOf(group);
        NodeStatusValues values;
        values.node = node;
        values.stateHigh = c.stateHigh;
        site.kernel.PushNodeStatus(values);
        ASSERT_TRUE(Until([&] { return int(log.codes.size()) == c.hints; }));
        EXPECT_EQ(log.codes, std::vector<int>(size_t(c.hints), HINT_NODE_STATUS));
        EXPECT_EQ(stateOf(node), c.stateHigh);
        EXPECT_EQ(stateOf(group), c.groupToo ? c.stateHigh : groupBefore);
    }

    // Messages too short to hold a status are dropped; the link goes on.
    log = {};
    site.kernel.PushToConsoles(BuildHeaderMessage(MSG_NODE_STATUS, 0));
    site.kernel.PushToConsoles(BuildHeaderMessage(MSG_STATUS, 0));
    CDataSet sets;
    ASSERT_TRUE(AddConversationRecord(sets, 7, 1, 1, 384, "G.722", "H.264"));
    ASSERT_TRUE(site.kernel.PushStatusMessage(node, sets));
    ASSERT_TRUE(Until([&] { return !log.codes.empty(); }));
    EXPECT_EQ(log.codes, std::vector<int>{HINT_STATUS_MESSAGE});
    EXPECT_EQ(s->GetLastStatusNode(), node);
    ASSERT_NE(s->GetNodeStatus(node), nullptr);
    EXPECT_NE(s->GetNodeStatus(node)->GetRecordSets(), nullptr);
    site.doc.RemoveView(&view);
}

// A server orders the console's upgrade with an AppUpgrade record for the logged-in
// administrator. The console logs out of it, shows its prompt as written and exactly
// what would run, and starts only an existing program named by its full path (alone,
// no shell) or opens an http(s) page; anything else is refused.
TEST_F(DocumentSession, SelfUpgradeRunsOnlyWhatIsSafe)
{
    enum class Run { Program, Page, Nothing, Fails }; // Fails: the program cannot start
    struct Case {
        const char* runUrl;
        const char* prompt;
        int32_t answer; // 0: no question, the refusal is shown
        Run run;
    };
    const std::string kDefault = "A new version of OVX Administrator is available.\nPlease press OK to install it (this "
                                 "will close the application).\nPress Cancel to log out from this OVX. ";
    const Case cases[] = {
        {"/bin/true", "Version 5 %s%d%1 is ready", IDOK, Run::Program},
        {"/bin/true", "", IDCANCEL, Run::Nothing},
        {"/bin/true", "", IDOK, Run::Fails},
        {"https://updates.example/console", "", IDOK, Run::Page},
        {"true", "", 0, Run::Nothing},
        {"/bin/true; rm -rf ~", "", 0, Run::Nothing},
        {"/bin/true --quiet", "", 0, Run::Nothing},
        {"$(/bin/true)", "", 0, Run::Nothing},
        {"ftp://updates.example/console", "", 0, Run::Nothing},
        {"file:///bin/true", "", 0, Run::Nothing},
        {"/nonexistent/setup", "", 0, Run::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runUrl);
        Reset();
        Site site(ui);
        std::vector<std::vector<std::string>> started;
        std::vector<int> exitCodes;
        std::vector<std::string> pages;
        int closed = 0;
        SelfUpgradeServices services;
        services.spawn = [&](const std::vector<std::string>& argv) {
            started.push_back(argv);
            if (c.run == Run::Fails)
                return EACCES;
            pid_t pid = 0;
            int exitCode = -1;
            const int error = platform::Spawn(argv, &pid);
            if (error == 0 && platform::WaitProcess(pid, &exitCode) == 0)
                exitCodes.push_back(exitCode);
            return error;
        };
        services.openPage = [&](const std::string& url, std::string*) {
            pages.push_back(url);
            return true;
        };
        services.closeApplication = [&] { ++closed; };
        site.doc.SetSelfUpgradeServices(services);
        CKernelData* s = site.Add("admin", "admin");
        ASSERT_TRUE(Until([&] { return Loaded(s); }));
        HintLog log;
        RecordingView view(log, "view");
        site.doc.AddView(&view);
        boxes.Answer(c.answer ? c.answer : IDOK);
        if (c.run == Run::Fails)
            boxes.Answer(IDOK);

        CDataSet order;
        CBaseData* u = order.AddTableSchema(*s->GetTable(tables::AppUpgrade::kId));
        u->AddRow();
        const int16_t mode = 1;
        u->SetField("Number", "admin", 6);
        u->SetField("UpdateMode", &mode, sizeof mode);
        u->SetField("RunURL", c.runUrl, strlen(c.runUrl) + 1);
        u->SetField("UpgradePrompt", c.prompt, strlen(c.prompt) + 1);
        u->SaveKeys(true);
        ASSERT_TRUE(site.kernel.ApplyChange(order, DB_ADDNEW));
        ASSERT_TRUE(Until([&] { return !boxes.shown.empty(); }));

        // Logged out first, whatever the answer; the order is not merged.
        EXPECT_TRUE(Stopped(s));
        EXPECT_EQ(s->GetCache(), nullptr);
        EXPECT_EQ(log.codes, std::vector<int>{HINT_DISCONNECTED});
        ASSERT_EQ(boxes.shown.size(), c.run == Run::Fails ? 2u : 1u);
        EXPECT_EQ(boxes.unexpected, 0);
        if (c.run == Run::Fails) {
            EXPECT_EQ(boxes.shown[1].text, "Failed to run the new version installation. (CreateProcess failure code 13)");
        }
        const std::string& text = boxes.shown[0].text;
        if (c.answer) {
            const std::string prompt = *c.prompt ? c.prompt : kDefault;
            const std::string what = c.run == Run::Page || std::strncmp(c.runUrl, "http", 4) == 0
                                         ? "The installation page, opened in the web browser: "
                                         : "The installation program: ";
            EXPECT_EQ(text, prompt + "\n\n" + what + c.runUrl);
            EXPECT_EQ(boxes.shown[0].flags & 0xF, uint32_t(MB_OKCANCEL));
        } else {
            EXPECT_EQ(text, std::string("The OVX 127.0.0.2 named this installation program:\n") + c.runUrl +
                                "\nOnly an existing program named by its full path, or an http or https web address, "
                                "is started: the installation was not started.");
        }
        EXPECT_EQ(started.size(), c.run == Run::Program || c.run == Run::Fails ? 1u : 0u);
        if (c.run == Run::Program) {
            EXPECT_EQ(started[0], std::vector<std::string>{c.runUrl});
            EXPECT_EQ(exitCodes, std::vector<int>{0}) << "the program ran";
        }
        EXPECT_EQ(pages, c.run == Run::Page ? std::vector<std::string>{c.runUrl} : std::vector<std::string>{});
        EXPECT_EQ(closed, c.run == Run::Program || c.run == Run::Page ? 1 : 0) << "a failed start keeps the console";

        // Before it starts, the installation is told where to report.
        platform::RegistryKey key;
        const bool noted = platform::RegistryKey::Open(platform::Hive::CurrentUser, "SOFTWARE\\TARN\\UpdateIP",
                                                       platform::RegAccess::Read, key) == platform::REG_OK;
        EXPECT_EQ(noted, c.run != Run::Nothing);
        if (noted) {
            std::string server;
            uint32_t client = 0;
            EXPECT_EQ(key.QueryString("Server", server), platform::REG_OK);
            EXPECT_EQ(server, "127.0.0.2");
            EXPECT_EQ(key.QueryDword("Client", client), platform::REG_OK);
            EXPECT_NE(client, 0u) << "this end's address";
            key.Close();
            platform::RegistryKey root;
            ASSERT_EQ(platform::RegistryKey::Open(platform::Hive::CurrentUser, "SOFTWARE\\TARN", platform::RegAccess::ReadWrite,
                                                  root),
                      platform::REG_OK);
            root.DeleteSubKeyTree("UpdateIP");
        }
        site.doc.RemoveView(&view);
    }
}

} // namespace

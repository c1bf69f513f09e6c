// The document's web commands against the simulated kernel: a unit's pages opened after
// its web access is switched on (asked first), pages of other products found through the
// server's product registrations, and the login hand-over to the server's web pages.
#include "DocTestSupport.h"
#include "infra/KQRegistry.h"
#include "kernel/ScriptServer.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/ServerDispInterface.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "mainview/CallTestNetwork.h"
#include "res/StringTable.h"
#include "shell/web/WebBrowser.h"
#include "shell/web/WebCommands.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "ui/KernelPromptBox.h"

#include <gtest/gtest.h>

using namespace corvane::test;
using namespace web;

namespace {

// Demo endpoints: 10000 an H.323 endpoint, 10004 a Brisa unit, 10005 an HD unit.
constexpr uint64_t kEndpointType = MakeMask(0x1000000, 0);

class RecordingBrowser : public WebBrowser {
public:
    bool ShowInView(const std::string& url, PageKind kind, std::string&) override
    {
        shown.push_back(url);
        kinds.push_back(kind);
        return true;
    }
    bool OpenExternal(const std::string& target, std::string&) override
    {
        opened.push_back(target);
        return true;
    }
    std::vector<std::string> shown, opened;
    std::vector<PageKind> kinds;
};

class FakeClipboard : public Clipboard {
public:
    bool SetSecretText(const std::string& text, std::string&) override
    {
        content = text;
        return true;
    }
    bool Holds(const std::string& text) override { return content == text; }
    void Clear() override { content.clear(); }
    std::string content;
};

class FakeTimer : public Timer {
public:
    void After(std::chrono::milliseconds delay, std::function<void()> task) override
    {
        delays.push_back(delay);
        tasks.push_back(std::move(task));
    }
    void FireAll()
    {
        auto run = std::move(tasks);
        tasks.clear();
        for (auto& t : run)
            t();
    }
    std::vector<std::chrono::milliseconds> delays;
    std::vector<std::function<void()>> tasks;
};

class Services : public WebCommandServices {
public:
    Clipboard* GetClipboard() override { return withClipboard ? &clipboard : nullptr; }
    Timer* GetTimer() override { return &timer; }
    FakeClipboard clipboard;
    FakeTimer timer;
    bool withClipboard = true;
};

class StatusFeed : public CServerDispInterface {
public:
    explicit StatusFeed(CKernelData& server) : CServerDispInterface(true), m_server(server) {}
    void OnNodeStatus(CServerConnection* connection, const ServerMsgPtr& message)
    {
        if (connection == m_server.GetConnection())
            m_server.UpdateNodeStatus(message->Data(), message->Size(), true);
    }
    const SERVER_DISP_MAP* GetDispatchMap() const override { return &kMap; }
    static const SERVER_DISP_MAP_ENTRY kEntries[];
    static const SERVER_DISP_MAP kMap;

private:
    CKernelData& m_server;
};
const SERVER_DISP_MAP_ENTRY StatusFeed::kEntries[] = {
    {MSG_NODE_STATUS, ServerDispHandler(&StatusFeed::OnNodeStatus)},
    {0, nullptr},
};
const SERVER_DISP_MAP StatusFeed::kMap = {&CServerDispInterface::kDispatchMap, kEntries};

SelectionInfo Items(CKernelData& server, std::initializer_list<const char*> keys)
{
    SelectionInfo s;
    for (const char* key : keys)
        s.Add(GetNodeKindMaskByKey(server.GetCache(), key), key, &server);
    return s;
}

class WebCommandsAgainstTheKernel : public IsolatedTest {
protected:
    WebCommandsAgainstTheKernel() : kernel(8)
    {
        SetMessageBoxHost(&boxes);
        SetKernelPrompter(&prompter);
        SetWebBrowser(&browser);
        SetWebCommandServices(&services);
    }
    ~WebCommandsAgainstTheKernel() override
    {
        SetWebCommandServices(nullptr);
        SetWebBrowser(nullptr);
        SetKernelPrompter(nullptr);
        SetMessageBoxHost(nullptr);
    }
    void SetUp() override
    {
        kernel.WithDatabase([](CSimDatabase& db) {
            calltest::SetNode(db, "10000", {{"StrIPAddress", "10.0.0.10"}});
            calltest::SetNode(db, "10004", {{"StrIPAddress", "10.0.0.14"}});
            calltest::SetNode(db, "10005", {{"StrIPAddress", "10.0.0.15 && x"}});
            calltest::AddRecord(db, tables::H323::kId,
                                {{"Number", "10000"}, {"VendorID", "ACME"}, {"ProductID", "Cam"}, {"VersionID", "2"}});
            calltest::AddRecord(db, tables::H323Registration::kId,
                                {{"ProductIndex", int64_t(1)}, {"VendorID", "Ignore"}, {"ProductID", "cam"},
                                 {"VersionID", "Ignore"}, {"NodeTypeMask", int64_t(kEndpointType)},
                                 {"Offset", ":8080/admin page"}, {"SupportsWebManagment", int64_t(1)}});
            calltest::AddRecord(db, tables::BrisaUser::kId, {{"Number", "10004"}, {"EnableRemoteAccess", int64_t(0)}});
        });
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        KernelLoginResults login;
        login.address = "127.0.0.2";
        login.port = kernel.Port();
        login.userName = "admin";
        login.password.SetPlainText("admin");
        server = doc.AddServer(std::make_unique<CKernelData>());
        server->SetOwner(&doc);
        server->TakeLoginResults(login);
        ASSERT_TRUE(server->Connect(&ui));
        server->GetConnection()->SetTimings(conntest::FastTimings(5000));
        ASSERT_TRUE(conntest::PumpUntil(ui, [&] {
            return server->GetCache() && !server->IsInitialLoadPending() && server->GetTable(tables::NodeBase::kId);
        }, 10000));
    }
    void LogIn(const char* unit)
    {
        NodeStatusValues v;
        v.node = unit;
        v.stateHigh = TEL_DATA_CONNECT_STATE;
        kernel.PushNodeStatus(v);
        ASSERT_TRUE(conntest::PumpUntil(ui, [&] {
            const CNodeStatus* s = server->GetNodeStatus(unit);
            return s && (s->GetStateHigh() & TEL_DATA_CONNECT_STATE);
        }, 10000));
    }
    int64_t KernelRemoteAccess(const char* unit)
    {
        int64_t value = -1;
        kernel.WithDatabase([&](CSimDatabase& db) {
            const CBaseData* t = db.Tables().GetTable(tables::BrisaUser::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), tables::BrisaUser::Number) == unit)
                    value = simrow::GetInt(t->GetRow(r), tables::BrisaUser::EnableRemoteAccess);
        });
        return value;
    }

    SimKernel kernel;
    ManualExecutor ui;
    CAdminDoc doc;
    CKernelData* server = nullptr;
    ScriptedMessageBox boxes;
    MessageBoxPrompter prompter;
    RecordingBrowser browser;
    Services services;
    std::unique_ptr<StatusFeed> feed;
};

TEST_F(WebCommandsAgainstTheKernel, AUnitsPagesOpenOnceItsRemoteAccessIsOn)
{
    const SelectionInfo brisa = Items(*server, {"10004"});
    ASSERT_TRUE(CanOpenWebPages(&brisa));
    const SelectionInfo two = Items(*server, {"10004", "10000"});
    EXPECT_FALSE(CanOpenWebPages(&two));

    // Not logged in: nothing runs on the unit to switch on; the page opens at once.
    OpenWebManagement(doc, &brisa);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(std::vector<std::string>{"http://10.0.0.14"}, browser.shown);
    EXPECT_EQ(PageKind::Unit, browser.kinds[0]);

    feed = std::make_unique<StatusFeed>(*server);
    LogIn("10004");
    boxes.Answer(IDCANCEL);
    OpenWebManagement(doc, &brisa);
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(LoadResString(1603), boxes.shown[0].text);
    EXPECT_EQ(1u, browser.shown.size());
    EXPECT_EQ(0, KernelRemoteAccess("10004"));

    boxes.Answer(IDOK);
    OpenWebManagement(doc, &brisa);
    EXPECT_EQ(1, KernelRemoteAccess("10004"));
    EXPECT_EQ(1u, browser.shown.size()); // the unit gets its time to start the service
    ASSERT_EQ(1u, services.timer.delays.size());
    EXPECT_EQ(std::chrono::milliseconds(2000), services.timer.delays[0]);
    services.timer.FireAll();
    EXPECT_EQ(2u, browser.shown.size());

    // Now on: no question.
    OpenWebManagement(doc, &brisa);
    EXPECT_EQ(2u, boxes.shown.size());
    EXPECT_EQ(3u, browser.shown.size());
    EXPECT_TRUE(browser.opened.empty());
}

TEST_F(WebCommandsAgainstTheKernel, RegisteredPagesAndRefusedAddresses)
{
    const SelectionInfo endpoint = Items(*server, {"10000"});
    std::string path;
    ASSERT_TRUE(FindWebManagementEntry(&endpoint, &path));
    EXPECT_EQ(":8080/admin page", path);
    ASSERT_TRUE(CanOpenWebPages(&endpoint));
    OpenWebBrowser(doc, &endpoint);
    EXPECT_EQ(std::vector<std::string>{"http://10.0.0.10:8080/admin%20page"}, browser.opened);
    const SelectionInfo desktop = Items(*server, {"10001"}); // no registration
    EXPECT_FALSE(CanOpenWebPages(&desktop));

    const SelectionInfo hd = Items(*server, {"10005"});
    ASSERT_TRUE(CanOpenWebPages(&hd));
    OpenWebManagement(doc, &hd);
    OpenWebBrowser(doc, &hd);
    EXPECT_TRUE(browser.shown.empty());
    EXPECT_EQ(1u, browser.opened.size());
    ASSERT_EQ(2u, boxes.shown.size());
    EXPECT_NE(std::string::npos, boxes.shown[0].text.find("not an IPv4 address"));
}

TEST_F(WebCommandsAgainstTheKernel, TheLoginIsHandedOverAndTakenBackFromTheClipboard)
{
    {
        CKQRegistry reg;
        ASSERT_TRUE(reg.Connect(platform::Hive::LocalMachine));
        ASSERT_TRUE(reg.Create("SOFTWARE\\TARN\\Administrator\\1.0"));
        ASSERT_TRUE(reg.SetStringValue("LOCATION_DIR", m_dir.path()));
    }
    const SelectionInfo any = Items(*server, {"10001"});
    ASSERT_TRUE(CanShowWebReports(&any));
    ShowWebReports(doc, &any);
    EXPECT_EQ("http://127.0.0.2/OVX/Application/Login/Login.asp;admin;admin", services.clipboard.content);
    EXPECT_EQ(std::vector<std::string>{m_dir.file("WRAutoLogin.htm")}, browser.opened);
    services.timer.FireAll();
    EXPECT_EQ("", services.clipboard.content);

    ShowModerationPage(doc, &any);
    EXPECT_EQ("http://127.0.0.2/Presidio/App/Pages/Login.aspx;admin;admin", services.clipboard.content);
    EXPECT_EQ(m_dir.file("AutoLogin.htm"), browser.opened.back());
    services.timer.FireAll();
    EXPECT_EQ("", services.clipboard.content);

    services.withClipboard = false;
    ShowWebReports(doc, &any);
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ("Cannot open the Clipboard", boxes.shown[0].text);
    EXPECT_EQ(2u, browser.opened.size());
}

} // namespace

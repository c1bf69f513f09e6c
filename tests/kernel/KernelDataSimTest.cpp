// A server entry against the simulated kernel, end to end over TCP: it logs in, takes
// the initial load into its cache, and a change it sends is in its cache when
// SendDBMessage returns; a refusal comes back with the server's text.
#include "CacheFixture.h"

#include "infra/EncryptedString.h"
#include "infra/UiExecutor.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/link/ServerDispInterface.h"
#include "kernel/link/ServerMsg.h"
#include "res/StringTable.h"
#include "simkernel/SimKernel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace corvane::test;

namespace {

// The document's part in a login, reduced to what the test needs: log in when the link
// comes up, ask for the session's data after a good reply, merge database messages.
class ServerLink : public CServerDispInterface {
public:
    explicit ServerLink(CKernelData& kd) : CServerDispInterface(true), m_kd(kd) {}

    // The login starts only on a status of 1; other states are ignored. InitDatabase runs before
    // the request leaves, so the database is set up by the time a good login brings the load.
    void OnStatus(CServerConnection*, const ServerMsgPtr& m)
    {
        if (m->Header().MoreInfo != 1)
            return;
        m_kd.SetLoggingIn(true);
        m_kd.InitDatabase();
        CTARNRegisterMsg request(CTARNRegisterMsg::kAdministratorNodeType, 0);
        CEncryptedString scrambled;
        scrambled.SetPlainText("admin", 'T');
        request.SetLoginName(m_kd.GetUserName());
        request.SetPassword(scrambled);
        request.SetAppVersion(300);
        request.SetBuildNumber("00000.00000");
        request.SetRPXVersion(CTARNRegisterMsg::kConsoleRPXVersion);
        request.SetIPAddress("127.0.0.2");
        // A null pointer from Build sends nothing; no reply then comes, and the wait in SetUp runs
        // out.
        if (std::vector<uint8_t>* message = request.Build(true, true))
            m_kd.GetConnection()->Send(*message);
    }
    void OnRegister(CServerConnection*, const ServerMsgPtr& m)
    {
        CRegisterReplyMsg reply;
        if (!reply.Parse(m->Data(), m->Size()))
            return;
        m_kd.SetLoggingIn(false);
        // The result is stored before it is checked, so a refused login can still be read from the
        // entry. The session id is taken only from a good reply.
        m_kd.SetLastLoginResult(reply.GetMoreInfo());
        if (reply.GetMoreInfo() != REGISTER_OK)
            return;
        m_kd.SetSessionId(reply.GetCode());
        // Raised before the request is sent, so the load cannot arrive ahead of the flag. SetUp
        // waits for it to drop again.
        m_kd.SetInitialLoadPending(true);
        std::vector<uint8_t> ask = BuildHeaderMessage(MSG_SESSION, reply.GetCode());
        m_kd.GetConnection()->Send(ask);
    }
    void OnDatabase(CServerConnection*, const ServerMsgPtr& m)
    {
        // The merge is tried only on a message that parsed, and the count grows only when both
        // steps succeed.
        if (m_kd.ParseDatabaseMessage(m->Data(), m->Size()) &&
            m_kd.MergeReceivedSet(nullptr, m->Header().lRemoteUniqueID))
            ++merges;
    }
    const SERVER_DISP_MAP* GetDispatchMap() const override { return &kMap; }
    static const SERVER_DISP_MAP kMap;
    // Lets SetUp tell a finished load from the time before the login reply, when no load is
    // pending yet either.
    int merges = 0;

private:
    CKernelData& m_kd;
};

// Ties each message id to its handler. The list carries no count, so the {0, nullptr} entry has to
// stay last.
const SERVER_DISP_MAP_ENTRY kServerLinkEntries[] = {
    {MSG_CONNECTION_STATUS, ServerDispHandler(&ServerLink::OnStatus)},
    {MSG_REGISTER, ServerDispHandler(&ServerLink::OnRegister)},
    {MSG_DB, ServerDispHandler(&ServerLink::OnDatabase)},
    {0, nullptr},
};
const SERVER_DISP_MAP ServerLink::kMap = {&CServerDispInterface::kDispatchMap, kServerLinkEntries};

// Runs the queued work on the calling thread and then tests done on that same thread, so the
// condition can read what the handlers wrote without a lock. It gives up with false after 10
// seconds; the steady clock keeps that limit independent of changes to the system time.
bool PumpUntil(ManualExecutor& ui, const std::function<bool()>& done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        ui.Pump();
        if (done())
            return true;
        // A short sleep keeps the loop from spinning while the link's messages are still on their
        // way.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Each test starts with an entry that is logged in and loaded: SetUp starts the simulated kernel,
// opens the link and pumps until ServerLink has carried the login through to a merged load.
class KernelDataSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose a free port, so kernel.Port() is read only after the
        // start.
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        // Set before the link starts, because OnStatus puts this name into the login request.
        kd.SetUserName("admin");
        kd.SetConnection(std::make_unique<CAdminKernelConnection>());
        ConnectionSettings s;
        s.address = "127.0.0.2";
        s.port = kernel.Port();
        kd.SetConnectionSettings(s);
        ASSERT_TRUE(kd.GetConnection()->Start(nullptr, nullptr, &ui));
        ASSERT_TRUE(PumpUntil(ui, [&] { return kd.GetCache() && !kd.IsInitialLoadPending() && link.merges > 0; }));
    }
    // Drops the link while the executor and the handler object it works with still exist.
    void TearDown() override { kd.SetConnection(nullptr); }

    // A copy of a cached node row with another Description, under its saved key.
    CDataSet Renamed(const uint8_t* node, const char* description)
    {
        // node must point into this cached table and not into a copy, because its row index is
        // worked out from its address below.
        CBaseData* nodes = kd.GetTable(tables::NodeBase::kId);
        CDataSet set;
        CBaseData* t = set.AddTableSchema(*nodes);
        // The change is made on a copy, so the cache shows the new description only if the
        // server's push is merged.
        std::vector<uint8_t> row(node, node + nodes->GetRowLength());
        SetValues(*nodes, row, {{"Description", std::string(description)}});
        // Rows lie one after another, so the distance from row 0 divided by the row length is the
        // index: with rows of 200 bytes, a node 600 bytes in is row 3.
        uint32_t at = uint32_t((node - nodes->GetRow(0)) / nodes->GetRowLength());
        t->AddRow(row.data(), nodes->GetKeyRow(at));
        return set;
    }

    SimKernel kernel;
    ManualExecutor ui;
    CKernelData kd;
    // Holds a reference to kd, so it is declared after it and destroyed before it.
    ServerLink link{kd};
};

TEST_F(KernelDataSim, ChangeSentIsInTheCacheWhenTheCallReturns)
{
    EXPECT_EQ(kd.GetLastLoginResult(), REGISTER_OK);
    EXPECT_NE(kd.GetSessionId(), 0);
    EXPECT_FALSE(kd.GetAdminKey().empty());
    EXPECT_EQ(kd.GetAdminLevel(), 3);
    EXPECT_FALSE(kd.GetServerName().empty());

    CBaseData* nodes = kd.GetTable(tables::NodeBase::kId);
    ASSERT_NE(nodes, nullptr);
    // Also guards the subtraction below: on an empty table the unsigned count minus one would wrap
    // to a huge index.
    ASSERT_GT(nodes->GetRowCount(), 10u);
    uint8_t* node = nodes->GetRow(nodes->GetRowCount() - 1);
    // Kept as a string, so that the record can be found again after a merge without relying on the
    // old row pointer.
    std::string number = TextOf(kd, tables::NodeBase::kId, node, "Number");
    CDataSet change = Renamed(node, "Renamed here");
    ASSERT_TRUE(kd.SendDBMessage(change, DB_UPDATE, 1029, nullptr));
    EXPECT_EQ(TextOf(kd, tables::NodeBase::kId, kd.FindRecord(number.c_str(), tables::NodeBase::kId), "Description"),
              "Renamed here")
        << "merged before SendDBMessage returned, with no pump";

    // Set only after the first change went through, so it is the second request that gets refused.
    kernel.FailNextRequest("Name already in use");
    CDataSet refused = Renamed(kd.FindRecord(number.c_str(), tables::NodeBase::kId), "Not taken");
    std::string text;
    EXPECT_FALSE(kd.SendDBMessage(refused, DB_UPDATE, 1029, &text));
    EXPECT_EQ(text, FormatResString(1029, {"127.0.0.2", "Name already in use"}));
    // Still the first change's text, which shows that the refused one never reached the cache.
    EXPECT_EQ(TextOf(kd, tables::NodeBase::kId, kd.FindRecord(number.c_str(), tables::NodeBase::kId), "Description"),
              "Renamed here");
}

} // namespace

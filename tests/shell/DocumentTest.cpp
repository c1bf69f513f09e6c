// The document's hint broadcast (sheet, views, frames of every server, in that order,
// with listeners that go away while they hear it), its logins with change permission
// against the simulated kernel, the backup request, the records that refer to a changed
// key, and tables without rows dropped.
#include "DocTestSupport.h"
#include "kernel/CacheFixture.h"

#include "document/AdminDoc.h"
#include "document/SharedCommands.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/ServerMsg.h"
#include "simkernel/SimKernel.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

// Fixture with no kernel and no link: one document, a sheet, two views and two servers with a
// frame each, all noting into one log. A broadcast that leaves nobody out therefore makes five
// entries: sheet, view1, view2, frame0, frame1.
class Hints : public ::testing::Test {
protected:
    Hints()
    {
        doc.AddView(&view1);
        doc.AddView(&view2);
        for (int i = 0; i < 2; ++i) {
            servers[i] = doc.AddServer(std::make_unique<CKernelData>());
            servers[i]->AddFrame(&frames[i]);
        }
        // The document takes ownership of the sheet, so a test cannot ask the sheet itself whether
        // it still exists; its destructor sets sheetGone instead.
        doc.SetPropertySheet(std::make_unique<RecordingSheet>(log, &sheetGone));
    }
    // The cast holds only while the sheet installed by the constructor is in place. Once
    // DestroyPropertySheet has run, GetPropertySheet returns null and this must not be called.
    RecordingSheet& Sheet() { return *static_cast<RecordingSheet*>(doc.GetPropertySheet()); }

    // Declared before the views and frames because each keeps a reference to it. Tests restart it
    // by assigning an empty log, which leaves those references valid.
    HintLog log;
    CAdminDoc doc;
    RecordingView view1{log, "view1"}, view2{log, "view2"};
    RecordingFrame frames[2]{{log, "frame0"}, {log, "frame1"}};
    CKernelData* servers[2] = {};
    bool sheetGone = false;
};

TEST_F(Hints, SheetThenViewsThenTheFramesOfEveryServer)
{
    // A null sender leaves nobody out. The hint is about servers[1], yet frame0, which belongs to
    // servers[0], hears it too: frames are not filtered by server.
    doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_DB_APPLIED, servers[1]));
    EXPECT_EQ(log.heard, (std::vector<std::string>{"sheet", "view1", "view2", "frame0", "frame1"}));
    EXPECT_EQ(log.codes, std::vector<int>(5, HINT_DB_APPLIED));
    EXPECT_EQ(view2.last.server, servers[1]);
    EXPECT_EQ(frames[0].lastObject, servers[1]) << "frames compare the object with their own server";

    log = {};
    // With view1 as the sender the five entries become four; only the views are checked against
    // the sender, so the sheet and both frames still hear it.
    doc.UpdateAllViewsAndFrames(&view1, DocHint::About(HINT_REFRESH, servers[0]));
    EXPECT_EQ(log.heard, (std::vector<std::string>{"sheet", "view2", "frame0", "frame1"})) << "not the sender";

    // The merges of a server reach the listeners the same way.
    log = {};
    // Seen through its owner interface, the document takes a KernelHint. It reaches the views as a
    // DocHint with the code HINT_DB_APPLIED and the same table list.
    CKernelDataOwner& owner = doc;
    owner.UpdateAllViewsAndFrames(KernelHint{KernelHint::kDbApplied, servers[0], {tables::NodeBase::kId}});
    EXPECT_EQ(log.heard.size(), 5u);
    EXPECT_EQ(view1.last.code, HINT_DB_APPLIED);
    EXPECT_EQ(view1.last.tables, std::vector<int16_t>{tables::NodeBase::kId}) << "the tables the merge carried";

    log = {};
    EXPECT_FALSE(doc.IsModified());
    // One call does two things: it marks the document as modified and broadcasts HINT_DATA_CHANGED
    // to all five listeners.
    doc.OnNodeDataChanged(servers[1], true);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(log.codes, std::vector<int>(5, HINT_DATA_CHANGED));
}

TEST_F(Hints, ListenersThatGoWhileTheyHear)
{
    // The sheet closes itself, the first view removes the second, a frame removes its
    // own server: everyone still there hears the hint, and nothing is freed under it.
    Sheet().onHint = [&](const DocHint&) {
        // The sheet asks for its own destruction from inside its handler. The document has to put
        // the deletion off until the handler has returned, or the rest of this lambda would run in
        // a destroyed object.
        doc.DestroyPropertySheet();
        EXPECT_FALSE(sheetGone) << "not while it hears the hint";
    };
    // view1 is called before view2, so view2 is taken out while the broadcast is still working
    // through the views and must be skipped, not called.
    view1.onHint = [&](const DocHint&) { doc.RemoveView(&view2); };
    // This frame notes nothing in the log, so its call shows only through the server count at the
    // end.
    struct ServerRemover : CKernelFrame {
        CAdminDoc* doc;
        CKernelData* server;
        int OnKernelUpdate(int, void*) override
        {
            doc->RemoveServer(server);
            return 0;
        }
    } remover;
    remover.doc = &doc;
    remover.server = servers[0];
    // The remover shares servers[0] with frames[0], so the server disappears while its own frames
    // are being told. The broadcast must still go on to frame1 on the other server.
    servers[0]->AddFrame(&remover);

    doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_SERVER_REMOVED, servers[0]));
    EXPECT_EQ(log.heard, (std::vector<std::string>{"sheet", "view1", "frame0", "frame1"}));
    EXPECT_TRUE(sheetGone);
    EXPECT_EQ(doc.GetPropertySheet(), nullptr);
    EXPECT_EQ(doc.GetServerCount(), 1u);
    // The server list closes up after a removal: what was index 1 is now index 0, so an index kept
    // across a removal names another server.
    EXPECT_EQ(doc.GetServer(0), servers[1]);
}

TEST_F(Hints, ClosingTheDocumentClosesTheSheet)
{
    // Closing empties the server list as well as destroying the sheet, so the pointers in servers
    // must not be used after this call.
    doc.OnCloseDocument();
    EXPECT_TRUE(sheetGone);
    EXPECT_EQ(doc.GetServerCount(), 0u);
}

TEST(DocumentServers, FoundByNameAddressAndConnection)
{
    CAdminDoc doc;
    CKernelData* a = doc.AddServer(std::make_unique<CKernelData>());
    CKernelData* b = doc.AddServer(std::make_unique<CKernelData>());
    a->SetServerName("North");
    // The two names differ only in case, which shows that the name lookup is case-sensitive:
    // "north" finds b and not a, and "NORTH" finds neither.
    b->SetServerName("north");
    // The address lookup has two sources: b is found by the address of its connection, while a,
    // given no connection here, is found by its settings.
    b->SetConnection(std::make_unique<CAdminKernelConnection>("10.0.0.2"));
    ConnectionSettings settings;
    settings.address = "10.0.0.1";
    a->SetConnectionSettings(settings);
    EXPECT_EQ(doc.FindKernelDataByName("north"), b);
    EXPECT_EQ(doc.FindKernelDataByName("NORTH"), nullptr);
    EXPECT_EQ(doc.FindKernelDataByAddress("10.0.0.1"), a);
    EXPECT_EQ(doc.FindKernelDataByAddress("10.0.0.2"), b);
    EXPECT_EQ(doc.FindKernelDataByConnection(b->GetConnection()), b);
    // Server a was given no connection, so a null argument must not be taken as a match for it.
    EXPECT_EQ(doc.FindKernelDataByConnection(nullptr), nullptr);
    EXPECT_EQ(doc.GetServerIndex(b), 1);
    CKernelData stranger;
    // A server that was never added gives -1, so callers must check the result before using it as
    // an index.
    EXPECT_EQ(doc.GetServerIndex(&stranger), -1);
}

// Servers logged in to the simulated kernel as a changing administrator, a viewer and a
// monitor, each over its own live link.
class ChangeLogins : public corvane::test::IsolatedTest {
protected:
    void SetUp() override
    {
        kernel.SetAdmin("viewer", "viewer", 2);
        // Port 0 lets the system pick a free port, so the kernel must be started before the logins
        // below read Port().
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        doc.SetLinkServices({nullptr, &ui});
        for (const char* user : {"admin", "viewer", "monitor"}) {
            CKernelData* s = doc.AddServer(std::make_unique<CKernelData>());
            // The last value leaves the password unsaved, which is why the changing login's
            // password is empty after its disconnect. Each user's password here equals the user
            // name.
            KernelLoginResults login{"127.0.0.2", kernel.Port(), user, {}, false};
            login.password.SetPlainText(user);
            s->TakeLoginResults(login);
            ASSERT_TRUE(doc.StartServerLink(*s));
            // The same frame is registered with all three servers, so one broadcast notes "frame"
            // three times; with the view that makes four entries.
            s->AddFrame(&frame);
        }
        // The three links finish in no fixed order, so the wait is for all of them: cache present,
        // no initial load pending and the node table there.
        ASSERT_TRUE(PumpUntil(ui, [&] {
            for (CKernelData* s : doc.GetServers())
                if (!s->GetCache() || s->IsInitialLoadPending() || !s->GetTable(tables::NodeBase::kId))
                    return false;
            return true;
        }));
        // The logins' own hints went to the frames; the test starts from here.
        log = HintLog{};
        doc.AddView(&view);
        log = {};
    }

    // Members are destroyed in reverse order, so the document and its links go while the kernel
    // and the executor they use still exist.
    SimKernel kernel;
    ManualExecutor ui;
    CAdminDoc doc;
    HintLog log;
    RecordingView view{log, "view"};
    RecordingFrame frame{log, "frame"};
};

TEST_F(ChangeLogins, OnlyTheChangingLoginIsDisconnected)
{
    CKernelData* change = doc.GetServer(0);
    CKernelData* viewer = doc.GetServer(1);
    EXPECT_EQ(change->GetAdminLevel(), 3);
    EXPECT_EQ(viewer->GetAdminLevel(), 2);
    EXPECT_TRUE(doc.HasChangeLogin());

    // Level 3 counts as a change login and level 2 does not, so of these two only the first server
    // is logged out.
    doc.DisconnectChangeLogins();
    EXPECT_FALSE(change->GetConnection()->IsStarted());
    EXPECT_EQ(change->GetCache(), nullptr);
    EXPECT_EQ(change->GetNodeStatusCount(), 0u);
    EXPECT_EQ(change->GetPassword(), "") << "not saved";
    EXPECT_EQ(log.codes, std::vector<int>(4, HINT_DISCONNECTED)) << "the view and the three servers' frames";
    EXPECT_EQ(view.last.server, change);
    const CEncryptedString viewerPassword = viewer->GetPassword();
    EXPECT_TRUE(viewer->GetConnection()->IsConnected());
    EXPECT_NE(viewer->GetCache(), nullptr);
    EXPECT_FALSE(viewerPassword.empty());
    EXPECT_TRUE(doc.GetServer(2)->GetConnection()->IsConnected());
    EXPECT_FALSE(doc.HasChangeLogin());
    // The kernel notices the closed link in its own time, so its console count is awaited, not
    // read at once: three logins less one leaves two.
    EXPECT_TRUE(kernel.WaitUntil([&] { return kernel.Consoles().size() == 2; }, std::chrono::seconds(10)));

    // A saved password stays with a logout.
    viewer->SetSavePassword(true);
    doc.LogoutServer(*viewer);
    EXPECT_EQ(viewer->GetPassword(), viewerPassword);
    EXPECT_FALSE(viewer->GetConnection()->IsStarted());
}

TEST_F(ChangeLogins, BackupGoesOncePerServerWithItsSession)
{
    SelectionInfo nodes;
    // Five selected nodes lie on two servers, three on index 1 and two on index 0. CollectServers
    // must reduce them to one entry per server, or the backup would go out five times.
    for (int i : {1, 0, 1, 0, 1})
        nodes.Add(NODE_KIND_H323_END_POINT, "10000", doc.GetServer(size_t(i)));
    SelectionInfo servers;
    CollectServers(nodes, servers);
    // Must come before the backup, so that the kernel holds on to the messages that Received
    // returns below.
    kernel.KeepReceived(16, 1 << 20);
    doc.BackupDatabase(servers, DB_MOREINFO_BACKUP);
    ASSERT_TRUE(kernel.WaitForReceived(MSG_DB, 2, std::chrono::seconds(10)));
    std::vector<SimRecord> sent = kernel.Received(MSG_DB);
    ASSERT_EQ(sent.size(), 2u);
    std::vector<int32_t> sessions;
    for (const SimRecord& r : sent) {
        EXPECT_EQ(r.bytes.size(), 30u);
        EXPECT_EQ(r.moreInfo, DB_MOREINFO_BACKUP);
        EXPECT_EQ(r.ackNumber, 0);
        sessions.push_back(r.code);
    }
    // The two requests travel over separate links and may arrive in either order, so both lists
    // are sorted before they are compared.
    std::sort(sessions.begin(), sessions.end());
    std::vector<int32_t> expected{kernel.SessionIdOf("admin"), kernel.SessionIdOf("viewer")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sessions, expected);
}

// ---------------------------------------------------------------- related records

class RelatedRecords : public ::testing::Test {
protected:
    static TABLE_RELATION Relation(int32_t from, const char* fromField, int32_t to, const char* toField)
    {
        TABLE_RELATION r;
        r.SourceTableId = from;
        r.SourceField = fromField;
        r.TargetTableId = to;
        r.TargetField = toField;
        return r;
    }

    // Admin groups name the node as a member, the endpoint table names the member, the
    // groups table names the node.
    CDataSet Source(bool cycle)
    {
        using AG = tables::AdministrativeGroups;
        using EP = tables::H323EndPoint;
        using GR = tables::Groups;
        Rows groups(AG::kId), endpoints(EP::kId), named(GR::kId);
        groups.Add({{"AdministrativeGroupNumber", std::string("600")}, {"MemberNumber", std::string("100")}});
        // Member 101 is in the same group but does not match the key 100, so its row must stay
        // behind.
        groups.Add({{"AdministrativeGroupNumber", std::string("600")}, {"MemberNumber", std::string("101")}});
        endpoints.Add({{"Number", std::string("100")}});
        named.Add({{"Name", std::string("first")}, {"Number", std::string("100")}});
        CDataSet set = MakeSet(DB_ADDNEW, {&groups, &endpoints, &named});
        // The endpoint table can be reached from table 76 only in two steps, through the group's
        // MemberNumber. The Groups table is related directly.
        std::vector<TABLE_RELATION> relations{
            Relation(76, "Number", GR::kId, "Number"),
            Relation(76, "Number", AG::kId, "MemberNumber"),
            Relation(AG::kId, "MemberNumber", EP::kId, "Number"),
        };
        if (cycle)
            relations.push_back(Relation(EP::kId, "Number", AG::kId, "MemberNumber"));
        set.SetRelations(relations);
        return set;
    }
};

TEST_F(RelatedRecords, ChainsAreFollowedGroupsNeverCopiedCyclesEnd)
{
    for (bool cycle : {false, true}) {
        CDataSet source = Source(cycle);
        CDataSet target;
        // Copies the records that refer to key 100 and writes 200 in its place: the group row
        // 600/100 becomes 600/200, and through it endpoint 100 becomes endpoint 200.
        CopyRelatedRecords(76, "Number", "100", "200", source, target);
        // The row "first" carries number 100 and has a direct relation, yet the Groups table is
        // left out of the target altogether.
        EXPECT_EQ(target.GetTable(tables::Groups::kId), nullptr) << cycle;
        CBaseData* groups = target.GetTable(tables::AdministrativeGroups::kId);
        CBaseData* endpoints = target.GetTable(tables::H323EndPoint::kId);
        ASSERT_NE(groups, nullptr) << cycle;
        ASSERT_NE(endpoints, nullptr) << cycle;
        // One row means that member 101 was not taken along and, with the cycle, that coming back
        // to this table added no second copy.
        ASSERT_EQ(groups->GetRowCount(), 1u) << cycle;
        ASSERT_EQ(endpoints->GetRowCount(), 1u) << cycle;
        std::string member, number, savedMember, savedNumber;
        groups->Move(0);
        groups->GetFieldText("MemberNumber", member);
        char saved[33] = {};
        // The saved key is kept apart from the field's value, so both must carry the new number;
        // otherwise the copied row would still be identified by 100.
        groups->GetSavedKey("MemberNumber", saved, sizeof saved);
        savedMember = saved;
        endpoints->Move(0);
        endpoints->GetFieldText("Number", number);
        endpoints->GetSavedKey("Number", saved, sizeof saved);
        savedNumber = saved;
        EXPECT_EQ(member, "200");
        EXPECT_EQ(savedMember, "200");
        EXPECT_EQ(number, "200");
        EXPECT_EQ(savedNumber, "200");
        // The source is unchanged.
        source.GetTable(tables::H323EndPoint::kId)->Move(0);
        source.GetTable(tables::H323EndPoint::kId)->GetFieldText("Number", number);
        EXPECT_EQ(number, "100");
    }
}

TEST(SetsToSend, EmptyTablesAreDropped)
{
    Rows full(tables::H323EndPoint::kId), empty(tables::Groups::kId), alsoEmpty(tables::Admin::kId);
    full.Add({{"Number", std::string("1")}});
    // The empty tables stand on both sides of the full one, so the purge has to remove entries
    // before and after a table it keeps without skipping any.
    CDataSet set = MakeSet(DB_UPDATE, {&empty, &full, &alsoEmpty});
    set.PurgeEmptyTables();
    ASSERT_EQ(set.GetTableCount(), 1);
    EXPECT_NE(set.GetTable(tables::H323EndPoint::kId), nullptr);
    CDataSet none;
    // A set without tables is accepted and stays empty.
    none.PurgeEmptyTables();
    EXPECT_EQ(none.GetTableCount(), 0);
}

} // namespace

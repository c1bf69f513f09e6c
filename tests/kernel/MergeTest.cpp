// Merges of pushed database messages into a server's cache: every action, saved-key
// renumbering, the initial-load rule, relation cascades, the login values read from
// server tables and the node-status map that follows renumbered and deleted nodes.
#include "CacheFixture.h"
#include "support/TestEnv.h"

#include "infra/EncryptedString.h"
#include "infra/Trace.h"
#include "kernel/status/NodeStatus.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

std::shared_ptr<CNodeStatus> StatusToken()
{
    return std::make_shared<CNodeStatus>();
}

// A table the cache lacks counts as 0 rows, the same as an empty one. The destroy case below leans
// on this, as does the count taken before the initial load.
uint32_t RowCount(CKernelData& kd, int16_t id)
{
    CBaseData* t = kd.GetTable(id);
    return t ? t->GetRowCount() : 0;
}

// Starts each test with nodes 100, 101 and 102 and one group in the cache. Being a CacheFixture
// itself, it lets the test bodies use kd and Merge directly.
class MergeCache : public CacheFixture, public ::testing::Test {
protected:
    void SetUp() override
    {
        Rows nodes(tables::NodeBase::kId);
        nodes.Add(Node("100", 0x200, 1)).Add(Node("101", 0x200, 2)).Add(Node("102", 0x200, 3));
        Rows groups(tables::Groups::kId);
        groups.Add({{"Name", std::string("Zone")}, {"Number", std::string("7")}});
        Load({&nodes, &groups});
    }
    std::string DescriptionOf(const char* number)
    {
        return TextOf(kd, tables::NodeBase::kId, kd.FindRecord(number, tables::NodeBase::kId), "Description");
    }
};

TEST_F(MergeCache, EveryActionOnTheCache)
{
    struct Case {
        const char* name;
        int16_t action;
        std::vector<Values> nodeRows;
        uint32_t nodesAfter;
        const char* probe;        // a node number looked up afterwards
        const char* description;  // its Description then ("<none>": absent)
    } cases[] = {
        {"add-new of a known key replaces it", DB_ADDNEW, {Node("101", 0x200, 2, -1, "again")}, 3, "101", "again"},
        {"add-new of a new key appends", DB_ADDNEW, {Node("103", 0x200, 4, -1, "new")}, 4, "103", "new"},
        {"update by saved key", DB_UPDATE, {Node("102", 0x200, 3, -1, "changed")}, 3, "102", "changed"},
        {"update of an unknown row changes nothing", DB_UPDATE, {Node("999", 0x200, 9, -1, "x")}, 3, "999", "<none>"},
        {"delete by saved key", DB_DELETE, {Node("100", 0x200)}, 2, "100", "<none>"},
        {"delete of an unknown row keeps the rest", DB_DELETE, {Node("999", 0x200), Node("101", 0x200)}, 2, "102", ""},
        {"destroy drops the table", DB_DESTROY, {}, 0, "100", "<none>"},
        {"refresh takes the received rows", DB_REFRESH, {Node("500", 0x200, 5, -1, "only")}, 1, "500", "only"},
        {"an unknown action merges nothing", 7, {Node("100", 0x200, 1, -1, "no")}, 3, "100", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new cache for each case, apart from the one the fixture loaded, so that the 3 seed
        // rows don't depend on the case before.
        CacheFixture f;
        Rows seed(tables::NodeBase::kId);
        seed.Add(Node("100", 0x200, 1)).Add(Node("101", 0x200, 2)).Add(Node("102", 0x200, 3));
        f.Load({&seed});
        Rows pushed(tables::NodeBase::kId);
        for (const Values& v : c.nodeRows)
            pushed.Add(v);
        f.Merge(MakeSet(c.action, {&pushed}));
        EXPECT_EQ(RowCount(f.kd, tables::NodeBase::kId), c.nodesAfter);
        EXPECT_EQ(TextOf(f.kd, tables::NodeBase::kId, f.kd.FindRecord(c.probe, tables::NodeBase::kId), "Description"),
                  c.description);
    }
}

TEST_F(MergeCache, TablesTheCacheLacks)
{
    // SetUp loaded nodes and groups alone, so H323 is absent here. The order counts: add-new has
    // to come last, because after it the table exists and the other three actions would no longer
    // meet a missing one.
    Rows h323(tables::H323::kId);
    h323.Add({{"Number", std::string("100")}, {"Alias", std::string("a")}});
    Merge(MakeSet(DB_UPDATE, {&h323}));
    EXPECT_EQ(kd.GetTable(tables::H323::kId), nullptr) << "update skips it";
    Rows again(tables::H323::kId);
    again.Add({{"Number", std::string("100")}});
    Merge(MakeSet(DB_DELETE, {&again}));
    Rows refresh(tables::H323::kId);
    refresh.Add({{"Number", std::string("100")}});
    Merge(MakeSet(DB_REFRESH, {&refresh}));
    EXPECT_EQ(kd.GetTable(tables::H323::kId), nullptr) << "refresh ignores it";
    Rows added(tables::H323::kId);
    added.Add({{"Number", std::string("100")}});
    Merge(MakeSet(DB_ADDNEW, {&added}));
    EXPECT_EQ(RowCount(kd, tables::H323::kId), 1u) << "add-new adds it";
}

TEST_F(MergeCache, UpdateThatChangesTheKeyFindsTheOldRowAndMovesItsStatus)
{
    // Kept in a local so that the check below can compare addresses: the same object has to appear
    // under 201, not a new one.
    auto status = StatusToken();
    kd.SetNodeStatusEntry("101", status);
    Rows pushed(tables::NodeBase::kId);
    // AddChanged sends the row with its new values and, beside them, the old key 101. The cached
    // row has to be looked up by that old key; a search for 201 would find nothing, and an update
    // of an unknown row changes nothing.
    pushed.AddChanged(Node("201", 0x200, 2, -1, "renumbered"), {{"Number", std::string("101")}});
    Merge(MakeSet(DB_UPDATE, {&pushed}));

    EXPECT_EQ(kd.FindRecord("101", tables::NodeBase::kId), nullptr);
    EXPECT_EQ(DescriptionOf("201"), "renumbered");
    EXPECT_EQ(RowCount(kd, tables::NodeBase::kId), 3u);
    EXPECT_EQ(kd.GetNodeStatus("101"), nullptr);
    EXPECT_EQ(kd.GetNodeStatus("201"), status.get());
    // The row's saved key is its new number: the next update finds it by that.
    Rows next(tables::NodeBase::kId);
    next.Add(Node("201", 0x200, 2, -1, "later"));
    Merge(MakeSet(DB_UPDATE, {&next}));
    EXPECT_EQ(DescriptionOf("201"), "later");
}

TEST_F(MergeCache, DeletingTheLastNodeWithAStatusFreesTheTable)
{
    // This is the only status in the map, so deleting its node empties the map and the size falls
    // to 0. Nodes 101 and 102 remain, which shows that the table is freed by the statuses left and
    // not by the nodes left.
    kd.SetNodeStatusEntry("100", StatusToken());
    EXPECT_NE(kd.GetNodeStatusHashSize(), 0u);
    Rows pushed(tables::NodeBase::kId);
    pushed.Add(Node("100", 0x200));
    Merge(MakeSet(DB_DELETE, {&pushed}));
    EXPECT_EQ(kd.GetNodeStatus("100"), nullptr);
    EXPECT_EQ(kd.GetNodeStatusHashSize(), 0u);
    kd.SetNodeStatusEntry("101", StatusToken());
    EXPECT_NE(kd.GetNodeStatusHashSize(), 0u) << "the next status makes it again";
}

TEST(MergeStatusMap, SizedByTheStatusBearingNodesOfTheFirstLoad)
{
    // The expected sizes fit a fifth more than the number of status nodes, raised to a prime: 1000
    // gives 1200 and then 1201, 10 gives 12 and then 13, and 0 gives 2. The largest case stays at
    // 2400, which is not prime. The 5 others don't count, as 1005 nodes would already give 1206.
    struct Case {
        int statusNodes;
        int others;
        uint32_t size;
    } cases[] = {{1000, 5, 1201}, {0, 3, 2}, {10, 0, 13}, {2000, 0, 2400}};
    for (const Case& c : cases) {
        CacheFixture f;
        Rows nodes(tables::NodeBase::kId);
        for (int i = 0; i < c.statusNodes; ++i)
            nodes.Add(Node(std::to_string(1000 + i).c_str(), 0x200, i + 1));
        for (int i = 0; i < c.others; ++i)
            nodes.Add(Node(std::to_string(9000 + i).c_str(), NODE_TYPE_ADMINISTRATOR << 1)); // no status kind
        // This row is left out of the count as well: with it the last case would have 2001 nodes,
        // and a fifth more than that is above 2400.
        nodes.Add(Node("Desktop", 0x200, 0, -1, "Template"));
        f.Load({&nodes});
        // No status has been stored yet, so the size comes from the load alone.
        EXPECT_EQ(f.kd.GetNodeStatusHashSize(), c.size) << c.statusNodes;
    }
}

TEST(MergeKeyless, RowsOfATableWithoutKeysAreKept)
{
    CacheFixture f;
    // Swaps the table that Rows made for one of type 120 whose single field is not a key.
    auto keyless = [] {
        Rows r(tables::NodeBase::kId);
        r.table = std::make_unique<CBaseData>();
        r.table->SetTypeId(120);
        r.table->SetName("Keyless");
        r.table->AddField("Text", 8, FT_STRING, false);
        return r;
    };
    Rows first = keyless();
    first.Add({{"Text", std::string("one")}});
    f.Load({&first});
    Rows second = keyless();
    second.Add({{"Text", std::string("two")}});
    // Without key fields nothing tells one row from another, so a match by key could take a cached
    // row for the pushed one. One cached row and one pushed must make 2.
    f.Merge(MakeSet(DB_ADDNEW, {&second}));
    EXPECT_EQ(RowCount(f.kd, 120), 2u) << "add-new appends instead of overwriting the last row";
    Rows refresh = keyless();
    refresh.Add({{"Text", std::string("three")}}).Add({{"Text", std::string("four")}});
    f.Merge(MakeSet(DB_REFRESH, {&refresh}));
    EXPECT_EQ(RowCount(f.kd, 120), 2u) << "refresh takes the received rows instead of emptying the table";
}

TEST_F(MergeCache, ARowOfAnotherLayoutIsRefused)
{
    // Has the type id and name of the cached table but the Number field alone, so its rows can't
    // be laid over cached ones byte for byte.
    Rows odd(tables::NodeBase::kId);
    odd.table = std::make_unique<CBaseData>();
    odd.table->SetTypeId(tables::NodeBase::kId);
    odd.table->SetName("NodeBase");
    odd.table->AddField("Number", 33, FT_STRING, true);
    odd.Add({{"Number", std::string("100")}});
    for (int16_t action : {DB_ADDNEW, DB_UPDATE, DB_DELETE}) {
        Rows copy(tables::NodeBase::kId);
        copy.table->CopyFrom(*odd.table);
        Merge(MakeSet(action, {&copy}));
        // 100 is a cached key: a delete that went by the key alone would leave 2 rows.
        EXPECT_EQ(RowCount(kd, tables::NodeBase::kId), 3u) << action;
    }
}

TEST(MergeInitialLoad, AddNewBeforeTheSessionsOwnLoadIsDropped)
{
    CacheFixture f;
    // 77 is the session of this cache, and the second argument of Merge is the session a message
    // belongs to. An add-new from session 12 would otherwise put its row into a cache that has not
    // had its own load yet.
    f.kd.SetSessionId(77);
    f.kd.SetInitialLoadPending(true);
    Rows early(tables::NodeBase::kId);
    early.Add(Node("1", 0x200));
    f.Merge(MakeSet(DB_ADDNEW, {&early}), 12);
    EXPECT_EQ(RowCount(f.kd, tables::NodeBase::kId), 0u);
    EXPECT_TRUE(f.kd.IsInitialLoadPending());

    Rows update(tables::NodeBase::kId);
    update.Add(Node("1", 0x200));
    f.Merge(MakeSet(DB_UPDATE, {&update}), 12);
    EXPECT_TRUE(f.kd.IsInitialLoadPending()) << "only the load ends the wait";

    Rows load(tables::NodeBase::kId);
    load.Add(Node("2", 0x200)).Add(Node("3", 0x200));
    f.Merge(MakeSet(DB_ADDNEW, {&load}), 77);
    EXPECT_FALSE(f.kd.IsInitialLoadPending());
    EXPECT_EQ(RowCount(f.kd, tables::NodeBase::kId), 2u);

    Rows later(tables::NodeBase::kId);
    later.Add(Node("4", 0x200));
    f.Merge(MakeSet(DB_ADDNEW, {&later}), 12);
    EXPECT_EQ(RowCount(f.kd, tables::NodeBase::kId), 3u) << "after the load every add-new merges";
}

// A field whose type code is outside the list comes in as plain bytes of its size, and
// the initial load that carries it is merged like any other.
TEST(MergeInitialLoad, FieldOfAnUnknownTypeIsLoadedAsItsBytes)
{
    CacheFixture f;
    f.kd.SetSessionId(77);
    f.kd.SetInitialLoadPending(true);
    auto odd = std::make_unique<CBaseData>();
    odd->SetTypeId(130);
    odd->SetName("OddTable");
    odd->AddField("Id", 8, FT_STRING, true);
    odd->AddField("Blob", 12, 9, false);
    // Eight bytes for Id, the text padded with zeros, then the twelve of Blob, which makes rows of
    // 20 bytes. The differing values in Blob would show a shifted or shortened copy.
    const uint8_t row[20] = {'k', '1', 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xFF};
    odd->AddRow(row);
    CDataSet load;
    load.AddTable(std::move(odd));
    std::vector<uint8_t> message = *load.BuildMessage(DB_ADDNEW, true, true);
    MSG_HEADER h;
    ASSERT_TRUE(DecodeMsgHeader(message.data(), message.size(), h));
    // The message must carry the id of this session, or it would be dropped as an add-new that
    // came before the load. The header is decoded, changed in this one field and written back over
    // the same bytes, so the rows behind it stay as built.
    h.lRemoteUniqueID = 77;
    const auto header = EncodeMsgHeader(h);
    std::copy(header.begin(), header.end(), message.begin());

    ASSERT_TRUE(f.kd.OnDatabaseMessage(*CReceivedMsg::Copy(message.data(), message.size())));
    EXPECT_FALSE(f.kd.IsInitialLoadPending());
    CBaseData* cached = f.kd.GetTable(130);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->GetFieldType(1), 9);
    EXPECT_EQ(cached->GetFieldSizeByIndex(1), 12);
    const uint8_t* found = f.kd.FindRecord("k1", 130);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(found, found + 20), std::vector<uint8_t>(row, row + 20));
}

// Loads the set with one relation record, node "Number" to H323 "Number", through the
// parser as the document does; the message built, null when it was not taken.
std::vector<uint8_t>* LoadWithNumberRelation(CacheFixture& f, CDataSet& load, uint8_t byKey)
{
    TABLE_RELATION rel;
    rel.SourceTableId = tables::NodeBase::kId;
    rel.SourceField = "Number";
    rel.TargetTableId = tables::H323::kId;
    rel.TargetField = "Number";
    // Picks how a cascade finds the related rows: 1 by key, 0 by a scan of the target table.
    rel.ByKey = byKey;
    // The relation has to be in the set before BuildMessage, which can write out no more than the
    // set holds at that moment.
    load.SetRelations({rel});
    std::vector<uint8_t>* message = load.BuildMessage(DB_ADDNEW, true, true, true);
    if (!message || !f.kd.OnDatabaseMessage(*CReceivedMsg::Copy(message->data(), message->size())))
        return nullptr;
    return message;
}

// A database message with relation records, through the parser as the document does.
TEST(MergeRelations, KeyChangesAndDeletesCascadeAndLookupsFollow)
{
    CacheFixture f;
    Rows nodes(tables::NodeBase::kId);
    nodes.Add(Node("100", 0x200, 1)).Add(Node("101", 0x200, 2));
    Rows h323(tables::H323::kId);
    h323.Add({{"Number", std::string("100")}, {"Alias", std::string("alpha")}})
        .Add({{"Number", std::string("101")}, {"Alias", std::string("beta")}});
    CDataSet load = MakeSet(DB_ADDNEW, {&nodes, &h323});
    std::vector<uint8_t>* message = LoadWithNumberRelation(f, load, 1);
    ASSERT_NE(message, nullptr);
    ASSERT_EQ(f.kd.GetCache()->GetRelations().size(), 1u) << "the cache takes the first relations";
    ASSERT_NE(f.kd.FindRecord("100", tables::H323::kId), nullptr);

    Rows renumber(tables::NodeBase::kId);
    // The push holds a node row and no H323 row, so finding alpha under 300 below is the work of
    // the relation.
    renumber.AddChanged(Node("300", 0x200, 1), {{"Number", std::string("100")}});
    f.Merge(MakeSet(DB_UPDATE, {&renumber}));
    EXPECT_EQ(f.kd.FindRecord("100", tables::H323::kId), nullptr);
    EXPECT_EQ(TextOf(f.kd, tables::H323::kId, f.kd.FindRecord("300", tables::H323::kId), "Alias"), "alpha");

    Rows gone(tables::NodeBase::kId);
    gone.Add(Node("101", 0x200));
    f.Merge(MakeSet(DB_DELETE, {&gone}));
    EXPECT_EQ(f.kd.FindRecord("101", tables::H323::kId), nullptr);
    EXPECT_EQ(RowCount(f.kd, tables::H323::kId), 1u);
    EXPECT_NE(f.kd.FindRecord("300", tables::H323::kId), nullptr) << "the index follows the cascade's delete";

    // A message of another MoreInfo, or with no cache held, is not parsed.
    (*message)[13] = 77;
    EXPECT_FALSE(f.kd.OnDatabaseMessage(*CReceivedMsg::Copy(message->data(), message->size())));
}

// The index the merges keep current through a cascade (by key and by a scan of the
// related table, renumbering rows whose keys and ids other rows share) finds what an
// index built afresh finds, for every row of every table.
TEST(MergeRelations, IndexKeptThroughACascadeEqualsARebuiltOne)
{
    for (uint8_t byKey : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(byKey ? "by key" : "by scan");
        CacheFixture f;
        Rows nodes(tables::NodeBase::kId);
        Rows h323(tables::H323::kId);
        // Twelve numbers, 100 to 111, but ids of 1 + i % 9: the rows for i = 9, 10 and 11 get 1, 2
        // and 3 again. Three ids are thus held by two rows each, and a lookup by id has to choose
        // between them.
        for (int i = 0; i < 12; ++i) {
            const std::string number = std::to_string(100 + i);
            nodes.Add(Node(number.c_str(), 0x200, 1 + i % 9));
            h323.Add({{"Number", number}, {"Alias", "alias" + number}});
        }
        CDataSet load = MakeSet(DB_ADDNEW, {&nodes, &h323});
        ASSERT_NE(LoadWithNumberRelation(f, load, byKey), nullptr);

        Rows renumber(tables::NodeBase::kId);
        // Three renumberings that collide. 103 becomes 104, which another row already has, and 107
        // becomes bX300, which differs from the Bx300 given to 100 in case alone. Ids collide too:
        // the row of 107 goes from id 8 to 2, which 101 and 110 hold.
        renumber.AddChanged(Node("Bx300", 0x200, 1), {{"Number", std::string("100")}})
            .AddChanged(Node("104", 0x200, 20), {{"Number", std::string("103")}})
            .AddChanged(Node("bX300", 0x200, 2), {{"Number", std::string("107")}});
        f.Merge(MakeSet(DB_UPDATE, {&renumber}));
        ASSERT_NE(f.kd.FindRecord("bx300", tables::H323::kId), nullptr) << "the cascade renumbered";

        for (int16_t id : {tables::NodeBase::kId, tables::H323::kId}) {
            CBaseData* t = f.kd.GetTable(id);
            ASSERT_NE(t, nullptr);
            // This index has seen none of the merges, so what it finds comes from the table as it
            // stands now. The two results are compared with each other and not with r, since for a
            // shared key the row found may be another one.
            CCacheIndex rebuilt;
            for (uint32_t r = 0; r < t->GetRowCount(); ++r) {
                EXPECT_EQ(f.kd.GetIndex().FindByKey(*t, t->GetKeyRow(r)), rebuilt.FindByKey(*t, t->GetKeyRow(r)))
                    << t->GetName() << " row " << r;
                int32_t uid = 0;
                if (ReadUniqueId(*t, t->GetRow(r), uid)) {
                    EXPECT_EQ(f.kd.GetIndex().FindByUniqueId(*t, uid), rebuilt.FindByUniqueId(*t, uid))
                        << t->GetName() << " id " << uid;
                }
            }
        }
    }
}

// The first update after a large table was refreshed finds its rows without the whole
// index: rows rewritten in place, a key in other case, a key twice, a key the cache lacks,
// with and without a later row renumbered onto a key of the update amid them; afterwards
// every lookup finds what an index built afresh finds.
TEST(MergeRefreshed, FirstUpdateOfALargeTableFindsWhatAFreshIndexFinds)
{
    constexpr int kNodes = 4200;
    // Row i holds the key n followed by i, and the id i + 1, so n17 sits in row 17 with id 18. The
    // load and the refresh each call this for rows of their own.
    auto all = [] {
        Rows nodes(tables::NodeBase::kId);
        for (int i = 0; i < kNodes; ++i)
            nodes.Add(Node(std::string("n").append(std::to_string(i)).c_str(), 0x200, i + 1));
        return nodes;
    };
    for (bool renumber : {false, true}) {
        SCOPED_TRACE(renumber ? "with a renumbering" : "keys kept");
        CacheFixture f;
        Rows load = all();
        f.Load({&load});
        Rows again = all();
        // Nothing looks a record up between this refresh and the update. A lookup here could build
        // the whole index beforehand, and the test would miss the path it is about.
        f.Merge(MakeSet(DB_REFRESH, {&again}));
        Rows update(tables::NodeBase::kId);
        // The order within the set matters. With the renumbering, row 17 gets "first", then row
        // 4100 takes over the key n17, and "second" has to go to row 4100 as the last one with
        // that key. Without it, both texts go to row 17 in turn.
        update.Add(Node("n17", 0x200, 18, -1, "first"))
            .Add(Node("N4000", 0x200, 4001, -1, "other case"))
            .Add(Node("n99999", 0x200, 99999, -1, "absent"));
        if (renumber)
            update.AddChanged(Node("n17", 0x200, 4101, -1, "renumbered"), {{"Number", std::string("n4100")}});
        update.Add(Node("n17", 0x200, 18, -1, "second")).Add(Node("n2500", 0x200, 2501, -1, "last"));
        f.Merge(MakeSet(DB_UPDATE, {&update}));

        auto description = [&](const char* number) {
            return TextOf(f.kd, tables::NodeBase::kId, f.kd.FindRecord(number, tables::NodeBase::kId), "Description");
        };
        // The last row holding a key is the one found: the renumbered row when there is one.
        EXPECT_EQ(description("n17"), "second");
        EXPECT_EQ(description("n4000"), "other case");
        EXPECT_EQ(description("n2500"), "last");
        EXPECT_EQ(description("n99999"), "<none>");
        EXPECT_EQ(description("n4100"), renumber ? "<none>" : "");
        CBaseData* t = f.kd.GetTable(tables::NodeBase::kId);
        ASSERT_NE(t, nullptr);
        // Reads row 17 by its position, past the index, because the key n17 leads to row 4100 once
        // the renumbering is in.
        EXPECT_EQ(TextOf(f.kd, tables::NodeBase::kId, t->GetRow(17), "Description"), renumber ? "first" : "second");
        ASSERT_EQ(t->GetRowCount(), uint32_t(kNodes));
        CCacheIndex rebuilt;
        for (uint32_t r = 0; r < t->GetRowCount(); ++r)
            ASSERT_EQ(f.kd.GetIndex().FindByKey(*t, t->GetKeyRow(r)), rebuilt.FindByKey(*t, t->GetKeyRow(r))) << r;
    }
}

// Stands in for the document that owns the kernel data and records what it is told: how often it
// was marked modified, and the hint codes in the order they came.
class Owner : public CKernelDataOwner {
public:
    void SetModifiedFlag() override { ++modified; }
    void UpdateAllViewsAndFrames(const KernelHint& hint) override
    {
        EXPECT_NE(hint.server, nullptr);
        hints.push_back(hint.code);
    }
    int modified = 0;
    std::vector<int> hints;
};

// A cache as it is after a login: user Alice, session 5, and a load from which the administrator
// key, the server name and the level are taken.
class MergeLogin : public IsolatedTest {
protected:
    MergeLogin()
    {
        // Comes before the first Scrambled call, so that the passwords made here are scrambled
        // under the passphrase read at this point.
        ReloadScramblerPassphrase();
        // The name has to be set before the load, which searches the received nodes for it to find
        // the administrator key.
        f.kd.SetUserName("Alice");
        f.kd.SetSessionId(5);
        Rows nodes(tables::NodeBase::kId);
        // a1 matches the user in other case, while a0 matches exactly but has another node type.
        // The test below expects a1, so the type has to count and the case must not.
        nodes.Add(Node("a1", NODE_TYPE_ADMINISTRATOR, 5, -1, "alice"))
            .Add(Node("a2", NODE_TYPE_ADMINISTRATOR, 6, -1, "bob"))
            .Add(Node("a0", NODE_TYPE_ADMINISTRATOR << 1, 7, -1, "Alice"));
        Rows system(tables::System::kId);
        system.Add({{"SysName", std::string("north")}});
        Rows admins(tables::Admin::kId);
        admins.Add({{"AdminName", std::string("a1")}, {"AdminPassword", Scrambled("secret")}, {"AdminLevel", 3}});
        f.Load({&nodes, &system, &admins});
    }
    static CEncryptedString Scrambled(const char* plain)
    {
        CEncryptedString s;
        s.SetPlainText(plain);
        return s;
    }
    CacheFixture f;
    Owner owner;
};

TEST_F(MergeLogin, TheLoadNamesTheAdministratorAndTheServer)
{
    EXPECT_EQ(f.kd.GetAdminKey(), "a1") << "the Administrator whose Description is the user, without regard to case";
    EXPECT_EQ(f.kd.GetServerName(), "north");
    EXPECT_EQ(f.kd.GetAdminLevel(), 3);
}

TEST_F(MergeLogin, OwnPasswordChangeForgetsThePasswordHeld)
{
    struct Case {
        const char* adminName;
        const char* newPassword;
        bool kept;
    } cases[] = {
        {"a1", "secret", true},   // scrambled afresh, same password
        {"a1", "changed", false}, // own password changed
        {"a2", "changed", true},  // someone else's
    };
    for (const Case& c : cases) {
        // Set again for each case, as the second one empties it.
        f.kd.SetPassword(Scrambled("secret"));
        Rows admins(tables::Admin::kId);
        admins.Add({{"AdminName", std::string(c.adminName)}, {"AdminPassword", Scrambled(c.newPassword)}});
        f.Merge(MakeSet(DB_UPDATE, {&admins}));
        EXPECT_EQ(!f.kd.GetPassword().empty(), c.kept) << c.adminName << " " << c.newPassword;
    }
}

TEST_F(MergeLogin, OwnDescriptionRenamesTheUserAndTellsTheDocument)
{
    Rows other(tables::NodeBase::kId);
    other.Add(Node("a2", NODE_TYPE_ADMINISTRATOR, 6, -1, "robert"));
    f.kd.SetOwner(&owner);
    // Node a2 is an Administrator too, but not the one logged in, so neither the user name nor the
    // modified flag follows its new description.
    f.Merge(MakeSet(DB_UPDATE, {&other}));
    EXPECT_EQ(f.kd.GetUserName(), "Alice");
    EXPECT_EQ(owner.modified, 0);

    Rows own(tables::NodeBase::kId);
    own.Add(Node("a1", NODE_TYPE_ADMINISTRATOR, 5, -1, "Alicia"));
    Rows system(tables::System::kId);
    system.Add({{"SysName", std::string("south")}});
    // Both renames come in one message. Alicia no longer matches the user name held, so the row
    // has to be known by the key a1 found at the load. The document is marked modified once,
    // although two names change.
    f.Merge(MakeSet(DB_UPDATE, {&own, &system}));
    EXPECT_EQ(f.kd.GetUserName(), "Alicia");
    EXPECT_EQ(f.kd.GetServerName(), "south");
    EXPECT_EQ(owner.modified, 1);
    // Before each merge 6, after the renames 9 each; no 7 without a link.
    EXPECT_EQ(owner.hints, (std::vector<int>{6, 6, 9, 9}));
}

TEST_F(MergeLogin, LoginAdminRecordComesFromTheReceivedSet)
{
    Rows admins(tables::Admin::kId);
    // The cache has held an a1 record since the load, so the false below shows that the answer
    // doesn't fall back on the cached row.
    admins.Add({{"AdminName", std::string("A1")}});
    f.Merge(MakeSet(DB_UPDATE, {&admins}));
    EXPECT_FALSE(f.kd.GetLoginAdminRecord()) << "the key compares exactly";
    Rows own(tables::Admin::kId);
    own.Add({{"AdminName", std::string("a1")}});
    f.Merge(MakeSet(DB_UPDATE, {&own}));
    const uint8_t* record = nullptr;
    EXPECT_TRUE(f.kd.GetLoginAdminRecord(&record));
    EXPECT_NE(record, nullptr);
}

TEST(MergeClear, ClearingDropsCacheStatusAndTotals)
{
    CacheFixture f;
    // Nothing was loaded, so this entry stands under a number that no node has; clearing must drop
    // it all the same.
    f.kd.SetNodeStatusEntry("1", StatusToken());
    f.kd.ClearDatabase();
    EXPECT_EQ(f.kd.GetCache(), nullptr);
    EXPECT_EQ(f.kd.GetNodeStatusCount(), 0u);
    EXPECT_EQ(f.kd.FindRecord("1", tables::NodeBase::kId), nullptr);
    EXPECT_EQ(f.kd.GetAdminLevel(), 0);
    // ClearDatabase leaves no cache object behind, so a new one has to be made before the kernel
    // data can hold tables again.
    f.kd.InitDatabase();
    EXPECT_NE(f.kd.GetCache(), nullptr);
}

} // namespace

namespace {

// The level-8 dump of a received message shows no password or key field in the clear.
TEST(MergeDump, SecretFieldsAreMasked)
{
    ScopedEnv output("TARN_DEBUG_OUTPUT", "1");
    // Level 8 turns the dump of received messages on. The level belongs to the module and not to
    // the fixture, so it is set back to 0 once the text is captured.
    dbg_SetModuleLevel("DBIn", 8);
    CacheFixture f;
    Rows admins(tables::Admin::kId);
    admins.Add({{"AdminName", std::string("boss")}, {"AdminPassword", std::string("SECRETADMIN")}});
    Rows ldap(65);
    // Both secret values begin with SECRET, so one search covers the two tables. The text reader
    // sits in a plain field and has to stay legible, or an empty dump would pass as a masked one.
    ldap.Add({{"UserName", std::string("reader")}, {"UserPwd", std::string("SECRETLDAP")}});
    CDataSet set = MakeSet(DB_ADDNEW, {&admins, &ldap});
    std::vector<uint8_t>* message = set.BuildMessage(DB_ADDNEW, true, true);
    ASSERT_NE(message, nullptr);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(f.kd.OnDatabaseMessage(*CReceivedMsg::Copy(message->data(), message->size())));
    std::string dump = testing::internal::GetCapturedStderr();
    dbg_SetModuleLevel("DBIn", 0);
    EXPECT_NE(dump.find("reader"), std::string::npos) << "the dump ran";
    EXPECT_EQ(dump.find("SECRET"), std::string::npos) << dump;
    // The field name stays in the dump with a mask for its value, so the field is not simply left
    // out.
    EXPECT_NE(dump.find("UserPwd = ****"), std::string::npos);
}

} // namespace

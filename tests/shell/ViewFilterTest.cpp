// View filters over the demo network: which node kinds each filter lets through with
// their status, records and upgrade requirements; the changes each filter collects
// after a status update or a merged database message; the document's current filter.
#include "DocTestSupport.h"

#include "document/AdminDoc.h"
#include "document/ViewFilters.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/status/TelState.h"
#include "kernel/tables/NodeKind.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

// Builds a demo database with known gaps, loads it into a kernel data object and asks six view
// filters about it. A filter is used in two ways: Match says whether an item passes, and
// CollectChanges lists node keys with 1 for entering the filter or 2 for leaving it, depending on
// the hint that came with the update. The status filters work from messages fed in through the
// fixture, the record filters from the tables loaded before. The last test has the document pick
// one filter and routes both questions through it.
void SetNodeInt(CSimDatabase& db, const std::string& number, const char* field, int32_t value)
{
    CBaseData* nodes = db.Tables().GetTable(tables::NodeBase::kId);
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        // The text is read from, and the field written to, the row the cursor stands on, so the
        // move has to come first. The scan stops at the first matching number.
        nodes->Move(r);
        std::string n;
        nodes->GetFieldText("Number", n);
        if (n == number) {
            nodes->SetField(field, &value, sizeof value);
            return;
        }
    }
    // FAIL returns from this helper alone, which is why it has to return void; the caller's next
    // statement still runs.
    FAIL() << "no node " << number;
}

// Adds one requirement row without checking that the number belongs to a node. The fixture uses
// this for "nosuch" and for the lower-case "gk".
void AddUpgrade(CSimDatabase& db, const char* number, int32_t requiredVersion)
{
    CBaseData* t = db.Tables().GetTable(tables::AppUpgrade::kId);
    t->AddRow();
    // The length passed includes the terminating zero.
    t->SetField("Number", number, strlen(number) + 1);
    t->SetField("RequiredVersionID", &requiredVersion, sizeof requiredVersion);
    t->SaveKeys(true);
}

class ViewFilters : public ::testing::Test {
protected:
    // The database is local to the constructor, so all edits to it have to be made before
    // LoadDatabase. The statuses come after that because they go to the server object and not to
    // the database.
    ViewFilters()
    {
        CSimDatabase db;
        db.BuildDemo(8);
        // 10004 Brisa, the administrator and a template belong to no bandwidth group.
        for (const char* number : {"10004", "admin", "H.323 End Point"})
            SetNodeInt(db, number, "BWGroup", -1);
        // Version 7 asks for application 300 and component 50001: 10005 runs application
        // 0, 10006 application 300 with component 50000; 10007's requirement is none.
        CBaseData* versions = db.Tables().GetTable(tables::ApplicationVersions::kId);
        versions->AddRow();
        // The first element, spelled out as std::pair, gives the list its element type; the bare
        // braces after it are converted to that type.
        for (auto [field, value] : {std::pair{"VersionID", 7}, {"AppVer", 300}, {"RPXVer", 50001}})
            versions->SetField(field, &value, sizeof value);
        versions->SaveKeys(true);
        SetNodeInt(db, "10006", "AppVersion", 300);
        AddUpgrade(db, "10005", 7);
        AddUpgrade(db, "10006", 7);
        AddUpgrade(db, "10007", 0);
        AddUpgrade(db, "admin", 7);
        AddUpgrade(db, "nosuch", 7);
        // Keys match without regard to case: the gatekeeper GK runs application 0.
        AddUpgrade(db, "gk", 7);
        LoadDatabase(server, db, "admin");

        Status("10000", TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL, 5);
        Status("10001", TEL_DATA_CONNECT_STATE);
        Status("10002", TEL_NODE_CONNECT_STATE);
    }

    // Sends a status the way the kernel would, as a built byte message. Without a call id it
    // carries 0, which suits states that start or end no call.
    void Status(const std::string& node, uint32_t stateHigh, int32_t callId = 0)
    {
        NodeStatusValues v;
        v.node = node;
        v.stateHigh = stateHigh;
        v.callId = callId;
        std::vector<uint8_t> message = BuildNodeStatusMessage(v);
        server.UpdateNodeStatus(message.data(), message.size(), true);
    }

    // With kind 0 the mask is looked up in the server's cache by key. A kind is passed explicitly
    // where the test wants one that does not come from that lookup: the template, the server item
    // with its empty key, and a node the server does not have.
    SelectionInfo Item(const std::string& key, uint64_t kind = 0)
    {
        SelectionInfo item;
        if (!kind)
            kind = GetNodeKindMaskByKey(server.GetCache(), key.c_str());
        item.Add(kind, key, &server);
        return item;
    }

    // Starts from an empty list on each call, so a result shows what this one hint produced. An
    // unknown id makes at() throw.
    std::vector<FILTER_RESULT> Collect(uint32_t id, int hint)
    {
        std::vector<FILTER_RESULT> results;
        filters.at(id)->CollectChanges(&server, results, hint);
        return results;
    }

    CKernelData server;
    ViewFilterMap filters = CreateViewFilters();
};

TEST_F(ViewFilters, SixFiltersByIdWithTheirNames)
{
    const char* names[] = {"Entire System", "Systems In Call", "Systems Logged In", "Systems Not Logged In",
                           "Systems with an outdated version", "Systems without Bandwidth group"};
    ASSERT_EQ(filters.size(), 6u);
    for (uint32_t id = 1; id <= 6; ++id) {
        EXPECT_EQ(filters.at(id)->GetId(), id);
        EXPECT_STREQ(filters.at(id)->GetName(), names[id - 1]);
    }
}

TEST_F(ViewFilters, MatchOverTheDemoNetworksKinds)
{
    struct Case {
        const char* what;
        SelectionInfo item;
        // Filter 4 is not the plain opposite of filter 3: 10003 passes neither. Filter 6 also asks
        // for more than a missing group, since the administrator and the template have BWGroup -1
        // like 10004 and are still refused.
        bool pass[6]; // filters 1 to 6
    } cases[] = {
        {"H.323 endpoint in a call", Item("10000"), {1, 1, 1, 0, 0, 0}},
        {"Desktop logged in for data", Item("10001"), {1, 0, 1, 0, 0, 0}},
        {"Kivo logged in", Item("10002"), {1, 0, 1, 0, 0, 0}},
        {"Corsa in a zone, no status", Item("10003"), {1, 0, 0, 0, 0, 0}},
        {"Brisa without bandwidth group", Item("10004"), {1, 0, 0, 0, 0, 1}},
        {"Zephra with an older application", Item("10005"), {1, 0, 0, 0, 1, 0}},
        {"SIP agent with an older component", Item("10006"), {1, 0, 0, 0, 1, 0}},
        {"Phone that must run no version", Item("10007"), {1, 0, 0, 0, 0, 0}},
        {"gatekeeper, no zone above, its upgrade keyed in lower case", Item("GK"), {1, 0, 0, 1, 1, 0}},
        {"zone", Item("9001"), {1, 0, 0, 0, 0, 0}},
        {"administrator", Item("admin"), {1, 0, 0, 1, 0, 0}},
        {"template item", Item("H.323 End Point", NODE_KIND_TEMPLATE), {1, 0, 0, 0, 0, 0}},
        {"MCU", Item("800"), {1, 0, 0, 0, 0, 0}},
        {"MCU service", Item("8001"), {1, 0, 0, 0, 0, 0}},
        {"gateway", Item("700"), {1, 0, 0, 0, 0, 0}},
        {"hunting group", Item("500"), {1, 0, 0, 0, 0, 0}},
        {"bandwidth group", Item("520"), {1, 0, 0, 0, 0, 0}},
        {"server item", Item("", NODE_KIND_SERVER), {1, 0, 0, 0, 0, 0}},
        {"a node the server does not have", Item("nosuch", NODE_KIND_H323_END_POINT), {1, 0, 0, 0, 0, 0}},
        {"empty item", SelectionInfo(), {1, 1, 1, 1, 1, 1}},
    };
    for (Case& c : cases)
        for (uint32_t id = 1; id <= 6; ++id)
            EXPECT_EQ(filters.at(id)->Match(c.item), c.pass[id - 1]) << c.what << ", filter " << id;

    SelectionInfo serverless;
    // The same key with its server passes filter 1 alone; without a server there is nothing to
    // look up, and all six let it through.
    serverless.Add(NODE_KIND_H323_END_POINT, "10003", nullptr);
    for (uint32_t id = 1; id <= 6; ++id)
        EXPECT_TRUE(filters.at(id)->Match(serverless)) << "an item without server passes filter " << id;
}

TEST_F(ViewFilters, LookingAtANodeWithoutStatusLeavesAnEmptyEntry)
{
    // GetNodeStatus itself creates nothing, so null here proves that the entry found afterwards
    // comes from Match. Code that takes null to mean "no status yet" has to ask before a filter
    // has looked at the node.
    ASSERT_EQ(server.GetNodeStatus("GK"), nullptr);
    EXPECT_FALSE(filters.at(VIEW_FILTER_IN_CALL)->Match(Item("GK")));
    ASSERT_NE(server.GetNodeStatus("GK"), nullptr);
    EXPECT_EQ(server.GetNodeStatus("GK")->GetStateHigh(), 0u);
    EXPECT_EQ(server.GetNodeStatus("GK")->GetUpdateFlags(), 0u);
}

TEST_F(ViewFilters, StatusFiltersCollectTheNodeWhoseStatusChanged)
{
    using R = std::vector<FILTER_RESULT>;
    // The status filters answer to hints 10 and 12 and return nothing for 7, the hint that sets
    // off the record filters in the next test.
    const int kStatus = 10, kMessage = 12, kApplied = 7;
    // 10003 comes up with a call, takes a second one, ends one, then the last.
    Status("10003", TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL, 1);
    // Collecting does not use the change up: three filters are asked in turn about this one
    // status, and each still reports it.
    EXPECT_EQ(Collect(VIEW_FILTER_IN_CALL, kStatus), (R{{"10003", 1}}));
    EXPECT_EQ(Collect(VIEW_FILTER_IN_CALL, kApplied), R{});
    EXPECT_EQ(Collect(VIEW_FILTER_LOGGED_ON, kMessage), (R{{"10003", 1}}));
    EXPECT_EQ(Collect(VIEW_FILTER_NOT_LOGGED_ON, kStatus), (R{{"10003", 2}}));
    Status("10003", TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL, 2);
    EXPECT_EQ(Collect(VIEW_FILTER_IN_CALL, kStatus), R{}) << "a second call changes nothing";
    // The open calls go from {1} to {1, 2}, back to {1}, then to none. Only the first and the last
    // of these steps move the node into or out of the filter.
    Status("10003", TEL_NODE_CONNECT_STATE | TEL_DESTROY_CALL, 2);
    EXPECT_EQ(Collect(VIEW_FILTER_IN_CALL, kStatus), R{});
    Status("10003", TEL_NODE_CONNECT_STATE | TEL_DESTROY_CALL, 1);
    EXPECT_EQ(Collect(VIEW_FILTER_IN_CALL, kStatus), (R{{"10003", 2}}));
    Status("10003", TEL_NODE_DISCONNECT_STATE);
    EXPECT_EQ(Collect(VIEW_FILTER_LOGGED_ON, kStatus), (R{{"10003", 2}}));
    EXPECT_EQ(Collect(VIEW_FILTER_NOT_LOGGED_ON, kStatus), (R{{"10003", 1}}));
    EXPECT_EQ(Collect(VIEW_FILTER_LOGGED_ON, kApplied), R{});
    // A status for a node the server has no record of.
    Status("nosuch", TEL_NODE_CONNECT_STATE);
    // With no record behind it the node is not reported as leaving this filter, though the
    // logged-in filter below does take it in.
    EXPECT_EQ(Collect(VIEW_FILTER_NOT_LOGGED_ON, kStatus), R{});
    EXPECT_EQ(Collect(VIEW_FILTER_LOGGED_ON, kStatus), (R{{"nosuch", 1}}));
    EXPECT_EQ(Collect(VIEW_FILTER_ENTIRE_SYSTEM, kStatus), R{});
}

TEST_F(ViewFilters, RecordFiltersCollectEveryNodeAfterAMerge)
{
    using R = std::vector<FILTER_RESULT>;
    // The result follows the upgrade rows, not past membership: 10007 and admin get 2 without
    // having been in the filter. "nosuch" has no node and is left out, and "gk" keeps the spelling
    // of its upgrade row.
    EXPECT_EQ(Collect(VIEW_FILTER_OUTDATED, 7), (R{{"10005", 1}, {"10006", 1}, {"10007", 2}, {"admin", 2}, {"gk", 1}}));
    EXPECT_EQ(Collect(VIEW_FILTER_OUTDATED, 10), R{});
    R noGroup = Collect(VIEW_FILTER_NO_BW_GROUP, 7);
    // One entry per node row, so a view learns of both outcomes for the whole table.
    EXPECT_EQ(noGroup.size(), server.GetTable(tables::NodeBase::kId)->GetRowCount());
    auto changeOf = [&](const std::string& key) {
        for (const FILTER_RESULT& r : noGroup)
            if (r.key == key)
                return r.change;
        // 0 is neither of the two changes, so a key missing from the results fails the
        // expectations below.
        return 0;
    };
    EXPECT_EQ(changeOf("10004"), 1);
    EXPECT_EQ(changeOf("10003"), 2);
    EXPECT_EQ(changeOf("admin"), 2);
    EXPECT_EQ(changeOf("H.323 End Point"), 2) << "a template never enters";
    EXPECT_EQ(Collect(VIEW_FILTER_NO_BW_GROUP, 12), R{});
    // Without node records neither filter has anything to report, even for the hint it answers to.
    server.ClearDatabase();
    EXPECT_EQ(Collect(VIEW_FILTER_OUTDATED, 7), R{});
    EXPECT_EQ(Collect(VIEW_FILTER_NO_BW_GROUP, 7), R{});
}

TEST(DocumentViewFilter, TheUsersChoiceIsTheCurrentFilter)
{
    CAdminDoc doc;
    HintLog log;
    RecordingView view(log, "view");
    doc.AddView(&view);
    EXPECT_EQ(doc.GetViewFilterId(), uint32_t(VIEW_FILTER_ENTIRE_SYSTEM));
    EXPECT_STREQ(doc.GetFilterName(), "Entire System");
    // Both refusals have to leave the document unmodified and the views without a hint, which the
    // two checks that follow confirm.
    EXPECT_FALSE(doc.ChooseViewFilter(VIEW_FILTER_ENTIRE_SYSTEM)) << "the current one";
    EXPECT_FALSE(doc.ChooseViewFilter(99)) << "no such filter";
    EXPECT_TRUE(log.codes.empty());
    EXPECT_FALSE(doc.IsModified());

    EXPECT_TRUE(doc.ChooseViewFilter(VIEW_FILTER_NO_BW_GROUP));
    EXPECT_TRUE(doc.IsModified());
    // Exactly one hint goes out. It names no server and no object, as the filter applies to the
    // whole document.
    EXPECT_EQ(log.codes, std::vector<int>{HINT_VIEW_FILTER});
    EXPECT_EQ(view.last.server, nullptr);
    EXPECT_EQ(view.last.object, nullptr);

    auto server = DemoServer("admin");
    SelectionInfo gatekeeper;
    gatekeeper.Add(NODE_KIND_GATEKEEPER, "GK", server.get());
    // The gatekeeper passes the entire-system filter, so false here shows that the newly chosen
    // filter is the one being asked.
    EXPECT_FALSE(doc.FilterMatch(gatekeeper));
    std::vector<FILTER_RESULT> results;
    doc.FilterCollect(server.get(), results, HINT_DB_APPLIED);
    EXPECT_FALSE(results.empty());
}

} // namespace

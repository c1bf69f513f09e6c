// The view filters prune the tree: a node shows only while it passes the current filter,
// groups and bandwidth groups show whatever the filter, their members only when they
// pass; choosing a filter rebuilds the tree, and a status change moves a node in or out.
#include "TreeTestSupport.h"

#include "kernel/status/TelState.h"
#include "mainview/MainViewOptions.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

// Desktops outside the zones in every state the filters tell apart, one of them a member
// of the administrative group and one of the bandwidth group; an outdated one.
void AddFilterNodes(CSimDatabase& db)
{
    using A = tables::AdministrativeGroups;
    using G = tables::HuntingGroupsDir;
    const int32_t bandwidth = UniqueIdOf(db, "520");
    AddNodeRow(db, "D1", "Logged in", T(0x200), -1, "127.2.0.1");
    AddNodeRow(db, "D2", "Talking", T(0x200), -1, "127.2.0.2");
    AddNodeRow(db, "D3", "Away", T(0x200), -1, "127.2.0.3",
               [](uint8_t* row) { simrow::PutInt(row, N::AppVersion, 100); });
    AddNodeRow(db, "D4", "Limited", T(0x200), -1, "127.2.0.4",
               [&](uint8_t* row) { simrow::PutInt(row, N::BWGroup, bandwidth); });
    AddRow(db, G::kId, {{"HuntingGroupNumber", "600"}, {"HuntingGroupType", 3}});
    AddRow(db, A::kId, {{"AdministrativeGroupNumber", "600"}, {"MemberNumber", "D1"}});
    AddRow(db, A::kId, {{"AdministrativeGroupNumber", "600"}, {"MemberNumber", "D3"}});
    AddRow(db, tables::AppUpgrade::kId, {{"Number", "D3"}, {"RequiredVersionID", 7}});
    AddRow(db, tables::ApplicationVersions::kId, {{"VersionID", 7}, {"AppVer", 200}});
}

class TreeFilters : public ::testing::Test {
protected:
    TreeFilters() : net(0, AddFilterNodes)
    {
        net.tree.SetListener(&mirror);
        NodeStatusValues status;
        status.node = "D1";
        status.stateHigh = TEL_NODE_CONNECT_STATE;
        net.PushStatus(status);
        status.node = "D2";
        status.stateHigh = TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL;
        status.callId = 1;
        net.PushStatus(status);
    }
    // Where each of the nodes shows: its paths below the root.
    std::map<std::string, std::vector<std::string>> Shown()
    {
        std::map<std::string, std::vector<std::string>> shown;
        for (const char* number : {"D1", "D2", "D3", "D4", "600", "520"})
            shown[number] = PathsOf(net.tree, net.server, number);
        return shown;
    }
    TreeNetwork net;
    MirrorListener mirror{net.tree};
};

TEST_F(TreeFilters, EachFilterShowsItsNodes)
{
    const std::string desks = "System Items/Quorvel-TARN Systems/Personal Systems/";
    const std::vector<std::string> sales{"Groups/Sales"}, bandwidth{"System Items/Bandwidth Groups/Branch bandwidth"};
    using Paths = std::vector<std::string>;
    struct Case {
        uint32_t filter;
        Paths d1, d2, d3, d4;
    } cases[] = {
        {VIEW_FILTER_ENTIRE_SYSTEM,
         {"Groups/Sales/Logged in", desks + "Logged in"},
         {desks + "Talking"},
         {"Groups/Sales/Away", desks + "Away"},
         {bandwidth[0] + "/Limited", desks + "Limited"}},
        {VIEW_FILTER_IN_CALL, {}, {desks + "Talking"}, {}, {}},
        {VIEW_FILTER_LOGGED_ON, {"Groups/Sales/Logged in", desks + "Logged in"}, {desks + "Talking"}, {}, {}},
        {VIEW_FILTER_NOT_LOGGED_ON, {}, {}, {"Groups/Sales/Away", desks + "Away"},
         {bandwidth[0] + "/Limited", desks + "Limited"}},
        {VIEW_FILTER_OUTDATED, {}, {}, {"Groups/Sales/Away", desks + "Away"}, {}},
        {VIEW_FILTER_NO_BW_GROUP,
         {"Groups/Sales/Logged in", desks + "Logged in"},
         {desks + "Talking"},
         {"Groups/Sales/Away", desks + "Away"},
         {}},
    };
    for (const Case& c : cases) {
        mirror.ResetCounts();
        if (c.filter != net.doc.GetViewFilterId()) {
            ASSERT_TRUE(net.doc.ChooseViewFilter(c.filter));
            EXPECT_EQ(mirror.cleared, 1) << "a new filter rebuilds the tree";
        }
        auto shown = Shown();
        EXPECT_EQ(shown["D1"], c.d1) << c.filter;
        EXPECT_EQ(shown["D2"], c.d2) << c.filter;
        EXPECT_EQ(shown["D3"], c.d3) << c.filter;
        EXPECT_EQ(shown["D4"], c.d4) << c.filter;
        // Groups show whatever the filter.
        EXPECT_EQ(shown["600"], sales) << c.filter;
        EXPECT_EQ(shown["520"], bandwidth) << c.filter;
        EXPECT_EQ(DumpDiff(net.tree.Dump(), net.Rebuilt()), "");
        // The header says which filter prunes the tree.
        const HeaderState header = GetHeaderState(net.doc);
        EXPECT_EQ(header.bold, c.filter != VIEW_FILTER_ENTIRE_SYSTEM);
        EXPECT_EQ(header.heading, c.filter == VIEW_FILTER_ENTIRE_SYSTEM
                                      ? std::string("Video Conferencing Item")
                                      : std::string(net.doc.GetFilterName()) + " (filter is active)");
    }
}

// A node enters and leaves the current filter as its status changes: only its items come
// and go, and a logout that drops its calls takes it out of the systems in a call.
TEST_F(TreeFilters, StatusMovesNodesInAndOut)
{
    ASSERT_TRUE(net.doc.ChooseViewFilter(VIEW_FILTER_LOGGED_ON));
    NodeStatusValues status;
    status.node = "D3";
    status.stateHigh = TEL_DATA_CONNECT_STATE;
    mirror.ResetCounts();
    net.PushStatus(status);
    EXPECT_EQ(PathsOf(net.tree, net.server, "D3"),
              (std::vector<std::string>{"Groups/Sales/Away", "System Items/Quorvel-TARN Systems/Personal Systems/Away"}));
    EXPECT_EQ(mirror.cleared, 0);
    status.node = "D1";
    status.stateHigh = TEL_NODE_DISCONNECT_STATE;
    net.PushStatus(status);
    EXPECT_TRUE(PathsOf(net.tree, net.server, "D1").empty());
    EXPECT_EQ(DumpDiff(net.tree.Dump(), net.Rebuilt()), "");

    ASSERT_TRUE(net.doc.ChooseViewFilter(VIEW_FILTER_IN_CALL));
    ASSERT_FALSE(PathsOf(net.tree, net.server, "D2").empty());
    status.node = "D2";
    status.stateHigh = TEL_NODE_DISCONNECT_STATE;
    net.PushStatus(status);
    EXPECT_EQ(DumpDiff(net.tree.Dump(), net.Rebuilt()), "");
    mirror.Verify();
}

} // namespace

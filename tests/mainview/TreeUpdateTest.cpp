// The tree follows pushed changes without rebuilding: after every change it is the tree
// a rebuild from the merged cache gives, a listener that mirrors it from the deltas
// alone agrees with it, and a single change touches only the items it concerns.
#include "TreeTestSupport.h"

#include "document/SelectionInfo.h"
#include "kernel/status/TelState.h"
#include "mainview/MainViewOptions.h"
#include "mainview/TreeStructure.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

using namespace corvane::test;

namespace {

using A = tables::AdministrativeGroups;
using S = tables::LoginStatus;

// Random pushes of every kind the tree follows, drawn from the network as it stands.
class RandomPushes {
public:
    // The network must outlive this object, which keeps a reference to it. Equal seeds repeat a
    // run on one toolchain only: the standard leaves the results of uniform_int_distribution to
    // the library, and the order in which two operands of + draw is unspecified.
    RandomPushes(TreeNetwork& net, uint32_t seed) : m_net(net), m_random(seed) {}

    // One change applied and pushed; its description.
    std::string Step()
    {
        // Pick(12) gives 0 to 11. Three of the twelve values lead to UpdateNode, so a quarter of
        // the steps change one field of a node, and each other kind gets one step in twelve.
        switch (Pick(12)) {
        case 0: case 1: case 2: return UpdateNode();
        case 3: return AddNode();
        case 4: return DeleteNode();
        case 5: return Membership();
        case 6: return LoginRequest();
        case 7: return Hardware();
        case 8: return Status();
        case 9: return GroupType();
        case 10: return UserName();
        default: return Renumber();
        }
    }

private:
    // Both bounds are inclusive, hence n - 1. n must be at least 1: for 0 the subtraction wraps to
    // the largest size_t, so OneOf needs a vector that is not empty.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }
    // Returns a reference into v. Where a caller passes a temporary vector, the reference ends
    // with the full expression, so the callers copy the value in the same statement.
    template <class T> const T& OneOf(const std::vector<T>& v) { return v[Pick(v.size())]; }

    // Reads the table anew at each call, so that nodes added, renumbered or deleted by earlier
    // steps are taken into account. By default "admin" and "monitor" are left out, so no step
    // deletes or renumbers them.
    std::vector<std::string> Numbers(bool withAdmins = false)
    {
        std::vector<std::string> numbers;
        CBaseData* nodes = m_net.db.Tables().GetTable(N::kId);
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
            std::string number = simrow::GetText(nodes->GetRow(r), N::Number);
            if (withAdmins || (number != "admin" && number != "monitor"))
                numbers.push_back(number);
        }
        return numbers;
    }
    // Candidates for ParentUniqueID: -1 and 0 as well as the ids of eight nodes looked up by fixed
    // Numbers, whatever earlier steps did to those nodes.
    std::vector<int64_t> Parents()
    {
        std::vector<int64_t> ids{-1, 0};
        for (const char* n : {"9001", "9002", "9003", "700", "800", "RGW", "ZRBA", "GK"})
            ids.push_back(UniqueIdOf(m_net.db, n));
        return ids;
    }

    // Changes a single field of a random node, so a failing step points at one kind of change.
    // Besides the text shown, the cases change what decides where a node stands or whether it
    // shows at all.
    std::string UpdateNode()
    {
        const std::string number = OneOf(Numbers());
        const std::vector<std::string> names{"Alpha", "beta", "Gamma", "delta", "Template", "Hidden MR HG"};
        const std::vector<int64_t> types{T(0x200), T(0x1000), T(0x20), T(0x20000), T(0x1000000), T(0, 0x800),
                                         T(0x20000000), T(0x40000), T(0, 0x200000), T(0x4), T(0x80000000)};
        std::vector<Field> change;
        switch (Pick(8)) {
        // Six names with or without " 2" make twelve texts for all the nodes, so equal texts come
        // up often, and upper and lower case are mixed.
        case 0: change = {{"Description", OneOf(names) + (Pick(2) ? "" : " 2")}}; break;
        case 1: change = {{"StrIPAddress", Pick(2) ? std::string("0.0.0.0") : "127.7.0." + std::to_string(Pick(9))}}; break;
        // Nothing here keeps a node from being given itself, or a node below it, as its parent.
        case 2: change = {{"ParentUniqueID", OneOf(Parents())}}; break;
        case 3:
            change = {{"BWGroup", OneOf(std::vector<int64_t>{-1, UniqueIdOf(m_net.db, "520"), UniqueIdOf(m_net.db, "521")})}};
            break;
        case 4: change = {{"NodeTypeMask", OneOf(types)}}; break;
        // The tree finds a node's items by the UniqueID its row has or had.
        case 5: change = {{"Number", "R" + std::to_string(m_next++)}}; break;
        // The counter makes the id new among those handed out here. The change names this row
        // only, so nodes whose ParentUniqueID holds the old id are not part of it.
        case 6: change = {{"UniqueID", int64_t(900000 + m_next++)}}; break;
        // "AA:BB" is the key of the one row that Hardware() adds and deletes. Several nodes may
        // carry it at once, and then one hardware push concerns them all.
        default: change = {{"MACAddress", Pick(2) ? "AA:BB" : ""}}; break;
        }
        m_net.UpdateNode(number, change);
        // A Field holds a text and a number, and both are printed one after the other, so the
        // trace shows the value whichever of the two the change used.
        return "update " + number + " " + change[0].name + "=" + change[0].text + std::to_string(change[0].number);
    }
    // Builds the request by hand and applies it with DB_ADDNEW. The "N" prefix and the counter
    // keep the new Number apart from the "R" Numbers of renumbered nodes.
    std::string AddNode()
    {
        const std::string number = "N" + std::to_string(m_next++);
        const std::vector<uint64_t> types{T(0x200), T(0x1000), T(0x20000000), T(0x80000000), T(0x4), T(0x40000),
                                          T(0, 0x200000), T(0x20)};
        CDataSet set = m_net.RequestOf(N::kId);
        CBaseData* t = set.GetTable(N::kId);
        t->AddRow(RowOf(*t, {{"Number", number}, {"Description", "New " + number},
                             {"NodeTypeMask", int64_t(OneOf(types))}, {"ParentUniqueID", OneOf(Parents())},
                             {"BWGroup", int64_t(Pick(3) ? -1 : UniqueIdOf(m_net.db, "520"))},
                             {"StrIPAddress", "127.8.0.1"}})
                      .data());
        t->SaveKeys(true);
        m_net.Apply(set, DB_ADDNEW);
        return "add " + number;
    }
    std::string DeleteNode()
    {
        const std::string number = OneOf(Numbers());
        CBaseData* nodes = m_net.db.Tables().GetTable(N::kId);
        m_net.DeleteRow(N::kId, TreeNetwork::KeyRow(*nodes, number));
        return "delete " + number;
    }
    std::string Membership()
    {
        CBaseData* rows = m_net.db.Tables().GetTable(A::kId);
        // The row count is tested before Pick gets it, since Pick(0) would wrap. With an empty
        // table the step goes on to add a membership.
        if (Pick(2) && rows->GetRowCount() > 0) {
            const uint32_t r = uint32_t(Pick(rows->GetRowCount()));
            // The key bytes are copied out first, because GetKeyRow points into the table that the
            // delete is about to change.
            std::vector<uint8_t> key(rows->GetKeyRow(r), rows->GetKeyRow(r) + rows->GetKeyRowLength());
            m_net.DeleteRow(A::kId, key);
            return "membership deleted";
        }
        const std::string group = OneOf(std::vector<std::string>{"600", "601"});
        const std::string member = OneOf(Numbers());
        std::vector<uint8_t> key = RowOf(*rows, {{"AdministrativeGroupNumber", group}, {"MemberNumber", member}});
        // A negative index means that no such row exists. A membership already there, or a group
        // as its own member, is not pushed; the step then leaves the network as it is, and the
        // test still compares the trees.
        if (rows->FindRowIndexByKey(key.data()) >= 0 || member == group)
            return "membership kept";
        m_net.AddRows(A::kId, {{{"AdministrativeGroupNumber", group}, {"MemberNumber", member}}});
        return "membership " + group + " " + member;
    }
    // Moves one of three names through its life: a name without a row gets one, and a name with a
    // row has it deleted or changed with equal chance.
    std::string LoginRequest()
    {
        CBaseData* rows = m_net.db.Tables().GetTable(S::kId);
        const std::string name = OneOf(std::vector<std::string>{"alice", "carol", "dave"});
        std::vector<uint8_t> probe =
            RowOf(*rows, {{"NodeTypeMask", int64_t(T(0x200))}, {"LoginName", name}, {"StrMACAddress", "00:" + name}});
        // The key columns lie at the front of the row, so the first GetKeyRowLength() bytes of a
        // row filled with the key fields are the key. The find, the delete and the update below
        // all use it.
        std::vector<uint8_t> key(probe.begin(), probe.begin() + rows->GetKeyRowLength());
        const int64_t at = rows->FindRowIndexByKey(key.data());
        if (at < 0) {
            m_net.AddRows(S::kId, {{{"NodeTypeMask", int64_t(T(0x200))}, {"LoginName", name},
                                    {"StrMACAddress", "00:" + name}, {"StrIPAddress", "127.9.1.1"}, {"Status", 2}}});
            return "login " + name;
        }
        if (Pick(2)) {
            m_net.DeleteRow(S::kId, key);
            return "login gone " + name;
        }
        m_net.UpdateRow(S::kId, key, {{"Status", int64_t(1 + Pick(2))}, {"StrIPAddress", "127.9.2.2"}});
        return "login changed " + name;
    }
    // Switches one row on and off: present, it is deleted; absent, it is added with one of four
    // board types. A board type therefore changes only by way of a delete and a later add.
    std::string Hardware()
    {
        using H = tables::RPXHWGeneral;
        CBaseData* rows = m_net.db.Tables().GetTable(H::kId);
        std::vector<uint8_t> key = TreeNetwork::KeyRow(*rows, "AA:BB");
        if (rows->FindRowIndexByKey(key.data()) >= 0) {
            m_net.DeleteRow(H::kId, key);
            return "hardware gone";
        }
        m_net.AddRows(H::kId, {{{"HWUniqueID", "AA:BB"}, {"BoardType", OneOf(std::vector<int64_t>{1, 4, 9, 12})}}});
        return "hardware";
    }
    // The low state is always TEL_STATE_TALKING, even beside a high state of disconnect, so the
    // pushes also cover pairs that do not go together. The call id is new each time, so no two of
    // these pushes are equal.
    std::string Status()
    {
        NodeStatusValues values;
        values.node = OneOf(Numbers());
        values.stateHigh = OneOf(std::vector<uint32_t>{TEL_NODE_CONNECT_STATE, TEL_NODE_DISCONNECT_STATE,
                                                        TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL,
                                                        TEL_DATA_CONNECT_STATE});
        values.stateLow = TEL_STATE_TALKING;
        values.callId = int32_t(m_next++);
        m_net.PushStatus(values);
        return "status " + values.node;
    }
    std::string GroupType()
    {
        using G = tables::HuntingGroupsDir;
        CBaseData* rows = m_net.db.Tables().GetTable(G::kId);
        const std::string group = OneOf(std::vector<std::string>{"600", "601", "503"});
        // The group's row may not be there to update. A false result is reported in the
        // description and is no failure of the step.
        if (!m_net.UpdateRow(G::kId, TreeNetwork::KeyRow(*rows, group),
                             {{"HuntingGroupType", OneOf(std::vector<int64_t>{1, 3, 7})}}))
            return "no group type";
        return "group type " + group;
    }
    // Works on the user data of "10002" alone. The empty first name is among the choices, so a
    // name can vanish as well as change.
    std::string UserName()
    {
        using U = tables::RPXDeskTopUserData;
        CBaseData* rows = m_net.db.Tables().GetTable(U::kId);
        if (!m_net.UpdateRow(U::kId, TreeNetwork::KeyRow(*rows, "10002"),
                             {{"FirstName", OneOf(std::vector<std::string>{"", "Zoe", "ann"})}}))
            return "no user";
        return "user name";
    }
    // The same change as the Number case of UpdateNode, given a step of its own to come up more
    // often: 1/12 of the steps here and 1/4 of 1/8, or 1/32, there, together about one step in
    // nine.
    std::string Renumber()
    {
        const std::string number = OneOf(Numbers());
        const std::string now = "R" + std::to_string(m_next++);
        m_net.UpdateNode(number, {{"Number", now}});
        return "renumber " + number + " " + now;
    }

    TreeNetwork& m_net;
    std::mt19937 m_random;
    // One counter serves the new Numbers, UniqueIDs and call ids, so a value is not handed out
    // twice: after "N7" the next renumbered node is "R8" or higher.
    int m_next = 1;
};

// The parameter is a pair: the seed of the pushes, then the view filter under which the tree
// follows them.
class TreeFollowsPushes : public ::testing::TestWithParam<std::pair<uint32_t, uint32_t>> {};

TEST_P(TreeFollowsPushes, EachPushGivesTheRebuiltTree)
{
    const auto [seed, filter] = GetParam();
    TreeNetwork net(24);
    MirrorListener mirror(net.tree);
    // The listener is set before the filter is chosen, so the mirror has to follow that change
    // through its deltas too.
    net.tree.SetListener(&mirror);
    if (filter != VIEW_FILTER_ENTIRE_SYSTEM) {
        ASSERT_TRUE(net.doc.ChooseViewFilter(filter));
    }
    mirror.Verify();
    // Compares the trees before the first push, so that a difference found in the loop belongs to
    // the step named in the trace.
    ASSERT_EQ(DumpDiff(net.tree.Dump(), net.Rebuilt()), "");
    RandomPushes pushes(net, seed);
    for (int step = 0; step < 200; ++step) {
        const std::string what = pushes.Step();
        SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
        // Two separate checks: Verify holds the mirror against the tree and so tests the deltas,
        // while the dump holds the tree against a rebuild. The assertion ends the run at the first
        // step that differs, as later steps would start from a wrong tree.
        mirror.Verify();
        ASSERT_EQ(DumpDiff(net.tree.Dump(), net.Rebuilt()), "") << "(- incremental, + rebuilt)";
    }
}

// Picks one of a node's several items by the text of its direct parent, such as 10001 below
// "Personal Systems". Root items have no parent and are passed over. The result is null when
// nothing matches, and most callers use it at once, so the item must be there.
CTreeItem* ItemBelow(TreeNetwork& net, const std::string& key, const std::string& parentText)
{
    for (CTreeItem* item : net.tree.FindItemsOfKey(net.server, key))
        if (item->GetParent() && item->GetParent()->GetText() == parentText)
            return item;
    return nullptr;
}

class TreeUpdates : public ::testing::Test {
protected:
    // Runs after both members below are built. net has to stay declared before mirror, because
    // members are built in that order and mirror takes net.tree.
    TreeUpdates() { net.tree.SetListener(&mirror); }
    // googletest calls this even after a failed assertion has ended the test body, so every test
    // of the fixture ends with the mirror checked.
    void TearDown() override { mirror.Verify(); }
    TreeNetwork net{40};
    MirrorListener mirror{net.tree};
};

// A change of what a node shows touches its items only: nothing is added or removed,
// and the count of items stays.
TEST_F(TreeUpdates, OneChangeTouchesItsItemsOnly)
{
    struct Case {
        const char* number;
        std::vector<Field> change;
        int changed; // items reported changed
    } cases[] = {
        {"10001", {{"Description", "Zulu desk"}}, 3}, // in its folder, its group, its bandwidth group
        {"10033", {{"StrIPAddress", "127.6.6.6"}}, 1},
        {"520", {{"Description", "Campus"}}, 1},
        {"9001", {{"Description", "Northern Zone"}}, 1}, // its nodes below stay as they are
    };
    // Taken once before the loop: the cases run on the same network and add up, and the count has
    // to hold through all of them.
    const size_t items = net.tree.GetItemCount();
    for (const Case& c : cases) {
        mirror.ResetCounts();
        ASSERT_TRUE(net.UpdateNode(c.number, c.change));
        // The sum is zero only if each count is. mirror.moved is left out on purpose, since a new
        // description may send an item to another place among its siblings.
        EXPECT_EQ(mirror.added + mirror.removed + mirror.cleared, 0) << c.number;
        EXPECT_EQ(mirror.changed, c.changed) << c.number;
        EXPECT_EQ(net.tree.GetItemCount(), items);
        mirror.Verify();
    }
    EXPECT_EQ(net.tree.FindItemsOfKey(net.server, "10001").front()->GetText(), "Zulu desk");
}

// A new Number keeps the node's items: their key, text and address change, and they
// sort where their text now goes.
TEST_F(TreeUpdates, RenumberedNodeKeepsItsItems)
{
    // The pointers themselves are kept, because the test is about the identity of the items and
    // not just their content.
    std::vector<CTreeItem*> before = net.tree.FindItemsOfKey(net.server, "10001");
    ASSERT_EQ(before.size(), 3u);
    mirror.ResetCounts();
    ASSERT_TRUE(net.UpdateNode("10001", {{"Number", "777"}, {"Description", "Aardvark"}}));
    std::vector<CTreeItem*> after = net.tree.FindItemsOfKey(net.server, "777");
    // Both lists are sorted by address, so the order in which the lookup returns the items does
    // not matter.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(net.tree.FindItemsOfKey(net.server, "10001").empty());
    // Needed beside the pointer comparison: an item deleted and made again could happen to get the
    // same address.
    EXPECT_EQ(mirror.removed + mirror.added, 0);
    for (const CTreeItem* item : after)
        EXPECT_EQ(net.tree.GetColumnText(item, 1), "777 (127.1.0.2)");
    const CTreeItem* folder = ItemBelow(net, "777", "Personal Systems")->GetParent();
    // Children that have children of their own are skipped, so this is the first leaf of the
    // folder, where "Aardvark" has to stand.
    EXPECT_EQ((*std::find_if(folder->GetChildren().begin(), folder->GetChildren().end(),
                             [](const CTreeItem* i) { return !i->HasChildren(); }))->GetText(),
              "Aardvark");
}

// A node's items are found through the UniqueID of its row: a UniqueID two rows share
// (a hostile kernel) or the UniqueID -1 still gives each Number its own items, and they
// go with their row.
TEST_F(TreeUpdates, ItemsOfAKeyWhoseUniqueIdIsSharedOrNone)
{
    // Collects the keys the found items carry, not the Number asked for. An item of another node
    // that slipped in through a shared UniqueID shows up as a wrong key.
    auto keysOf = [&](const std::string& number) {
        std::vector<std::string> keys;
        for (const CTreeItem* item : net.tree.FindItemsOfKey(net.server, number))
            keys.push_back(item->GetKey());
        return keys;
    };
    const size_t shown = net.tree.FindItemsOfKey(net.server, "10001").size();
    ASSERT_GT(shown, 0u);
    // From here the rows 10001 and 10002 have the same UniqueID, so the id alone no longer tells
    // their items apart.
    ASSERT_TRUE(net.UpdateNode("10001", {{"UniqueID", UniqueIdOf(net.db, "10002")}}));
    ASSERT_TRUE(net.UpdateNode("10003", {{"UniqueID", int64_t(-1)}}));
    // Checks count and keys in one go: with three items shown before, the result must be "10001"
    // three times.
    EXPECT_EQ(keysOf("10001"), std::vector<std::string>(shown, "10001"));
    EXPECT_FALSE(keysOf("10002").empty());
    // The expected length is taken from the result itself, so this checks the keys only; the line
    // above makes sure that the list is not empty.
    EXPECT_EQ(keysOf("10002"), std::vector<std::string>(keysOf("10002").size(), "10002"));
    EXPECT_FALSE(keysOf("10003").empty());
    EXPECT_EQ(DumpDiff(net.tree.Dump(), net.Rebuilt()), "");

    for (const char* number : {"10001", "10003"}) {
        ASSERT_TRUE(net.DeleteRow(N::kId, TreeNetwork::KeyRow(*net.db.Tables().GetTable(N::kId), number)));
        EXPECT_TRUE(keysOf(number).empty()) << number;
        EXPECT_EQ(DumpDiff(net.tree.Dump(), net.Rebuilt()), "") << number;
    }
    // 10001 had the same UniqueID and is deleted by now; its removal must not have taken the items
    // of 10002 along.
    EXPECT_FALSE(keysOf("10002").empty());
}

// Deleting a folder's last node removes the folder, and the folder above it when that
// empties too; a device at 0.0.0.0 shows when it gets an address and goes again.
TEST_F(TreeUpdates, FoldersComeAndGoWithTheirNodes)
{
    // Walks up from the admin item to the folder that holds "Administrators" and counts its
    // children of the given name. It counts rather than finds, so a folder made twice would show
    // as 2. The walk starts anew at each call, as the tree changes in between.
    auto folders = [&](const std::string& name) {
        const CTreeItem* items = ItemBelow(net, "admin", "Administrators")->GetParent()->GetParent();
        return std::count_if(items->GetChildren().begin(), items->GetChildren().end(),
                             [&](const CTreeItem* child) { return child->GetText() == name; });
    };
    ASSERT_EQ(folders("Non-Registered Devices"), 1);
    ASSERT_TRUE(net.DeleteRow(N::kId, TreeNetwork::KeyRow(*net.db.Tables().GetTable(N::kId), "NRD2")));
    // The row of NRD1 is still in the table, but a node that is not shown does not keep its folder
    // alive.
    EXPECT_EQ(folders("Non-Registered Devices"), 0);
    ASSERT_TRUE(net.UpdateNode("NRD1", {{"StrIPAddress", "127.4.4.4"}}));
    EXPECT_EQ(PathsOf(net.tree, net.server, "NRD1"),
              std::vector<std::string>{"System Items/Non-Registered Devices/Unknown caller"});
    ASSERT_TRUE(net.UpdateNode("NRD1", {{"StrIPAddress", "0.0.0.0"}}));
    EXPECT_TRUE(PathsOf(net.tree, net.server, "NRD1").empty());
    EXPECT_EQ(folders("Non-Registered Devices"), 0);

    // The login requests' folder goes with its last request.
    CBaseData* logins = net.db.Tables().GetTable(S::kId);
    // Deletes row 0 until none is left and reads the key anew each time, since the rows change
    // with every delete. The assertion also ends the loop should a delete fail, where it would
    // otherwise run forever.
    while (logins->GetRowCount() > 0) {
        const uint8_t* key = logins->GetKeyRow(0);
        ASSERT_TRUE(net.DeleteRow(S::kId, std::vector<uint8_t>(key, key + logins->GetKeyRowLength())));
    }
    for (const CTreeItem* child : net.tree.FindServerRootItem(net.server)->GetChildren())
        EXPECT_NE(child->GetText(), "Login Requests");
}

// The items of the last Copy go from the list when they are deleted, and so does a folder
// that empties with them.
TEST_F(TreeUpdates, DeletedItemsLeaveTheCopiedItems)
{
    CTreeItem* visitor = ItemBelow(net, "NRD2", "Non-Registered Devices");
    CTreeItem* folder = visitor->GetParent();
    CTreeItem* admin = ItemBelow(net, "admin", "Administrators");
    net.tree.SetCopiedItems({visitor, folder, admin}, net.server);
    // NRD2 is the last node shown in its folder, so both items go. After this line visitor and
    // folder must not be used; admin stays valid.
    ASSERT_TRUE(net.DeleteRow(N::kId, TreeNetwork::KeyRow(*net.db.Tables().GetTable(N::kId), "NRD2")));
    EXPECT_EQ(net.tree.GetCopiedItems(), std::vector<CTreeItem*>{admin});
    EXPECT_EQ(net.tree.GetCopiedServer(), net.server);
}

// A status update changes what the node's items show; the document's refresh empties the
// server's subtree and the items selected before are selected again as they come back.
TEST_F(TreeUpdates, StatusAndRefresh)
{
    NodeStatusValues status;
    status.node = "10001";
    status.stateHigh = TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL;
    status.stateLow = TEL_STATE_TALKING;
    status.callId = 7;
    mirror.ResetCounts();
    net.PushStatus(status);
    for (const CTreeItem* item : net.tree.FindItemsOfKey(net.server, "10001"))
        EXPECT_EQ(net.tree.GetColumnText(item, 2), "In Call");
    EXPECT_EQ(mirror.changed, 3) << "the node's three items";
    EXPECT_EQ(mirror.added + mirror.removed, 0);
    // The same state pushed again changes nothing shown: no row is redrawn.
    mirror.ResetCounts();
    // The same values with the same call id 7. The sum below includes moved, so not even a change
    // of place may be reported.
    net.PushStatus(status);
    EXPECT_EQ(mirror.changed + mirror.moved + mirror.added + mirror.removed, 0);

    // Selects one of the three items of 10001 and the admin item, to be recognised after the
    // reload.
    mirror.selected = {ItemBelow(net, "10001", "Personal Systems"), ItemBelow(net, "admin", "Administrators")};
    net.doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_REFRESH, net.server));
    mirror.Verify();
    EXPECT_FALSE(net.tree.FindServerRootItem(net.server)->HasChildren());
    ASSERT_TRUE(net.Push(net.db.LoadMessage()));
    // The reload makes new items, so the old pointers say nothing. Key and parent text identify
    // the place instead: "10001/Personal Systems" is not the item of 10001 in its group or its
    // bandwidth group.
    std::set<std::string> restored;
    for (const CTreeItem* item : mirror.restored)
        restored.insert(item->GetKey() + "/" + item->GetParent()->GetText());
    EXPECT_TRUE(restored.count("10001/Personal Systems"));
    EXPECT_TRUE(restored.count("admin/Administrators"));
    EXPECT_EQ(DumpDiff(net.tree.Dump(), net.Rebuilt()), "");
}

// A server added shows as a new root after the others, a disconnected one keeps its root
// without children, a removed one goes; a new login request plays its style's sound.
TEST_F(TreeUpdates, ServersComeAndGo)
{
    CMainViewOptions options;
    net.tree.SetOptions(&options);
    CSimDatabase second;
    second.BuildDemo(4);
    // The request is in the database before the server is loaded, so the server arrives in the
    // tree with a login request already waiting.
    AddRow(second, S::kId, {{"NodeTypeMask", int64_t(T(0x200))}, {"LoginName", "fred"}, {"StrMACAddress", "00:55"},
                            {"Status", 2}});
    CKernelData* other = net.doc.AddServer(std::make_unique<CKernelData>());
    LoadDatabase(*other, second, "admin");
    mirror.ResetCounts();
    // The counts were reset just before, so what follows measures this hint alone.
    net.doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_SERVER_ADDED, other));
    ASSERT_EQ(net.tree.GetRoots().size(), 2u);
    EXPECT_EQ(net.tree.GetRoots()[1], net.tree.FindServerRootItem(other));
    // The new server brings its whole subtree, yet a single addition is reported, that of its
    // root.
    EXPECT_EQ(mirror.added, 1);
    EXPECT_TRUE(net.tree.IsContainer(net.tree.GetRoots()[1]));
    EXPECT_EQ(mirror.sounds, (std::vector<std::string>{"LoginRequestsWaiting.wav", "NewLoginRequest.wav"}))
        << "its login requests' folder and request, once each";
    mirror.Verify();

    mirror.sounds.clear();
    ASSERT_TRUE(net.AddRows(S::kId, {{{"NodeTypeMask", int64_t(T(0x200))}, {"LoginName", "erin"},
                                      {"StrMACAddress", "00:44"}, {"Status", 2}}}));
    // Only the request's own sound: on this server the folder of login requests is there already,
    // so its sound is not played again.
    EXPECT_EQ(mirror.sounds, std::vector<std::string>{"NewLoginRequest.wav"});
    mirror.Verify();

    net.doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_DISCONNECTED, other));
    EXPECT_FALSE(net.tree.FindServerRootItem(other)->HasChildren());
    EXPECT_TRUE(net.tree.FindServerRootItem(other)->IsDisabled());
    EXPECT_FALSE(net.tree.IsContainer(net.tree.FindServerRootItem(other))) << "nothing to open while not connected";
    mirror.Verify();
    // The hint comes before RemoveServer, so the tree drops its items while the server object
    // still exists, and the pointer can still be used for the lookup below.
    net.doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_SERVER_REMOVED, other));
    EXPECT_EQ(net.tree.FindServerRootItem(other), nullptr);
    EXPECT_EQ(net.tree.GetRoots().size(), 1u);
    net.doc.RemoveServer(other);
}

// A folder of more than a thousand items, filled by one message and then changed at its
// start, its end and its middle, stays in order and equal to a rebuild; so does a folder
// built whole, changed the same way.
TEST(TreeLargeFolder, KeepsOrderAcrossItsLength)
{
    TreeNetwork net(4);
    MirrorListener mirror(net.tree);
    net.tree.SetListener(&mirror);
    std::vector<std::vector<Field>> rows;
    std::mt19937 random(11);
    std::vector<int> order(1200);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    // The rows come in shuffled order, so the tree has to sort them itself. Number and text run in
    // step: i = 500 is "D1500" with "Desk 500", and the last is "D2199" with "Desk 1199".
    for (int i : order)
        rows.push_back({{"Number", "D" + std::to_string(1000 + i)}, {"Description", "Desk " + std::to_string(i)},
                        {"NodeTypeMask", int64_t(T(0x200))}, {"StrIPAddress", "127.7.0.1"}});
    ASSERT_TRUE(net.AddRows(N::kId, rows));
    const std::vector<CTreeItem*> placed = net.tree.FindItemsOfKey(net.server, "D1000");
    ASSERT_FALSE(placed.empty());
    // Guards the premise of the test: the rows must have landed in one folder, or the changes
    // below would not reach into a long list.
    ASSERT_GT(placed.front()->GetParent()->GetChildren().size(), 1000u);
    // The new texts aim at the ends, the middle and near ties. "Desk 1" to "DESK 1" and "Desk
    // 1199" to "desk 1199" change the case only, and D1002 takes the text "Desk 0" that D1000 gave
    // up in the first rename.
    const std::pair<const char*, std::string> renames[] = {
        {"D1000", "aaa first"}, {"D1999", "zzz last"}, {"D1500", "Desk 600a"},
        {"D1001", "DESK 1"},    {"D1002", "Desk 0"},   {"D2199", "desk 1199"},
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "built whole" : "filled by one message");
        mirror.Verify();
        ASSERT_EQ(DumpDiff(net.tree.Dump(), net.Rebuilt()), "");
        for (const auto& [number, description] : renames) {
            SCOPED_TRACE(number);
            // The second pass appends " again", as the first pass has already set the plain texts
            // and they would change nothing.
            ASSERT_TRUE(net.UpdateNode(number, {{"Description", description + (pass ? " again" : "")}}));
            mirror.Verify();
            ASSERT_EQ(DumpDiff(net.tree.Dump(), net.Rebuilt()), "") << "(- incremental, + rebuilt)";
        }
        // Each pass needs a row of its own, since the one deleted in the first pass is gone from
        // the database in the second.
        const std::string gone = pass ? "D1700" : "D1600";
        ASSERT_TRUE(net.DeleteRow(N::kId, TreeNetwork::KeyRow(*net.db.Tables().GetTable(N::kId), gone)));
        mirror.Verify();
        ASSERT_EQ(DumpDiff(net.tree.Dump(), net.Rebuilt()), "") << "(- incremental, + rebuilt)";
        // Builds the tree whole from the cache, so that the second pass starts from a built folder
        // and not from one filled by a message.
        net.tree.OnInitialUpdate();
    }
}

// A build finds every item by its key, and only its items: under every view filter, after
// a load that replaces the cache whole, and for a node shown in several places (its own,
// its administrative group's, its bandwidth group's).
TEST(TreeBuild, EveryItemIsFoundByItsKey)
{
    TreeNetwork net(40);
    // Walks the tree from its roots, groups the items by key and compares each group with the
    // lookup. The lookup asks net.server alone, so this holds only while the network has one
    // server. A failed assertion in here leaves the lambda, not the test.
    auto check = [&](const std::string& when) {
        SCOPED_TRACE(when);
        std::map<std::string, std::set<const CTreeItem*>> shown;
        std::vector<const CTreeItem*> stack(net.tree.GetRoots().begin(), net.tree.GetRoots().end());
        while (!stack.empty()) {
            const CTreeItem* item = stack.back();
            stack.pop_back();
            // Items without a key cannot be asked for by key, so they are left out of the
            // comparison, but their children are still visited.
            if (!item->GetKey().empty())
                shown[item->GetKey()].insert(item);
            stack.insert(stack.end(), item->GetChildren().begin(), item->GetChildren().end());
        }
        ASSERT_FALSE(shown.empty());
        for (const auto& [key, items] : shown) {
            const std::vector<CTreeItem*> found = net.tree.FindItemsOfKey(net.server, key);
            EXPECT_EQ(std::set<const CTreeItem*>(found.begin(), found.end()), items) << key;
            // The sets above ignore order but also hide an item returned twice; the sizes bring
            // that out.
            EXPECT_EQ(found.size(), items.size()) << key;
        }
        EXPECT_TRUE(net.tree.FindItemsOfKey(net.server, "no such node").empty());
    };
    check("first build");
    ASSERT_GE(net.tree.FindItemsOfKey(net.server, "10007").size(), 2u); // its place and its group's
    ASSERT_GE(net.tree.FindItemsOfKey(net.server, "10002").size(), 2u); // its place and its bandwidth group's
    // Counts through the filter values, so it covers all filters only while they are consecutive
    // from VIEW_FILTER_IN_CALL to VIEW_FILTER_NO_BW_GROUP.
    for (uint32_t filter = VIEW_FILTER_IN_CALL; filter <= VIEW_FILTER_NO_BW_GROUP; ++filter) {
        ASSERT_TRUE(net.doc.ChooseViewFilter(filter));
        check("filter " + std::to_string(filter));
    }
    // Back to the whole system, so that the check after the load covers the unfiltered tree.
    ASSERT_TRUE(net.doc.ChooseViewFilter(VIEW_FILTER_ENTIRE_SYSTEM));
    LoadDatabase(*net.server, net.db, "admin");
    check("after a load");
    EXPECT_EQ(DumpDiff(net.tree.Dump(), net.Rebuilt()), "");
}

// Every view filter, two seeds for the whole system.
INSTANTIATE_TEST_SUITE_P(Seeds, TreeFollowsPushes,
                         ::testing::Values(std::pair{1u, 1u}, std::pair{2u, 1u}, std::pair{3u, 2u}, std::pair{4u, 3u},
                                           std::pair{5u, 4u}, std::pair{6u, 5u}, std::pair{7u, 6u}));

} // namespace

// Selections and the checks over them, on two servers holding the demo network: one
// logged in with change rights, one as a monitor.
#include "DocTestSupport.h"

#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "document/SharedCommands.h"
#include "kernel/tables/NodeKind.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

// Builds selections, lists of items with a kind mask, a key and a server, and exercises the checks
// that decide which commands may run on them. The fixture loads one demo database into two servers
// that differ in login, so the same key exists on both and an item is told apart by its server.
// Select adds items in the order given, and the tests read back results, masks and positions.
// Later tests follow selections through server collection, group expansion and the copied nodes a
// document keeps. A folder item carries the kind bits of its contents plus the folder bit, as this
// constant does.
constexpr uint64_t kFolderOfEndpoints = NODE_KIND_H323_END_POINT | NODE_KIND_FOLDER;

class Selections : public ::testing::Test {
protected:
    Selections()
    {
        CSimDatabase db;
        db.BuildDemo(8);
        // An administrative group among its own members, and a member without a node.
        CBaseData* groups = db.Tables().GetTable(tables::AdministrativeGroups::kId);
        // The rows go in before the two loads below, so both servers hold them. "600" makes the
        // group a member of itself and "nosuch" names no node; AddGroupMembers has to skip both.
        for (const char* member : {"600", "nosuch"}) {
            groups->AddRow();
            groups->SetField("AdministrativeGroupNumber", "600", 4);
            // The length counts the terminating null: "nosuch" gives 7, just as the literal 4
            // above covers the three characters of "600".
            groups->SetField("MemberNumber", member, strlen(member) + 1);
            groups->SaveKeys(true);
        }
        LoadDatabase(change, db, "admin");
        LoadDatabase(monitor, db, "monitor");
    }

    struct Item {
        uint64_t kind;
        const char* key;
        CKernelData* server;
    };
    static SelectionInfo Select(std::initializer_list<Item> items)
    {
        SelectionInfo s;
        for (const Item& i : items)
            s.Add(i.kind, i.key, i.server);
        return s;
    }

    // change is the server with change rights, level 3, and monitor has level 1. Items hold plain
    // pointers to them, so a selection must not outlive the fixture.
    CKernelData change, monitor;
};

// Guards what the other tests take for granted. Level 3 meets the limits of 2 and 3 used below and
// level 1 meets neither, so a changed login would show here first.
TEST_F(Selections, TheServersAreLoggedInAtTheirLevels)
{
    EXPECT_EQ(change.GetAdminLevel(), 3);
    EXPECT_EQ(monitor.GetAdminLevel(), 1);
    EXPECT_EQ(GetNodeKindMaskByKey(change.GetCache(), "10000"), NODE_KIND_H323_END_POINT);
    EXPECT_EQ(GetNodeKindMaskByKey(change.GetCache(), "8001"), NODE_KIND_MCU_SERVICE);
}

TEST_F(Selections, CheckSelectionOverTheCommandsArgumentSets)
{
    struct Args {
        // The masks list the permitted kinds, low and high word apart, and every item has to fit.
        // With both at zero no kind is tested.
        uint32_t low, high;
        bool resolve, noPseudo;
        uint8_t level;
        bool sameServer;
        // The parent masks work like the kind masks but on the kind of each node's parent; these
        // defaults switch that test off.
        uint32_t parentLow = kNoParentTest, parentHigh = kNoParentTest;
    };
    const Args removeServers{0x1, 0, false, true, 0, false};
    // Sets noPseudo, yet a folder passes below: with both masks zero there is no kind test for it
    // to fail. Only the level of 2 is left to refuse an item.
    const Args pbxView{0, 0, false, true, 2, false};
    // Permits everything except a zone by inverting the zone's low bits and setting the whole high
    // word.
    const Args newNode{~MaskLow(NODE_KIND_ZONE), 0xFFFFFFFF, false, false, 3, true};
    // The low byte 0x5A has bit 0x10 set, the endpoint kind, so an endpoint may be deleted; bit
    // 0x1, which removeServers asks for, is clear.
    const Args deleteNodes{0xF79EFE5A, 0x07DFF61D, false, true, 3, true};
    // The parent masks leave out bits 30 and 31 of the low word and bit 3 of the high word. An MCU
    // as parent is refused, a zone is accepted, and a node without a parent record passes.
    const Args changeNumbers{0xE61EEB18, 0x06997308, false, true, 3, true, 0x3FFFFFFF, 0xFFFFFFF7};
    const Args endpointsOnly{MaskLow(NODE_KIND_H323_END_POINT), 0, false, false, 0, false};
    const Args templatesResolved{MaskLow(NODE_KIND_H323_END_POINT), 0, true, true, 0, false};
    const Args anything{0, 0, false, true, 0, false};

    CKernelData* a = &change;
    CKernelData* b = &monitor;
    const Item server{NODE_KIND_SERVER, "", a};
    const Item endpoint{NODE_KIND_H323_END_POINT, "10000", a};
    const Item endpointB{NODE_KIND_H323_END_POINT, "10000", b};
    const Item gatekeeper{NODE_KIND_GATEKEEPER, "GK", a};       // no parent record
    const Item zone{NODE_KIND_ZONE, "9001", a};
    const Item mcuService{NODE_KIND_MCU_SERVICE, "8001", a};    // its parent is an MCU
    // The key is a template's name, not a node number. With resolve set, the item is judged by the
    // kind of the record found under that name; with no such record it fails.
    const Item templ{NODE_KIND_TEMPLATE, "H.323 End Point", a};
    const Item missingTemplate{NODE_KIND_TEMPLATE, "No Such Template", a};
    const Item folder{kFolderOfEndpoints, "", a};
    const Item serverless{NODE_KIND_H323_END_POINT, "10000", nullptr};

    struct Case {
        const char* what;
        Args args;
        SelectionInfo selection;
        bool pass;
    } cases[] = {
        {"remove a server", removeServers, Select({server}), true},
        {"remove a server and a node", removeServers, Select({server, endpoint}), false},
        {"empty", removeServers, Select({}), false},
        {"empty, no test at all", anything, Select({}), false},
        {"pbx view at change level", pbxView, Select({endpoint}), true},
        {"pbx view as monitor", pbxView, Select({endpointB}), false},
        {"pbx view, each item on its own server", pbxView, Select({endpoint, endpointB}), false},
        {"pbx view of a folder", pbxView, Select({folder}), true},
        {"pbx view of an item without server", pbxView, Select({serverless}), false},
        {"new node on an endpoint", newNode, Select({endpoint, gatekeeper}), true},
        {"new node on a zone", newNode, Select({zone}), false},
        {"new node on two servers", newNode, Select({endpoint, {NODE_KIND_GATEKEEPER, "GK", b}}), false},
        {"delete an endpoint", deleteNodes, Select({endpoint}), true},
        {"delete a template item", deleteNodes, Select({templ}), false},
        {"delete a folder", deleteNodes, Select({folder}), false},
        {"delete as monitor", deleteNodes, Select({endpointB}), false},
        {"renumber an endpoint in a zone", changeNumbers, Select({endpoint}), true},
        {"renumber a node without parent", changeNumbers, Select({gatekeeper}), true},
        {"renumber an MCU's service", changeNumbers, Select({endpoint, mcuService}), false},
        {"folder with pseudo items allowed", endpointsOnly, Select({folder}), true},
        {"template item unresolved", endpointsOnly, Select({templ}), false},
        {"template item resolved", templatesResolved, Select({templ}), true},
        {"template without record", templatesResolved, Select({missingTemplate}), false},
        {"folder without pseudo items", templatesResolved, Select({folder}), false},
    };
    for (Case& c : cases) {
        const Args& x = c.args;
        EXPECT_EQ(CheckSelection(&c.selection, x.low, x.high, x.resolve, x.noPseudo, x.level, x.sameServer,
                                 x.parentLow, x.parentHigh),
                  c.pass)
            << c.what;
    }
    // A null selection fails even when no test is asked for, just as an empty one does.
    EXPECT_FALSE(CheckSelection(nullptr, 0, 0, false, false, 0, false));
    SelectionInfo templateOnly = Select({templ});
    EXPECT_TRUE(CheckSelectionKinds(&templateOnly, MaskLow(NODE_KIND_H323_END_POINT), true));
    EXPECT_FALSE(CheckSelectionKinds(&templateOnly, MaskLow(NODE_KIND_H323_END_POINT), false));
}

TEST_F(Selections, UniformSelections)
{
    const Item endpoint{NODE_KIND_H323_END_POINT, "10000", &change};
    // This kind has bits in the high word only. As the first item it makes the selection count as
    // uniform even with an endpoint after it; the order matters here.
    const Item highOnly{NODE_KIND_KIVO, "10002", &change};
    struct Case {
        const char* what;
        SelectionInfo selection;
        bool uniform;
    } cases[] = {
        {"one kind on two servers", Select({endpoint, {NODE_KIND_H323_END_POINT, "10000", &monitor}}), true},
        {"two kinds", Select({endpoint, {NODE_KIND_GATEKEEPER, "GK", &change}}), false},
        {"empty", Select({}), false},
        {"first kind without low bits: any count", Select({highOnly, endpoint}), true},
        {"with a folder", Select({endpoint, {kFolderOfEndpoints, "", &change}}), false},
    };
    for (Case& c : cases)
        EXPECT_EQ(IsUniformSelection(&c.selection), c.uniform) << c.what;
}

TEST_F(Selections, ItemsMasksAndRemoval)
{
    SelectionInfo s = Select({{NODE_KIND_H323_END_POINT, "10000", &change},
                              {NODE_KIND_TEMPLATE, "DeskTop", &change},
                              {NODE_KIND_H323_END_POINT, "10000", &monitor}});
    // The kind mask is the OR of all items' kinds and is current right after adding, whereas the
    // category mask is only marked stale until UpdateMasks computes it.
    EXPECT_EQ(s.GetKindMask(), NODE_KIND_H323_END_POINT | NODE_KIND_TEMPLATE);
    // Find compares the server along with kind and key: the same endpoint is at index 2 for
    // monitor and 0 for change, and -1 means absent.
    EXPECT_EQ(s.Find(0x10, 0, "10000", &monitor), 2);
    EXPECT_EQ(s.Find(0x10, 0, "10000", &change), 0);
    EXPECT_EQ(s.Find(0x10, 0, "10001", &change), -1);
    EXPECT_TRUE(s.IsCategoryMaskStale());
    s.UpdateMasks(false, true);
    EXPECT_FALSE(s.IsCategoryMaskStale());
    // The template item counts as its record's kind: a Desktop.
    EXPECT_EQ(s.GetCategoryMask(), GetNodeCategoryMask(0x10, 0, nullptr) | GetNodeCategoryMask(0x200, 0, nullptr));
    // Removing an item keeps the kinds of the items left, shared bits included.
    s.RemoveAt(0);
    EXPECT_EQ(s.GetKindMask(), NODE_KIND_H323_END_POINT | NODE_KIND_TEMPLATE);
    EXPECT_TRUE(s.IsCategoryMaskStale());
    // The items moved down, so index 0 is now the template, and its bit goes with it.
    s.RemoveAt(0);
    EXPECT_EQ(s.GetKindMask(), NODE_KIND_H323_END_POINT);
    // An index past the end is ignored, and the last item remains.
    s.RemoveAt(5);
    EXPECT_EQ(s.GetCount(), 1u);
}

TEST_F(Selections, ServersOfASelection)
{
    // Order and repeats are deliberate: monitor, change, monitor, none, change. Each server is
    // collected once in order of first appearance, and the item without a server adds nothing.
    SelectionInfo five = Select({{NODE_KIND_H323_END_POINT, "10000", &monitor},
                                 {NODE_KIND_H323_END_POINT, "10000", &change},
                                 {NODE_KIND_DESKTOP, "10001", &monitor},
                                 {NODE_KIND_H323_END_POINT, "10000", nullptr},
                                 {NODE_KIND_GATEKEEPER, "GK", &change}});
    SelectionInfo servers;
    CollectServers(five, servers);
    ASSERT_EQ(servers.GetCount(), 2u);
    EXPECT_EQ(servers.GetItem(0).server, &monitor);
    EXPECT_EQ(servers.GetItem(1).server, &change);
    // Collected items stand for the server alone, with no kind and an empty key.
    EXPECT_EQ(servers.GetItem(0).kind, 0u);
    EXPECT_EQ(servers.GetItem(0).key, "");
    CollectServers(five, servers);
    EXPECT_EQ(servers.GetCount(), 2u) << "servers already there are not added again";

    // change sits at 0 and 2, monitor at 1. The last argument is where the search starts, so from
    // 1 change is found at 2, from 2 monitor is missed, and a start of 3, the list's size, gives
    // -1.
    std::vector<CKernelData*> list{&change, &monitor, &change};
    EXPECT_EQ(FindServerIndex(list, &change, 0), 0);
    EXPECT_EQ(FindServerIndex(list, &change, 1), 2);
    EXPECT_EQ(FindServerIndex(list, &monitor, 2), -1);
    EXPECT_EQ(FindServerIndex(list, &change, 3), -1);
}

TEST_F(Selections, MembersOfAnAdministrativeGroup)
{
    SelectionInfo group = Select({{NODE_KIND_GROUP, "600", &change}});
    // Starts with a node that is also a member, to show that existing items keep their place and
    // are not added twice: 10001 stays first and the other five follow.
    SelectionInfo target = Select({{NODE_KIND_DESKTOP, "10001", &change}});
    AddGroupMembers(group, target);
    std::vector<std::string> keys;
    for (const auto& item : target.GetItems())
        keys.push_back(item.key);
    // Not the group itself, not a member without a node, not one already there.
    EXPECT_EQ(keys, (std::vector<std::string>{"10001", "10000", "10002", "10003", "10004", "10005"}));
    // The membership rows added by the fixture set only two numbers and no kind, so the kind of a
    // new item is the node's own.
    EXPECT_EQ(target.GetItem(1).kind, NODE_KIND_H323_END_POINT);
    EXPECT_EQ(target.GetItem(1).server, &change);
    EXPECT_TRUE(target.GetKindMask() & NODE_KIND_H323_END_POINT);
}

TEST_F(Selections, CopiedNodesFollowTheDocumentsServers)
{
    CAdminDoc doc;
    CKernelData* a = doc.AddServer(DemoServer("admin"));
    CKernelData* b = doc.AddServer(DemoServer("admin"));
    CKernelData stranger;
    // One item for each fate: the first stays, "gone" has no record, stranger is not in the
    // document, and the last belongs to the server about to be removed.
    doc.SetCopiedNodes(std::make_unique<SelectionInfo>(Select({{NODE_KIND_H323_END_POINT, "10000", a},
                                                               {NODE_KIND_DESKTOP, "gone", a},
                                                               {NODE_KIND_KIVO, "10002", &stranger},
                                                               {NODE_KIND_H323_END_POINT, "10000", b}})));
    // Items hold plain server pointers, so those of b have to leave at once and not wait for
    // ValidateCopiedNodes.
    doc.RemoveServer(b);
    ASSERT_EQ(doc.GetCopiedNodes()->GetCount(), 3u) << "a removed server's items go with it";
    doc.ValidateCopiedNodes();
    ASSERT_NE(doc.GetCopiedNodes(), nullptr);
    // Validation drops "gone" and the stranger's item, taking three down to one, and the kind mask
    // shrinks to what is left.
    ASSERT_EQ(doc.GetCopiedNodes()->GetCount(), 1u);
    EXPECT_EQ(doc.GetCopiedNodes()->GetItem(0).key, "10000");
    EXPECT_EQ(doc.GetCopiedNodes()->GetKindMask(), NODE_KIND_H323_END_POINT);
    // The server stays in the document but its records are gone, so the last item fails too. An
    // emptied selection is then given up altogether: the getter returns null, not a selection of
    // zero items.
    a->ClearDatabase();
    doc.ValidateCopiedNodes();
    EXPECT_EQ(doc.GetCopiedNodes(), nullptr);
}

TEST_F(Selections, PbxViewNeedsALoadedServer)
{
    CAdminDoc doc;
    // The item's server is not in doc, and the check still passes once doc holds a loaded one. The
    // document's servers and the login level of the selected item are separate conditions.
    SelectionInfo endpoint = Select({{NODE_KIND_H323_END_POINT, "10000", &change}});
    EXPECT_FALSE(doc.CanShowMitelPbxView(&endpoint));
    // A server without data does not count as loaded, so the answer stays false until the demo
    // server joins.
    doc.AddServer(std::make_unique<CKernelData>());
    EXPECT_FALSE(doc.CanShowMitelPbxView(&endpoint));
    doc.AddServer(DemoServer("admin"));
    EXPECT_TRUE(doc.CanShowMitelPbxView(&endpoint));
    SelectionInfo asMonitor = Select({{NODE_KIND_H323_END_POINT, "10000", &monitor}});
    EXPECT_FALSE(doc.CanShowMitelPbxView(&asMonitor));
}

} // namespace

// The tree built from the simulated kernel's demo network follows the structure rules:
// where each kind of node sits, which nodes never show, the order of siblings, and the
// faults of cyclic parents that stop instead of looping.
#include "TreeTestSupport.h"

#include "document/SelectionInfo.h"
#include "kernel/tables/NodeKind.h"
#include "mainview/TreeStructure.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvane::test;

namespace {

const std::string kNorth = "Zones/North Zone/";
const std::string kSouth = "Zones/South Zone/";

struct Placement {
    const char* number;
    std::vector<std::string> paths; // sorted; empty: not shown
};

TEST(TreeStructure, EveryKindSitsWhereTheTableSays)
{
    TreeNetwork net(16);
    const Placement cases[] = {
        {"admin", {"System Items/Administrators/admin"}},
        {"DeskTop", {"System Items/Templates/Desktop"}},
        // Shown twice: among the system servers and among the zones.
        {"GK", {"System Items/System Servers/Gatekeeper", "Zones/Gatekeeper"}},
        {"LDAP", {"System Items/System Servers/Directory"}},
        {"9001", {"Zones/North Zone"}},
        {"9003", {kNorth + "Zones/Inner Zone"}},
        // A zone's nodes are laid out below it as below a server.
        {"30001", {kNorth + "Zones/Inner Zone/System Items/Quorvel-TARN Systems/Personal Systems/Remote desk"}},
        {"10008", {kNorth + "System Items/H.323 End Points/H.323 End Point 9"}},
        // The demo's Kivos run on PCs (their hardware's board type 11): software only.
        {"10010", {kNorth + "System Items/Quorvel-TARN Systems/Kivo Systems/Software Only Systems/Kivo 11"}},
        {"10012", {kNorth + "System Items/Quorvel-TARN Systems/Group Systems/Brisa Systems/Brisa 13"}},
        {"10015", {kSouth + "Mitel Conferencing Devices/Mitel Phones/Phone 16"}},
        {"10011", {kSouth + "System Items/Quorvel-TARN Systems/Group Systems/Corsa Systems/Corsa 12"}},
        // A hardware record with board type 4 makes the desktop a Mivra.
        {"10009", {kSouth + "System Items/Quorvel-TARN Systems/Personal Systems/Mivra Systems/Desktop 10"}},
        {"700", {kNorth + "System Items/H.323 Gateways/Gateway 1"}},
        {"7001", {kNorth + "System Items/H.323 Gateways/Gateway 1/ISDN line 7001"}},
        {"8011", {kSouth + "System Items/H.323 MCUs/MCU 2/Conference 801"}},
        {"ZS1", {"System Items/Quorvel-TARN ZRB's/ZRB-A Bridges/Bridge A/Bridge service"}},
        {"RGS", {"System Items/Rurare Gateways/Rurare gateway/Rurare line"}},
        {"500", {kNorth + "System Items/Hunting Groups/Help desk"}},
        {"510", {kSouth + "System Items/MCU Permission Groups/MCU users"}},
        {"NRD2", {"System Items/Non-Registered Devices/Visitor"}},
        // Administrative groups sit below the server's groups folder, nested by membership,
        // with their members below them.
        {"600", {"Groups/Sales"}},
        {"601", {"Groups/Sales/Sales East"}},
        {"10007", {"Groups/Sales/Sales East/Phone 8", kSouth + "Mitel Conferencing Devices/Mitel Phones/Phone 8"}},
        // Bandwidth groups nest by their parents; a member shows below its group too.
        {"520", {"System Items/Bandwidth Groups/Branch bandwidth"}},
        {"521", {"System Items/Bandwidth Groups/Branch bandwidth/Floor bandwidth"}},
        {"10001",
         {"Groups/Sales/Desktop 2", "System Items/Bandwidth Groups/Branch bandwidth/Desktop 2",
          kSouth + "System Items/Quorvel-TARN Systems/Personal Systems/Desktop 2"}},
        {"10002",
         {"Groups/Sales/[Kivo 3] Ann Lee", "System Items/Bandwidth Groups/Branch bandwidth/Floor bandwidth/[Kivo 3] Ann Lee",
          kNorth + "System Items/Quorvel-TARN Systems/Kivo Systems/Software Only Systems/[Kivo 3] Ann Lee"}},
        // Never shown: a device at 0.0.0.0, the hidden hunting groups, a service whose
        // device is missing.
        {"NRD1", {}},
        {"502", {}},
        {"503", {}},
        {"LOST", {}},
    };
    for (const Placement& c : cases)
        EXPECT_EQ(PathsOf(net.tree, net.server, c.number), c.paths) << c.number;

    // Login requests that wait, with their names or "N/A".
    const CTreeItem* root = net.tree.FindServerRootItem(net.server);
    std::vector<std::string> requests;
    for (const CTreeItem* folder : root->GetChildren())
        if (folder->GetKind() == FolderOf(NODE_KIND_LOGIN_REQUEST))
            for (const CTreeItem* item : folder->GetChildren())
                requests.push_back(item->GetText() + " " + net.tree.GetColumnText(item, 1));
    // (room-1 and desk-4 are the demo network's own waiting requests.)
    EXPECT_EQ(requests,
              (std::vector<std::string>{"alice 127.9.0.1", "desk-4 127.0.3.4", "N/A N/A", "room-1 127.0.3.1"}));
}

// Every item of a node has the node's kind, a folder has children, and siblings are in
// display order: items with children first, each part by text without regard to case.
TEST(TreeStructure, KindsFoldersAndOrderHoldEverywhere)
{
    TreeNetwork net(40);
    size_t items = 0;
    std::vector<const CTreeItem*> stack(net.tree.GetRoots().begin(), net.tree.GetRoots().end());
    while (!stack.empty()) {
        const CTreeItem* item = stack.back();
        stack.pop_back();
        ++items;
        EXPECT_TRUE(!item->IsFolder() || item->HasChildren()) << item->GetText();
        if (!item->GetKey().empty()) {
            const uint8_t* record = net.server->FindRecord(item->GetKey().c_str(), N::kId);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(item->GetKind(), GetNodeKindMaskEx(record, net.server->GetCache(), true)) << item->GetKey();
        }
        const CTreeItem* previous = nullptr;
        for (const CTreeItem* child : item->GetChildren()) {
            if (previous) {
                EXPECT_FALSE(!previous->HasChildren() && child->HasChildren()) << child->GetText();
                if (previous->HasChildren() == child->HasChildren()) {
                    EXPECT_LE(strcasecmp(previous->GetText().c_str(), child->GetText().c_str()), 0)
                        << previous->GetText() << " before " << child->GetText();
                }
            }
            previous = child;
            stack.push_back(child);
        }
    }
    EXPECT_EQ(items, net.tree.GetItemCount());
    EXPECT_TRUE(net.tree.IsContainer(net.tree.FindServerRootItem(net.server)));
}

// A build puts siblings in the order their comparison gives, for texts that differ only
// by case (Windows-1252 letters too), share a long start, end where another goes on, or
// are equal (the key decides), many of them alike far past their first bytes; the same
// texts placed one by one come in the same order.
TEST(TreeStructure, BuildOrdersSiblingsAsTheyCompare)
{
    const char* texts[] = {"Desk", "desk", "DESK", "Desk 1", "Desk 10", "Desk 1 ", "Desk 2",
                           "Desktop unit 0001 north", "Desktop unit 0001 North", "Desktop unit 0001 nortH2",
                           "Desktop unit 0001", "Dell", "Dex 1", "\xC9lan", "\xE9lan", "Elan", "Zed", "a", "A", "Desk", "\x8A" "a", "\x9A" "a"};
    TreeNetwork net(4);
    std::vector<std::vector<Field>> rows;
    for (size_t i = 0; i < std::size(texts); ++i)
        rows.push_back({{"Number", std::string("S").append(std::to_string(100 + i))},
                        {"Description", std::string(texts[i])},
                        {"NodeTypeMask", int64_t(T(0x200))},
                        {"StrIPAddress", "127.7.0.1"}});
    // Enough of them that the build sorts by more than comparisons.
    for (int i = 0; i < 100; ++i)
        rows.push_back({{"Number", std::string("S").append(std::to_string(200 + i))},
                        {"Description", (i % 3 ? "Desk " : "DESK ") + std::to_string(i * 37 % 100)},
                        {"NodeTypeMask", int64_t(T(0x200))},
                        {"StrIPAddress", "127.7.0.1"}});
    // Many alike in their first 8 bytes and more, differing (or not, but by case) later.
    const int kAlike = 60;
    for (int i = 0; i < kAlike; ++i)
        rows.push_back(
            {{"Number", std::string("S").append(std::to_string(300 + i))},
             {"Description", std::string(i % 4 ? "Desktop unit " : "DESKTOP UNIT ") + std::to_string(i * 7 % 24) +
                                 (i % 5 ? " north" : " North") + (i % 9 ? "" : " wing")},
             {"NodeTypeMask", int64_t(T(0x200))},
             {"StrIPAddress", "127.7.0.1"}});
    ASSERT_TRUE(net.AddRows(N::kId, rows));
    auto siblings = [&] {
        const std::vector<CTreeItem*> items = net.tree.FindItemsOfKey(net.server, "S100");
        EXPECT_EQ(items.size(), 1u);
        const TreeChildren& children = items.front()->GetParent()->GetChildren();
        return std::vector<const CTreeItem*>(children.begin(), children.end());
    };
    const std::vector<const CTreeItem*> placedOneByOne = siblings();
    std::vector<std::string> oneByOne;
    for (const CTreeItem* item : placedOneByOne)
        oneByOne.push_back(item->GetText() + "|" + item->GetKey());
    net.tree.OnInitialUpdate();
    const std::vector<const CTreeItem*> built = siblings();
    EXPECT_TRUE(std::is_sorted(built.begin(), built.end(), TreeItemOrder()));
    std::vector<std::string> whole;
    for (const CTreeItem* item : built)
        whole.push_back(item->GetText() + "|" + item->GetKey());
    EXPECT_EQ(whole, oneByOne);
    EXPECT_EQ(whole.size(), std::size(texts) + 100 + kAlike);
}

// A parent device that is missing, zones inside themselves and bandwidth groups inside
// themselves stop with a trace and leave no empty folder behind.
TEST(TreeStructure, CyclesAndMissingParentsStopWithATrace)
{
    MainViewTrace trace;
    CSimDatabase db;
    db.BuildDemo(0);
    const int32_t a = AddNodeRow(db, "Z1", "Zone one", T(0x4), 0);
    const int32_t b = AddNodeRow(db, "Z2", "Zone two", T(0x4), a);
    AddNodeRow(db, "E1", "Looped desk", T(0x200), a, "127.5.0.1");
    const int32_t g1 = AddNodeRow(db, "B1", "Loop one", T(0, 0x200000), 0);
    const int32_t g2 = AddNodeRow(db, "B2", "Loop two", T(0, 0x200000), g1);
    AddRow(db, tables::BWGroup::kId, {{"Number", "B1"}});
    AddRow(db, tables::BWGroup::kId, {{"Number", "B2"}});
    CBaseData* nodes = db.Tables().GetTable(N::kId);
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        const std::string number = simrow::GetText(nodes->GetRow(r), N::Number);
        if (number == "Z1")
            simrow::PutInt(nodes->GetRow(r), N::ParentUniqueID, b);
        if (number == "B1")
            simrow::PutInt(nodes->GetRow(r), N::ParentUniqueID, g2);
    }

    CAdminDoc doc;
    CKernelData* server = doc.AddServer(std::make_unique<CKernelData>());
    LoadDatabase(*server, db, "admin");
    CMainTree tree(doc);
    tree.OnInitialUpdate();
    for (const char* number : {"Z1", "Z2", "E1", "B1", "B2"})
        EXPECT_TRUE(PathsOf(tree, server, number).empty()) << number;
    EXPECT_TRUE(tree.FindItemsOfKey(server, "B1").empty());
    const std::string text = trace.Text();
    EXPECT_NE(text.find("is inside itself through its parents; its nodes are not shown"), std::string::npos) << text;
    EXPECT_NE(text.find("Bandwidth group B1 is inside itself"), std::string::npos) << text;
    std::vector<const CTreeItem*> stack{tree.FindServerRootItem(server)};
    while (!stack.empty()) {
        const CTreeItem* item = stack.back();
        stack.pop_back();
        EXPECT_TRUE(!item->IsFolder() || item->HasChildren()) << "empty folder " << item->GetText();
        stack.insert(stack.end(), item->GetChildren().begin(), item->GetChildren().end());
    }
}

TEST(TreeStructure, MissingParentDeviceIsTraced)
{
    MainViewTrace trace;
    TreeNetwork net(0);
    EXPECT_NE(trace.Text().find("No H323 parent device found for node Orphan line. Node wasn't added."),
              std::string::npos);
    // The gateways folder the orphan would have needed is not left empty.
    for (const CTreeItem* child : net.tree.FindItemsOfKey(net.server, "GK"))
        EXPECT_NE(child->GetParent()->GetText(), "H.323 Gateways");
}

// The selection of items: as selected, or folders and groups standing for their nodes,
// and where the items sit (below groups or not).
TEST(TreeStructure, SelectionOfItems)
{
    TreeNetwork net(16);
    auto item = [&](const std::string& key, const std::string& parentText) {
        for (CTreeItem* i : net.tree.FindItemsOfKey(net.server, key))
            if (i->GetParent()->GetText() == parentText)
                return i;
        ADD_FAILURE() << key << " below " << parentText;
        return static_cast<CTreeItem*>(nullptr);
    };
    CTreeItem* deskInGroup = item("10001", "Sales");
    CTreeItem* deskInFolder = item("10001", "Personal Systems");
    CTreeItem* salesEast = item("601", "Sales");
    CTreeItem* sales = item("600", "Groups");
    CTreeItem* gateways = item("700", "H.323 Gateways")->GetParent();

    struct Case {
        std::vector<CTreeItem*> selected;
        bool expand, all;
        std::vector<std::string> keys;
        int membership;
    } cases[] = {
        // As selected, each (kind, key, server) once, folders included.
        {{deskInGroup, deskInFolder, gateways}, false, true, {"10001", ""}, 0},
        {{deskInGroup, salesEast}, false, true, {"10001", "601"}, -1},
        {{deskInFolder}, false, true, {"10001"}, 1},
        // Folders stand for the monitored nodes below them; devices and groups only with
        // all children.
        {{gateways}, true, false, {"700"}, 1},
        {{gateways}, true, true, {"700", "7001", "7002"}, 1},
        {{sales}, true, false, {}, -1},
        {{salesEast}, true, true, {"10007"}, -1},
    };
    for (const Case& c : cases) {
        SelectionInfo selection;
        int membership = 99;
        net.tree.GetSelection(c.selected, selection, c.expand, c.all, &membership);
        std::vector<std::string> keys;
        for (const auto& i : selection.GetItems())
            keys.push_back(i.key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(membership, c.membership);
    }
    // Expanded selections never hold folders or items that are not monitored.
    SelectionInfo all;
    net.tree.GetSelection({net.tree.FindServerRootItem(net.server)}, all, true, true);
    ASSERT_FALSE(all.IsEmpty());
    for (const auto& i : all.GetItems()) {
        EXPECT_FALSE(i.kind & NODE_KIND_FOLDER);
        EXPECT_TRUE(IsMonitoredKind(i.kind)) << i.key;
        EXPECT_EQ(all.Find(MaskLow(i.kind), MaskHigh(i.kind), i.key, i.server), &i - &all.GetItems()[0]);
    }
}

} // namespace

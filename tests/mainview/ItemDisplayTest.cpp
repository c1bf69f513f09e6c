// What an item shows: the "Number/Address" text by kind, the "Connection State" text and
// images from the node's status, the line states of a status report, and the colours of
// the kinds' styles.
#include "TreeTestSupport.h"

#include "kernel/status/NodeStatus.h"
#include "kernel/status/StatusNetMsg.h"
#include "kernel/status/TelState.h"
#include "mainview/ItemDisplay.h"
#include "mainview/MainViewOptions.h"
#include "mainview/TreeStructure.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

void AddDisplayNodes(CSimDatabase& db)
{
    AddNodeRow(db, "HG1", "Attendant", T(0x20000), -1);
    AddNodeRow(db, "HG2", "No Group", T(0x20000), -1);
    AddNodeRow(db, "ADM", "Night admin", T(0x1), -1, "0.0.0.0");
    AddNodeRow(db, "PH1", "Desk phone", T(0x80), -1, "0.0.0.0");
    AddNodeRow(db, "D1", "Front desk", T(0x200), -1, "127.2.0.1");
}

TEST(ItemDisplay, AddressTextByKind)
{
    TreeNetwork net(8, AddDisplayNodes);
    const TreeNodeFields fields(net.server);
    struct Case {
        uint64_t kind;
        const char* number;
        std::optional<std::string> text; // nothing: the kind keeps its text
    } cases[] = {
        {NODE_KIND_MCU_SERVICE, "8001", "8001"},
        {NODE_KIND_HUNTING_GROUP, "HG1", "HG1"},   // the one built-in group that shows its number
        {NODE_KIND_HUNTING_GROUP, "HG2", ""},
        {NODE_KIND_DESKTOP, "D1", "D1 (127.2.0.1)"},
        {NODE_KIND_ZONE, "9001", "9001"}, // no address: no empty parentheses
        {NODE_KIND_ADMINISTRATOR, "ADM", "localhost"},
        {NODE_KIND_SONARA_PHONE, "PH1", "0.0.0.0"},
        {NODE_KIND_BANDWIDTH_GROUP, "520", "Branch bandwidth"},
        {NODE_KIND_GROUP, "600", std::nullopt},
        {FolderOf(NODE_KIND_DESKTOP), "D1", std::nullopt},
    };
    for (const Case& c : cases) {
        CTreeItemParam item;
        item.kind = c.kind;
        item.server = net.server;
        EXPECT_EQ(ComputeAddressText(item, net.server->FindRecord(c.number, N::kId), fields), c.text) << c.number;
    }
    CLSTreeItemParam request;
    request.kind = NODE_KIND_LOGIN_REQUEST;
    EXPECT_EQ(ComputeAddressText(request, nullptr, fields), "N/A");
    EXPECT_EQ(ComputeItemText(request, nullptr), "N/A");
}

// The connection state of a node from its status messages, the overlay of a node that is
// not logged in, and the server's summary of calls.
TEST(ItemDisplay, StateTextsAndImages)
{
    TreeNetwork net(8, AddDisplayNodes);
    auto push = [&](uint32_t high, uint32_t callValue, int32_t call, int32_t type, const char* text = "") {
        NodeStatusValues v;
        v.node = "D1";
        v.stateHigh = high;
        v.valueLow = callValue;
        v.callId = call;
        v.callType = type;
        v.text = text;
        net.PushStatus(v);
    };
    auto item = [&] { return net.tree.FindItemsOfKey(net.server, "D1").front(); };
    const CTreeItem* root = net.tree.FindServerRootItem(net.server);
    EXPECT_EQ(net.tree.GetColumnText(root, 2), "No Calls");
    EXPECT_EQ(net.tree.GetColumnText(item(), 2), "Not Logged In");
    // Nodes the kernel reported nothing about: the end points of every maker have not logged
    // in; a zone has no state to show.
    const struct {
        uint64_t kind;
        const char* number;
        const char* state;
    } unreported[] = {{NODE_KIND_H323_END_POINT, "10000", "Not Logged In"},
                      {NODE_KIND_SIP_USER_AGENT, "10006", "Not Logged In"},
                      {NODE_KIND_ZONE, "9001", ""}};
    for (const auto& u : unreported) {
        const std::vector<CTreeItem*> items = net.tree.FindItemsOfKey(net.server, u.number);
        ASSERT_FALSE(items.empty()) << u.number;
        EXPECT_EQ(items.front()->GetKind(), u.kind) << u.number;
        EXPECT_EQ(net.tree.GetColumnText(items.front(), 2), u.state) << u.number;
        // The empty entry a view filter's look-up leaves behind is still no report.
        net.server->SetNodeStatusEntry(u.number, std::make_shared<CNodeStatus>());
        EXPECT_EQ(net.tree.GetColumnText(items.front(), 2), u.state) << u.number << " after a look-up";
    }

    push(TEL_NODE_DISCONNECT_STATE, 0, 0, 0);
    EXPECT_EQ(item()->GetOverlayImage(), 1);
    push(TEL_NODE_CONNECT_STATE, 0, 0, 0);
    EXPECT_EQ(item()->GetOverlayImage(), 0);
    EXPECT_EQ(net.tree.GetColumnText(item(), 2), "Logged in to Gatekeeper");
    push(TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL, 0, 1, CallRecord::kPbxCall);
    EXPECT_EQ(net.tree.GetColumnText(item(), 2), "In Call");
    push(TEL_NODE_CONNECT_STATE, TEL_STATE_TALKING, 1, CallRecord::kPbxCall);
    push(TEL_NODE_CONNECT_STATE, TEL_SET_BW_EVENT, 1, CallRecord::kPbxCall, "384");
    EXPECT_EQ(net.tree.GetColumnText(item(), 2), "In call : 2*384 Kbps");
    push(TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL, 0, 2, CallRecord::kEndpointCall);
    const CNodeStatus& status = StatusOrEmpty(*net.server, "D1");
    EXPECT_EQ(net.tree.GetColumnText(item(), 2), "1 calls : " + std::to_string(status.GetTotalBandwidth()) + " Kbps. 1 ISDN Calls");
    EXPECT_EQ(net.tree.GetColumnText(root, 2), "1 call : 384 Kbps. 1 ISDN Call");
}

// A status report with the node's ISDN lines shows the line indicator and each known
// line's state; lines the report does not name keep theirs.
TEST(ItemDisplay, LineStatesFromAStatusReport)
{
    TreeNetwork net(8, AddDisplayNodes);
    auto report = [&](std::initializer_list<std::pair<int32_t, int8_t>> lines) {
        CDataSet sets;
        for (auto [line, state] : lines)
            ASSERT_TRUE(AddBRIRecord(sets, line, state));
        std::vector<uint8_t> bytes = BuildStatusMessage("D1", sets);
        CStatusNetMsg message;
        ASSERT_TRUE(message.ParseMsg(bytes.data(), bytes.size()));
        net.server->SetNodeStatus(message);
        net.doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_STATUS_MESSAGE, net.server));
    };
    const CTreeItem* item = net.tree.FindItemsOfKey(net.server, "D1").front();
    report({{1, 2}, {3, 1}});
    EXPECT_EQ(item->GetStateImage(), 1);
    EXPECT_EQ(item->GetParam().LineState(1), 2);
    EXPECT_EQ(item->GetParam().LineState(2), 0);
    EXPECT_EQ(item->GetParam().LineState(3), 1);
    report({{2, 3}});
    EXPECT_EQ(item->GetParam().LineState(1), 2);
    EXPECT_EQ(item->GetParam().LineState(2), 3);
}

// A node that runs an older version than its upgrade requires shows the outdated mark in
// place of the line indicator; its upgrade record names it without regard to case.
TEST(ItemDisplay, OutdatedNodesShowTheirMark)
{
    TreeNetwork net(8, [](CSimDatabase& db) {
        AddDisplayNodes(db);
        db.AddSoftwareUpdateDemo(); // version 1 is application 40100
        using U = tables::AppUpgrade;
        for (auto [number, required] : {std::pair{"d1", 1}, {"PH1", 0}}) {
            std::vector<uint8_t> row(U::kRowBytes, 0);
            simrow::PutText(row.data(), U::Number, number);
            simrow::PutInt(row.data(), U::RequiredVersionID, required);
            db.Tables().GetTable(U::kId)->AddRow(row.data());
        }
    });
    for (auto [number, outdated] : {std::pair{"D1", true}, {"PH1", false}, {"HG1", false}}) {
        const CTreeItem* item = net.tree.FindItemsOfKey(net.server, number).front();
        EXPECT_EQ(item->GetStateImage() == 3, outdated) << number;
    }
}

TEST(ItemDisplay, ColoursOfStyles)
{
    CMainViewOptions options;
    struct Case {
        uint64_t kind;
        bool selected;
        ItemColours colours;
    } cases[] = {
        // Server roots are bold; the login requests' folder blue on yellow, and yellow when
        // selected; kinds without a style keep the tree's colours.
        {NODE_KIND_SERVER, false, {true, 0x000000, false, 0, true}},
        {FolderOf(NODE_KIND_LOGIN_REQUEST), false, {true, 0xFF0000, true, 0x00FFFF, false}},
        {FolderOf(NODE_KIND_LOGIN_REQUEST), true, {true, 0x00FFFF, false, 0, false}},
        {FolderOf(NODE_KIND_SERVER), false, {false, 0, false, 0, false}},
    };
    for (const Case& c : cases) {
        const ItemColours got = GetItemColours(options, c.kind, c.selected);
        EXPECT_EQ(std::tie(got.styled, got.text, got.hasBackground, got.background, got.bold),
                  std::tie(c.colours.styled, c.colours.text, c.colours.hasBackground, c.colours.background,
                           c.colours.bold))
            << std::hex << c.kind;
    }
    // A style of its own counts once its built-in one is not asked for.
    MVItemStyleTag& desktop = options.styles[NODE_KIND_DESKTOP];
    desktop.colour = 0x0000FF;
    desktop.inverseBackground = true;
    EXPECT_EQ(GetItemColours(options, NODE_KIND_DESKTOP, false).hasBackground, false);
    desktop.useDefault = false;
    uint32_t background = 0;
    EXPECT_TRUE(GetItemColours(options, NODE_KIND_DESKTOP, false).hasBackground);
    ASSERT_TRUE(GetSelectedCellBackground(options, NODE_KIND_DESKTOP, background));
    EXPECT_EQ(background, 0xFFFF00u);
    options.highlightSubItems = false;
    EXPECT_FALSE(GetSelectedCellBackground(options, NODE_KIND_DESKTOP, background));
}

} // namespace

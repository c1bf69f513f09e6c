// The Node Status window's model without a display: sheets and rows from the
// administrator's tables, every cell text, what each status change redraws, expanding,
// and selections across servers, calls and lines.
#include "../mainview/CallTestNetwork.h"
#include "../shell/DocTestSupport.h"
#include "document/SelectionInfo.h"
#include "kernel/data/SheetOwner.h"
#include "kernel/status/EndpointRecordSets.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/status/StatusNetMsg.h"
#include "kernel/status/TelState.h"
#include "kernel/tables/TableClasses.h"
#include "mainview/calls/NodeStatusTabs.h"
#include "res/CommandIds.h"
#include "shell/app/ConsoleCommands.h"
#include "ui/ListControls.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"
#include "views/nodestatus/CoolTabWnd.h"
#include "views/nodestatus/NodeStatusCommands.h"
#include "views/nodestatus/NodeStatusImages.h"
#include "views/nodestatus/NodeStatusView.h"
#include "views/nodestatus/ShowHideCols.h"

#include <gtest/gtest.h>

#include <set>

using namespace corvane::test;

namespace {

// What a sheet's grid was asked to redraw, in order.
struct RecordingGrid : NodeStatusGrid {
    // Each call leaves one entry: cells as "R1:4,5" (row 1, columns 4 and 5), a full redraw as
    // "ALL", a column as "show 9" or "hide 9", and removed rows as "removed 1+1" (first row, then
    // count). The tests clear it before a step and compare the whole vector, so one redraw too
    // many fails as surely as one too few.
    std::vector<std::string> log;
    void RedrawCells(int32_t row, const std::vector<int>& columns) override
    {
        // The columns are written in the order the sheet passes them, without sorting, so the
        // expected strings in the tests also fix that order.
        std::string s = "R" + std::to_string(row) + ":";
        for (size_t i = 0; i < columns.size(); ++i)
            s += (i ? "," : "") + std::to_string(columns[i]);
        log.push_back(s);
    }
    void RedrawGrid() override { log.push_back("ALL"); }
    void ColumnShown(int column, bool shown) override
    {
        log.push_back((shown ? "show " : "hide ") + std::to_string(column));
    }
    void RowsRemoved(int32_t first, int32_t count) override
    {
        log.push_back("removed " + std::to_string(first) + "+" + std::to_string(count));
    }
};

// A host name longer than the sixteen characters the address column once kept.
const char* const kLongHost = "kernel-primary.example.internal";

// Builds one server for the login "admin" with two sheets of its own, opens the window on it and
// attaches a recording grid to each sheet. The tests count on the starting rows: Lobby shows
// 10002, 10001 and 500 as rows 0 to 2, and Board shows 10002 and admin. Changing the tables in the
// constructor shifts the row numbers almost everywhere below.
class NodeStatusModel : public ::testing::Test {
public:
    NodeStatusModel()
    {
        RegisterConsoleCommands();
        db.BuildDemo(8);
        // With room for four calls, 10002 gets a separate row for each call. 10001 keeps the
        // demo's value and shows a call on its own row, and the tests play these two kinds of node
        // against each other.
        calltest::SetNode(db, "10002", {{"MaxNumberOfCalls", int64_t(4)}});
        using T = tables::DistributionTabs;
        using G = tables::DistributionGroups;
        // The third sheet belongs to another administrator and has the same TabIndex as Lobby, so
        // only ParentNumber tells the two apart. No tab may come of it.
        for (auto [admin, index, name] : {std::tuple{"admin", 0, "Lobby"}, {"admin", 1, "Board"}, {"monitor", 0, "Theirs"}})
            calltest::AddRecord(db, T::kId,
                                {{"ParentNumber", std::string(admin)}, {"TabIndex", int64_t(index)}, {"Name", std::string(name)}});
        // The order of the member rows is the order of the sheet's rows. 10002 is put on both
        // sheets so that shared rows can be tested, and "gone" has no node record, so Lobby has
        // four member rows but shows three.
        for (auto [admin, index, member] : {std::tuple{"admin", 0, "10002"}, {"admin", 0, "10001"}, {"admin", 0, "500"},
                                            {"admin", 1, "10002"}, {"admin", 1, "admin"}, {"monitor", 0, "10003"}, {"admin", 0, "gone"}})
            calltest::AddRecord(db, G::kId,
                                {{"ParentNumber", std::string(admin)}, {"TabIndex", int64_t(index)},
                                 {"MemberNumber", std::string(member)}});
        auto made = std::make_unique<CKernelData>();
        ConnectionSettings settings;
        settings.address = kLongHost;
        made->SetConnectionSettings(settings);
        // Order matters from here on: the table rows are added before the database is loaded, and
        // the server is in the document before the window is created, so that Create finds the
        // administrator's sheets.
        LoadDatabase(*made, db, "admin");
        // The document takes over the server; the fixture keeps a plain pointer to it for pushing
        // messages and checking selections.
        server = doc.AddServer(std::move(made));
        tabs = std::make_unique<CCoolTabWnd>(doc);
        tabs->Create({});
        lobby = View("Lobby");
        board = View("Board");
        // The grids are attached only after Create, so nothing the window draws while it opens
        // gets into the logs.
        lobby->SetGrid(&lobbyGrid);
        board->SetGrid(&boardGrid);
    }
    ~NodeStatusModel() override
    {
        // The sheets hold plain pointers to the two grids, which are declared after tabs and would
        // therefore be destroyed before it. Closing the window here, in the destructor's body,
        // lets the grids and the document outlive it.
        tabs.reset();
    }

    // Sheets are looked up by name because the window puts a tab of its own, "Tab 1", in front.
    // The result is null when no tab has the name, which is how a test checks that a sheet was
    // left out.
    CNodeStatusView* View(const std::string& name)
    {
        const int tab = tabs->FindTab(name);
        return tab < 0 ? nullptr : tabs->GetView(tab);
    }

    // A node status message through the document's path, as the kernel pushes it.
    void Push(const std::string& node, uint32_t high, uint32_t callLow = 0, int32_t callId = 0,
              const std::string& text = std::string(), uint32_t callHigh = 0)
    {
        // The text has several uses: the other party of a call, a bandwidth such as "384", a codec
        // name or a forward target, depending on the bits set. The high word of the call's value
        // is the last parameter because few pushes need it.
        NodeStatusValues v;
        v.node = node;
        v.stateHigh = high;
        v.valueLow = callLow;
        v.valueHigh = callHigh;
        v.callId = callId;
        v.text = text;
        const std::vector<uint8_t> m = BuildNodeStatusMessage(v);
        // The server takes in the message first and the hint goes out second, so a sheet that acts
        // on the hint already reads the new state.
        server->UpdateNodeStatus(m.data(), m.size(), true);
        doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_NODE_STATUS, server));
    }
    void AddCall(const std::string& node, int32_t id, uint32_t state, const std::string& party = "2001")
    {
        // The create bit goes in the node's high word, while the call's own state travels in the
        // value's low word. The default party, 2001, is the number that the expected texts below
        // contain.
        Push(node, TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL, state, id, party);
    }
    void Report(const std::string& node, CDataSet& sets)
    {
        // The data is built into a message and parsed back instead of being handed over directly,
        // so a report also exercises the message form. A failed ASSERT here ends only this helper,
        // not the test that called it; the test goes on with the old status.
        const std::vector<uint8_t> bytes = BuildStatusMessage(node, sets);
        ASSERT_FALSE(bytes.empty());
        CStatusNetMsg message;
        ASSERT_TRUE(message.ParseMsg(bytes.data(), bytes.size()));
        server->SetNodeStatus(message);
        doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_STATUS_MESSAGE, server));
    }
    // With display set, a cell gives the text as the user sees it, which can differ from the
    // stored value: the administrator's number is "admin" without the flag and "---" with it.
    std::string Cell(CNodeStatusView* view, int32_t row, int column, bool display = false)
    {
        return view->GetCellText(row, column, display);
    }

    CSimDatabase db;
    CAdminDoc doc;
    CKernelData* server = nullptr;
    std::unique_ptr<CCoolTabWnd> tabs;
    // Both views belong to the window. A test that closes a tab must stop using its pointer once
    // the window's queue has run.
    CNodeStatusView* lobby = nullptr;
    CNodeStatusView* board = nullptr;
    RecordingGrid lobbyGrid, boardGrid;
};

TEST_F(NodeStatusModel, SheetsAndRowsComeFromTheAdministratorsOwnRows)
{
    ASSERT_EQ(tabs->GetTabCount(), 3);
    EXPECT_EQ(tabs->GetTabName(0), "Tab 1");
    ASSERT_TRUE(lobby && board);
    EXPECT_EQ(View("Theirs"), nullptr);
    // Counts the servers that have a sheet of this name. It rises to 2 when a second server brings
    // its own "Lobby" in a later test.
    EXPECT_EQ(lobby->serverRefs, 1);
    // A member without a node record gets no row; 10002 is one row object on two sheets.
    const auto* rows = tabs->GetDB().GetRows(lobby);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0], (*tabs->GetDB().GetRows(board))[0]);
    EXPECT_EQ((*rows)[0]->refs, 2);
    EXPECT_EQ(lobby->GetRowCount(), 3);
    // The whole host name, and rows that select their own server by it.
    EXPECT_EQ(Cell(lobby, 0, NSV_COL_SERVER_ADDRESS), kLongHost);
    SelectionInfo s;
    // A range gives its kind, first row, first column, last row and last column, so this one
    // covers rows 0 and 1. The next two arguments are the current cell and the last one asks for
    // calls. The items come out in row order.
    lobby->BuildSelection(s, {{NodeStatusRange::Rows, 0, 0, 1, 0}}, 0, 4, false);
    ASSERT_EQ(s.GetCount(), 2u);
    EXPECT_EQ(s.GetItem(0).key, "10002");
    EXPECT_EQ(s.GetItem(0).server, server);
    // The id is the TabIndex the sheet has on that server, 1 for Board, and not its place among
    // the tabs, where "Tab 1" comes first.
    EXPECT_EQ(tabs->GetDB().GetSheetId(board, server), 1);
}

TEST_F(NodeStatusModel, CallStatesGiveTheirImageAndText)
{
    // The image is an index into the status pictures. The cell text numbers them after the 47 node
    // pictures, so image 5 is expected as "#HBMP52" (47 + 5).
    struct Case {
        uint32_t low, high;
        int image;
        const char* text;
    };
    // Each state is pushed to the same call, so a row also checks that nothing is left over from
    // the one before. The last two rows match no single state, one having two states at once and
    // the other an extra bit in the high word, and both fall back to "---" and image 10.
    const Case cases[] = {
        {TEL_ONHOOK_STATE, 0, 1, "On Hook"},
        {TEL_OFFHOOK_STATE, 0, 2, "Off Hook"},
        {TEL_DIALING_STATE, 0, 4, "Dialing To 2001"},
        {TEL_RINGING_STATE, 0, 3, "Ring From 2001"},
        {TEL_CAMP_STATE, 0, 13, "Camping on 2001"},
        {TEL_INHOLD_STATE, 0, 8, "On Hold By 2001"},
        {TEL_STATE_TALKING, 0, 5, "Talking to 2001"},
        {TEL_WAIT_IDLE_STATE, 0, 14, "Waiting for Idle"},
        {TEL_WAIT_QOS_STATE, 0, 14, "Waiting for QoS acknowledge"},
        {TEL_WAIT_OLC_STATE, 0, 14, "Waiting for channel establishment"},
        {TEL_WAIT_CLOSE_CHANNELS, 0, 14, "Waiting for channels to close"},
        {TEL_ORIGIN_WAIT_TRAN_END, 0, 14, "Origin waiting for transfer completion"},
        {TEL_DEST_WAIT_TRAN_END, 0, 14, "Destination waiting for transfer completion"},
        {TEL_STATE_TALKING | TEL_INHOLD_STATE, 0, 10, "---"},
        {TEL_STATE_TALKING, 0x1, 10, "---"},
    };
    AddCall("10002", 7, TEL_ONHOOK_STATE);
    // The call adds a row under 10002, taking Lobby from three rows to four with the call at row
    // 1. Its description says "Call #1" although its id is 7, so the number shown is not the id.
    ASSERT_EQ(lobby->GetRowCount(), 4);
    EXPECT_EQ(Cell(lobby, 1, NSV_COL_DESCRIPTION), "      Call #1");
    for (const Case& c : cases) {
        // The node's own state word is 0 here, so the push concerns call 7 alone.
        Push("10002", 0, c.low, 7, "2001", c.high);
        EXPECT_EQ(Cell(lobby, 1, NSV_COL_STATUS_IMAGE), "#HBMP" + std::to_string(47 + c.image)) << c.text;
        EXPECT_EQ(Cell(lobby, 1, NSV_COL_STATE), c.text);
    }
    // A state that came without its party leaves no words hanging for it.
    const std::pair<uint32_t, const char*> partyless[] = {
        {TEL_DIALING_STATE, "Dialing"}, {TEL_RINGING_STATE, "Ring"},    {TEL_CAMP_STATE, "Camping"},
        {TEL_INHOLD_STATE, "On Hold"},  {TEL_STATE_TALKING, "Talking"}, {TEL_WAIT_IDLE_STATE, "Waiting for Idle"},
    };
    for (const auto& [low, text] : partyless) {
        Push("10002", 0, low, 7, "", 0);
        EXPECT_EQ(Cell(lobby, 1, NSV_COL_STATE), text);
    }
    // A single-row node shows its call on its own row.
    AddCall("10001", 9, TEL_INHOLD_STATE);
    // The count stays at 4 because 10001 has no separate call rows. It now stands at row 2, below
    // the call of 10002, and "#HBMP55" is 47 + 8, the on-hold picture from the table above.
    EXPECT_EQ(lobby->GetRowCount(), 4);
    EXPECT_EQ(Cell(lobby, 2, NSV_COL_STATE), "On Hold By 2001");
    EXPECT_EQ(Cell(lobby, 2, NSV_COL_STATUS_IMAGE), "#HBMP55");
}

TEST_F(NodeStatusModel, LineRowsShowTheirStateAndLabel)
{
    struct Case {
        int8_t state;
        const char* remote;
        int image;
        const char* text;
    };
    // States 4, 5 and 6 appear with and without a remote number, since the words "To" and "with"
    // must go when there is no number. State 9 is beyond the known ones and gives "---" with image
    // 10.
    const Case cases[] = {
        {1, "", 0, "Disconnected"},           {2, "", 1, "Idle"},
        {3, "", 14, "Checking"},              {4, "555", 4, "Dialing To 555"},
        {4, "", 4, "Dialing"},                {5, "555", 16, "Synchronizing with 555"},
        {5, "", 16, "Synchronizing"},         {6, "555", 5, "Synchronized with 555"},
        {6, "", 5, "Synchronized"},           {7, "", 2, "Offering"},
        {8, "", 3, "Ringback"},               {9, "", 10, "---"},
    };
    // Line and conversation reports show on a node in the data-connect state, so the tests that
    // send such reports push this state as well.
    Push("10001", TEL_DATA_CONNECT_STATE);
    for (const Case& c : cases) {
        // A fresh set is made for each case, and the new report replaces the old one: the sheet
        // keeps four rows instead of gaining a line each time round.
        CDataSet sets;
        ASSERT_TRUE(AddLineRecord(sets, 3, "30001", c.state, c.remote));
        Report("10001", sets);
        ASSERT_EQ(lobby->GetRowCount(), 4) << int(c.state);
        EXPECT_EQ(Cell(lobby, 2, NSV_COL_DESCRIPTION), "      Line #3 (30001)");
        EXPECT_EQ(Cell(lobby, 2, NSV_COL_STATE), c.text);
        EXPECT_EQ(Cell(lobby, 2, NSV_COL_STATUS_IMAGE), "#HBMP" + std::to_string(47 + c.image));
        // A line row names its node in this column, while the node's own row gives "-1". In the
        // next column the first number is the line's place under its node, 0 for the first, where
        // the node row has -1.
        EXPECT_EQ(Cell(lobby, 2, NSV_COL_NODE_OF_SUBROW), "10001");
        EXPECT_EQ(Cell(lobby, 2, NSV_COL_SUBROW), "0:1");
    }
}

TEST_F(NodeStatusModel, ConversationAndNodeStatesOfTheNodeRow)
{
    // Puts 10001 in the data-connect state, so that the conversation reported below decides what
    // its row at index 1 says.
    Push("10001", TEL_DATA_CONNECT_STATE);
    CDataSet sets;
    ASSERT_TRUE(AddConversationRecord(sets, 1, 2, 1, 128000, "G.711", "H.264"));
    CBaseData& conv = *sets.GetTable(ENDPOINT_SET_CONVERSATIONS);
    // These fields are written by name because AddConversationRecord takes only the total
    // bandwidth and the codecs. The values are chosen so that some pairs differ between in and out
    // and others agree.
    WriteRecordNumber(conv, conv.GetFieldIndex("F_CONV_AUDIO_BW_IN"), 64000);
    WriteRecordNumber(conv, conv.GetFieldIndex("F_CONV_AUDIO_BW_OUT"), 56000);
    WriteRecordNumber(conv, conv.GetFieldIndex("F_CONV_T120_IN"), 1);
    WriteRecordNumber(conv, conv.GetFieldIndex("F_CONV_T120_OUT"), 2);
    WriteRecordNumber(conv, conv.GetFieldIndex("F_CONV_MLP_IN"), -1);
    WriteRecordNumber(conv, conv.GetFieldIndex("F_CONV_MLP_OUT"), -1);
    WriteRecordNumber(conv, conv.GetFieldIndex("F_CONV_LSD_IN"), 6400);
    Report("10001", sets);
    // A column whose two directions agree shows one text, as with MLP where -1 both ways gives
    // "Varying". When they differ both are written out: T120 with 1 and 2 gives "[in: Active, out:
    // Inactive]". Rates are divided by 1000, so 64000 shows as 64 kbps and 128000 as "128", and a
    // field left unset reads "Off", as HMLP does.
    const struct {
        int column;
        const char* text;
    } inCall[] = {
        {NSV_COL_STATE, "In Call"},
        {NSV_COL_STATUS_IMAGE, "#HBMP52"},
        {NSV_COL_DIRECTION, "Incoming"},
        {NSV_COL_BANDWIDTH, "128"},
        {NSV_COL_AUDIO, "[in: G.711 (64 kbps), out: G.711 (56 kbps)]"},
        {NSV_COL_VIDEO, "H.264"},
        {NSV_COL_T120, "[in: Active, out: Inactive]"},
        {NSV_COL_MLP, "Varying"},
        {NSV_COL_HMLP, "Off"},
        {NSV_COL_LSD, "[in: 6400, out: Off]"},
        {NSV_COL_VIDEO2, "---"},
        {NSV_COL_NODE_OF_SUBROW, "-1"},
        {NSV_COL_SUBROW, "-1:1"},
    };
    for (const auto& c : inCall)
        EXPECT_EQ(Cell(lobby, 1, c.column), c.text) << c.column;

    // Reasons 18 and 19 share one text. 42 has none of its own and is shown with its number, which
    // covers each code the view does not know.
    const struct {
        int64_t reason;
        const char* text;
    } ended[] = {
        {17, "Call failed: remote user busy"},       {18, "Call failed: no user response"},
        {19, "Call failed: no user response"},       {21, "Call failed: rejected by remote"},
        {28, "Call failed: invalid number format"},  {34, "Call failed: lines are busy"},
        {88, "Call failed: connected to non ISDN equipment"}, {42, "Call disconnect reason 42"},
    };
    for (const auto& e : ended) {
        // Each report is a new conversation record that is no longer in a call, with zero
        // bandwidth and no codecs. The direction therefore goes back to "---" and the picture to
        // "#HBMP48", the on-hook one (47 + 1).
        CDataSet report;
        ASSERT_TRUE(AddConversationRecord(report, 1, 1, 1, 0, "", ""));
        CBaseData& t = *report.GetTable(ENDPOINT_SET_CONVERSATIONS);
        WriteRecordNumber(t, t.GetFieldIndex("F_CONV_LAST_DICONNECT_REASON"), e.reason);
        Report("10001", report);
        EXPECT_EQ(Cell(lobby, 1, NSV_COL_STATE), e.text);
        EXPECT_EQ(Cell(lobby, 1, NSV_COL_STATUS_IMAGE), "#HBMP48");
        EXPECT_EQ(Cell(lobby, 1, NSV_COL_DIRECTION), "---");
    }

    // The node's own state once no conversation decides.
    const struct {
        uint32_t high;
        const char* text;
        int image;
    } states[] = {
        {TEL_NODE_CONNECT_STATE | TEL_MULTICAST_SLAVE, "In multicast session", 15},
        {TEL_NODE_CONNECT_STATE | TEL_FOLLOWON_STATE, "Unconditional Forward To 3000", 9},
        {TEL_NODE_CONNECT_STATE | TEL_DND_STATE, "Do not Disturb", 7},
    };
    // None of these values carries the data-connect bit, so the conversation left by the last
    // report gives way to the node's state. The pushed 3000 appears only in the forward text; the
    // other two states ignore it.
    for (const auto& s : states) {
        Push("10001", s.high, 0, 0, "3000");
        EXPECT_EQ(Cell(lobby, 1, NSV_COL_STATE), s.text);
        EXPECT_EQ(Cell(lobby, 1, NSV_COL_STATUS_IMAGE), "#HBMP" + std::to_string(47 + s.image));
    }
    // A hunting group has neither connect-state kind: nothing to say.
    EXPECT_EQ(Cell(lobby, 2, NSV_COL_STATE), "---");
    // "#HBMP57" is 47 + 10, the same picture that unknown call and line states get.
    EXPECT_EQ(Cell(lobby, 2, NSV_COL_STATUS_IMAGE), "#HBMP57");
    EXPECT_EQ(Cell(lobby, 2, NSV_COL_NUMBER, true), "500");
    // An administrator is no party: its number shows only without the display flag.
    EXPECT_EQ(Cell(board, 1, NSV_COL_NUMBER), "admin");
    EXPECT_EQ(Cell(board, 1, NSV_COL_NUMBER, true), "---");
}

TEST_F(NodeStatusModel, MulticastTalkingCallAddsTheSessionText)
{
    // The call is added before the multicast state is pushed. That second push has call id 0 and
    // leaves call 7 as it was, so the call row can add the session text to its talking text while
    // the node row shows the session text alone.
    AddCall("10002", 7, TEL_STATE_TALKING);
    Push("10002", TEL_NODE_CONNECT_STATE | TEL_MULTICAST_MASTER, 0, 0, "0");
    EXPECT_EQ(Cell(lobby, 0, NSV_COL_STATE), "In multicast session");
    EXPECT_EQ(Cell(lobby, 1, NSV_COL_STATE), "Talking to 2001 - In multicast session");
}

TEST_F(NodeStatusModel, BandwidthOfNodeAndCallRows)
{
    AddCall("10002", 7, TEL_STATE_TALKING);
    // The bandwidth comes as an event for one call, with the amount in the text.
    Push("10002", 0, TEL_SET_BW_EVENT, 7, "384");
    // With a single call the node row repeats the call's own "2*384". Once a second call has a
    // bandwidth, the node row shows the sum of the amounts, 384 + 384 = 768, and each call row
    // keeps its own form.
    EXPECT_EQ(Cell(lobby, 0, NSV_COL_BANDWIDTH), "2*384");
    AddCall("10002", 8, TEL_STATE_TALKING);
    Push("10002", 0, TEL_SET_BW_EVENT, 8, "384");
    EXPECT_EQ(Cell(lobby, 0, NSV_COL_BANDWIDTH), "768");
    EXPECT_EQ(Cell(lobby, 1, NSV_COL_BANDWIDTH), "2*384");
    EXPECT_EQ(Cell(lobby, 2, NSV_COL_BANDWIDTH), "2*384");
    // The second video codec's bit is in the high word, so the push after this one leaves the low
    // word 0 and gives the bit as the last argument. The codecs appear on the row of call 8 only;
    // the node row stays at "---".
    Push("10002", 0, TEL_SET_AUDIO_CODEC, 8, "G.722");
    Push("10002", 0, 0, 8, "H.263+", TEL_SET_VIDEO_CODEC2_HIGH);
    EXPECT_EQ(Cell(lobby, 2, NSV_COL_AUDIO), "G.722");
    EXPECT_EQ(Cell(lobby, 2, NSV_COL_VIDEO2), "H.263+");
    EXPECT_EQ(Cell(lobby, 0, NSV_COL_AUDIO), "---");
    EXPECT_EQ(Cell(lobby, 3, NSV_COL_BANDWIDTH), "---"); // 10001, no call
}

TEST_F(NodeStatusModel, SingleRowNodeWithSeveralCallsShowsCallOneAndItsLines)
{
    Push("10001", TEL_DATA_CONNECT_STATE | TEL_NODE_CONNECT_STATE);
    // Neither call gets a row: the four rows counted below are the three nodes and one line. The
    // node's row speaks for call 1, so the held second call does not show.
    AddCall("10001", 1, TEL_STATE_TALKING, "2001");
    AddCall("10001", 2, TEL_INHOLD_STATE, "2002");
    CDataSet sets;
    ASSERT_TRUE(AddLineRecord(sets, 4, "", 2, ""));
    Report("10001", sets);
    ASSERT_EQ(lobby->GetRowCount(), 4);
    EXPECT_EQ(Cell(lobby, 1, NSV_COL_STATE), "Talking to 2001");
    EXPECT_EQ(Cell(lobby, 2, NSV_COL_DESCRIPTION), "      Line #4");
    EXPECT_EQ(Cell(lobby, 2, NSV_COL_STATE), "Idle");
    // With calls asked for, the line row selects its line, not a call.
    SelectionInfo s;
    // A line's key is the node number, a line feed and the line number. A call's key has a tab and
    // the call id instead, so the two cannot be mixed up even when the numbers are equal.
    lobby->AddCellToSelection(s, 2, NSV_COL_STATE, true);
    ASSERT_EQ(s.GetCount(), 1u);
    EXPECT_EQ(s.GetItem(0).key, "10001\n4");
}

TEST(NodeStatusImages, BitmapTextsNameAnImageOfOneOfTheTwoLists)
{
    // A string_view keeps its length, so the case with a zero character inside the text reaches
    // the parser whole instead of being cut short as a C string would be.
    struct Case {
        std::string_view text;
        int list; // -1: no image, the text is shown
        int index;
    };
    // The numbers run through both lists as one: 0 to 46 are the 47 node pictures, 47 to 65 the 19
    // status pictures, and 66 is one too many. 65 is therefore index 65 - 47 = 18 of the second
    // list. Leading zeros are allowed. A sign, a space, a lower-case prefix, trailing characters
    // or a number too large for any integer type make the text ordinary text.
    const Case cases[] = {
        {"#HBMP0", 0, 0},
        {"#HBMP46", 0, kNotLoggedInImage},
        {"#HBMP47", 1, NSV_IMG_LINE_DISCONNECTED},
        {"#HBMP59", 1, NSV_IMG_SUB_ROW},
        {"#HBMP65", 1, NSV_IMG_EXPANDED},
        {"#HBMP0064", 1, NSV_IMG_COLLAPSED},
        {"#HBMP66", -1, 0},
        {"#HBMP", -1, 0},
        {"#HBMPx", -1, 0},
        {"#HBMP5x", -1, 0},
        {"#HBMP-1", -1, 0},
        {"#HBMP+5", -1, 0},
        {"#HBMP 5", -1, 0},
        {"#hbmp5", -1, 0},
        {" #HBMP5", -1, 0},
        {"", -1, 0},
        {"#HBMP99999999999999999999999", -1, 0},
        {std::string_view("#HBMP5\0", 7), -1, 0},
    };
    for (const Case& c : cases) {
        const std::optional<BitmapRef> ref = ParseBitmapText(c.text, kNodeImageCount, kNsvStatusImageCount);
        // Stops at the first case where a picture and plain text are confused; the list and index
        // are compared only when there is a picture.
        ASSERT_EQ(ref.has_value(), c.list >= 0) << c.text;
        if (ref) {
            EXPECT_EQ(ref->list, c.list) << c.text;
            EXPECT_EQ(ref->index, c.index) << c.text;
        }
    }
    // Lists of other sizes, and none at all.
    EXPECT_EQ(ParseBitmapText("#HBMP2", 2, 1)->list, 1);
    // With lists of 2 and 1 pictures, 0 and 1 belong to the first and 2 to the second, so 3 is the
    // first number refused. With two empty lists even 0 is refused.
    EXPECT_FALSE(ParseBitmapText("#HBMP3", 2, 1));
    EXPECT_FALSE(ParseBitmapText("#HBMP0", 0, 0));
    // Every kind's picture is in the node list, before the not-logged-in mark.
    for (const NodeKindInfo& k : NodeKindTable()) {
        // Staying below index 46 matters: an image number beyond the node list would turn up as a
        // picture of the status list, and 46 itself would make a kind look like a node that is not
        // logged in.
        EXPECT_LT(k.image, kNotLoggedInImage) << k.name;
        EXPECT_LT(k.folderImage, kNotLoggedInImage) << k.name;
    }
}

TEST_F(NodeStatusModel, CallAndLineRowsSpanTheirDescriptionAfterTheStyleLoad)
{
    AddCall("10002", 7, TEL_ONHOOK_STATE);
    Push("10001", TEL_DATA_CONNECT_STATE);
    CDataSet sets;
    ASSERT_TRUE(AddLineRecord(sets, 3, "30001", 2, ""));
    Report("10001", sets);
    // 10002, its call, 10001, its line, 500.
    const std::vector<bool> subRows = {false, true, false, true, false};
    ASSERT_EQ(lobby->GetRowCount(), int32_t(subRows.size()));
    // Checks one pass over the rows. Boldness is right from the first pass, as it depends only on
    // the kind of row, while the spans follow the argument. A spanning description covers two
    // cells, so its own span is 2 and the number cell beside it has 0.
    auto expectSpans = [&](const std::vector<bool>& spanning) {
        for (int32_t r = 0; r < int32_t(spanning.size()); ++r) {
            // Asking for the look of the description cell is also what posts a span change when
            // the stored span is wrong. The lambda therefore acts on the sheet as well as checking
            // it.
            const NodeStatusCellLook description = lobby->GetCellLook(r, NSV_COL_DESCRIPTION);
            EXPECT_EQ(description.bold, !subRows[size_t(r)]) << r;
            EXPECT_EQ(description.span, spanning[size_t(r)] ? 2 : 1) << r;
            EXPECT_EQ(lobby->GetCellLook(r, NSV_COL_NUMBER).span, spanning[size_t(r)] ? 0 : 1) << r;
            EXPECT_EQ(lobby->GetCellLook(r, NSV_COL_STATE).span, 1) << r;
        }
    };
    // The style load only posts the change; the grid is asked for the two cells of each
    // row that changes, and nothing else.
    lobbyGrid.log.clear();
    // On this first pass no span has been set yet, so all of them read as 1, although the changes
    // for rows 1 and 3 are now waiting in the queue.
    expectSpans({false, false, false, false, false});
    EXPECT_TRUE(lobbyGrid.log.empty());
    tabs->ProcessQueue();
    // Columns 4 and 5 are the description and the number, the two cells whose spans change
    // together. Only the call row and the line row appear.
    EXPECT_EQ(lobbyGrid.log, (std::vector<std::string>{"R1:4,5", "R3:4,5"}));
    lobbyGrid.log.clear();
    // The spans are right by now, so this pass posts nothing and the next run of the queue leaves
    // the log empty.
    expectSpans(subRows);
    tabs->ProcessQueue();
    EXPECT_TRUE(lobbyGrid.log.empty());
    // Picture cells, and no look past the rows.
    for (int column = 0; column <= kNsvLastGridColumn; ++column)
        EXPECT_EQ(lobby->GetCellLook(1, column).image,
                  column == NSV_COL_IMAGE || column == NSV_COL_EXPAND || column == NSV_COL_STATUS_IMAGE)
            << column;
    // Row 5 is just past the last row and row -1 before the first. Both give the plain look, with
    // no picture and a span of 1.
    EXPECT_FALSE(lobby->GetCellLook(5, NSV_COL_IMAGE).image);
    EXPECT_EQ(lobby->GetCellLook(-1, NSV_COL_DESCRIPTION).span, 1);

    // The call ends: the rows move up. No node row keeps a span, even before it is drawn;
    // each row's next style load sets its span right.
    Push("10002", TEL_NODE_CONNECT_STATE | TEL_DESTROY_CALL, 0, 7);
    // The rows are now 10002, 10001, its line and 500. The spans were set at rows 1 and 3, where
    // node rows have moved in, so both must already be cleared; the line, now at row 2, gets its
    // span back at its next style load.
    ASSERT_EQ(lobby->GetRowCount(), 4);
    EXPECT_FALSE(lobby->IsDescriptionSpanning(1));
    EXPECT_FALSE(lobby->IsDescriptionSpanning(3));
    for (int32_t r = 0; r < 4; ++r)
        lobby->GetCellLook(r, NSV_COL_DESCRIPTION);
    tabs->ProcessQueue();
    for (int32_t r = 0; r < 4; ++r)
        EXPECT_EQ(lobby->IsDescriptionSpanning(r), r == 2) << r;

    // Rows removed from the sheet take their spans along; the rows below keep theirs.
    lobby->OnRowsRemoved(0, 1);
    // The span of row 2 has moved up to row 1. The call changes only what the sheet remembers
    // about spans; the model keeps its four rows, which is why row 1 is still a node row and its
    // next style load posts a change.
    EXPECT_TRUE(lobby->IsDescriptionSpanning(1));
    EXPECT_FALSE(lobby->IsDescriptionSpanning(2));
    // A change posted for a sheet that closes before it runs leaves the sheet as it was.
    lobby->GetCellLook(1, NSV_COL_DESCRIPTION);
    lobbyGrid.log.clear();
    tabs->RemoveTabAt(tabs->FindTab("Lobby"), false);
    // The view can still be read after its tab is removed, up to the next run of the queue, and
    // the posted change has not touched it.
    EXPECT_TRUE(lobby->IsDescriptionSpanning(1));
    tabs->ProcessQueue();
    // The closed sheet's view is not to be used once the queue has run.
    lobby = nullptr;
    EXPECT_TRUE(lobbyGrid.log.empty());
}

TEST_F(NodeStatusModel, StatusChangesRedrawOnlyWhatTheyTouch)
{
    AddCall("10002", 7, TEL_ONHOOK_STATE);
    ASSERT_EQ(lobby->GetRowCount(), 4); // 10002, its call, 10001, 500
    struct Step {
        // The step gets the fixture as an argument, so the table can be built from lambdas that
        // capture nothing.
        std::function<void(NodeStatusModel&)> push;
        std::vector<std::string> lobby;
    };
    // A state change redraws columns 6, 7, 10, 11 and 16, a bandwidth column 9, and a codec its
    // own column, 10 or 11. The bandwidth of call 7 reaches two rows because row 0 adds up its
    // calls. A new call on 10001 gives two entries for row 2, one for the state and one for the
    // bandwidth. 10003 is not on this sheet, so its push leaves the log empty.
    const Step steps[] = {
        {[](NodeStatusModel& t) { t.Push("10002", TEL_NODE_CONNECT_STATE); }, {"R0:6,7,10,11,16"}},
        {[](NodeStatusModel& t) { t.Push("10002", 0, TEL_STATE_TALKING, 7, "2001"); }, {"R1:6,7,10,11,16"}},
        {[](NodeStatusModel& t) { t.Push("10002", 0, TEL_SET_BW_EVENT, 7, "384"); }, {"R0:9", "R1:9"}},
        {[](NodeStatusModel& t) { t.Push("10002", 0, TEL_SET_AUDIO_CODEC, 7, "G.711"); }, {"R1:10"}},
        {[](NodeStatusModel& t) { t.Push("10002", 0, TEL_SET_VIDEO_CODEC, 7, "H.264"); }, {"R1:11"}},
        // A call of the single-row node redraws its own row, not the first one.
        {[](NodeStatusModel& t) { t.AddCall("10001", 9, TEL_RINGING_STATE); }, {"R2:6,7,10,11,16", "R2:9"}},
        {[](NodeStatusModel& t) { t.Push("10001", 0, TEL_STATE_TALKING, 9, "2001"); }, {"R2:6,7,10,11,16"}},
        // A call added to a multi-row node changes the rows: the whole sheet.
        {[](NodeStatusModel& t) { t.AddCall("10002", 8, TEL_ONHOOK_STATE); }, {"ALL"}},
        {[](NodeStatusModel& t) { t.Push("10003", TEL_NODE_CONNECT_STATE); }, {}},
    };
    // The steps build on one another: call 7 must exist, and call 9 is created by one step and
    // changed by the next, so their order cannot be altered.
    for (const Step& step : steps) {
        lobbyGrid.log.clear();
        step.push(*this);
        EXPECT_EQ(lobbyGrid.log, step.lobby) << testing::PrintToString(step.lobby);
    }
    // The full redraw has shown the expand column, which now has a button.
    EXPECT_FALSE(lobby->IsColumnHidden(NSV_COL_EXPAND));
    // 10002, its calls 7 and 8, 10001 and 500.
    EXPECT_EQ(lobby->GetRowCount(), 5);
}

// A push finds its row by the node's number: after members come and go and a node takes
// a new number, each push redraws the row that shows the node now, and nothing for a
// node no longer shown.
TEST_F(NodeStatusModel, PushesFollowMembersAndNumbersAsTheyChange)
{
    CNodeStatusDB& model = tabs->GetDB();
    // Builds the one-row member table that the model expects. TabIndex 0 is Lobby, so each change
    // made with it concerns that sheet alone.
    auto members = [](const char* number) {
        auto g = std::make_unique<CDistributionGroupsData>();
        g->AddRow();
        g->Set(tables::DistributionGroups::ParentNumber, "admin");
        g->Set(tables::DistributionGroups::TabIndex, int16_t(0));
        g->Set(tables::DistributionGroups::MemberNumber, number);
        return g;
    };
    struct Step {
        std::function<void(NodeStatusModel&)> act;
        std::vector<std::string> lobby;
    };
    const std::vector<std::string> row0 = {"R0:6,7,10,11,16"};
    // The row numbers follow the member list. 10003 joins below 10002, 10001 and 500, so its push
    // redraws row 3. Removing 10001 takes out row 1 ("removed 1+1") and moves 10003 up to row 2.
    // After the renumbering row 0 answers to 10012, and a push for 10002 finds nothing.
    const Step steps[] = {
        {[](NodeStatusModel& t) { t.Push("10003", TEL_NODE_CONNECT_STATE); }, {}},
        {[&](NodeStatusModel& t) { model.OnMembersAdded(*members("10003"), t.server, -1); }, {}},
        {[](NodeStatusModel& t) { t.Push("10003", TEL_NODE_CONNECT_STATE); }, {"R3:6,7,10,11,16"}},
        {[](NodeStatusModel& t) { t.Push("10001", TEL_NODE_CONNECT_STATE); }, {"R1:6,7,10,11,16"}},
        {[&](NodeStatusModel& t) { model.OnMembersDeleted(*members("10001"), t.server); }, {"removed 1+1"}},
        {[](NodeStatusModel& t) { t.Push("10001", TEL_NODE_CONNECT_STATE); }, {}},
        {[](NodeStatusModel& t) { t.Push("10003", TEL_NODE_CONNECT_STATE); }, {"R2:6,7,10,11,16"}},
        {[](NodeStatusModel& t) { t.Push("10002", TEL_NODE_CONNECT_STATE); }, row0},
        {[&](NodeStatusModel& t) {
             // The row starts from the server's record and differs only in the number, so the
             // model has to know the node by something else than the number that just changed.
             CNodeBaseData renumbered;
             renumbered.AddRow(t.server->FindRecord("10002", tables::NodeBase::kId));
             renumbered.Set(tables::NodeBase::Number, "10012");
             model.OnNodesUpdated(t.lobby, renumbered, t.server);
         },
         {}},
        {[](NodeStatusModel& t) { t.Push("10002", TEL_NODE_CONNECT_STATE); }, {}},
        {[](NodeStatusModel& t) { t.Push("10012", TEL_NODE_CONNECT_STATE); }, row0},
    };
    // Every step depends on the members and numbers left by the ones before it, so the log is
    // cleared while the model is kept.
    for (const Step& step : steps) {
        lobbyGrid.log.clear();
        step.act(*this);
        EXPECT_EQ(lobbyGrid.log, step.lobby) << testing::PrintToString(step.lobby);
    }
}

// A node given the number of another shown node (a peer's mistake): that node's row
// stays as it is, and the renumbered row leaves its sheets like a deleted node's.
TEST_F(NodeStatusModel, RenumberingOntoAShownNumberKeepsThatRow)
{
    CNodeBaseData renumbered;
    renumbered.AddRow(server->FindRecord("10002", tables::NodeBase::kId));
    // 10001 is already shown at row 1 of Lobby, so the model's lookup by number would have two
    // rows for one key if the renumbered row stayed.
    renumbered.Set(tables::NodeBase::Number, "10001");
    tabs->GetDB().OnNodesUpdated(lobby, renumbered, server);
    lobbyGrid.log.clear();
    // A cache of -1 makes the next GetRowCount count afresh, and that count is when a sheet drops
    // rows marked as deleted. The log was cleared just before, so "removed 0+1" must come from the
    // count.
    lobby->rowCountCache = -1;
    board->rowCountCache = -1;
    EXPECT_EQ(lobby->GetRowCount(), 2);
    EXPECT_EQ(board->GetRowCount(), 1);
    EXPECT_EQ(lobbyGrid.log, (std::vector<std::string>{"removed 0+1"}));
    lobbyGrid.log.clear();
    Push("10001", TEL_NODE_CONNECT_STATE);
    // 10001 moved up from row 1 to row 0 when the other row left, and the push finds it there.
    EXPECT_EQ(lobbyGrid.log, (std::vector<std::string>{"R0:6,7,10,11,16"}));
    EXPECT_EQ(Cell(lobby, 0, NSV_COL_NUMBER), "10001");
}

TEST_F(NodeStatusModel, ConversationChangesRedrawTheirColumns)
{
    Push("10001", TEL_DATA_CONNECT_STATE);
    CDataSet sets;
    ASSERT_TRUE(AddConversationRecord(sets, 1, 2, 1, 128000, "G.711", "H.264"));
    Report("10001", sets); // the first report shows the direction column: a full redraw
    lobbyGrid.log.clear();
    // The bits mark record 0 and two of its fields as changed and travel with the message, which
    // is why the test builds it here instead of using Report, which sends none. Only the columns
    // fed by those fields are redrawn, 9 (bandwidth) and 11 (video), though the record holds all
    // the others too.
    CBitArray bits(48);
    CStatusChangeMask mask(&bits);
    mask.SetRecordChanged(0, true);
    mask.SetFieldChanged(0, 4, true);
    mask.SetFieldChanged(0, 10, true);
    const std::vector<uint8_t> bytes = BuildStatusMessage("10001", sets, &bits);
    CStatusNetMsg message;
    ASSERT_TRUE(message.ParseMsg(bytes.data(), bytes.size()));
    server->SetNodeStatus(message);
    doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_STATUS_MESSAGE, server));
    EXPECT_EQ(lobbyGrid.log, (std::vector<std::string>{"R1:9,11"}));
}

TEST_F(NodeStatusModel, CollapsingANodeCollapsesItOnEverySheet)
{
    AddCall("10002", 7, TEL_ONHOOK_STATE);
    AddCall("10002", 8, TEL_ONHOOK_STATE);
    // Three nodes and two calls on Lobby, two nodes and the same two calls on Board.
    ASSERT_EQ(lobby->GetRowCount(), 5);
    ASSERT_EQ(board->GetRowCount(), 4);
    EXPECT_EQ(Cell(lobby, 0, NSV_COL_EXPAND), "#HBMP65");
    boardGrid.log.clear();
    lobby->OnClickExpand(1, NSV_COL_EXPAND); // a call row: nothing
    lobby->OnClickExpand(0, NSV_COL_STATE);  // another column: nothing
    lobby->OnExpandKey(0, '+', 1);           // already expanded
    EXPECT_EQ(lobby->GetRowCount(), 5);
    lobby->OnClickExpand(0, NSV_COL_EXPAND);
    EXPECT_EQ(lobby->GetRowCount(), 3);
    EXPECT_EQ(board->GetRowCount(), 2);
    EXPECT_EQ(Cell(board, 0, NSV_COL_EXPAND), "#HBMP64");
    // Board was never clicked, yet its own grid is told to redraw: the expanded state belongs to
    // the row object that both sheets share.
    EXPECT_EQ(boardGrid.log.front(), "ALL");
    // The last argument is the key's repeat count. Only a first press, count 1, expands; otherwise
    // holding the key down would keep acting.
    lobby->OnExpandKey(0, '+', 2); // held down: nothing
    EXPECT_EQ(lobby->GetRowCount(), 3);
    lobby->OnExpandKey(0, '+', 1);
    EXPECT_EQ(board->GetRowCount(), 4);
    // A node with one row has nothing to expand.
    EXPECT_EQ(Cell(lobby, 3, NSV_COL_EXPAND), "");
    lobby->OnClickExpand(3, NSV_COL_EXPAND);
    EXPECT_EQ(lobby->GetRowCount(), 5);
}

TEST_F(NodeStatusModel, SelectionsOfNodesServersCallsAndLines)
{
    AddCall("10002", 7, TEL_ONHOOK_STATE);
    CDataSet sets;
    Push("10002", TEL_DATA_CONNECT_STATE);
    ASSERT_TRUE(AddLineRecord(sets, 5, "", 2, ""));
    Report("10002", sets);
    ASSERT_EQ(lobby->GetRowCount(), 5); // 10002, call 7, line 5, 10001, 500
    struct Case {
        std::vector<NodeStatusRange> ranges;
        // The current cell. It is used only when the ranges yield nothing to go by, as with no
        // range at all or a whole column.
        int32_t row;
        int column;
        bool calls;
        std::vector<std::string> keys;
    };
    using R = NodeStatusRange;
    // Rows 0 to 2 cover the node, its call and its line, yet whole rows add only the node, even
    // with calls asked for. Cells in the two lower rows add the call and the line when calls are
    // wanted, and nothing at all when they are not.
    const Case cases[] = {
        {{{R::Rows, 0, 0, 0, 0}}, 0, 4, false, {"10002"}},
        {{{R::Cells, 0, 3, 0, 3}}, 0, 3, false, {""}},
        {{{R::Rows, 0, 0, 2, 0}}, 0, 4, true, {"10002"}},
        {{{R::Cells, 1, 7, 2, 7}}, 1, 7, true, {"10002\t7", "10002\n5"}},
        {{{R::Cells, 1, 7, 2, 7}}, 1, 7, false, {}},
        // A whole column adds nothing; the current cell stands in.
        {{{R::Cols, 0, 6, 0, 6}}, 3, 6, false, {"10001"}},
        {{}, 4, 5, false, {"500"}},
    };
    for (const Case& c : cases) {
        SelectionInfo s;
        lobby->BuildSelection(s, c.ranges, c.row, c.column, c.calls);
        std::vector<std::string> keys;
        for (const auto& item : s.GetItems())
            keys.push_back(item.key);
        EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.keys);
    }
}

TEST_F(NodeStatusModel, DeletedNodesLeaveEachSheetAtItsNextCount)
{
    const auto* rows = tabs->GetDB().GetRows(lobby);
    // The row object is shared by the two sheets and so starts with two references.
    NSV_NODE_ROW* shared = (*rows)[0];
    CNodeBaseData deleted;
    deleted.AddRow(server->FindRecord("10002", tables::NodeBase::kId));
    tabs->GetDB().OnNodesDeleted(lobby, deleted, server);
    tabs->GetDB().OnNodesDeleted(board, deleted, server);
    // A negative count marks the node as deleted, and its size says how many sheets still hold the
    // row: 2 became -2, and the second call for Board did not change it again.
    EXPECT_EQ(shared->refs, -2);
    lobby->rowCountCache = -1;
    EXPECT_EQ(lobby->GetRowCount(), 2);
    // Lobby dropped the row during its count, leaving Board as the last holder. When Board counts
    // too the row leaves the server's table, so shared is not read after that.
    EXPECT_EQ(shared->refs, -1);
    board->rowCountCache = -1;
    EXPECT_EQ(board->GetRowCount(), 1);
    EXPECT_EQ(tabs->GetDB().GetServerEntry(server)->rows.count("10002"), 0u);
}

TEST_F(NodeStatusModel, ServerColumnsHideForOneServerAndShowForTwo)
{
    lobby->AutoHideColumns();
    EXPECT_TRUE(lobby->IsColumnHidden(NSV_COL_SERVER_NAME));
    EXPECT_TRUE(lobby->IsColumnHidden(NSV_COL_SERVER_ADDRESS));
    auto second = DemoServer("admin", 8);
    ConnectionSettings settings;
    settings.address = "127.0.0.9";
    second->SetConnectionSettings(settings);
    CKernelData* other = doc.AddServer(std::move(second));
    CDistributionTabsData sheet;
    sheet.AddRow();
    sheet.Set(tables::DistributionTabs::ParentNumber, "admin");
    // The sheet has id 4 here and id 0 on the first server. The common name is what brings both
    // onto one tab, so the reference count below goes to 2 and no second Lobby appears.
    sheet.Set(tables::DistributionTabs::TabIndex, int16_t(4));
    sheet.Set(tables::DistributionTabs::Name, "Lobby");
    tabs->GetDB().OnSheetsAdded(sheet, other);
    EXPECT_EQ(lobby->serverRefs, 2);
    CDistributionGroupsData members;
    members.AddRow();
    members.Set(tables::DistributionGroups::ParentNumber, "admin");
    members.Set(tables::DistributionGroups::TabIndex, int16_t(4));
    members.Set(tables::DistributionGroups::MemberNumber, "10005");
    tabs->GetDB().OnMembersAdded(members, other, -1);
    // The rule is run again by hand; with rows from two servers the address tells them apart, so
    // its column comes back.
    lobby->AutoHideColumns();
    EXPECT_FALSE(lobby->IsColumnHidden(NSV_COL_SERVER_ADDRESS));
    // A user-set column stays as the user left it.
    lobby->ShowColumn(NSV_COL_SERVER_NAME, true, true);
    lobby->AutoHideColumns();
    EXPECT_TRUE(lobby->IsColumnHidden(NSV_COL_SERVER_NAME));
    // Deleting the sheet id on one server keeps the tab: the other still refers to it.
    tabs->GetDB().RemoveSheetOfServer(other, 4, true);
    // The tab lives as long as one server refers to it. The row of 10005 goes with the second
    // server's sheet, which leaves the three rows of the start.
    EXPECT_EQ(lobby->serverRefs, 1);
    EXPECT_GE(tabs->FindTab("Lobby"), 0);
    EXPECT_EQ(lobby->GetRowCount(), 3);
}

TEST_F(NodeStatusModel, ColumnChooserItemsFollowTheChecks)
{
    lobby->AutoHideColumns();
    CShowHideCols dialog(*lobby);
    dialog.OnInitDialog();
    using D = CShowHideCols;
    // Columns count from 1 and the dialog's items from 0.
    const auto data = [&](int column) { return dialog.GetItems()[size_t(column - 1)].data; };
    ASSERT_EQ(dialog.GetItems().size(), 16u);
    EXPECT_EQ(dialog.GetItems()[1].text, "Server Name");
    EXPECT_EQ(dialog.GetItems()[15].text, "Video Codec2");
    // An item's data has the column number in the upper 16 bits and the flags in the lower ones,
    // so column 2 starts with 0x20000. Column 2 is hidden by the rule and lacks both visible
    // flags; column 4 has no rule and shows.
    EXPECT_EQ(data(2), (2u << 16) | D::kAutoColumn | D::kAutoRule);
    EXPECT_EQ(data(4), (4u << 16) | D::kVisible | D::kWasVisible);
    EXPECT_EQ(dialog.GetSelected(), 0);

    struct Step {
        std::function<void(CShowHideCols&)> act;
        int column;
        uint32_t bits;             // the item's bits after the step
        bool autoChecked, autoEnabled, visibleChecked;
    };
    // Column 2 obeys a rule: checking Visible takes it off the rule, checking Auto hide puts it
    // back and hides it. Column 4 has no rule, so Auto hide does nothing there. kWasVisible stays
    // through every click as the state when the dialog opened. The last step leaves column 2 with
    // neither rule nor Visible: hidden by the user's choice.
    const Step steps[] = {
        {[](D& d) { d.SelectItem(1); }, 2, D::kAutoColumn | D::kAutoRule, true, true, false},
        {[](D& d) { d.ClickVisible(true); }, 2, D::kAutoColumn | D::kVisible, false, true, true},
        {[](D& d) { d.ClickAutoHide(true); }, 2, D::kAutoColumn | D::kAutoRule, true, true, false},
        {[](D& d) { d.SelectItem(3); }, 4, D::kVisible | D::kWasVisible, false, false, true},
        {[](D& d) { d.ClickAutoHide(true); }, 4, D::kVisible | D::kWasVisible, false, false, true},
        {[](D& d) { d.ClickVisible(false); }, 4, D::kWasVisible, false, false, false},
        {[](D& d) { d.OnDefault(); }, 4, D::kVisible | D::kWasVisible, false, false, true},
        {[](D& d) { d.SelectItem(1); d.ClickAutoHide(false); }, 2, D::kAutoColumn, false, true, false},
    };
    for (const Step& step : steps) {
        step.act(dialog);
        EXPECT_EQ(data(step.column) & 0xFFFF, step.bits) << step.column;
        EXPECT_EQ(dialog.GetAutoHideCheck().checked, step.autoChecked);
        EXPECT_EQ(dialog.GetAutoHideCheck().enabled, step.autoEnabled);
        EXPECT_EQ(dialog.GetVisibleCheck().checked, step.visibleChecked);
    }
    dialog.OnOK();
    // Toggled means different from the opening state. Column 2 was hidden and still is, and column
    // 4 was hidden and then shown again, so neither counts.
    EXPECT_TRUE(dialog.GetToggled().empty());
    // Leaving the rule is a change of its own, kept in this list: 2 has dropped out and 3, which
    // nobody touched, is still in. That is why ApplyShowHideCols reports a change below although
    // no column was toggled.
    EXPECT_FALSE(std::count(dialog.GetAutoHideList().begin(), dialog.GetAutoHideList().end(), 2));
    EXPECT_TRUE(std::count(dialog.GetAutoHideList().begin(), dialog.GetAutoHideList().end(), 3));
    // OnOK only gathers the result in the dialog; the sheet and the document change when
    // ApplyShowHideCols is called.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(ApplyShowHideCols(*lobby, dialog));
    EXPECT_TRUE(doc.IsModified());
    // Taken from the rule while hidden: it stays hidden with a second server.
    EXPECT_TRUE(lobby->IsUserSetColumn(NSV_COL_SERVER_NAME));
    EXPECT_TRUE(lobby->IsColumnHidden(NSV_COL_SERVER_NAME));

    // OK without a change changes nothing.
    doc.SetModifiedFlag(false);
    CShowHideCols again(*lobby);
    again.OnInitDialog();
    again.OnOK();
    EXPECT_FALSE(ApplyShowHideCols(*lobby, again));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(NodeStatusModel, HideAndShowCommandsRememberTheColumns)
{
    lobby->AutoHideColumns();
    const std::vector<int> autoHidden = GetHiddenColumns(*lobby);
    EXPECT_FALSE(autoHidden.empty());
    EXPECT_TRUE(HideColumns(*lobby, {NSV_COL_VIDEO2}));
    EXPECT_TRUE(lobby->IsColumnHidden(NSV_COL_VIDEO2));
    // A column hidden by the command counts as set by the user, so running the rule again does not
    // bring it back.
    lobby->AutoHideColumns();
    EXPECT_TRUE(lobby->IsColumnHidden(NSV_COL_VIDEO2));
    // The k-th hidden column, as the Show submenu lists them.
    const std::vector<int> hidden = GetHiddenColumns(*lobby);
    // The position counts from 1. The second video codec is the last column, so its position
    // equals the number of hidden columns.
    EXPECT_TRUE(ShowHiddenColumns(*lobby, int(hidden.size())));
    EXPECT_FALSE(lobby->IsColumnHidden(NSV_COL_VIDEO2));
    // Position 0 stands for all hidden columns at once; with none left to show, the same call
    // returns false.
    EXPECT_TRUE(ShowHiddenColumns(*lobby, 0));
    EXPECT_TRUE(GetHiddenColumns(*lobby).empty());
    EXPECT_FALSE(ShowHiddenColumns(*lobby, 0));
    // Shown by hand, the auto-hide columns stay shown.
    lobby->AutoHideColumns();
    EXPECT_TRUE(GetHiddenColumns(*lobby).empty());
}

TEST_F(NodeStatusModel, CommandsSeeTheSelectionTheirRowSays)
{
    // Ids must be unique, since commands are looked up by id. The second set pins down exactly
    // which commands see call rows in their selection: for any other command a selected call adds
    // nothing.
    std::set<uint32_t> ids, withCalls;
    for (const NodeStatusCommand& c : NodeStatusCommandTable()) {
        EXPECT_TRUE(ids.insert(c.id).second) << c.id;
        if (c.withCalls)
            withCalls.insert(c.id);
    }
    EXPECT_EQ(withCalls, (std::set<uint32_t>{32791, 33082}));

    SelectionInfo zone, two, node;
    zone.Add(MakeMask(0x4000000, 0), "9001", server);
    two.Add(MakeMask(0x4000000, 0), "9001", server);
    two.Add(MakeMask(0x4000000, 0), "9002", server);
    // Row 1 is 10001 in the starting sheet.
    lobby->BuildSelection(node, {{NodeStatusRange::Rows, 1, 0, 1, 0}}, 1, 4, false);
    ASSERT_EQ(node.GetCount(), 1u);
    struct Case {
        uint32_t id;
        const SelectionInfo* selection;
        bool enabled;
    };
    const Case cases[] = {
        {33022, &node, false},  // backup: never on a sheet
        {33074, &zone, true},   // one zone: web pages without an entry
        {33074, &two, false},
        {32844, &node, true},   // login status of the node's server
        {32845, &node, true},
        {33087, &node, true},   // the node's events
        {32792, &node, true},   // Item Properties, the document's sheet of the node
        {32792, &zone, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanRunNodeStatusCommand(doc, *FindNodeStatusCommand(c.id), *c.selection), c.enabled) << c.id;
    // Running a disabled command is refused as well, so a caller that skips the enabling check
    // gets false.
    EXPECT_FALSE(RunNodeStatusCommand(doc, *FindNodeStatusCommand(33022), node));
}

TEST_F(NodeStatusModel, ContextMenusFollowTheirPlaceAndTheSelection)
{
    AddCall("10002", 7, TEL_ONHOOK_STATE);
    ASSERT_EQ(lobby->GetRowCount(), 4); // 10002, call 7, 10001, 500
    using R = NodeStatusRange;
    using K = ContextMenuItem::Kind;
    // Reduces a menu to numbers that can be compared in one go: 0 for a separator, -1 for a popup,
    // and otherwise the command id.
    const auto ids = [](const ContextMenu& menu) {
        std::vector<int64_t> out;
        for (const ContextMenuItem& item : menu)
            out.push_back(item.kind == K::Separator ? 0 : item.kind == K::Popup ? -1 : int64_t(item.id));
        return out;
    };
    // No range is picked and only the column matters here. RunCommand can be given another column
    // as its last argument, which the next steps use.
    const NodeStatusPick header{{}, 0, NSV_COL_STATE};

    // The column header: no "Show" popup while nothing is hidden.
    ShowHiddenColumns(*lobby, 0);
    EXPECT_EQ(ids(lobby->BuildContextMenu(header, NodeStatusMenuPlace::ColumnHeader)),
              (std::vector<int64_t>{ID_NSV_HIDE_COLUMN, 0, ID_NSV_SHOW_HIDE_COLUMNS}));
    // Hidden columns are listed in column order, the last one too, and shown by number.
    ASSERT_TRUE(lobby->RunCommand(ID_NSV_HIDE_COLUMN, header, NSV_COL_VIDEO2));
    // The last column was hidden first and this one second, so the order in the popup shows that
    // it follows the columns and not the order of hiding.
    ASSERT_TRUE(lobby->RunCommand(ID_NSV_HIDE_COLUMN, header, NSV_COL_STATE));
    const ContextMenu columns = lobby->BuildContextMenu(header, NodeStatusMenuPlace::ColumnHeader);
    ASSERT_EQ(ids(columns), (std::vector<int64_t>{ID_NSV_HIDE_COLUMN, -1, 0, ID_NSV_SHOW_HIDE_COLUMNS}));
    const std::vector<ContextMenuItem>& show = columns[1].items;
    // "Show all" comes first and the hidden columns start at index 2. The id of each entry stands
    // for its position, so it is valid only until the set of hidden columns changes.
    ASSERT_EQ(show.size(), 4u);
    EXPECT_EQ(show[0].id, uint32_t(ID_NSV_SHOW_ALL_COLUMNS));
    EXPECT_EQ(show[2].text, "Connection State");
    EXPECT_EQ(show[3].text, "Video Codec2");
    EXPECT_TRUE(lobby->RunCommand(show[3].id, header));
    EXPECT_FALSE(lobby->IsColumnHidden(NSV_COL_VIDEO2));
    EXPECT_TRUE(lobby->IsColumnHidden(NSV_COL_STATE));
    EXPECT_TRUE(doc.IsModified());

    // A cell: the document's menu of the selected items.
    const NodeStatusPick node{{{R::Rows, 2, 0, 2, 0}}, 2, NSV_COL_STATE};
    SelectionInfo selected;
    // Calls are asked for, as the cell menu does it. The menu built straight from this selection
    // must then equal the sheet's own.
    lobby->BuildSelection(selected, node.ranges, node.row, node.column, true);
    ContextMenu expected;
    contextmenu::BuildContextMenu(doc, selected, expected);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ids(lobby->BuildContextMenu(node, NodeStatusMenuPlace::Cell)), ids(expected));
    // The row header: Remove from view for a node, nothing for a call row alone.
    EXPECT_EQ(ids(lobby->BuildContextMenu({{{R::Rows, 2, 0, 2, 0}}, 2, 0}, NodeStatusMenuPlace::RowHeader)),
              (std::vector<int64_t>{ID_NSV_REMOVE_FROM_VIEW}));
    EXPECT_TRUE(lobby->BuildContextMenu({{{R::Rows, 1, 0, 1, 0}}, 1, 0}, NodeStatusMenuPlace::RowHeader).empty());

    // The sheet's own commands and their enabling.
    const NodeStatusPick callOnly{{{R::Cells, 1, NSV_COL_STATE, 1, NSV_COL_STATE}}, 1, NSV_COL_STATE};
    // The cursor is on 10001 but nothing is picked. Deleting needs a picked range, so it is
    // disabled here and enabled for the node pick of the same row.
    const NodeStatusPick cursorOnly{{}, 2, NSV_COL_STATE};
    struct Case {
        uint32_t id;
        const NodeStatusPick* pick;
        bool enabled;
    } cases[] = {
        {ID_EDIT_COPY, &node, true},         {ID_EDIT_COPY, &callOnly, false},
        {ID_EDIT_PASTE, &node, false},        {ID_DELETE_RECORDS, &node, true},
        {ID_DELETE_RECORDS, &cursorOnly, false}, {ID_NSV_REMOVE_FROM_VIEW, &callOnly, false},
        {33022, &node, false},                {32844, &node, true},
        {32791, &callOnly, false}, // Refresh sees the call, but a call is no server to refresh
    };
    for (const Case& c : cases)
        EXPECT_EQ(lobby->IsCommandEnabled(c.id, *c.pick), c.enabled) << c.id;

    // Copy: the nodes for a Paste, the cells' texts beside them.
    EXPECT_EQ(lobby->GetPickedTexts({{{R::Cells, 2, NSV_COL_DESCRIPTION, 3, NSV_COL_NUMBER}}, 2, 4}),
              Cell(lobby, 2, NSV_COL_DESCRIPTION) + "\t10001\n" + Cell(lobby, 3, NSV_COL_DESCRIPTION) + "\t500\n");
    // Paste was disabled until now. The copied nodes are kept by the document, so after this the
    // other sheet can paste them too.
    ASSERT_TRUE(lobby->RunCommand(ID_EDIT_COPY, node));
    ASSERT_NE(doc.GetCopiedNodes(), nullptr);
    EXPECT_EQ(doc.GetCopiedNodes()->GetItem(0).key, "10001");
    EXPECT_EQ(tabs->GetClipboard().GetFlags(), std::optional<uint32_t>(1));
    EXPECT_TRUE(board->IsCommandEnabled(ID_EDIT_PASTE, node));
}

TEST_F(NodeStatusModel, TheColumnChooserDialogSetsTheColumnsAsTheUserChose)
{
    using Ids = ShowHideColsIds;
    ScriptedDialogHost host;
    // Dialogs opened while this object lives are played by the scripted host. Each script has to
    // be queued before the command that opens the dialog, because RunCommand returns only when the
    // dialog has closed.
    ScopedDialogHost scope(&host);
    lobby->AutoHideColumns();
    ASSERT_TRUE(lobby->IsColumnHidden(NSV_COL_SERVER_NAME));
    const NodeStatusPick header{{}, 0, NSV_COL_STATE};
    EXPECT_TRUE(lobby->IsCommandEnabled(ID_NSV_SHOW_HIDE_COLUMNS, header));

    // Cancel changes nothing.
    host.Expect(Ids::IDD, [](CDialog& d) {
        // Item 15 is column 16, the second video codec, which is visible, so the click would hide
        // it if Cancel did not throw it away.
        DialogUser(d).Select(Ids::IDC_COLUMNS, 15);
        DialogUser(d).Click(Ids::IDC_VISIBLE);
        DialogUser(d).Click(IDCANCEL);
    });
    ASSERT_TRUE(lobby->RunCommand(ID_NSV_SHOW_HIDE_COLUMNS, header));
    EXPECT_FALSE(lobby->IsColumnHidden(NSV_COL_VIDEO2));
    EXPECT_FALSE(doc.IsModified());

    // The check boxes follow the column picked; OK applies what the user left.
    host.Expect(Ids::IDD, [](CDialog& d) {
        EXPECT_EQ(d.GetHelpID(), uint32_t(Ids::kHelpId));
        auto* combo = d.GetDlgItemAs<CComboBox>(Ids::IDC_COLUMNS);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetCount(), 16);
        EXPECT_EQ(combo->GetItemText(15), "Video Codec2");
        // Index 1 is column 2. The rule hides it as there is only one server, so Auto hide starts
        // checked and Visible unchecked.
        DialogUser(d).Select(Ids::IDC_COLUMNS, 1); // "Server Name", hidden by the rule
        EXPECT_EQ(d.IsDlgButtonChecked(Ids::IDC_AUTO_HIDE), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(Ids::IDC_VISIBLE), BST_UNCHECKED);
        DialogUser(d).Click(Ids::IDC_VISIBLE); // shown by hand: the rule lets go
        EXPECT_EQ(d.IsDlgButtonChecked(Ids::IDC_AUTO_HIDE), BST_UNCHECKED);
        DialogUser(d).Select(Ids::IDC_COLUMNS, 3); // "Node Description" has no rule
        EXPECT_FALSE(d.GetDlgItem(Ids::IDC_AUTO_HIDE)->IsWindowEnabled());
        DialogUser(d).Select(Ids::IDC_COLUMNS, 15);
        DialogUser(d).Click(Ids::IDC_VISIBLE);
        DialogUser(d).Click(IDOK);
    });
    ASSERT_TRUE(lobby->RunCommand(ID_NSV_SHOW_HIDE_COLUMNS, header));
    // Both picks made in one session are applied together: one column is shown by hand, which
    // makes it the user's, and the other is hidden.
    EXPECT_FALSE(lobby->IsColumnHidden(NSV_COL_SERVER_NAME));
    EXPECT_TRUE(lobby->IsUserSetColumn(NSV_COL_SERVER_NAME));
    EXPECT_TRUE(lobby->IsColumnHidden(NSV_COL_VIDEO2));
    EXPECT_TRUE(doc.IsModified());

    // Default: every plain column shown, every rule column back under its rule.
    host.Expect(Ids::IDD, [](CDialog& d) {
        DialogUser(d).Click(Ids::IDC_DEFAULT);
        DialogUser(d).Click(IDOK);
    });
    ASSERT_TRUE(lobby->RunCommand(ID_NSV_SHOW_HIDE_COLUMNS, header));
    EXPECT_FALSE(lobby->IsColumnHidden(NSV_COL_VIDEO2));
    // Default gives the column back to the rule, and with one server the rule hides it again
    // straight away.
    EXPECT_FALSE(lobby->IsUserSetColumn(NSV_COL_SERVER_NAME));
    EXPECT_TRUE(lobby->IsColumnHidden(NSV_COL_SERVER_NAME));
    // Checks that all three dialogs really opened; a command that opened none would leave its
    // script unplayed. The message after the next check is evaluated only on failure, so front()
    // is not called on an empty list.
    EXPECT_TRUE(host.AllPlayed());
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();
}

// The window and the call commands' tabs agree on whose rows they are: the administrator
// node's number, whatever letters the login was typed in.
TEST(SheetOwner, TheWindowAndTheCallCommandsReadTheSameRows)
{
    CSimDatabase db;
    db.BuildDemo(4);
    using T = tables::DistributionTabs;
    using G = tables::DistributionGroups;
    // "Typed" is stored under the letters the login is typed in, and "Mine" under the node's
    // number. Only "Mine" may be found, by the window and by the call commands alike.
    for (auto [owner, index, name] : {std::tuple{"admin", 0, "Mine"}, {"ADMIN", 1, "Typed"}, {"monitor", 0, "Theirs"}})
        calltest::AddRecord(db, T::kId,
                            {{"ParentNumber", std::string(owner)}, {"TabIndex", int64_t(index)}, {"Name", std::string(name)}});
    calltest::AddRecord(db, G::kId,
                        {{"ParentNumber", std::string("admin")}, {"TabIndex", int64_t(0)}, {"MemberNumber", std::string("10001")}});
    CAdminDoc doc;
    auto made = std::make_unique<CKernelData>();
    // The login is in capitals while the node's number is in small letters, so this shows that the
    // number from the node table decides.
    LoadDatabase(*made, db, "ADMIN");
    CKernelData* server = doc.AddServer(std::move(made));
    EXPECT_EQ(GetSheetOwner(*server), "admin");
    EXPECT_EQ(GetNodeStatusTabNames(*server), std::vector<std::string>{"Mine"});
    EXPECT_TRUE(FindNodeStatusTab(*server, "Mine").exists);
    EXPECT_FALSE(FindNodeStatusTab(*server, "Typed").exists);
    CCoolTabWnd tabs(doc);
    tabs.Create({});
    const int mine = tabs.FindTab("Mine");
    ASSERT_GE(mine, 0);
    EXPECT_EQ(tabs.GetView(mine)->GetRowCount(), 1);
    EXPECT_LT(tabs.FindTab("Typed"), 0);

    // Before the node table the login name stands in; without a login no row is one's own.
    CKernelData early;
    early.SetUserName("ADMIN");
    EXPECT_EQ(GetSheetOwner(early), "ADMIN");
    // The comparison is exact, so "Admin" is not "admin". The last row guards the case without a
    // login: an empty owner must not match rows whose parent is empty as well.
    const struct {
        std::string owner, parent;
        bool own;
    } rows[] = {{"admin", "admin", true}, {"admin", "Admin", false}, {"admin", "", false}, {"", "", false}};
    for (const auto& r : rows)
        EXPECT_EQ(IsSheetOwnerRow(r.owner, r.parent), r.own) << r.owner << "/" << r.parent;
}

} // namespace

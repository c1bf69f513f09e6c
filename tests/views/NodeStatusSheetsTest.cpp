// A Node Status window's sheets and members against the simulated kernel over TCP: what
// each write sends (rows and keys byte for byte), the kernel's echo changing the sheet,
// rejections and the reload that follows, renames, tab removal and the names' length.
#include "../mainview/CallTestNetwork.h"
#include "../shell/DocTestSupport.h"
#include "document/SelectionInfo.h"
#include "document/archive/NSVParam.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/TableClasses.h"
#include "simkernel/SimKernel.h"
#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "ui/KernelPromptBox.h"
#include "views/nodestatus/CoolTabWnd.h"
#include "views/nodestatus/NodeStatusView.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace corvane::test;

namespace {

// One decoded table request. rows[i] and keys[i] describe the same row, because Parse appends to
// both in one pass.
struct Request {
    int16_t action = 0;
    int16_t table = 0;
    std::vector<std::vector<uint8_t>> rows, keys;
};

// Decodes the first table of a recorded message. Failures are reported with EXPECT because ASSERT
// needs a void function. If the message holds no table, the result keeps its action but has no
// rows or keys, so tests check the sizes or index with care.
Request Parse(const SimRecord& r)
{
    Request out;
    CDataSet set;
    EXPECT_TRUE(set.ParseMessage(r.bytes.data(), r.bytes.size()));
    out.action = set.GetAction();
    EXPECT_EQ(set.GetTableCount(), 1);
    set.MoveFirstTable();
    CBaseData* t = set.GetCurrentTable();
    if (!t)
        return out;
    out.table = t->GetTypeId();
    for (uint32_t i = 0; i < t->GetRowCount(); ++i) {
        // The bytes are copied out, so the Request stays valid after the local data set is gone.
        out.rows.emplace_back(t->GetRow(i), t->GetRow(i) + t->GetRowLength());
        out.keys.emplace_back(t->GetKeyRow(i), t->GetKeyRow(i) + t->GetKeyRowLength());
    }
    return out;
}

// Writes no terminator. The zero-filled rows built below supply it, so the text has to end inside
// its field.
void PutText(std::vector<uint8_t>& row, size_t at, const std::string& text)
{
    std::memcpy(row.data() + at, text.data(), text.size());
}

// Lowest byte first whatever the host's byte order: value 1 with size 2 gives 01 00.
void PutLE(std::vector<uint8_t>& row, size_t at, uint64_t value, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        row[at + i] = uint8_t(value >> (8 * i));
}

// A key is the leading part of its row: 35 bytes for a sheet (33 for the parent number, 2 for the
// id) and 68 for a member, whose number takes 33 more.
std::vector<uint8_t> Key(const std::vector<uint8_t>& row, size_t length)
{
    return std::vector<uint8_t>(row.begin(), row.begin() + std::ptrdiff_t(length));
}

// The name starts at 35 in a 68-byte row, which leaves 33 bytes: 32 characters and a terminating
// zero. The rename test relies on the same limit.
std::vector<uint8_t> SheetRow(int16_t id, const std::string& name)
{
    std::vector<uint8_t> row(68, 0);
    PutText(row, 0, "admin");
    PutLE(row, 33, uint16_t(id), 2);
    PutText(row, 35, name);
    return row;
}

// The first 68 bytes are the key fields. The two 8-byte values after them, at 68 and 76, make up
// the rest of the 84 bytes and are not part of the key.
std::vector<uint8_t> MemberRow(int16_t id, const std::string& number)
{
    std::vector<uint8_t> row(84, 0);
    PutText(row, 0, "admin");
    PutLE(row, 33, uint16_t(id), 2);
    PutText(row, 35, number);
    PutLE(row, 68, 0x01FF878787878787ull, 8);
    PutLE(row, 76, 0x01FF878787878787ull, 8);
    return row;
}

class NodeStatusSheets : public IsolatedTest {
protected:
    void SetUp() override
    {
        // The message hooks go in before the server and the tabs exist, so anything these show
        // lands in boxes.
        SetMessageBoxHost(&boxes);
        SetKernelPrompter(&prompter);
        // Seeded before the kernel starts, so the first load already contains the sheet. The
        // member belongs to Lobby through the shared ParentNumber and TabIndex 0.
        kernel.WithDatabase([](CSimDatabase& db) {
            calltest::AddRecord(db, tables::DistributionTabs::kId,
                                {{"ParentNumber", std::string("admin")}, {"TabIndex", int64_t(0)},
                                 {"Name", std::string("Lobby")}});
            calltest::AddRecord(db, tables::DistributionGroups::kId,
                                {{"ParentNumber", std::string("admin")}, {"TabIndex", int64_t(0)},
                                 {"MemberNumber", std::string("10001")}});
        });
        // Port 0 lets the system pick a free port, which kernel.Port() reports for the connection
        // below.
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        kernel.KeepReceived(64, 16 << 20);
        server = StartAdminServer(doc, ui, kernel.Port());
        ASSERT_NE(server, nullptr);
        // Replies are handled only while ui is pumped. The tabs are created after the member table
        // has arrived, so Lobby and its node are there from the start.
        ASSERT_TRUE(PumpUntil(ui, [&] {
            return server->GetCache() && !server->IsInitialLoadPending() &&
                   server->GetTable(tables::DistributionGroups::kId);
        }));
        tabs = std::make_unique<CCoolTabWnd>(doc);
        tabs->Create({});
    }
    void TearDown() override
    {
        // The tabs go while the document and the hooks still exist. The hooks are then cleared
        // because boxes and prompter die with the fixture. A failed ASSERT in SetUp still leads
        // here, and resetting empty tabs does nothing.
        tabs.reset();
        SetKernelPrompter(nullptr);
        SetMessageBoxHost(nullptr);
    }
    CNodeStatusView* View(const std::string& name)
    {
        const int tab = tabs->FindTab(name);
        return tab < 0 ? nullptr : tabs->GetView(tab);
    }
    // Numbers in display order, so comparing with a list checks the order of the rows too.
    std::vector<std::string> Numbers(CNodeStatusView* view)
    {
        std::vector<std::string> out;
        for (int32_t r = 0; r < view->GetRowCount(); ++r)
            out.push_back(view->GetCellText(r, NSV_COL_NUMBER));
        return out;
    }
    // Needs the server's cache for each key's kind, so call it only after the initial load.
    // Repeated keys are passed on to Add as given.
    SelectionInfo Nodes(std::initializer_list<const char*> keys)
    {
        SelectionInfo s;
        for (const char* key : keys)
            s.Add(GetNodeKindMaskByKey(server->GetCache(), key), key, server);
        return s;
    }
    // Waits until the kernel has answered as many requests as it received.
    size_t Sent() { return kernel.ReceivedCount(MSG_DB); }

    // Members are destroyed in reverse order, so the document goes before the executor and the
    // kernel it was connected to.
    SimKernel kernel;
    ManualExecutor ui;
    CAdminDoc doc;
    CKernelData* server = nullptr;
    ScriptedMessageBox boxes;
    MessageBoxPrompter prompter;
    std::unique_ptr<CCoolTabWnd> tabs;
};

TEST_F(NodeStatusSheets, AddingNodesSavesTheSheetThenItsMembersAndTheEchoShowsThem)
{
    // The database holds one sheet, so the other two tabs are local. View 0 is one of them, hence
    // its serverRefs of 0 below.
    ASSERT_EQ(tabs->GetTabCount(), 3);
    CNodeStatusView* lobby = View("Lobby");
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(Numbers(lobby), std::vector<std::string>{"10001"});
    CNodeStatusView* fresh = tabs->GetView(0);
    ASSERT_EQ(fresh->serverRefs, 0);
    const size_t before = Sent();

    // 10002 is given twice on purpose: two member rows are expected, not three.
    ASSERT_TRUE(fresh->AddNodesToSheet(Nodes({"10002", "10003", "10002"})));
    const std::vector<SimRecord> received = kernel.Received(MSG_DB);
    // Both requests are recorded by the time the call returns, so no pumping is needed. The sheet
    // comes first, and the members then carry the id it was given: 1, as Lobby has 0.
    ASSERT_EQ(received.size(), before + 2);
    const Request sheet = Parse(received[before]);
    EXPECT_EQ(sheet.action, DB_ADDNEW);
    EXPECT_EQ(sheet.table, tables::DistributionTabs::kId);
    ASSERT_EQ(sheet.rows.size(), 1u);
    // The first id the server does not map yet.
    EXPECT_EQ(sheet.rows[0], SheetRow(1, fresh->GetSheetName()));
    const Request members = Parse(received[before + 1]);
    EXPECT_EQ(members.action, DB_ADDNEW);
    ASSERT_EQ(members.rows.size(), 2u);
    EXPECT_EQ(members.rows[0], MemberRow(1, "10002"));
    EXPECT_EQ(members.rows[1], MemberRow(1, "10003"));
    EXPECT_EQ(members.keys[1], Key(MemberRow(1, "10003"), 68));

    ASSERT_TRUE(PumpUntil(ui, [&] { return fresh->GetRowCount() == 2; }));
    EXPECT_EQ(fresh->serverRefs, 1);
    EXPECT_EQ(Numbers(fresh), (std::vector<std::string>{"10002", "10003"}));

    // Nodes the sheet already shows are not sent again.
    const size_t now = Sent();
    EXPECT_TRUE(fresh->AddNodesToSheet(Nodes({"10003"})));
    EXPECT_EQ(Sent(), now);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(NodeStatusSheets, ARejectedWriteSaysWhyAndReloadsEverySheet)
{
    CNodeStatusView* fresh = tabs->GetView(0);
    const std::string name = fresh->GetSheetName();
    // Only the next request fails, and for a sheet not yet stored that is the one adding the sheet
    // itself.
    kernel.FailNextRequest("Table is locked");
    EXPECT_FALSE(fresh->AddNodesToSheet(Nodes({"10002"})));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("Table is locked"), std::string::npos);
    // The reload is queued and runs here. The sheets are then looked up by name again instead of
    // through the earlier pointer.
    tabs->ProcessQueue();
    EXPECT_EQ(tabs->GetActiveView()->GetSheetName(), name);
    EXPECT_EQ(Numbers(View("Lobby")), std::vector<std::string>{"10001"});
    EXPECT_EQ(View(name)->serverRefs, 0);
    EXPECT_EQ(tabs->GetTabCount(), 3);
}

TEST_F(NodeStatusSheets, RemovingNodesDeletesTheirMemberRows)
{
    CNodeStatusView* lobby = View("Lobby");
    ASSERT_TRUE(lobby->AddNodesToSheet(Nodes({"10004"})));
    ASSERT_TRUE(PumpUntil(ui, [&] { return lobby->GetRowCount() == 2; }));
    // The answer is set beforehand because the question is asked inside DeleteRecords.
    boxes.Answer(IDYES);
    EXPECT_TRUE(lobby->DeleteRecords({0}));
    const Request sent = Parse(kernel.Received(MSG_DB).back());
    EXPECT_EQ(sent.action, DB_DELETE);
    ASSERT_EQ(sent.keys.size(), 1u);
    // Row 0 is 10001, since 10004 was added after it. The key alone names the member to delete.
    EXPECT_EQ(sent.keys[0], Key(MemberRow(0, "10001"), 68));
    ASSERT_TRUE(PumpUntil(ui, [&] { return lobby->GetRowCount() == 1; }));
    EXPECT_EQ(Numbers(lobby), std::vector<std::string>{"10004"});
    // Call rows only: no node, no question.
    EXPECT_FALSE(lobby->DeleteRecords({5}));
}

TEST_F(NodeStatusSheets, RenamingAStoredSheetWaitsForTheServer)
{
    CNodeStatusView* lobby = View("Lobby");
    const int tab = tabs->FindTab("Lobby");
    // Refused: the sheet keeps its name, and every sheet is loaded again.
    kernel.FailNextRequest("Table is locked");
    lobby->OnTabRenamed("Front desk");
    EXPECT_EQ(tabs->GetTabName(tab), "Lobby");
    ASSERT_EQ(boxes.shown.size(), 1u);
    tabs->ProcessQueue();
    EXPECT_EQ(Numbers(lobby), std::vector<std::string>{"10001"});
    // Cleared so that the box counts below start from zero and rise by one with each message.
    boxes.shown.clear();

    lobby->OnTabRenamed("Front desk");
    const Request sent = Parse(kernel.Received(MSG_DB).back());
    EXPECT_EQ(sent.action, DB_UPDATE);
    EXPECT_EQ(sent.rows[0], SheetRow(0, "Front desk"));
    // A sheet's key stops at byte 35, just before the name, so the old and new names give the same
    // key and the update finds the stored row.
    EXPECT_EQ(sent.keys[0], Key(SheetRow(0, "Lobby"), 35));
    // The tab takes the new name only once the server's echo has been pumped.
    ASSERT_TRUE(PumpUntil(ui, [&] { return tabs->GetTabName(tab) == "Front desk"; }));
    EXPECT_EQ(lobby->GetSheetName(), "Front desk");
    // The sheet's layout took the name the server gave it, in the same place.
    EXPECT_EQ(doc.GridParams().Find("Front desk"), tab);
    EXPECT_EQ(doc.GridParams().Find("Lobby"), -1);
    EXPECT_EQ(lobby->GetParam(), doc.GridParams().Get(size_t(tab)));

    // A name another tab has: said, and nothing changes.
    lobby->OnTabRenamed(tabs->GetTabName(0));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "This name is already in use.\nPlease type a different name.");
    EXPECT_EQ(lobby->GetSheetName(), "Front desk");

    // Longer names are cut to what the servers keep, with a word.
    CNodeStatusView* local = tabs->GetView(0);
    // This sheet is on no server, so the new name applies at once, without waiting for an echo.
    local->OnTabRenamed(std::string(40, 'x'));
    EXPECT_EQ(local->GetSheetName(), std::string(32, 'x'));
    EXPECT_EQ(boxes.shown.size(), 2u);
    // 33 is one character over the limit, and AddTab cuts it just as a rename does.
    tabs->AddTab(std::string(33, 'y'));
    EXPECT_GE(tabs->FindTab(std::string(32, 'y')), 0);
    EXPECT_EQ(boxes.shown.size(), 3u);
}

TEST_F(NodeStatusSheets, RemovingAStoredTabDeletesItOnTheServerAndKeepsThreeTabs)
{
    tabs->ActivateTab(tabs->FindTab("Lobby"));
    ASSERT_TRUE(tabs->CanRunButton(ID_NSV_REMOVE_TAB));
    boxes.Answer(IDNO);
    tabs->RunButton(ID_NSV_REMOVE_TAB);
    EXPECT_GE(tabs->FindTab("Lobby"), 0);
    // Counted after the refused question, so the two requests checked below come from the second
    // click alone.
    const size_t before = Sent();
    boxes.Answer(IDYES);
    tabs->RunButton(ID_NSV_REMOVE_TAB);
    const std::vector<SimRecord> received = kernel.Received(MSG_DB);
    ASSERT_EQ(received.size(), before + 2);
    // Members are deleted before their sheet, the reverse of the order used when adding.
    EXPECT_EQ(Parse(received[before]).table, tables::DistributionGroups::kId);
    const Request sheet = Parse(received[before + 1]);
    EXPECT_EQ(sheet.table, tables::DistributionTabs::kId);
    EXPECT_EQ(sheet.action, DB_DELETE);
    ASSERT_TRUE(PumpUntil(ui, [&] { return tabs->FindTab("Lobby") < 0; }));
    tabs->ProcessQueue();
    // Losing Lobby would leave two tabs, so a count of three means a new local one has taken its
    // place.
    EXPECT_EQ(tabs->GetTabCount(), 3);
    // Its layout went with it; the other sheets keep theirs, in tab order.
    EXPECT_EQ(doc.GridParams().Find("Lobby"), -1);
    ASSERT_EQ(doc.GridParams().GetCount(), 3u);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(doc.GridParams().GetNames()[size_t(t)], tabs->GetTabName(t));
    // Three tabs stored on no server: the button is off.
    EXPECT_FALSE(tabs->CanRunButton(ID_NSV_REMOVE_TAB));
}

TEST_F(NodeStatusSheets, TabButtonsAndGeneratedNames)
{
    CCoolTabWnd& t = *tabs;
    EXPECT_EQ(t.GetTabName(0), "Tab 1");
    t.ActivateTab(0);
    EXPECT_FALSE(t.CanRunButton(ID_NSV_MOVE_TAB_LEFT));
    EXPECT_TRUE(t.CanRunButton(ID_NSV_MOVE_TAB_RIGHT));
    t.RunButton(ID_NSV_MOVE_TAB_RIGHT);
    // The moved tab stays active, so the active index follows it from 0 to 1.
    EXPECT_EQ(t.GetActiveTab(), 1);
    EXPECT_EQ(t.GetTabName(1), "Tab 1");
    t.ActivateTab(t.GetTabCount() - 1);
    EXPECT_FALSE(t.CanRunButton(ID_NSV_MOVE_TAB_RIGHT));
    // The smallest free number.
    t.RemoveTab("Tab 1");
    t.ProcessQueue();
    t.AddTab("Tab 2");
    // Tab 2 is in use while Tab 1 has been given up, so the gap is filled instead of counting on
    // from the highest number.
    EXPECT_EQ(t.GetNewTabName(), "Tab 1");
    while (t.GetTabCount() < kMaxTabs)
        t.AddTab(std::string());
    EXPECT_FALSE(t.CanRunButton(ID_NSV_ADD_TAB));
    // Removing the last tab while it is active makes the new last one active.
    t.ActivateTab(t.GetTabCount() - 1);
    t.RemoveTabAt(t.GetTabCount() - 1, true);
    // GetTabCount() is read again here, so this is one less than the index just removed.
    EXPECT_EQ(t.GetActiveTab(), t.GetTabCount() - 1);
}

TEST_F(NodeStatusSheets, TheCutSourceIsForgottenWhenItsSheetCloses)
{
    CNodeStatusView* local = tabs->GetView(0);
    tabs->SetCutSource(local);
    tabs->RemoveTabAt(0, true);
    // The cut source is a plain pointer to the view, so it would dangle if closing the sheet left
    // it set.
    EXPECT_EQ(tabs->GetCutSource(), nullptr);
    tabs->ProcessQueue();
}

TEST_F(NodeStatusSheets, CutOnOneSheetAndPasteOnAnotherMovesTheNodes)
{
    CNodeStatusView* lobby = View("Lobby");
    CNodeStatusView* target = tabs->GetView(0);
    CNodeStatusView* third = tabs->GetView(1);
    SelectionInfo rows;
    lobby->BuildSelection(rows, {{NodeStatusRange::Rows, 0, 0, 0, 0}}, 0, 4, false);
    EXPECT_FALSE(target->CanPaste());
    lobby->Cut(rows);
    ASSERT_TRUE(target->CanPaste());
    target->Paste();
    // Both counts must hold together: a paste that copied the node without taking it from Lobby
    // would time out here.
    ASSERT_TRUE(PumpUntil(ui, [&] { return target->GetRowCount() == 1 && lobby->GetRowCount() == 0; }));
    EXPECT_EQ(Numbers(target), std::vector<std::string>{"10001"});
    // The cut is used up: a second paste only copies.
    third->Paste();
    ASSERT_TRUE(PumpUntil(ui, [&] { return third->GetRowCount() == 1; }));
    // The target keeps its node, which shows that the second paste removed nothing from where the
    // node now is.
    EXPECT_EQ(target->GetRowCount(), 1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(NodeStatusSheets, TheKernelsStatusChurnShowsLiveOnTheSheet)
{
    CNodeStatusView* lobby = View("Lobby");
    kernel.StartStatusChurn(2000);
    // 10001 logs in, talks on a PBX call (a single-row node shows it on its row), hangs up.
    ASSERT_TRUE(PumpUntil(ui, [&] { return lobby->GetCellText(0, NSV_COL_STATE) == "Talking to 2001"; }));
    ASSERT_TRUE(PumpUntil(ui, [&] { return lobby->GetCellText(0, NSV_COL_BANDWIDTH) == "2*384"; }));
    // This wait means something only after the first one has seen the call, since the state also
    // differs from that text before the call begins.
    ASSERT_TRUE(PumpUntil(ui, [&] { return lobby->GetCellText(0, NSV_COL_STATE) != "Talking to 2001"; }));
    EXPECT_GE(kernel.StatusPushCount(), 3u);
    kernel.StartStatusChurn(0);
}

} // namespace

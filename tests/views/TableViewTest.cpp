// The server table views over a live link to the simulated kernel: what a stored row and
// a deletion send (record and saved keys byte for byte), the kernel's answer coming back
// as a push that redraws one row, refusals, each view's row checks, the grant path.
#include "../shell/DocTestSupport.h"
#include "infra/EncryptedString.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/tables/DataSet.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "views/tables/BastiaServersView.h"
#include "views/tables/GatekeeperChildFrame.h"
#include "views/tables/LDAPServersView.h"
#include "views/tables/LoginStatusView.h"
#include "views/tables/MitelPBXView.h"

#include <gtest/gtest.h>

using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

// Keeps single-row redraws apart from full ones, so a test can tell a pushed change to one record
// from a rebuild of the grid.
struct RowRecorder : TableViewObserver {
    // Both ends are inclusive: a redraw of one row is stored with first equal to last.
    std::vector<std::pair<int32_t, int32_t>> rows;
    int all = 0;
    std::vector<std::string> warnings;
    void RedrawRows(int32_t first, int32_t last) override { rows.emplace_back(first, last); }
    void RedrawAll() override { ++all; }
    void LayoutChanged() override {}
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
};

// Takes the document's place for the grant path: it allows every command and reports each grant as
// successful, so the view's Update can succeed without a request to the kernel.
struct GrantRecorder : TableViewDocCommands {
    bool CanRun(uint32_t, const SelectionInfo&) override { return true; }
    void Run(uint32_t, const SelectionInfo&) override {}
    bool GrantLoginPermission(CKernelData* server, const uint8_t* record, const uint8_t* keyRow) override
    {
        // The bytes are copied because the test compares them after Update has returned, when the
        // caller's pointers may no longer hold the same data.
        granted.push_back({server, std::vector<uint8_t>(record, record + tables::LoginStatus::kRowBytes),
                           std::vector<uint8_t>(keyRow, keyRow + tables::LoginStatus::kKeyBytes)});
        return true;
    }
    struct Grant {
        CKernelData* server;
        std::vector<uint8_t> record, key;
    };
    std::vector<Grant> granted;
};

// The one table of a database request the kernel received.
struct Request {
    // Entries with the same index belong together: keys[i] is the saved key that travelled with
    // rows[i].
    int16_t action = 0;
    std::vector<std::vector<uint8_t>> rows, keys;
};

// Fails the calling test if the message does not parse or holds more than the one expected table.
// These checks do not stop the function, so the loop tests the table pointer and a missing table
// gives an empty Request.
Request Parse(const SimRecord& r, int16_t tableId)
{
    Request out;
    CDataSet set;
    EXPECT_TRUE(set.ParseMessage(r.bytes.data(), r.bytes.size()));
    out.action = set.GetAction();
    CBaseData* t = set.GetTable(tableId);
    EXPECT_NE(t, nullptr);
    EXPECT_EQ(set.GetTableCount(), 1);
    for (uint32_t i = 0; t && i < t->GetRowCount(); ++i) {
        out.rows.emplace_back(t->GetRow(i), t->GetRow(i) + t->GetRowLength());
        out.keys.emplace_back(t->GetKeyRow(i), t->GetKeyRow(i) + t->GetKeyRowLength());
    }
    return out;
}

// Members are destroyed in reverse order, so the views' document goes before the executor and the
// simulated kernel it was linked to. Keep kernel declared ahead of doc.
class TableViews : public IsolatedTest {
protected:
    void SetUp() override
    {
        SetMessageBoxHost(&boxes);
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        kernel.KeepReceived(64, 16 << 20);
        server = StartAdminServer(doc, ui, kernel.Port());
        ASSERT_NE(server, nullptr);
        // Tests look up rows by name right after opening a view, so setup waits for the cache, the
        // end of the initial load and both PBX rows. The table pointer is tested before its row
        // count is read.
        ASSERT_TRUE(PumpUntil(ui, [&] {
            return server->GetCache() && !server->IsInitialLoadPending() && server->GetTable(tables::MitelPBX::kId) &&
                   server->GetTable(tables::MitelPBX::kId)->GetRowCount() == 2;
        }));
    }
    // The host is a member of this fixture, so the global pointer to it must be cleared before the
    // fixture dies.
    void TearDown() override { SetMessageBoxHost(nullptr); }

    void Open(CBaseTableView& view)
    {
        view.OnInitialUpdate(&doc, server);
        // The observer is attached after the initial update, so redraws caused by opening are not
        // recorded. Views opened in the same test all report to the same recorder.
        view.SetTableObserver(&seen);
    }

    // The grid row whose cell of the column shows the text; 0 when none.
    static int32_t RowOf(CBaseTableView& view, int32_t columnId, const std::string& text)
    {
        const int32_t col = view.GetColumnIndex(columnId);
        // Grid rows of records start at 1, which leaves 0 free for "not found". The comparison is
        // exact, including case, and the append row lies beyond the record count, so it is never
        // returned.
        for (int32_t r = 1; r <= view.GetRecordRowCount(); ++r)
            if (view.GetCellText(r, col) == text)
                return r;
        return 0;
    }

    // A running total for the whole test. Opening views adds nothing to it; later checks either
    // expect the accumulated number or compare with a count taken before.
    size_t Sent() { return kernel.ReceivedCount(MSG_DB); }

    SimKernel kernel{8};
    ManualExecutor ui;
    CAdminDoc doc;
    CKernelData* server = nullptr;
    ScriptedMessageBox boxes;
    RowRecorder seen;
};

// These are column ids, not grid positions: cell calls need them translated by GetColumnIndex,
// while RowOf takes the id and translates it itself.
enum { PBX_NAME, PBX_ADDRESS, PBX_ACTIVE, PBX_NODE, PBX_PORT, PBX_RETRY };

TEST_F(TableViews, AStoredRowSendsItsRecordWithTheSavedKeysAndThePushRedrawsThatRowOnly)
{
    CMitelPBXView view;
    Open(view);
    ASSERT_EQ(view.GetRecordRowCount(), 2);
    const int32_t row = RowOf(view, PBX_NAME, "PBX South");
    ASSERT_GT(row, 0);
    CBaseData* table = view.GetTable();
    // Grid rows and table records are numbered separately, so the record is found through the view
    // and not by subtracting one from the row.
    const uint32_t index = uint32_t(view.GetRecordIndex(row));
    // Record and key are copied before the edit, because the table itself will hold the new values
    // once the push arrives. Patching the copy gives the exact bytes the request should carry.
    std::vector<uint8_t> expected(table->GetRow(index), table->GetRow(index) + table->GetRowLength());
    const std::vector<uint8_t> key(table->GetKeyRow(index), table->GetKeyRow(index) + table->GetKeyRowLength());
    simrow::PutInt(expected.data(), tables::MitelPBX::Port, 4000);
    // The key itself changes too: the saved key still finds the record.
    simrow::PutText(expected.data(), tables::MitelPBX::IPAddress, "127.0.5.9");

    ASSERT_TRUE(view.StoreCell(row, view.GetColumnIndex(PBX_PORT), "4000"));
    ASSERT_TRUE(view.StoreCell(row, view.GetColumnIndex(PBX_ADDRESS), "127.0.5.9"));
    EXPECT_EQ(view.GetRowMode(), RowMode::Edit);
    EXPECT_EQ(Sent(), 0u) << "nothing goes before the row is left";
    // Redraws caused by typing are dropped here, so what remains belongs to the store and the
    // push.
    seen.rows.clear();
    seen.all = 0;
    // The table has two rows, so the move goes to the other one: from 1 to 2, or from 2 to 1.
    ASSERT_TRUE(view.SetCurrentCell(row == 1 ? 2 : 1, 1)) << "leaving the row stores it";

    ASSERT_EQ(Sent(), 1u);
    const Request sent = Parse(kernel.Received(MSG_DB).back(), tables::MitelPBX::kId);
    EXPECT_EQ(sent.action, DB_UPDATE);
    ASSERT_EQ(sent.rows.size(), 1u);
    // Comparing the whole record shows that both edits went out in one request and that no other
    // field changed on the way.
    EXPECT_EQ(sent.rows[0], expected);
    EXPECT_EQ(sent.keys[0], key);

    // The kernel's push came back before its answer: the cache has it, one row redrawn.
    EXPECT_EQ(view.GetRowMode(), RowMode::None);
    // The row is looked up again by its new address instead of relying on the old row number.
    const int32_t now = RowOf(view, PBX_ADDRESS, "127.0.5.9");
    ASSERT_GT(now, 0);
    EXPECT_EQ(view.GetCellText(now, view.GetColumnIndex(PBX_PORT)), "4000");
    EXPECT_EQ(seen.all, 0) << "no rebuild for one changed record";
    EXPECT_FALSE(seen.rows.empty());
    for (auto [first, last] : seen.rows)
        EXPECT_TRUE(first == last && first == now) << first << ".." << last;
}

TEST_F(TableViews, AKernelRefusalKeepsTheRowInEditWithTheKernelsText)
{
    CMitelPBXView view;
    Open(view);
    const int32_t row = RowOf(view, PBX_NAME, "PBX North");
    ASSERT_TRUE(view.StoreCell(row, view.GetColumnIndex(PBX_RETRY), "120"));
    // Armed before Update because the request is sent and answered inside that call. It fails one
    // request only, which is why the second Update below succeeds.
    kernel.FailNextRequest("Table locked by the backup");
    EXPECT_FALSE(view.Update());
    // The count of one shows that the request did reach the kernel, so the refusal is not one of
    // the view's own row checks.
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(view.GetRowMode(), RowMode::Edit);
    EXPECT_NE(view.GetWarningText().find("Table locked by the backup"), std::string::npos) << view.GetWarningText();
    EXPECT_EQ(view.GetCellText(row, view.GetColumnIndex(PBX_RETRY)), "120") << "the typed text stays";
    // Looks at the kernel's own tables, where both rows must still have the old value of 30: the
    // refused request changed nothing.
    kernel.WithDatabase([](CSimDatabase& db) {
        CBaseData* t = db.Tables().GetTable(tables::MitelPBX::kId);
        for (uint32_t i = 0; i < t->GetRowCount(); ++i)
            EXPECT_EQ(simrow::GetInt(t->GetRow(i), tables::MitelPBX::OpenRetry), 30);
    });
    // Tried again, it goes.
    EXPECT_TRUE(view.Update());
    EXPECT_EQ(view.GetCellText(row, view.GetColumnIndex(PBX_RETRY)), "120");
}

TEST_F(TableViews, DeletingAsksFirstAndSendsTheSavedKeysOfTheSelectedRows)
{
    CMitelPBXView view;
    Open(view);
    const int32_t row = RowOf(view, PBX_NAME, "PBX North");
    CBaseData* table = view.GetTable();
    const uint32_t index = uint32_t(view.GetRecordIndex(row));
    // Copied now because the record leaves the table with the deletion.
    const std::vector<uint8_t> key(table->GetKeyRow(index), table->GetKeyRow(index) + table->GetKeyRowLength());
    view.SetSelection({{GridSelection::Rows, row, 0, row, 0}});

    // The question is asked inside DeleteRecords, so its answer has to be ready first.
    boxes.Answer(IDNO);
    view.DeleteRecords();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, LoadResString(CMitelPBXView::kDeleteQuestionId)) << "the PBX view's own question";
    EXPECT_EQ(Sent(), 0u);

    boxes.Answer(IDYES);
    // Selecting again keeps this half independent of what the refused deletion did to the
    // selection.
    view.SetSelection({{GridSelection::Rows, row, 0, row, 0}});
    view.DeleteRecords();
    ASSERT_EQ(Sent(), 1u);
    const Request sent = Parse(kernel.Received(MSG_DB).back(), tables::MitelPBX::kId);
    EXPECT_EQ(sent.action, DB_DELETE);
    ASSERT_EQ(sent.keys.size(), 1u);
    EXPECT_EQ(sent.keys[0], key);
    EXPECT_EQ(view.GetRecordRowCount(), 1);
    EXPECT_EQ(RowOf(view, PBX_NAME, "PBX North"), 0);
    // With "PBX North" gone the remaining record must be row 1, so the deletion left no gap in the
    // grid.
    EXPECT_EQ(RowOf(view, PBX_NAME, "PBX South"), 1);

    // The LDAP and Bastia views only beep: nothing asked, nothing sent.
    for (CBaseTableView* other : std::initializer_list<CBaseTableView*>{new CLDAPServersView, new CBASTIAServersView}) {
        // Ownership is taken at the start of each pass, so the view is destroyed when the pass
        // ends.
        std::unique_ptr<CBaseTableView> owned(other);
        Open(*other);
        other->SetSelection({{GridSelection::Rows, 1, 0, 1, 0}});
        other->DeleteRecords();
        EXPECT_EQ(Sent(), 1u) << other->GetTitle();
    }
    // Both boxes come from the PBX view, one answered No and one Yes.
    EXPECT_EQ(boxes.shown.size(), 2u);
}

// Each view's checks of a stored row, as a table: the view, the row (0: the append row),
// the column and text typed, and the text that refuses it (empty: sent).
TEST_F(TableViews, RowChecksAndUniqueness)
{
    CMitelPBXView pbx;
    CLDAPServersView ldap;
    CBASTIAServersView bastia;
    CLoginStatusView logins;
    // All four views stay open on the same server through every case, so a row stored by one case
    // is present for those after it.
    for (CBaseTableView* v : std::initializer_list<CBaseTableView*>{&pbx, &ldap, &bastia, &logins})
        Open(*v);
    auto nameOf = [](CBaseTableView& v, int32_t id) { return v.GetColumnHeader(id); };
    // The expected text is built from the view's own column header, so it follows a change of
    // caption.
    const std::string required = FormatResString(1048, {nameOf(pbx, PBX_NAME)});
    struct Case {
        CBaseTableView* view;
        std::string rowKey; // a cell text of column 0 of the row ("" for the append row)
        std::vector<std::pair<int32_t, std::string>> cells;
        std::string refusal;
    } cases[] = {
        {&pbx, "PBX North", {{PBX_NAME, "pbx SOUTH"}}, LoadResString(1632)},
        {&pbx, "PBX North", {{PBX_NAME, "pbx north"}}, LoadResString(1632)}, // a case-only rename
        {&pbx, "PBX North", {{PBX_ADDRESS, "127.0.5.2"}}, LoadResString(1633)},
        {&pbx, "PBX North", {{PBX_NAME, ""}}, required},
        {&pbx, "", {{PBX_NAME, "PBX East"}, {PBX_ADDRESS, "127.0.5.3"}}, ""},
        {&bastia, "", {{0, "Third"}, {1, "127.0.4.3"}}, FormatResString(1048, {nameOf(bastia, 2)})},
        {&bastia, "", {{0, "Third"}, {1, "127.0.4.3"}, {2, "8443"}}, ""},
        {&ldap, "", {}, ""}, // no append row
        {&logins, "", {}, ""},
    };
    for (const Case& c : cases) {
        CBaseTableView& v = *c.view;
        SCOPED_TRACE(v.GetTitle() + " " + c.rowKey);
        // The append row comes directly after the last record: with two records it is row 3.
        const int32_t row = c.rowKey.empty() ? v.GetRecordRowCount() + 1 : RowOf(v, 0, c.rowKey);
        // A case without cells is for a view that offers no append row; the grid then has exactly
        // as many rows as there are records, and there is nothing to type.
        if (c.cells.empty()) {
            EXPECT_EQ(v.GetRowCount(), v.GetRecordRowCount()) << "no append row";
            continue;
        }
        ASSERT_GT(row, 0);
        const size_t before = Sent();
        for (const auto& [id, text] : c.cells)
            ASSERT_TRUE(v.StoreCell(row, v.GetColumnIndex(id), text)) << id;
        // A stored row must add exactly one request and leave no warning; a refused one must add
        // none and show the case's text.
        const bool stored = v.Update();
        EXPECT_EQ(stored, c.refusal.empty()) << v.GetWarningText();
        EXPECT_EQ(v.GetWarningText(), stored ? "" : c.refusal);
        EXPECT_EQ(Sent(), before + (stored ? 1 : 0));
        // A refused row stays in edit with its typed texts. Without this, the Bastia row refused
        // for its missing third cell would still be pending when the next case types the same row
        // with 8443.
        v.CancelRecord();
    }
    EXPECT_GT(RowOf(pbx, PBX_NAME, "PBX East"), 0);
    const int32_t added = RowOf(pbx, PBX_NAME, "PBX East");
    // That case typed only a name and an address, so 8000 and the retry value of 90 can only come
    // from the defaults of a new row.
    EXPECT_EQ(pbx.GetCellText(added, pbx.GetColumnIndex(PBX_PORT)), "8000") << "the new row's defaults";
    EXPECT_EQ(pbx.GetCellText(added, pbx.GetColumnIndex(PBX_RETRY)), "90");
    // Hidden rows still count as record rows, so they have to be skipped one by one.
    std::vector<std::string> shown;
    for (int32_t r = 1; r <= ldap.GetRecordRowCount(); ++r)
        if (!ldap.IsRowHidden(r))
            shown.push_back(ldap.GetCellText(r, ldap.GetColumnIndex(1)));
    EXPECT_EQ(shown, (std::vector<std::string>{"Directory", "Branch directory", "Gateway directory"}))
        << "type 0 is hidden";
}

TEST_F(TableViews, LoginStatusRowChecks)
{
    CLoginStatusView view;
    Open(view);
    CBaseData& table = *view.GetTable();
    const std::string desk = CLoginStatusView::CategoryName(MakeMask(0x200, 0));
    const std::string h323 = CLoginStatusView::CategoryName(MakeMask(0x1000000, 0));
    ASSERT_FALSE(desk.empty());
    const int32_t deskRow = RowOf(view, 3, "desk-2");
    const int32_t roomRow = RowOf(view, 3, "room-1");
    ASSERT_GT(deskRow, 0);
    ASSERT_GT(roomRow, 0);
    // An empty or "N/A" address is refused for the desk row, which then passes with an address and
    // no name. The room row with a name still needs an address.
    struct Case {
        int32_t row;
        std::string address, name;
        std::string refusal;
    } cases[] = {
        {deskRow, "", "", LoadResString(1055)},
        {deskRow, "N/A", "", LoadResString(1055)},
        {deskRow, "127.0.3.9", "", ""},
        {roomRow, "", "someone", LoadResString(1526)},
        {roomRow, "127.0.3.1", "someone", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address + "/" + c.name);
        // StoreCell may return false here only if the cell already shows that very address; any
        // other refusal ends the test.
        ASSERT_TRUE(view.StoreCell(c.row, view.GetColumnIndex(1), c.address) || c.address == view.GetCellText(c.row, view.GetColumnIndex(1)));
        view.StoreCell(c.row, view.GetColumnIndex(3), c.name);
        // CheckRow is called directly, so the rule is tested without sending anything, and the
        // cancel that follows lets the next case start from the stored row.
        EXPECT_EQ(view.CheckRow(table, c.row), c.refusal);
        view.CancelRecord();
    }
    // The category cell offers only the row's own category; the state cell state 1 and its own.
    CGridStyle category = view.GetCellStyle(deskRow, view.GetColumnIndex(0));
    EXPECT_EQ(category.Choices(), std::vector<std::string>{desk});
    // The room row is in the state shown by text 1115, so it offers that and 1114; the desk row's
    // category list above has a single entry.
    CGridStyle state = view.GetCellStyle(roomRow, view.GetColumnIndex(4));
    EXPECT_EQ(state.Choices(), (std::vector<std::string>{LoadResString(1114), LoadResString(1115)}));
    EXPECT_EQ(view.GetCellText(roomRow, view.GetColumnIndex(0)), h323);
}

TEST_F(TableViews, GrantingALoginGoesThroughTheDocumentAndSendsNoUpdate)
{
    GrantRecorder grants;
    SetTableViewDocCommands(&grants);
    CLoginStatusView view;
    Open(view);
    const int32_t row = RowOf(view, 3, "room-1");
    ASSERT_GT(row, 0);
    const uint32_t index = uint32_t(view.GetRecordIndex(row));
    CBaseData* table = view.GetTable();
    std::vector<uint8_t> expected(table->GetRow(index), table->GetRow(index) + table->GetRowLength());
    // Only the status field is patched, so the later comparison also shows that the rest of the
    // record reaches the document untouched.
    simrow::PutInt(expected.data(), tables::LoginStatus::Status, CLoginStatusView::kGranted);
    const std::vector<uint8_t> key(table->GetKeyRow(index), table->GetKeyRow(index) + table->GetKeyRowLength());

    ASSERT_TRUE(view.StoreCell(row, view.GetColumnIndex(4), LoadResString(1114)));
    EXPECT_TRUE(view.Update());
    // The recorder is a local object, so the global pointer is withdrawn before the assertions
    // below, which may leave the test early.
    SetTableViewDocCommands(nullptr);
    ASSERT_EQ(grants.granted.size(), 1u);
    EXPECT_EQ(grants.granted[0].server, server);
    EXPECT_EQ(grants.granted[0].record, expected);
    EXPECT_EQ(grants.granted[0].key, key);
    EXPECT_EQ(Sent(), 0u) << "the request itself is not sent back";
}

TEST_F(TableViews, TheLdapPasswordTravelsScrambledAndOneThatCannotFitIsRefused)
{
    CLDAPServersView view;
    Open(view);
    const int32_t row = RowOf(view, 1, "Directory");
    const int32_t col = view.GetColumnIndex(8);
    ASSERT_GT(row, 0);
    // The length limit applies to the scrambled form, not to the typed text. Storing the cell
    // succeeds; the refusal comes with Update, before anything is sent.
    ASSERT_TRUE(view.StoreCell(row, col, std::string(200, 'p')));
    EXPECT_FALSE(view.Update()) << "its scrambled form would be cut";
    EXPECT_EQ(Sent(), 0u);
    // The refused row still holds the long text and has to be dropped before the next attempt.
    view.CancelRecord();

    ASSERT_TRUE(view.StoreCell(row, col, "directory-secret"));
    ASSERT_TRUE(view.Update()) << view.GetWarningText();
    const Request sent = Parse(kernel.Received(MSG_DB).back(), tables::LDAPServers::kId);
    ASSERT_EQ(sent.rows.size(), 1u);
    const std::string scrambled = simrow::GetText(sent.rows[0].data(), tables::LDAPServers::UserPwd);
    EXPECT_EQ(scrambled.find("directory-secret"), std::string::npos);
    // The sent field is checked by turning it back into plain text, so the test does not depend on
    // the exact scrambled characters.
    CDecryptedString plain;
    plain.SetEncryptedText(scrambled.c_str());
    EXPECT_EQ(plain, "directory-secret");
    EXPECT_EQ(view.GetCellText(row, col), CLDAPServersView::kHiddenPassword);

    // The cell left as shown keeps the stored form; cleared, it clears it.
    ASSERT_TRUE(view.StoreCell(row, view.GetColumnIndex(4), "120"));
    ASSERT_TRUE(view.Update());
    // Another column was edited while the password cell showed its placeholder. The field must
    // equal the earlier scrambled text; otherwise the placeholder itself would have been saved as
    // the password.
    EXPECT_EQ(simrow::GetText(Parse(kernel.Received(MSG_DB).back(), tables::LDAPServers::kId).rows[0].data(),
                              tables::LDAPServers::UserPwd),
              scrambled);
    // Empty text differs from an untouched cell: it is a real edit and removes the stored
    // password.
    ASSERT_TRUE(view.StoreCell(row, col, ""));
    ASSERT_TRUE(view.Update());
    EXPECT_EQ(view.GetCellText(row, col), "");
}

TEST_F(TableViews, AMonitorSeesTheRowsButCannotEdit)
{
    // The account must exist in the kernel before the second link logs in with it. Level 2 is
    // below the level 3 that may edit.
    kernel.SetAdmin("watcher", "watcher", 2);
    CKernelData* second = doc.AddServer(std::make_unique<CKernelData>());
    KernelLoginResults login{"127.0.0.2", kernel.Port(), "watcher", {}, false};
    login.password.SetPlainText("watcher");
    // The login data is handed over before the link starts, because the link logs in with it. The
    // document owns the new server object; second is a plain pointer to it.
    second->TakeLoginResults(login);
    ASSERT_TRUE(doc.StartServerLink(*second));
    ASSERT_TRUE(PumpUntil(ui, [&] {
        return second->GetCache() && !second->IsInitialLoadPending() && second->GetTable(tables::BastiaServers::kId);
    }));
    CBASTIAServersView view;
    // Open is not used here because it would bind the view to the fixture's administrator link
    // instead of the monitor's.
    view.OnInitialUpdate(&doc, second);
    EXPECT_EQ(view.GetRowCount(), view.GetRecordRowCount() + 1) << "the append row shows without rights";
    EXPECT_FALSE(view.CanEditCell(view.GetRowCount(), 1));
    EXPECT_FALSE(view.StoreCell(1, 1, "changed"));
    EXPECT_FALSE(view.CanUpdate());
}

// Counts the calls instead of closing, so the frame object survives and can still be questioned
// after it was told to close.
struct RecordingChildFrame : CGatekeeperChildFrame {
    RecordingChildFrame() : CGatekeeperChildFrame(CLDAPServersView::kFrameTitleId) {}
    void CloseFrame() override { ++closed; }
    void UpdateFrameTitle() override { ++titled; }
    int closed = 0, titled = 0;
};

TEST_F(TableViews, TheFrameClosesWhenItsRightsDropAndWhenItsServerGoes)
{
    RecordingChildFrame frame;
    frame.SetKernelData(server);
    EXPECT_EQ(frame.TitleSuffix(), " - " + server->GetServerName() + " (127.0.0.2) - LDAP Servers");
    CLDAPServersView view;
    Open(view);
    EXPECT_TRUE(view.CanEditCell(1, 2));

    // Our own level drops to a monitor's: the frame closes, the grid turns read-only.
    {
        using A = tables::Admin;
        CBaseData* admins = server->GetTable(A::kId);
        ASSERT_NE(admins, nullptr);
        CDataSet change;
        CBaseData* out = change.AddTableSchema(*admins);
        for (uint32_t r = 0; r < admins->GetRowCount(); ++r)
            if (simrow::GetText(admins->GetRow(r), A::AdminName) == "admin") {
                // The record is added with its current key and then lowered in the change set. Row
                // 0 is the right one because a single administrator matches, as the assertion
                // below makes sure.
                out->AddRow(admins->GetRow(r), admins->GetKeyRow(r));
                simrow::PutInt(out->GetRow(0), A::AdminLevel, 1);
            }
        ASSERT_EQ(out->GetRowCount(), 1u);
        std::string error;
        // The change is made in the kernel, not through the view, so it reaches this side only as
        // a push. The executor has to be pumped before the frame can react.
        ASSERT_TRUE(kernel.ApplyChange(change, DB_UPDATE, &error)) << error;
    }
    ASSERT_TRUE(PumpUntil(ui, [&] { return frame.closed > 0; }));
    EXPECT_FALSE(view.CanEditCell(1, 2));

    // A fresh frame is used because the first has already counted a close; this one must end at
    // exactly one.
    RecordingChildFrame second;
    second.SetKernelData(server);
    // As the document's removal does: hint 2, then the server goes.
    doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_SERVER_REMOVED, server));
    // The hint goes out while the server object still exists, so views and frames can let go of
    // their pointers before it is removed.
    doc.RemoveServer(server);
    EXPECT_EQ(second.closed, 1);
    EXPECT_EQ(second.GetKernelData(), nullptr);
    EXPECT_EQ(view.GetServer(), nullptr);
    EXPECT_EQ(view.GetTable(), nullptr);
    EXPECT_NE(view.GetParam(), nullptr) << "the view keeps a copy of its layout";
    // The object is gone with its removal from the document, so the fixture's pointer is cleared
    // as well.
    server = nullptr;
}

TEST_F(TableViews, ClosingOverARowThatCannotBeStoredAsksFirst)
{
    CMitelPBXView view;
    Open(view);
    const int32_t row = RowOf(view, PBX_NAME, "PBX North");
    ASSERT_TRUE(view.StoreCell(row, view.GetColumnIndex(PBX_NAME), "PBX South")); // taken
    boxes.Answer(IDNO);
    // A result of 1 means that the window must stay open, 0 that it may close.
    EXPECT_EQ(view.QueryViewClose(), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, LoadResString(CBaseTableView::kStringCloseQuestion));
    EXPECT_EQ(view.GetRowMode(), RowMode::Edit) << "No keeps the window and the typed texts";
    EXPECT_EQ(view.GetCellText(row, view.GetColumnIndex(PBX_NAME)), "PBX South");
    boxes.Answer(IDYES);
    // Yes gives up the typed name: the row leaves edit mode and the kernel receives nothing.
    EXPECT_EQ(view.QueryViewClose(), 0);
    EXPECT_EQ(view.GetRowMode(), RowMode::None);
    EXPECT_EQ(Sent(), 0u);
    // A row that can be stored is stored on closing, without a question.
    ASSERT_TRUE(view.StoreCell(row, view.GetColumnIndex(PBX_RETRY), "45"));
    EXPECT_EQ(view.QueryViewClose(), 0);
    EXPECT_EQ(Sent(), 1u);
    // Still the two questions about the name already in use; the storable row added a request but
    // no box.
    EXPECT_EQ(boxes.shown.size(), 2u);
}

} // namespace

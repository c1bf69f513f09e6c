// The node pages of lists a node owns, against the simulated kernel: the additional IDs
// (row checks, a zone's two alias pages applied together or alone), the LDAP listing and
// directory server, and the pickup permissions with their third state and order.
#include "NodePagesFixture.h"

#include "document/WorkspaceValues.h"
#include "kernel/link/ServerMsg.h"
#include "pages/node/NodePages.h"
#include "pages/node/ZonePages.h"
#include "res/Icons.h"
#include "res/MenuTemplate.h"
#include "res/StringTable.h"
#include "res/dialogs/NodeListPagesIds.h"
#include "ui/ListCtrl.h"
#include "ui/UserInput.h"

#include <set>

namespace {

using namespace sheettest;
using A = SecondaryAliasesPageIds;
using L = NodeLDAPPageIds;
using P = PickupPermisionsPageIds;
using S = tables::SecondaryAliases;
using E = tables::LDAPEntries;
using G = CSecondaryAliasesGrid;
using Alias = std::pair<std::string, int>;

// Common ground of the node list page tests. KernelAliases reads the rows the simulated kernel
// stores, and CachedAliasesAre reads the console's own copy of the same table, so a test can
// follow a change through Apply to the kernel and back. The grid helpers go through the dialog's
// controls as a user would, and all of them return false, without failing the test, when a step is
// refused.
class NodeListPagesTest : public NodePagesTest {
protected:
    void SetUp() override
    {
        NodePagesTest::SetUp();
        w.kernel.KeepReceived(64, 1 << 20);
    }
    // The kernel's rows of table 94 of a node.
    std::set<Alias> KernelAliases(const std::string& number)
    {
        // A set ignores the order of the rows, but it also merges equal ones: two rows with the
        // same alias and type look like one here.
        std::set<Alias> rows;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(S::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), S::Number) == number)
                    rows.emplace(simrow::GetText(t->GetRow(r), S::Alias),
                                 int(simrow::GetInt(t->GetRow(r), S::AliasType)));
        });
        return rows;
    }
    // The console's cached rows of table 94 of a node, once the kernel's push is in.
    bool CachedAliasesAre(const std::string& number, const std::set<Alias>& expected)
    {
        // The rows are collected anew on each call of the predicate, since a push may arrive in
        // between. A table not yet in the cache counts as no rows and so equals an empty expected
        // set.
        return w.Pump([&] {
            std::set<Alias> rows;
            const CBaseData* t = w.Server()->GetTable(S::kId);
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), S::Number) == number)
                    rows.emplace(simrow::GetText(t->GetRow(r), S::Alias),
                                 int(simrow::GetInt(t->GetRow(r), S::AliasType)));
            return rows == expected;
        });
    }
    // Only the difference of two calls means anything: the tests take the count before Apply and
    // compare it afterwards.
    size_t SentMessages() { return w.kernel.Received(MSG_DB).size(); }
    static ControlState& Grid(CDialog& page) { return *page.FindState(A::IDC_GRID); }
    // Types over an alias cell as a user would.
    static bool Retype(CDialog& page, int32_t row, const std::string& text)
    {
        // True means that the text was typed and committed, not that the cell took all of it:
        // "55a#" in an E.164 cell also returns true and leaves "55#".
        ControlState& g = Grid(page);
        if (!UserInput::StartCellEdit(g, row, G::COL_ALIAS))
            return false;
        // The field is emptied with more backspaces than the old text has characters, so "4400"
        // gets 20 of them before the new text. The commit is a step of its own, because until then
        // the text is only in the cell's editor.
        const std::string old = page.GetDlgItemAs<G>(A::IDC_GRID)->GetAlias(row);
        return UserInput::Type(g, std::string(old.size() + 16, '\b') + text) && UserInput::CommitCellEdit(g);
    }
    // Turns a type code into its position in the grid's own list of types, which is what
    // ChooseCell takes. The two can differ, as a page need not offer all types; -1 when it does
    // not offer this one.
    static int32_t ChoiceOf(const G& grid, int32_t code)
    {
        for (int32_t i = 0; i < grid.GetTypeCount(); ++i)
            if (grid.GetTypes()[i].code == code)
                return i;
        return -1;
    }
    // Adds a row of a type with its text.
    static bool AddRow(CDialog& page, int32_t code, const std::string& text)
    {
        auto* grid = page.GetDlgItemAs<G>(A::IDC_GRID);
        if (!DialogUser(page).Click(A::IDC_ADD))
            return false;
        // Rows count from 1 because row 0 is the header, so after the click the row count is also
        // the index of the new last row.
        const int32_t row = grid->GetRowCount();
        // A grid with a single type hides its type column, so there is nothing to choose.
        // Otherwise the type has to be set before the text, because it decides which characters
        // the alias cell accepts.
        if (grid->GetTypeCount() > 1 && !UserInput::ChooseCell(Grid(page), row, G::COL_TYPE, ChoiceOf(*grid, code)))
            return false;
        return Retype(page, row, text);
    }
    static int32_t RowOf(const G& grid, const std::string& alias)
    {
        for (int32_t r = 1; r <= grid.GetRowCount(); ++r)
            if (grid.GetAlias(r) == alias)
                return r;
        return -1;
    }
};

TEST_F(NodeListPagesTest, AdditionalIdsShowTheNodesRowsOfTheirTypesAndCheckEachRow)
{
    auto* page = Open<CAdditionalIDsPage>(CAdditionalIDsPage::kClass, {"10000"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    G& grid = page->GetGrid();
    ASSERT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetAlias(1), "4400");
    EXPECT_EQ(grid.GetTypeText(1), "E.164");
    EXPECT_EQ(grid.GetValueRowCol(0, G::COL_ALIAS), "Alias");
    EXPECT_EQ(grid.GetValueRowCol(0, G::COL_TYPE), "Type");
    EXPECT_EQ(page->GetHelpID(), 97u);
    // An E.164 cell takes digits, * and # only; a name's cell anything.
    ASSERT_TRUE(Retype(*page, 1, "55a#"));
    EXPECT_EQ(grid.GetAlias(1), "55#");
    ASSERT_TRUE(Retype(*page, 2, "room 1"));
    EXPECT_EQ(grid.GetAlias(2), "room 1");
    // Puts the stored texts back. Nothing has been applied, so the kernel still holds "room-one"
    // for node 10000, which the case of another node's H.323 ID below depends on.
    ASSERT_TRUE(Retype(*page, 2, "room-one"));
    ASSERT_TRUE(Retype(*page, 1, "4400"));

    w.doc.DestroyPropertySheet();

    // The checks, on an end point without aliases of its own: the rows added, the row and
    // column made current, and the box shown.
    struct Row {
        int32_t type; // -1: the type cell gets a text outside the table
        std::string text;
    };
    // Where two rows clash, the first of them is reported. In "same type, same text" rows 1 and 3
    // are both "lobby" of type 1, while row 2 has the text under type 3 and does not count, so the
    // current cell must be in row 1.
    struct Case {
        const char* name;
        std::vector<Row> rows;
        int32_t row, col;
        std::string message;
    } cases[] = {
        {"empty", {{1, ""}}, 1, G::COL_ALIAS, FormatResString(1048, {"Alias"})},
        {"same type, same text", {{1, "lobby"}, {3, "lobby"}, {1, "lobby"}}, 1, G::COL_ALIAS, LoadResString(1519)},
        {"a type outside the table", {{-1, "x"}}, 1, G::COL_TYPE, LoadResString(1558)},
        {"E.164 taken by a node", {{0, "10001"}}, 1, G::COL_ALIAS, FormatResString(1032, {"10001", "Desktop 2"})},
        {"E.164 too long", {{0, std::string(33, '5')}}, 1, G::COL_ALIAS, FormatResString(1561, {"32"})},
        {"e-mail without a name", {{4, "@demo.test"}}, 1, G::COL_ALIAS, LoadResString(1567)},
        {"another node's H.323 ID",
         {{1, "room-one"}},
         1,
         G::COL_ALIAS,
         FormatResString(1184, {"H.323 End Point 1", "10000"})},
    };
    page = Open<CAdditionalIDsPage>(CAdditionalIDsPage::kClass, {"10008"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page stays open for all the cases. Reloading drops the rows the previous case left
        // in the grid, and as its Apply failed, node 10008 starts with an empty list again; the
        // expected row 1 relies on that.
        page->LoadData();
        G& rows = page->GetGrid();
        for (const Row& r : c.rows) {
            if (r.type >= 0) {
                // Only 32 characters go through the cell. For the 33 fives the full text is then
                // set directly below, past the cell, so that it is the page's check on Apply that
                // has to find it.
                ASSERT_TRUE(AddRow(*page, r.type, r.text.substr(0, 32)));
            } else {
                ASSERT_TRUE(AddRow(*page, 1, r.text));
                // A type outside the table cannot be picked from the cell's choices, so the row is
                // made with a valid type first and its cell then overwritten.
                rows.SetValueRange(rows.GetRowCount(), G::COL_TYPE, "bogus");
            }
            if (r.text.size() > 32)
                rows.SetValueRange(rows.GetRowCount(), G::COL_ALIAS, r.text); // pasted past the cell's limit
        }
        EXPECT_FALSE(w.Sheet()->Apply());
        // Exactly one box per case: the checks have to stop at the first row that fails. The
        // comparison also needs Boxes to return only what was shown since its last call.
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
        int32_t row = 0, col = 0;
        rows.GetCurrentCell(row, col);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
    }
    w.doc.DestroyPropertySheet();
    page = Open<CAdditionalIDsPage>(CAdditionalIDsPage::kClass, {"10000"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    // The same text under another type passes, and so does the default of a new number.
    ASSERT_TRUE(AddRow(*page, 3, "room-one"));
    // This row gets no text on purpose. It keeps the number and type the page fills in, the
    // {"1234", 0} expected below, which has to pass the checks as it is.
    ASSERT_TRUE(DialogUser(*page).Click(A::IDC_ADD));
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_TRUE(Boxes().empty());
    // The four stored rows stay and two are added. "room-one" appears under type 1 and type 3,
    // since an alias is a duplicate only together with its type.
    EXPECT_EQ(KernelAliases("10000"), (std::set<Alias>{{"4400", 0},
                                                       {"room-one", 1},
                                                       {"http://room-one.demo.test", 3},
                                                       {"room-one@demo.test", 4},
                                                       {"room-one", 3},
                                                       {"1234", 0}}));
    EXPECT_EQ(boxes.unexpected, 0);
}

// A zone's additional IDs and its redundancy addresses live in one table; each page
// changes only its own rows, opened alone or together.
TEST_F(NodeListPagesTest, AZonesTwoAliasPagesChangeOnlyTheRowsTheUserChanged)
{
    // Type 2 rows belong to the redundancy page and the others to the additional IDs page, so here
    // the first page shows two rows and the second one.
    const std::set<Alias> demo = {{"127.0.0.2", 2}, {"127.0.0.3", 2}, {"north", 1}};
    struct Case {
        const char* name;
        bool ids, redundancy;
        // A page the case does not open is passed as null, so an edit may touch only the pages its
        // two flags ask for.
        std::function<void(CDialog* ids, CDialog* redundancy)> edit;
        // All rows of the zone after Apply, not just those of the edited page. A page that deleted
        // or rewrote the other page's rows would be caught by this.
        std::set<Alias> stored;
    } cases[] = {
        {"ids alone: a name deleted",
         true,
         false,
         [](CDialog* ids, CDialog*) {
             // Delete works on the current cell, so the row has to be made current before the
             // click.
             ids->GetDlgItemAs<G>(A::IDC_GRID)->SetCurrentCell(1, G::COL_ALIAS);
             DialogUser(*ids).Click(A::IDC_DELETE);
         },
         {{"127.0.0.2", 2}, {"127.0.0.3", 2}}},
        {"ids alone: a name renamed and one added",
         true,
         false,
         [](CDialog* ids, CDialog*) {
             // A rename must replace the row: "north" may not remain beside "northern" in the
             // kernel.
             Retype(*ids, 1, "northern");
             AddRow(*ids, 4, "zone@demo.test");
         },
         {{"127.0.0.2", 2}, {"127.0.0.3", 2}, {"northern", 1}, {"zone@demo.test", 4}}},
        {"redundancy alone: an address changed",
         false,
         true,
         [](CDialog*, CDialog* red) { Retype(*red, 1, "127.0.0.5"); },
         {{"127.0.0.5", 2}, {"127.0.0.3", 2}, {"north", 1}}},
        {"both: an address deleted, a name added",
         true,
         true,
         [](CDialog* ids, CDialog* red) {
             red->GetDlgItemAs<G>(A::IDC_GRID)->SetCurrentCell(2, G::COL_ALIAS);
             DialogUser(*red).Click(A::IDC_DELETE);
             AddRow(*ids, 1, "north-2");
         },
         {{"127.0.0.2", 2}, {"north", 1}, {"north-2", 1}}},
        {"both: every row deleted",
         true,
         true,
         [](CDialog* ids, CDialog* red) {
             // The first row is deleted again and again, as the next one moves up into its place.
             // The loop ends only when the grid is empty, so a Delete that removes nothing would
             // keep it running.
             for (CDialog* page : {ids, red})
                 while (page->GetDlgItemAs<G>(A::IDC_GRID)->GetRowCount() > 0) {
                     page->GetDlgItemAs<G>(A::IDC_GRID)->SetCurrentCell(1, G::COL_ALIAS);
                     DialogUser(*page).Click(A::IDC_DELETE);
                 }
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zone as the demo has it: its rows deleted and added again, as another
        // administrator would.
        CDataSet gone;
        // The zone's rows are first copied into a data set of their own and deleted after the
        // walk, so the table does not change while it is being read. The key row goes along with
        // each copied row.
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(S::kId);
            CBaseData* copy = gone.AddTableSchema(*t);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), S::Number) == "9001")
                    copy->AddRow(t->GetRow(r), t->GetKeyRow(r));
        });
        // A case that follows one which deleted every row would have nothing to remove, and the
        // empty change is then not sent.
        if (gone.GetTable(S::kId)->GetRowCount() > 0) {
            ASSERT_TRUE(w.kernel.ApplyChange(gone, DB_DELETE));
        }
        for (const Alias& a : demo)
            ASSERT_TRUE(PushRow(S::kId, "", DB_ADDNEW, [&](uint8_t* row) {
                simrow::PutText(row, S::Number, "9001");
                simrow::PutText(row, S::Alias, a.first);
                simrow::PutInt(row, S::AliasType, a.second);
            }));
        // The console must have caught up with the kernel before the sheet opens, otherwise the
        // pages could load rows left from the previous case.
        ASSERT_TRUE(CachedAliasesAre("9001", KernelAliases("9001")));
        std::vector<const PageClass*> classes;
        if (c.ids)
            classes.push_back(&CAdditionalIDsPage::kClass);
        if (c.redundancy)
            classes.push_back(&CGKRedundancyPage::kClass);
        CMultiPropertySheet* sheet = OpenPages(classes, {"9001"}, NODE_KIND_ZONE);
        ASSERT_NE(sheet, nullptr);
        // Each page is made active once before it is edited, from the last to the first: with two
        // pages index 1, then 0, which leaves the first page in front.
        for (int32_t i = sheet->GetPageCount(); i-- > 0;)
            ASSERT_TRUE(sheet->SetActivePage(i));
        // A class that was not opened gives a null pointer here, and the checks below and the edit
        // functions count on that.
        auto* ids = dynamic_cast<CAdditionalIDsPage*>(sheet->FindPageOfClass(&CAdditionalIDsPage::kClass));
        auto* red = dynamic_cast<CGKRedundancyPage*>(sheet->FindPageOfClass(&CGKRedundancyPage::kClass));
        if (ids) {
            EXPECT_EQ(ids->GetGrid().GetRowCount(), 1);
        }
        if (red) {
            EXPECT_EQ(red->GetGrid().GetRowCount(), 2);
            EXPECT_EQ(red->GetGrid().GetValueRowCol(0, G::COL_ALIAS), "Gatekeeper Network Address");
            EXPECT_EQ(red->GetTitle(), "Redundancy");
            EXPECT_EQ(red->GetHelpID(), 201u);
            EXPECT_EQ(red->GetGrid().GetColWidth(G::COL_TYPE), 0) << "one type: no type column";
        }
        c.edit(ids, red);
        EXPECT_TRUE(sheet->Apply());
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        // The kernel is compared at once, as Apply has to have reached it by the time it returns.
        // The console's cache is waited for, because it follows only with the kernel's push.
        EXPECT_EQ(KernelAliases("9001"), c.stored);
        EXPECT_TRUE(CachedAliasesAre("9001", c.stored));
        // The pages show what the kernel pushed back.
        const auto names =
            std::count_if(c.stored.begin(), c.stored.end(), [](const Alias& a) { return a.second != 2; });
        // Addresses of type 2 are left out, as this page does not show them. After "both: an
        // address deleted, a name added" three rows are stored, and the two names "north" and
        // "north-2" are expected in the grid.
        if (ids) {
            EXPECT_EQ(ids->GetGrid().GetRowCount(), int32_t(names));
        }
        w.doc.DestroyPropertySheet();
    }
    EXPECT_EQ(boxes.unexpected, 0);
}

// Two different locks are covered. With several nodes or a template the grid is empty and
// read-only, while with access level 2 the rows of a single node are shown but cannot be changed.
// In both cases the buttons are disabled.
TEST_F(NodeListPagesTest, SeveralNodesTemplatesAndLevelTwoGetNoEditableGrid)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> numbers;
        uint64_t kind;
    } cases[] = {
        {"two nodes", {"10000", "10008"}, NODE_KIND_H323_END_POINT},
        {"a template", {"H.323 End Point"}, NODE_KIND_H323_END_POINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* page = Open<CAdditionalIDsPage>(CAdditionalIDsPage::kClass, c.numbers, c.kind);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetGrid().GetRowCount(), 0);
        EXPECT_TRUE(page->GetGrid().IsReadOnly());
        EXPECT_FALSE(Enabled(*page, A::IDC_ADD));
        EXPECT_FALSE(Enabled(*page, A::IDC_DELETE));
        // Taken after the page has opened, so that messages sent while opening are not counted
        // against Apply.
        const size_t sent = SentMessages();
        EXPECT_TRUE(w.Sheet()->Apply());
        EXPECT_EQ(SentMessages(), sent) << "nothing written";
        w.doc.DestroyPropertySheet();
    }
    // An administrator who may only look.
    auto* page = Open<CAdditionalIDsPage>(CAdditionalIDsPage::kClass, {"10000"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    // The level is changed on a page that is already open, so LoadData has to run again before the
    // grid and the buttons follow it.
    page->m_nAccessLevel = 2;
    page->LoadData();
    EXPECT_EQ(page->GetGrid().GetRowCount(), 4);
    EXPECT_TRUE(page->GetGrid().IsReadOnly());
    EXPECT_FALSE(Enabled(*page, A::IDC_ADD));
    EXPECT_FALSE(Enabled(*page, A::IDC_DELETE));
    // A node without aliases and no change: nothing queued.
    w.doc.DestroyPropertySheet();
    ASSERT_NE(Open<CAdditionalIDsPage>(CAdditionalIDsPage::kClass, {"10008"}, NODE_KIND_H323_END_POINT), nullptr);
    const size_t sent = SentMessages();
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(SentMessages(), sent);
}

// ---------------------------------------------------------------- LDAP

class NodeLDAPTest : public NodeListPagesTest {
protected:
    // A row's two flags and its path, compared as a whole. Entry{false, false, ""} is a row that
    // exists with both flags off, which is not the same as having no row.
    struct Entry {
        bool read, write;
        std::string path;
        bool operator==(const Entry&) const = default;
    };
    // The kernel's entry of a node in a server; "absent" when there is none.
    std::optional<Entry> KernelEntry(const std::string& number, int32_t server)
    {
        // Stays empty when no row matches both the node and the server. If several did, the last
        // one would be returned.
        std::optional<Entry> found;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(E::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), E::Number) == number &&
                    simrow::GetInt(t->GetRow(r), E::LDAPServerID) == server)
                    found = Entry{simrow::GetInt(t->GetRow(r), E::ServerRead) != 0,
                                  simrow::GetInt(t->GetRow(r), E::ServerWrite) != 0,
                                  simrow::GetText(t->GetRow(r), E::LDAPServerDirPath)};
        });
        return found;
    }
    static CListCtrl& List(CDialog& page) { return *page.GetDlgItemAs<CListCtrl>(L::IDC_SERVERS); }
    // Finds the server by its name in the first column, so the result does not depend on the order
    // of the list; 0 when no row has that name.
    static int32_t StateOf(CNodeLDAPPage& page, const std::string& server)
    {
        auto* list = page.GetDlgItemAs<CCheckListCtrl>(L::IDC_SERVERS);
        for (int32_t i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemText(i, 0) == server)
                return list->GetCheckIcon(i);
        return 0;
    }
};

TEST_F(NodeLDAPTest, ListStatesAndTheDirectoryMergeOverTheSelection)
{
    // The demo: 10000 reads from "Directory" and is listed there and in "Branch directory";
    // 10009 reads from "Branch directory" and is listed in "Gateway directory".
    struct Case {
        std::initializer_list<const char*> numbers;
        uint64_t kind;
        const char* directory;
        // A server is part-checked when the selected nodes differ. 10000 has checked, checked,
        // unchecked and 10009 the exact opposite, so both together give three part-checked rows.
        // Reading from a server does not count as being listed in it: 10009 reads from "Branch
        // directory" and is unchecked there.
        int32_t states[3]; // Directory, Branch directory, Gateway directory
    } cases[] = {
        {{"10000"}, NODE_KIND_H323_END_POINT, "Directory", {IDI_CHECKED, IDI_CHECKED, IDI_UNCHECKED}},
        {{"10009"}, NODE_KIND_DESKTOP, "Branch directory", {IDI_UNCHECKED, IDI_UNCHECKED, IDI_CHECKED}},
        {{"10000", "10009"}, NODE_KIND_H323_END_POINT, "N/A", {IDI_PARTCHECKED, IDI_PARTCHECKED, IDI_PARTCHECKED}},
        {{"10008"}, NODE_KIND_H323_END_POINT, "N/A", {IDI_UNCHECKED, IDI_UNCHECKED, IDI_UNCHECKED}},
    };
    for (const Case& c : cases) {
        auto* page = Open<CNodeLDAPPage>(CNodeLDAPPage::kClass, c.numbers, c.kind);
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(*c.numbers.begin());
        auto* combo = page->GetDlgItemAs<CComboBox>(L::IDC_DIRECTORY);
        // Type 10 is no directory source, type 0 no listing.
        EXPECT_EQ(combo->FindStringExact(-1, "Gateway directory"), -1);
        // "Built-in" can be chosen as the directory but is not among the three servers of the list
        // checked below.
        EXPECT_GE(combo->FindStringExact(-1, "Built-in"), 0);
        // Remains empty when nothing is selected and then matches no case, so "N/A" has to be a
        // selected entry of the combo.
        std::string shown;
        if (combo->GetCurSel() >= 0)
            combo->GetLBText(combo->GetCurSel(), shown);
        EXPECT_EQ(shown, c.directory);
        EXPECT_EQ(List(*page).GetItemCount(), 3);
        const char* servers[] = {"Directory", "Branch directory", "Gateway directory"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(StateOf(*page, servers[i]), c.states[i]) << servers[i];
        w.doc.DestroyPropertySheet();
    }
    // A desktop shows where it reads from; a desktop with an end point does not.
    auto* desk = Open<CNodeLDAPPage>(CNodeLDAPPage::kClass, {"10009"}, NODE_KIND_DESKTOP);
    EXPECT_TRUE(desk->IsDirectoryShown());
    EXPECT_TRUE(Shown(*desk, L::IDC_DIRECTORY));
    w.doc.DestroyPropertySheet();
    // One end point in the selection is enough to hide the directory, even though the sheet is
    // opened for the desktop kind.
    auto* mixed = Open<CNodeLDAPPage>(CNodeLDAPPage::kClass, {"10009", "10000"}, NODE_KIND_DESKTOP);
    EXPECT_FALSE(mixed->IsDirectoryShown());
    EXPECT_FALSE(Shown(*mixed, L::IDC_DIRECTORY));
}

TEST_F(NodeLDAPTest, ANewDirectoryServerClearsTheOldRowAndAListingMakesARow)
{
    auto* page = Open<CNodeLDAPPage>(CNodeLDAPPage::kClass, {"10009"}, NODE_KIND_DESKTOP);
    ASSERT_NE(page, nullptr);
    auto* combo = page->GetDlgItemAs<CComboBox>(L::IDC_DIRECTORY);
    ASSERT_TRUE(DialogUser(*page).Select(L::IDC_DIRECTORY, combo->FindStringExact(-1, "Directory")));
    // The new one is checked, the old one unchecked.
    EXPECT_EQ(StateOf(*page, "Directory"), IDI_CHECKED);
    EXPECT_EQ(StateOf(*page, "Branch directory"), IDI_UNCHECKED);
    EXPECT_TRUE(w.Sheet()->Apply());
    // Choosing "Directory" sets both flags of server 1, as the node is now read from there and
    // listed there.
    EXPECT_EQ(KernelEntry("10009", 1), (Entry{true, true, ""}));
    // The row of server 2, the former directory, is kept with its flags cleared rather than
    // deleted.
    EXPECT_EQ(KernelEntry("10009", 2), (Entry{false, false, ""}));
    // Server 4 was not touched and must keep its path as well as its flags.
    EXPECT_EQ(KernelEntry("10009", 4), (Entry{false, true, "cn=Desktop 10,ou=gateways,dc=demo,dc=test"}));
    w.doc.DestroyPropertySheet();

    // A node with no entries, listed in one server by a click on its check.
    page = Open<CNodeLDAPPage>(CNodeLDAPPage::kClass, {"10008"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    int32_t item = -1;
    for (int32_t i = 0; i < List(*page).GetItemCount(); ++i)
        if (List(*page).GetItemText(i, 0) == "Gateway directory")
            item = i;
    // The hit code puts the click on the check image instead of the item's text.
    ASSERT_TRUE(UserInput::ClickListItem(*page->FindState(L::IDC_SERVERS), item, false, false, LVHT_ONITEMSTATEICON));
    EXPECT_TRUE(w.Sheet()->Apply());
    // A check in the list sets the write flag alone, unlike the choice of a directory above, which
    // set read as well.
    EXPECT_EQ(KernelEntry("10008", 4), (Entry{false, true, ""}));
    EXPECT_EQ(KernelEntry("10008", 1), std::nullopt) << "no row for a server it is not listed in";
    EXPECT_EQ(boxes.unexpected, 0);
}

// ---------------------------------------------------------------- pickup

class PickupTest : public NodeListPagesTest {
protected:
    static CCheckListCtrl& List(CDialog& page) { return *page.GetDlgItemAs<CCheckListCtrl>(P::IDC_CANDIDATES); }
    // The position of a node in the list, -1 when it is no candidate. NodeChecks is made for each
    // call, so no position is carried over when the list is sorted or reloaded.
    static int32_t Find(CDialog& page, const std::string& number) { return NodeChecks{page, P::IDC_CANDIDATES}.Find(number); }
    // The check of a listed node; 0 when it is not listed.
    static int32_t StateOf(CDialog& page, const std::string& number)
    {
        return NodeChecks{page, P::IDC_CANDIDATES}.StateOf(number);
    }
    static bool ClickCheck(CDialog& page, const std::string& number)
    {
        return NodeChecks{page, P::IDC_CANDIDATES}.ClickCheck(number);
    }
    std::set<std::string> KernelMembers(const std::string& owner)
    {
        std::set<std::string> members;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(tables::PickupGroups::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), tables::PickupGroups::OwnerNumber) == owner)
                    members.insert(simrow::GetText(t->GetRow(r), tables::PickupGroups::MemberNumber));
        });
        return members;
    }
};

TEST_F(PickupTest, TwoOwnersShowTheThirdStateAndOneClickAtATimeLeavesIt)
{
    // B (10000) lists A (10016), 10008 and 10009; A lists nobody.
    auto* page =
        Open<CPickupPermisionsPage>(CPickupPermisionsPage::kClass, {"10016", "10000"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetHelpID(), 42u);
    // A is one of the two owners and cannot list itself, so only B's row decides. Without that
    // exception A would be part-checked like C.
    EXPECT_EQ(StateOf(*page, "10016"), IDI_CHECKED) << "A: listed by B, and A itself";
    EXPECT_EQ(StateOf(*page, "10008"), IDI_PARTCHECKED) << "C: listed by B only";
    EXPECT_EQ(StateOf(*page, "10001"), IDI_UNCHECKED);
    EXPECT_EQ(Find(*page, "10007"), -1) << "a PBX phone is no candidate";
    EXPECT_EQ(Find(*page, "H.323 End Point"), -1) << "no template";
    // Users are shown by their names.
    EXPECT_EQ(List(*page).GetItemText(Find(*page, "10017"), 0), "Dana Reyes (10017)"); // in the list view
    // The first click takes the third state to unchecked and the second to checked; clicks do not
    // lead back to the third state.
    ASSERT_TRUE(ClickCheck(*page, "10008"));
    EXPECT_EQ(StateOf(*page, "10008"), IDI_UNCHECKED);
    ASSERT_TRUE(ClickCheck(*page, "10008"));
    EXPECT_EQ(StateOf(*page, "10008"), IDI_CHECKED);
    EXPECT_TRUE(w.Sheet()->Apply());
    // Only the clicked node is written to both owners. 10009, listed by B alone, stays
    // part-checked and is not added to A, and A does not become its own member although it was
    // shown checked.
    EXPECT_EQ(KernelMembers("10016"), (std::set<std::string>{"10008"}));
    EXPECT_EQ(KernelMembers("10000"), (std::set<std::string>{"10008", "10016", "10009"}));
    w.doc.DestroyPropertySheet();

    // One endpoint is not its own candidate.
    page = Open<CPickupPermisionsPage>(CPickupPermisionsPage::kClass, {"10000"}, NODE_KIND_H323_END_POINT);
    // With a single owner the node itself is left out of the list, whereas with two owners each
    // can be a candidate for the other.
    EXPECT_EQ(Find(*page, "10000"), -1);
    EXPECT_EQ(StateOf(*page, "10009"), IDI_CHECKED);
}

TEST_F(PickupTest, AReSortKeepsUncheckedChangesAndNoChangeSendsNothing)
{
    CWorkspaceValueMap workspace;
    CItemPropertyPage::SetWorkspaceValues(&workspace);
    // The pages are given a pointer to the local map. Locals are destroyed in reverse order, so
    // this object clears the pointer before the map goes, also when a failed ASSERT leaves the
    // test early.
    struct Reset {
        ~Reset() { CItemPropertyPage::SetWorkspaceValues(nullptr); }
    } reset;
    auto* page = Open<CPickupPermisionsPage>(CPickupPermisionsPage::kClass, {"10000"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    const size_t sent = SentMessages();
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(SentMessages(), sent) << "no change, nothing sent";

    // By state: the checked ones first.
    EXPECT_EQ(List(*page).GetCheckIcon(0), IDI_CHECKED);
    // One check is removed and one added, neither applied yet, so the sort below has to carry a
    // change in each direction.
    ASSERT_TRUE(ClickCheck(*page, "10009"));
    ASSERT_TRUE(ClickCheck(*page, "10024"));
    // The menu offers the views and the orders, the current ones marked.
    std::vector<uint32_t> offered, marked;
    // The answer has to be in place before the right click opens the menu. The function stands in
    // for the user: it notes what was offered and marked, then chooses 33030, the order by number.
    host.ExpectMenu(516, [&](const PopupMenuRequest& r) {
        for (const MenuItemTemplate& item : r.popup->items)
            for (const MenuItemTemplate& entry : item.items)
                offered.push_back(entry.id);
        marked = r.checked;
        return 33030u;
    });
    ASSERT_TRUE(UserInput::ListNotice(*page->FindState(P::IDC_CANDIDATES), NM_RCLICK, 0));
    EXPECT_EQ(offered, (std::vector<uint32_t>{33025, 33026, 33027, 33028, 33029, 33030}));
    // The marks were copied before the choice took effect, so 33028 is marked for the order by
    // state and not yet 33030.
    EXPECT_EQ(marked, (std::vector<uint32_t>{33028, 33026}));
    EXPECT_EQ(page->GetArrange(), CPickupPermisionsPage::BY_NUMBER);
    // The second column holds the number and is compared as text. The strict comparison also fails
    // if a node is listed twice.
    for (int32_t i = 1; i < List(*page).GetItemCount(); ++i)
        EXPECT_LT(List(*page).GetItemText(i - 1, 1), List(*page).GetItemText(i, 1));
    EXPECT_EQ(StateOf(*page, "10009"), IDI_UNCHECKED);
    EXPECT_EQ(StateOf(*page, "10024"), IDI_CHECKED);
    EXPECT_TRUE(w.Sheet()->Apply());
    // From 10008, 10009 and 10016 the first click removed 10009 and the second added 10024; both
    // survived the new order.
    EXPECT_EQ(KernelMembers("10000"), (std::set<std::string>{"10008", "10016", "10024"}));
    w.doc.DestroyPropertySheet();
    // The order is a setting the next page starts with, and so is the view.
    EXPECT_EQ(workspace.GetValues().at("Pickup Permission Page\\CurrentArrange"), "2");
    // Settings are stored as text under the page's name. A missing key makes at throw, which fails
    // the test too.
    EXPECT_EQ(workspace.GetValues().at("Pickup Permission Page\\CurrentView"), "3");
    page = Open<CPickupPermisionsPage>(CPickupPermisionsPage::kClass, {"10000"}, NODE_KIND_H323_END_POINT);
    EXPECT_EQ(page->GetArrange(), CPickupPermisionsPage::BY_NUMBER);
}

TEST_F(PickupTest, TheListFollowsNodesAddedRenamedAndDeleted)
{
    auto* page = Open<CPickupPermisionsPage>(CPickupPermisionsPage::kClass, {"10000"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    // Left unapplied on purpose, so that the renumbering reaches a change which so far exists only
    // in the page.
    ASSERT_TRUE(ClickCheck(*page, "10024"));
    // Another administrator renumbers 10024 and deletes 10032.
    ASSERT_TRUE(PushNode("10024", DB_UPDATE, [](uint8_t* row) { simrow::PutText(row, N::Number, "10924"); }));
    // The list changes only when the console has handled the kernel's push, so the test waits for
    // the new number before it looks at the check.
    ASSERT_TRUE(w.Pump([&] { return Find(*page, "10924") >= 0; }));
    EXPECT_EQ(StateOf(*page, "10924"), IDI_CHECKED) << "the unapplied check follows the new number";
    // 10032 is not a member of 10000, so its deletion takes a row from the list but must not
    // change what Apply writes.
    ASSERT_TRUE(PushNode("10032", DB_DELETE));
    ASSERT_TRUE(w.Pump([&] { return Find(*page, "10032") < 0; }));
    EXPECT_TRUE(w.Sheet()->Apply());
    // The new member is stored under 10924, the number it has at the time of Apply, not the one it
    // had when it was clicked.
    EXPECT_EQ(KernelMembers("10000"), (std::set<std::string>{"10008", "10009", "10016", "10924"}));
}

} // namespace

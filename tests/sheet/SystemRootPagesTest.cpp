// The security mode, zone search, dial plan and number manipulation pages against the
// simulated kernel: what each choice stores, the checks in order with their messages, a
// node renumbered by its old key, and the rule tables sent (and put back when refused).
#include "SheetTestSupport.h"

#include "pages/system/SearchChain.h"
#include "pages/system/SystemRootPages.h"
#include "res/StringTable.h"
#include "res/dialogs/NumberManipulationGroupsIds.h"
#include "res/dialogs/NumberManipulationIds.h"
#include "res/dialogs/SystemDialPlanPageIds.h"
#include "res/dialogs/SystemSecurityPageIds.h"
#include "res/dialogs/SystemZonePageIds.h"

namespace {

using namespace sheettest;
using S = tables::System;
using N = tables::NodeBase;
using G = tables::Groups;
using R = tables::NumberManipulationRules;
using T = tables::NumberManipulationTable;

// Each page is opened by its class together with one of these categories.
constexpr int kSecurity = PAGE_CATEGORY_SECURITY, kZones = PAGE_CATEGORY_H323_SIP, kOvx = PAGE_CATEGORY_OVX,
              kCallControl = PAGE_CATEGORY_CALL_CONTROL;

// The input state of a grid, which the UserInput functions act on. The page has to own a control
// of that id, since the pointer is dereferenced here.
ControlState& Cell(CDialog& page, int32_t grid)
{
    return *page.FindState(grid);
}

// Types over a grid cell and stores it; false when the grid refused it.
bool TypeCell(CDialog& page, int32_t grid, int32_t row, int32_t col, const std::string& text)
{
    ControlState& s = Cell(page, grid);
    // This is where a read-only grid refuses, so nothing is typed or stored in that case.
    if (!UserInput::StartCellEdit(s, row, col))
        return false;
    // Typing an empty string would press no key and leave the old text in place; a backspace is
    // what empties the cell.
    UserInput::Type(s, text.empty() ? std::string("\b") : text);
    return UserInput::CommitCellEdit(s);
}

// Also empty when nothing is selected, because GetCurSel is then negative. The tests use that to
// tell that a combo shows no choice.
std::string ComboText(CDialog& page, int32_t id)
{
    auto* combo = page.GetDlgItemAs<CComboBox>(id);
    return combo && combo->GetCurSel() >= 0 ? combo->GetItemText(combo->GetCurSel()) : std::string();
}

// The rows of a kernel table, each as the text of the fields asked for.
template <class... F> std::vector<std::string> KernelRows(SheetWorld& w, int16_t id, const F&... fields)
{
    std::vector<std::string> rows;
    // Reads the kernel's own tables and not the console's cache, so a test sees what was really
    // stored. The rows are copied out as text, and no pointer into the tables outlives the
    // callback.
    w.kernel.WithDatabase([&](CSimDatabase& db) {
        const CBaseData* t = db.Tables().GetTable(id);
        // A table the database does not have gives no rows instead of a failure.
        for (uint32_t r = 0; t && r < t->GetRowCount(); ++r) {
            std::string line;
            const auto add = [&](const auto& f) {
                // The bar is added only once the line holds text, so callers name a field first
                // that is never empty. Empty fields after it still show: a rule without texts
                // reads "-1|0||".
                if (!line.empty())
                    line += "|";
                // Decided at compile time from the field's type, so a text field is never passed
                // to GetInt, nor a number to GetText.
                if constexpr (std::remove_cvref_t<decltype(f)>::type == CATALOGUE_TEXT)
                    line += simrow::GetText(t->GetRow(r), f);
                else
                    line += std::to_string(simrow::GetInt(t->GetRow(r), f));
            };
            (add(fields), ...);
            rows.push_back(line);
        }
    });
    return rows;
}

// A rule table as the kernel holds it: its name row and its rules in one list, so a single
// comparison covers both.
std::vector<std::string> RuleTableInKernel(SheetWorld& w, int16_t key)
{
    std::vector<std::string> out;
    // The bar belongs to the prefix: without it key 5 would also match a table numbered 50.
    for (const std::string& t : KernelRows(w, T::kId, T::RuleTable, T::Description))
        if (t.rfind(std::to_string(key) + "|", 0) == 0)
            out.push_back(t);
    for (const std::string& r : KernelRows(w, R::kId, R::RuleTable, R::RuleIndex, R::RegexFunc, R::ReplaceString))
        if (r.rfind(std::to_string(key) + "|", 0) == 0)
            out.push_back(r);
    // Deleting and storing a table again may change the order of its rows, so the list is sorted
    // as text. Digits sort before letters, which puts rules "-1|0|..." and "-1|1|..." ahead of the
    // name "-1|Outbound".
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SearchChain, StoredFieldsAndTheMethodsShown)
{
    struct Case {
        const char* what;
        SearchChainFields stored;
        std::array<int32_t, 3> shown;
    };
    // The stored fields are the first method and then what follows multicast, zones and the
    // directory, with 1, 2 and 3 for those methods. {2, 3, 1, 0} is read by following them: first
    // 2, after zones 1, after multicast 3, so zones, multicast, directory. A 0 ends the chain.
    const Case cases[] = {
        {"zones, then multicast, then directory", {2, 3, 1, 0}, {2, 1, 3}},
        {"multicast only", {1, 0, 0, 0}, {1, 0, 0}},
        {"directory, then zones", {3, 0, 0, 2}, {3, 2, 0}},
        {"no search", {0, 0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.stored.Decode(), c.shown);
        // Encoding the shown methods must give back the very same fields, so applying an unchanged
        // chain stores what was there.
        EXPECT_EQ(SearchChainFields::Encode(c.shown[0], c.shown[1], c.shown[2]), c.stored);
    }
    // A first method that is none of the three shows nothing after it.
    EXPECT_EQ((SearchChainFields{5, 1, 1, 1}.Decode()), (std::array<int32_t, 3>{5, 0, 0}));
}

// ---------------------------------------------------------------- security mode

TEST_F(SheetTest, SecurityModeShownAndStored)
{
    using I = SystemSecurityPageIds;
    struct Case {
        const char* what;
        int64_t stored;
        std::vector<int32_t> clicks;
        std::vector<int32_t> checkedAfter; // the type boxes checked after the clicks
        int64_t written;                   // -1: the apply fails with 1554
    };
    // The rows fix the bits: 1 own end points, 2 other end points, 4 MCUs, 8 zones, 0x10 SIP
    // agents. 0x20 has no box and must survive, so 0x21 plus zones is 0x29. Opening from close
    // starts with 7 whatever was stored before, while a click on an open mode that is already
    // chosen leaves the boxes alone.
    const Case cases[] = {
        {"0x12 shown, applied unchanged", 0x12, {}, {I::IDC_OTHER_END_POINTS, I::IDC_SIP_AGENTS}, 0x12},
        {"open from close gives 7", 0, {I::IDC_OPEN}, {I::IDC_OWN_END_POINTS, I::IDC_OTHER_END_POINTS, I::IDC_MCUS}, 7},
        {"open again keeps the boxes", 0x12, {I::IDC_OTHER_END_POINTS, I::IDC_OPEN}, {I::IDC_SIP_AGENTS}, 0x10},
        {"close stores 0", 0x1F, {I::IDC_CLOSE}, {}, 0},
        {"close and open again", 0x18, {I::IDC_CLOSE, I::IDC_OPEN}, {I::IDC_OWN_END_POINTS, I::IDC_OTHER_END_POINTS, I::IDC_MCUS}, 7},
        {"open without a type", 0x04, {I::IDC_MCUS}, {}, -1},
        {"unknown bits stay", 0x21, {I::IDC_ZONES}, {I::IDC_OWN_END_POINTS, I::IDC_ZONES}, 0x29},
    };
    const int32_t boxes[] = {I::IDC_OWN_END_POINTS, I::IDC_OTHER_END_POINTS, I::IDC_MCUS, I::IDC_ZONES, I::IDC_SIP_AGENTS};
    w.kernel.KeepReceived(64, 1 << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.doc.DestroyPropertySheet();
        // Every row stores its own starting mode, because the kernel still holds what the row
        // before it applied.
        ASSERT_TRUE(w.PushSystemInt(S::SysMode, c.stored));
        ASSERT_TRUE(w.Pump([&] { return w.CachedInt(S::SysMode) == c.stored; }));
        auto* page = w.Open<CSystemSecurityPage>(CSystemSecurityPage::kClass, kSecurity);
        ASSERT_NE(page, nullptr);
        // Any value but 0 counts as open; closed has no flag of its own.
        EXPECT_EQ(page->GetCheckedRadioButton(I::IDC_OPEN, I::IDC_CLOSE), c.stored ? I::IDC_OPEN : I::IDC_CLOSE);
        for (int32_t id : c.clicks)
            ASSERT_TRUE(DialogUser(*page).Click(id)) << id;
        for (int32_t id : boxes) {
            // All five boxes are compared, not only those listed, so a box that is checked by
            // mistake fails the row too.
            const bool expected = std::find(c.checkedAfter.begin(), c.checkedAfter.end(), id) != c.checkedAfter.end();
            EXPECT_EQ(page->IsDlgButtonChecked(id) == BST_CHECKED, expected) << id;
            // The boxes can be used just while open is selected; closing disables them all.
            EXPECT_EQ(page->GetDlgItem(id)->IsWindowEnabled() != FALSE,
                      page->GetCheckedRadioButton(I::IDC_OPEN, I::IDC_CLOSE) == I::IDC_OPEN)
                << id;
        }
        Boxes();
        // Taken after the push and the opening of the page, so the difference further down counts
        // the apply alone.
        const size_t before = w.kernel.ReceivedCount(18);
        const BOOL applied = w.Sheet()->PressButton(PSBTN_APPLYNOW);
        if (c.written < 0) {
            EXPECT_FALSE(applied);
            // Comparing the whole list demands one box and no second one.
            EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_SELECT_AUTO_ADD_TYPE)});
            EXPECT_EQ(w.KernelInt(S::SysMode), c.stored);
            continue;
        }
        EXPECT_TRUE(applied);
        EXPECT_EQ(w.KernelInt(S::SysMode), c.written);
        EXPECT_EQ(w.kernel.ReceivedCount(18) - before, c.written == c.stored ? 0u : 1u) << "unchanged writes nothing";
    }
}

// ---------------------------------------------------------------- zone search

TEST_F(SheetTest, ZoneSearchChainShownAndStored)
{
    using Z = SystemZonePageIds;
    const std::string none = LoadResString(IDS_SEARCH_DONT_TRY), multicast = LoadResString(IDS_SEARCH_MULTICAST),
                      zones = LoadResString(IDS_SEARCH_NEIGHBOR_ZONES), directory = LoadResString(IDS_SEARCH_DIRECTORY_GK);
    // The combo number is only tested for 0. A row with 1 or 2 selects in the combo that control
    // names, and the method is then the entry wanted.
    struct Choice {
        int32_t combo; // 0: a click on the control
        int32_t control;
        int32_t method;
    };
    // The shown texts and the written fields are separate, because the combos can keep a chain
    // that is not stored.
    struct Case {
        const char* what;
        SearchChainFields stored;
        bool disconnected;
        std::vector<Choice> acts;
        std::array<std::string, 3> shown; // after the acts
        SearchChainFields written;
        bool disconnectedAfter;
    };
    // Changing one method empties those after it, as multicast chosen first leaves {1, 0, 0, 0}.
    // Starting a search from nothing fills in zones, multicast, directory and also checks the box
    // for disconnected nodes. Turning the search off stores zeros although the combos still show
    // the old chain: {3, 0, 1, 2} reads directory, zones, multicast.
    const Case cases[] = {
        {"2, 1, 3 as stored", {2, 3, 1, 0}, true, {}, {zones, multicast, directory}, {2, 3, 1, 0}, true},
        {"don't try as second leaves no third", {2, 3, 1, 0}, true, {{2, Z::IDC_SECOND, SEARCH_NONE}},
         {zones, none, none}, {2, 0, 0, 0}, true},
        {"a first method changed", {2, 3, 1, 0}, true, {{1, Z::IDC_FIRST, SEARCH_MULTICAST}},
         {multicast, none, none}, {1, 0, 0, 0}, true},
        {"never searched: the default chain", {0, 0, 0, 0}, false, {{0, Z::IDC_SEARCH, 0}},
         {zones, multicast, directory}, {2, 3, 1, 0}, true},
        {"no search stores zeros", {3, 0, 1, 2}, true, {{0, Z::IDC_DONT_SEARCH, 0}}, {directory, zones, multicast},
         {0, 0, 0, 0}, false},
        {"all fields zero show no choice", {0, 0, 0, 0}, false, {}, {"", "", ""}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.doc.DestroyPropertySheet();
        // All five fields are pushed for each row, so nothing the previous row applied can leak
        // into this one.
        ASSERT_TRUE(w.PushSystemInt(S::SysFirstNGSearchMethod, c.stored.first));
        ASSERT_TRUE(w.PushSystemInt(S::SysNGKSearchMethodAfterMC, c.stored.afterMC));
        ASSERT_TRUE(w.PushSystemInt(S::SysNGKSearchMethodAfterDefinedZones, c.stored.afterZones));
        ASSERT_TRUE(w.PushSystemInt(S::SysNGKSearchMethodAfterDGK, c.stored.afterDGK));
        ASSERT_TRUE(w.PushSystemInt(S::SysSearchForNonConnectedNodeViaNGK, c.disconnected));
        // Waits for the last two pushes to reach the cache before the page opens.
        ASSERT_TRUE(w.Pump([&] {
            return w.CachedInt(S::SysNGKSearchMethodAfterDGK) == c.stored.afterDGK &&
                   w.CachedInt(S::SysSearchForNonConnectedNodeViaNGK) == int64_t(c.disconnected);
        }));
        auto* page = w.Open<CSystemZonePage>(CSystemZonePage::kClass, kZones);
        ASSERT_NE(page, nullptr);
        for (const Choice& a : c.acts) {
            if (a.combo == 0) {
                ASSERT_TRUE(DialogUser(*page).Click(a.control));
                continue;
            }
            // The entry is found by the method stored with it and not by its position, so the
            // order of the list does not matter.
            auto* combo = page->GetDlgItemAs<CComboBox>(a.control);
            ASSERT_TRUE(DialogUser(*page).Select(a.control, combo->FindItemData(uint64_t(a.method))));
        }
        EXPECT_EQ(ComboText(*page, Z::IDC_FIRST), c.shown[0]);
        EXPECT_EQ(ComboText(*page, Z::IDC_SECOND), c.shown[1]);
        EXPECT_EQ(ComboText(*page, Z::IDC_THIRD), c.shown[2]);
        EXPECT_EQ(page->IsDlgButtonChecked(Z::IDC_DISCONNECTED) == BST_CHECKED, c.disconnectedAfter);
        ASSERT_TRUE(w.Sheet()->PressButton(PSBTN_APPLYNOW));
        // Read back in the order in which the struct holds its fields: first, after multicast,
        // after zones, after directory.
        const SearchChainFields written{int32_t(w.KernelInt(S::SysFirstNGSearchMethod)),
                                        int32_t(w.KernelInt(S::SysNGKSearchMethodAfterMC)),
                                        int32_t(w.KernelInt(S::SysNGKSearchMethodAfterDefinedZones)),
                                        int32_t(w.KernelInt(S::SysNGKSearchMethodAfterDGK))};
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(w.KernelInt(S::SysSearchForNonConnectedNodeViaNGK), int64_t(c.disconnectedAfter));
    }
}

// The time-out shows its whole 32-bit value and is checked only when typed.
TEST_F(SheetTest, ZoneTimeoutShowsWholeAndIsRanged)
{
    using Z = SystemZonePageIds;
    // Larger than 16 bits can hold and beyond the 600 that typing allows, so one value tests both
    // rules; cut to 16 bits it would show as 4464.
    ASSERT_TRUE(w.PushSystemInt(S::SysNGKTimeoutForLCF, 70000));
    ASSERT_TRUE(w.Pump([&] { return w.CachedInt(S::SysNGKTimeoutForLCF) == 70000; }));
    auto* page = w.Open<CSystemZonePage>(CSystemZonePage::kClass, kZones);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(Z::IDC_TIMEOUT), "70000");
    // Changes another field, so that there is something to save while the time-out stays
    // untouched.
    ASSERT_TRUE(DialogUser(*page).Click(Z::IDC_DISCONNECTED));
    ASSERT_TRUE(w.Sheet()->PressButton(PSBTN_APPLYNOW)) << "an untouched time-out is not checked";
    EXPECT_EQ(w.KernelInt(S::SysNGKTimeoutForLCF), 70000);
    // One above the limit; the 600 typed afterwards is the limit itself and has to pass.
    ASSERT_TRUE(DialogUser(*page).Retype(Z::IDC_TIMEOUT, "601"));
    Boxes();
    EXPECT_FALSE(w.Sheet()->PressButton(PSBTN_APPLYNOW));
    EXPECT_EQ(Boxes(), std::vector<std::string>{FormatResString(IDP_PARSE_INT_RANGE, {"1", "600"})});
    EXPECT_EQ(FocusId(*page), Z::IDC_TIMEOUT);
    ASSERT_TRUE(DialogUser(*page).Retype(Z::IDC_TIMEOUT, "600"));
    ASSERT_TRUE(w.Sheet()->PressButton(PSBTN_APPLYNOW));
    EXPECT_EQ(w.KernelInt(S::SysNGKTimeoutForLCF), 600);
}

// ---------------------------------------------------------------- dial plan

class DialPlanTest : public SheetTest {
protected:
    using D = SystemDialPlanPageIds;
    // A node of that description and number, added by another administrator.
    bool AddNode(const std::string& number, const std::string& description)
    {
        // True once the kernel has taken the row and the console's cache finds it by its number. A
        // refused push returns at once without waiting.
        return w.PushRow(N::kId, "", DB_ADDNEW,
                         [&](uint8_t* row) {
                             simrow::PutText(row, N::Number, number);
                             simrow::PutText(row, N::Description, description);
                             // The id depends on the length of the number alone: "7777" gives
                             // 880004. Two nodes with numbers of the same length in one test would
                             // share it, so a test that adds more needs another scheme.
                             simrow::PutInt(row, N::UniqueID, 880000 + int(number.size()));
                         }) &&
               w.Pump([&] { return w.Server()->FindRecord(number.c_str(), N::kId) != nullptr; });
    }
    std::vector<std::string> GridColumn(CSystemDialPlanPage& page, int32_t col)
    {
        std::vector<std::string> out;
        // Grid rows count from 1, and the last one is GetRowCount() itself.
        for (int32_t r = 1; r <= page.Grid().GetRowCount(); ++r)
            out.push_back(page.Grid().GetValueRowCol(r, col));
        return out;
    }
    CSystemDialPlanPage* Open() { return w.Open<CSystemDialPlanPage>(CSystemDialPlanPage::kClass, kOvx); }
};

TEST_F(DialPlanTest, RowsInOrderANodeBeforeAGroupAndAVanishedFunctionLosesItsRow)
{
    // The demo has a group of this name as well, so the page has to choose between the two.
    ASSERT_TRUE(AddNode("7777", "Transfer"));
    auto* page = Open();
    ASSERT_NE(page, nullptr);
    // The demo has no "Gateway Service": the functions found get rows, in their order.
    const std::vector<std::string> names = {
        "Audio Gateway Service",     "Pickup",            "Specific Pickup", "TUI Busy Forward", "TUI No Answer Forward",
        "TUI Unconditional Forward", "Ad-Hoc Conference", "Transfer",
    };
    EXPECT_EQ(GridColumn(*page, 1), names);
    std::vector<std::string> numbers = GridColumn(*page, 2);
    // An assert, because rows are read by fixed index below.
    ASSERT_EQ(numbers.size(), 8u);
    EXPECT_EQ(numbers[1], "#43");
    EXPECT_EQ(numbers[7], "7777") << "the node, not the group of that name";

    // Pickup goes: each row keeps its own function and number.
    ASSERT_TRUE(w.PushRow(G::kId, "Pickup", DB_DELETE));
    ASSERT_TRUE(w.Pump([&] { return page->Grid().GetRowCount() == 7; }));
    // Specific Pickup has moved up into the row that Pickup left, and its number #44 came along
    // with it.
    EXPECT_EQ(page->Grid().GetValueRowCol(2, 1), "Specific Pickup");
    EXPECT_EQ(page->Grid().GetValueRowCol(2, 2), "#44");
    // Row 2 belonged to Pickup when the page opened. The edit has to go to the function shown
    // there now, which the two searches in the kernel's groups confirm.
    ASSERT_TRUE(TypeCell(*page, D::IDC_NUMBERS, 2, 2, "*71"));
    ASSERT_TRUE(w.Sheet()->PressButton(PSBTN_APPLYNOW));
    const std::vector<std::string> groups = KernelRows(w, G::kId, G::Name, G::Number);
    EXPECT_NE(std::find(groups.begin(), groups.end(), "Specific Pickup|*71"), groups.end());
    EXPECT_EQ(std::find(groups.begin(), groups.end(), "Pickup|*71"), groups.end());
}

TEST_F(DialPlanTest, ChecksInRowOrderWithMessageAndCell)
{
    struct Edit {
        int32_t row;
        const char* typed;
    };
    struct Case {
        const char* what;
        std::vector<Edit> edits;
        std::string message; // empty: shown by the number check, compared with its own text
        int32_t row;         // the current cell's row after the refusal; 0: the apply passes
    };
    // In the second row the edits are made at row 5 and then at row 4, and the refusal names row
    // 4: the checks follow the rows and not the order of editing. In the third, "#4" is the
    // beginning of #43 and #44, which other rows hold.
    const Case cases[] = {
        {"an emptied cell", {{1, ""}}, FormatResString(IDS_TYPE_VALUE_FIELD, {"Audio Gateway Service"}), 1},
        {"the first failing row wins", {{5, ""}, {4, "#42"}}, "", 4},
        {"a prefix of another number", {{1, "#4"}}, "", 1},
        {"star seven passes", {{2, "*7"}}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.doc.DestroyPropertySheet();
        auto* page = Open();
        ASSERT_NE(page, nullptr);
        for (const Edit& e : c.edits)
            ASSERT_TRUE(TypeCell(*page, D::IDC_NUMBERS, e.row, 2, e.typed));
        Boxes();
        const BOOL applied = w.Sheet()->PressButton(PSBTN_APPLYNOW);
        const std::vector<std::string> shown = Boxes();
        if (c.row == 0) {
            EXPECT_TRUE(applied);
            EXPECT_TRUE(shown.empty());
            continue;
        }
        EXPECT_FALSE(applied);
        ASSERT_EQ(shown.size(), 1u);
        // Where the table gives no message, only the number of boxes is checked and not the text.
        if (!c.message.empty()) {
            EXPECT_EQ(shown[0], c.message);
        }
        int32_t row = 0, col = 0;
        // The refusal must select the failing cell, so the user can correct it without searching
        // for it.
        ASSERT_TRUE(page->Grid().GetCurrentCell(row, col));
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, 2);
        EXPECT_EQ(FocusId(*page), D::IDC_NUMBERS);
        EXPECT_TRUE(w.Sheet()->IsApplyEnabled());
    }
    // Looks at the kernel once the loop is over, for the number that its last row applied.
    const std::vector<std::string> groups = KernelRows(w, G::kId, G::Name, G::Number);
    EXPECT_NE(std::find(groups.begin(), groups.end(), "Pickup|*7"), groups.end());
}

// A node's number is its key: the update goes under the old number, and the echo shows
// the new one in its row.
TEST_F(DialPlanTest, ANodeRenumberedByItsOldKeyAndTheEchoUpdatesItsRow)
{
    ASSERT_TRUE(AddNode("7777", "Transfer"));
    auto* page = Open();
    ASSERT_NE(page, nullptr);
    // Row 8 is the last of the functions found, the Transfer node.
    ASSERT_TRUE(TypeCell(*page, D::IDC_NUMBERS, 8, 2, "7778"));
    EXPECT_TRUE(w.Sheet()->IsApplyEnabled());
    ASSERT_TRUE(w.Sheet()->PressButton(PSBTN_APPLYNOW));
    const std::vector<std::string> nodes = KernelRows(w, N::kId, N::Number, N::Description);
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), "7778|Transfer"), nodes.end());
    // Together with the search above, this shows one node renumbered and not a second one added
    // beside it.
    EXPECT_EQ(std::find(nodes.begin(), nodes.end(), "7777|Transfer"), nodes.end());
    EXPECT_EQ(page->Grid().GetValueRowCol(8, 2), "7778");

    // Another administrator renumbers it again.
    ASSERT_TRUE(w.PushRow(N::kId, "7778", DB_UPDATE, [](uint8_t* row) { simrow::PutText(row, N::Number, "7779"); }));
    // The push names the node by 7778, so the page can follow it only if it took that number over
    // as the key after its own apply.
    ASSERT_TRUE(w.Pump([&] { return page->Grid().GetValueRowCol(8, 2) == "7779"; }));
}

TEST_F(DialPlanTest, NumberingStartAndTheRequestedNumberChoices)
{
    // The box has the opposite sense of the field: 0 shows requested numbers as accepted, and
    // clearing the box stores 1 further down.
    ASSERT_TRUE(w.PushSystemInt(S::SysAutoReassignAllE164Req, 0));
    ASSERT_TRUE(w.Pump([&] { return w.CachedInt(S::SysAutoReassignAllE164Req) == 0; }));
    auto* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->IsDlgButtonChecked(D::IDC_ACCEPT_REQUESTED), BST_CHECKED);
    EXPECT_EQ(page->GetCheckedRadioButton(D::IDC_NEW_NUMBER, D::IDC_REJECT), D::IDC_NEW_NUMBER);
    ASSERT_TRUE(DialogUser(*page).Retype(D::IDC_FIRST_NUMBER, ""));
    Boxes();
    EXPECT_FALSE(w.Sheet()->PressButton(PSBTN_APPLYNOW));
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_TYPE_NUMBER_FIELD)});
    EXPECT_EQ(FocusId(*page), D::IDC_FIRST_NUMBER);
    // The field was just emptied, so the typed characters are all it can hold; the x is dropped as
    // it is entered.
    ASSERT_TRUE(DialogUser(*page).Type(D::IDC_FIRST_NUMBER, "4x5"));
    EXPECT_EQ(page->GetDlgItemText(D::IDC_FIRST_NUMBER), "45") << "digits only";

    // Reject has to be picked while the radios are still enabled. Clearing the accept box then
    // disables both, and the pick is not stored: the field for illegal numbers keeps its 1.
    ASSERT_TRUE(DialogUser(*page).Click(D::IDC_REJECT));
    ASSERT_TRUE(DialogUser(*page).Click(D::IDC_ACCEPT_REQUESTED));
    EXPECT_FALSE(page->GetDlgItem(D::IDC_NEW_NUMBER)->IsWindowEnabled());
    EXPECT_FALSE(page->GetDlgItem(D::IDC_REJECT)->IsWindowEnabled());
    ASSERT_TRUE(w.Sheet()->PressButton(PSBTN_APPLYNOW));
    EXPECT_EQ(w.KernelInt(S::SysAutoReassignAllE164Req), 1);
    EXPECT_EQ(w.KernelInt(S::SysAutoReassignIllegalE164Req), 1) << "the stored choice stays";
}

// ---------------------------------------------------------------- number manipulation

class RulesTest : public SheetTest {
protected:
    using M = NumberManipulationIds;
    CNumberManipulation* Open() { return w.Open<CNumberManipulation>(CNumberManipulation::kClass, kCallControl); }
    // The database requests since from: action, then each row's fields that the page fills.
    std::vector<std::string> Sent(size_t from)
    {
        std::vector<std::string> out;
        // The argument is an index into the kept requests, so that list may only grow between the
        // moment the index is taken and this call.
        const std::vector<SimRecord> got = w.kernel.Received(18);
        for (size_t i = from; i < got.size(); ++i) {
            CDataSet set;
            // A request that does not parse as a data set is left out, so the result can be
            // shorter than the list of requests.
            if (!set.ParseMessage(got[i].bytes.data(), got[i].bytes.size()))
                continue;
            std::string line = std::to_string(set.GetAction());
            // The rule table always comes before its rules in the text, whatever their order in
            // the message. A table that is absent adds nothing, while one without rows still adds
            // its name.
            for (CBaseData* t : {set.GetTable(T::kId), set.GetTable(R::kId)}) {
                if (!t)
                    continue;
                line.append(" ").append(t->GetName()).append(":");
                for (uint32_t r = 0; r < t->GetRowCount(); ++r) {
                    const uint8_t* row = t->GetRow(r);
                    if (t->GetTypeId() == T::kId)
                        line += " [" + std::to_string(RecordField(t, T::RuleTable).Get(row)) + " " +
                                std::string(RecordField(t, T::Description).View(row)) + "]";
                    else
                        line += " [" + std::to_string(RecordField(t, R::RuleTable).Get(row)) + " " +
                                std::to_string(RecordField(t, R::RuleIndex).Get(row)) + " " +
                                std::string(RecordField(t, R::RegexFunc).View(row)) + " " +
                                std::string(RecordField(t, R::ReplaceString).View(row)) + " in=" +
                                std::string(RecordField(t, R::InString).View(row)) + " out=" +
                                std::string(RecordField(t, R::OutString).View(row)) + " " +
                                std::to_string(RecordField(t, R::Test).Get(row)) + "]";
                }
            }
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(RulesTest, ApplySendsTheTestThenTheSaveByteForByte)
{
    w.kernel.KeepReceived(64, 1 << 20);
    auto* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(M::IDC_RULE_TABLE), "Outgoing calls");
    ASSERT_EQ(page->Grid().GetRowCount(), 2);
    EXPECT_EQ(page->Grid().GetValueRowCol(1, 2), "^00");
    // Taken after the page has loaded, so loading requests are not counted as sent by the apply.
    const size_t from = w.kernel.Received(18).size();
    ASSERT_TRUE(w.Sheet()->ApplyNow());
    EXPECT_EQ(Sent(from), std::vector<std::string>{}) << "rules left alone are not sent";

    // The replace text is cut to its field; the name too.
    const std::string longReplace(40, '7');
    ASSERT_TRUE(TypeCell(*page, M::IDC_RULES, 2, 3, longReplace.substr(0, 32)));
    ASSERT_TRUE(DialogUser(*page).Retype(M::IDC_RULE_TABLE, "Outbound"));
    // The number goes out with the test messages only; the saved rules carry an empty in text.
    ASSERT_TRUE(DialogUser(*page).Retype(M::IDC_TEST_NUMBER, "0044"));
    ASSERT_TRUE(w.Sheet()->PressButton(PSBTN_APPLYNOW));
    const std::string cut = longReplace.substr(0, 32);
    // Two rounds of three messages: delete, rule table, rules. The first round writes the rules
    // under table 0 with the test mark and number, and the second replaces table -1. Its delete
    // carries the old name, the row as it was, and the message after it the new one.
    EXPECT_EQ(Sent(from), (std::vector<std::string>{
                              "3 NumberManipulationTable:",
                              "1 NumberManipulationTable: [0 Just For Testings]",
                              "1 NumberManipulationRules: [0 0 ^00 + in=0044 out= 1] [0 1 ^0([1-9]) " + cut + " in=0044 out= 1]",
                              "3 NumberManipulationTable: [-1 Outgoing calls]",
                              "1 NumberManipulationTable: [-1 Outbound]",
                              "1 NumberManipulationRules: [-1 0 ^00 + in= out= 0] [-1 1 ^0([1-9]) " + cut + " in= out= 0]",
                          }));
    EXPECT_EQ(RuleTableInKernel(w, -1),
              (std::vector<std::string>{"-1|0|^00|+", "-1|1|^0([1-9])|" + cut, "-1|Outbound"}));
}

// Each of the six messages refused in turn: the kernel keeps rule table -1 with its rules.
TEST_F(RulesTest, ARefusedMessageLeavesTheRuleTableInTheKernel)
{
    // Three rows, the name and two rules; each refusal below has to end with exactly these.
    const std::vector<std::string> before = RuleTableInKernel(w, -1);
    ASSERT_EQ(before.size(), 3u);
    // The counter is the number of messages let through before the refusal: 0 refuses the first, 5
    // the last.
    for (int after = 0; after < 6; ++after) {
        SCOPED_TRACE(after);
        w.doc.DestroyPropertySheet();
        auto* page = Open();
        ASSERT_NE(page, nullptr);
        // A fresh edit each time, since rules left alone are not sent and there would be nothing
        // to refuse.
        ASSERT_TRUE(TypeCell(*page, M::IDC_RULES, 1, 2, "^11"));
        w.kernel.FailNextRequest("rules are busy", after);
        Boxes();
        EXPECT_FALSE(w.Sheet()->PressButton(PSBTN_APPLYNOW));
        const std::vector<std::string> shown = Boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find("rules are busy"), std::string::npos);
        // Each round of three starts with its delete, so messages 0 and 3 report a failed delete
        // and the other four a failed update.
        const uint32_t format = after % 3 == 0 ? IDS_DELETE_FAILED : IDS_UPDATE_FAILED;
        // Only the text before "%1" can be compared with the resource, as the shown message has
        // its details filled in from there.
        const std::string head = LoadResString(format).substr(0, LoadResString(format).find("%1"));
        EXPECT_EQ(shown[0].substr(0, head.size()), head);
        // With 4 or 5 the delete of table -1 has already gone through when the refusal comes, so
        // the old rows must have been sent again to restore it.
        EXPECT_EQ(RuleTableInKernel(w, -1), before);
        EXPECT_TRUE(w.Sheet()->IsApplyEnabled());
    }
}

TEST_F(RulesTest, ATestShowsTheKernelsAnswerAndRuleCommandsMarkThePage)
{
    auto* page = Open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Retype(M::IDC_TEST_NUMBER, "0033123"));
    ASSERT_TRUE(DialogUser(*page).Click(M::IDC_TEST));
    // The answer arrives later than the click, hence the wait. The first rule replaces "^00" by
    // "+", which turns 0033123 into +33123.
    ASSERT_TRUE(w.Pump([&] { return page->Grid().GetValueRowCol(1, 4) == "+33123"; }));
    EXPECT_EQ(page->Grid().GetValueRowCol(1, 1), "0033123");
    // The second rule works on the result of the first. "^0([1-9])" does not match +33123, so the
    // number leaves it unchanged.
    EXPECT_EQ(page->Grid().GetValueRowCol(2, 1), "+33123");
    EXPECT_EQ(page->Grid().GetValueRowCol(2, 4), "+33123");
    EXPECT_EQ(page->GetDlgItemText(M::IDC_RULE_TABLE), "Outgoing calls");

    // The pop-up menu inserts before row 2 and deletes; each marks the page.
    w.doc.DestroyPropertySheet();
    page = Open();
    ASSERT_NE(page, nullptr);
    // The choice is set before the click, because the menu opens and is answered while the click
    // is being handled.
    host.ExpectMenu(M::IDR_RULE_MENU, M::ID_INSERT_RULE);
    ASSERT_TRUE(UserInput::ClickCell(Cell(*page, M::IDC_RULES), 2, 2, true));
    EXPECT_EQ(page->Grid().GetRowCount(), 3);
    // The former second rule is now the third, so the new one went in before it.
    EXPECT_EQ(page->Grid().GetValueRowCol(3, 2), "^0([1-9])");
    EXPECT_TRUE(w.Sheet()->IsApplyEnabled());
    // Three rules, three deletes, each on row 1. The last one finds a single rule left.
    for (int i = 0; i < 3; ++i) {
        host.ExpectMenu(M::IDR_RULE_MENU, M::ID_DELETE_RULE);
        ASSERT_TRUE(UserInput::ClickCell(Cell(*page, M::IDC_RULES), 1, 2, true));
    }
    ASSERT_EQ(page->Grid().GetRowCount(), 1) << "the last rule leaves one empty rule";
    EXPECT_EQ(page->Grid().GetValueRowCol(1, 2), "");
    ASSERT_TRUE(w.Sheet()->PressButton(PSBTN_APPLYNOW));
    // The empty rule is stored like any other, at index 0 with no texts, and the name is kept.
    EXPECT_EQ(RuleTableInKernel(w, -1), (std::vector<std::string>{"-1|0||", "-1|Outgoing calls"}));
}

// A rule table deleted by another console takes its rules along, in the kernel and in the
// console's cache; without a rule table -1 the page shows nothing to edit.
TEST_F(RulesTest, DeletingARuleTableDeletesItsRules)
{
    // Pushed by key: the -1 row's saved key as text.
    std::string key;
    // The key is taken from the kernel's row itself, in the form a delete by key expects.
    w.kernel.WithDatabase([&](CSimDatabase& db) {
        const CBaseData* t = db.Tables().GetTable(T::kId);
        for (uint32_t r = 0; r < t->GetRowCount(); ++r)
            if (simrow::GetInt(t->GetRow(r), T::RuleTable) == -1)
                key = SavedKeyText(*t, r);
    });
    ASSERT_TRUE(w.PushRow(T::kId, key, DB_DELETE));
    // No wait is needed here: the rules went together with their table while the kernel handled
    // the push, although only the table's row was named.
    EXPECT_EQ(RuleTableInKernel(w, -1), std::vector<std::string>{});
    // The cache follows later. The wait ends when the rules are loaded and none belongs to table
    // -1; a missing rules table keeps it waiting, so it does not pass for an empty one.
    ASSERT_TRUE(w.Pump([&] {
        const CBaseData* rules = w.Server()->GetTable(R::kId);
        for (uint32_t r = 0; rules && r < rules->GetRowCount(); ++r)
            if (RecordField(rules, R::RuleTable).Get(rules->GetRow(r)) == -1)
                return false;
        return rules != nullptr;
    }));
    auto* page = Open();
    ASSERT_NE(page, nullptr);
    // Rule table 5, which the groups page lists, is not offered here either.
    EXPECT_EQ(page->GetDlgItemAs<CComboBox>(M::IDC_RULE_TABLE)->GetCount(), 0);
    EXPECT_EQ(page->Grid().GetRowCount(), 0);
}

// An administrator with view rights sees the rules read-only and sends nothing.
TEST_F(RulesTest, ViewRightsSendNothing)
{
    // The administrator has to exist in the kernel before the link below logs in with that name.
    w.kernel.SetAdmin("monitor", "monitor", 2);
    // The document takes ownership; the plain pointer is kept to log in and to watch the load.
    CKernelData* viewer = w.doc.AddServer(std::make_unique<CKernelData>());
    KernelLoginResults login{"127.0.0.2", w.kernel.Port(), "monitor", {}, false};
    login.password.SetPlainText("monitor");
    viewer->TakeLoginResults(login);
    ASSERT_TRUE(w.doc.StartServerLink(*viewer));
    // The page needs the rules, so the wait runs until the first load is over and their table is
    // there. The cache is tested first, as nothing can be read before it exists.
    ASSERT_TRUE(w.Pump([&] { return viewer->GetCache() && !viewer->IsInitialLoadPending() && viewer->GetTable(R::kId); }));
    w.kernel.KeepReceived(64, 1 << 20);
    // The last argument picks the server added above, the second in the document, and not the one
    // with full rights.
    auto* page = w.Open<CNumberManipulation>(CNumberManipulation::kClass, kCallControl, {1});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Grid().IsReadOnly());
    EXPECT_FALSE(UserInput::StartCellEdit(Cell(*page, M::IDC_RULES), 1, 2));
    // The grid refuses edits, so the page is marked as changed by hand. Otherwise the apply would
    // have nothing to do and the test would prove nothing.
    page->Touch(0x01);
    const size_t from = w.kernel.Received(18).size();
    // The result does not matter here, only that no request has reached the kernel.
    w.Sheet()->PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(w.kernel.Received(18).size(), from);
}

TEST_F(SheetTest, RuleTablesAndGroupsAreListed)
{
    using NG = NumberManipulationGroupsIds;
    auto* page = w.Open<CNumberManipulationGroups>(CNumberManipulationGroups::kClass, kCallControl);
    ASSERT_NE(page, nullptr);
    auto* list = page->GetDlgItemAs<CCheckListCtrl>(NG::IDC_RULE_TABLES);
    ASSERT_NE(list, nullptr);
    // The demo's two rule tables, -1 and 5.
    ASSERT_EQ(list->GetItemCount(), 2);
    // The list view first: each name with its number.
    EXPECT_EQ(list->GetItemText(0, 0), "Outgoing calls (-1)");
    EXPECT_EQ(list->GetItemText(0, 1), "-1");
    EXPECT_EQ(list->GetItemText(1, 0), "Branch office (5)");
    EXPECT_EQ(list->GetItemText(1, 1), "5");
    // The combo has entries, as the next check shows, but none is selected when the page opens.
    EXPECT_EQ(ComboText(*page, NG::IDC_GROUP), "");
    EXPECT_EQ(page->GetDlgItemAs<CComboBox>(NG::IDC_GROUP)->GetItemText(0), "Head office");
    // Filling the list and the combo must not count as an edit.
    EXPECT_FALSE(w.Sheet()->IsApplyEnabled());
}

} // namespace

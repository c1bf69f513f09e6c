// Routing locations against the simulated kernel's demo data: the rules grid's country
// choices and cost texts, the rule checks in row order with the current cell, the rules
// replaced as a whole (and put back when the kernel refuses the new ones), new location
// ids, the delete question, and the cost's 8 bytes read and written bit for bit.
#include "SheetTestSupport.h"

#include "pages/lcr/LcrPages.h"
#include "res/StringTable.h"
#include "res/dialogs/LcrIds.h"
#include "sheet/RoutingLocations.h"

#include <bit>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

using namespace sheettest;
using G = CDialingRulesGrid;
using L = tables::RoutingLocations;
using R = tables::RoutingData;
using RulesIds = LcrLocationDialingRulesPageIds;

// A copy of one kernel row that stays valid after the database is left. The defaulted comparison
// includes the cost, compared exactly and not within a tolerance.
struct Rule {
    std::string country, area, provider;
    double cost;
    bool operator==(const Rule&) const = default;
};

// Lets the test framework print a rule readably when two lists differ; it has to be in the
// namespace of Rule to be found.
std::ostream& operator<<(std::ostream& out, const Rule& r)
{
    return out << r.country << "/" << r.area << "/" << r.provider << "/" << r.cost;
}

// The rules are checked at both ends: the grid through the page's cells and the stored list
// through the kernel's database.
class LcrTest : public SheetTest {
protected:
    // The location's rules as the kernel holds them, in table order.
    std::vector<Rule> KernelRules(int32_t location)
    {
        // Copied out row by row, so the caller holds nothing that points into the database. A
        // missing table gives an empty list, like a location without rules.
        std::vector<Rule> rules;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(R::kId);
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r) {
                const uint8_t* row = t->GetRow(r);
                // The table holds the rules of all locations together, so they are picked by the
                // location's id and keep their relative order, which the tests compare.
                if (simrow::GetInt(row, R::RoutingLocationUniqueID) == location)
                    rules.push_back({simrow::GetText(row, R::CountryCode), simrow::GetText(row, R::AreaCode),
                                     simrow::GetText(row, R::ProviderNumber), simrow::GetDouble(row, R::Cost)});
            }
        });
        return rules;
    }
    bool KernelHasLocation(int32_t id)
    {
        // A missing table counts as not having the location.
        bool found = false;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(L::kId);
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                found = found || simrow::GetInt(t->GetRow(r), L::RoutingLocationUniqueID) == id;
        });
        return found;
    }
    // The modeless sheet of one location on its two pages, the rules page active.
    CLCRLocationDialingRulesPage* OpenRules(const char* location)
    {
        // Both pages are opened, as for a user, although the tests work on the second. Null comes
        // back if the sheet does not open or has no rules page, and callers assert on it.
        CMultiPropertySheet* sheet =
            w.OpenNodes({&CLCRLocationGeneralPage::kClass, &CLCRLocationDialingRulesPage::kClass}, {location},
                        NODE_KIND_GATEWAY_LOCATION);
        if (!sheet)
            return nullptr;
        auto* page =
            dynamic_cast<CLCRLocationDialingRulesPage*>(sheet->FindPageOfClass(&CLCRLocationDialingRulesPage::kClass));
        // Leaving the general page runs its checks, so the switch works for a single location with
        // its fields filled; with a country missing the sheet would stay where it is.
        if (page)
            sheet->SetActivePage(page);
        return page;
    }
    static ControlState& GridState(CLCRLocationDialingRulesPage& page) { return *page.FindState(RulesIds::IDC_RULES); }
    // The user types over a cell.
    static bool TypeCell(CLCRLocationDialingRulesPage& page, int32_t row, int32_t col, const std::string& text)
    {
        // Goes through the cell's editor as typing does, unlike SetValueRange, which sets the text
        // directly. False means that the edit could not be started or the text was not taken.
        ControlState& g = GridState(page);
        if (!UserInput::StartCellEdit(g, row, col))
            return false;
        UserInput::ReplaceText(*g.editChild, text);
        return UserInput::CommitCellEdit(g);
    }
    static std::string Cell(CLCRLocationDialingRulesPage& page, int32_t row, int32_t col)
    {
        return page.Grid().GetValueRowCol(row, col);
    }
};

TEST(LcrGrid, CountryChoicesAndConversions)
{
    std::istringstream in(G::CountryChoiceList());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // At least three lines, so the order check below has two countries to compare.
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Any Country");
    // Starts after "Any Country", which is always first and not part of the sorted list.
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find("(800)"), std::string::npos) << lines[i];
        if (i > 1) {
            std::string a = lines[i - 1], b = lines[i];
            // Works on copies, so the messages keep the original spelling. The cast to unsigned
            // char is needed because tolower is undefined for the negative values a plain char may
            // have with accented letters.
            for (std::string* s : {&a, &b})
                for (char& c : *s)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_LE(a, b) << "sorted without regard to case";
        }
    }
    // The code is taken from the last pair of brackets, so "Name (with) brackets (33)" gives 33
    // and not "with". A text without a complete pair gives an empty code instead of failing.
    const struct {
        const char* choice;
        const char* code;
    } fromChoice[] = {
        {"Any Country", "*"},
        {"United Kingdom (44)", "44"},
        {"Name (with) brackets (33)", "33"},
        {"United Kingdom", ""},
        {"", ""},
        {"(", ""},
    };
    for (const auto& c : fromChoice)
        EXPECT_EQ(G::CountryCodeFromChoice(c.choice), c.code) << c.choice;
    // A code the list does not offer gives an empty choice, which the page's check later reports
    // as a rule without a country.
    const struct {
        const char* code;
        const char* choice;
    } fromCode[] = {
        {"*", "Any Country"},
        {"44", "United Kingdom (44)"},
        {"800", ""},  // never offered
        {"9999", ""}, // no longer in the list
        {"", ""},
    };
    for (const auto& c : fromCode)
        EXPECT_EQ(G::ChoiceFromCountryCode(c.code), c.choice) << c.code;
}

TEST(LcrGrid, CostTexts)
{
    // A cost is digits with at most one point and at least one digit, on either side of it. Signs,
    // exponents, spaces and the empty text are refused.
    const struct {
        const char* text;
        bool valid;
        double value;
    } cases[] = {
        {"0", true, 0.0},   {"0.0", true, 0.0}, {"0.00", true, 0.0}, {".5", true, 0.5}, {"0.5", true, 0.5},
        {"12", true, 12.0}, {"3.", true, 3.0},  {"", false, 0},      {".", false, 0},   {"1.2.3", false, 0},
        {"-1", false, 0},   {"1e3", false, 0},  {" 1", false, 0},    {"abc", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at -1, which no accepted text gives, so a value that was never written is
        // noticed.
        double value = -1;
        EXPECT_EQ(G::ParseCost(c.text, &value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_EQ(G::FormatCost(0.5), "0.5");
    EXPECT_EQ(G::FormatCost(2), "2");
    // The sum is 0.30000000000000004 as a double; the shown text is rounded so that this
    // last-digit noise does not appear.
    EXPECT_EQ(G::FormatCost(0.1 + 0.2), "0.3");
    // Up to the largest a double holds; past it the rule would store infinity.
    constexpr double kLargest = std::numeric_limits<double>::max();
    double largest = 0;
    // 17 digits and 292 zeros make a number of 309 digits, 1.7976931348623157e308, which reads as
    // exactly the largest double.
    EXPECT_TRUE(G::ParseCost("17976931348623157" + std::string(292, '0'), &largest));
    EXPECT_EQ(largest, kLargest);
    // A null result pointer is allowed when just the validity is wanted.
    EXPECT_FALSE(G::ParseCost(std::string(400, '9'), nullptr));
    // 2e308 is only a little above the limit and has the same number of digits, so counting digits
    // would not be enough to refuse it.
    EXPECT_FALSE(G::ParseCost("2" + std::string(308, '0'), nullptr));

    // Whatever the size, a stored cost is shown in the plain form the grid takes back.
    EXPECT_EQ(G::FormatCost(1e20), "100000000000000000000");
    EXPECT_EQ(G::FormatCost(1e-7), "0.0000001");
    EXPECT_EQ(G::FormatCost(123456.75), "123456.75");
    // Covers both ends of the range. For the largest double the rounding matters: at 15 digits it
    // would read 1.79769313486232e308, which is past the range, and ParseCost would refuse the
    // grid's own text.
    for (double cost : {1e20, 1.5e300, 1e-7, 123456789.125, 4.9e-324, 1e15 + 0.5, kLargest}) {
        const std::string text = G::FormatCost(cost);
        double back = -1;
        ASSERT_TRUE(G::ParseCost(text, &back)) << cost << " shown as " << text;
        // Showing the value read back gives the same text, so opening and saving a rule again does
        // not make its cost drift.
        EXPECT_EQ(G::FormatCost(back), text) << cost;
        // The value itself may differ by the digits the text dropped. For 4.9e-324 the tolerance
        // underflows to 0, so that one has to come back exactly.
        EXPECT_NEAR(back, cost, std::abs(cost) * 1e-12) << text;
    }
}

// The cost's 8 bytes through the typed field: the kernel's value as it stored it, and a
// written value back bit for bit (payload of a NaN, the sign of zero, the last bit).
TEST_F(LcrTest, TheCostIsADoubleBitForBit)
{
    CBaseData* rules = w.Server()->GetTable(R::kId);
    // The field is bound to a table first and then used on raw rows; ok() tells whether the table
    // really has it as a double.
    const DoubleField<R> cost(rules, R::Cost);
    ASSERT_TRUE(cost.ok());
    std::vector<double> seen;
    for (uint32_t r = 0; r < rules->GetRowCount(); ++r)
        seen.push_back(cost.Get(rules->GetRow(r)));
    // An exact search: it succeeds only if the demo's 0.05 arrived with the same bits as the
    // literal.
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0.05), seen.end());
    // A row of its own, so the writes below do not touch the console's table.
    std::vector<uint8_t> row(rules->GetRowLength(), 0);
    // These are values that ordinary comparison cannot judge: a NaN is not equal to itself and
    // -0.0 equals 0.0. The bit patterns are therefore compared as integers.
    for (double v : {0.1 + 0.2, -0.0, std::numeric_limits<double>::denorm_min(),
                     std::bit_cast<double>(0x7ff8000000000123ull), 1e300}) {
        ASSERT_TRUE(cost.Set(row.data(), v));
        EXPECT_EQ(std::bit_cast<uint64_t>(cost.Get(row.data())), std::bit_cast<uint64_t>(v));
        // Read once more past the typed field, at the column's offset in the row, so a Get and Set
        // that agreed on a wrong place or byte order would still be caught.
        EXPECT_EQ(LoadIntLE(row.data() + R::Cost.offset, 8), int64_t(std::bit_cast<uint64_t>(v)))
            << "little-endian, in the field's own bytes";
    }
    // A field of another type takes no double.
    EXPECT_FALSE(DoubleField<R>(w.Server()->GetTable(L::kId), R::Cost).ok());
}

TEST_F(LcrTest, RuleChecksRunInRowOrderWithTheCurrentCell)
{
    CLCRLocationDialingRulesPage* page = OpenRules("1");
    ASSERT_NE(page, nullptr);
    // The three demo rules are the base for the edits below, which name them by row.
    ASSERT_EQ(page->Grid().GetRuleCount(), 3);
    EXPECT_EQ(Cell(*page, 1, G::COL_COUNTRY), "United Kingdom (44)");
    EXPECT_EQ(Cell(*page, 2, G::COL_COST), "0.05");
    EXPECT_EQ(Cell(*page, 3, G::COL_COUNTRY), "Any Country");
    EXPECT_EQ(page->Grid().GetHeaderBand(G::COL_AREA), "Destination");

    // The edit changes the grid, and row and col give the cell that must be current after the
    // refusal.
    struct Case {
        const char* what;
        std::function<void()> edit;
        uint32_t message; // 0: passes
        int32_t row, col;
    };
    // The edits build on one another, because a refused Apply leaves them in the grid. Each one
    // first mends what the case before left wrong, so the order of the cases matters.
    const Case cases[] = {
        {"a rule without a country (its code no longer listed)",
         [&] { page->Grid().SetValueRange(2, G::COL_COUNTRY, ""); }, IDS_LCR_RULE_NO_COUNTRY, 2, G::COL_COUNTRY},
        {"an empty area before a later row's empty country",
         [&] {
             // Two rules are wrong at once: row 1 lacks its area and row 3 its country. Row 1 is
             // reported, so the checks go row by row and not first through all countries.
             ASSERT_TRUE(TypeCell(*page, 1, G::COL_AREA, ""));
             page->Grid().SetValueRange(3, G::COL_COUNTRY, "");
         },
         IDS_LCR_RULE_NO_AREA, 1, G::COL_AREA},
        {"two rules 44 / * name the first of them",
         [&] {
             // Row 2 is already 44 / *, so giving row 1 the same area makes the pair. Row 3 gets
             // its country back, by the first choice "Any Country", and an area of its own.
             ASSERT_TRUE(TypeCell(*page, 1, G::COL_AREA, "*"));
             ASSERT_TRUE(UserInput::ChooseCell(GridState(*page), 3, G::COL_COUNTRY, 0));
             ASSERT_TRUE(TypeCell(*page, 3, G::COL_AREA, "7"));
         },
         IDS_LCR_RULE_DUPLICATE, 1, G::COL_COUNTRY},
        {"an empty cost",
         [&] {
             // Area 8 in row 2 ends the duplicate, so the empty cost is the one thing left to
             // report.
             ASSERT_TRUE(TypeCell(*page, 2, G::COL_AREA, "8"));
             ASSERT_TRUE(TypeCell(*page, 2, G::COL_COST, ""));
         },
         IDS_LCR_RULE_BAD_COST, 2, G::COL_COST},
        {"a cost of two points after 0.00",
         [&] {
             // "0.00" mends row 2 and has to pass as a cost, so that the check gets as far as row
             // 3.
             ASSERT_TRUE(TypeCell(*page, 2, G::COL_COST, "0.00"));
             ASSERT_TRUE(TypeCell(*page, 3, G::COL_COST, "1.2.3"));
         },
         IDS_LCR_RULE_BAD_COST, 3, G::COL_COST},
        {".5 is a cost", [&] { ASSERT_TRUE(TypeCell(*page, 3, G::COL_COST, ".5")); }, 0, 0, 0},
    };
    // Each case starts from the kernel's rules; the user's edits are kept in the grid
    // until they pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit();
        Boxes();
        const bool applied = w.Sheet()->ApplyNow();
        const std::vector<std::string> shown = Boxes();
        if (c.message == 0) {
            EXPECT_TRUE(applied) << (shown.empty() ? "" : shown[0]);
            continue;
        }
        EXPECT_FALSE(applied);
        // Exactly one message: the checks stop at the first rule that fails.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], LoadResString(c.message));
        int32_t row = 0, col = 0;
        page->Grid().GetCurrentCell(row, col);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(FocusId(*page), RulesIds::IDC_RULES);
        // Case one set the country aside directly, and no later edit brings it back; the duplicate
        // case needs row 2 to be 44 again.
        if (c.message == IDS_LCR_RULE_NO_COUNTRY)
            page->Grid().SetValueRange(2, G::COL_COUNTRY, "United Kingdom (44)");
    }
    // Saved in grid order, the country as its code, the cost as a double.
    EXPECT_EQ(KernelRules(1),
              (std::vector<Rule>{{"44", "*", "", 0.0}, {"44", "8", "1810", 0.0}, {"*", "7", "1810", 0.5}}));
}

// The rules go as a whole: the old ones deleted, the grid's inserted. When the kernel
// refuses the inserts, the deleted rules are sent back and the kernel keeps its list.
TEST_F(LcrTest, RulesAreReplacedAsAWholeAndPutBackWhenRefused)
{
    // Taken before any edit, to compare both after the refusal and, with the changes added, after
    // the accepted save.
    const std::vector<Rule> before = KernelRules(1);
    ASSERT_EQ(before.size(), 3u);
    CLCRLocationDialingRulesPage* page = OpenRules("1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItem(RulesIds::IDC_NEW_RULE)->GetSafeHwnd()->tooltip, "Add a new dialing rule...");
    EXPECT_EQ(page->GetDlgItem(RulesIds::IDC_DELETE_RULE)->GetSafeHwnd()->tooltip, "Remove the selected dialing rule");
    // The menu's answer is prepared before the click, because the menu opens and is answered
    // within it.
    host.ExpectMenu(CLCRLocationDialingRulesPage::kNewRuleMenu, CLCRLocationDialingRulesPage::ID_NEW_LOCAL_RULE);
    ASSERT_TRUE(DialogUser(*page).Click(RulesIds::IDC_NEW_RULE));
    ASSERT_EQ(page->Grid().GetRuleCount(), 4);
    int32_t row = 0, col = 0;
    page->Grid().GetCurrentCell(row, col);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, G::COL_PROVIDER) << "a local rule asks for its provider";
    EXPECT_EQ(Cell(*page, 4, G::COL_COUNTRY), "United Kingdom (44)");
    EXPECT_EQ(Cell(*page, 4, G::COL_AREA), "20");
    // The location's own area is taken already: make it another one.
    ASSERT_TRUE(TypeCell(*page, 4, G::COL_AREA, "21"));
    ASSERT_TRUE(TypeCell(*page, 4, G::COL_COST, "0.25"));
    EXPECT_TRUE(page->m_nModifiedGroups & CLCRLocationDialingRulesPage::T_RULES);

    // The put-back message expected below depends on the refusal meeting the inserts, after the
    // old rules have been deleted.
    w.kernel.FailNextRequest("The rules table is full", 1);
    Boxes();
    EXPECT_FALSE(w.Sheet()->ApplyNow());
    const std::vector<std::string> shown = Boxes();
    // First the kernel's own reason, then the note that the old list was put back on the named
    // server.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("The rules table is full"), std::string::npos);
    EXPECT_EQ(shown[1], FormatResString(IDS_LIST_PUT_BACK, {"127.0.0.2"}));
    EXPECT_EQ(KernelRules(1), before) << "the deleted rules came back";

    // Again, accepted: the new rule set, in grid order.
    EXPECT_TRUE(w.Sheet()->ApplyNow()) << (boxes.shown.empty() ? "" : boxes.shown.back().text);
    std::vector<Rule> after = before;
    // The provider stays empty, as the new local rule was saved without one.
    after.push_back({"44", "21", "", 0.25});
    EXPECT_EQ(KernelRules(1), after);
    EXPECT_EQ(KernelRules(2).size(), 2u) << "the other location's rules are untouched";

    // Deleting a rule of the selected row.
    ASSERT_TRUE(page->Grid().SelectRows(2, 2));
    ASSERT_TRUE(DialogUser(*page).Click(RulesIds::IDC_DELETE_RULE));
    EXPECT_TRUE(w.Sheet()->ApplyNow());
    // Grid rows count from 1 and the list from 0, so row 2 is the element at begin() + 1.
    after.erase(after.begin() + 1);
    EXPECT_EQ(KernelRules(1), after);
}

TEST_F(LcrTest, NewLocationsAreNumberedFromOneWithTheirDefaultRules)
{
    // An empty table of locations.
    CDataSet gone;
    // A copy of the whole locations table, so sending it as a deletion removes every location
    // there is.
    w.kernel.WithDatabase([&](CSimDatabase& db) { gone.AddTableCopy(*db.Tables().GetTable(L::kId)); });
    ASSERT_TRUE(w.kernel.ApplyChange(gone, DB_DELETE));
    // The table has to be there and empty. A missing table would not do, as it could also mean
    // that the console has not received it.
    ASSERT_TRUE(
        w.Pump([&] { return w.Server()->GetTable(L::kId) && w.Server()->GetTable(L::kId)->GetRowCount() == 0; }));
    ASSERT_TRUE(w.Pump([&] { return w.Server()->GetTable(R::kId)->GetRowCount() == 0; }))
        << "a location's rules go with it";

    // This only prepares the user's part; the wizard itself runs later, inside NewRoutingLocation.
    auto finishWizard = [&](const char* name, const std::function<void(CDialog&)>& defaults) {
        // The name and the defaults are captured by value because finishWizard has returned by the
        // time the sheet is played.
        host.ExpectSheet([&, name, defaults](CPropertySheet& s) {
            auto* general = dynamic_cast<CLCRLocationGeneralPage*>(s.GetActivePage());
            ASSERT_NE(general, nullptr);
            DialogUser user(*general);
            // Each check in order.
            const std::pair<uint32_t, std::function<void()>> steps[] = {
                {IDS_LCR_ENTER_LOCATION_NAME, [] {}},
                {IDS_LCR_SELECT_COUNTRY, [&] { EXPECT_TRUE(user.Retype(LcrLocationGeneralPageIds::IDC_NAME, name)); }},
                {IDS_LCR_ENTER_AREA_CODE,
                 [&] {
                     auto* combo = general->GetDlgItemAs<CComboBox>(LcrLocationGeneralPageIds::IDC_COUNTRY);
                     EXPECT_TRUE(user.Select(LcrLocationGeneralPageIds::IDC_COUNTRY,
                                             combo->FindStringExact(-1, "Germany (49)")));
                 }},
            };
            for (const auto& [message, step] : steps) {
                step();
                Boxes();
                // Next is refused, so the wizard stays on this page and the next step can go on
                // with the same controls.
                EXPECT_FALSE(s.PressButton(PSBTN_NEXT));
                EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(message)});
            }
            EXPECT_TRUE(user.Type(LcrLocationGeneralPageIds::IDC_AREA_CODE, "3x0"));
            EXPECT_EQ(general->GetDlgItemText(LcrLocationGeneralPageIds::IDC_AREA_CODE), "30") << "digits only";
            // Next opens the dialog of default rules, so its script is registered before the
            // button is pressed.
            host.Expect(LcrDefaultDialingRulesDlgIds::IDD, defaults);
            EXPECT_TRUE(s.PressButton(PSBTN_NEXT));
            EXPECT_TRUE(s.PressButton(PSBTN_FINISH));
        });
    };
    // The default rules: a long-distance rule needs its provider; the international one is chosen too.
    finishWizard("Berlin", [&](CDialog& d) {
        DialogUser user(d);
        // The international rule has its cost filled in although it is not yet chosen.
        EXPECT_EQ(d.GetDlgItemText(LcrDefaultDialingRulesDlgIds::IDC_INTERNATIONAL_COST), "2");
        Boxes();
        // The long-distance rule is on from the start and its provider is empty, so OK is refused
        // and the dialog stays open.
        d.OnOK();
        EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_LCR_TYPE_PROVIDER)});
        EXPECT_FALSE(d.IsEnded());
        EXPECT_TRUE(user.Type(LcrDefaultDialingRulesDlgIds::IDC_LONG_DISTANCE_PROVIDER, "12#"));
        EXPECT_TRUE(user.Click(LcrDefaultDialingRulesDlgIds::IDC_INTERNATIONAL));
        EXPECT_TRUE(user.Type(LcrDefaultDialingRulesDlgIds::IDC_INTERNATIONAL_PROVIDER, "9"));
        d.OnOK();
        EXPECT_TRUE(d.IsEnded());
    });
    // With no location left the number starts again from 1.
    EXPECT_EQ(lcr::NewRoutingLocation(w.doc, *w.Server()), 1);
    EXPECT_TRUE(host.AllPlayed());
    EXPECT_TRUE(KernelHasLocation(1));
    // The local rule is 49 / 30 without a provider at no cost, the long-distance one 49 / *
    // through 12# at 1, and the international one * / * through 9 at 2.
    EXPECT_EQ(KernelRules(1),
              (std::vector<Rule>{{"49", "30", "", 0.0}, {"49", "*", "12#", 1.0}, {"*", "*", "9", 2.0}}));

    // The second location is created through the console's server object, so the first has to be
    // known there before the next number is asked for.
    ASSERT_TRUE(w.Pump([&] { return w.Server()->GetRoutingLocation(1) != nullptr; }));
    // No rule at all: asked first, and Yes adds none.
    finishWizard("Munich", [&](CDialog& d) {
        DialogUser user(d);
        // The local and long-distance rules are on by default, so these two clicks turn them off;
        // the international one was never on.
        EXPECT_TRUE(user.Click(LcrDefaultDialingRulesDlgIds::IDC_LOCAL));
        EXPECT_TRUE(user.Click(LcrDefaultDialingRulesDlgIds::IDC_LONG_DISTANCE));
        // Queued before OK, because the question is asked and answered inside it.
        boxes.Answer(IDYES);
        d.OnOK();
        EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_LCR_NO_DEFAULT_RULES)});
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(lcr::NewRoutingLocation(w.doc, *w.Server()), 2);
    EXPECT_TRUE(KernelHasLocation(2));
    EXPECT_TRUE(KernelRules(2).empty());
}

TEST_F(LcrTest, DeletingALocationNamesItsGatewaysAndSendsOnlyItsRecord)
{
    // Both gateways at location 1.
    ASSERT_TRUE(w.PushRow(tables::H323Gateway::kId, "701", DB_UPDATE,
                          [](uint8_t* row) { simrow::PutInt(row, tables::H323Gateway::LocationUniqueId, 1); }));
    // The question lists gateways from what the console knows, so it may not be asked before the
    // change to 701 has arrived there.
    ASSERT_TRUE(w.Pump([&] {
        const uint8_t* gw = w.Server()->FindRecord("701", tables::H323Gateway::kId);
        return gw && simrow::GetInt(gw, tables::H323Gateway::LocationUniqueId) == 1;
    }));
    // Each gateway stands on its own line with its name and its server's address, so the user sees
    // what loses its location.
    const std::string question =
        FormatResString(IDS_LCR_DELETE_LOCATION, {"Head office", LoadResString(IDS_LCR_LOCATION_USED_BY) +
                                                                     "\nGateway 1 - 127.0.0.2\nGateway 2 - 127.0.0.2"});
    // With No the call returns false and the kernel still has the location.
    boxes.Answer(IDNO);
    EXPECT_FALSE(lcr::DeleteRoutingLocation(w.doc, 1, *w.Server()));
    EXPECT_EQ(Boxes(), std::vector<std::string>{question});
    EXPECT_TRUE(KernelHasLocation(1));

    w.kernel.KeepReceived(16, 1 << 20);
    // Counted after recording has begun, so the message at this index is the first one the
    // deletion sends.
    const size_t from = w.kernel.Received(18).size();
    boxes.Answer(IDYES);
    EXPECT_TRUE(lcr::DeleteRoutingLocation(w.doc, 1, *w.Server()));
    EXPECT_EQ(Boxes(), std::vector<std::string>{question});
    EXPECT_FALSE(KernelHasLocation(1));
    const std::vector<SimRecord> got = w.kernel.Received(18);
    // One message for the whole deletion. Its single table is the locations table, so the rules
    // are left to the kernel, which removes them along with their location.
    ASSERT_EQ(got.size(), from + 1);
    CDataSet sent;
    ASSERT_TRUE(sent.ParseMessage(got[from].bytes.data(), got[from].bytes.size()));
    EXPECT_EQ(sent.GetAction(), DB_DELETE);
    EXPECT_EQ(sent.TableIds(), std::vector<int16_t>{L::kId});

    // A location no gateway uses; one that does not exist asks nothing.
    boxes.Answer(IDNO);
    // Location 2 is unused now that both gateways are at 1, so the question says so instead of
    // listing names.
    EXPECT_FALSE(lcr::DeleteRoutingLocation(w.doc, 2, *w.Server()));
    EXPECT_EQ(Boxes(), std::vector<std::string>{FormatResString(
                           IDS_LCR_DELETE_LOCATION, {"Branch office", LoadResString(IDS_LCR_LOCATION_UNUSED)})});
    // Until the console has dropped the record it would still find location 1 and ask about it.
    ASSERT_TRUE(w.Pump([&] { return w.Server()->GetRoutingLocation(1) == nullptr; }));
    EXPECT_FALSE(lcr::DeleteRoutingLocation(w.doc, 1, *w.Server()));
    EXPECT_TRUE(Boxes().empty());
}

// Several locations: the name only for one, no country where theirs differ (one must be
// chosen before the page lets go), and no rules to edit.
TEST_F(LcrTest, SeveralLocationsShareNoNameAndNoRules)
{
    using GIds = LcrLocationGeneralPageIds;
    CMultiPropertySheet* sheet = w.OpenNodes({&CLCRLocationGeneralPage::kClass, &CLCRLocationDialingRulesPage::kClass},
                                             {"1", "2"}, NODE_KIND_GATEWAY_LOCATION);
    ASSERT_NE(sheet, nullptr);
    auto* general = dynamic_cast<CLCRLocationGeneralPage*>(sheet->FindPageOfClass(&CLCRLocationGeneralPage::kClass));
    ASSERT_NE(general, nullptr);
    EXPECT_FALSE(general->FindState(GIds::IDC_NAME)->IsEditable());
    EXPECT_TRUE(general->FindState(GIds::IDC_DESCRIPTION)->IsEditable());
    auto* country = general->GetDlgItemAs<CComboBox>(GIds::IDC_COUNTRY);
    // -1 means no selection: the two countries, United Kingdom and France, differ and there is no
    // N/A entry here.
    EXPECT_EQ(country->GetCurSel(), -1);
    auto* rules =
        dynamic_cast<CLCRLocationDialingRulesPage*>(sheet->FindPageOfClass(&CLCRLocationDialingRulesPage::kClass));
    ASSERT_NE(rules, nullptr);
    Boxes();
    // The switch is refused by the general page's own check, so that page stays active and shows
    // the message.
    sheet->SetActivePage(rules);
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_LCR_SELECT_COUNTRY)});
    EXPECT_EQ(sheet->GetActivePage(), general);
    // Choosing one country for both locations is enough to satisfy the check, and the same switch
    // then goes through.
    ASSERT_TRUE(DialogUser(*general).Select(GIds::IDC_COUNTRY, country->FindStringExact(-1, "France (33)")));
    sheet->SetActivePage(rules);
    ASSERT_EQ(sheet->GetActivePage(), rules);
    // Both locations have rules, but the grid shows none, since one list cannot stand for two;
    // read-only and with both buttons off, it also cannot replace either list.
    EXPECT_EQ(rules->Grid().GetRuleCount(), 0);
    EXPECT_TRUE(rules->Grid().IsReadOnly());
    EXPECT_FALSE(rules->GetDlgItem(RulesIds::IDC_NEW_RULE)->IsWindowEnabled());
    EXPECT_FALSE(rules->GetDlgItem(RulesIds::IDC_DELETE_RULE)->IsWindowEnabled());
}

} // namespace

// Small things pages do as an administrator meets them, one case each: what an empty or
// negative stored value shows, what an emptied edit stores, the order of the checks, what
// is saved when the server sent no table of it, how a grid shares its width, what the
// kernel's answer of a test reloads, and the pictures of the new and delete buttons.
#include "NodePagesFixture.h"

#include "pages/lcr/LcrPages.h"
#include "pages/node/CallRedirectionPage.h"
#include "pages/node/ServicePages.h"
#include "pages/system/SystemRootPages.h"
#include "res/Icons.h"
#include "res/StringTable.h"
#include "res/dialogs/BWGroupBandwidthIds.h"
#include "res/dialogs/CallRedirectionPageIds.h"
#include "res/dialogs/LcrIds.h"
#include "res/dialogs/NumberManipulationIds.h"
#include "res/dialogs/ServicePagesIds.h"

#include <functional>

namespace sheettest {
namespace {

// Adds nothing to the node pages' fixture; the separate name groups these cases in the test
// output.
class PageDetails : public NodePagesTest {};

// Runs all cases in one test body, on one fixture and one simulated kernel. What a case pushes or
// stores is therefore still there for the cases after it, so a new case should set up the values
// it depends on, or use nodes of its own.
TEST_F(PageDetails, EachCase)
{
    using CF = CallRedirectionPageIds;
    using SP = MCUServicePageIds;
    using BW = BWGroupBandwidthIds;
    using RulesIds = LcrLocationDialingRulesPageIds;
    using NM = NumberManipulationIds;
    using R = tables::NumberManipulationRules;
    using T = tables::NumberManipulationTable;
    // Each case is a lambda, so a failed ASSERT inside it returns from that lambda only and the
    // cases after it still run.
    const struct Case {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"an MCU service's negative bandwidth shows empty",
         [&] {
             ASSERT_TRUE(PushRow(tables::MCUService::kId, "8001", DB_UPDATE,
                                 [](uint8_t* row) { simrow::PutInt(row, tables::MCUService::VideoBW, -1); }));
             // The push changes the kernel's row, while the page reads the console's copy. Opening
             // the page before the copy holds -1 could show the older value.
             ASSERT_TRUE(w.Pump([&] {
                 return w.Server()->FindRecord("8001", tables::MCUService::kId) &&
                        simrow::GetInt(w.Server()->FindRecord("8001", tables::MCUService::kId),
                                       tables::MCUService::VideoBW) == -1;
             }));
             auto* page = Open<CMCUServicePage>(CMCUServicePage::kClass, {"8001"}, NODE_KIND_MCU_SERVICE);
             ASSERT_NE(page, nullptr);
             EXPECT_EQ(page->GetDlgItemText(SP::IDC_BANDWIDTH), "");
             // Nothing was typed, so the empty box must not be taken for a new value. Unlike the
             // emptied limit in the next case, which stores 0, the -1 has to survive an Apply.
             EXPECT_TRUE(w.Sheet()->Apply());
             EXPECT_EQ(KernelInt("8001", tables::MCUService::VideoBW), -1) << "untouched, it stays";
         }},
        {"a bandwidth group's emptied limit stores 0",
         [&] {
             CMultiPropertySheet* sheet =
                 OpenPages({FindPageClass("CBWGroupBandwidth")}, {"520"}, NODE_KIND_BANDWIDTH_GROUP);
             ASSERT_NE(sheet, nullptr);
             CItemPropertyPage* page = sheet->GetItemPage(0);
             // A limit other than 0 is stored first. Otherwise the 0 expected at the end could be
             // the value the group had from the start, and the check would prove nothing.
             ASSERT_TRUE(DialogUser(*page).Retype(BW::IDC_MAX_INTERNAL, "2048"));
             ASSERT_TRUE(sheet->Apply());
             ASSERT_EQ(KernelInt("520", tables::BWGroup::InternalBWLimit), 2048);
             ASSERT_TRUE(w.Pump([&] { return page->GetDlgItemText(BW::IDC_MAX_INTERNAL) == "2048"; }));
             ASSERT_TRUE(DialogUser(*page).Retype(BW::IDC_MAX_INTERNAL, ""));
             // Reading the boxes also clears them, so the list compared after Apply holds only
             // what that Apply showed.
             Boxes();
             EXPECT_TRUE(sheet->Apply());
             EXPECT_EQ(Boxes(), std::vector<std::string>{});
             EXPECT_EQ(KernelInt("520", tables::BWGroup::InternalBWLimit), 0);
         }},
        {"a ring time of 0 shows empty",
         [&] {
             ASSERT_TRUE(
                 PushNode("10027", DB_UPDATE, [](uint8_t* row) { simrow::PutInt(row, N::NoAnswerTimeout, 0); }));
             // Waits for the console's copy to hold the 0, since the page fills its ring time from
             // there when it opens.
             ASSERT_TRUE(w.Pump([&] {
                 const uint8_t* row = w.Server()->FindRecord("10027", N::kId);
                 return row && simrow::GetInt(row, N::NoAnswerTimeout) == 0;
             }));
             auto* page = Open<CCallRedirectionPage>(CCallRedirectionPage::kClass, {"10027"}, NODE_KIND_CORSA);
             ASSERT_NE(page, nullptr);
             EXPECT_EQ(page->GetDlgItemText(CF::IDC_RING_TIME), "");
         }},
        {"the no-answer destination is checked before the ring time, the busy one after it",
         [&] {
             auto* page = Open<CCallRedirectionPage>(CCallRedirectionPage::kClass, {"10027"}, NODE_KIND_CORSA);
             ASSERT_NE(page, nullptr);
             DialogUser user(*page);
             ASSERT_TRUE(user.Click(CF::IDC_NO_ANSWER_BOX));
             ASSERT_TRUE(user.Click(CF::IDC_BUSY_BOX));
             // Three entries are wrong at once: 501 is one above the upper limit of 500, and both
             // destinations are the node's own number 10027. Each Apply reports just the first
             // fault it meets, so correcting them one by one reveals the order of the checks:
             // no-answer destination, ring time, busy destination.
             ASSERT_TRUE(user.Retype(CF::IDC_RING_TIME, "501"));
             ASSERT_TRUE(user.Retype(CF::IDC_NO_ANSWER, "10027"));
             ASSERT_TRUE(user.Retype(CF::IDC_BUSY, "10027"));
             Boxes();
             EXPECT_FALSE(w.Sheet()->Apply());
             EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_FORWARD_TO_SELF)});
             // Both destinations give the same message, so only the focused control tells which of
             // them was refused.
             EXPECT_EQ(FocusId(*page), CF::IDC_NO_ANSWER);
             // With 10024 the first check passes and the ring time is the next to fail. Once that
             // becomes 20, within 1 to 500, the busy destination is reached.
             ASSERT_TRUE(user.Retype(CF::IDC_NO_ANSWER, "10024"));
             EXPECT_FALSE(w.Sheet()->Apply());
             EXPECT_EQ(Boxes(), std::vector<std::string>{FormatResString(IDP_PARSE_INT_RANGE, {"1", "500"})});
             ASSERT_TRUE(user.Retype(CF::IDC_RING_TIME, "20"));
             EXPECT_FALSE(w.Sheet()->Apply());
             EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_FORWARD_TO_SELF)});
             EXPECT_EQ(FocusId(*page), CF::IDC_BUSY);
         }},
        {"a location's rules are saved when the server sent no rules at all",
         [&] {
             // Drops the table from the console's cache only, before the sheet opens, so the page
             // starts with no rules table to copy from. The kernel keeps its own table, which is
             // read at the end.
             ASSERT_TRUE(w.Server()->GetCache()->DeleteTable(tables::RoutingData::kId));
             CMultiPropertySheet* sheet =
                 w.OpenNodes({&CLCRLocationGeneralPage::kClass, &CLCRLocationDialingRulesPage::kClass}, {"1"},
                             NODE_KIND_GATEWAY_LOCATION);
             ASSERT_NE(sheet, nullptr);
             auto* page = dynamic_cast<CLCRLocationDialingRulesPage*>(
                 sheet->FindPageOfClass(&CLCRLocationDialingRulesPage::kClass));
             ASSERT_NE(page, nullptr);
             sheet->SetActivePage(page);
             // The menu choice is set up before the click, because the click is what opens the
             // menu.
             host.ExpectMenu(CLCRLocationDialingRulesPage::kNewRuleMenu,
                             CLCRLocationDialingRulesPage::ID_NEW_LOCAL_RULE);
             ASSERT_TRUE(DialogUser(*page).Click(RulesIds::IDC_NEW_RULE));
             // The count doubles as the row of the new rule: rules are numbered from 1 and the new
             // one is last, so with a single rule the edit goes to row 1.
             const int32_t rule = page->Grid().GetRuleCount();
             ASSERT_GE(rule, 1);
             // An area of its own: the location's own one has its rule in the kernel.
             ControlState& cells = *page->FindState(RulesIds::IDC_RULES);
             ASSERT_TRUE(UserInput::StartCellEdit(cells, rule, CDialingRulesGrid::COL_AREA));
             UserInput::ReplaceText(*cells.editChild, "29");
             // The typed text sits in the cell's edit control until it is committed; only then
             // does the grid take it over for Apply to save.
             ASSERT_TRUE(UserInput::CommitCellEdit(cells));
             ASSERT_TRUE(sheet->ApplyNow()) << (boxes.shown.empty() ? "" : boxes.shown.back().text);
             // Counts the kernel's rows that belong to location 1 and have area 29; each
             // comparison adds 1 or 0. Reading the kernel's database rather than the page shows
             // that the rule was really sent.
             size_t rules = 0;
             w.kernel.WithDatabase([&](CSimDatabase& db) {
                 CBaseData* t = db.Tables().GetTable(tables::RoutingData::kId);
                 for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                     rules += simrow::GetInt(t->GetRow(r), tables::RoutingData::RoutingLocationUniqueID) == 1 &&
                              simrow::GetText(t->GetRow(r), tables::RoutingData::AreaCode) == "29";
             });
             EXPECT_GE(rules, 1u) << "the new local rule reached the kernel";
         }},
        {"the new and delete buttons are pictures with their tips, reached by Tab",
         [&] {
             CMultiPropertySheet* sheet =
                 w.OpenNodes({&CLCRLocationDialingRulesPage::kClass}, {"1"}, NODE_KIND_GATEWAY_LOCATION);
             ASSERT_NE(sheet, nullptr);
             CItemPropertyPage* page = sheet->GetItemPage(0);
             const struct {
                 int32_t id;
                 uint32_t icon;
                 uint32_t tip;
             } buttons[] = {{RulesIds::IDC_NEW_RULE, IDI_NEW_ITEM, IDS_LCR_NEW_RULE_TIP},
                            {RulesIds::IDC_DELETE_RULE, IDI_DELETE_ITEM, IDS_LCR_DELETE_RULE_TIP}};
             for (const auto& b : buttons) {
                 ControlState* s = page->FindState(b.id);
                 ASSERT_NE(s, nullptr);
                 EXPECT_TRUE(s->style & CS_ICON);
                 EXPECT_EQ(s->image, b.icon);
                 EXPECT_EQ(s->tooltip, LoadResString(b.tip));
                 EXPECT_TRUE(s->IsTabStop());
             }
             // Starts from the grid, so one Tab has to land on the new button, the next stop after
             // it.
             page->SetFocusTo(page->FindState(RulesIds::IDC_RULES));
             ASSERT_TRUE(UserInput::Tab(*page));
             EXPECT_EQ(FocusId(*page), RulesIds::IDC_NEW_RULE);
         }},
        {"the rule grid's four columns share its width",
         [&] {
             auto* page = w.Open<CNumberManipulation>(CNumberManipulation::kClass, 19);
             ASSERT_NE(page, nullptr);
             const int32_t width = page->Grid().GetColWidth(1);
             EXPECT_GT(width, 0);
             for (int32_t col = 2; col <= 4; ++col)
                 EXPECT_EQ(page->Grid().GetColWidth(col), width) << col;
             const DlgRect shown = page->GetDlgItem(NM::IDC_RULES)->GetControlRect();
             if (shown.cx > 0) {
                 // Together the two bounds allow only the whole-number quarter of the control's
                 // width, with at most 3 left over. For a width of 402 each column is 100: 400 is
                 // not above 402 and is greater than 398.
                 EXPECT_LE(4 * width, shown.cx);
                 EXPECT_GT(4 * width, shown.cx - 4);
             }
         }},
        {"test rules the kernel holds show when it adds anything",
         [&] {
             // Puts a test rule into table 0 before the page exists. Waiting for it in the
             // console's cache ensures that the later reload has the rule at hand.
             ASSERT_TRUE(w.PushRow(R::kId, "", DB_ADDNEW, [](uint8_t* row) {
                 simrow::PutInt(row, R::RuleTable, 0);
                 simrow::PutInt(row, R::RuleIndex, 0);
                 simrow::PutText(row, R::RegexFunc, "^0");
                 simrow::PutText(row, R::InString, "0123");
                 simrow::PutText(row, R::OutString, "+44123");
                 simrow::PutInt(row, R::Test, 1);
             }));
             ASSERT_TRUE(w.Pump([&] {
                 const CBaseData* t = w.Server()->GetTable(R::kId);
                 for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                     if (simrow::GetInt(t->GetRow(r), R::RuleTable) == 0)
                         return true;
                 return false;
             }));
             auto* page = w.Open<CNumberManipulation>(CNumberManipulation::kClass, 19);
             ASSERT_NE(page, nullptr);
             // The rule is already in the cache, yet a newly opened page must not show it. This
             // makes its later appearance the effect of the next push alone.
             EXPECT_NE(page->Grid().GetValueRowCol(1, 1), "0123");
             // The test table's name comes alone: the page shows the kernel's answer.
             ASSERT_TRUE(w.PushRow(T::kId, "", DB_ADDNEW, [](uint8_t* row) {
                 simrow::PutInt(row, T::RuleTable, 0);
                 simrow::PutText(row, T::Description, "Just For Testings");
             }));
             // The pushed row carries a name and no rule, so the "0123" that appears must come
             // from the rule held since the first push.
             EXPECT_TRUE(w.Pump([&] { return page->Grid().GetValueRowCol(1, 1) == "0123"; }))
                 << page->Grid().GetValueRowCol(1, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closes the sheet the previous case left open, even if that case stopped early, so each
        // case opens its own.
        w.doc.DestroyPropertySheet();
        c.run();
    }
}

} // namespace
} // namespace sheettest

// The service selection, dialing, product information, MCU service session, status and
// H.323 parameters pages against the simulated kernel's demo: gateway search rules (10000
// higher then lower with 128 Kbps more, 10001 exact, 10002 higher, 10003 lower, 10016 none),
// the ad-hoc services 8002 (in the default ad-hoc group), 8011 (free) and 8012 (in "Ad-hoc
// users", dedicated to 10008), the gateways' and MCUs' H.323 records, and the permanent
// non-registered device 4013.
#include "NodePagesFixture.h"

#include "pages/node/ServicePages.h"
#include "res/StringTable.h"
#include "res/dialogs/ServicePagesIds.h"

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace {

using namespace sheettest;
using GW = GWServicesPageIds;
using MS = MCUServicesPageIds;
using SP = MCUServicePageIds;
using HP = H323PageIds;
using HA = H323AdvancedIds;
using ST = StatusPageIds;
using R = tables::GateWayServiceListRules;
using H = tables::H323;
using DM = tables::DedicatedMCUServiceGroups;

// Adds small readers for page controls and kernel tables to the node page fixture. The tests
// compare two sides: what a page shows, read through its controls, and what was stored, read from
// the simulated kernel, so a page that merely looks right after Apply does not pass.
class ServicePagesTest : public NodePagesTest {
protected:
    static int32_t Check(CDialog& page, int32_t id) { return page.GetDlgItemAs<CButton>(id)->GetCheck(); }
    // Gives an empty string when nothing is selected, which keeps "no selection" apart from the
    // entry "N/A" that a page selects for differing values.
    static std::string Chosen(CDialog& page, int32_t id)
    {
        auto* c = page.GetDlgItemAs<CComboBox>(id);
        return c->GetCurSel() >= 0 ? c->GetItemText(c->GetCurSel()) : std::string();
    }
    // The whole text must match: "Ad-hoc 800" and "Ad-hoc 801" differ only in their last
    // character, so a prefix search could pick the wrong service. The start index of -1 searches
    // the list from its top.
    static bool Choose(DialogUser& user, CDialog& page, int32_t id, const std::string& text)
    {
        return user.Select(id, page.GetDlgItemAs<CComboBox>(id)->FindStringExact(-1, text));
    }
    // The kernel's dedicated services, as owner-member pairs.
    std::vector<std::pair<std::string, std::string>> Dedications()
    {
        // Rows are copied out while the database is held, so callers may change the table while
        // they walk the result.
        std::vector<std::pair<std::string, std::string>> out;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(DM::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                out.emplace_back(simrow::GetText(t->GetRow(r), DM::OwnerNumber),
                                 simrow::GetText(t->GetRow(r), DM::MemberNumber));
        });
        // Sorted by owner, then member, so that the order of rows in the table does not matter.
        // Expected lists have to be written in the same order.
        std::sort(out.begin(), out.end());
        return out;
    }
    // A reading of -999 is taken as "this number has no rules row". It differs from -1, which is
    // what a row holds for a limit that is not set.
    bool KernelHasRules(const std::string& number) { return KernelInt(number, R::BWSearchRule) != -999; }
};

TEST_F(ServicePagesTest, GatewayRuleAndLimitStatesFollowTheSelection)
{
    // Each case is one selection and the complete state the page must derive from it.
    // BST_INDETERMINATE in a limit box means the selected endpoints disagree, and its edit then
    // shows "N/A" and is locked.
    const struct Case {
        std::vector<const char*> numbers;
        // Zero is what GetCheckedRadioButton returns when no button in the range is checked, so it
        // can be compared directly.
        int32_t radio; // the checked rule, 0: none
        bool rulesEnabled;
        int32_t more; // the more-limit box
        bool moreEnabled, moreEditEnabled;
        const char* moreText;
        int32_t less;
        bool lessEnabled;
        const char* lessText;
    } cases[] = {
        {{"10000"}, GW::IDC_RULE_HIGHER_THEN_LOWER, true, BST_CHECKED, true, true, "128", BST_UNCHECKED, true, ""},
        {{"10001"}, GW::IDC_RULE_SAME, true, BST_UNCHECKED, false, false, "", BST_UNCHECKED, false, ""},
        {{"10002"}, GW::IDC_RULE_HIGHER, true, BST_CHECKED, true, true, "256", BST_UNCHECKED, false, ""},
        {{"10003"}, GW::IDC_RULE_LOWER, true, BST_UNCHECKED, false, false, "", BST_CHECKED, true, "64"},
        // Different rules: no radio; a limit one of them does not use stays off.
        {{"10000", "10002"}, 0, true, BST_INDETERMINATE, true, false, "N/A", BST_UNCHECKED, false, ""},
        {{"10002", "10003"}, 0, true, BST_INDETERMINATE, false, false, "N/A", BST_INDETERMINATE, false, "N/A"},
        // An endpoint without rules: none of them can be edited, the group still can.
        {{"10000", "10016"},
         GW::IDC_RULE_HIGHER_THEN_LOWER,
         false,
         BST_CHECKED,
         false,
         false,
         "128",
         BST_UNCHECKED,
         false,
         ""},
    };
    for (const Case& c : cases) {
        // Closes the sheet of the case before, so that the controls are filled anew from this
        // case's selection.
        w.doc.DestroyPropertySheet();
        CMultiPropertySheet* sheet = nullptr;
        // The numbers are spelled out as a braced list, so one or two are handled here. A third
        // number in a case would be left out without a failure.
        if (c.numbers.size() == 1)
            sheet = OpenPages({&CGWServicesPage::kClass}, {c.numbers[0]}, NODE_KIND_H323_END_POINT);
        else
            sheet = OpenPages({&CGWServicesPage::kClass}, {c.numbers[0], c.numbers[1]}, NODE_KIND_H323_END_POINT);
        ASSERT_NE(sheet, nullptr);
        auto* page = dynamic_cast<CGWServicesPage*>(sheet->GetItemPage(0));
        ASSERT_NE(page, nullptr);
        const std::string name =
            std::string(c.numbers[0]) + (c.numbers.size() > 1 ? std::string("+") + c.numbers[1] : "");
        // Both this call and the loop below rely on the rule buttons having consecutive ids from
        // IDC_RULE_SAME to IDC_RULE_LOWER_THEN_HIGHER.
        EXPECT_EQ(page->GetCheckedRadioButton(GW::IDC_RULE_SAME, GW::IDC_RULE_LOWER_THEN_HIGHER), c.radio) << name;
        // The five-button state is shared: either all rules can be chosen or none can, even when
        // the selected rules differ and no button is checked.
        for (int32_t id = GW::IDC_RULE_SAME; id <= GW::IDC_RULE_LOWER_THEN_HIGHER; ++id)
            EXPECT_EQ(Enabled(*page, id), c.rulesEnabled) << name << " radio " << id;
        EXPECT_EQ(Check(*page, GW::IDC_MORE_LIMIT), c.more) << name;
        EXPECT_EQ(Enabled(*page, GW::IDC_MORE_LIMIT), c.moreEnabled) << name;
        EXPECT_EQ(Enabled(*page, GW::IDC_MORE), c.moreEditEnabled) << name;
        EXPECT_EQ(page->GetDlgItemText(GW::IDC_MORE), c.moreText) << name;
        EXPECT_EQ(Check(*page, GW::IDC_LESS_LIMIT), c.less) << name;
        EXPECT_EQ(Enabled(*page, GW::IDC_LESS_LIMIT), c.lessEnabled) << name;
        EXPECT_EQ(page->GetDlgItemText(GW::IDC_LESS), c.lessText) << name;
        // Holds for the pair with 10016 too: the group is stored with the node and not with the
        // rules, so a missing rules row does not lock it.
        EXPECT_TRUE(Enabled(*page, GW::IDC_GROUP)) << name;
    }
}

TEST_F(ServicePagesTest, GatewayLimitsSwitchOnAt64AndAreCheckedBeforeTheyAreStored)
{
    auto* page = Open<CGWServicesPage>(CGWServicesPage::kClass, {"10000"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    DialogUser user(*page);
    // 10000 starts with only the higher limit in use, so this click turns the lower one on. The
    // empty edit gets 64 as its first value and is unlocked.
    ASSERT_TRUE(user.Click(GW::IDC_LESS_LIMIT));
    EXPECT_EQ(Check(*page, GW::IDC_LESS_LIMIT), BST_CHECKED);
    EXPECT_EQ(page->GetDlgItemText(GW::IDC_LESS), "64");
    EXPECT_TRUE(Enabled(*page, GW::IDC_LESS));
    // The higher limit was on with 128, so this click turns it off, which clears the text as well
    // as locking the edit.
    ASSERT_TRUE(user.Click(GW::IDC_MORE_LIMIT));
    EXPECT_EQ(page->GetDlgItemText(GW::IDC_MORE), "");
    EXPECT_FALSE(Enabled(*page, GW::IDC_MORE));
    // 2000 is above the upper bound of 1536, so Apply has to stop with a message.
    ASSERT_TRUE(user.Retype(GW::IDC_LESS, "2000"));
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Please enter an integer between 1 and 1536."});
    // Still -1, the unset limit: a refused Apply must not have written the value before checking
    // it.
    EXPECT_EQ(KernelInt("10000", R::LowerBWDeltaLimit), -1);
    ASSERT_TRUE(user.Retype(GW::IDC_LESS, "96"));
    ASSERT_TRUE(w.Sheet()->Apply());
    // The refusal's message was already taken by the Boxes call above, so an empty list here shows
    // that the second Apply raised nothing.
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(KernelInt("10000", R::LowerBWDeltaLimit), 96);
    // The 128 stored at the start is replaced by -1. Leaving the old number in place would keep a
    // limit the user had switched off.
    EXPECT_EQ(KernelInt("10000", R::HigherBWDeltaLimit), -1) << "an unchecked limit is no limit";
    // Changing limits alone leaves the rule of 10000 at 2, its value before the edit.
    EXPECT_EQ(KernelInt("10000", R::BWSearchRule), 2);

    // The exact rule uses no limit: both go off at once.
    ASSERT_TRUE(w.Pump([&] { return !page->IsModified() && page->GetDlgItemText(GW::IDC_LESS) == "96"; }));
    ASSERT_TRUE(user.Click(GW::IDC_RULE_SAME));
    for (int32_t id : {GW::IDC_MORE_LIMIT, GW::IDC_LESS_LIMIT, GW::IDC_LESS})
        EXPECT_FALSE(Enabled(*page, id)) << id;
    ASSERT_TRUE(w.Sheet()->Apply());
    // The rule goes from 2 to 4, and the search order column is written along with it, so both
    // have to be checked to know the rule was stored.
    EXPECT_EQ(KernelInt("10000", R::BWSearchRule), 4);
    EXPECT_EQ(KernelInt("10000", R::LowerBWSearchOrder), 1);
    EXPECT_EQ(KernelInt("10000", R::LowerBWDeltaLimit), 96) << "a limit the rule does not use is left";
}

TEST_F(ServicePagesTest, AGroupChosenForEndpointsOneWithoutRulesReachesEveryOne)
{
    // The test means something only while 10016 has no rules row, so that is checked before the
    // page opens.
    ASSERT_FALSE(KernelHasRules("10016"));
    auto* page = Open<CGWServicesPage>(CGWServicesPage::kClass, {"10000", "10016"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->AllHaveRules());
    // The two endpoints are in different groups at first, and the list shows that as "N/A" until
    // one is chosen.
    EXPECT_EQ(Chosen(*page, GW::IDC_GROUP), "N/A");
    DialogUser user(*page);
    ASSERT_TRUE(Choose(user, *page, GW::IDC_GROUP, "ISDN lines"));
    ASSERT_TRUE(w.Sheet()->Apply());
    // The list shows the group's name, "ISDN lines", while the node stores its key, "GSHG1".
    EXPECT_EQ(KernelText("10000", N::FXOHuntingGroup), "GSHG1");
    EXPECT_EQ(KernelText("10016", N::FXOHuntingGroup), "GSHG1");
    // Writing the group must not create a rules row for an endpoint that had none, nor change the
    // rule of the one that has it.
    EXPECT_FALSE(KernelHasRules("10016"));
    EXPECT_EQ(KernelInt("10000", R::BWSearchRule), 2);
}

TEST_F(ServicePagesTest, DedicatingAServiceAsksWhereItIsHeldOrSharedAndMovesItsRow)
{
    const std::vector<std::pair<std::string, std::string>> demo = {{"10008", "8012"}};
    ASSERT_EQ(Dedications(), demo);
    // The names stand for numbers seen in the rows: "Conference 801" is 8011, "Ad-hoc 801" is 8012
    // and "Ad-hoc 800" is 8002. Taking 8012 from 10008 leaves one row, since the dedication moves;
    // taking 8011 or 8002 adds a second row beside the one of 10008.
    const struct Case {
        const char* service;
        std::vector<int32_t> answers; // to the boxes asked, in order
        std::vector<std::string> asked;
        bool applied;
        std::vector<std::pair<std::string, std::string>> rows;
    } cases[] = {
        {"Conference 801", {}, {}, true, {{"10000", "8011"}, {"10008", "8012"}}},
        {"Ad-hoc 801",
         {IDNO},
         {"The service is dedicated to endpoint 10008. Do you want to dedicate it to this endpoint instead?"},
         false,
         demo},
        {"Ad-hoc 801",
         {IDYES},
         {"The service is dedicated to endpoint 10008. Do you want to dedicate it to this endpoint instead?"},
         true,
         {{"10000", "8012"}}},
        {"Ad-hoc 800", {IDNO}, {LoadResString(IDS_DEDICATE_ADHOC_SERVICE)}, false, demo},
        {"Ad-hoc 800",
         {IDYES},
         {LoadResString(IDS_DEDICATE_ADHOC_SERVICE)},
         true,
         {{"10000", "8002"}, {"10008", "8012"}}},
    };
    for (const Case& c : cases) {
        // Each case starts from the demo's dedication.
        w.doc.DestroyPropertySheet();
        // Undoes the case before. After the first case the rows are 10000-8011 and 10008-8012, and
        // only the first is deleted. After the third the sole row is 10000-8012, so the table ends
        // up empty and the demo row is added again below.
        for (const auto& [owner, member] : Dedications()) {
            if (owner != "10008") {
                ASSERT_TRUE(PushRow(DM::kId, owner, DB_DELETE));
            }
        }
        // Needed only when the case before took the service away from 10008; otherwise the row is
        // still there and adding it again would duplicate it.
        if (Dedications() != demo) {
            ASSERT_TRUE(PushRow(DM::kId, "", DB_ADDNEW, [](uint8_t* row) {
                simrow::PutText(row, DM::OwnerNumber, "10008");
                simrow::PutText(row, DM::MemberNumber, "8012");
            }));
        }
        // The kernel has changed, but the page reads the client's copy of the table. Opening it
        // before that copy has caught up would show the dedications of the case before.
        ASSERT_TRUE(w.Pump([&] {
            const CBaseData* t = w.Server()->GetTable(DM::kId);
            return t && t->GetRowCount() == 1 && simrow::GetText(t->GetRow(0), DM::OwnerNumber) == "10008";
        }));
        auto* page = Open<CMCUServicesPage>(CMCUServicesPage::kClass, {"10000"}, NODE_KIND_H323_END_POINT);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Chosen(*page, MS::IDC_DEDICATED), "No Service");
        EXPECT_TRUE(Enabled(*page, MS::IDC_DEDICATED));
        DialogUser user(*page);
        ASSERT_TRUE(Choose(user, *page, MS::IDC_DEDICATED, c.service)) << c.service;
        // Answers are queued before Apply because the questions are asked while it runs.
        for (int32_t a : c.answers)
            boxes.Answer(a);
        // The cast turns any non-zero result into true, so the comparison does not depend on the
        // exact number returned.
        EXPECT_EQ(bool(w.Sheet()->Apply()), c.applied) << c.service;
        EXPECT_EQ(Boxes(), c.asked) << c.service;
        // For the cases answered with No this is the demo's table again: a declined question must
        // leave both the old owner's row and the new one's untouched.
        EXPECT_EQ(Dedications(), c.rows) << c.service;
    }
    // An endpoint that holds a service moves its own row to another; giving the service
    // up deletes the row.
    w.doc.DestroyPropertySheet();
    // Goes on from the rows the last case left, 10000-8002 and 10008-8012. That is why 10000 keeps
    // its row in both results below, and why reordering the cases would change them.
    auto* page = Open<CMCUServicesPage>(CMCUServicesPage::kClass, {"10008"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Chosen(*page, MS::IDC_DEDICATED), "Ad-hoc 801");
    DialogUser user(*page);
    ASSERT_TRUE(Choose(user, *page, MS::IDC_DEDICATED, "Conference 801"));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(Dedications(), (std::vector<std::pair<std::string, std::string>>{{"10000", "8002"}, {"10008", "8011"}}));
    // The page must have taken in its own stored change first; otherwise the next choice would be
    // made against the earlier dedication to 8012.
    ASSERT_TRUE(w.Pump([&] { return !page->IsModified() && Chosen(*page, MS::IDC_DEDICATED) == "Conference 801"; }));
    ASSERT_TRUE(Choose(user, *page, MS::IDC_DEDICATED, "No Service"));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(Dedications(), (std::vector<std::pair<std::string, std::string>>{{"10000", "8002"}}));
}

TEST_F(ServicePagesTest, MCUServicesListsTheAdHocServicesAndDedicatesOnlyToOneEndpoint)
{
    auto* page = Open<CMCUServicesPage>(CMCUServicesPage::kClass, {"10000"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    auto* list = page->GetDlgItemAs<CComboBox>(MS::IDC_DEDICATED);
    std::vector<std::string> entries;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        entries.push_back(list->GetItemText(i));
    // The entries follow the service numbers 8002, 8011, 8012 and not the alphabet, after the
    // fixed "No Service". 8001 is absent because it is not an ad-hoc resource.
    EXPECT_EQ(entries, (std::vector<std::string>{"No Service", "Ad-hoc 800", "Conference 801", "Ad-hoc 801"}));
    EXPECT_EQ(Chosen(*page, MS::IDC_PERMISSION_GROUP), "MCU users");
    EXPECT_EQ(Chosen(*page, MS::IDC_ADHOC_GROUP), "Ad-hoc users");
    w.doc.DestroyPropertySheet();
    // Several endpoints, or a template, get no dedicated service.
    CMultiPropertySheet* sheet = OpenPages({&CMCUServicesPage::kClass}, {"10000", "10008"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(sheet, nullptr);
    // 10008 does hold a service, yet the locked list shows "No Service" and not "N/A": with
    // several endpoints the dedication is not read at all as a value to compare.
    EXPECT_FALSE(Enabled(*sheet->GetItemPage(0), MS::IDC_DEDICATED));
    EXPECT_EQ(Chosen(*sheet->GetItemPage(0), MS::IDC_DEDICATED), "No Service");
    w.doc.DestroyPropertySheet();
    auto* tmpl = Open<CMCUServicesPage>(CMCUServicesPage::kClass, {"H.323 End Point"}, NODE_KIND_TEMPLATE);
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(Enabled(*tmpl, MS::IDC_DEDICATED));
}

TEST_F(ServicePagesTest, MCUServiceBandwidthIsCheckedForItsRangeThenItsSteps)
{
    // The values show which check comes first. 8192 is a multiple of 64 but too large. 32 and 4100
    // break both rules and get the range message. 100 is in range but lies between 64 and 128, so
    // it gets the steps message. 640 is 10 times 64 and passes.
    const std::string range = "Please type a value between the current Minimum (64) and Maximum (4096) in this field.";
    const std::string steps = "Please type a value in 64 unit steps.";
    const struct {
        const char* typed;
        // Null marks a value that is accepted. The other pointers refer to the two strings above,
        // which must live as long as the table.
        const char* refused;
    } cases[] = {{"8192", range.c_str()},
                 {"32", range.c_str()},
                 {"100", steps.c_str()},
                 {"4100", range.c_str()},
                 {"640", nullptr}};
    for (const auto& c : cases) {
        w.doc.DestroyPropertySheet();
        auto* page = Open<CMCUServicePage>(CMCUServicePage::kClass, {"8001"}, NODE_KIND_MCU_SERVICE);
        ASSERT_NE(page, nullptr);
        // Each case expects the stored 384 at the start, so the accepted 640 has to stay last: it
        // changes the kernel's value for good.
        EXPECT_EQ(page->GetDlgItemText(SP::IDC_BANDWIDTH), "384");
        ASSERT_TRUE(DialogUser(*page).Retype(SP::IDC_BANDWIDTH, c.typed));
        EXPECT_EQ(bool(w.Sheet()->Apply()), c.refused == nullptr) << c.typed;
        if (c.refused) {
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.refused}) << c.typed;
            // After a refusal the focus is on the spin control beside the field, not on the edit
            // that was typed into.
            EXPECT_EQ(FocusId(*page), SP::IDC_BANDWIDTH_SPIN) << c.typed;
            EXPECT_EQ(KernelInt("8001", tables::MCUService::VideoBW), 384) << c.typed;
        } else {
            EXPECT_EQ(KernelInt("8001", tables::MCUService::VideoBW), 640);
        }
    }
}

TEST_F(ServicePagesTest, MCUServiceSessionAdHocBoxesLayoutsAndTheAdHocGroupQuestion)
{
    auto* page = Open<CMCUServicePage>(CMCUServicePage::kClass, {"8001"}, NODE_KIND_MCU_SERVICE);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetCheckedRadioButton(SP::IDC_CONTINUOUS_PRESENCE, SP::IDC_VOICE_ACTIVATED),
              SP::IDC_VOICE_ACTIVATED);
    EXPECT_TRUE(page->IsSettingsShown());
    EXPECT_EQ(Check(*page, SP::IDC_ADHOC), BST_UNCHECKED);
    EXPECT_FALSE(Enabled(*page, SP::IDC_ADHOC_ONLY));
    DialogUser user(*page);
    // Turning the resource on also checks the exclusive box and unlocks it, so exclusive use is
    // what the user gets without a further click.
    ASSERT_TRUE(user.Click(SP::IDC_ADHOC));
    EXPECT_EQ(Check(*page, SP::IDC_ADHOC_ONLY), BST_CHECKED);
    EXPECT_TRUE(Enabled(*page, SP::IDC_ADHOC_ONLY));
    ASSERT_TRUE(user.Click(SP::IDC_CONTINUOUS_PRESENCE));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8001", tables::MCUService::IsAdHoc), 1);
    // Stored the other way round from the box: "ad-hoc only" is checked, so the permission for
    // other use is 0.
    EXPECT_EQ(KernelInt("8001", tables::MCUService::AllowUseOfAdHocConference), 0);
    // The layout column is text, and "0" is what choosing continuous presence writes.
    EXPECT_EQ(KernelText("8001", tables::MCUService::LayoutSchema), "0");

    // Two layouts differ: continuous presence. Unchecking the resource unchecks and locks
    // the exclusive box.
    w.doc.DestroyPropertySheet();
    auto* pair = Open<CMCUServicePage>(CMCUServicePage::kClass, {"8011", "8012"}, NODE_KIND_MCU_SERVICE);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->GetCheckedRadioButton(SP::IDC_CONTINUOUS_PRESENCE, SP::IDC_VOICE_ACTIVATED),
              SP::IDC_CONTINUOUS_PRESENCE);
    DialogUser other(*pair);
    // Both services are ad-hoc resources, so the box starts checked and a single click clears it
    // for the pair.
    ASSERT_TRUE(other.Click(SP::IDC_ADHOC));
    EXPECT_EQ(Check(*pair, SP::IDC_ADHOC_ONLY), BST_UNCHECKED);
    EXPECT_FALSE(Enabled(*pair, SP::IDC_ADHOC_ONLY));
    // 8012 is in a group of the operator's: No keeps it an ad-hoc resource.
    boxes.Answer(IDNO);
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_CANCEL_ADHOC_MEMBER)});
    EXPECT_EQ(KernelInt("8012", tables::MCUService::IsAdHoc), 1);
    // Throws away the refused edit with its sheet, so that 8011 opens below with its stored state,
    // still an ad-hoc resource.
    w.doc.DestroyPropertySheet();

    // 8011 is in no group of the operator's: nothing is asked.
    auto* single = Open<CMCUServicePage>(CMCUServicePage::kClass, {"8011"}, NODE_KIND_MCU_SERVICE);
    ASSERT_NE(single, nullptr);
    ASSERT_TRUE(DialogUser(*single).Click(SP::IDC_ADHOC));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(KernelInt("8011", tables::MCUService::IsAdHoc), 0);
    w.doc.DestroyPropertySheet();

    // A bridge service has no conference settings of this page.
    auto* bridge = Open<CMCUServicePage>(CMCUServicePage::kClass, {"8101"}, NODE_KIND_ZRB_SERVICE);
    ASSERT_NE(bridge, nullptr);
    // The page itself still opens for a bridge service; only its settings are hidden, which is
    // checked both by the page's own flag and on a real control.
    EXPECT_FALSE(bridge->IsSettingsShown());
    EXPECT_FALSE(Shown(*bridge, SP::IDC_BANDWIDTH));
}

TEST_F(ServicePagesTest, TheAdHocLinkTurnsTheSheetToTheServersAdHocResourcesOnceTheClickIsOver)
{
    auto* page = Open<CMCUServicePage>(CMCUServicePage::kClass, {"8001"}, NODE_KIND_MCU_SERVICE);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Click(SP::IDC_ADHOC_LINK));
    // The page whose link was clicked is still there while its click runs.
    EXPECT_EQ(w.Sheet()->GetSelection().GetItem(0).key, "8001");
    // The switch happens in the message loop after the click. The sheet is tested for null first
    // because it may be gone while it is being replaced, and the old page pointer is not used from
    // here on.
    ASSERT_TRUE(w.Pump([&] { return w.Sheet() && w.Sheet()->GetSelection().GetItem(0).kind == NODE_KIND_SERVER; }));
    auto* shown = dynamic_cast<CItemPropertyPage*>(w.Sheet()->GetActivePage());
    ASSERT_NE(shown, nullptr);
    // Landing on the server is not enough: the active page must be the one that lists the ad-hoc
    // resources, compared by its registered class.
    EXPECT_EQ(shown->GetPageClass(), FindPageClass("CMCUAdHocsPage"));
}

TEST_F(ServicePagesTest, ProductInfoGroupsByKindAndTypedOnlyForAPermanentNonRegisteredDevice)
{
    // Identification is hidden for two items, since vendor and product belong to one device, while
    // the H.225 group stays. A SIP user agent is the reverse: identification without H.225. Only
    // 4013 has fields that can be typed into; the others show what the device reported.
    const struct {
        std::vector<const char*> numbers;
        uint64_t kind;
        bool identification, h225, typed;
    } cases[] = {
        {{"10000"}, NODE_KIND_H323_END_POINT, true, true, false},
        {{"10006"}, NODE_KIND_SIP_USER_AGENT, true, false, false},
        {{"10000", "9001"}, NODE_KIND_H323_END_POINT, false, true, false},
        {{"4013"}, NODE_KIND_PERMANENT_NON_REGISTERED_DEVICE, true, true, true},
    };
    for (const auto& c : cases) {
        w.doc.DestroyPropertySheet();
        CMultiPropertySheet* sheet = c.numbers.size() == 1
                                         ? OpenPages({&CH323Page::kClass}, {c.numbers[0]}, c.kind)
                                         : OpenPages({&CH323Page::kClass}, {c.numbers[0], c.numbers[1]}, c.kind);
        ASSERT_NE(sheet, nullptr);
        auto* page = dynamic_cast<CH323Page*>(sheet->GetItemPage(0));
        ASSERT_NE(page, nullptr) << c.numbers[0];
        EXPECT_EQ(page->IsGroupShown(CH323Page::G_IDENTIFICATION), c.identification) << c.numbers[0];
        // Checked on the control as well as on the group, so a group marked hidden with its fields
        // left on screen would fail.
        EXPECT_EQ(Shown(*page, HP::IDC_VENDOR), c.identification) << c.numbers[0];
        EXPECT_EQ(page->IsGroupShown(CH323Page::G_H225), c.h225) << c.numbers[0];
        EXPECT_EQ(Enabled(*page, HP::IDC_VENDOR), c.typed) << c.numbers[0];
    }
    // The demo end point's own report.
    w.doc.DestroyPropertySheet();
    auto* page = Open<CH323Page>(CH323Page::kClass, {"10000"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(HP::IDC_VENDOR), "Demo Vendor");
    EXPECT_EQ(page->GetDlgItemText(HP::IDC_H225), "4");
    EXPECT_EQ(page->GetDlgItemText(HP::IDC_LOCATION), "Second floor");
}

TEST_F(ServicePagesTest, H225VersionsOutsideOneToFourAreRefused)
{
    // 0 and 5 sit just outside the range at both ends. The valid 3 comes last, because the refused
    // cases expect the kernel to hold version 2 and the old product name.
    for (const char* typed : {"0", "5", "3"}) {
        w.doc.DestroyPropertySheet();
        auto* page = Open<CH323Page>(CH323Page::kClass, {"4013"}, NODE_KIND_PERMANENT_NON_REGISTERED_DEVICE);
        ASSERT_NE(page, nullptr);
        DialogUser user(*page);
        ASSERT_TRUE(user.Retype(HP::IDC_H225, typed));
        // A valid change on the same page as the bad version. It must not be stored when the
        // version is refused, which shows that the page is checked as a whole before anything is
        // written.
        ASSERT_TRUE(user.Retype(HP::IDC_PRODUCT, "Room Codec 2"));
        const bool ok = std::string(typed) == "3";
        EXPECT_EQ(bool(w.Sheet()->Apply()), ok) << typed;
        if (!ok) {
            EXPECT_EQ(Boxes(), std::vector<std::string>{"Please enter an integer between 1 and 4."}) << typed;
            EXPECT_EQ(FocusId(*page), HP::IDC_H225) << typed;
            EXPECT_EQ(KernelInt("4013", H::H225ProtocolVersion), 2) << typed;
            EXPECT_EQ(KernelText("4013", H::ProductID), "Room Codec") << typed;
        }
    }
    EXPECT_EQ(KernelInt("4013", H::H225ProtocolVersion), 3);
    EXPECT_EQ(KernelText("4013", H::ProductID), "Room Codec 2");
}

TEST_F(ServicePagesTest, DeviceFlagsGoToItsServicesWhereTheyDiffer)
{
    auto* page = Open<CH323Advanced>(CH323Advanced::kClass, {"700"}, NODE_KIND_GATEWAY);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsGroupShown());
    EXPECT_TRUE(page->IsDualVideoShown());
    EXPECT_EQ(Chosen(*page, HA::IDC_GROUP), "ISDN lines");
    EXPECT_EQ(Chosen(*page, HA::IDC_DUAL_VIDEO), "None");
    // The services carry the gateway's flags already: nothing goes.
    page->OnApply();
    const CBaseData* updates = w.Sheet()->GetUpdates().GetTable(H::kId);
    // No table and an empty table both mean that nothing is to be sent.
    EXPECT_TRUE(!updates || updates->GetRowCount() == 0);
    w.doc.DestroyPropertySheet();

    // 7001 already supports the transfer model: it gets no row.
    ASSERT_TRUE(
        PushRow(H::kId, "7001", DB_UPDATE, [](uint8_t* row) { simrow::PutInt(row, H::SupportsOVXTransferMode, 1); }));
    // The page compares against the client's copy, so 7001 has to show the flag there before the
    // page opens; otherwise it would get a row like the other services.
    ASSERT_TRUE(w.Pump([&] {
        const uint8_t* row = w.Server()->FindRecord("7001", H::kId);
        return row && simrow::GetInt(row, H::SupportsOVXTransferMode) == 1;
    }));
    page = Open<CH323Advanced>(CH323Advanced::kClass, {"700"}, NODE_KIND_GATEWAY);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Click(HA::IDC_OVX_TRANSFER));
    ASSERT_EQ(Check(*page, HA::IDC_OVX_TRANSFER), BST_CHECKED);
    page->OnApply();
    // Fetched again because the table read before belonged to the sheet that has since been
    // closed.
    updates = w.Sheet()->GetUpdates().GetTable(H::kId);
    ASSERT_NE(updates, nullptr);
    std::vector<std::string> rows;
    for (uint32_t r = 0; r < updates->GetRowCount(); ++r)
        rows.push_back(simrow::GetText(updates->GetRow(r), H::Number));
    std::sort(rows.begin(), rows.end());
    // Both gateways stand on the kernel's address: their services are all found by it.
    EXPECT_EQ(rows, (std::vector<std::string>{"700", "7002", "7011", "7012"}));
    ASSERT_TRUE(w.Sheet()->Apply());
    // 7001 got its flag from the pushed row and the others from this Apply; in the end the gateway
    // and all four services agree.
    for (const char* n : {"700", "7001", "7002", "7011", "7012"})
        EXPECT_EQ(KernelInt(n, H::SupportsOVXTransferMode), 1) << n;
    EXPECT_EQ(KernelInt("8001", H::SupportsOVXTransferMode), 0) << "an MCU's service is no gateway's";
}

TEST_F(ServicePagesTest, H323ParametersShowByKindAndNeverPropagateFromATemplate)
{
    // The three flags vary separately: an end point has no group here but does have the video
    // method and features, a desktop has none of them, and an MCU has all three.
    const struct {
        const char* number;
        uint64_t kind;
        bool group, dualVideo, features;
    } cases[] = {
        {"10000", NODE_KIND_H323_END_POINT, false, true, true},
        {"10001", NODE_KIND_DESKTOP, false, false, false},
        {"800", NODE_KIND_MCU, true, true, true},
    };
    for (const auto& c : cases) {
        w.doc.DestroyPropertySheet();
        auto* page = Open<CH323Advanced>(CH323Advanced::kClass, {c.number}, c.kind);
        ASSERT_NE(page, nullptr) << c.number;
        EXPECT_EQ(page->IsGroupShown(), c.group) << c.number;
        EXPECT_EQ(page->IsDualVideoShown(), c.dualVideo) << c.number;
        EXPECT_EQ(Enabled(*page, HA::IDC_OVX_TRANSFER), c.features) << c.number;
    }
    // A stored method outside the list shows "N/A" and stays.
    w.doc.DestroyPropertySheet();
    ASSERT_TRUE(PushNode("800", DB_UPDATE, [](uint8_t* row) { simrow::PutInt(row, N::DualVideoMode, 7); }));
    // Waits for the stored 7 to reach the client's copy, since the page would otherwise open on
    // the earlier method.
    ASSERT_TRUE(w.Pump([&] { return simrow::GetInt(w.Server()->FindRecord("800", N::kId), N::DualVideoMode) == 7; }));
    auto* page = Open<CH323Advanced>(CH323Advanced::kClass, {"800"}, NODE_KIND_MCU);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Chosen(*page, HA::IDC_DUAL_VIDEO), "N/A");
    EXPECT_EQ(Chosen(*page, HA::IDC_GROUP), "MCU users");
    // Changes a different setting on purpose, so that Apply has something to store while the
    // unknown video method is on the page.
    ASSERT_TRUE(DialogUser(*page).Click(HA::IDC_IRQ));
    ASSERT_TRUE(w.Sheet()->Apply());
    // Had "N/A" been written back as a choice, the 7 would be lost. The page must leave alone a
    // value it cannot show.
    EXPECT_EQ(KernelInt("800", N::DualVideoMode), 7);
    EXPECT_EQ(KernelInt("800", H::SupportsIRQ), 1);
    // The flag set on the MCU also reaches its service 8001, as a gateway's flags reach the
    // gateway's services.
    EXPECT_EQ(KernelInt("8001", H::SupportsIRQ), 1);

    // The template of the MCU service kind hands nothing on.
    w.doc.DestroyPropertySheet();
    const uint8_t* tmpl = w.Server()->FindRecord("H.323 MCU", N::kId);
    ASSERT_NE(tmpl, nullptr);
    auto* again = Open<CH323Advanced>(CH323Advanced::kClass, {"800"}, NODE_KIND_MCU);
    ASSERT_NE(again, nullptr);
    // The page is open on a real MCU, but the row handed in is the template's. The call has to
    // tell from that row that there are no services to update.
    again->PropagateToServices(tmpl);
    const CBaseData* updates = w.Sheet()->GetUpdates().GetTable(H::kId);
    EXPECT_TRUE(!updates || updates->GetRowCount() == 0);
}

// Fixes the time zone and the time locale, because the expected texts depend on both. They are
// settings of the whole process, so the earlier values are kept and put back for the tests that
// follow.
class StatusPageTest : public ServicePagesTest {
protected:
    void SetUp() override
    {
        // The result points into the environment, which setenv below may change, so it is copied
        // into a string first.
        const char* tz = std::getenv("TZ");
        m_tz = tz ? tz : "";
        // An empty TZ and a missing one are different settings, and the string alone could not
        // tell them apart when restoring.
        m_hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        // Makes the C library take in the changed TZ before any time is converted.
        tzset();
        // With a null name setlocale only reports the current locale. The text is copied at once
        // because the next setlocale call may overwrite it.
        m_locale = std::setlocale(LC_TIME, nullptr);
        std::setlocale(LC_TIME, "C");
        // Runs after the zone and locale are set, so nothing the base fixture starts can format a
        // time under the old ones.
        ServicePagesTest::SetUp();
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        std::setlocale(LC_TIME, m_locale.c_str());
    }

private:
    std::string m_tz, m_locale;
    bool m_hadTz = false;
};

TEST_F(StatusPageTest, TimesShowLocalNeverOrNAAndZonesHaveNone)
{
    // 1700000000 is 22:13:20 UTC on 14 November 2023, and 3600 seconds more give 23:13:20. Zero
    // and negative values are no times and read "Never".
    EXPECT_EQ(CStatusPage::TimeText(1700003600), "11/14/23 23:13:20");
    EXPECT_EQ(CStatusPage::TimeText(0), "Never");
    EXPECT_EQ(CStatusPage::TimeText(-5), "Never");
    auto* page = Open<CStatusPage>(CStatusPage::kClass, {"4002"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(ST::IDC_LOGON), "11/15/23 00:13:20");
    EXPECT_EQ(page->GetDlgItemText(ST::IDC_LOGOUT), "Never");
    w.doc.DestroyPropertySheet();
    CMultiPropertySheet* sheet = OpenPages({&CStatusPage::kClass}, {"4002", "GK"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(sheet, nullptr);
    // The logon times differ, so they show "N/A". Both logouts are unset and therefore equal, and
    // equal values keep their text, "Never".
    EXPECT_EQ(sheet->GetItemPage(0)->GetDlgItemText(ST::IDC_LOGON), "N/A");
    EXPECT_EQ(sheet->GetItemPage(0)->GetDlgItemText(ST::IDC_LOGOUT), "Never");

    // A node of a zone, and a template, have no Status page.
    for (const char* number : {"10000", "H.323 End Point"}) {
        // The selection is built by hand and the page is asked directly, since a page that does
        // not apply would not be there to look at in a sheet.
        SelectionInfo sel;
        sel.Add(NODE_KIND_H323_END_POINT, number, w.Server());
        CStatusPage probe;
        EXPECT_FALSE(probe.IsApplicable(&sel)) << number;
    }
}

} // namespace

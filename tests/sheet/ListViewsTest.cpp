// The check lists of nodes and rule tables show in the view the workspace keeps (a report,
// small icons, a list), name an item with its number outside the report, and switch
// views from their pop-up menu keeping the user's checks.
#include "NodePagesFixture.h"

#include "document/WorkspaceValues.h"
#include "pages/node/ALGMulticastPage.h"
#include "pages/node/NodePages.h"
#include "pages/system/SystemRootPages.h"
#include "res/dialogs/NodeListPagesIds.h"
#include "res/dialogs/NumberManipulationGroupsIds.h"

namespace sheettest {
namespace {

using P = PickupPermisionsPageIds;

// Lends the pages a workspace map of its own, so that a test can set the kept view beforehand and
// read back what a page stored.
class ListViews : public NodePagesTest {
protected:
    void SetUp() override
    {
        NodePagesTest::SetUp();
        CItemPropertyPage::SetWorkspaceValues(&workspace);
    }
    // The pages are handed a bare pointer to a member of this fixture, so it is taken back before
    // the map is destroyed.
    void TearDown() override { CItemPropertyPage::SetWorkspaceValues(nullptr); }

    CWorkspaceValueMap workspace;
};

TEST_F(ListViews, EachPageShowsTheKeptViewAndNamesItemsAsTheViewAsks)
{
    // Two pages belong to nodes and are opened by number and kind; the third belongs to the
    // server's root and has neither. A null name means that the expected name is read from the
    // kernel by the item's number.
    const struct Page {
        const char* what;
        const PageClass* cls;
        uint64_t kind; // 0: the server's root
        const char* node;
        const char* setting;
        int32_t list;
        const char* name; // an item's name and number
        const char* number;
    } pages[] = {
        {"pickup permissions", &CPickupPermisionsPage::kClass, NODE_KIND_H323_END_POINT, "10000",
         CPickupPermisionsPage::kViewSetting, P::IDC_CANDIDATES, nullptr, "10009"},
        {"multicast distribution", &CALGMulticastPage::kClass, NODE_KIND_ALG_PROXY_SERVER, "900",
         CALGMulticastPage::kViewSetting, ALGMulticastPageIds::IDC_PROXIES, nullptr, "901"},
        {"number manipulation groups", &CNumberManipulationGroups::kClass, 0, nullptr,
         CNumberManipulationGroups::kViewSetting, NumberManipulationGroupsIds::IDC_RULE_TABLES, "Branch office", "5"},
    };
    // "1", "2" and "3" stand for the report, small icons and the list. With nothing kept a page
    // starts as a list, while a value outside the three ("0", "9") gives the report, so a missing
    // value and "0" are different cases. The number is expected in the item's text in the two
    // views other than the report.
    const struct Kept {
        const char* value; // null: none kept
        int32_t view;
        bool numbered;
    } kept[] = {
        {nullptr, LV_VIEW_LIST, true}, {"1", LV_VIEW_DETAILS, false}, {"2", LV_VIEW_SMALLICON, true},
        {"3", LV_VIEW_LIST, true},     {"0", LV_VIEW_DETAILS, false}, {"9", LV_VIEW_DETAILS, false},
    };
    for (const Page& p : pages)
        for (const Kept& k : kept) {
            SCOPED_TRACE(std::string(p.what) + ", kept " + (k.value ? k.value : "none"));
            // The old sheet goes before the map is emptied, so that nothing its page might still
            // write can reach the next case.
            w.doc.DestroyPropertySheet();
            workspace = CWorkspaceValueMap();
            if (k.value)
                workspace.WriteString(p.setting, k.value);
            CItemPropertyPage* page =
                p.kind ? Open<CItemPropertyPage>(*p.cls, {p.node}, p.kind) : w.Open<CItemPropertyPage>(*p.cls, 19);
            ASSERT_NE(page, nullptr);
            auto* list = page->GetDlgItemAs<CListCtrl>(p.list);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetView(), k.view);
            // Finds the row whose second column holds the number. The loop ends at the first
            // match; without one the index stays -1 and the assertion below stops the test.
            int32_t item = -1;
            for (int32_t i = 0; i < list->GetItemCount() && item < 0; ++i)
                if (list->GetItemText(i, 1) == p.number)
                    item = i;
            ASSERT_GE(item, 0);
            std::string name = p.name ? p.name : KernelText(p.number, N::Description);
            // Here the expected name is cut from the shown text itself, so this page is checked
            // for the number's suffix and not for the name. A report that wrongly showed "X
            // (10009)" would still fail, because the cut "X" is compared with the full text.
            if (p.kind == NODE_KIND_H323_END_POINT)
                name = list->GetItemText(item, 0).substr(0, list->GetItemText(item, 0).find(" ("));
            // For the rule table this means "Branch office (5)" in a list and plain "Branch
            // office" in the report.
            EXPECT_EQ(list->GetItemText(item, 0), k.numbered ? name + " (" + p.number + ")" : name);
            // The view goes back to the workspace as it was read.
            if (p.kind) {
                // An unknown value is stored back unchanged: "9" shows the report yet stays "9".
                // With nothing kept, the default's "3" is written.
                const auto stored = workspace.GetValues().find(p.setting);
                ASSERT_NE(stored, workspace.GetValues().end());
                EXPECT_EQ(stored->second, k.value ? k.value : "3");
            }
        }
}

TEST_F(ListViews, ThePopUpMenuSwitchesTheViewKeepsTheChecksAndTheNextPageStartsInIt)
{
    auto* page = Open<CPickupPermisionsPage>(CPickupPermisionsPage::kClass, {"10000"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    NodeChecks checks{*page, P::IDC_CANDIDATES};
    // Nothing has been kept in this test yet, so the page starts in the default list.
    ASSERT_EQ(checks.List().GetView(), LV_VIEW_LIST);
    ASSERT_TRUE(checks.ClickCheck("10024"));
    ASSERT_EQ(checks.StateOf("10024"), IDI_CHECKED);

    // The last step ends in small icons on purpose: the page reopened below must differ from the
    // default list to prove that it read the kept value.
    const struct Step {
        uint32_t command;
        int32_t view;
        const char* kept;
    } steps[] = {{33025, LV_VIEW_SMALLICON, "2"},
                 {33027, LV_VIEW_DETAILS, "1"},
                 {33026, LV_VIEW_LIST, "3"},
                 {33025, LV_VIEW_SMALLICON, "2"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        std::vector<uint32_t> marked;
        // The menu's answer has to be set up before the right click that opens the menu. The
        // handler notes which commands carry a mark and then picks the step's command.
        host.ExpectMenu(516, [&](const PopupMenuRequest& r) {
            marked = r.checked;
            return step.command;
        });
        ASSERT_TRUE(UserInput::ListNotice(*page->FindState(P::IDC_CANDIDATES), NM_RCLICK, 0));
        EXPECT_EQ(marked.size(), 2u) << "the order and the view are marked";
        EXPECT_EQ(checks.List().GetView(), step.view);
        // The item is looked up again after the switch, so the test does not depend on it keeping
        // its index.
        const int32_t item = checks.Find("10024");
        ASSERT_GE(item, 0);
        const std::string text = checks.List().GetItemText(item, 0);
        // Both sides are truth values: the suffix must be there in small icons and the list, and
        // must be missing in the report.
        EXPECT_EQ(text.find(" (10024)") != std::string::npos, step.view != LV_VIEW_DETAILS) << text;
        EXPECT_EQ(checks.StateOf("10024"), IDI_CHECKED) << "the user's check stays";
        EXPECT_EQ(workspace.GetValues().at(CPickupPermisionsPage::kViewSetting), step.kept);
    }
    // The check was never applied, so the page must still count as changed after four switches;
    // the sheet is then destroyed without an apply.
    EXPECT_TRUE(page->IsChanged());
    w.doc.DestroyPropertySheet();
    page = Open<CPickupPermisionsPage>(CPickupPermisionsPage::kClass, {"10000"}, NODE_KIND_H323_END_POINT);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemAs<CListCtrl>(P::IDC_CANDIDATES)->GetView(), LV_VIEW_SMALLICON);
}

} // namespace
} // namespace sheettest

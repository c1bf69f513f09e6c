// A demo location's sheet under Xvfb, opened as the gateway page opens it: a rule added
// from the new-rule button's menu shows in the grid under its two header lines, and OK
// gives the kernel the new rule set.
#include "../../ui/wx/PopupMenuDriver.h"
#include "SheetWxFixture.h"

#include "pages/lcr/LcrPages.h"
#include "res/dialogs/LcrIds.h"
#include "sheet/RoutingLocations.h"

#include <algorithm>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/grid.h>

namespace {

using namespace sheettest;
using R = tables::RoutingData;
using Ids = LcrLocationDialingRulesPageIds;
using Page = CLCRLocationDialingRulesPage;

class LcrSheetWx : public SheetWxTest {
protected:
    std::vector<std::string> KernelRules(int32_t location)
    {
        std::vector<std::string> rules;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(R::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetInt(t->GetRow(r), R::RoutingLocationUniqueID) == location)
                    rules.push_back(simrow::GetText(t->GetRow(r), R::CountryCode) + "/" +
                                    simrow::GetText(t->GetRow(r), R::AreaCode));
        });
        return rules;
    }
};

TEST_F(LcrSheetWx, ARuleAddedFromTheMenuReachesTheKernelOnOK)
{
    ASSERT_EQ(KernelRules(2), (std::vector<std::string>{"33/1", "*/*"}));
    bool ran = false;
    host.onModalShown = [&](CDialog& d, wxDialog&) {
        ran = true;
        auto& sheet = dynamic_cast<CMultiPropertySheet&>(d);
        auto* page = dynamic_cast<Page*>(sheet.GetActivePage());
        ASSERT_NE(page, nullptr) << "the sheet opens on the page asked for";
        auto* grid = Widget<wxGrid>(*page, Ids::IDC_RULES);
        auto* add = Widget<wxWindow>(*page, Ids::IDC_NEW_RULE);
        ASSERT_TRUE(grid && add);
        ASSERT_TRUE(Until([&] { return grid->IsShownOnScreen() && grid->GetNumberRows() == 2; }));
        EXPECT_EQ(grid->GetColLabelValue(0), "Country");
        EXPECT_EQ(grid->GetCellValue(0, 0), "France (33)");
        EXPECT_EQ(grid->GetCellValue(1, 0), "Any Country");
        EXPECT_EQ(grid->GetCellValue(1, 3), "0.75");
        {
            PopupMenuDriver user(host, Page::ID_NEW_LONG_DISTANCE_RULE);
            Press(add);
            ASSERT_EQ(user.shown.size(), 1u);
            EXPECT_EQ(user.shown[0].labels.size(), 4u);
        }
        ASSERT_TRUE(Until([&] { return grid->GetNumberRows() == 3; }));
        EXPECT_EQ(grid->GetCellValue(2, 0), "France (33)");
        EXPECT_EQ(grid->GetCellValue(2, 1), "*");
        EXPECT_EQ(grid->GetGridCursorRow(), 2);
        EXPECT_EQ(grid->GetGridCursorCol(), 1) << "a long-distance rule asks for its area";
        wxButton* ok = host.SheetButton(sheet, PSBTN_OK);
        ASSERT_NE(ok, nullptr);
        Press(ok);
    };
    EXPECT_TRUE(lcr::ShowLocationProperties(w.doc, *w.Server(), 2, &Page::kClass));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    EXPECT_EQ(KernelRules(2), (std::vector<std::string>{"33/1", "*/*", "33/*"}));
}

// The gateway page's read-only view of a location's rules: a frameless window by the
// link, the size of the page, that goes as soon as the user turns to another window.
TEST_F(LcrSheetWx, TheRulesPopUpStandsByItsAnchorAndGoesWhenItLosesActivation)
{
    bool ran = false;
    host.onModalShown = [&](CDialog& d, wxDialog&) {
        ran = true;
        auto& sheet = dynamic_cast<CMultiPropertySheet&>(d);
        auto* page = dynamic_cast<Page*>(sheet.GetActivePage());
        ASSERT_NE(page, nullptr);
        auto* anchor = Widget<wxWindow>(*page, Ids::IDC_NEW_RULE);
        ASSERT_TRUE(anchor && Until([&] { return anchor->IsShownOnScreen(); }));
        CDialingRulesGrid rules;
        ASSERT_TRUE(rules.ShowPopup(*page->GetDlgItem(Ids::IDC_NEW_RULE), TRUE));
        wxDialog* popup = host.WindowOf(*rules.GetPopup());
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsShown());
        // Its top-left corner is the first pixel past the anchor's bottom-right one, or as
        // near as keeps it on the screen.
        const wxRect corner = anchor->GetScreenRect();
        const wxRect screen = wxDisplay(anchor).GetClientArea();
        EXPECT_EQ(popup->GetPosition(),
                  wxPoint(std::min(corner.GetRight() + 1, screen.GetRight() + 1 - popup->GetSize().x),
                          std::min(corner.GetBottom() + 1, screen.GetBottom() + 1 - popup->GetSize().y)));
        EXPECT_TRUE(screen.Contains(popup->GetScreenRect())) << "off the screen";
        EXPECT_EQ(popup->GetSize(), host.MirrorOf(*page)->Parent()->GetSize());
        rules.LoadRules(w.Server(), 2);
        auto* grid = dynamic_cast<wxGrid*>(host.MirrorOf(*rules.GetPopup())->FindWidget(CDialingRulesGrid::kGridId));
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(Until([&] { return grid->GetNumberRows() == 2; }));
        EXPECT_EQ(grid->GetCellValue(0, 0), "France (33)");
        EXPECT_TRUE(rules.IsReadOnly());

        // Turning away from it ends it.
        wxActivateEvent away(wxEVT_ACTIVATE, false);
        popup->ProcessWindowEvent(away);
        EXPECT_TRUE(Until([&] { return rules.GetPopup() == nullptr; }));
        EXPECT_FALSE(rules.IsAttached());

        // Asked again, the one shown before goes.
        ASSERT_TRUE(rules.ShowPopup(*page->GetDlgItem(Ids::IDC_NEW_RULE), TRUE));
        CDialog* first = rules.GetPopup();
        ASSERT_TRUE(rules.ShowPopup(*page->GetDlgItem(Ids::IDC_NEW_RULE), TRUE));
        EXPECT_NE(rules.GetPopup(), first);
        EXPECT_EQ(host.WindowOf(*first), nullptr) << "the first pop-up stayed";
        rules.ClosePopup();
        Press(host.SheetButton(sheet, PSBTN_CANCEL));
    };
    lcr::ShowLocationProperties(w.doc, *w.Server(), 2, &Page::kClass);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
}

} // namespace

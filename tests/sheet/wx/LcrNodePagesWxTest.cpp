// The least-cost routing of nodes under Xvfb: a location created through the wizard from
// a demo gateway's page is chosen there at once, and the dialing simulator run from a demo
// endpoint shows the kernel's rows, whose service opens its sheet.
#include "SheetWxFixture.h"
#include "sheet/DocumentSheets.h"

#include "pages/lcr/LCRDialingSimulator.h"
#include "pages/lcr/LcrNodePages.h"
#include "pages/lcr/LcrPages.h"
#include "res/dialogs/LcrIds.h"
#include "res/dialogs/LcrNodePagesIds.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/grid.h>

namespace {

using namespace sheettest;
using GwIds = LcrGatewayPageIds;
using SimIds = LcrDialingSimulatorIds;
using L = tables::RoutingLocations;

// Covers two flows that run inside modal dialogs. Since a modal call does not return until its
// dialog closes, each test sets host.onModalShown first, and that handler plays the user while the
// dialog is up. The first test goes through the location wizard and then checks the gateway page
// behind it. The other two share DialAndOpenTheFirstService, once with no sheet opened beforehand
// and once with the end point's sheet already open.
class LcrNodePagesWx : public SheetWxTest {
protected:
    void DialAndOpenTheFirstService();
};

TEST_F(LcrNodePagesWx, ALocationMadeFromAGatewaysPageIsChosenThere)
{
    SelectionInfo gateway;
    gateway.Add(NODE_KIND_GATEWAY, "700", w.Server());
    CDocumentSheets(w.doc).ShowProperties(&gateway, true, PAGE_CATEGORY_NONE, &CLCRGatewayPage::kClass, false);
    ASSERT_NE(w.Sheet(), nullptr);
    auto* page = dynamic_cast<CLCRGatewayPage*>(w.Sheet()->GetActivePage());
    ASSERT_NE(page, nullptr);
    auto* add = Widget<wxButton>(*page, GwIds::IDC_NEW_LOCATION);
    ASSERT_TRUE(add && Until([&] { return add->IsShownOnScreen(); }));

    // An ASSERT inside the handler leaves only the handler, so these counters, checked outside it,
    // show that the dialogs really came up.
    int wizards = 0, defaults = 0;
    host.onModalShown = [&](CDialog& d, wxDialog&) {
        // The handler is entered again while the wizard's own call is still running, because Next
        // opens this dialog on top. It must be told apart first and return, or it would go on to
        // the wizard's steps.
        if (d.GetTemplateId() == LcrDefaultDialingRulesDlgIds::IDD) {
            ++defaults;
            // The long-distance rule offered asks for its provider.
            EXPECT_TRUE(DialogUser(d).Type(LcrDefaultDialingRulesDlgIds::IDC_LONG_DISTANCE_PROVIDER, "12"));
            Press(Widget<wxButton>(d, IDOK));
            return;
        }
        auto* sheet = dynamic_cast<CPropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        ++wizards;
        auto* general = dynamic_cast<CLCRLocationGeneralPage*>(sheet->GetActivePage());
        ASSERT_NE(general, nullptr);
        DialogUser user(*general);
        EXPECT_TRUE(user.Retype(LcrLocationGeneralPageIds::IDC_NAME, "Lisbon"));
        // The entry is looked up by its full text, so the test does not depend on its place in the
        // list.
        auto* country = general->GetDlgItemAs<CComboBox>(LcrLocationGeneralPageIds::IDC_COUNTRY);
        EXPECT_TRUE(
            user.Select(LcrLocationGeneralPageIds::IDC_COUNTRY, country->FindStringExact(-1, "Portugal (351)")));
        EXPECT_TRUE(user.Retype(LcrLocationGeneralPageIds::IDC_AREA_CODE, "21"));
        Press(host.SheetButton(*sheet, PSBTN_NEXT));
        // Next has returned by now, so the nested dialog has been answered and counted.
        ASSERT_EQ(defaults, 1) << "the default rules are offered";
        Press(host.SheetButton(*sheet, PSBTN_FINISH));
    };
    // Comes back only after Finish has closed the wizard, so what follows sees its outcome.
    Press(add);
    EXPECT_EQ(wizards, 1);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    ASSERT_TRUE(Until([&] { return w.Server()->GetRoutingLocation(3) != nullptr; }));
    // The page must have picked the new location by itself; the test makes no choice in the combo.
    EXPECT_EQ(page->GetChosenLocation(), 3);
    EXPECT_EQ(page->GetDlgItemText(GwIds::IDC_COUNTRY), "Portugal (351)");
    // The choice is only pending here, as Apply has not been pressed.
    EXPECT_TRUE(page->m_nModifiedGroups & CLCRGatewayPage::T_LOCATION) << "the page is to be applied";
    auto* combo = Widget<wxChoice>(*page, GwIds::IDC_LOCATION);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(Until([&] { return combo->GetStringSelection() == "Lisbon"; })) << combo->GetStringSelection();
}

// Runs the simulator on 10000, dials and clicks the first service's number.
void LcrNodePagesWx::DialAndOpenTheFirstService()
{
    // Stays false if the simulator never comes up, in which case none of the checks in the handler
    // would have run.
    bool ran = false;
    host.onModalShown = [&](CDialog& d, wxDialog&) {
        ran = true;
        // A cast to a reference throws on a different dialog, so the handler accepts the simulator
        // alone.
        auto& simulator = dynamic_cast<CLCRDialingSimulator&>(d);
        auto* grid = Widget<wxGrid>(d, SimIds::IDC_RESULTS);
        auto* dial = Widget<wxButton>(d, SimIds::IDC_DIAL);
        ASSERT_TRUE(grid && dial && Until([&] { return dial->IsShownOnScreen(); }));
        EXPECT_EQ(grid->GetNumberCols(), 7);
        EXPECT_EQ(grid->GetColLabelValue(0), "Number");
        EXPECT_EQ(simulator.GetDlgItemText(SimIds::IDC_PREFIX), "9");
        DialogUser user(d);
        EXPECT_TRUE(user.Retype(SimIds::IDC_ADDRESS, "00441234"));
        Press(dial);
        // The rows are awaited, and the cells below are read only once both are there.
        ASSERT_TRUE(Until([&] { return grid->GetNumberRows() == 2; }));
        EXPECT_EQ(grid->GetCellValue(0, 0), "7001");
        EXPECT_EQ(grid->GetCellValue(0, 1), "Head office");
        EXPECT_EQ(grid->GetCellValue(0, 5), "1810");
        EXPECT_EQ(grid->GetCellValue(1, 0), "7011");
        EXPECT_EQ(grid->GetCellValue(1, 6), "---");
        // The rows are on screen, not only in the grid.
        EXPECT_TRUE(Until([&] { return grid->GetGridWindow()->GetClientSize().y >= 2 * grid->GetRowSize(0); }))
            << "the grid shows " << grid->GetGridWindow()->GetClientSize().y << " pixels of rows";

        // Row 0, column 0 is the number cell holding "7001", the same key the sheet must then have
        // selected.
        wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, 0, 0);
        grid->GetEventHandler()->ProcessEvent(click);
        // The null check comes first because there may be no sheet before the click. Count and key
        // are needed as well: a sheet already open on 10000 would satisfy the null check at once.
        ASSERT_TRUE(Until([&] { return w.Sheet() != nullptr && w.Sheet()->GetSelection().GetCount() == 1 &&
                                       w.Sheet()->GetSelection().GetItem(0).key == "7001"; }));
        // Cancel ends the modal loop, which lets DoModal below return.
        Press(Widget<wxButton>(d, IDCANCEL));
    };
    CLCRDialingSimulator simulator(&w.doc, w.Server(), "10000");
    simulator.DoModal();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
}

TEST_F(LcrNodePagesWx, TheSimulatorShowsTheKernelsRowsAndOpensAService)
{
    // No sheet was opened in this test, so the click has to bring one up.
    DialAndOpenTheFirstService();
}

// The end point's own sheet, open behind the simulator, turns to the service.
TEST_F(LcrNodePagesWx, AServiceOpensInTheSheetAlreadyOpen)
{
    SelectionInfo endpoint;
    endpoint.Add(NODE_KIND_H323_END_POINT, "10000", w.Server());
    CDocumentSheets(w.doc).ShowProperties(&endpoint, true, PAGE_CATEGORY_NONE, &CLCREndpointPage::kClass, false);
    ASSERT_NE(w.Sheet(), nullptr);
    // The sheet stands on 10000 at this point, so the wait for "7001" passes only after its
    // selection has changed.
    DialAndOpenTheFirstService();
}

} // namespace

// The zone search and number manipulation pages as real windows under Xvfb on the demo
// server's sheet: a search chain chosen in the drop-downs and applied reaches the kernel
// and another administrator's change comes back; a test number typed and tested shows
// the kernel's outputs in the grid.
#include "SheetWxFixture.h"

#include "pages/system/SystemRootPages.h"
#include "res/StringTable.h"
#include "res/dialogs/NumberManipulationIds.h"
#include "res/dialogs/SystemZonePageIds.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/grid.h>

namespace {

using namespace sheettest;
using S = tables::System;
using Z = SystemZonePageIds;
using M = NumberManipulationIds;

class SystemRootPagesWx : public SheetWxTest {
protected:
    template <class Page> Page* OpenOn(const PageClass& cls, int category)
    {
        auto* page = w.Open<Page>(cls, category);
        return page && host.WindowOf(*w.Sheet()) ? page : nullptr;
    }
};

TEST_F(SystemRootPagesWx, ASearchChainChosenIsAppliedAndAPushComesBack)
{
    auto* page = OpenOn<CSystemZonePage>(CSystemZonePage::kClass, PAGE_CATEGORY_H323_SIP);
    ASSERT_NE(page, nullptr);
    auto* second = Widget<wxChoice>(*page, Z::IDC_SECOND);
    auto* third = Widget<wxChoice>(*page, Z::IDC_THIRD);
    ASSERT_TRUE(second && third);
    ASSERT_TRUE(Until([&] { return third->IsShownOnScreen(); }));
    EXPECT_EQ(second->GetStringSelection(), LoadResString(IDS_SEARCH_MULTICAST));
    EXPECT_EQ(third->GetStringSelection(), LoadResString(IDS_SEARCH_DIRECTORY_GK));

    Choose(second, LoadResString(IDS_SEARCH_DIRECTORY_GK));
    // The third drop-down lists what is left; the method chosen there before is gone.
    EXPECT_EQ(third->GetStringSelection(), LoadResString(IDS_SEARCH_DONT_TRY));
    EXPECT_NE(third->FindString(LoadResString(IDS_SEARCH_MULTICAST)), wxNOT_FOUND);
    EXPECT_EQ(third->FindString(LoadResString(IDS_SEARCH_DIRECTORY_GK)), wxNOT_FOUND);
    Choose(third, LoadResString(IDS_SEARCH_MULTICAST));

    wxButton* apply = host.SheetButton(*w.Sheet(), PSBTN_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(Until([&] { return apply->IsEnabled(); }));
    Press(apply);
    EXPECT_EQ(w.KernelInt(S::SysFirstNGSearchMethod), 2);
    EXPECT_EQ(w.KernelInt(S::SysNGKSearchMethodAfterDefinedZones), 3);
    EXPECT_EQ(w.KernelInt(S::SysNGKSearchMethodAfterDGK), 1);
    EXPECT_EQ(w.KernelInt(S::SysNGKSearchMethodAfterMC), 0);
    EXPECT_TRUE(Until([&] { return !apply->IsEnabled(); }));

    // Another administrator stops the chain after the directory gatekeepers.
    ASSERT_TRUE(w.PushSystemInt(S::SysNGKSearchMethodAfterDGK, 0));
    EXPECT_TRUE(Until([&] { return third->GetStringSelection() == LoadResString(IDS_SEARCH_DONT_TRY); }))
        << third->GetStringSelection();
}

TEST_F(SystemRootPagesWx, ATestNumberShowsTheKernelsOutputsInTheGrid)
{
    auto* page = OpenOn<CNumberManipulation>(CNumberManipulation::kClass, PAGE_CATEGORY_CALL_CONTROL);
    ASSERT_NE(page, nullptr);
    auto* grid = Widget<wxGrid>(*page, M::IDC_RULES);
    wxTextCtrl* number = Edit(*page, M::IDC_TEST_NUMBER);
    auto* test = Widget<wxButton>(*page, M::IDC_TEST);
    ASSERT_TRUE(grid && number && test);
    ASSERT_TRUE(Until([&] { return grid->IsShownOnScreen() && grid->GetNumberRows() == 2; }));
    EXPECT_EQ(grid->GetCellValue(0, 1), "^00");
    TypeInto(number, "0033123");
    Press(test);
    EXPECT_TRUE(Until([&] { return grid->GetNumberRows() == 2 && grid->GetCellValue(0, 3) == "+33123"; }))
        << grid->GetCellValue(0, 3);
    EXPECT_EQ(grid->GetCellValue(0, 0), "0033123");
    EXPECT_EQ(grid->GetCellValue(1, 0), "+33123");
    EXPECT_EQ(grid->GetCellValue(1, 3), "+33123");
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace

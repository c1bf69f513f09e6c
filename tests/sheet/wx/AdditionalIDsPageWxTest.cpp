// The Additional IDs page as real windows under Xvfb, against the simulated kernel: the
// grid of a demo endpoint shows its aliases, a number added with the page's button and
// applied reaches the kernel, and the kernel's push comes back into the grid.
#include "SheetWxFixture.h"
#include "sheet/DocumentSheets.h"

#include "pages/node/NodePages.h"
#include "res/dialogs/NodeListPagesIds.h"

#include <wx/dialog.h>
#include <wx/grid.h>

namespace {

using namespace sheettest;
using Ids = SecondaryAliasesPageIds;
using S = tables::SecondaryAliases;

// Drives the page through one round trip, with two lookups added to the fixture for it.
// KernelHolds reads the kernel's own table, so the result of the apply is judged apart from the
// widgets, while Row finds an alias in the grid. The steps build on each other: the grid has four
// rows at the start, five after the button and six after the push. A change to the demo's aliases
// of 10000 therefore shifts each of these counts.
class AdditionalIDsPageWx : public SheetWxTest {
protected:
    bool KernelHolds(const std::string& number, const std::string& alias, int type)
    {
        bool found = false;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(S::kId);
            // Number, alias and type must agree within one row; once found is true, later rows
            // cannot clear it.
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                found = found || (simrow::GetText(t->GetRow(r), S::Number) == number &&
                                  simrow::GetText(t->GetRow(r), S::Alias) == alias &&
                                  simrow::GetInt(t->GetRow(r), S::AliasType) == type);
        });
        return found;
    }
    // Gives the first row whose column 0 equals the alias, or -1. Row 0 is a valid answer, so a
    // presence check has to be >= 0.
    static int Row(wxGrid* grid, const std::string& alias)
    {
        for (int r = 0; r < grid->GetNumberRows(); ++r)
            if (grid->GetCellValue(r, 0) == alias)
                return r;
        return -1;
    }
};

TEST_F(AdditionalIDsPageWx, AnE164NumberAddedToADemoEndpointReachesTheKernelAndComesBack)
{
    SelectionInfo sel;
    sel.Add(NODE_KIND_H323_END_POINT, "10000", w.Server());
    CDocumentSheets(w.doc).ShowProperties(&sel, true, 0, &CAdditionalIDsPage::kClass, false);
    CMultiPropertySheet* sheet = w.Sheet();
    ASSERT_NE(sheet, nullptr);
    wxDialog* window = host.WindowOf(*sheet);
    ASSERT_TRUE(window && window->IsShown());
    auto* page = dynamic_cast<CAdditionalIDsPage*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    auto* grid = Widget<wxGrid>(*page, Ids::IDC_GRID);
    auto* add = Widget<wxWindow>(*page, Ids::IDC_ADD);
    ASSERT_TRUE(grid && add);
    ASSERT_TRUE(Until([&] { return grid->IsShownOnScreen() && grid->GetNumberRows() == 4; }));
    EXPECT_EQ(grid->GetColLabelValue(0), "Alias");
    EXPECT_EQ(grid->GetColLabelValue(1), "Type");
    EXPECT_EQ(grid->GetCellValue(Row(grid, "4400"), 1), "E.164");

    Press(add);
    ASSERT_TRUE(Until([&] { return grid->GetNumberRows() == 5; }));
    // Nothing was typed: the page itself fills the new row, at index 4 behind rows 0 to 3.
    EXPECT_EQ(grid->GetCellValue(4, 0), "1234");
    EXPECT_EQ(grid->GetCellValue(4, 1), "E.164");
    wxButton* apply = host.SheetButton(*sheet, PSBTN_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(Until([&] { return apply->IsEnabled(); }));
    Press(apply);
    // The streamed text is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    EXPECT_TRUE(KernelHolds("10000", "1234", 0));
    EXPECT_TRUE(Until([&] { return !apply->IsEnabled(); }));

    // Another administrator adds an H.323 ID: the push comes back into the grid.
    CDataSet change;
    w.kernel.WithDatabase([&](CSimDatabase& db) {
        CBaseData* copy = change.AddTableSchema(*db.Tables().GetTable(S::kId));
        // Zeroed to the table's row length, so columns not set below go out as zeros.
        std::vector<uint8_t> row(copy->GetRowLength(), 0);
        simrow::PutText(row.data(), S::Number, "10000");
        simrow::PutText(row.data(), S::Alias, "lobby");
        simrow::PutInt(row.data(), S::AliasType, 1);
        copy->AddRow(row.data());
    });
    ASSERT_TRUE(w.kernel.ApplyChange(change, DB_ADDNEW));
    // Both aliases are awaited, because the push must add "lobby" without dropping the number
    // applied before.
    EXPECT_TRUE(Until([&] { return Row(grid, "lobby") >= 0 && Row(grid, "1234") >= 0; }));
    EXPECT_EQ(grid->GetNumberRows(), 6);
}

} // namespace

// The demo server's Dialing Prefixes page as real windows under Xvfb: a long-distance
// prefix typed in place that begins with the international one is refused on Apply, which
// opens the international entry for editing; mended and applied, the kernel holds the new
// prefixes and the page shows them after the kernel's push.
#include "SheetWxFixture.h"

#include "pages/lcr/LcrSystemPages.h"
#include "res/StringTable.h"
#include "res/dialogs/LcrIds.h"

#include <wx/button.h>
#include <wx/grid.h>

namespace {

using namespace sheettest;
using Ids = LcrPrefixesPageIds;
using P = tables::RoutingPrefixes;

class LcrSystemPagesWx : public SheetWxTest {
protected:
    std::vector<std::string> KernelPrefixes()
    {
        std::vector<std::string> rows;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(P::kId);
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                rows.push_back(std::to_string(simrow::GetInt(t->GetRow(r), P::PrefixType)) + ":" +
                               simrow::GetText(t->GetRow(r), P::Prefix));
        });
        return rows;
    }
    static std::vector<std::string> Shown(wxGrid* grid)
    {
        std::vector<std::string> cells;
        for (int r = 0; r < grid->GetNumberRows(); ++r)
            cells.push_back(grid->GetCellValue(r, 0).ToStdString());
        return cells;
    }
    // Opens the entry's editor as a click would and types over what it holds.
    void TypeInPlace(wxGrid* grid, int row, const wxString& text)
    {
        grid->SetGridCursor(row, 0);
        grid->EnableCellEditControl();
        ASSERT_TRUE(grid->IsCellEditControlShown());
        wxGridCellEditor* editor = grid->GetCellEditor(row, 0);
        TypeInto(editor->GetControl(), text);
        editor->DecRef();
        grid->DisableCellEditControl();
    }
};

TEST_F(LcrSystemPagesWx, AShadowedPrefixOpensTheInternationalOneAndTheMendedListsReachTheKernel)
{
    auto* page = w.Open<CLCRPrefixesPage>(CLCRPrefixesPage::kClass, PAGE_CATEGORY_ISDN_CALL_ROUTING);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(host.WindowOf(*w.Sheet()), nullptr);
    auto* international = Widget<wxGrid>(*page, Ids::IDC_INTERNATIONAL);
    auto* longDistance = Widget<wxGrid>(*page, Ids::IDC_LONG_DISTANCE);
    ASSERT_TRUE(international && longDistance);
    ASSERT_TRUE(Until([&] { return longDistance->IsShownOnScreen() && longDistance->GetNumberRows() == 2; }));
    EXPECT_EQ(Shown(international), (std::vector<std::string>{"00", ""}));
    EXPECT_EQ(Shown(longDistance), (std::vector<std::string>{"0", ""}));

    // "001" typed into the blank entry of the long-distance list.
    TypeInPlace(longDistance, 1, "001");
    ASSERT_TRUE(Until([&] { return longDistance->GetNumberRows() == 3; }));
    EXPECT_EQ(Shown(longDistance), (std::vector<std::string>{"0", "001", ""}));

    wxButton* apply = host.SheetButton(*w.Sheet(), PSBTN_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(Until([&] { return apply->IsEnabled(); }));
    Press(apply);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, FormatResString(IDS_LCR_PREFIX_SHADOWED, {"00", "001"}));
    boxes.shown.clear();
    EXPECT_TRUE(Until([&] {
        return international->IsCellEditControlShown() && international->GetGridCursorRow() == 0;
    })) << "the international entry is open for editing";
    EXPECT_EQ(KernelPrefixes(), (std::vector<std::string>{"1:00", "2:0"}));

    // "001" replaced by "01", and applied.
    TypeInPlace(longDistance, 1, "01");
    ASSERT_TRUE(Until([&] {
        return Shown(longDistance) == std::vector<std::string>{"0", "01", ""};
    })) << longDistance->GetCellValue(1, 0);
    Press(apply);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    EXPECT_EQ(KernelPrefixes(), (std::vector<std::string>{"1:00", "2:0", "2:01"}));
    EXPECT_TRUE(Until([&] { return !apply->IsEnabled(); }));

    // After the push the page shows the kernel's table, as another administrator changed it.
    ASSERT_TRUE(w.PushRow(P::kId, "", DB_ADDNEW, [](uint8_t* row) {
        simrow::PutText(row, P::Prefix, "011");
        simrow::PutInt(row, P::PrefixType, CLCRPrefixesPage::kInternational);
    }));
    EXPECT_TRUE(Until([&] {
        return Shown(international) == std::vector<std::string>{"00", "011", ""};
    })) << international->GetNumberRows();
    EXPECT_EQ(Shown(longDistance), (std::vector<std::string>{"0", "01", ""}));
}

} // namespace

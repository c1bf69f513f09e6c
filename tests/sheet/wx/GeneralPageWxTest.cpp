// The General page as real windows under Xvfb, against the simulated kernel: it opens in
// the sheet of a demo endpoint, an edit typed into its widget and applied reaches the
// kernel, and another administrator's change comes back into the widget.
#include "SheetWxFixture.h"
#include "sheet/DocumentSheets.h"

#include "pages/node/NodePages.h"
#include "res/dialogs/GeneralPageIds.h"

#include <wx/dialog.h>
#include <wx/textctrl.h>

namespace {

using namespace sheettest;
using G = GeneralPageIds;
using N = tables::NodeBase;

// Opens the sheet on one node and follows its description in both directions: from the widget
// through Apply into the kernel's table, then from a change made in the kernel back into the
// widget. KernelDescription reads the table directly, so the first half does not depend on what
// the page shows. The second half starts from the row the first one left behind, so the two must
// stay in this order.
class GeneralPageWx : public SheetWxTest {
protected:
    // Gives an empty string both for a missing node and for an empty description; if several rows
    // matched, the last would win.
    std::string KernelDescription(const std::string& number)
    {
        std::string text;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(N::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), N::Number) == number)
                    text = simrow::GetText(t->GetRow(r), N::Description);
        });
        return text;
    }
};

TEST_F(GeneralPageWx, TheGeneralPageOfADemoEndpointEditsAndFollowsTheKernel)
{
    SelectionInfo sel;
    sel.Add(NODE_KIND_DESKTOP, "10001", w.Server());
    CDocumentSheets(w.doc).ShowProperties(&sel, true, 0, &CGeneralPage::kClass, false);
    CMultiPropertySheet* sheet = w.Sheet();
    ASSERT_NE(sheet, nullptr);
    wxDialog* window = host.WindowOf(*sheet);
    ASSERT_TRUE(window && window->IsShown());
    auto* page = dynamic_cast<CGeneralPage*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    DialogMirror* mirror = host.MirrorOf(*page);
    ASSERT_NE(mirror, nullptr);
    wxTextCtrl* description = Edit(*page, G::IDC_DESCRIPTION);
    wxTextCtrl* number = Edit(*page, G::IDC_NUMBER);
    ASSERT_TRUE(description && number);
    EXPECT_EQ(description->GetValue(), "Desktop 2");
    EXPECT_EQ(number->GetValue(), "10001");
    EXPECT_TRUE(description->IsEditable());
    ASSERT_NE(mirror->FindWidget(G::IDC_LOGIN_LINK), nullptr);
    EXPECT_TRUE(mirror->FindWidget(G::IDC_LOGIN_LINK)->IsShown());

    // In wxWidgets -1, -1 selects the whole text, so the typing replaces "Desktop 2" instead of
    // being inserted into it.
    description->SetSelection(-1, -1);
    TypeInto(description, "Lab");
    wxButton* apply = host.SheetButton(*sheet, PSBTN_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(Until([&] { return apply->IsEnabled(); }));
    Press(apply);
    // Read without waiting: the kernel must already hold the text when Press returns. The button's
    // state is polled.
    EXPECT_EQ(KernelDescription("10001"), "Lab");
    EXPECT_TRUE(Until([&] { return !apply->IsEnabled(); }));

    // Another administrator renames the node: the push comes back into the widget.
    CDataSet change;
    w.kernel.WithDatabase([&](CSimDatabase& db) {
        CBaseData* t = db.Tables().GetTable(N::kId);
        CBaseData* copy = change.AddTableSchema(*t);
        for (uint32_t r = 0; r < t->GetRowCount(); ++r)
            if (simrow::GetText(t->GetRow(r), N::Number) == "10001") {
                // The update starts from a full copy of the current row, so only the description
                // differs from what the kernel holds.
                std::vector<uint8_t> row(t->GetRow(r), t->GetRow(r) + t->GetRowLength());
                simrow::PutText(row.data(), N::Description, "Front desk");
                copy->AddRow(row.data(), t->GetKeyRow(r));
            }
    });
    ASSERT_TRUE(w.kernel.ApplyChange(change, DB_UPDATE));
    EXPECT_TRUE(Until([&] { return description->GetValue() == "Front desk"; })) << description->GetValue();
}

} // namespace

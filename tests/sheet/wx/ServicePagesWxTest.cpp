// The gateway services page as real windows under Xvfb, against the simulated kernel: the
// demo's first H.323 end point gets another group and the exact rule through the widgets,
// the apply reaches the kernel, and the kernel's push shows both with the limits off;
// another administrator's change of the rule then shows as well.
#include "SheetWxFixture.h"
#include "sheet/DocumentSheets.h"

#include "pages/node/ServicePages.h"
#include "res/dialogs/ServicePagesIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>

namespace {

using namespace sheettest;
using GW = GWServicesPageIds;
using R = tables::GateWayServiceListRules;
using N = tables::NodeBase;

class ServicePagesWx : public SheetWxTest {};

TEST_F(ServicePagesWx, AnEndPointsGroupAndRuleChangedReturnAsAPush)
{
    ASSERT_EQ(KernelInt("10000", R::BWSearchRule), 2);
    SelectionInfo sel;
    sel.Add(NODE_KIND_H323_END_POINT, "10000", w.Server());
    CDocumentSheets(w.doc).ShowProperties(&sel, true, PAGE_CATEGORY_NONE, &CGWServicesPage::kClass, false);
    CMultiPropertySheet* sheet = w.Sheet();
    ASSERT_NE(sheet, nullptr);
    wxDialog* window = host.WindowOf(*sheet);
    ASSERT_TRUE(window && window->IsShown());
    auto* page = dynamic_cast<CGWServicesPage*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    auto* group = Widget<wxChoice>(*page, GW::IDC_GROUP);
    auto* exact = Widget<wxRadioButton>(*page, GW::IDC_RULE_SAME);
    auto* higher = Widget<wxRadioButton>(*page, GW::IDC_RULE_HIGHER_THEN_LOWER);
    auto* more = Widget<wxCheckBox>(*page, GW::IDC_MORE_LIMIT);
    ASSERT_TRUE(group && exact && higher && more);
    EXPECT_EQ(group->GetStringSelection(), "Def Video GW Service HG");
    EXPECT_TRUE(higher->GetValue());
    EXPECT_TRUE(more->IsEnabled());

    Choose(group, "ISDN lines");
    Pick(exact);
    EXPECT_TRUE(Until([&] { return !more->IsEnabled(); }));
    wxButton* apply = host.SheetButton(*sheet, PSBTN_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(Until([&] { return apply->IsEnabled(); }));
    Press(apply);
    EXPECT_EQ(KernelText("10000", N::FXOHuntingGroup), "GSHG1");
    EXPECT_EQ(KernelInt("10000", R::BWSearchRule), 4);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(Until([&] {
        return !apply->IsEnabled() && exact->GetValue() && group->GetStringSelection() == "ISDN lines" &&
               !more->IsEnabled();
    })) << group->GetStringSelection().ToStdString();

    // Another administrator makes it search lower bandwidths: the page follows.
    ASSERT_TRUE(w.PushRow(R::kId, "10000", DB_UPDATE, [](uint8_t* row) { simrow::PutInt(row, R::BWSearchRule, 1); }));
    auto* lower = Widget<wxRadioButton>(*page, GW::IDC_RULE_LOWER);
    ASSERT_NE(lower, nullptr);
    EXPECT_TRUE(Until([&] { return lower->GetValue() && !more->IsEnabled(); }));
}

} // namespace

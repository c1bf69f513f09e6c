// A bridge service's Mixing Parameters page as real windows under Xvfb, against the
// simulated kernel: the demo service 8101, switched from voice-activated switching to a
// layout through the radio's widget and applied, reaches the kernel with its camera
// control and annexes cleared, and the page shows layout mode once the change is pushed.
#include "SheetWxFixture.h"
#include "sheet/DocumentSheets.h"

#include "res/dialogs/ZRBServicePagesIds.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>

namespace {

using namespace sheettest;
using Z = tables::ZRBridgeService;
using S = ZRBridgeSessionPageIds;

class ZRBServicePagesWx : public SheetWxTest {};

TEST_F(ZRBServicePagesWx, AServiceSwitchedToALayoutIsAppliedAndShowsItAfterThePush)
{
    ASSERT_EQ(KernelText("8101", Z::LayoutSchema), "1");
    ASSERT_EQ(KernelInt("8101", Z::FECCEnabled), 1);
    ASSERT_EQ(KernelInt("8101", Z::H263AnnexMask), 0x01);

    SelectionInfo sel;
    sel.Add(NODE_KIND_ZRB_SERVICE, "8101", w.Server());
    const PageClass* cls = FindPageClass("CZRBridgeSessionPage");
    CDocumentSheets(w.doc).ShowProperties(&sel, true, PAGE_CATEGORY_NONE, cls, false);
    CMultiPropertySheet* sheet = w.Sheet();
    ASSERT_NE(sheet, nullptr);
    wxDialog* window = host.WindowOf(*sheet);
    ASSERT_TRUE(window && window->IsShown());
    auto* page = dynamic_cast<CItemPropertyPage*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetPageClass(), cls);

    auto* voice = Widget<wxRadioButton>(*page, S::IDC_VOICE_ACTIVATED);
    auto* layout = Widget<wxRadioButton>(*page, S::IDC_LAYOUT_MODE);
    auto* layouts = Widget<wxChoice>(*page, S::IDC_LAYOUT);
    auto* sizeOut = Widget<wxChoice>(*page, S::IDC_SIZE_OUT);
    ASSERT_TRUE(voice && layout && layouts && sizeOut);
    EXPECT_TRUE(voice->GetValue());
    EXPECT_FALSE(layouts->IsEnabled());
    EXPECT_FALSE(sizeOut->IsEnabled());

    Pick(layout);
    EXPECT_TRUE(Until([&] { return layouts->IsEnabled() && sizeOut->IsEnabled(); }));
    EXPECT_EQ(sizeOut->GetStringSelection(), "QCIF");
    Choose(layouts, "One Large, Five Small");

    wxButton* apply = host.SheetButton(*sheet, PSBTN_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(Until([&] { return apply->IsEnabled(); }));
    Press(apply);
    EXPECT_EQ(KernelText("8101", Z::LayoutSchema), "1+5");
    EXPECT_EQ(KernelInt("8101", Z::FECCEnabled), 0);
    EXPECT_EQ(KernelInt("8101", Z::H263AnnexMask), 0);
    EXPECT_EQ(KernelInt("8101", Z::VideoSizeOut), 0);
    EXPECT_TRUE(boxes.shown.empty());

    // The kernel's push reloads the page: layout mode, the layout it names.
    EXPECT_TRUE(Until([&] {
        return !apply->IsEnabled() && layout->GetValue() && layouts->GetStringSelection() == "One Large, Five Small";
    })) << layouts->GetStringSelection().ToStdString();
}

} // namespace

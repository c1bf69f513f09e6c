// Property sheets as real windows: a modeless sheet closes on OK and its owner hears it,
// its caption follows the model, an owner's side panel opens to the left keeping the
// right edge, the window is sized once from its largest page, and a wizard shows Finish
// in place of Next on its last page.
#include "ui/PropertySheet.h"
#include "ui/wx/WxDialogHost.h"

#include "WxDialogFixture.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/notebook.h>


namespace {

using namespace layout;

const DialogTemplate kSmall{950, "Small", 0, 0, {{10, CtrlKind::Edit, "", CS_NONE, {}}}};
DialogTemplate MakeLarge()
{
    DialogTemplate t{951, "Large", 0, 0, {{11, CtrlKind::ListCtrl, "", CS_NONE, {}}, {12, CtrlKind::Edit, "", CS_NONE, {}}}};
    t.layout = Column({Ctl(11), Ctl(12), Space(120)});
    return t;
}
const DialogTemplate kLarge = MakeLarge();
const DialogTemplate kPanel{952, "", 0, 0, {{20, CtrlKind::PushButton, "Network", CS_NONE, {}}}};

struct Owned : CPropertySheet {
    explicit Owned(int32_t& closed) : CPropertySheet("Properties"), m_closed(closed) {}
    void PostNcDestroy() override { m_closed = GetModalResult(); }
    int32_t& m_closed;
};

class SheetWxTest : public WxDialogFixture<> {
protected:
    static bool IsTopLevel(wxWindow* w)
    {
        for (wxWindow* t : wxTopLevelWindows)
            if (t == w)
                return true;
        return false;
    }
};

TEST_F(SheetWxTest, AModelessSheetClosesOnOKAndItsCaptionAndPanelAreLive)
{
    int32_t closed = 0;
    CPropertyPage small(&kSmall), large(&kLarge);
    CDialog panel(&kPanel);
    Owned sheet(closed);
    sheet.AddPage(&small);
    sheet.AddPage(&large);
    sheet.SetSidePanel(&panel, 60);
    ASSERT_TRUE(sheet.Create());
    wxDialog* window = host.WindowOf(sheet);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());

    sheet.SetTitle("Lab Properties (Desktop)");
    EXPECT_EQ(window->GetTitle(), "Lab Properties (Desktop)");

    // Sized once: showing the larger page does not grow the window.
    const wxSize before = window->GetSize();
    sheet.SetActivePage(1);
    EXPECT_EQ(window->GetSize(), before);

    // The side panel opens to the left, the right edge staying.
    const wxRect shut = window->GetRect();
    sheet.ShowSidePanel(true, true);
    wxWindow* side = host.MirrorOf(panel)->Parent();
    EXPECT_TRUE(side->IsShown());
    EXPECT_EQ(window->GetRect().GetRight(), shut.GetRight());
    EXPECT_LT(window->GetRect().GetLeft(), shut.GetLeft());

    wxButton* ok = host.SheetButton(sheet, PSBTN_OK);
    ASSERT_NE(ok, nullptr);
    Press(ok);
    EXPECT_EQ(closed, IDOK);
    EXPECT_FALSE(sheet.IsCreated());
    EXPECT_EQ(host.WindowOf(sheet), nullptr);
    EXPECT_TRUE(WaitFor([&] { return !IsTopLevel(window); })); // the window is gone from the screen
}

TEST_F(SheetWxTest, AWizardShowsFinishInPlaceOfNextOnItsLastPage)
{
    struct Step : CPropertyPage {
        Step(const DialogTemplate* t, bool last) : CPropertyPage(t), m_last(last) {}
        BOOL OnSetActive() override
        {
            GetSheet()->SetWizardButtons(m_last ? PSWIZB_BACK | PSWIZB_FINISH : PSWIZB_NEXT);
            return TRUE;
        }
        bool m_last;
    } first(&kSmall, false), last(&kLarge, true);
    last.SetHeaderTitle("Confirmation Page");
    CPropertySheet wizard("");
    wizard.AddPage(&first);
    wizard.AddPage(&last);
    wizard.SetWizardMode();
    host.onModalShown = [&](CDialog& d, wxDialog& window) {
        wxButton* next = host.SheetButton(d, PSBTN_NEXT);
        wxButton* finish = host.SheetButton(d, PSBTN_FINISH);
        ASSERT_TRUE(next && finish);
        EXPECT_TRUE(next->IsShown());
        EXPECT_FALSE(finish->IsShown());
        EXPECT_EQ(window.GetTitle(), "Small");
        Press(next);
        EXPECT_FALSE(next->IsShown());
        EXPECT_TRUE(finish->IsShown());
        EXPECT_TRUE(finish->IsEnabled());
        EXPECT_EQ(window.GetTitle(), "Large");
        Press(finish);
    };
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    host.onModalShown = nullptr;
}

} // namespace

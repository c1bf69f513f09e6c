// Property sheets as real windows: a modeless sheet closes on OK and its owner hears it,
// its caption follows the model, an owner's side panel opens to the left keeping the
// right edge, the window is sized once from its largest page, events that reach a closed
// sheet's window read nothing of it, and a wizard shows Finish in place of Next on its last page.
#include "ui/PropertySheet.h"
#include "ui/wx/WxDialogHost.h"

#include "WxDialogFixture.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/notebook.h>

#include <functional>
#include <vector>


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

TEST_F(SheetWxTest, EventsThatReachASheetsWindowAfterItClosedReadNothingOfIt)
{
    // A sheet that goes with its window, as the console's do. wx destroys the window only
    // when idle; a window manager's configure, a close, a click queued before the close
    // still reach it meanwhile.
    struct Gone : CPropertySheet {
        Gone() : CPropertySheet("Properties") {}
        void PostNcDestroy() override { delete this; }
    };
    const std::vector<std::function<void(wxDialog&, wxButton&)>> afterClose = {
        [](wxDialog& w, wxButton&) {
            wxMoveEvent e(w.GetPosition() + wxPoint(7, 3), w.GetId());
            e.SetEventObject(&w);
            w.ProcessWindowEvent(e);
        },
        [](wxDialog& w, wxButton&) { w.Close(); },
        [](wxDialog& w, wxButton&) {
            wxMouseEvent e(wxEVT_RIGHT_DCLICK);
            e.SetEventObject(&w);
            w.ProcessWindowEvent(e);
        },
        [](wxDialog& w, wxButton&) {
            wxKeyEvent e(wxEVT_CHAR_HOOK);
            e.m_keyCode = WXK_ESCAPE;
            e.SetEventObject(&w);
            w.ProcessWindowEvent(e);
        },
        [](wxDialog&, wxButton& cancel) { Press(&cancel); },
    };
    for (size_t i = 0; i < afterClose.size(); ++i) {
        SCOPED_TRACE(i);
        CPropertyPage page(&kSmall);
        auto* sheet = new Gone;
        sheet->AddPage(&page);
        ASSERT_TRUE(sheet->Create());
        wxDialog* window = host.WindowOf(*sheet);
        wxButton* cancel = host.SheetButton(*sheet, PSBTN_CANCEL);
        ASSERT_TRUE(window && cancel);
        Press(cancel);                    // the sheet and its record are gone now
        afterClose[i](*window, *cancel);  // the sanitizer names any read of either
        EXPECT_TRUE(WaitFor([&] { return !IsTopLevel(window); }));
    }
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

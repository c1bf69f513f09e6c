// A page built from a layout description, shown as a real window: its widgets stand where
// the description puts them (positions queried from the widgets), a hidden row closes its
// gap, and a label follows its slider's thumb.
#include "../LayoutTestPage.h"
#include "ui/CommonControls.h"
#include "ui/PageHelpers.h"
#include "ui/wx/WxDialogHost.h"

#include "WxDialogFixture.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

namespace {

using namespace layouttest;

class LayoutWxTest : public WxDialogFixture<> {
protected:
    void SetUp() override
    {
        WxDialogFixture<>::SetUp();
        ASSERT_TRUE(dlg.Create());
        mirror = host.MirrorOf(dlg);
        ASSERT_NE(mirror, nullptr);
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        WxDialogFixture<>::TearDown();
    }
    // A widget's rectangle in the dialog's client area, from the positions wx gave it
    // (group box children count from their box).
    wxRect Rect(wxWindow* w) const
    {
        wxRect r = w->GetRect();
        for (wxWindow* p = w->GetParent(); p && p != mirror->Parent(); p = p->GetParent())
            r.Offset(p->GetPosition() + p->GetClientAreaOrigin());
        return r;
    }
    wxRect At(int32_t id) const { return Rect(mirror->FindWidget(id)); }
    wxRect AtIndex(size_t index) const { return Rect(mirror->FindWidget(dlg.Controls()[index].get())); }
    CDialog dlg{&kPage};
    DialogMirror* mirror = nullptr;
};

TEST_F(LayoutWxTest, WidgetsStandWhereTheDescriptionPutsThem)
{
    const wxRect list = At(2102), select = At(2215), clear = At(2216), up = At(2103);
    EXPECT_GE(select.GetLeft(), list.GetRight()); // the button column beside the list
    EXPECT_EQ(select.GetTop(), list.GetTop());
    EXPECT_EQ(clear.GetLeft(), select.GetLeft());
    EXPECT_GT(clear.GetTop(), select.GetBottom());
    EXPECT_GT(up.GetTop(), clear.GetBottom());
    EXPECT_GT(list.GetHeight(), 3 * select.GetHeight()); // the list takes the free height

    const wxRect video = AtIndex(6), display = AtIndex(8); // group boxes side by side
    EXPECT_EQ(video.GetTop(), display.GetTop());
    EXPECT_GT(display.GetLeft(), video.GetRight());
    EXPECT_TRUE(video.Contains(At(4034)));
    EXPECT_TRUE(display.Contains(At(4035)));
    EXPECT_GT(video.GetTop(), list.GetBottom());

    const wxRect label = AtIndex(0), rule = At(2186); // a field: its label beside it
    EXPECT_LT(label.GetRight(), rule.GetLeft());
    EXPECT_GT(At(IDOK).GetTop(), display.GetBottom());
}

TEST_F(LayoutWxTest, AHiddenRowClosesItsGapAndALabelFollowsTheThumb)
{
    const wxRect ruleBefore = At(2186), listBefore = At(2102);
    ShowControlGroup(&dlg, 2187, 2102, false);
    EXPECT_FALSE(mirror->FindWidget(2186)->IsShown());
    EXPECT_EQ(At(2102).GetTop(), ruleBefore.GetTop());
    EXPECT_EQ(At(2102).GetBottom(), listBefore.GetBottom());

    auto* slider = dlg.GetDlgItemAs<CSliderCtrl>(4035);
    slider->SetRange(1, 31);
    slider->SetPos(1);
    slider->PlaceLabelAtThumb(dlg.GetDlgItem(4131));
    const int top = At(4131).GetTop();
    EXPECT_EQ(At(4131).GetLeft(), At(4035).GetLeft());
    slider->SetPos(31);
    EXPECT_GT(At(4131).GetLeft(), At(4035).GetLeft() + At(4035).GetWidth() / 2);
    EXPECT_EQ(At(4131).GetTop(), top);
    host.WindowOf(dlg)->SetSize(host.WindowOf(dlg)->GetSize() + wxSize(40, 0)); // a new layout keeps it there
    EXPECT_GT(At(4131).GetLeft(), At(4035).GetLeft() + At(4035).GetWidth() / 2);
}

} // namespace

// The layout rules in the model, as a table of cases over one page-shaped template: a
// button column beside a list, group boxes side by side, a hidden group closing its gap,
// a stretching list taking the room of a hidden neighbour, a label following a slider's
// thumb, a control placed by the program.
#include "UiTestSupport.h"

#include "ui/CommonControls.h"
#include "ui/DialogGeometry.h"
#include "ui/PageHelpers.h"

#include "LayoutTestPage.h"

#include <functional>

namespace {

using namespace layouttest;

// Looks a control up by its id. Controls with the id -1 cannot be told apart this way, so the
// cases reach them by their position in the template through DialogGeometry::RectAt.
DlgRect R(CDialog& d, int32_t id)
{
    return d.GetDlgItem(id)->GetControlRect();
}

// The edge is exclusive: x + cx is the first unit past the control, so two controls that touch
// have Right of one equal to x of the other.
int32_t Right(const DlgRect& r)
{
    return r.x + r.cx;
}

int32_t Bottom(const DlgRect& r)
{
    return r.y + r.cy;
}

class LayoutTest : public ScriptedUiTest {};

// Each row of the table runs on a dialog of its own: the rectangles are noted, the act changes
// something, and the check compares the new layout with the noted one or with the spacing
// constants.
TEST_F(LayoutTest, LayoutRulesAsATableOfCases)
{
    struct Case {
        const char* rule;
        std::function<void(CDialog&)> act;
        // before: the rectangles with everything shown, d: the dialog after the act
        std::function<void(CDialog& d, const std::function<DlgRect(int32_t)>& before)> check;
    };
    const Case cases[] = {
        {"a button column stands beside the list, its top at the list's",
         [](CDialog&) {},
         [](CDialog& d, auto&) {
             EXPECT_GE(R(d, 2215).x, Right(R(d, 2102)) + kDlgGap);
             EXPECT_EQ(R(d, 2215).y, R(d, 2102).y);
             EXPECT_GE(R(d, 2216).y, Bottom(R(d, 2215)) + kDlgGap);
             EXPECT_EQ(R(d, 2216).x, R(d, 2215).x);
         }},
        {"group boxes stand side by side, their contents inside",
         [](CDialog&) {},
         [](CDialog& d, auto&) {
             // RectAt counts controls in template order: 0 is the "Calling Rule" label, 6 the
             // "Video Window" box, 8 the "Display" box.
             const DlgRect video = DialogGeometry(d).RectAt(6);
             const DlgRect display = DialogGeometry(d).RectAt(8);
             EXPECT_EQ(video.y, display.y);
             EXPECT_GE(display.x, Right(video) + kDlgGap);
             EXPECT_GE(R(d, 4034).x, video.x + kGroupInset);
             EXPECT_GE(R(d, 4034).y, video.y + kGroupTop);
             EXPECT_LE(Right(R(d, 4035)), Right(display) - kGroupInset);
         }},
        {"a label stands beside its control, the buttons at the bottom right",
         [](CDialog&) {},
         [](CDialog& d, auto&) {
             EXPECT_LT(Right(DialogGeometry(d).RectAt(0)), R(d, 2186).x);
             EXPECT_GT(R(d, IDOK).y, Bottom(R(d, 4035)));
             EXPECT_EQ(Right(R(d, IDOK)), DialogGeometry(d).Width() - kDlgMargin);
         }},
        {"a hidden row closes its gap and the stretching list takes its room, its bottom staying",
         [](CDialog& d) { ShowControlGroup(&d, 2187, 2102, false); },
         [](CDialog& d, auto& before) {
             // The hidden range starts at 2187 and ends before 2102, so the list itself stays. Its
             // top rises to the old top of the field while its bottom stays, so it grows by
             // exactly the distance it moved up.
             EXPECT_TRUE(R(d, 2186).IsEmpty());
             EXPECT_EQ(R(d, 2102).y, before(2186).y);
             EXPECT_EQ(Bottom(R(d, 2102)), Bottom(before(2102)));
             EXPECT_EQ(R(d, 2215).y, before(2186).y); // the buttons go up with it
         }},
        {"a hidden group box closes its gap: its neighbour moves into its place",
         [](CDialog& d) {
             // The group box has the id -1 and is hidden through its place in the list. Its check
             // box is a separate control and has to be hidden as well.
             d.Controls()[6]->visible = false;
             d.GetDlgItem(4034)->ShowWindow(SW_HIDE);
         },
         [](CDialog& d, auto&) {
             EXPECT_TRUE(DialogGeometry(d).RectAt(6).IsEmpty());
             EXPECT_EQ(DialogGeometry(d).RectAt(8).x, kDlgMargin);
         }},
        {"a label follows the slider's thumb, its top staying",
         [](CDialog& d) {
             auto* slider = d.GetDlgItemAs<CSliderCtrl>(4035);
             slider->SetRange(1, 31);
             // The label is tied to the thumb before the position changes, so the check also
             // proves that SetPos moves it along.
             slider->PlaceLabelAtThumb(d.GetDlgItem(4131));
             slider->SetPos(31);
         },
         [](CDialog& d, auto& before) {
             auto* slider = d.GetDlgItemAs<CSliderCtrl>(4035);
             // The thumb's left edge can travel s.cx - kThumbWidth units over the 30 steps from 1
             // to 31. Position 31 puts it a thumb's width before the right edge, 1 at s.x, and 16
             // is 15 of 30 steps, hence half the travel.
             const DlgRect s = R(d, 4035);
             EXPECT_EQ(R(d, 4131).x, Right(s) - kThumbWidth);
             EXPECT_EQ(R(d, 4131).y, before(4131).y);
             slider->SetPos(1);
             EXPECT_EQ(R(d, 4131).x, s.x);
             slider->SetPos(16);
             EXPECT_EQ(R(d, 4131).x, s.x + (s.cx - kThumbWidth) / 2);
             // The thumb's rectangle is relative to the slider, the label's to the dialog, so the
             // slider's x is taken off before they are compared.
             EXPECT_EQ(slider->GetThumbRect().x, R(d, 4131).x - s.x);
         }},
        {"a control the program places stays where it was put",
         [](CDialog& d) { d.GetDlgItem(2103)->MoveWindow({5, 6, 40, 14}); },
         [](CDialog& d, auto&) {
             const DlgRect r = R(d, 2103);
             EXPECT_EQ(r.x, 5);
             EXPECT_EQ(r.y, 6);
             EXPECT_EQ(r.cx, 40);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        CDialog dlg(&kPage);
        ASSERT_TRUE(dlg.Create());
        std::map<int32_t, DlgRect> shown;
        // Taken before the act, as the hidden controls have empty rectangles afterwards. Controls
        // with the id -1 are left out, since they would share one key.
        for (const auto& s : dlg.Controls())
            if (s->id > 0)
                shown[s->id] = dlg.GetDlgItem(s->id)->GetControlRect();
        c.act(dlg);
        c.check(dlg, [&](int32_t id) { return shown[id]; });
        dlg.DestroyWindow();
    }
}

TEST_F(LayoutTest, ControlsTheDescriptionLeavesOutFollowItAndNothingOverlaps)
{
    const DialogGeometry g(kPage);
    const DlgRect leftOut = g.RectAt(11); // "Smoother motion" is in no node
    EXPECT_FALSE(leftOut.IsEmpty());
    // In whole units this means level with the OK button or below it.
    EXPECT_GT(leftOut.y, g.RectAt(12).y - 1); // after the described part (its buttons included)
    // Starting b at a + 1 compares each pair once and no control with itself.
    for (size_t a = 0; a < kPage.controls.size(); ++a)
        for (size_t b = a + 1; b < kPage.controls.size(); ++b) {
            const DlgRect x = g.RectAt(a), y = g.RectAt(b);
            // A group box surrounds its contents, so overlapping them is its purpose.
            if (kPage.controls[a].kind == CtrlKind::GroupBox || kPage.controls[b].kind == CtrlKind::GroupBox)
                continue;
            // Two rectangles are apart when one ends before the other begins on at least one axis;
            // touching edges count as apart.
            const bool apart = Right(x) <= y.x || Right(y) <= x.x || Bottom(x) <= y.y || Bottom(y) <= x.y;
            EXPECT_TRUE(apart) << a << " and " << b;
        }
}

// A pop-up opens at its anchor's bottom-right corner and only moves back as far as keeps
// it on the work area.
TEST(PopupPlace, TheAnchorsCornerKeptOnTheWorkArea)
{
    struct Case {
        const char* what;
        ScreenRect anchor;
        int32_t cx, cy;
        ScreenRect area;
        ScreenRect place;
    };
    const ScreenRect screen{0, 0, 1280, 1024};
    // The pop-up starts at the anchor's x + cx and y + cy. If it then passes the far edge it moves
    // back by the excess: 394 + 926 = 1320, and 1320 + 970 is past 1280, so x becomes 1280 - 970 =
    // 310. The start of the area wins over the far edge: for a width of 1500 the same sum gives
    // -220, and the result is 0. The size is never reduced.
    const Case cases[] = {
        {"fits: the first pixel past the corner", {100, 200, 150, 17}, 400, 300, screen, {250, 217, 400, 300}},
        {"ends at the right edge exactly", {100, 200, 780, 17}, 400, 300, screen, {880, 217, 400, 300}},
        {"past the right edge: moved left", {394, 532, 926, 17}, 970, 357, screen, {310, 549, 970, 357}},
        {"past the bottom: moved up", {100, 900, 150, 17}, 400, 300, screen, {250, 724, 400, 300}},
        {"past both", {1200, 1000, 20, 20}, 400, 300, screen, {880, 724, 400, 300}},
        {"larger than the area: its start", {100, 100, 10, 10}, 1500, 1100, screen, {0, 0, 1500, 1100}},
        {"a work area not at the origin", {1300, 40, 100, 20}, 400, 300, {1280, 30, 1024, 738}, {1400, 60, 400, 300}},
        {"an anchor left of the area: its start",
         {1200, 10, 20, 10},
         400,
         300,
         {1280, 30, 1024, 738},
         {1280, 30, 400, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PopupPlace(c.anchor, c.cx, c.cy, c.area), c.place) << c.what;
}

} // namespace

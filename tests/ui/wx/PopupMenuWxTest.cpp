// A menu resource shown as a pop-up menu over a dialog's button under Xvfb: its entries
// on screen, the one chosen answered, a dismissed menu answering nothing, and the entries
// passed as current shown with their radio marks.
#include "PopupMenuDriver.h"
#include "WxDialogFixture.h"

#include "ui/Dialog.h"
#include "ui/PopupMenu.h"

#include <wx/dialog.h>

namespace {

enum : int32_t { IDC_NEW_RULE = 40 };

const DialogTemplate kRules{908, "Rules", 200, 100,
                            {{IDC_NEW_RULE, CtrlKind::PushButton, "&New", CS_TABSTOP, {10, 10, 50, 14}},
                             {1, CtrlKind::PushButton, "OK", CS_DEFAULT, {140, 80, 50, 14}}}};

using PopupMenuWxTest = WxDialogFixture<>;

TEST_F(PopupMenuWxTest, AMenuResourceIsShownOverAControlAndAnsweredWithTheEntryChosen)
{
    CDialog dlg(&kRules);
    ASSERT_TRUE(dlg.Create());
    CWnd* button = dlg.GetDlgItem(IDC_NEW_RULE);
    ASSERT_TRUE(WaitFor([&] { return host.WindowOf(dlg)->IsShownOnScreen(); }));
    const std::vector<std::string> dialing = {"New &Local Area Dialing Rule", "New Long &Distance Dialing Rule",
                                              "New &International Dialing Rule", "New &Dialing Rule"};
    struct Case {
        uint32_t menu;
        PopupPoint at;
        uint32_t chosen; // 0: dismissed
        std::vector<std::string> labels;
    } cases[] = {
        {1051, PopupPoint::BelowControl(), 33503, dialing},
        {1051, PopupPoint::At(5, 5), 0, dialing},
        {1270, PopupPoint::AtMouse(), 33161, {"Delete Rule", "Insert Rule"}},
    };
    for (const Case& c : cases) {
        PopupMenuDriver user(host, c.chosen);
        EXPECT_EQ(TrackPopupMenu(c.menu, button, c.at), c.chosen) << c.menu;
        ASSERT_EQ(user.shown.size(), 1u) << c.menu;
        EXPECT_TRUE(user.shown[0].onScreen) << c.menu;
        EXPECT_EQ(user.shown[0].labels, c.labels) << c.menu;
    }

    // The current view and order carry their marks.
    PopupMenuDriver user(host, 33030);
    EXPECT_EQ(TrackPopupMenu(516, button, PopupPoint::AtMouse(), {33026, 33029}), 33030u);
    ASSERT_EQ(user.shown.size(), 1u);
    EXPECT_EQ(user.shown[0].labels, (std::vector<std::string>{"&View", "Arrange &Items"}));
    EXPECT_EQ(user.shown[0].marked, (std::vector<uint32_t>{33026, 33029}));
    dlg.DestroyWindow();
}

} // namespace

// The tool bars' buttons as the Customize sheet edits them and the workspace keeps them,
// and the sheet itself played as the user.
#include "shell/frame/ToolbarCustomize.h"
#include "document/WorkspaceValues.h"
#include "res/CommandIds.h"
#include "shell/frame/FrameToolbars.h"
#include "support/TestEnv.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Plays edits on the tool bars' button lists and checks what is kept, refused or handed on. The
// lists are first changed directly through CToolbarButtons, then saved to a workspace value map
// and loaded into a second object. Last, the Customize sheet is driven by a scripted dialog host,
// and the edited state comes out through a callback. Two rules run through all of it: a command
// stands at most once on a bar, while separators, written as 0, may repeat; and the filter combo
// stands on one bar at a time.
bool Has(const std::vector<uint32_t>& list, uint32_t command)
{
    return std::find(list.begin(), list.end(), command) != list.end();
}

TEST(ToolbarButtons, BarsAreEditedWithinWhatTheSheetOffers)
{
    CToolbarButtons b;
    for (const ToolbarTemplate& bar : DefaultToolbars())
        EXPECT_EQ(b.Buttons(bar.id), bar.buttons) << bar.id;
    const uint32_t file = ID_TOOLBAR_FILE;
    // Offered: what the bars the sheet lists have, not yet on this bar; the combo is on View.
    const std::vector<uint32_t> offered = b.Available(file);
    EXPECT_FALSE(Has(offered, ID_FILE_NEW));
    EXPECT_TRUE(Has(offered, ID_EDIT_COPY));
    EXPECT_FALSE(Has(offered, ID_VIEW_FILTER_COMBO));
    EXPECT_TRUE(b.Available(ID_TOOLBAR_FULL_SCREEN).empty()) << "a bar the sheet does not list";

    // From New, Open, Save, separator, Print, Preview: Copy goes in at 0, a separator asked for at
    // 99 lands at the end, and the move swaps Copy with New. Index 2 is then Open, which the
    // removal takes out. The refused calls in between must change nothing, or the list compared
    // below would differ.
    EXPECT_TRUE(b.Insert(file, 0, ID_EDIT_COPY));
    EXPECT_FALSE(b.Insert(file, 0, ID_EDIT_COPY)) << "once per bar";
    EXPECT_FALSE(b.Insert(file, 0, 12345)) << "not a command the sheet offers";
    EXPECT_FALSE(b.Insert(ID_TOOLBAR_FULL_SCREEN, 0, ID_EDIT_COPY));
    EXPECT_TRUE(b.Insert(file, 99, 0)) << "a separator, last";
    EXPECT_TRUE(b.Move(file, 0, 1));
    EXPECT_FALSE(b.Move(file, 0, -1)) << "nothing above the first";
    EXPECT_TRUE(b.Remove(file, 2));
    EXPECT_FALSE(b.Remove(file, 99));
    EXPECT_EQ(b.Buttons(file), (std::vector<uint32_t>{ID_FILE_NEW, ID_EDIT_COPY, ID_FILE_SAVE, 0, ID_FILE_PRINT,
                                                       ID_FILE_PRINT_PREVIEW, 0}));

    // The combo exists once: off the View bar it is offered to every bar, then to no other.
    const uint32_t view = ID_TOOLBAR_VIEW;
    ASSERT_EQ(b.Buttons(view).front(), uint32_t(ID_VIEW_FILTER_COMBO));
    // The combo has to leave the View bar first; until then it is not offered to File.
    EXPECT_TRUE(b.Remove(view, 0));
    EXPECT_TRUE(Has(b.Available(file), ID_VIEW_FILTER_COMBO));
    EXPECT_TRUE(b.Insert(file, 0, ID_VIEW_FILTER_COMBO));
    EXPECT_FALSE(Has(b.Available(view), ID_VIEW_FILTER_COMBO));
    // A reset brings back the default list except for what another bar now holds, so View comes
    // back without its combo. File's own reset has no such conflict and gives its full default.
    b.Reset(view);
    EXPECT_FALSE(Has(b.Buttons(view), ID_VIEW_FILTER_COMBO)) << "the File bar keeps it";
    b.Reset(file);
    EXPECT_EQ(b.Buttons(file), FindToolbar(file)->buttons);
}

TEST(ToolbarButtons, TheWorkspaceKeepsTheListsAndReadsBackOnlySoundOnes)
{
    CToolbarButtons b;
    // Removing the combo from View is what lets Help take it on the next line, so each step is
    // asserted before the following one relies on it.
    ASSERT_TRUE(b.Remove(ID_TOOLBAR_VIEW, 0));
    ASSERT_TRUE(b.Insert(ID_TOOLBAR_HELP, 0, ID_VIEW_FILTER_COMBO));
    ASSERT_TRUE(b.Move(ID_TOOLBAR_NODES, 0, 1));
    CWorkspaceValueMap values;
    b.Save(values);
    CToolbarButtons back;
    back.Load(values);
    EXPECT_EQ(back, b);
    std::string help;
    // One string is kept per bar, under the bar's decimal id, with the command ids in decimal and
    // separated by commas.
    ASSERT_TRUE(values.ReadString("Toolbars\\" + std::to_string(ID_TOOLBAR_HELP), help, ""));
    EXPECT_EQ(help, std::to_string(ID_VIEW_FILTER_COMBO) + "," + std::to_string(ID_APP_ABOUT));

    // What a list read back may not hold is left out; a list of nothing sound is ignored;
    // a second bar with the combo loses it.
    const struct {
        uint32_t bar;
        std::string text;
        std::vector<uint32_t> shown;
    } cases[] = {
        {ID_TOOLBAR_FILE, "57600,x,,12345,57600,0,57603,-1,99999999999", {ID_FILE_NEW, 0, ID_FILE_SAVE}},
        {ID_TOOLBAR_EDIT, "garbage", FindToolbar(ID_TOOLBAR_EDIT)->buttons},
        {ID_TOOLBAR_OVX, "0,0", FindToolbar(ID_TOOLBAR_OVX)->buttons},
        {ID_TOOLBAR_NODES, std::to_string(ID_VIEW_FILTER_COMBO) + ",32798", {ID_DELETE_NODES}},
    };
    // For the File text, "x", the empty item, 12345, the second 57600, -1 and the number too large
    // for 32 bits drop out, which leaves 57600, 0 and 57603. "0,0" holds separators alone and so
    // counts as nothing sound: that bar keeps its default.
    CWorkspaceValueMap odd;
    for (const auto& c : cases)
        odd.WriteString("Toolbars\\" + std::to_string(c.bar), c.text);
    CToolbarButtons read;
    read.Load(odd);
    for (const auto& c : cases)
        EXPECT_EQ(read.Buttons(c.bar), c.shown) << c.text;
    // View has no entry in this map, so it stays at its default list, and that is enough to refuse
    // the combo to the Nodes bar.
    EXPECT_TRUE(Has(read.Buttons(ID_TOOLBAR_VIEW), ID_VIEW_FILTER_COMBO)) << "the View bar had it first";
}

class ToolbarCustomizeSheet : public corvane::test::IsolatedTest {
protected:
    ScriptedDialogHost host;
    // Declared after host, so it is destroyed first and its pointer to the host stays valid for as
    // long as it exists.
    ScopedDialogHost scope{&host};
};

TEST_F(ToolbarCustomizeSheet, ThePagesShowHideAndReorderTheBarsButtonsTakenOnlyOnOk)
{
    // Both runs of the sheet start from this state, and its button lists are the defaults. The
    // second run expects the same starting checks as the first, so it would fail if the cancelled
    // edits had reached it.
    ToolbarCustomizing before;
    for (uint32_t bar : CustomizableToolbars())
        before.shown[bar] = bar != ID_TOOLBAR_HELP;
    ToolbarCustomizing state;
    int applied = 0;
    using P = CToolbarCommandsPage;
    // Queues the whole user session and then runs the sheet, which calls the session back. The
    // ASSERT macros sit in the inner lambda because they need a function returning void; a failed
    // one leaves the session before its closing button is pressed.
    const auto play = [&](int32_t button) {
        host.ExpectSheet([&, button](CPropertySheet& s) {
            // The bars: Help ticked on, Edit off.
            auto* bars = dynamic_cast<CToolbarsPage*>(s.GetPage(0));
            ASSERT_NE(bars, nullptr);
            DialogUser user(*bars);
            auto* list = bars->GetDlgItemAs<CCheckListBox>(CToolbarsPage::IDC_BARS);
            ASSERT_EQ(list->GetCount(), 6);
            EXPECT_EQ(list->GetItemText(0), "File");
            EXPECT_EQ(list->GetCheck(5), 0) << "Help starts hidden";
            ASSERT_TRUE(UserInput::ToggleListBoxCheck(*bars->FindState(CToolbarsPage::IDC_BARS), 5));
            ASSERT_TRUE(UserInput::ToggleListBoxCheck(*bars->FindState(CToolbarsPage::IDC_BARS), 1));

            // The File bar's buttons: the first one down, Open removed, a separator and Copy added.
            ASSERT_TRUE(s.SetActivePage(1));
            auto* page = dynamic_cast<P*>(s.GetPage(1));
            ASSERT_NE(page, nullptr);
            DialogUser buttons(*page);
            EXPECT_EQ(page->GetShownBar(), uint32_t(ID_TOOLBAR_FILE));
            auto* shown = page->GetDlgItemAs<CListBox>(P::IDC_BUTTONS);
            EXPECT_EQ(shown->GetCount(), 6);
            EXPECT_EQ(shown->GetItemText(3), "Separator");
            EXPECT_FALSE(page->GetDlgItem(P::IDC_UP)->IsWindowEnabled());
            ASSERT_TRUE(buttons.Select(P::IDC_BUTTONS, 0));
            EXPECT_FALSE(page->GetDlgItem(P::IDC_UP)->IsWindowEnabled());
            EXPECT_TRUE(page->GetDlgItem(P::IDC_DOWN)->IsWindowEnabled());
            // Down swaps New with Open and the selection follows New to index 1, so Remove takes
            // New away without a new choice.
            ASSERT_TRUE(buttons.Click(P::IDC_DOWN));
            EXPECT_EQ(shown->GetCurSel(), 1) << "the moved button stays chosen";
            ASSERT_TRUE(buttons.Click(P::IDC_REMOVE)); // New, after Open
            ASSERT_TRUE(buttons.Select(P::IDC_BUTTONS, 0));
            // New items go in front of the chosen button. With index 0 chosen the separator lands
            // before Open, and Copy, added afterwards, lands before the separator.
            ASSERT_TRUE(buttons.Click(P::IDC_SEPARATOR));
            auto* offered = page->GetDlgItemAs<CListBox>(P::IDC_COMMANDS);
            // The offered list is searched by command id, kept as item data, so the test does not
            // depend on the order of its rows. A negative index means the command is not there.
            const int32_t copy = offered->FindItemData(ID_EDIT_COPY);
            ASSERT_GE(copy, 0);
            EXPECT_FALSE(page->GetDlgItem(P::IDC_ADD)->IsWindowEnabled());
            ASSERT_TRUE(buttons.Select(P::IDC_COMMANDS, copy));
            ASSERT_TRUE(buttons.Click(P::IDC_ADD));
            EXPECT_LT(offered->FindItemData(ID_EDIT_COPY), 0) << "no longer offered to this bar";
            // Another bar shows its own buttons.
            ASSERT_TRUE(buttons.Select(P::IDC_BAR, 1));
            EXPECT_EQ(page->GetShownBar(), uint32_t(ID_TOOLBAR_EDIT));
            EXPECT_EQ(shown->GetItemData(0), uint64_t(ID_EDIT_CUT));
            EXPECT_TRUE(s.PressButton(button));
        });
        return RunToolbarCustomizeSheet(before, [&](const ToolbarCustomizing& chosen) {
            state = chosen;
            ++applied;
        });
    };

    // The same edits are made as in the OK run below, yet the callback is not called.
    EXPECT_FALSE(play(PSBTN_CANCEL));
    EXPECT_EQ(applied, 0);

    EXPECT_TRUE(play(PSBTN_OK));
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(state.shown[ID_TOOLBAR_HELP]);
    EXPECT_FALSE(state.shown[ID_TOOLBAR_EDIT]);
    EXPECT_EQ(state.buttons.Buttons(ID_TOOLBAR_FILE),
              (std::vector<uint32_t>{ID_EDIT_COPY, 0, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_PRINT,
                                     ID_FILE_PRINT_PREVIEW}));
    EXPECT_TRUE(host.errors.empty());
}

} // namespace

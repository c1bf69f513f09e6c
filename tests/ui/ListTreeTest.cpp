// List controls, trees and check lists in the model: user selection as a list view takes
// it, notifications in the window system's order with refusals, sorting with item data,
// expansion reported both ways, and every change told to the view as one step.
#include "UiTestSupport.h"

#include "ui/CommonControls.h"

#include <set>

namespace {

const DialogTemplate kTemplate{
    930,
    "Lists",
    0,
    0,
    {
        {10, CtrlKind::ListCtrl, "", CS_NONE, {}},
        {11, CtrlKind::TreeCtrl, "", CS_NONE, {}},
        {12, CtrlKind::ListBox, "", CS_CHECKBOXES, {}},
    }};

// Records what the view is told, and every notification with what it was about.
struct Recorder : DialogView {
    // A change carrying CH_ITEMS makes the view read the whole list again, while the steps below
    // describe single edits. The tests tell the two apart by which vector grew.
    void OnStateChanged(ControlState& s, uint32_t what) override { changes.push_back({s.id, what}); }
    void OnItemsChanged(ControlState&, const ItemDelta& d) override { steps.push_back(d); }
    void OnFocusChanged(ControlState*) override {}
    void OnDialogEnded(int32_t) override {}
    std::vector<std::pair<int32_t, uint32_t>> changes;
    std::vector<ItemDelta> steps;
};

// Plays the parent of the three controls. Each notification is logged first and acted on
// afterwards, so a refused change still appears in the log.
struct ListsDialog : CDialog {
    ListsDialog() : CDialog(&kTemplate) {}
    BOOL OnCmdMsg(int32_t id, int32_t code) override
    {
        ControlState* s = FindState(id);
        const NotifyInfo& n = s->notify;
        // An entry reads code:item:newState. "-100:1:0" is LVN_ITEMCHANGING for row 1 with no
        // state left, and -101 is the matching LVN_ITEMCHANGED.
        log.push_back(std::to_string(code) + ":" + std::to_string(n.item) + ":" + std::to_string(n.newState));
        // The refusal has to be given while the notification is being handled, because the control
        // decides about the change when this call returns.
        if (code == LVN_ITEMCHANGING && n.item == refuseRow)
            s->Handler()->RefuseChange();
        if (code == TVN_ITEMEXPANDING && n.node == refuseNode)
            s->Handler()->RefuseChange();
        // A click on column 1 sorts descending, on another column ascending; the number is handed
        // to ByData as its third argument.
        if (code == LVN_COLUMNCLICK)
            List()->SortItems(&ListsDialog::ByData, n.subItem == 1 ? 1 : 0);
        if (code == LVN_DELETEITEM)
            deleted.push_back(n.data);
        return CDialog::OnCmdMsg(id, code);
    }
    static int ByData(uint64_t a, uint64_t b, uint64_t descending)
    {
        // Compares instead of subtracting, as the difference of two unsigned 64-bit values wraps
        // and would lose its sign when cut to int.
        const int c = a < b ? -1 : a > b ? 1 : 0;
        return descending ? -c : c;
    }
    CListCtrl* List() { return GetDlgItemAs<CListCtrl>(10); }
    CTreeCtrl* Tree() { return GetDlgItemAs<CTreeCtrl>(11); }
    std::set<int32_t> Selected()
    {
        std::set<int32_t> out;
        // Starts before the first row with -1 and goes on from each hit until a negative index
        // says there are no more.
        for (int32_t i = List()->GetNextSelected(-1); i >= 0; i = List()->GetNextSelected(i))
            out.insert(i);
        return out;
    }
    std::vector<std::string> log;
    std::vector<uint64_t> deleted;
    int32_t refuseRow = -1;
    HTREEITEM refuseNode = 0;
};

class ListTreeTest : public ScriptedUiTest {
protected:
    // Rows 0 to 4 carry the data 100 to 104, so a row can be recognized after it has moved. The
    // view is attached and the log cleared after the filling, so the tests see just their own
    // changes.
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Create());
        for (int32_t i = 0; i < 5; ++i) {
            const int32_t row = dlg.List()->InsertItem(i, "row " + std::to_string(i));
            dlg.List()->SetItemData(row, 100 + static_cast<uint64_t>(i));
        }
        dlg.SetView(&view);
        dlg.log.clear();
    }
    // The view is declared after the dialog and therefore destroyed before it; detaching it here
    // keeps the dialog from calling a view that is gone.
    void TearDown() override { dlg.SetView(nullptr); }
    ControlState& List() { return *dlg.FindState(10); }
    ControlState& Tree() { return *dlg.FindState(11); }
    ListsDialog dlg;
    Recorder view;
};

// The steps build on each other. The third takes row 1 out of the selection but leaves the mark
// there, so Shift on row 4 selects 1 to 4. Ctrl+Shift on row 0 then adds the range between 0 and 1
// to those.
TEST_F(ListTreeTest, ClicksSelectAsAListViewDoes)
{
    struct Step {
        int32_t row;
        bool ctrl, shift;
        std::set<int32_t> selected;
    } steps[] = {
        {1, false, false, {1}},       // a plain click selects only the row
        {3, true, false, {1, 3}},     // Ctrl adds a row
        {1, true, false, {3}},        // and takes one away
        {4, false, true, {1, 2, 3, 4}}, // Shift selects from the mark (the last plain or Ctrl click)
        {0, true, true, {0, 1, 2, 3, 4}}, // Ctrl+Shift adds the range to what is selected
        {2, false, false, {2}},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(UserInput::ClickListItem(List(), s.row, s.ctrl, s.shift));
        EXPECT_EQ(dlg.Selected(), s.selected) << "click on " << s.row;
        // The focus follows each click, even the Ctrl click that deselects its row.
        EXPECT_EQ(dlg.List()->GetNextItem(-1, LVNI_FOCUSED), s.row);
    }
}

TEST_F(ListTreeTest, NotificationsComeInTheOrderOfTheWindowSystemAndAChangeCanBeRefused)
{
    UserInput::ClickListItem(List(), 1);
    dlg.log.clear();
    UserInput::ClickListItem(List(), 2, false, false, LVHT_ONITEMSTATEICON);
    const std::string sel = std::to_string(LVIS_SELECTED), focus = std::to_string(LVIS_FOCUSED),
                      both = std::to_string(LVIS_SELECTED | LVIS_FOCUSED);
    // Row 2's pair encloses row 1's loss of the focus: the old row gives it up after row 2's
    // change has been announced and before it is reported done.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{
                           "-100:1:" + focus, "-101:1:" + focus, // row 1 loses its selection first
                           "-100:2:" + both, "-100:1:0", "-101:1:0", "-101:2:" + both, // the focus moves
                           "-2:2:0"}));                                                // then the click
    EXPECT_EQ(List().notify.item, -1); // the info of a finished notification is gone

    dlg.refuseRow = 3;
    UserInput::ClickListItem(List(), 3);
    EXPECT_FALSE(dlg.List()->IsItemSelected(3));
    // Row 2 had already lost its selection when row 3 refused, so nothing is selected, not the old
    // row.
    EXPECT_EQ(dlg.Selected(), std::set<int32_t>{});
    // The program's changes are announced the same way and refused the same way.
    EXPECT_FALSE(dlg.List()->SetItemState(3, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_TRUE(dlg.List()->SetItemState(4, LVIS_SELECTED, LVIS_SELECTED));
}

// Column 1 sorts descending, so the data run from 104 down to 100. Row 1 with the data 101 lands
// at index 3 and is still the selected one.
TEST_F(ListTreeTest, ColumnClickSortsByItemDataAndTheSelectionFollowsItsRow)
{
    UserInput::ClickListItem(List(), 1); // data 101
    UserInput::ListNotice(List(), LVN_COLUMNCLICK, -1, LVHT_NOWHERE, 1);
    EXPECT_EQ(dlg.List()->GetItemData(0), 104u);
    EXPECT_EQ(dlg.List()->GetItemText(4, 0), "row 0");
    EXPECT_EQ(dlg.Selected(), std::set<int32_t>{3});
    EXPECT_EQ(dlg.List()->GetItemData(3), 101u);
    EXPECT_EQ(view.steps.back().op, ItemDelta::Reset); // an order change is read whole
}

TEST_F(ListTreeTest, SpaceSelectsTheFocusedRowAndAnnouncesItEvenWhenSelected)
{
    UserInput::ClickListItem(List(), 2);
    dlg.log.clear();
    UserInput::ListKey(List(), VK_SPACE);
    const std::string both = std::to_string(LVIS_SELECTED | LVIS_FOCUSED);
    // The row already has both states, so the change is announced with -100 but no -101 follows.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{std::to_string(LVN_KEYDOWN) + ":-1:0", "-100:2:" + both}));
}

TEST_F(ListTreeTest, EveryRowIsAnnouncedOnceWhenItGoes)
{
    dlg.List()->DeleteItem(0);
    EXPECT_EQ(dlg.deleted, (std::vector<uint64_t>{100}));
    dlg.List()->DeleteAllItems();
    // Deleting the rest reports the remaining four rows from the top down, after the 100 from the
    // single deletion.
    EXPECT_EQ(dlg.deleted, (std::vector<uint64_t>{100, 101, 102, 103, 104}));
    dlg.List()->InsertItem(0, "last");
    dlg.List()->SetItemData(0, 7);
    dlg.SetView(nullptr);
    dlg.DestroyWindow(); // the window going takes its rows along
    EXPECT_EQ(dlg.deleted.back(), 7u);
    // One single deletion, four from clearing the list and one from the window make six, so no row
    // was reported twice.
    EXPECT_EQ(dlg.deleted.size(), 6u);
}

TEST_F(ListTreeTest, ChangesReachTheViewAsStepsAndAHeldDrawingAsOne)
{
    CListCtrl* list = dlg.List();
    list->InsertItem(2, "new");
    list->SetItemText(2, 1, "second column");
    list->DeleteItem(0);
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(view.steps.size(), 4u);
    const ItemDelta::Op ops[] = {ItemDelta::Insert, ItemDelta::Change, ItemDelta::Delete, ItemDelta::State};
    // Positions are those at the time of each step. The new row goes in at 2 and is changed there;
    // deleting row 0 shifts it to 1, which is where it is then selected.
    const int32_t firsts[] = {2, 2, 0, 1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(view.steps[i].op, ops[i]);
        EXPECT_EQ(view.steps[i].first, firsts[i]);
    }
    for (const auto& [id, what] : view.changes)
        EXPECT_FALSE(what & CH_ITEMS) << "nothing read whole";

    view.steps.clear();
    // While drawing is held the inserts produce no steps. Releasing it sends one CH_ITEMS change
    // in their place, so a hundred inserts cost the view one reading.
    list->SetRedraw(FALSE);
    for (int i = 0; i < 100; ++i)
        list->InsertItem(list->GetItemCount(), "bulk");
    EXPECT_TRUE(view.steps.empty());
    list->SetRedraw(TRUE);
    ASSERT_EQ(view.changes.back().first, 10);
    EXPECT_TRUE(view.changes.back().second & CH_ITEMS); // one reading of the whole list
    EXPECT_TRUE(view.steps.empty());
}

TEST_F(ListTreeTest, TreeExpansionComesFromTheUserCanBeRefusedAndSurvivesChanges)
{
    CTreeCtrl* tree = dlg.Tree();
    const HTREEITEM a = tree->InsertItem("a");
    const HTREEITEM a1 = tree->InsertItem("a1", a);
    const HTREEITEM b = tree->InsertItem("b");
    tree->InsertItem("b1", b);
    dlg.log.clear();

    EXPECT_TRUE(UserInput::ExpandTreeItem(Tree(), a, true));
    EXPECT_TRUE(tree->GetItemState(a, TVIS_EXPANDED));
    // -405 announces the expansion and -406 reports it done. The item is -1 because tree
    // notifications name their entry by node, not by row.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"-405:-1:0", "-406:-1:0"}));
    dlg.refuseNode = b;
    // With the refusal the call returns false and the node stays closed.
    EXPECT_FALSE(UserInput::ExpandTreeItem(Tree(), b, true));
    EXPECT_FALSE(tree->GetItemState(b, TVIS_EXPANDED));
    EXPECT_FALSE(UserInput::ExpandTreeItem(Tree(), a1, true)); // nothing to open

    view.steps.clear();
    tree->SetItemText(a1, "renamed");
    tree->InsertItem("a2", a);
    tree->DeleteItem(b);
    EXPECT_TRUE(tree->GetItemState(a, TVIS_EXPANDED));
    // Deleting b is one step naming b alone, although b1 goes too; a view has to drop the whole
    // branch on it.
    ASSERT_EQ(view.steps.size(), 3u);
    EXPECT_EQ(view.steps[0].op, ItemDelta::Change);
    EXPECT_EQ(view.steps[0].node, a1);
    EXPECT_EQ(view.steps[1].op, ItemDelta::Insert);
    EXPECT_EQ(view.steps[2].op, ItemDelta::Delete);
    EXPECT_EQ(view.steps[2].node, b);
    // The three left are a, a1 and a2.
    EXPECT_EQ(tree->GetCount(), 3u); // b's child went with it
}

TEST_F(ListTreeTest, CheckListBoxTogglesAndAReadOnlyBoxKeepsItsChecks)
{
    auto* box = dlg.GetDlgItemAs<CCheckListBox>(12);
    ControlState& s = *dlg.FindState(12);
    box->AddString("Information");
    box->AddString("Warning");
    box->SetCheck(1, 1);
    dlg.log.clear();
    EXPECT_TRUE(UserInput::ToggleListBoxCheck(s, 0));
    EXPECT_TRUE(UserInput::ToggleListBoxCheck(s, 1));
    EXPECT_EQ(box->GetCheck(0), 1);
    EXPECT_EQ(box->GetCheck(1), 0);
    // The notification names the entry but not its new check: newState is 0 for the ticked entry
    // and the unticked one alike, so a parent has to ask GetCheck.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"40:0:0", "40:1:0"}));
    // Read-only stops the user's toggles: the call returns false and the tick set before stays.
    box->SetReadOnly();
    EXPECT_FALSE(UserInput::ToggleListBoxCheck(s, 0));
    EXPECT_EQ(box->GetCheck(0), 1);
    EXPECT_FALSE(UserInput::ToggleListBoxCheck(s, 5)); // no such entry
}

} // namespace
